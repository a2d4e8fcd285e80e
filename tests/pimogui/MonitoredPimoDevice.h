#pragma once

#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "MonitoringTestSupport.h"

namespace vrctest {

// A selected Pimo device on adapter RM6COM0001 at 0x40, supported, with its
// own model; pre-configured or running virtual OTP, the working model's
// configuration loaded into it or not. Unselected again when it goes.
struct MonitoredPimoDevice {
    MonitoredPimoDevice(bool preConfigured, bool votpLoaded, bool loaded)
        : device(QStringLiteral("RM6COM0001"), 0x40)
    {
        device.setDeviceInfo(monitoringtest::pimoRecord(preConfigured, votpLoaded));
        device.setFwSupported(true);
        device.createDataModel();
        if (loaded)
            device.loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        DeviceManager::instance()->selectDevice(&device);
    }
    ~MonitoredPimoDevice()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    CommonDataModel& own() { return *device.getDataModel(); }

    Device device;
};

} // namespace vrctest
