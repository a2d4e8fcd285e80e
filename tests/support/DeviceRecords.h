#pragma once

#include "SDeviceInfo.h"

#include <QString>

namespace vrctest {

// A listed device's record as identification leaves it: its family's device
// type, catalogue model, firmware revision and serial, an OTP or RAM part
// running its firmware or its bootloader.
inline SDeviceInfo identifiedDevice(int deviceType, const QString& model, const QString& revision,
    const QString& serial = QString(), bool isOtp = true, bool isFirmware = true)
{
    SDeviceInfo info;
    info.deviceType = deviceType;
    info.isFirmware = isFirmware;
    info.isOtp = isOtp;
    info.mfrModel = model;
    info.mfrRevision = revision;
    info.mfrSerial = serial;
    info.initializeForDeviceType();
    return info;
}

} // namespace vrctest
