#include "DeviceManager.h"

#include "BusMetaTypes.h"
#include "Device.h"

DeviceManager* DeviceManager::instance()
{
    static DeviceManager* manager = new DeviceManager();
    return manager;
}

DeviceManager::DeviceManager()
{
    registerBusMetaTypes();
    qRegisterMetaType<SDeviceInfo>("SDeviceInfo");
}
