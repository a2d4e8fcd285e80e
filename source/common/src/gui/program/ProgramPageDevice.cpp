#include "ProgramPage.h"

#include "CalibrationFlows.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceCheck.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MonitoringManager.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"

#include <QDebug>
#include <QDialog>
#include <QPushButton>

// Diagnostics, the EOL calibrations and their programming, firmware images,
// Empty RAM, jumps and the software reset.

namespace {

ProgramPage::CalibrationWizardFactory& wizardFactory()
{
    static ProgramPage::CalibrationWizardFactory factory;
    return factory;
}

} // namespace

// ---- Diagnostics ------------------------------------------------------------------

void ProgramPage::on_pbLogDiagnostics_clicked()
{
    DeviceUtilities::startDiagnostics(this, pageCore, diagnostics, form.pbLogDiagnostics, models);
}

void ProgramPage::collectDiagnosticsDone(void* correlator, SDeviceId deviceId,
    QMap<int, int> otpData, QMap<int, int> regData, QString error)
{
    if (!correlator || correlator != form.pbLogDiagnostics)
        return;
    DeviceUtilities::diagnosticsCollected(
        this, pageCore, diagnostics, correlator, deviceId, otpData, regData, error, models);
}

void ProgramPage::logDiagnostics()
{
    DeviceUtilities::logDiagnostics(this, diagnostics, models);
}

// ---- Calibration wizards ----------------------------------------------------------

void ProgramPage::setCalibrationWizardFactory(CalibrationWizardFactory factory)
{
    wizardFactory() = std::move(factory);
}

void ProgramPage::runCalibrationWizard(bool current)
{
    MonitoringManager* monitoring = MonitoringManager::instance();
    const bool wasRunning = monitoring->isRunning();
    if (wasRunning)
        monitoring->stop();
    QObject* working = models ? models->dataModel : nullptr;
    const CalibrationWizardFactory& factory
        = wizardFactory() ? wizardFactory() : family.calibrationWizard;
    std::unique_ptr<QDialog> wizard(factory ? factory(current, this, working) : nullptr);
    if (wizard) {
        wizard->setModal(true);
        wizard->show();
        wizard->exec();
    }
    if (wasRunning)
        monitoring->start();
}

void ProgramPage::on_pbCalibrateCurrent_clicked()
{
    qCritical().noquote() << tr("Calibrate Current button has been clicked...");
    const QString operation = tr("current calibration");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!DeviceCheck::checkNotNull(this, device, operation)
        || !DeviceCheck::checkFwSupported(this, device, operation)
        || !DeviceCheck::checkConfigurationKnown(this, device, operation)
        || !DeviceCheck::checkExtTempCalibrated(this, device, operation)
        || (family.temperatureCompensationValid
            && !family.temperatureCompensationValid(this, device, operation)))
        return;
    PmBusManager::instance()->requestPmBusReadWord(
        form.pbCalibrateCurrent, device->getDeviceId(), PmBusCommands::STATUS_WORD);
}

bool ProgramPage::calibrationWordRead(
    void* correlator, int command, int value, const QString& error)
{
    if (!correlator || correlator != form.pbCalibrateCurrent)
        return false;
    const bool ignorePowerGood = family.debugIgnoresPowerGood && ModeFlags::debug;
    if (CalibrationFlows::powerGoodForCalibration(this, command, value, error, ignorePowerGood))
        runCalibrationWizard(true);
    return true;
}

void ProgramPage::on_pbCalibrateExtTemp_clicked()
{
    qCritical().noquote() << tr("Calibrate External Temperature button has been clicked...");
    const QString operation = tr("external temperature calibration");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!DeviceCheck::checkNotNull(this, device, operation)
        || !DeviceCheck::checkFwSupported(this, device, operation)
        || !DeviceCheck::checkConfigurationKnown(this, device, operation)
        || !DeviceCheck::checkExtTempSenEnabled(this, device, operation))
        return;
    runCalibrationWizard(false);
}

// ---- Calibration programming and reset --------------------------------------------

void ProgramPage::on_pbProgramCurrentCalibration_clicked()
{
    programCalibration(true);
}

void ProgramPage::on_pbProgramExtTempCalibration_clicked()
{
    programCalibration(false);
}

void ProgramPage::programCalibration(bool current)
{
    // The read reply goes through the read-check-write step of otpReadDone,
    // the write result through otpWriteDone.
    QList<const OtpValue*> words;
    OtpMapBase* map = calibrationWords(current, words);
    void* owner = current ? form.pbProgramCurrentCalibration : form.pbProgramExtTempCalibration;
    CalibrationFlows::programCalibration(this, pageCore, models, map, current, owner,
        current ? QStringLiteral("MFR_IOUT_RD_FACTOR") : QStringLiteral("MFR_TSENSE_EXT_SEN"),
        words);
}

void ProgramPage::on_pbResetCurrent_clicked()
{
    CalibrationFlows::resetCalibration(this, dataModel, true);
}

void ProgramPage::on_pbResetExtTemp_clicked()
{
    CalibrationFlows::resetCalibration(this, dataModel, false);
}

// ---- Firmware and Empty RAM -------------------------------------------------------

void ProgramPage::on_pbProgramFirmware_clicked()
{
    DeviceUtilities::programFirmware(this, pageCore, form.pbProgramFirmware);
}

void ProgramPage::on_pbEmptyRAM_clicked()
{
    DeviceUtilities::emptyRam(this, pageCore, form.pbProgramFirmware);
}

void ProgramPage::programFirmwareDone(void* correlator, SDeviceId deviceId, QMap<int, int> data,
    bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(data)
    Q_UNUSED(verify)
    if (!correlator
        || (correlator != form.pbProgramFirmware && correlator != form.pbEmptyRAM
            && correlator != romFileCorrelator))
        return;
    DeviceUtilities::firmwareProgrammed(this, pageCore, correlator, bitErrorCount, error);
}

// ---- Jumps and software reset -----------------------------------------------------

void ProgramPage::on_pbJumpToBootloader_clicked()
{
    qCritical().noquote() << tr("Jump To Bootloader button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // A reply on this thread can remove the device: keep a copy of its id.
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestJumpToBootloader(form.pbJumpToBootloader, deviceId);
}

void ProgramPage::on_pbJumpToApplication_clicked()
{
    qCritical().noquote() << tr("Jump To Application button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestJumpToApplication(form.pbJumpToApplication, deviceId);
}

void ProgramPage::on_pbSoftwareReset_clicked()
{
    qCritical().noquote() << tr("Software Reset button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestSoftwareReset(form.pbSoftwareReset, deviceId, true, false);
}

// Success shows nothing: the device list follows these replies and
// identifies the device again. A failure is logged and shown.

void ProgramPage::jumpToBootloaderDone(void* correlator, SDeviceId deviceId, QString error)
{
    Q_UNUSED(deviceId)
    if (correlator && correlator == form.pbJumpToBootloader) {
        DeviceUtilities::reportControlResult(
            this, error, tr("Jump To Bootloader Failed"), tr("Jump to bootloader failed"));
    }
}

void ProgramPage::jumpToApplicationDone(void* correlator, SDeviceId deviceId, QString error)
{
    Q_UNUSED(deviceId)
    if (correlator && correlator == form.pbJumpToApplication) {
        DeviceUtilities::reportControlResult(
            this, error, tr("Jump To Application Failed"), tr("Jump to application failed"));
    }
}

void ProgramPage::softwareResetDone(
    void* correlator, SDeviceId deviceId, bool powerDown, bool jumpToApplication, QString error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(powerDown)
    Q_UNUSED(jumpToApplication)
    if (isResetCorrelator(correlator)) {
        DeviceUtilities::reportControlResult(
            this, error, tr("Software Reset Failed"), tr("Software reset failed"));
    }
}

bool ProgramPage::isResetCorrelator(void* correlator) const
{
    // The reset button's, and the reset a write result offered.
    return correlator
        && (correlator == form.pbSoftwareReset || correlator == romFileCorrelator
            || pageCore->isConfigurationCorrelator(correlator) || isOtpWriteCorrelator(correlator));
}
