#pragma once

#include "AdapterSerial.h"
#include "Device.h"
#include "DeviceManager.h"
#include "SlaveManager.h"

#include <QApplication>
#include <QByteArray>
#include <QMessageBox>

namespace vrctest {

// Stored configuration (OTP marker and VRC_FGFREQ2 of 500 kHz), RVSet index 7
// and RTune index 3, both E96 and known, the tuning flag set.
inline const QByteArray strapDevice = R"("otp": {"0x100A": "6"}, "registers": {"VRC_FGFREQ2": "0x001F",
    "CMC_MFR_PIN_CONFIG": "0x7C", "CMC_RVSET_RTUNE_INDECES": "0x0703"})";

// The simulated device at the address, discovered and selected; the offer
// to read its stored configuration is declined.
inline Device* discoverSelected(int address)
{
    emit SlaveManager::instance()->slaveAdded(serial, char(address));
    Device* device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(address), 0));
    if (!device || !device->isInitialized())
        return nullptr;
    DeviceManager::instance()->selectDevice(device);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible())
            box->reject();
    }
    return device;
}

} // namespace vrctest
