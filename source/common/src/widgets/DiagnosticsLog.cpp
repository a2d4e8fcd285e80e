#include "DiagnosticsLog.h"

#include "DeviceManager.h"
#include "DiagnosticsCollector.h"
#include "Globals.h"
#include "LogDumps.h"
#include "Logger.h"
#include "Util.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DiagnosticsLog", text);
}

// The failed devices, one per line, after a blank line; empty when none.
QString failureNote(const QStringList& failures)
{
    if (failures.isEmpty())
        return QString();
    return tr("\n\nDiagnostics could not be collected from:\n%1")
        .arg(failures.join(QLatin1Char('\n')));
}

} // namespace

void DiagnosticsLog::writeDump(
    const DiagnosticsCollector& collector, DataModelBase* model, OtpMapBase* map)
{
    LogDumps::logSystemInformation();
    LogDumps::logEnvironment();
    LogDumps::logDataModel(model);
    LogDumps::logOtpMap(map);
    LogDumps::logConfig(model);
    for (const SDiagnosticsEntry& entry : collector.entries()) {
        if (entry.state != SDiagnosticsEntry::Collected && entry.state != SDiagnosticsEntry::Failed)
            continue;
        const QString id = entry.deviceId.toString();
        if (Device* device = DeviceManager::instance()->findDevice(entry.deviceId)) {
            LogDumps::logDevice(device);
        } else {
            LogDumps::logDevice(entry.deviceId, entry.info);
            qDebug().noquote() << QStringLiteral(
                "Device %1 (%2) was removed after its diagnostics were collected")
                                      .arg(id, entry.info.mfrModel);
        }
        if (entry.state == SDiagnosticsEntry::Failed) {
            // What a failed collection brought is not the device's image.
            qDebug().noquote() << QStringLiteral("Diagnostics collection failed for device %1: %2")
                                      .arg(id, entry.error);
            continue;
        }
        LogDumps::logDeviceOtpData(
            entry.otpData, entry.info.mfrModel, entry.info.mfrRevision, entry.info.deviceType);
        LogDumps::logDeviceRegData(
            entry.regData, entry.info.mfrModel, entry.info.mfrRevision, entry.info.deviceType);
    }
    LogDumps::logCommandsUsed();
}

void DiagnosticsLog::report(QWidget* parent, const DiagnosticsCollector& collector)
{
    const QStringList failures = collector.failures();
    if (!failures.isEmpty())
        qWarning().noquote() << QStringLiteral("Diagnostics could not be collected from: %1")
                                    .arg(failures.join(QStringLiteral("; ")));
    if (ModeFlags::noLog) {
        qWarning().noquote() << QStringLiteral("Log files disabled");
        QMessageBox::critical(parent, tr("Log files disabled"),
            tr("Please run with logging enabled if you want to capture\n diagnostics to the log "
               "file.")
                + failureNote(failures));
        return;
    }
    const QFileInfo file(Logger::logFilePath());
    const QString name = file.fileName();
    qDebug().noquote() << QStringLiteral("Diagnostics information logged to %1").arg(name);
    const auto answer
        = QMessageBox::information(parent, tr("Diagnostics information logged to '%1'").arg(name),
            tr("Diagnostics information has been appended to '%1'.\nThis may be useful to support "
               "personnel for troubleshooting.")
                    .arg(name)
                + failureNote(failures) + tr("\n\nWould you like to open the log folder now ?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    qDebug().noquote() << QStringLiteral("Opening log folder");
    launchUrl(QUrl::fromLocalFile(file.absolutePath()));
}
