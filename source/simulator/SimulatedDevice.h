#pragma once

#include "SimulationScenario.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <random>

// What a device answers to one I2C transaction.
enum class I2cStatus {
    Ack,
    AddressNak, // nobody answers at the address
    DataNak, // the device refused a byte
};

// A device on a simulated I2C bus. Subclasses model device families; they are
// created from their scenario entry through the family registry.
class SimulatedDevice {
public:
    using Creator = std::function<std::unique_ptr<SimulatedDevice>(const SimDeviceSetup&)>;

    explicit SimulatedDevice(const SimDeviceSetup& setup);
    virtual ~SimulatedDevice();

    // Reads the family's settings from the scenario entry.
    virtual bool configure(QString& error);

    // The address of the scenario entry, which names the device on its adapter.
    int address() const { return m_setup.address; }
    // The address the device answers at now (a device in its bootloader may
    // answer at another one).
    virtual int busAddress() const { return m_setup.address; }
    const SimDeviceSetup& setup() const { return m_setup; }

    // An I2C write transaction (command code first).
    virtual I2cStatus write(const QByteArray& bytes) = 0;
    // A write (tx may be empty) followed by a read of rxLen bytes.
    virtual I2cStatus writeRead(const QByteArray& tx, int rxLen, QByteArray& rx) = 0;

    // The adapter's composite commands. The defaults break them into the
    // transactions above; families may carry them out differently.
    virtual I2cStatus readWordBlock(quint8 command, int count, QByteArray& bytes);
    virtual I2cStatus writeDataSequence(quint8 parameter, const QList<quint16>& words);
    virtual I2cStatus writeCommandSequence(quint8 command, const QList<quint16>& words);

    // Random values (seeded by the scenario) for families that need them.
    void setRandom(std::mt19937* random) { m_random = random; }

    // The family registry. "generic", "pimo" and "belvanta" are always there.
    static void registerFamily(const QString& family, Creator creator);
    static std::unique_ptr<SimulatedDevice> create(const SimDeviceSetup& setup, QString& error);

protected:
    std::mt19937* random() const { return m_random; }

private:
    SimDeviceSetup m_setup;
    std::mt19937* m_random = nullptr;
};
