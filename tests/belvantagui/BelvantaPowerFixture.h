#pragma once

#include "BelvantaPageFixture.h"
#include "Device.h"
#include "DeviceManager.h"
#include "SDeviceInfo.h"

#include <QtTest>

namespace vrctest {

// A selected Belvanta device whose register image carries the given pin-strap
// registers; unselected again when it goes.
struct SelectedBelvantaDevice {
    SelectedBelvantaDevice() : device(QStringLiteral("RM6COM0001"), 0x41)
    {
        SDeviceInfo& info = device.getDeviceInfo();
        info.deviceType = 4;
        info.mfrModel = QStringLiteral("RM6430L02");
        info.mfrRevision = QStringLiteral("RevB 00.94.42");
        info.globalModel = getGlobalModel(4, false);
    }
    ~SelectedBelvantaDevice()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    void setRegister(const char* name, int value)
    {
        SDeviceInfo& info = device.getDeviceInfo();
        const int address = deviceRegAddress(4, QLatin1String(name), true, info.mfrRevision);
        QVERIFY2(address >= 0, name);
        info.registers[address] = value;
    }

    // Pin configuration bits: 2 RTune series, 3 RVSet series (1 E96), 4 RTune
    // known, 5 RVSet known, 6 tuning.
    void setStraps(int pinConfig, int rvSet, int rTune)
    {
        setRegister("CMC_MFR_PIN_CONFIG", pinConfig);
        setRegister("CMC_RVSET_RTUNE_INDECES", (rvSet << 8) | rTune);
        const PinStrapInfo decoded(device.getDeviceInfo());
        QCOMPARE(decoded.rvSet.index, rvSet);
        QCOMPARE(decoded.rTune.index, rTune);
    }

    // A stored configuration: VRC_FGFREQ2 set and the configuration marker.
    void setPreConfigured(bool stored)
    {
        setRegister("VRC_FGFREQ2", stored ? 0x1F : 0);
        device.getDeviceInfo().otp[0x100A] = stored ? 6 : 0;
        QCOMPARE(device.getDeviceInfo().isPreConfigured(), stored);
    }

    void select() { DeviceManager::instance()->selectDevice(&device); }

    Device device;
};

} // namespace vrctest
