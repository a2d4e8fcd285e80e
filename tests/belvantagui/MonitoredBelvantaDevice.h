#pragma once

#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "SDeviceInfo.h"

namespace vrctest {

// A Belvanta identification record of the catalogue's RM6430L02: with a stored
// configuration (the configuration marker and a switching frequency) or not,
// with the virtual OTP loaded or not.
inline SDeviceInfo belvantaRecord(bool preConfigured, bool votpLoaded)
{
    const QString revision = QStringLiteral("RevB 00.94.42");
    SDeviceInfo info;
    info.deviceType = 4;
    info.isFirmware = true;
    info.isOtp = true;
    info.mfrModel = QStringLiteral("RM6430L02");
    info.mfrRevision = revision;
    info.initializeForDeviceType();
    info.otp.insert(info.romFileLayout.getParamStatusAddress(), preConfigured ? 0x0006 : 0);
    info.registers.insert(
        deviceRegAddress(4, QStringLiteral("VRC_FGFREQ2"), true, revision), 0x190);
    info.registers.insert(deviceRegAddress(4, QStringLiteral("CMC_VOTPCS"), true, revision),
        0x2 | (votpLoaded ? 0x1 : 0));
    return info;
}

// A selected Belvanta device on adapter RM6COM0001 at 0x41, with its own
// model; firmware supported or not, the working model's configuration loaded
// into it or not. Unselected again when it goes.
struct MonitoredBelvantaDevice {
    MonitoredBelvantaDevice(bool preConfigured, bool votpLoaded, bool loaded, bool supported = true)
        : device(QStringLiteral("RM6COM0001"), 0x41)
    {
        device.setDeviceInfo(belvantaRecord(preConfigured, votpLoaded));
        device.setFwSupported(supported);
        device.createDataModel();
        if (loaded)
            device.loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        DeviceManager::instance()->selectDevice(&device);
    }
    ~MonitoredBelvantaDevice()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    CommonDataModel& own() { return *device.getDataModel(); }

    Device device;
};

} // namespace vrctest
