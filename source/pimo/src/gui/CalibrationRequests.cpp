#include "CalibrationRequests.h"

#include "PmBusManager.h"

CalibrationRequests::CalibrationRequests(const SDeviceId& device) : m_device(device)
{
    PmBusManager* pm = PmBusManager::instance();
    connect(pm, &PmBusManager::pmBusReadByteDone, this,
        [this](void* context, const SDeviceId&, int command, int value, const QString& error) {
            if (take(context))
                emit byteRead(command, value, error);
        });
    connect(pm, &PmBusManager::pmBusReadWordDone, this,
        [this](void* context, const SDeviceId&, int command, int value, const QString& error) {
            if (take(context))
                emit wordRead(command, value, error);
        });
    connect(pm, &PmBusManager::pmBusWriteByteDone, this,
        [this](void* context, const SDeviceId&, int command, int value, const QString& error) {
            if (take(context))
                emit byteWritten(command, value, error);
        });
    connect(pm, &PmBusManager::readRegisterDone, this,
        [this](void* context, const SDeviceId&, int address, int value, const QString& error) {
            if (take(context))
                emit registerRead(address, value, error);
        });
    connect(pm, &PmBusManager::writeRegisterDone, this,
        [this](void* context, const SDeviceId&, int address, int value, int mask,
            const QString& error) {
            if (take(context))
                emit registerWritten(address, value, mask, error);
        });
    connect(pm, &PmBusManager::delayDone, this,
        [this](void* context, int delayMs, const QString& error) {
            if (take(context))
                emit delayed(delayMs, error);
        });
}

bool CalibrationRequests::take(void* context)
{
    if (context != this)
        return false;
    --m_pending;
    if (m_abandoned) {
        if (m_pending <= 0)
            deleteLater();
        return false;
    }
    return true;
}

void CalibrationRequests::readByte(int command)
{
    ++m_pending;
    PmBusManager::instance()->requestPmBusReadByte(this, m_device, command);
}

void CalibrationRequests::readWord(int command)
{
    ++m_pending;
    PmBusManager::instance()->requestPmBusReadWord(this, m_device, command);
}

void CalibrationRequests::writeByte(int command, int value)
{
    ++m_pending;
    PmBusManager::instance()->requestPmBusWriteByte(this, m_device, command, value);
}

void CalibrationRequests::readRegister(int address)
{
    ++m_pending;
    PmBusManager::instance()->requestReadRegister(this, m_device, address);
}

void CalibrationRequests::writeRegister(int address, int value, int mask)
{
    ++m_pending;
    PmBusManager::instance()->requestWriteRegister(this, m_device, address, value, mask);
}

void CalibrationRequests::delay(int delayMs)
{
    ++m_pending;
    PmBusManager::instance()->requestDelay(this, delayMs);
}

void CalibrationRequests::abandon()
{
    m_abandoned = true;
    if (m_pending <= 0)
        deleteLater();
}

void CalibrationRequests::abandon(QPointer<CalibrationRequests>& batch)
{
    if (batch)
        batch->abandon();
    batch.clear();
}
