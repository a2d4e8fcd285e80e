#pragma once

#include "AdapterSerial.h"
#include "Device.h"
#include "DeviceManager.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QApplication>
#include <QMessageBox>

namespace vrctest {

inline DeviceManager* dm()
{
    return DeviceManager::instance();
}

inline PmBusManager* pm()
{
    return PmBusManager::instance();
}

// The simulated device at the address, discovered and selected; the offer
// to read its stored configuration is declined.
inline Device* discoverSelected(int address)
{
    emit SlaveManager::instance()->slaveAdded(serial, char(address));
    Device* device = dm()->findDevice(SDeviceId(serial, char(address), 0));
    if (!device || !device->isInitialized())
        return nullptr;
    dm()->selectDevice(device);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible())
            box->reject();
    }
    return device;
}

} // namespace vrctest
