#pragma once

#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QList>
#include <QMap>
#include <QThread>
#include <QTimer>


namespace vrctest {

// Devices for the main window, driven by scripted announcements and replies:
// the slave and PmBus managers sit on a thread that never runs, so every
// reply the window sees is one the test sends.
class ScriptedDevices {
public:
    static constexpr const char* adapter = "RM6COM0001";
    static constexpr const char* pimoRevision = "RevA 01.02.70";

    ScriptedDevices()
    {
        SlaveManager::instance()->moveToThread(&parked);
        PmBusManager::instance()->moveToThread(&parked);
        DeviceManager::instance()->initialize();
    }

    static SDeviceId id(int address) { return SDeviceId(adapter, char(address), 0); }

    // A Pimo record with its virtual OTP loaded (an active configuration).
    static SDeviceInfo pimo(int address, const QString& model = QStringLiteral("RD5401P01"))
    {
        SDeviceInfo info;
        info.deviceType = 5;
        info.isFirmware = true;
        info.isOtp = true;
        info.mfrId = QStringLiteral("VX");
        info.mfrModel = model;
        info.mfrRevision = pimoRevision;
        info.globalModel = getGlobalModel(5, true);
        info.mfrSerial = QStringLiteral("5A3C0142-0007-0011-0003-00%1").arg(address, 2, 16,
            QLatin1Char('0'));
        const int votpcs = deviceRegAddress(5, QStringLiteral("CMC_VOTPCS"), false, pimoRevision);
        if (votpcs >= 0)
            info.registers.insert(votpcs, 0x3);
        return info;
    }

    static Device* add(int address, const SDeviceInfo& info)
    {
        emit SlaveManager::instance()->slaveAdded(adapter, char(address));
        emit PmBusManager::instance()->discoverDeviceDone(
            DeviceManager::instance(), id(address), info, QString());
        return DeviceManager::instance()->findDevice(id(address));
    }

    static Device* add(int address) { return add(address, pimo(address)); }

    static void remove(int address)
    {
        emit SlaveManager::instance()->slaveRemoved(adapter, char(address));
    }

    static void removeAll()
    {
        DeviceManager::instance()->selectDevice(nullptr);
        for (Device* device : DeviceManager::instance()->getDevices(true))
            remove(device->getDeviceId().address);
    }

private:
    QThread parked;
};

} // namespace vrctest
