#include "DeviceCheck.h"

#include "CommonDataModel.h"
#include "DataModelCheck.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"

#include <QDebug>
#include <QMessageBox>
#include <QObject>

namespace {

// One refusal: the reason for the log, and the box that explains it (none
// when the title is null).
struct SRefusal {
    const char* reason;
    const char* title;
    const char* text;
};

const SRefusal noDevice
    = { "no device selected", QT_TRANSLATE_NOOP("QObject", "No Device Selected"),
          QT_TRANSLATE_NOOP("QObject", "You need to select a device before %1 can proceed.") };

bool refuse(QWidget* parent, const QString& operation, const SRefusal& refusal)
{
    qWarning().noquote() << QStringLiteral("Operation '%1' failed: %2")
                                .arg(operation, QLatin1String(refusal.reason));
    if (refusal.title) {
        QMessageBox::critical(parent, QObject::tr(refusal.title),
            QObject::tr(refusal.text).arg(operation), QMessageBox::Ok);
    }
    return false;
}

bool check(QWidget* parent, const QString& operation, bool holds, const SRefusal& refusal)
{
    return holds || refuse(parent, operation, refusal);
}

// The device is still one the manager lists; a pointer to a removed device is
// never followed.
bool isListed(Device* device)
{
    return device && DeviceManager::instance()->getDevices(true).contains(device);
}

CommonDataModel* workingModel()
{
    return currentGlobalModel ? currentGlobalModel->dataModel : nullptr;
}

// Whether the device's OTP image can say if calibration words are programmed:
// only the two families' OTP maps name those words.
bool calibrationWordsKnown(const SDeviceInfo& info)
{
    return (info.deviceType == 4 || info.deviceType == 5) && info.globalModel
        && info.globalModel->otpMap && !info.otp.isEmpty();
}

// A calibration can be programmed into an OTP device only while its words are
// known to be blank.
bool calibrationProgrammable(QWidget* parent, const SDeviceInfo& info, const QString& operation,
    bool (SDeviceInfo::*isProgrammed)(int) const, const SRefusal& unknown,
    const SRefusal& refusal)
{
    if (!info.isOtp) {
        return true;
    }
    return check(parent, operation, calibrationWordsKnown(info), unknown)
        && check(parent, operation, !(info.*isProgrammed)(-1), refusal);
}

// A value of the working model is "Disabled" (compared as a number), or valid.
bool disabledOrOk(const DMTDouble* value, double disabled)
{
    return value && (value->value() == disabled || value->state() == DMTValue::OK);
}

} // namespace

bool DeviceCheck::checkNotNull(QWidget* parent, Device* device, const QString& operation)
{
    return check(parent, operation, isListed(device), noDevice);
}

bool DeviceCheck::checkFwSupported(QWidget* parent, Device* device, const QString& operation)
{
    static const SRefusal refusal = { "device not running supported firmware",
        QT_TRANSLATE_NOOP("QObject", "Device Not Running Supported Firmware"),
        QT_TRANSLATE_NOOP("QObject",
            "The selected device is not running a supported firmware version, so %1 cannot "
            "proceed.") };
    return checkNotNull(parent, device, operation)
        && check(parent, operation, device->isFwSupported(), refusal);
}

bool DeviceCheck::checkPreConfigured(QWidget* parent, Device* device, const QString& operation)
{
    static const SRefusal refusal = { "device not pre-configured",
        QT_TRANSLATE_NOOP("QObject", "Device Not Pre-Configured"),
        QT_TRANSLATE_NOOP("QObject",
            "The selected device has no configuration stored in its non-volatile memory, so %1 "
            "cannot proceed.") };
    return checkNotNull(parent, device, operation)
        && check(parent, operation, device->isPreConfigured(), refusal);
}

bool DeviceCheck::checkConfigurationKnown(QWidget* parent, Device* device, const QString& operation)
{
    static const SRefusal refusal = { "device configuration unknown",
        QT_TRANSLATE_NOOP("QObject", "Device Configuration Unknown"),
        QT_TRANSLATE_NOOP(
            "QObject", "The selected device has an unknown configuration, so %1 cannot proceed.") };
    return checkNotNull(parent, device, operation)
        && check(parent, operation, device->isConfigurationKnown(), refusal);
}

bool DeviceCheck::checkExtTempSenEnabled(QWidget* parent, Device* device, const QString& operation)
{
    static const SRefusal refusal = { "external temperature sensing disabled",
        QT_TRANSLATE_NOOP("QObject", "External Temperature Sensing Disabled"),
        QT_TRANSLATE_NOOP("QObject",
            "The selected device has external temperature sensing disabled, so %1 cannot "
            "proceed.") };
    if (!checkNotNull(parent, device, operation)) {
        return false;
    }
    // Without a model of its own the device's setting is unknown.
    const CommonDataModel* own = device->getDataModel();
    return check(parent, operation, own && own->ExtTempSenEnable.value() != 0, refusal);
}

bool DeviceCheck::checkExtTempCalibrated(QWidget* parent, Device* device, const QString& operation)
{
    static const SRefusal refusal = { "external temperature not calibrated",
        QT_TRANSLATE_NOOP("QObject", "External Temperature Not Calibrated"),
        QT_TRANSLATE_NOOP("QObject",
            "The selected device has external temperature sensing enabled and is not external "
            "temperature calibrated.\n\nPlease complete external temperature calibration before "
            "proceeding with %1.") };
    if (!checkNotNull(parent, device, operation)) {
        return false;
    }
    const CommonDataModel* own = device->getDataModel();
    const bool holds
        = own && (own->ExtTempSenEnable.value() == 0 || device->isExtTempCalibrated(-1));
    return check(parent, operation, holds, refusal);
}

bool DeviceCheck::checkExtTempCalProgrammable(
    QWidget* parent, Device* device, const QString& operation)
{
    static const SRefusal refusal = { "external temperature calibration not programmable",
        QT_TRANSLATE_NOOP("QObject", "External Temperature Calibration Not Programmable"),
        QT_TRANSLATE_NOOP("QObject",
            "The selected device is already programmed with external temperature calibration "
            "data, so %1 cannot proceed.") };
    static const SRefusal unknown = { "external temperature calibration not programmable",
        QT_TRANSLATE_NOOP("QObject", "External Temperature Calibration Not Programmable"),
        QT_TRANSLATE_NOOP("QObject",
            "It is not known whether the selected device is already programmed with external "
            "temperature calibration data, so %1 cannot proceed.") };
    if (!checkNotNull(parent, device, operation)) {
        return false;
    }
    return calibrationProgrammable(parent, device->getDeviceInfo(), operation,
        &SDeviceInfo::isExtTempCalProgrammed, unknown, refusal);
}

bool DeviceCheck::checkExtTempCalParamsSet(
    QWidget* parent, Device* device, const QString& operation)
{
    Q_UNUSED(device)
    static const SRefusal refusal = { "no external temperature calibration data",
        QT_TRANSLATE_NOOP("QObject", "No External Temperature Calibration Data"),
        QT_TRANSLATE_NOOP("QObject",
            "External temperature calibration needs to be performed, before %1 can proceed.") };
    const CommonDataModel* working = workingModel();
    return check(parent, operation, working && working->hasExtTempCalParams(-1), refusal);
}

bool DeviceCheck::checkIoutCalProgrammable(
    QWidget* parent, Device* device, const QString& operation)
{
    static const SRefusal refusal = { "current calibration not programmable",
        QT_TRANSLATE_NOOP("QObject", "Current Calibration Not Programmable"),
        QT_TRANSLATE_NOOP("QObject",
            "The selected device is already programmed with current calibration data, so %1 "
            "cannot proceed.") };
    static const SRefusal unknown = { "current calibration not programmable",
        QT_TRANSLATE_NOOP("QObject", "Current Calibration Not Programmable"),
        QT_TRANSLATE_NOOP("QObject",
            "It is not known whether the selected device is already programmed with current "
            "calibration data, so %1 cannot proceed.") };
    if (!checkNotNull(parent, device, operation)) {
        return false;
    }
    return calibrationProgrammable(parent, device->getDeviceInfo(), operation,
        &SDeviceInfo::isIoutCalProgrammed, unknown, refusal);
}

bool DeviceCheck::checkIoutCalParamsSet(QWidget* parent, Device* device, const QString& operation)
{
    Q_UNUSED(device)
    static const SRefusal refusal = { "no current calibration data",
        QT_TRANSLATE_NOOP("QObject", "No Current Calibration Data"),
        QT_TRANSLATE_NOOP(
            "QObject", "Current calibration needs to be performed, before %1 can proceed.") };
    const CommonDataModel* working = workingModel();
    return check(parent, operation, working && working->hasIoutCalParams(-1), refusal);
}

bool DeviceCheck::checkExtTempCalParamsOk(QWidget* parent, Device* device, const QString& operation)
{
    Q_UNUSED(device)
    static const SRefusal refusal
        = { "external temperature calibration parameters invalid", nullptr, nullptr };
    CommonDataModel* working = workingModel();
    QList<DMTValue*> values;
    if (working) {
        for (DMTDouble* offset : working->extTempOffsetList) {
            values << offset;
        }
    }
    return check(parent, operation,
        working && DataModelCheck::checkParams(parent, values, false, true), refusal);
}

bool DeviceCheck::checkIoutCalParamsOk(QWidget* parent, Device* device, const QString& operation)
{
    Q_UNUSED(device)
    static const SRefusal refusal = { "current calibration parameters invalid", nullptr, nullptr };
    CommonDataModel* working = workingModel();
    QList<DMTValue*> values;
    if (working) {
        for (IoutCalRecord* record : working->ioutCalList) {
            values << &record->Gain << &record->Offset << &record->GainLv << &record->OffsetLv;
        }
    }
    return check(parent, operation,
        working && DataModelCheck::checkParams(parent, values, false, true), refusal);
}

bool DeviceCheck::checkTcmpSourceValid(QWidget* parent, Device* device, const QString& operation)
{
    Q_UNUSED(device)
    static const SRefusal refusal = { "temperature compensation source invalid",
        QT_TRANSLATE_NOOP("QObject", "Temperature Compensation Source Invalid"),
        QT_TRANSLATE_NOOP("QObject",
            "Please select a valid temperature compensation source before proceeding with %1.") };
    const CommonDataModel* working = workingModel();
    return check(parent, operation, working && disabledOrOk(&working->TcmpSource, -1), refusal);
}

bool DeviceCheck::checkTcmpModeValid(QWidget* parent, Device* device, const QString& operation)
{
    Q_UNUSED(device)
    static const SRefusal refusal = { "temperature compensation mode invalid",
        QT_TRANSLATE_NOOP("QObject", "Temperature Compensation Mode Invalid"),
        QT_TRANSLATE_NOOP("QObject",
            "Please select a valid temperature compensation mode before proceeding with %1.") };
    const CommonDataModel* working = workingModel();
    return check(parent, operation, working && disabledOrOk(&working->TcmpMode, 0), refusal);
}
