#include "ProgramPageScans.h"

#include "Device.h"
#include "Helpers.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "PmBusScanTable.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "Settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace ProgramPageScans {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ProgramPageScans", text);
}

struct ScanInput {
    QString text;
    int type = Loops;
    int parameter = 0;
};

ScanInput inputOf(const ScanWidgets& panel)
{
    ScanInput input;
    input.text = panel.targets->text().trimmed();
    input.type = panel.type->currentData().toInt();
    input.parameter = panel.parameter->text().trimmed().toInt();
    return input;
}

void refuse(QWidget* page, const QString& log, const QString& title, const QString& text)
{
    qWarning().noquote() << log;
    QMessageBox::warning(page, title, text, QMessageBox::Ok);
}

void offerTable(ProgramPageCore* core, QWidget* page, QPushButton* scan, const QString& error,
    const QString& failureTitle, const QString& csv, QString& lastPath)
{
    core->endProgress(scan);
    PmBusManager::instance()->clearCancelled(scan);
    // A scan that stopped on an error says so before its part is offered;
    // one the user cancelled needs no box.
    if (!error.isEmpty() && error != QLatin1String("Operation cancelled")) {
        QMessageBox::warning(page, failureTitle,
            tr("The scan stopped with the error:\n%1\n\nThe values read so far can still be "
               "saved.")
                .arg(error),
            QMessageBox::Ok);
    }

    const QString filter = tr("Comma separated values (*.csv)");
    const QFileInfo last(lastPath);
    QString selected = getSelectedFilter(filter, last.suffix());
    const QString chosen = QFileDialog::getSaveFileName(page, tr("Export scan to file"),
        last.absolutePath(), filter, &selected, getFileDialogOptions());
    const QString name = chosen.isEmpty() ? QString() : appendFilterExtension(chosen, selected);
    if (name.isEmpty())
        return;
    lastPath = name;

    QString reason;
    if (!PmBusScanTable::writeCsvFile(name, csv, reason)) {
        qWarning().noquote() << QStringLiteral("Scan export: cannot write %1: %2")
                                    .arg(QDir::toNativeSeparators(name), reason);
        QMessageBox::critical(page, tr("Scan Export Failed"),
            tr("The scan could not be written to file\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(name), reason),
            QMessageBox::Ok);
    }
}

} // namespace

int registerScanParameter(int type, int parameter)
{
    return type == Loops ? std::max(parameter, 1) - 1 : parameter;
}

bool startPmBusScan(ProgramPageCore* core, QWidget* page, const ScanWidgets& panel,
    const Device* device, const PmBusModelBase* model)
{
    qCritical().noquote() << tr("PmBus scan button has been clicked...");
    if (!device)
        return false;
    const ScanInput input = inputOf(panel);

    // Every code and range end is checked before a range is expanded.
    PmBusScanTable::Targets targets;
    if (!input.text.isEmpty() && model)
        targets = PmBusScanTable::parsePmBusCodes(input.text, *model);
    if (targets.error != PmBusScanTable::TargetError::None) {
        refuse(page,
            QStringLiteral("PmBusScan: Incorrect PmBus code range input supplied %1")
                .arg(input.text),
            tr("PmBus code range input error"),
            tr("PmBus code range input error in %1").arg(input.text));
        return false;
    }
    if (targets.codes.isEmpty()) {
        refuse(page,
            QStringLiteral("PmBusScan: No valid PmBus codes supplied for scanning in %1")
                .arg(input.text),
            tr("No valid PmBus codes"),
            tr("No valid PmBus codes supplied for scanning in %1").arg(input.text));
        return false;
    }
    // A cancel of an earlier scan must not end this one.
    PmBusManager::instance()->clearCancelled(panel.scan);
    PmBusManager::instance()->requestPmBusScan(
        panel.scan, device->getDeviceId(), targets.codes, input.type, input.parameter);
    core->showProgress(panel.scan, tr("Performing PmBus scan ..."));
    return true;
}

bool startRegisterScan(ProgramPageCore* core, QWidget* page, const ScanWidgets& panel,
    const Device* device, const RegisterModelBase* model)
{
    qCritical().noquote() << tr("Register scan button has been clicked...");
    if (!device)
        return false;
    const ScanInput input = inputOf(panel);

    PmBusScanTable::Targets targets;
    if (!input.text.isEmpty() && model)
        targets = PmBusScanTable::parseRegisterAddresses(input.text, *model);
    if (targets.error == PmBusScanTable::TargetError::AboveLargest) {
        refuse(page,
            QStringLiteral("RegisterScan: Register addresses greater than 16 bits in %1")
                .arg(input.text),
            tr("Register address greater than 16 bits"),
            tr("Register addresses greater than 16 bits in %1").arg(input.text));
        return false;
    }
    if (targets.error != PmBusScanTable::TargetError::None) {
        refuse(page,
            QStringLiteral("RegisterScan: Incorrect register address range input supplied %1")
                .arg(input.text),
            tr("Register address range input error"),
            tr("Register address range input error in %1").arg(input.text));
        return false;
    }
    if (targets.codes.isEmpty()) {
        refuse(page,
            QStringLiteral("RegisterScan: No valid register addresses supplied for scanning in %1")
                .arg(input.text),
            tr("No valid register addresses"),
            tr("No valid register addresses supplied for scanning in %1").arg(input.text));
        return false;
    }
    PmBusManager::instance()->clearCancelled(panel.scan);
    PmBusManager::instance()->requestRegisterScan(panel.scan, device->getDeviceId(), targets.codes,
        input.type, registerScanParameter(input.type, input.parameter));
    core->showProgress(panel.scan, tr("Performing register scan ..."));
    return true;
}

void finishPmBusScan(ProgramPageCore* core, QWidget* page, QPushButton* scan,
    const QList<int>& codes, const QList<QList<QString>>& values, const QList<int>& elapsedMs,
    const QString& error, const PmBusModelBase* model)
{
    const QString csv = PmBusScanTable::pmBusScanCsv(codes, values, elapsedMs, model);
    qDebug().noquote() << QStringLiteral("PmBus scan completed (%1 functions, %2 times):\n%3")
                              .arg(codes.size())
                              .arg(elapsedMs.size())
                              .arg(csv);
    offerTable(core, page, scan, error, tr("PmBus Scan Failed"), csv, lastExpFile_PmBusScan);
}

void finishRegisterScan(ProgramPageCore* core, QWidget* page, QPushButton* scan,
    const QList<int>& addresses, const QList<QList<int>>& values, const QList<int>& elapsedMs,
    const QString& error, const RegisterModelBase* model)
{
    const QString csv = PmBusScanTable::registerScanCsv(addresses, values, elapsedMs,
        [model](int address) { return model ? model->getRegisterName(address) : QString(); });
    qDebug().noquote() << QStringLiteral("Register scan completed (%1 registers, %2 times):\n%3")
                              .arg(addresses.size())
                              .arg(elapsedMs.size())
                              .arg(csv);
    offerTable(core, page, scan, error, tr("Register Scan Failed"), csv, lastExpFile_RegScan);
}

} // namespace ProgramPageScans
