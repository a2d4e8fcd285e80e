#pragma once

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
