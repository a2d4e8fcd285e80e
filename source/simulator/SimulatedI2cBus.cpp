#include "SimulatedI2cBus.h"

void SimulatedI2cBus::addDevice(std::shared_ptr<SimulatedDevice> device)
{
    Slot slot;
    const QJsonValue limit = device->setup().config.value(QLatin1String("disappearAfter"));
    qint64 count = -1;
    if (simParseNumber(limit, count))
        slot.remaining = int(count);
    const int address = device->address();
    slot.device = std::move(device);
    m_devices.insert(address, slot);
}

void SimulatedI2cBus::removeDevice(int address)
{
    m_devices.remove(address);
}

std::shared_ptr<SimulatedDevice> SimulatedI2cBus::device(int address) const
{
    return m_devices.value(address).device;
}

std::shared_ptr<SimulatedDevice> SimulatedI2cBus::take(int address)
{
    auto it = m_devices.find(address);
    if (it == m_devices.end() || it->device->busAddress() != address) {
        for (it = m_devices.begin(); it != m_devices.end(); ++it) {
            if (it->device->busAddress() == address)
                break;
        }
    }
    if (it == m_devices.end())
        return nullptr;
    if (it->remaining == 0) {
        m_devices.erase(it);
        return nullptr;
    }
    if (it->remaining > 0)
        --it->remaining;
    return it->device;
}

I2cStatus SimulatedI2cBus::write(int address, const QByteArray& bytes)
{
    const auto device = take(address);
    return device ? device->write(bytes) : I2cStatus::AddressNak;
}

I2cStatus SimulatedI2cBus::writeRead(int address, const QByteArray& tx, int rxLen, QByteArray& rx)
{
    const auto device = take(address);
    return device ? device->writeRead(tx, rxLen, rx) : I2cStatus::AddressNak;
}
