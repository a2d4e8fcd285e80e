#pragma once

#include "AdapterSerial.h"
#include "DeviceManager.h"
#include "PmBusManager.h"

namespace vrctest {

// The adapter the page tests find their devices on.
inline const QString& adapterSerial = serial;

inline DeviceManager* dm()
{
    return DeviceManager::instance();
}

inline PmBusManager* pm()
{
    return PmBusManager::instance();
}

} // namespace vrctest
