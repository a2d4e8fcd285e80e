#pragma once

#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "SlaveManager.h"

#include <QPair>
#include <QThread>

// The PmBus manager's device operations against the simulated families: the
// workers and slots run on the test's thread while queued requests stay
// parked.
namespace optest {

using namespace familytest;

inline PmBusManager* pm()
{
    return PmBusManager::instance();
}

inline SDeviceId idOf(int address, int deviceType)
{
    return SDeviceId(serial, char(address), deviceType);
}

// Parks the managers' queued requests and wires the device list.
inline void parkManagers(QThread& parked)
{
    initializeGlobalModels();
    SlaveManager::instance()->moveToThread(&parked);
    pm()->moveToThread(&parked);
    DeviceManager::instance()->initialize();
}

inline void unlistDevices()
{
    for (int address : { 0x40, 0x41, bootloader })
        emit SlaveManager::instance()->slaveRemoved(serial, char(address));
}

// Lists the device as the slave scan would and identifies it.
inline SDeviceInfo identify(int address, QString& error)
{
    const SDeviceId id(serial, char(address), 0);
    if (!DeviceManager::instance()->findDevice(id))
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
    SDeviceInfo info;
    pm()->initializeDevice(nullptr, id, info, error, false);
    return info;
}

// The register writes in a device's transaction log, in order, as (register
// address, value): access mode 8 (16-bit, pointer = 2 x address) or 2, the
// pointer, then the data.
inline QList<QPair<int, quint32>> registerWrites(const QList<QByteArray>& transactions)
{
    QList<QPair<int, quint32>> writes;
    int mode = 0;
    int pointer = 0;
    const auto value = [](const QByteArray& t) {
        quint32 v = 0;
        for (int i = t.size() - 1; i >= 1; --i)
            v = v << 8 | quint8(t.at(i));
        return v;
    };
    for (const QByteArray& t : transactions) {
        if (t.size() < 2)
            continue;
        switch (quint8(t.at(0))) {
        case 0xF9:
            mode = int(value(t));
            break;
        case 0xF8:
            pointer = int(value(t));
            break;
        case 0xFA:
            if (mode == 8 && t.size() == 3)
                writes.append({ pointer / 2, value(t) });
            else if (mode == 2 && t.size() == 5)
                writes.append({ pointer, value(t) });
            break;
        default:
            break;
        }
    }
    return writes;
}

// The values written to one register.
inline QList<quint32> writesTo(const QList<QPair<int, quint32>>& writes, int address)
{
    QList<quint32> values;
    for (const auto& write : writes) {
        if (write.first == address)
            values << write.second;
    }
    return values;
}

// How many transactions start with a command code and carry `dataBytes`.
inline int countOf(const QList<QByteArray>& transactions, int code, int dataBytes)
{
    int count = 0;
    for (const QByteArray& t : transactions) {
        if (!t.isEmpty() && quint8(t.at(0)) == code && t.size() == dataBytes + 1)
            ++count;
    }
    return count;
}

inline QList<int> span(int from, int count)
{
    QList<int> addresses;
    for (int i = 0; i < count; ++i)
        addresses << from + i;
    return addresses;
}

} // namespace optest
