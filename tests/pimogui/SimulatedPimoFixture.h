#pragma once

#include "DeviceManagers.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "PimoOtpMap.h"
#include "SlaveManager.h"

#include <QApplication>
#include <QMessageBox>

namespace vrctest {

// The simulated Pimo device at the address, with a stored configuration,
// discovered and selected; the offer to read its stored configuration is
// declined. Null when it is not found or not identified.
inline Device* discoverSimulatedPimo(familytest::Bench& bench, int address)
{
    const auto* map = qobject_cast<PimoOtpMap*>(getGlobalModel(5, false)->otpMap);
    if (!map)
        return nullptr;
    bench.device(address).otp().setWord(map->PARAM_STATUS.startAddress(), 0);
    return discoverSelected(address);
}

// Lets every known device go, as when its adapter disappears.
inline void removeAllDevices()
{
    for (Device* device : DeviceManager::instance()->getDevices(true)) {
        const SDeviceId& id = device->getDeviceId();
        emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
    }
}

} // namespace vrctest
