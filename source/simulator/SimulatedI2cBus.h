#pragma once

#include "SimulatedDevice.h"

#include <QMap>

#include <memory>

// The I2C bus behind one adapter: the devices by the 7-bit address of their
// scenario entry; a transaction goes to the device that answers at its
// address now. A device whose scenario entry has "disappearAfter": n leaves
// the bus after n transactions.
class SimulatedI2cBus {
public:
    void addDevice(std::shared_ptr<SimulatedDevice> device);
    void removeDevice(int address);
    std::shared_ptr<SimulatedDevice> device(int address) const;
    QList<int> addresses() const { return m_devices.keys(); }

    I2cStatus write(int address, const QByteArray& bytes);
    I2cStatus writeRead(int address, const QByteArray& tx, int rxLen, QByteArray& rx);

    // The device answering at a bus address for a composite adapter command,
    // counted as one transaction.
    std::shared_ptr<SimulatedDevice> take(int address);

private:
    struct Slot {
        std::shared_ptr<SimulatedDevice> device;
        int remaining = -1; // transactions until it disappears; -1: stays
    };
    QMap<int, Slot> m_devices;
};
