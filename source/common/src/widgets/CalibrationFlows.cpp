#include "CalibrationFlows.h"

#include "CalibrationApplicability.h"
#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceCheck.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "GlobalModelRecords.h"
#include "MatlabCalculator.h"
#include "OtpMap.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "SafeToProgram.h"

#include <QDebug>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr int powerGoodNotMask = 0x800;

} // namespace

bool CalibrationFlows::powerGoodForCalibration(
    QWidget* page, int command, int value, const QString& error, bool ignorePowerGood)
{
    if (!error.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("PMbus read word failed with error \"%1\"").arg(error);
        QMessageBox::critical(
            page, tr("PMBus Read Word Failed"), tr("PMBus read word failed"), QMessageBox::Ok);
        return false;
    }
    if (command != PmBusCommands::STATUS_WORD)
        return false;
    if ((value & powerGoodNotMask) && !ignorePowerGood) {
        qWarning().noquote() << QStringLiteral(
            "Current calibration can't proceed as device PGOOD is %1")
                                    .arg(tr("OFF"));
        QMessageBox::critical(page, tr("Device Not Running"),
            tr("The device isn't currently running (PGOOD is %1).\nPlease turn on the device and "
               "try again.")
                .arg(tr("OFF")));
        return false;
    }
    return true;
}

// ---- Programming ----------------------------------------------------------------

bool CalibrationFlows::programCalibration(QWidget* page, ProgramPageCore* core,
    SGlobalModel* models, OtpMapBase* map, bool current, void* owner, const QString& wordName,
    const QList<const OtpValue*>& words)
{
    qCritical().noquote() << (current
            ? tr("Program Current Calibration button has been clicked...")
            : tr("Program Ext. Temp. Calibration button has been clicked..."));
    const QString operation = current ? tr("programming current calibration")
                                      : tr("programming external temperature calibration");
    if (models && models->matlabCalculator
        && !DataModelCheck::waitMatlabCalculations(page, *models->matlabCalculator, true))
        return false;

    // The parameter checks may ask a question, during which the device can go.
    QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    const auto passes = [page, &operation](QPointer<Device>& d, auto... checks) {
        for (auto check : { checks... }) {
            if (!check(page, d, operation))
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
        return false;
    if (!device) {
        qWarning().noquote() << QStringLiteral("Device no longer present, aborting operation");
        QMessageBox::critical(page, deviceRemovedTitle(), deviceRemovedText());
        return false;
    }

    // The words that go with the calibration are those generated now: the
    // device must hold the same configuration word.
    const SDeviceId deviceId = device->getDeviceId();
    CommonDataModel* working = models ? models->dataModel : nullptr;
    if (map && working)
        map->generate(*working, device->getDeviceInfo().mfrRevision, false);
    const SCalibrationApplicability fit
        = CalibrationApplicability::check(device->getDeviceInfo(), map, wordName);
    if (!fit.applicable()) {
        if (current) {
            qWarning().noquote() << QStringLiteral(
                "Current calibration data doesn't match device's OTP settings");
            QMessageBox::critical(page, tr("Current Calibration Not Applicable"),
                tr("The current calibration data is not applicable to the device's programmed "
                   "configuration."));
        } else {
            qWarning().noquote() << QStringLiteral(
                "External temperature calibration doesn't match device's OTP settings");
            QMessageBox::critical(page, tr("External Temperature Calibration Not Applicable"),
                tr("The external temperature calibration data is not applicable to the device's "
                   "programmed configuration."));
        }
        return false;
    }

    qDebug().noquote() << (current
            ? QStringLiteral("Asking for confirmation to program current calibration")
            : QStringLiteral(
                "Asking for confirmation to program external temperature calibration"));
    const auto answer = current
        ? QMessageBox::warning(page, tr("Current Calibration Programming Warning"),
            tr("Programming current calibration settings to the device will permanently program "
               "the device's non-volatile memory.\n\nAre you sure you wish to continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        : QMessageBox::warning(page, tr("External Temperature Calibration Programming Warning"),
            tr("Programming external temperature calibration settings to the device will "
               "permanently program the device's non-volatile memory.\n\nAre you sure you wish to "
               "continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        qDebug().noquote() << (current
                ? QStringLiteral("Aborting program current calibration")
                : QStringLiteral("Aborting program external temperature calibration"));
        return false;
    }
    if (!DeviceUtilities::deviceAfterDialog(page, device, deviceId))
        return false;

    core->pendingOtpData = CalibrationApplicability::calibrationWords(words);

    // The reply may come before the request returns: the dialog is shown first.
    core->showProgress(owner,
        current ? tr("Checking existing current calibration settings ...")
                : tr("Checking existing external temperature calibration settings ..."));
    PmBusManager::instance()->requestReadOtp(owner, deviceId, core->pendingOtpData.keys());
    return true;
}

// ---- Resets ---------------------------------------------------------------------

void CalibrationFlows::resetCalibration(QWidget* page, CommonDataModel* working, bool current)
{
    qCritical().noquote() << (current
            ? tr("Reset Current Calibration button has been clicked...")
            : tr("Reset External Temperature Calibration button has been clicked..."));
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
        QString(), QMessageBox::Cancel, page);
    QPushButton* deviceButton = nullptr;
    SDeviceId deviceId;
    if (!device) {
        // Clearing throws away a calibration that may have taken long to
        // measure: asked for like any other reset.
        qDebug().noquote() << QStringLiteral("No device selected, asking user to clear settings");
        box.setText(tr("No device is selected. Would you like to clear the %1?").arg(what));
        box.setDefaultButton(QMessageBox::Cancel);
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
        if (!DeviceCheck::checkNotNull(page, again, operation)
            || !DeviceCheck::checkFwSupported(page, again, operation)
            || !DeviceCheck::checkConfigurationKnown(page, again, operation))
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
