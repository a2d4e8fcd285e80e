#include "PimoProgramTab.h"

// End-of-line calibration and diagnostics logging.

#include "CalibrationApplicability.h"
#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceCheck.h"
#include "DeviceManager.h"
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
constexpr int powerGoodNotMask = 0x800;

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
    if (!error.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("PMbus read word failed with error \"%1\"").arg(error);
        QMessageBox::critical(
            this, tr("PMBus Read Word Failed"), tr("PMBus read word failed"), QMessageBox::Ok);
        return true;
    }
    if (command != statusWordCommand)
        return true;
    if ((value & powerGoodNotMask) && !ModeFlags::debug) {
        qWarning().noquote() << QStringLiteral(
            "Current calibration can't proceed as device PGOOD is %1")
                                    .arg(tr("OFF"));
        QMessageBox::critical(this, tr("Device Not Running"),
            tr("The device isn't currently running (PGOOD is %1).\nPlease turn on the device and "
               "try again.")
                .arg(tr("OFF")));
        return true;
    }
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
    qCritical().noquote() << (current
            ? tr("Program Current Calibration button has been clicked...")
            : tr("Program Ext. Temp. Calibration button has been clicked..."));
    const QString operation = current ? tr("programming current calibration")
                                      : tr("programming external temperature calibration");
    if (models && models->matlabCalculator
        && !DataModelCheck::waitMatlabCalculations(this, *models->matlabCalculator, true))
        return;

    // The parameter checks may ask a question, during which the device can go.
    QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    const auto passes = [this, &operation](QPointer<Device>& d, auto... checks) {
        for (auto check : { checks... }) {
            if (!check(this, d, operation))
                return false;
        }
        return true;
    };
    const bool checked = current
        ? passes(device, &DeviceCheck::checkNotNull, &DeviceCheck::checkFwSupported,
            &DeviceCheck::checkPreConfigured, &DeviceCheck::checkIoutCalProgrammable,
            &DeviceCheck::checkIoutCalParamsOk, &DeviceCheck::checkIoutCalParamsSet)
        : passes(device, &DeviceCheck::checkNotNull, &DeviceCheck::checkFwSupported,
            &DeviceCheck::checkPreConfigured, &DeviceCheck::checkExtTempSenEnabled,
            &DeviceCheck::checkExtTempCalProgrammable, &DeviceCheck::checkExtTempCalParamsOk,
            &DeviceCheck::checkExtTempCalParamsSet);
    if (!checked)
        return;
    if (!device) {
        qWarning().noquote() << QStringLiteral("Device no longer present, aborting operation");
        QMessageBox::critical(this, deviceRemovedTitle(), deviceRemovedText());
        return;
    }

    // The words that go with the calibration are those generated now: the
    // device must hold the same configuration word.
    const SDeviceId deviceId = device->getDeviceId();
    if (otpMap && dataModel)
        otpMap->generate(*dataModel, device->getDeviceInfo().mfrRevision, false);
    const SCalibrationApplicability fit
        = CalibrationApplicability::check(device->getDeviceInfo(), otpMap,
            current ? QStringLiteral("MFR_IOUT_RD_FACTOR") : QStringLiteral("MFR_TSENSE_EXT_SEN"));
    if (!fit.applicable()) {
        if (current) {
            qWarning().noquote() << QStringLiteral(
                "Current calibration data doesn't match device's OTP settings");
            QMessageBox::critical(this, tr("Current Calibration Not Applicable"),
                tr("The current calibration data is not applicable to the device's programmed "
                   "configuration."));
        } else {
            qWarning().noquote() << QStringLiteral(
                "External temperature calibration doesn't match device's OTP settings");
            QMessageBox::critical(this, tr("External Temperature Calibration Not Applicable"),
                tr("The external temperature calibration data is not applicable to the device's "
                   "programmed configuration."));
        }
        return;
    }

    qDebug().noquote() << (current
            ? QStringLiteral("Asking for confirmation to program current calibration")
            : QStringLiteral(
                "Asking for confirmation to program external temperature calibration"));
    const auto answer = current
        ? QMessageBox::warning(this, tr("Current Calibration Programming Warning"),
            tr("Programming current calibration settings to the device will permanently program "
               "the device's non-volatile memory.\n\nAre you sure you wish to continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        : QMessageBox::warning(this, tr("External Temperature Calibration Programming Warning"),
            tr("Programming external temperature calibration settings to the device will "
               "permanently program the device's non-volatile memory.\n\nAre you sure you wish to "
               "continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug().noquote() << (current
                ? QStringLiteral("Aborting program current calibration")
                : QStringLiteral("Aborting program external temperature calibration"));
        return;
    }

    QList<const OtpValue*> words;
    if (current) {
        for (const SOtpIoutCal* cal : otpMap->ioutCals)
            words << &cal->gain << &cal->offset;
    } else {
        for (const OtpValue* reference : otpMap->tsenseExtRefvs)
            words << reference;
    }
    pageCore->pendingOtpData = CalibrationApplicability::calibrationWords(words);

    // The reply may come before the request returns: the dialog is shown first.
    void* owner = current ? static_cast<QPushButton*>(pbProgramCurrentCalibration)
                          : static_cast<QPushButton*>(pbProgramExtTempCalibration);
    showProgress(owner,
        current ? tr("Checking existing current calibration settings ...")
                : tr("Checking existing external temperature calibration settings ..."));
    PmBusManager::instance()->requestReadOtp(owner, deviceId, pageCore->pendingOtpData.keys());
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
    qCritical().noquote() << (current
            ? tr("Reset Current Calibration button has been clicked...")
            : tr("Reset External Temperature Calibration button has been clicked..."));
    CommonDataModel* working = dataModel;
    if (!working)
        return;
    const auto clear = [working, current] {
        if (current) {
            working->IOutCalDevice.setValue(QString());
            working->IOutCalRdFactor.setValue(0);
            for (IoutCalRecord* record : working->ioutCalList) {
                record->Gain.setValue(0);
                record->Offset.setValue(0);
                record->GainLv.setValue(0);
                record->OffsetLv.setValue(0);
            }
        } else {
            working->ExtTempCalDevice.setValue(QString());
            working->ExtTempCalSen.setValue(0);
            working->ExtTempCalSenEnable.setValue(0);
            for (DMTDouble* offset : working->extTempOffsetList)
                offset->setValue(0);
        }
    };
    const QString what = current ? tr("current calibration settings")
                                 : tr("external temperature calibration settings");

    Device* device = DeviceManager::instance()->getSelectedDevice();
    QMessageBox box(QMessageBox::Question,
        current ? tr("Reset Current Calibration Settings")
                : tr("Reset External Temperature Calibration Settings"),
        QString(), QMessageBox::Cancel, this);
    QPushButton* deviceButton = nullptr;
    SDeviceId deviceId;
    if (!device) {
        // Clearing throws away a calibration that may have taken long to
        // measure: asked for like any other reset.
        qDebug().noquote() << QStringLiteral("No device selected, asking user to clear settings");
        box.setText(tr("No device is selected. Would you like to clear the %1?").arg(what));
    } else {
        deviceId = device->getDeviceId();
        qDebug().noquote() << QStringLiteral(
            "Asking user if they want to use device settings or not");
        const CommonDataModel* own = device->getDataModel();
        bool calibrated = false;
        QString deviceText;
        QString userText;
        if (own && current) {
            if (const IoutCalRecord* first = own->ioutCalList.value(0, nullptr)) {
                // A value that is not a number counts as set.
                calibrated = first->Gain.roundedValue() != 0 || first->Offset.roundedValue() != 0;
            }
            deviceText = own->MfrIoutRdFactor.format(true, 0);
            userText = working->MfrIoutRdFactor.format(true, 0);
        } else if (own) {
            if (const DMTDouble* first = own->extTempOffsetList.value(0, nullptr))
                calibrated = first->roundedValue() != 0;
            deviceText = own->ExtTempSen.format(true, 2);
            userText = working->ExtTempSen.format(true, 2);
        }
        bool usable = false;
        if (!device->isFwSupported()) {
            qDebug().noquote() << QStringLiteral("Selected device's' firmware is not supported");
            box.setText(tr("The selected device's firmware is not supported. Would you like to "
                           "clear the %1?")
                            .arg(what));
        } else if (!device->isConfigurationKnown()) {
            qDebug().noquote() << QStringLiteral("Selected device's configuration is unknown");
            box.setText(tr("The selected device's configuration is unknown. Would you like to "
                           "clear the %1?")
                            .arg(what));
        } else if (!calibrated) {
            qDebug().noquote() << (current
                    ? QStringLiteral("Selected device is not current calibrated")
                    : QStringLiteral("Selected device is not external temperature calibrated"));
            box.setText(current
                    ? tr("The selected device is not current calibrated. Would you like to clear "
                         "the current calibration settings?")
                    : tr("The selected device is not external temperature calibrated. Would you "
                         "like to clear the external temperature calibration settings?"));
        } else if (deviceText != userText) {
            qDebug().noquote() << (current
                    ? QStringLiteral("Selected device is current calibrated, but for a "
                                     "different configuration (devMfrIoutRdFactor=%1, "
                                     "usrMfrIoutRdFactor=%2)")
                    : QStringLiteral("Selected device is external temperature calibrated, "
                                     "but for a different configuration (devExtTempSen=%1, "
                                     "usrExtTempSen=%2)"))
                                      .arg(deviceText, userText);
            // Both variants close with the current calibration's words.
            box.setText(current
                    ? tr("The selected device is current calibrated, but the calibration settings "
                         "apply to a different configuration. Would you like to clear the current "
                         "calibration settings?")
                    : tr("The selected device is external temperature calibrated, but the "
                         "calibration settings apply to a different configuration. Would you like "
                         "to clear the current calibration settings?"));
        } else {
            usable = true;
            qDebug().noquote() << (current
                    ? QStringLiteral("Selected device's current calibration settings can be used")
                    : QStringLiteral(
                        "Selected device's external temperature calibration settings can be used"));
            box.setText(tr("Would you like to reset the %1 to the selected device's configuration, "
                           "or would you like to clear the %1?")
                            .arg(what));
        }
        deviceButton
            = box.addButton(tr("  Device Calibration Settings  "), QMessageBox::AcceptRole);
        deviceButton->setEnabled(usable);
    }
    QPushButton* clearButton = box.addButton(tr("Clear"), QMessageBox::AcceptRole);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();

    if (deviceButton && clicked == deviceButton) {
        qDebug().noquote() << QStringLiteral("The user has opted to use device settings");
        const QString operation = current
            ? tr("resetting current calibration settings")
            : tr("resetting external temperature calibration settings");
        // The box ran an event loop: the device may have gone meanwhile.
        Device* again = DeviceManager::instance()->findDevice(deviceId);
        if (!DeviceCheck::checkNotNull(this, again, operation)
            || !DeviceCheck::checkFwSupported(this, again, operation)
            || !DeviceCheck::checkConfigurationKnown(this, again, operation))
            return;
        const CommonDataModel* own = again->getDataModel();
        if (!own)
            return;
        const QString serial = again->getDeviceInfo().mfrSerial;
        if (current) {
            working->IOutCalDevice.setValue(serial);
            working->IOutCalRdFactor.setValue(own->MfrIoutRdFactor.value());
            for (int i = 0; i < working->ioutCalList.size() && i < own->ioutCalList.size(); ++i) {
                IoutCalRecord* to = working->ioutCalList.at(i);
                const IoutCalRecord* from = own->ioutCalList.at(i);
                to->Gain.setValue(from->Gain.value());
                to->Offset.setValue(from->Offset.value());
                to->GainLv.setValue(from->GainLv.value());
                to->OffsetLv.setValue(from->OffsetLv.value());
            }
        } else {
            working->ExtTempCalDevice.setValue(serial);
            working->ExtTempCalSen.setValue(own->ExtTempSen.value());
            working->ExtTempCalSenEnable.setValue(own->ExtTempSenEnable.value());
            for (int i = 0;
                 i < own->extTempOffsetList.size() && i < working->extTempOffsetList.size(); ++i)
                working->extTempOffsetList.at(i)->setValue(own->extTempOffsetList.at(i)->value());
        }
        return;
    }
    if (clicked == clearButton) {
        qDebug().noquote() << QStringLiteral("The user has opted to clear settings");
        clear();
        return;
    }
    qDebug().noquote() << QStringLiteral("The user has opted to cancel");
}

// ---- Diagnostics ----------------------------------------------------------------

void PimoProgramTab::on_pbLogDiagnostics_clicked()
{
    qCritical().noquote() << tr("Log Diagnostic Information button has been clicked...");
    // One run at a time: a second one would share the first one's replies.
    if (diagnostics.isRunning()) {
        qDebug().noquote() << QStringLiteral(
            "Diagnostics collection still running, %1 device(s) remaining")
                                  .arg(diagnostics.remaining());
        return;
    }
    bool fresh = true;
    if (ModeFlags::expert) {
        QMessageBox box(QMessageBox::Question, tr("Refresh data ?"),
            tr("Please choose the device data you would like to log."), QMessageBox::NoButton,
            this);
        QPushButton* latest = box.addButton(tr("Latest data"), QMessageBox::AcceptRole);
        box.addButton(tr("Cached data"), QMessageBox::AcceptRole);
        box.setDefaultButton(latest);
        box.exec();
        fresh = box.clickedButton() == latest;
    }
    diagnostics.setContext(pbLogDiagnostics);
    diagnostics.start(DeviceManager::instance()->getDevices(false), fresh);
    if (!diagnostics.isRunning()) {
        logDiagnostics();
        return;
    }
    showProgress(pbLogDiagnostics,
        tr("Gathering log information, %1 device(s) remaining...").arg(diagnostics.remaining()));
    // A copy: a reply may come, and the run end, before the last request is made.
    const QList<SDiagnosticsEntry> entries = diagnostics.entries();
    for (const SDiagnosticsEntry& entry : entries) {
        qDebug().noquote() << QStringLiteral("Collecting diagnostics for device %1, fwRunning %2")
                                  .arg(entry.info.mfrSerial)
                                  .arg(entry.info.isFirmware ? 1 : 0);
        PmBusManager::instance()->requestCollectDiagnostics(pbLogDiagnostics, entry.deviceId);
    }
}

void PimoProgramTab::collectDiagnosticsDone(void* correlator, SDeviceId deviceId,
    QMap<int, int> otpData, QMap<int, int> regData, QString error)
{
    if (!correlator || correlator != pbLogDiagnostics)
        return;
    const DiagnosticsCollector::Result result
        = diagnostics.take(correlator, deviceId, otpData, regData, error);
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
        showProgress(pbLogDiagnostics,
            tr("Gathering log information, %1 device(s) remaining...")
                .arg(diagnostics.remaining()));
        return;
    }
    pageCore->endProgress(pbLogDiagnostics);
    logDiagnostics();
}

void PimoProgramTab::logDiagnostics()
{
    DiagnosticsLog::writeDump(
        diagnostics, models ? models->dataModel : nullptr, models ? models->otpMap : nullptr);
    DiagnosticsLog::report(this, diagnostics);
}
