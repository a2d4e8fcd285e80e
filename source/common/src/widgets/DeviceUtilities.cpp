#include "DeviceUtilities.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DiagnosticsCollector.h"
#include "DiagnosticsLog.h"
#include "FirmwareChecks.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFile.h"
#include "RomFileAcceptance.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"
#include "Settings.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

// ---- Diagnostics ----------------------------------------------------------------------

void DeviceUtilities::startDiagnostics(QWidget* page, ProgramPageCore* core,
    DiagnosticsCollector& run, void* correlator, SGlobalModel* models)
{
    qCritical().noquote() << tr("Log Diagnostic Information button has been clicked...");
    // One run at a time: a second one would share the first one's replies.
    if (run.isRunning()) {
        qDebug().noquote() << QStringLiteral(
            "Diagnostics collection still running, %1 device(s) remaining")
                                  .arg(run.remaining());
        return;
    }
    bool fresh = true;
    if (ModeFlags::expert) {
        QMessageBox box(QMessageBox::Question, tr("Refresh data ?"),
            tr("Please choose the device data you would like to log."), QMessageBox::NoButton,
            page);
        QPushButton* latest = box.addButton(tr("Latest data"), QMessageBox::AcceptRole);
        box.addButton(tr("Cached data"), QMessageBox::AcceptRole);
        box.setDefaultButton(latest);
        box.exec();
        fresh = box.clickedButton() == latest;
    }
    run.setContext(correlator);
    run.start(DeviceManager::instance()->getDevices(false), fresh);
    if (!run.isRunning()) {
        logDiagnostics(page, run, models);
        return;
    }
    core->showProgress(correlator,
        tr("Gathering log information, %1 device(s) remaining...").arg(run.remaining()));
    // A copy: a reply may come, and the run end, before the last request is made.
    const QList<SDiagnosticsEntry> entries = run.entries();
    for (const SDiagnosticsEntry& entry : entries) {
        qDebug().noquote() << QStringLiteral("Collecting diagnostics for device %1, fwRunning %2")
                                  .arg(entry.info.mfrSerial)
                                  .arg(entry.info.isFirmware ? 1 : 0);
        PmBusManager::instance()->requestCollectDiagnostics(correlator, entry.deviceId);
    }
}

void DeviceUtilities::diagnosticsCollected(QWidget* page, ProgramPageCore* core,
    DiagnosticsCollector& run, void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& otpData, const QMap<int, int>& regData, const QString& error,
    SGlobalModel* models)
{
    if (!correlator)
        return;
    const DiagnosticsCollector::Result result
        = run.take(correlator, deviceId, otpData, regData, error);
    if (result == DiagnosticsCollector::Ignored)
        return;
    if (DeviceManager::instance()->findDevice(deviceId)) {
        qDebug().noquote() << QStringLiteral(
            "Collect diagnostics read otpMapSize %1, regMapSize %2 for device %3")
                                  .arg(otpData.size())
                                  .arg(regData.size())
                                  .arg(deviceId.toString());
    }
    if (result == DiagnosticsCollector::Counted) {
        core->showProgress(correlator,
            tr("Gathering log information, %1 device(s) remaining...").arg(run.remaining()));
        return;
    }
    core->endProgress(correlator);
    logDiagnostics(page, run, models);
}

void DeviceUtilities::logDiagnostics(
    QWidget* page, const DiagnosticsCollector& run, SGlobalModel* models)
{
    DiagnosticsLog::writeDump(
        run, models ? models->dataModel : nullptr, models ? models->otpMap : nullptr);
    DiagnosticsLog::report(page, run);
}

// ---- Firmware and Empty RAM -----------------------------------------------------------

void DeviceUtilities::programConfigurationFromRomFile(QWidget* page, ProgramPageCore* core,
    void* correlator, void* patchCorrelator, bool& usesMfrStore)
{
    qCritical().noquote() << tr("Program Configuration from ROM file button has been clicked...");
    const QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId deviceId = device->getDeviceId();
    const SDeviceInfo& info = device->getDeviceInfo();
    RomFileTarget target;
    target.mfrModel = info.mfrModel;
    target.mfrRevision = info.mfrRevision;
    // The filter flag is the OTP-configured marker, also on RAM parts.
    target.otpConfigured = info.isOtpConfigured();
    target.markerSet = info.isConfigMarkerSet();
    target.freePercent = info.otpCfgFreePct;
    target.layout.init(target.mfrModel, target.mfrRevision);

    qDebug().noquote() << QStringLiteral("Asking for confirmation to program configuration");
    const auto answer = QMessageBox::warning(page, tr("Configuration Programming Warning"),
        tr("Programming configuration to the device will permanently program the device's "
           "non-volatile memory.\n\nAre you sure you wish to continue?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug().noquote() << QStringLiteral("Aborting program configuration");
        return;
    }

    const QString fileName = chooseRomFile(
        page, tr("Open Configuration ROM file"), lastRomFile_Config);
    if (fileName.isEmpty() || !deviceAfterDialog(page, device, deviceId))
        return;

    QMap<int, int>& pending = core->pendingOtpData;
    pending.clear();
    RomFile romFile;
    if (!romFile.load(fileName, pending)) {
        pending.clear();
        QMessageBox::critical(page, tr("Load Configuration ROM File"), romFile.getError());
        qWarning().noquote()
            << QStringLiteral("Failed to load configuration ROM file %1").arg(fileName);
        qWarning().noquote() << romFile.getError();
        return;
    }

    const RomFileVerdict verdict = RomFileAcceptance().check(target, fileName, romFile.getModel(),
        romFile.getMfrRevision(), romFile.getGuiExport(), pending);
    if (verdict.outcome == RomFileVerdict::Patch) {
        core->showProgress(patchCorrelator, tr("Checking existing configuration ..."));
        PmBusManager::instance()->requestReadOtp(patchCorrelator, deviceId, pending.keys());
        return;
    }
    if (verdict.isCritical()) {
        QMessageBox::critical(page, verdict.title, verdict.text);
        return;
    }
    usesMfrStore = verdict.usesMfrStore;
    if (verdict.isError()) {
        QMessageBox::warning(page, verdict.title, verdict.text);
        return;
    }
    core->showProgress(correlator, tr("Checking existing configuration ..."));
    PmBusManager::instance()->requestReadOtpConfig(correlator, deviceId, false);
}

QString DeviceUtilities::chooseRomFile(QWidget* page, const QString& caption, QString& lastFile)
{
    const QString filter = RomFile::getFileFilter();
    QString selected = getSelectedFilter(filter, QFileInfo(lastFile).suffix());
    const QString folder = QFileInfo(lastFile).absolutePath();
    const QString fileName
        = appendFilterExtension(QFileDialog::getOpenFileName(page, caption, folder, filter,
                                    &selected, getFileDialogOptions()),
            selected);
    if (!fileName.isEmpty())
        lastFile = fileName;
    return fileName;
}

void DeviceUtilities::programFirmware(QWidget* page, ProgramPageCore* core, void* correlator)
{
    qCritical().noquote() << tr("Program Firmware button has been clicked...");
    QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId deviceId = device->getDeviceId();

    if (FirmwareChecks::isOtpRandom(device->getDeviceInfo())) {
        const FirmwareRefusal refusal = FirmwareChecks::randomMemoryRefusal();
        QMessageBox::critical(page, refusal.title, refusal.text, QMessageBox::Ok);
        return;
    }

    qDebug().noquote() << QStringLiteral("Asking for confirmation to program firmware");
    const auto answer = QMessageBox::warning(page, tr("Firmware Program Warning"),
        tr("Programming firmware to the device will permanently program the device's "
           "non-volatile memory.\n\nAre you sure you wish to continue?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug().noquote() << QStringLiteral("Aborting program firmware");
        return;
    }

    const QString fileName = chooseRomFile(page, tr("Open Firmware Image"), lastRomFile_Firmware);
    if (fileName.isEmpty())
        return;

    RomFile romFile;
    qDebug().noquote() << QStringLiteral("Loading firmware image from file %1").arg(fileName);
    if (!romFile.load(fileName)) {
        qWarning().noquote()
            << tr("Failed to load firmware image %1: %2").arg(fileName, romFile.getError());
        QMessageBox::critical(page, tr("Load Firmware Image"), romFile.getError());
        return;
    }

    const auto gone = [page, &device, &deviceId] {
        if (isPresent(device, deviceId))
            return false;
        qWarning().noquote() << QStringLiteral(
            "Device no longer present, aborting program firmware operation");
        QMessageBox::critical(page, tr("Device removed"),
            tr("Device no longer present, aborting firmware operation"));
        return true;
    };
    if (gone())
        return;

    const FirmwareRefusal refusal
        = FirmwareChecks::checkImageModel(romFile.getModel(), globalDeviceModel.toString());
    if (refusal.refused()) {
        QMessageBox::critical(page, refusal.title, refusal.text);
        return;
    }

    // A device in its bootloader is what the image says; the dialog sees
    // that on a copy, and the device takes it only when the user goes on.
    const bool adopt = !device->getDeviceInfo().isFirmware;
    std::unique_ptr<Device> preview;
    if (adopt) {
        SDeviceInfo adopted = device->getDeviceInfo();
        FirmwareChecks::adoptImage(adopted, romFile.getModel(), romFile.getMfrRevision());
        preview = std::make_unique<Device>(deviceId.serialNumber, int(deviceId.address));
        preview->setDeviceInfo(adopted);
    }
    const FirmwareChoice choice
        = FirmwareChecks::chooseSections(page, preview ? preview.get() : device.data(), romFile);
    if (!choice.accepted)
        return;
    if (gone())
        return;
    if (adopt) {
        setGlobalModel(romFile.getModel(), romFile.getMfrRevision(), true);
        if (gone())
            return;
        SDeviceInfo adopted = device->getDeviceInfo();
        FirmwareChecks::adoptImage(adopted, romFile.getModel(), romFile.getMfrRevision());
        DeviceManager::instance()->updateDeviceInfo(*device, adopted);
    }

    QMap<int, int>& pending = core->pendingOtpData;
    pending = choice.otpData;
    const SDeviceInfo& info = device->getDeviceInfo();
    qCritical().noquote() << QStringLiteral(
        "The user has chosen to program device mfrSerial '%1' with file '%2': "
        "Firmware=%3, Wafer=%4, Trimming=%5, Configuration=%6")
                                 .arg(info.mfrSerial, fileName)
                                 .arg(int(choice.useFirmware))
                                 .arg(int(choice.useWaferInfo))
                                 .arg(int(choice.useTrimming))
                                 .arg(int(choice.useConfiguration));
    FirmwareChecks::removePatchMarker(RomFileLayout(info.mfrModel, info.mfrRevision), pending);

    core->showProgress(correlator, tr("Checking existing firmware ..."));
    PmBusManager::instance()->requestReadOtp(correlator, deviceId, pending.keys());
}

Device* DeviceUtilities::deviceAfterDialog(
    QWidget* page, const QPointer<Device>& before, const SDeviceId& deviceId)
{
    if (isPresent(before, deviceId))
        return before.data();
    qWarning().noquote() << QStringLiteral("Device no longer present, aborting operation");
    QMessageBox::critical(page, deviceRemovedTitle(), deviceRemovedText());
    return nullptr;
}

bool DeviceUtilities::isPresent(const QPointer<Device>& before, const SDeviceId& deviceId)
{
    // A removed device the device cache keeps is not deleted: the list decides.
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    return device && device == before.data();
}

void DeviceUtilities::emptyRam(QWidget* page, ProgramPageCore* core, void* correlator)
{
    qCritical().noquote() << tr("Empty RAM button has been clicked...");
    QPointer<Device> selected = DeviceManager::instance()->getSelectedDevice();
    if (!selected)
        return;
    const SDeviceId deviceId = selected->getDeviceId();

    qDebug().noquote() << QStringLiteral("Asking for confirmation to empty RAM");
    const auto answer = QMessageBox::warning(page, tr("Empty RAM Warning"),
        tr("Emptying RAM will clear the current RAM contents.\n\nAre you sure you wish to "
           "continue?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug().noquote() << QStringLiteral("Aborting emptying RAM");
        return;
    }

    // The device may have gone, or another taken its place, meanwhile.
    Device* device = DeviceManager::instance()->findDevice(deviceId);
    if (!device || device != selected.data()) {
        qWarning().noquote() << tr("Device no longer present, aborting operation");
        QMessageBox::critical(
            page, tr("Device removed"), tr("Device no longer present, aborting operation"));
        return;
    }
    // The blank image of an OTP part would program words for good.
    if (device->getDeviceInfo().isOtp) {
        const FirmwareRefusal refusal = FirmwareChecks::emptyOtpRefusal();
        QMessageBox::critical(page, refusal.title, refusal.text);
        return;
    }

    const SDeviceInfo& info = device->getDeviceInfo();
    QMap<int, int>& pending = core->pendingOtpData;
    pending = FirmwareChecks::emptyImage(RomFileLayout(info.mfrModel, info.mfrRevision));
    core->bitErrorTotal = 0;
    core->showProgress(correlator, tr("Programming empty RAM ..."));
    PmBusManager::instance()->requestProgramFirmware(correlator, deviceId, pending, true);
}

void DeviceUtilities::firmwareProgrammed(
    QWidget* page, ProgramPageCore* core, void* correlator, int bitErrorCount, const QString& error)
{
    core->endProgress(correlator);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Programming failed with error \"%1\"").arg(error);
        QMessageBox::critical(
            page, tr("Programming Failed"), tr("Programming failed"), QMessageBox::Ok);
        return;
    }
    qDebug().noquote()
        << QStringLiteral("Programmed successfully, bit error count = %1").arg(bitErrorCount);
    QString text = tr("Programmed successfully.");
    if (ModeFlags::debug)
        text += tr("\n\nFailing bit program cycles: %1.").arg(bitErrorCount);
    QMessageBox::information(page, tr("Programmed"), text, QMessageBox::Ok);
}

// ---- Jumps and software reset ---------------------------------------------------------

void DeviceUtilities::reportControlResult(
    QWidget* page, const QString& error, const QString& title, const QString& text)
{
    if (error.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("%1 with error \"%2\"").arg(text, error);
    QMessageBox::critical(page, title, text);
}
