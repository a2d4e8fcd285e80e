#pragma once

#include "Device.h"
#include "DeviceManager.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QThread>

// The device list on this thread, wired to a slave manager and a PMBus
// manager parked on a thread that never runs: nothing reaches the bus, and a
// test plays their signals itself. The global models must exist.
inline void startDeviceListWithParkedWorkers(QThread& parked)
{
    SlaveManager::instance()->moveToThread(&parked);
    PmBusManager::instance()->moveToThread(&parked);
    DeviceManager::instance()->initialize();
}

// A device listed from its identification record as discovery lists it,
// supported, with a model of its own, and selected; removed again at the end
// of the scope. A page that looks the device up again finds it.
struct ListedDevice {
    ListedDevice(const SDeviceId& deviceId, const SDeviceInfo& record) : id(deviceId)
    {
        emit SlaveManager::instance()->slaveAdded(id.serialNumber, id.address);
        emit PmBusManager::instance()->discoverDeviceDone(
            DeviceManager::instance(), id, record, QString());
        device = DeviceManager::instance()->findDevice(id);
        if (!device)
            return;
        device->setFwSupported(true);
        if (!device->getDataModel())
            device->createDataModel();
        DeviceManager::instance()->selectDevice(device);
    }
    ~ListedDevice() { emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address); }
    ListedDevice(const ListedDevice&) = delete;
    ListedDevice& operator=(const ListedDevice&) = delete;

    const SDeviceId id;
    Device* device = nullptr;
};
