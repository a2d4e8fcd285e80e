#include "BelvantaProgramTab.h"

#include "BelvantaCalibrateCurrent.h"
#include "BelvantaCalibrateExtTemp.h"
#include "BelvantaOtpMap.h"
#include "CalibrationFlows.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceCheck.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "MonitoringManager.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"

#include <QDebug>
#include <QPushButton>

#include <memory>

// Diagnostics, firmware images, Empty RAM, the EOL calibrations and their
// programming, jumps and the software reset.

namespace {

constexpr int statusWordCommand = 0x79;

BelvantaProgramTab::CalibrationWizardFactory& wizardFactory()
{
    static BelvantaProgramTab::CalibrationWizardFactory factory;
    return factory;
}

} // namespace

// ---- Diagnostics ------------------------------------------------------------------

void BelvantaProgramTab::on_pbLogDiagnostics_clicked()
{
    DeviceUtilities::startDiagnostics(this, pageCore, diagnostics, pbLogDiagnostics, models);
}

void BelvantaProgramTab::collectDiagnosticsDone(void* correlator, SDeviceId deviceId,
    QMap<int, int> otpData, QMap<int, int> regData, QString error)
{
    if (!correlator || correlator != pbLogDiagnostics)
        return;
    DeviceUtilities::diagnosticsCollected(
        this, pageCore, diagnostics, correlator, deviceId, otpData, regData, error, models);
}

void BelvantaProgramTab::logDiagnostics()
{
    DeviceUtilities::logDiagnostics(this, diagnostics, models);
}

// ---- Calibration wizards ----------------------------------------------------------

void BelvantaProgramTab::setCalibrationWizardFactory(CalibrationWizardFactory factory)
{
    wizardFactory() = std::move(factory);
}

void BelvantaProgramTab::runCalibrationWizard(bool current)
{
    MonitoringManager* monitoring = MonitoringManager::instance();
    const bool wasRunning = monitoring->isRunning();
    if (wasRunning)
        monitoring->stop();
    QObject* working = models ? models->dataModel : nullptr;
    std::unique_ptr<QDialog> wizard;
    if (wizardFactory())
        wizard.reset(wizardFactory()(current, this, working));
    else if (current)
        wizard = std::make_unique<BelvantaCalibrateCurrent>(this, working);
    else
        wizard = std::make_unique<BelvantaCalibrateExtTemp>(this, working);
    if (wizard) {
        wizard->setModal(true);
        wizard->show();
        wizard->exec();
    }
    if (wasRunning)
        monitoring->start();
}

void BelvantaProgramTab::on_pbCalibrateCurrent_clicked()
{
    qCritical().noquote() << tr("Calibrate Current button has been clicked...");
    const QString operation = tr("current calibration");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!DeviceCheck::checkNotNull(this, device, operation)
        || !DeviceCheck::checkFwSupported(this, device, operation)
        || !DeviceCheck::checkConfigurationKnown(this, device, operation)
        || !DeviceCheck::checkExtTempCalibrated(this, device, operation)
        || !DeviceCheck::checkTcmpSourceValid(this, device, operation))
        return;
    PmBusManager::instance()->requestPmBusReadWord(
        pbCalibrateCurrent, device->getDeviceId(), statusWordCommand);
}

bool BelvantaProgramTab::calibrationWordRead(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    Q_UNUSED(deviceId)
    if (!correlator || correlator != pbCalibrateCurrent)
        return false;
    if (CalibrationFlows::powerGoodForCalibration(this, command, value, error, false))
        runCalibrationWizard(true);
    return true;
}

void BelvantaProgramTab::on_pbCalibrateExtTemp_clicked()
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

void BelvantaProgramTab::on_pbProgramCurrentCalibration_clicked()
{
    programCalibration(true);
}

void BelvantaProgramTab::on_pbProgramExtTempCalibration_clicked()
{
    programCalibration(false);
}

void BelvantaProgramTab::programCalibration(bool current)
{
    // The read reply goes through the read-check-write step of otpReadDone,
    // the write result through otpWriteDone.
    QList<const OtpValue*> words;
    if (otpMap && current) {
        words << &otpMap->PMB_IOUT_CAL_GAIN << &otpMap->PMB_IOUT_CAL_OFFSET
              << &otpMap->PMB_IOUT_CAL_GAIN_1 << &otpMap->PMB_IOUT_CAL_OFFSET_1;
    } else if (otpMap) {
        words << &otpMap->MFR_TSENSE_EXT_REFV << &otpMap->MFR_TSENSE_EXT_REFV_1;
    }
    void* owner = current ? static_cast<QPushButton*>(pbProgramCurrentCalibration)
                          : static_cast<QPushButton*>(pbProgramExtTempCalibration);
    CalibrationFlows::programCalibration(this, pageCore, models, otpMap, current, owner,
        current ? QStringLiteral("MFR_IOUT_RD_FACTOR") : QStringLiteral("MFR_TSENSE_EXT_SEN"),
        words);
}

void BelvantaProgramTab::on_pbResetCurrent_clicked()
{
    CalibrationFlows::resetCalibration(this, dataModel, true);
}

void BelvantaProgramTab::on_pbResetExtTemp_clicked()
{
    CalibrationFlows::resetCalibration(this, dataModel, false);
}

// ---- Firmware and Empty RAM -------------------------------------------------------

void BelvantaProgramTab::on_pbProgramFirmware_clicked()
{
    DeviceUtilities::programFirmware(this, pageCore, pbProgramFirmware);
}

void BelvantaProgramTab::on_pbEmptyRAM_clicked()
{
    DeviceUtilities::emptyRam(this, pageCore, pbProgramFirmware);
}

void BelvantaProgramTab::programFirmwareDone(void* correlator, SDeviceId deviceId,
    QMap<int, int> data, bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(data)
    Q_UNUSED(verify)
    if (!correlator
        || (correlator != pbProgramFirmware && correlator != pbEmptyRAM
            && correlator != romFileCorrelator))
        return;
    DeviceUtilities::firmwareProgrammed(this, pageCore, correlator, bitErrorCount, error);
}

// ---- Jumps and software reset -----------------------------------------------------

void BelvantaProgramTab::on_pbJumpToBootloader_clicked()
{
    qCritical().noquote() << tr("Jump To Bootloader button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // A reply on this thread can remove the device: keep a copy of its id.
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestJumpToBootloader(pbJumpToBootloader, deviceId);
}

void BelvantaProgramTab::on_pbJumpToApplication_clicked()
{
    qCritical().noquote() << tr("Jump To Application button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // A reply on this thread can remove the device: keep a copy of its id.
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestJumpToApplication(pbJumpToApplication, deviceId);
}

void BelvantaProgramTab::on_pbSoftwareReset_clicked()
{
    qCritical().noquote() << tr("Software Reset button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    // A reply on this thread can remove the device: keep a copy of its id.
    const SDeviceId deviceId = device->getDeviceId();
    PmBusManager::instance()->requestSoftwareReset(pbSoftwareReset, deviceId, true, false);
}

// Success shows nothing: the device list follows these replies and
// identifies the device again. A failure is logged and shown.

void BelvantaProgramTab::jumpToBootloaderDone(void* correlator, SDeviceId deviceId, QString error)
{
    Q_UNUSED(deviceId)
    if (correlator && correlator == pbJumpToBootloader) {
        DeviceUtilities::reportControlResult(
            this, error, tr("Jump To Bootloader Failed"), tr("Jump to bootloader failed"));
    }
}

void BelvantaProgramTab::jumpToApplicationDone(void* correlator, SDeviceId deviceId, QString error)
{
    Q_UNUSED(deviceId)
    if (correlator && correlator == pbJumpToApplication) {
        DeviceUtilities::reportControlResult(
            this, error, tr("Jump To Application Failed"), tr("Jump to application failed"));
    }
}

void BelvantaProgramTab::softwareResetDone(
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

bool BelvantaProgramTab::isResetCorrelator(void* correlator) const
{
    // The reset button's, and the reset a write result offered.
    return correlator
        && (correlator == pbSoftwareReset || correlator == romFileCorrelator
            || pageCore->isConfigurationCorrelator(correlator) || isOtpWriteCorrelator(correlator));
}
