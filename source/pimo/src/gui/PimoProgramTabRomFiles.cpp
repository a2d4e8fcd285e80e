#include "PimoProgramTab.h"

#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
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
    DeviceUtilities::programConfigurationFromRomFile(
        this, pageCore, pbProgramConfigurationFromRomFile, romFileCorrelator, romFileUsesMfrStore);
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
    DeviceUtilities::programFirmware(this, pageCore, pbProgramFirmware);
}

void PimoProgramTab::on_pbEmptyRAM_clicked()
{
    DeviceUtilities::emptyRam(this, pageCore, pbProgramFirmware);
}

void PimoProgramTab::programFirmwareDone(void* correlator, SDeviceId deviceId, QMap<int, int> data,
    bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(data)
    Q_UNUSED(verify)
    if (!correlator || (correlator != pbProgramFirmware && correlator != romFileCorrelator))
        return;
    DeviceUtilities::firmwareProgrammed(this, pageCore, correlator, bitErrorCount, error);
}

// ---- Jumps and software reset ----------------------------------------------------------

void PimoProgramTab::on_pbJumpToBootloader_clicked()
{
    qCritical().noquote() << tr("Jump To Bootloader button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // A reply on this thread can remove the device: keep a copy of its id.
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestJumpToBootloader(pbJumpToBootloader, deviceId);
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
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // A reply on this thread can remove the device: keep a copy of its id.
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestJumpToApplication(pbJumpToApplication, deviceId);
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
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // A reply on this thread can remove the device: keep a copy of its id.
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestSoftwareReset(pbSoftwareReset, deviceId, true, false);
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
    DeviceUtilities::reportControlResult(this, error, title, text);
}
