#include "PimoProgramTab.h"

// End-of-line calibration and diagnostics logging.

#include "CalibrationApplicability.h"
#include "CalibrationFlows.h"
#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceCheck.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "DiagnosticsLog.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MatlabCalculator.h"
#include "MonitoringManager.h"
#include "PimoCalibrateCurrent.h"
#include "PimoCalibrateExtTemp.h"
#include "PimoOtpMap.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SafeToProgram.h"

#include <QDebug>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int statusWordCommand = 0x79;

} // namespace

QString PimoProgramTab::getOffsetExplanation(int offset)
{
    switch (offset) {
    case 0:
        return QStringLiteral("Not calibrated");
    case 1:
        return QStringLiteral("Not present");
    default:
        return QString();
    }
}

bool PimoProgramTab::isCalibrationCorrelator(void* correlator) const
{
    return correlator
        && (correlator == pbProgramCurrentCalibration || correlator == pbProgramExtTempCalibration);
}

// ---- Wizards --------------------------------------------------------------------

template<typename Wizard>
void PimoProgramTab::runCalibrationWizard()
{
    MonitoringManager* monitoring = MonitoringManager::instance();
    const bool wasRunning = monitoring->isRunning();
    if (wasRunning)
        monitoring->stop();
    {
        Wizard wizard(this, models ? models->dataModel : nullptr);
        wizard.setModal(true);
        wizard.show();
        wizard.exec();
    }
    if (wasRunning)
        monitoring->start();
}

void PimoProgramTab::on_pbCalibrateCurrent_clicked()
{
    qCritical().noquote() << tr("Calibrate Current button has been clicked...");
    const QString operation = tr("current calibration");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!DeviceCheck::checkNotNull(this, device, operation)
        || !DeviceCheck::checkFwSupported(this, device, operation)
        || !DeviceCheck::checkConfigurationKnown(this, device, operation)
        || !DeviceCheck::checkExtTempCalibrated(this, device, operation)
        || !DeviceCheck::checkTcmpModeValid(this, device, operation))
        return;
    PmBusManager::instance()->requestPmBusReadWord(
        pbCalibrateCurrent, device->getDeviceId(), statusWordCommand);
}

bool PimoProgramTab::calibrationStatusRead(
    void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error)
{
    Q_UNUSED(deviceId)
    if (!correlator || correlator != pbCalibrateCurrent)
        return false;
    if (CalibrationFlows::powerGoodForCalibration(this, command, value, error, ModeFlags::debug))
        runCalibrationWizard<PimoCalibrateCurrent>();
    return true;
}

void PimoProgramTab::on_pbCalibrateExtTemp_clicked()
{
    qCritical().noquote() << tr("Calibrate External Temperature button has been clicked...");
    const QString operation = tr("external temperature calibration");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!DeviceCheck::checkNotNull(this, device, operation)
        || !DeviceCheck::checkFwSupported(this, device, operation)
        || !DeviceCheck::checkConfigurationKnown(this, device, operation)
        || !DeviceCheck::checkExtTempSenEnabled(this, device, operation))
        return;
    runCalibrationWizard<PimoCalibrateExtTemp>();
}

// ---- Programming ----------------------------------------------------------------

void PimoProgramTab::on_pbProgramCurrentCalibration_clicked()
{
    programCalibration(true);
}

void PimoProgramTab::on_pbProgramExtTempCalibration_clicked()
{
    programCalibration(false);
}

void PimoProgramTab::programCalibration(bool current)
{
    QList<const OtpValue*> words;
    if (otpMap && current) {
        for (const SOtpIoutCal* cal : otpMap->ioutCals)
            words << &cal->gain << &cal->offset;
    } else if (otpMap) {
        for (const OtpValue* reference : otpMap->tsenseExtRefvs)
            words << reference;
    }
    void* owner = current ? static_cast<QPushButton*>(pbProgramCurrentCalibration)
                          : static_cast<QPushButton*>(pbProgramExtTempCalibration);
    CalibrationFlows::programCalibration(this, pageCore, models, otpMap, current, owner,
        current ? QStringLiteral("MFR_IOUT_RD_FACTOR") : QStringLiteral("MFR_TSENSE_EXT_SEN"),
        words);
}

bool PimoProgramTab::calibrationOtpRead(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& otpData, const QString& error)
{
    if (!isCalibrationCorrelator(correlator))
        return false;
    pageCore->endProgress(correlator);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("OTP read failed with error \"%1\"").arg(error);
        QMessageBox::critical(this, tr("OTP Read Failed"), tr("OTP read failed"), QMessageBox::Ok);
        return true;
    }
    const auto removed = [this] {
        qWarning().noquote() << QStringLiteral("Device no longer present, aborting operation");
        QMessageBox::critical(this, deviceRemovedTitle(), deviceRemovedText());
    };
    if (!DeviceManager::instance()->findDevice(deviceId)) {
        removed();
        return true;
    }
    if (!pageCore->safeToProgram(deviceId, pageCore->pendingOtpData, otpData, nullptr))
        return true;
    // A question of the check may have outlived the device.
    if (!DeviceManager::instance()->findDevice(deviceId)) {
        removed();
        return true;
    }
    const int paramStatus
        = models && models->romFileLayout ? models->romFileLayout->getParamStatusAddress() : -1;
    QList<int> addresses;
    QList<int> values;
    orderWrite(pageCore->pendingOtpData, paramStatus, true, addresses, values);
    pageCore->bitErrorTotal = 0;
    pageCore->showProgramming(correlator);
    PmBusManager::instance()->requestWriteOtp(correlator, deviceId, addresses, values, true);
    return true;
}

bool PimoProgramTab::calibrationOtpWritten(
    void* correlator, const SDeviceId& deviceId, int bitErrorCount, const QString& error)
{
    if (!isCalibrationCorrelator(correlator))
        return false;
    pageCore->reportWrite(correlator, deviceId, bitErrorCount, error, tr("Calibration"), true);
    return true;
}

// ---- Resets ---------------------------------------------------------------------

void PimoProgramTab::on_pbResetCurrent_clicked()
{
    resetCalibration(true);
}

void PimoProgramTab::on_pbResetExtTemp_clicked()
{
    resetCalibration(false);
}

void PimoProgramTab::resetCalibration(bool current)
{
    CalibrationFlows::resetCalibration(this, dataModel, current);
}

// ---- Diagnostics ----------------------------------------------------------------

void PimoProgramTab::on_pbLogDiagnostics_clicked()
{
    DeviceUtilities::startDiagnostics(this, pageCore, diagnostics, pbLogDiagnostics, models);
}

void PimoProgramTab::collectDiagnosticsDone(void* correlator, SDeviceId deviceId,
    QMap<int, int> otpData, QMap<int, int> regData, QString error)
{
    if (!correlator || correlator != pbLogDiagnostics)
        return;
    DeviceUtilities::diagnosticsCollected(
        this, pageCore, diagnostics, correlator, deviceId, otpData, regData, error, models);
}

void PimoProgramTab::logDiagnostics()
{
    DeviceUtilities::logDiagnostics(this, diagnostics, models);
}
