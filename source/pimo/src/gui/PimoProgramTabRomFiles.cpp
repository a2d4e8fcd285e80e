#include "PimoProgramTab.h"

#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceManager.h"
#include "FirmwareChecks.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "Helpers.h"
#include "MatlabCalculator.h"
#include "MemoryWordAccess.h"
#include "PimoExportOptions.h"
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

#include <memory>

// ROM files, firmware images, Empty RAM, jumps and software reset; the OTP
// replies of those and of the memory and calibration commands.

namespace {

// An open-file dialog that starts at the last file of its kind; the answer
// (empty when cancelled) replaces that file.
QString chooseRomFile(QWidget* parent, const QString& caption, QString& lastFile)
{
    const QString filter = RomFile::getFileFilter();
    QString selected = getSelectedFilter(filter, QFileInfo(lastFile).suffix());
    const QString folder = QFileInfo(lastFile).absolutePath();
    const QString fileName
        = appendFilterExtension(QFileDialog::getOpenFileName(parent, caption, folder, filter,
                                    &selected, getFileDialogOptions()),
            selected);
    if (!fileName.isEmpty())
        lastFile = fileName;
    return fileName;
}

} // namespace

// ---- OTP replies --------------------------------------------------------------------

void PimoProgramTab::otpReadDone(
    void* correlator, SDeviceId deviceId, QMap<int, int> otpData, QString error)
{
    if (calibrationOtpRead(correlator, deviceId, otpData, error))
        return;
    const bool firmware = correlator == romFileCorrelator || correlator == pbProgramFirmware;
    if (correlator && (firmware || isOtpWriteCorrelator(correlator))) {
        pageCore->checkAndWrite(correlator, deviceId, otpData, error, firmware);
        return;
    }
    void* const memRead = pbMemRead;
    void* const memoryBlockRead = pbMemoryBlockRead;
    if (!correlator || (correlator != memRead && correlator != memoryBlockRead))
        return;
    pageCore->endProgress(correlator);

    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("OTP read failed with error \"%1\"").arg(error);
        QMessageBox::critical(this, tr("OTP Read Failed"), tr("OTP read failed"));
        return;
    }

    if (correlator == memRead) {
        // A reply without a word leaves the field empty, never an old value.
        if (otpData.isEmpty()) {
            qWarning().noquote() << QStringLiteral("OTP read returned no data");
            leMemReadValue->clear();
            return;
        }
        leMemReadValue->setText(QString::asprintf("0x%04X", otpData.constBegin().value()));
        return;
    }

    // The memory dump.
    Device* device = DeviceManager::instance()->findDevice(deviceId);
    // A device that left meanwhile: the dump keeps what was noted at the
    // click; without a note nothing is saved, and the user is told.
    const QString model = device ? device->getDeviceInfo().mfrModel : memoryDumpModel;
    const QString revision = device ? device->getDeviceInfo().mfrRevision : memoryDumpRevision;
    MemoryWordAccess::saveDump(this, memoryDumpFileName, otpData, model, revision);
}

void PimoProgramTab::noteMemoryDump(
    const QString& fileName, const QString& model, const QString& revision)
{
    memoryDumpFileName = fileName;
    memoryDumpModel = model;
    memoryDumpRevision = revision;
}

void PimoProgramTab::otpWriteDone(void* correlator, SDeviceId deviceId, QList<int> otpAddresses,
    QList<int> otpValues, bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(verify)
    if (calibrationOtpWritten(correlator, deviceId, bitErrorCount, error))
        return;
    if (!isOtpWriteCorrelator(correlator))
        return;
    pageCore->reportWrite(correlator, deviceId, bitErrorCount, error);
}

bool PimoProgramTab::isOtpWriteCorrelator(void* correlator) const
{
    return correlator
        && (correlator == pbMemWrite || correlator == pbProgramCurrentCalibration
            || correlator == pbProgramExtTempCalibration);
}

QString PimoProgramTab::otpWriteItem(void* correlator) const
{
    if (correlator == pbMemWrite)
        return tr("Memory");
    if (correlator == pbProgramCurrentCalibration || correlator == pbProgramExtTempCalibration)
        return tr("Calibration");
    return tr("Configuration");
}

bool PimoProgramTab::otpWriteOffersReset(void* correlator) const
{
    return correlator != pbMemWrite;
}

// ---- Configuration from a ROM file, export ---------------------------------------------

void PimoProgramTab::on_pbProgramConfigurationFromRomFile_clicked()
{
    qCritical().noquote() << tr("Program Configuration from ROM file button has been clicked...");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    void* const owner = pbProgramConfigurationFromRomFile;
    const SDeviceId deviceId = device->getDeviceId();
    const SDeviceInfo& info = device->getDeviceInfo();
    RomFileTarget target;
    target.mfrModel = info.mfrModel;
    target.mfrRevision = info.mfrRevision;
    target.otpConfigured = info.isOtpConfigured();
    target.markerSet = info.isConfigMarkerSet();
    target.freePercent = info.otpCfgFreePct;
    target.layout.init(target.mfrModel, target.mfrRevision);

    qDebug().noquote() << QStringLiteral("Asking for confirmation to program configuration");
    const auto answer = QMessageBox::warning(this, tr("Configuration Programming Warning"),
        tr("Programming configuration to the device will permanently program the device's "
           "non-volatile memory.\n\nAre you sure you wish to continue?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug().noquote() << QStringLiteral("Aborting program configuration");
        return;
    }

    const QString fileName
        = chooseRomFile(this, tr("Open Configuration ROM file"), lastRomFile_Config);
    if (fileName.isEmpty())
        return;

    QMap<int, int>& pending = pageCore->pendingOtpData;
    pending.clear();
    RomFile romFile;
    if (!romFile.load(fileName, pending)) {
        pending.clear();
        QMessageBox::critical(this, tr("Load Configuration ROM File"), romFile.getError());
        qWarning().noquote()
            << QStringLiteral("Failed to load configuration ROM file %1").arg(fileName);
        qWarning().noquote() << romFile.getError();
        return;
    }

    const RomFileVerdict verdict = RomFileAcceptance().check(target, fileName, romFile.getModel(),
        romFile.getMfrRevision(), romFile.getGuiExport(), pending);
    if (verdict.outcome == RomFileVerdict::Patch) {
        showProgress(romFileCorrelator, tr("Checking existing configuration ..."));
        PmBusManager::instance()->requestReadOtp(romFileCorrelator, deviceId, pending.keys());
        return;
    }
    if (verdict.isCritical()) {
        QMessageBox::critical(this, verdict.title, verdict.text);
        return;
    }
    romFileUsesMfrStore = verdict.usesMfrStore;
    if (verdict.isError()) {
        QMessageBox::warning(this, verdict.title, verdict.text);
        return;
    }
    showProgress(owner, tr("Checking existing configuration ..."));
    PmBusManager::instance()->requestReadOtpConfig(owner, deviceId, false);
}

void PimoProgramTab::on_pbSaveConfigurationAsRomFile_clicked()
{
    qCritical().noquote() << tr("Save Configuration as ROM file button has been clicked...");
    if (models && models->matlabCalculator
        && !DataModelCheck::waitMatlabCalculations(this, *models->matlabCalculator, true))
        return;
    if (dataModel
        && !DataModelCheck::checkParams(this, dataModel->values(false, true), false, true))
        return;
    PimoExportOptions dialog;
    dialog.show();
    dialog.exec();
}

// ---- Firmware and Empty RAM ---------------------------------------------------------

void PimoProgramTab::on_pbProgramFirmware_clicked()
{
    qCritical().noquote() << tr("Program Firmware button has been clicked...");
    QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    void* const owner = pbProgramFirmware;
    const SDeviceId deviceId = device->getDeviceId();

    if (FirmwareChecks::isOtpRandom(device->getDeviceInfo())) {
        const FirmwareRefusal refusal = FirmwareChecks::randomMemoryRefusal();
        QMessageBox::critical(this, refusal.title, refusal.text, QMessageBox::Ok);
        return;
    }

    qDebug().noquote() << QStringLiteral("Asking for confirmation to program firmware");
    const auto answer = QMessageBox::warning(this, tr("Firmware Program Warning"),
        tr("Programming firmware to the device will permanently program the device's "
           "non-volatile memory.\n\nAre you sure you wish to continue?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug().noquote() << QStringLiteral("Aborting program firmware");
        return;
    }

    const QString fileName = chooseRomFile(this, tr("Open Firmware Image"), lastRomFile_Firmware);
    if (fileName.isEmpty())
        return;

    RomFile romFile;
    qDebug().noquote() << QStringLiteral("Loading firmware image from file %1").arg(fileName);
    if (!romFile.load(fileName)) {
        qWarning().noquote()
            << tr("Failed to load firmware image %1: %2").arg(fileName, romFile.getError());
        QMessageBox::critical(this, tr("Load Firmware Image"), romFile.getError());
        return;
    }

    const auto gone = [this, &device, &deviceId] {
        if (device && DeviceManager::instance()->findDevice(deviceId) == device.data())
            return false;
        qWarning().noquote() << QStringLiteral(
            "Device no longer present, aborting program firmware operation");
        QMessageBox::critical(this, tr("Device removed"),
            tr("Device no longer present, aborting firmware operation"));
        return true;
    };
    if (gone())
        return;

    const FirmwareRefusal refusal
        = FirmwareChecks::checkImageModel(romFile.getModel(), globalDeviceModel.toString());
    if (refusal.refused()) {
        QMessageBox::critical(this, refusal.title, refusal.text);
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
        = FirmwareChecks::chooseSections(this, preview ? preview.get() : device.data(), romFile);
    if (!choice.accepted)
        return;
    if (gone())
        return;
    if (adopt) {
        setGlobalModel(romFile.getModel(), romFile.getMfrRevision(), true);
        if (gone())
            return;
        FirmwareChecks::adoptImage(
            device->getDeviceInfo(), romFile.getModel(), romFile.getMfrRevision());
    }

    QMap<int, int>& pending = pageCore->pendingOtpData;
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

    showProgress(owner, tr("Checking existing firmware ..."));
    PmBusManager::instance()->requestReadOtp(owner, deviceId, pending.keys());
}

void PimoProgramTab::on_pbEmptyRAM_clicked()
{
    qCritical().noquote() << tr("Empty RAM button has been clicked...");
    QPointer<Device> selected = DeviceManager::instance()->getSelectedDevice();
    if (!selected)
        return;
    const SDeviceId deviceId = selected->getDeviceId();

    qDebug().noquote() << QStringLiteral("Asking for confirmation to empty RAM");
    const auto answer = QMessageBox::warning(this, tr("Empty RAM Warning"),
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
            this, tr("Device removed"), tr("Device no longer present, aborting operation"));
        return;
    }
    // The blank image of an OTP part would program words for good.
    if (device->getDeviceInfo().isOtp) {
        const FirmwareRefusal refusal = FirmwareChecks::emptyOtpRefusal();
        QMessageBox::critical(this, refusal.title, refusal.text);
        return;
    }

    const SDeviceInfo& info = device->getDeviceInfo();
    QMap<int, int>& pending = pageCore->pendingOtpData;
    pending = FirmwareChecks::emptyImage(RomFileLayout(info.mfrModel, info.mfrRevision));
    pageCore->bitErrorTotal = 0;
    showProgress(pbProgramFirmware, tr("Programming empty RAM ..."));
    PmBusManager::instance()->requestProgramFirmware(pbProgramFirmware, deviceId, pending, true);
}

void PimoProgramTab::programFirmwareDone(void* correlator, SDeviceId deviceId, QMap<int, int> data,
    bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(data)
    Q_UNUSED(verify)
    if (!correlator || (correlator != pbProgramFirmware && correlator != romFileCorrelator))
        return;
    pageCore->endProgress(correlator);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Programming failed with error \"%1\"").arg(error);
        QMessageBox::critical(
            this, tr("Programming Failed"), tr("Programming failed"), QMessageBox::Ok);
        return;
    }
    qDebug().noquote()
        << QStringLiteral("Programmed successfully, bit error count = %1").arg(bitErrorCount);
    QString text = tr("Programmed successfully.");
    if (ModeFlags::debug)
        text += tr("\n\nFailing bit program cycles: %1.").arg(bitErrorCount);
    QMessageBox::information(this, tr("Programmed"), text, QMessageBox::Ok);
}

// ---- Jumps and software reset ----------------------------------------------------------

void PimoProgramTab::on_pbJumpToBootloader_clicked()
{
    qCritical().noquote() << tr("Jump To Bootloader button has been clicked...");
    if (Device* device = DeviceManager::instance()->getSelectedDevice())
        PmBusManager::instance()->requestJumpToBootloader(
            pbJumpToBootloader, device->getDeviceId());
}

void PimoProgramTab::jumpToBootloaderDone(void* correlator, SDeviceId deviceId, QString error)
{
    Q_UNUSED(deviceId)
    if (correlator && correlator == pbJumpToBootloader)
        deviceJumpDone(error, tr("Jump To Bootloader Failed"), tr("Jump to bootloader failed"));
}

void PimoProgramTab::on_pbJumpToApplication_clicked()
{
    qCritical().noquote() << tr("Jump To Application button has been clicked...");
    if (Device* device = DeviceManager::instance()->getSelectedDevice())
        PmBusManager::instance()->requestJumpToApplication(
            pbJumpToApplication, device->getDeviceId());
}

void PimoProgramTab::jumpToApplicationDone(void* correlator, SDeviceId deviceId, QString error)
{
    Q_UNUSED(deviceId)
    if (correlator && correlator == pbJumpToApplication)
        deviceJumpDone(error, tr("Jump To Application Failed"), tr("Jump to application failed"));
}

void PimoProgramTab::on_pbSoftwareReset_clicked()
{
    qCritical().noquote() << tr("Software Reset button has been clicked...");
    if (Device* device = DeviceManager::instance()->getSelectedDevice())
        PmBusManager::instance()->requestSoftwareReset(
            pbSoftwareReset, device->getDeviceId(), true, false);
}

void PimoProgramTab::softwareResetDone(
    void* correlator, SDeviceId deviceId, bool powerDown, bool jumpToApplication, QString error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(powerDown)
    Q_UNUSED(jumpToApplication)
    // The reset button's, and the reset a success box offered after a write.
    const bool ours = correlator
        && (correlator == pbSoftwareReset || pageCore->isConfigurationCorrelator(correlator)
            || isOtpWriteCorrelator(correlator));
    if (ours)
        deviceJumpDone(error, tr("Software Reset Failed"), tr("Software reset failed"));
}

void PimoProgramTab::deviceJumpDone(const QString& error, const QString& title, const QString& text)
{
    // Success needs nothing here: the device manager rediscovers the device.
    if (error.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("%1 with error \"%2\"").arg(text, error);
    QMessageBox::critical(this, title, text);
}
