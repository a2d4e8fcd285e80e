#pragma once

#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "PimoDataModel.h"
#include "SDeviceInfo.h"
#include "Settings.h"

#include <QtTest>

#include <memory>

namespace vrctest {

// The Pimo working model of the catalogue's RD5401P01, current.
inline PimoDataModel* currentPimoModel()
{
    initGlobalModels();
    setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
    return qobject_cast<PimoDataModel*>(getGlobalModel(5, false)->dataModel);
}

// A selected Pimo device whose register image carries the given pin-strap
// registers; unselected again when it goes.
struct SelectedPimoDevice {
    SelectedPimoDevice() : device(QStringLiteral("RM6COM0001"), 0x40)
    {
        SDeviceInfo& info = device.getDeviceInfo();
        info.deviceType = 5;
        info.mfrModel = QStringLiteral("RD5401P01");
        info.mfrRevision = currentGlobalModel->revision->toString();
        info.globalModel = getGlobalModel(5, false);
    }
    ~SelectedPimoDevice()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    void setRegister(const char* name, int value)
    {
        SDeviceInfo& info = device.getDeviceInfo();
        const int address = deviceRegAddress(5, QLatin1String(name), true, info.mfrRevision);
        QVERIFY(address >= 0);
        info.registers[address] = value;
    }

    // The RVSet and RTune index fields of CMC_RVSET_RTUNE_INDECES; where the
    // RVSet field lies depends on the firmware revision.
    void setIndexes(int rvSet, int rTune)
    {
        for (int shift : { 5, 8 }) {
            setRegister("CMC_RVSET_RTUNE_INDECES", (rvSet << shift) | rTune);
            if (PinStrapInfo(device.getDeviceInfo()).rvSet.index == rvSet)
                return;
        }
        QFAIL("no field position decodes the RVSet index");
    }

    void select() { DeviceManager::instance()->selectDevice(&device); }

    Device device;
};

} // namespace vrctest
