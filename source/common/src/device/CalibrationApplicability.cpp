#include "CalibrationApplicability.h"

#include "OtpMap.h"
#include "SDeviceInfo.h"

SCalibrationApplicability CalibrationApplicability::check(
    const SDeviceInfo& device, const OtpMapBase* map, const QString& wordName)
{
    return check(device.otp, map, wordName);
}

SCalibrationApplicability CalibrationApplicability::check(
    const QMap<int, int>& deviceOtp, const OtpMapBase* map, const QString& wordName)
{
    SCalibrationApplicability result;
    const OtpValue* value = map ? map->findValue(wordName) : nullptr;
    if (!value)
        return result;
    result.found = true;
    const int address = value->startAddress();
    result.deviceWord = deviceOtp.value(address, 0) & 0xFFFF;
    result.mapWord = value->value() & 0xFFFF;
    return result;
}

QMap<int, int> CalibrationApplicability::calibrationWords(const QList<const OtpValue*>& values)
{
    QMap<int, int> words;
    for (const OtpValue* value : values) {
        if (!value || value->startAddress() < 0)
            continue;
        words.insert(value->startAddress(), value->value() & 0xFFFF);
    }
    return words;
}
