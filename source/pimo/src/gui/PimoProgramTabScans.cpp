#include "PimoProgramTab.h"

#include "DMTValue.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "NumberConverters.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "PmBusScanTable.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "Settings.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>

// PMBus and register scans, and the number calculators.

void PimoProgramTab::initScanAndConverterLists()
{
    for (QComboBox* list : { cbPmBusScanType, cbRegisterScanType }) {
        list->setEditable(false);
        list->clear();
        list->addItem(tr("Loops"), 0);
        list->addItem(tr("Seconds"), 1);
    }

    const auto unique = Qt::UniqueConnection;
    cbLinearCvtType->setEditable(false);
    cbLinearCvtType->clear();
    cbLinearCvtType->addItem(
        QStringLiteral("L11  [Misc] (N 5b:2c, Y 11b:2c)"), int(NumberConverters::L11));
    cbLinearCvtType->addItem(
        QStringLiteral("L16  [VOut] (N 5b:2c, Y 16b:uint)"), int(NumberConverters::L16));
    cbLinearCvtType->addItem(
        QStringLiteral("L16S [VOut] (N 5b:2c, Y 16b:2c)"), int(NumberConverters::L16S));
    connect(cbLinearCvtType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_recalculateLinearCvt, unique);
    connect(leLinearCvtNormal, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateLinearCvt, unique);
    connect(leLinearCvtEncHex, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateLinearCvt, unique);
    when_recalculateLinearCvt();

    cbCompCvtType->setEditable(false);
    cbCompCvtType->clear();
    cbCompCvtType->addItem(tr("Two's complement"), int(NumberConverters::TwosComplement));
    connect(cbCompCvtType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoProgramTab::when_recalculateCompCvt, unique);
    connect(leCompCvtNormal, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateCompCvt, unique);
    connect(leCompCvtEncHex, &QLineEdit::editingFinished, this,
        &PimoProgramTab::when_recalculateCompCvt, unique);
    when_recalculateCompCvt();
}

// ---- Calculators -------------------------------------------------------------------

bool PimoProgramTab::showConversion(const NumberConverters::Result& result,
    const QString& normalText, const QString& hexText, QLineEdit* normal, QLineEdit* hex,
    QLineEdit* binary, QLabel* explained)
{
    if (result.realWorld == normalText && result.hex == hexText
        && result.binary == binary->text() && result.explanation == explained->text())
        return false;
    normal->setText(result.realWorld);
    hex->setText(result.hex);
    binary->setText(result.binary);
    explained->setText(result.explanation);
    explained->setStyleSheet(
        DMTValue::stateStyleSheet(result.error ? DMTValue::ERROR : DMTValue::OK, false, false));
    explained->setToolTip(result.error ? NumberConverters::errorToolTip() : QString());
    return true;
}

void PimoProgramTab::when_recalculateLinearCvt()
{
    QLineEdit* source = sender() == leLinearCvtEncHex ? leLinearCvtEncHex : leLinearCvtNormal;
    const int type = cbLinearCvtType->currentData().toInt();
    const QString normalText = leLinearCvtNormal->text();
    const QString hexText = leLinearCvtEncHex->text();
    leLinearCvtEncHex->setInputMask(QStringLiteral("\\0\\x>hhhh"));

    const NumberConverters::Result result = NumberConverters::convertLinear(type,
        source == leLinearCvtEncHex ? NumberConverters::Source::Hex
                                    : NumberConverters::Source::RealWorld,
        normalText, hexText, voutModeExponent(DeviceManager::instance()->getSelectedDevice()));
    if (!showConversion(result, normalText, hexText, leLinearCvtNormal, leLinearCvtEncHex,
            leLinearCvtEncBin, lLinearCvtExplained))
        return;
    qDebug().noquote() << QStringLiteral("recalculateLinearCvt: sender (%1), type (%2), normal "
                                         "(%3), hex encode (%4), bin encode (%5), cvtError (%6)")
                              .arg(source->objectName(), QString::number(type), result.realWorld,
                                  result.hex, result.binary, QString::number(int(result.error)));
}

void PimoProgramTab::when_recalculateCompCvt()
{
    QLineEdit* source = sender() == leCompCvtEncHex ? leCompCvtEncHex : leCompCvtNormal;
    const int type = cbCompCvtType->currentData().toInt();
    const QString normalText = leCompCvtNormal->text();
    const QString hexText = leCompCvtEncHex->text();
    leCompCvtEncHex->setInputMask(QStringLiteral("\\0\\x>hhhh"));

    // A value outside the 16-bit range keeps its low 16 bits and is flagged.
    const NumberConverters::Result result = NumberConverters::convertComplement(type,
        source == leCompCvtEncHex ? NumberConverters::Source::Hex
                                  : NumberConverters::Source::RealWorld,
        normalText, hexText);
    if (!showConversion(result, normalText, hexText, leCompCvtNormal, leCompCvtEncHex,
            leCompCvtEncBin, lCompCvtExplained))
        return;
    qDebug().noquote() << QStringLiteral("recalculateCompCvt: sender (%1), type (%2), normal (%3), "
                                         "hex encode (%4), bin encode (%5)")
                              .arg(source->objectName(), QString::number(type), result.realWorld,
                                  result.hex, result.binary);
}

// ---- Scans --------------------------------------------------------------------------

void PimoProgramTab::on_pbPmBusScan_clicked()
{
    qCritical().noquote() << tr("PmBus scan button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    const QString text = lePmBusScanCodes->text().trimmed();
    const int type = cbPmBusScanType->currentData().toInt();
    const int parameter = lePmBusScanParam->text().trimmed().toInt();

    // Every code and range end is checked before a range is expanded.
    PmBusScanTable::Targets targets;
    if (!text.isEmpty() && models && models->pmBusModel)
        targets = PmBusScanTable::parsePmBusCodes(text, *models->pmBusModel);
    if (targets.error != PmBusScanTable::TargetError::None) {
        qWarning().noquote()
            << QStringLiteral("PmBusScan: Incorrect PmBus code range input supplied %1").arg(text);
        QMessageBox::warning(this, tr("PmBus code range input error"),
            tr("PmBus code range input error in %1").arg(text), QMessageBox::Ok);
        return;
    }
    if (targets.codes.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("PmBusScan: No valid PmBus codes supplied for scanning in %1").arg(text);
        QMessageBox::warning(this, tr("No valid PmBus codes"),
            tr("No valid PmBus codes supplied for scanning in %1").arg(text), QMessageBox::Ok);
        return;
    }
    // A cancel of an earlier scan must not end this one.
    PmBusManager::instance()->clearCancelled(pbPmBusScan);
    PmBusManager::instance()->requestPmBusScan(pbPmBusScan, id, targets.codes, type, parameter);
    showProgress(pbPmBusScan, tr("Performing PmBus scan ..."));
}

void PimoProgramTab::on_pbRegisterScan_clicked()
{
    qCritical().noquote() << tr("Register scan button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId id = device->getDeviceId();
    const QString text = leRegisterScanAddresses->text().trimmed();
    const int type = cbRegisterScanType->currentData().toInt();
    const int parameter = leRegisterScanParam->text().trimmed().toInt();

    PmBusScanTable::Targets targets;
    if (!text.isEmpty() && models && models->registerModel)
        targets = PmBusScanTable::parseRegisterAddresses(text, *models->registerModel);
    if (targets.error == PmBusScanTable::TargetError::AboveLargest) {
        qWarning().noquote()
            << QStringLiteral("RegisterScan: Register addresses greater than 16 bits in %1").arg(text);
        QMessageBox::warning(this, tr("Register address greater than 16 bits"),
            tr("Register addresses greater than 16 bits in %1").arg(text), QMessageBox::Ok);
        return;
    }
    if (targets.error != PmBusScanTable::TargetError::None) {
        qWarning().noquote()
            << QStringLiteral("RegisterScan: Incorrect register address range input supplied %1")
                   .arg(text);
        QMessageBox::warning(this, tr("Register address range input error"),
            tr("Register address range input error in %1").arg(text), QMessageBox::Ok);
        return;
    }
    if (targets.codes.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("RegisterScan: No valid register addresses supplied for scanning in %1")
                   .arg(text);
        QMessageBox::warning(this, tr("No valid register addresses"),
            tr("No valid register addresses supplied for scanning in %1").arg(text),
            QMessageBox::Ok);
        return;
    }
    PmBusManager::instance()->clearCancelled(pbRegisterScan);
    PmBusManager::instance()->requestRegisterScan(
        pbRegisterScan, id, targets.codes, type, parameter);
    showProgress(pbRegisterScan, tr("Performing register scan ..."));
}

void PimoProgramTab::pmBusScanProgress(void* correlator, int completed, int remaining)
{
    if (!correlator || correlator != pageCore->progressCorrelator())
        return;
    QProgressDialog* dialog = pageCore->progressDialog();
    dialog->setRange(0, completed + remaining);
    dialog->setValue(completed);
}

void PimoProgramTab::registerScanProgress(void* correlator, int completed, int remaining)
{
    pmBusScanProgress(correlator, completed, remaining);
}

void PimoProgramTab::pmBusScanDone(void* correlator, SDeviceId, QList<int> pmBusCodes,
    QList<QList<QString>> pmBusValues, QList<int> elapsedMS, QString error)
{
    if (correlator != pbPmBusScan)
        return;
    const QString csv = PmBusScanTable::pmBusScanCsv(
        pmBusCodes, pmBusValues, elapsedMS, models ? models->pmBusModel : nullptr);
    qDebug().noquote() << QStringLiteral("PmBus scan completed (%1 functions, %2 times):\n%3")
                              .arg(pmBusCodes.size())
                              .arg(elapsedMS.size())
                              .arg(csv);
    finishScan(pbPmBusScan, error, tr("PmBus Scan Failed"), csv, lastExpFile_PmBusScan);
}

void PimoProgramTab::registerScanDone(void* correlator, SDeviceId, QList<int> regAddresses,
    QList<QList<int>> regValues, QList<int> elapsedMS, QString error)
{
    if (correlator != pbRegisterScan)
        return;
    const RegisterModelBase* registers = models ? models->registerModel : nullptr;
    const QString csv = PmBusScanTable::registerScanCsv(
        regAddresses, regValues, elapsedMS, [registers](int address) {
            return registers ? registers->getRegisterName(address) : QString();
        });
    qDebug().noquote() << QStringLiteral("Register scan completed (%1 registers, %2 times):\n%3")
                              .arg(regAddresses.size())
                              .arg(elapsedMS.size())
                              .arg(csv);
    finishScan(pbRegisterScan, error, tr("Register Scan Failed"), csv, lastExpFile_RegScan);
}

void PimoProgramTab::finishScan(QPushButton* scan, const QString& error,
    const QString& failureTitle, const QString& csv, QString& lastPath)
{
    pageCore->endProgress(scan);
    PmBusManager::instance()->clearCancelled(scan);
    // A scan that stopped on an error says so before its part is offered;
    // one the user cancelled needs no box.
    if (!error.isEmpty() && error != QLatin1String("Operation cancelled")) {
        QMessageBox::warning(this, failureTitle,
            tr("The scan stopped with the error:\n%1\n\nThe values read so far can still be "
               "saved.")
                .arg(error),
            QMessageBox::Ok);
    }

    const QString filter = tr("Comma separated values (*.csv)");
    const QFileInfo last(lastPath);
    QString selected = getSelectedFilter(filter, last.suffix());
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Export scan to file"),
        last.absolutePath(), filter, &selected, getFileDialogOptions());
    const QString name = chosen.isEmpty() ? QString() : appendFilterExtension(chosen, selected);
    if (name.isEmpty())
        return;
    lastPath = name;

    QString reason;
    if (!PmBusScanTable::writeCsvFile(name, csv, reason)) {
        qWarning().noquote() << QStringLiteral("Scan export: cannot write %1: %2")
                                    .arg(QDir::toNativeSeparators(name), reason);
        QMessageBox::critical(this, tr("Scan Export Failed"),
            tr("The scan could not be written to file\n%1\n\n%2")
                .arg(QDir::toNativeSeparators(name), reason),
            QMessageBox::Ok);
    }
}
