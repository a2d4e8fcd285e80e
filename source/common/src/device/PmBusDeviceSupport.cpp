#include "PmBusDeviceSupport.h"

#include "DeviceManager.h"
#include "DeviceTables.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "PmBusManager.h"
#include "RomFileLayout.h"
#include "AdapterClock.h"
#include "Device.h"
#include "SDeviceInfo.h"
#include "SlaveManager.h"

#include <QStringList>

namespace PmBusDevice {

void readBlock(const SDeviceId& deviceId, int command, QByteArray& data, QString& error)
{
    data.clear();
    ftdiI2cPmBusReadByteArray(deviceId.serialNumber, deviceId.address, command, data, error, true);
}

QString blockText(const QByteArray& data)
{
    const QByteArray block = data.mid(1);
    const int end = block.indexOf('\0');
    return QString::fromLatin1(end < 0 ? block : block.left(end));
}

void readRegisterValue(const SDeviceId& deviceId, int address, int& value, QString& error)
{
    ftdiI2cPmBusReadRegisterSequence(
        deviceId.serialNumber, deviceId.address, address, value, error, true);
}

void writeRegisterValue(const SDeviceId& deviceId, int address, int value, QString& error)
{
    ftdiI2cPmBusWriteRegisterSequence(
        deviceId.serialNumber, deviceId.address, address, value, error, true);
}

int registerAddress(int deviceType, const char* name, const QString& revision)
{
    return DeviceTables::registerAddress(deviceType, name, revision);
}

bool lookupDevice(const SDeviceId& deviceId, SDeviceInfo& info, bool* initialized)
{
    return DeviceManager::instance()->snapshotDevice(deviceId, &info, initialized);
}

RomFileLayout layoutOf(const SDeviceId& deviceId)
{
    SDeviceInfo info;
    if (lookupDevice(deviceId, info)) {
        return info.romFileLayout;
    }
    return currentRomFileLayout();
}

QString revisionOf(const SDeviceId& deviceId)
{
    SDeviceInfo info;
    return lookupDevice(deviceId, info) ? info.mfrRevision : QString();
}

void markNotInitialized(const SDeviceId& deviceId)
{
    DeviceManager* manager = DeviceManager::instance();
    QMetaObject::invokeMethod(manager, [manager, deviceId] {
        if (Device* device = manager->findDevice(deviceId)) {
            device->setInitialized(false);
        }
    });
}

void sleepMs(qint64 ms)
{
    adapterClock().sleepMs(ms);
}

SDeviceId atBootloader(const SDeviceId& deviceId)
{
    return SDeviceId(deviceId.serialNumber, SlaveManager::bootloaderAddress(), deviceId.deviceType);
}

QString otpWordList(const int* words, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        texts << QString::asprintf("0x%04X", uint(words[i] & 0xFFFF));
    }
    return texts.join(QLatin1String(", "));
}

QString notListed(const SDeviceId& deviceId)
{
    return QStringLiteral("Device %1 is not in the device list").arg(deviceId.toString());
}

QString cancelledText()
{
    return QStringLiteral("Operation cancelled");
}

bool isCancelled(void* correlator)
{
    return correlator && PmBusManager::instance()->cancelledCorrelator() == correlator;
}

namespace {

int controllerOf(int address)
{
    return (address >> 12) & 3;
}

bool follows(const QList<int>& addresses, int index, bool controllerBreak)
{
    const int previous = addresses.at(index - 1);
    const int current = addresses.at(index);
    return previous + 1 == current
        && (!controllerBreak || controllerOf(previous) == controllerOf(current));
}

} // namespace

int otpRunEnd(const QList<int>& addresses, int start, bool controllerBreak)
{
    int end = start + 1;
    while (end < addresses.size() && end - start < maxOtpRunWords
        && follows(addresses, end, controllerBreak)) {
        ++end;
    }
    return end;
}

bool otpRunContinues(const QList<int>& addresses, int start, bool controllerBreak)
{
    return start > 0 && follows(addresses, start, controllerBreak);
}

OtpControllers::OtpControllers(int type) : deviceType(type)
{
    if (type == 5) {
        controllers = { 0, 1, 2 };
        registerOffsets = { 0, 0xC00, 0x800 };
    } else if (type == 4) {
        controllers = { 0, 1 };
        registerOffsets = { 0, 0xC00 };
    }
    for (int i = 0; i < controllers.size(); ++i) {
        ready << false;
    }
}

int OtpControllers::indexOf(int otpAddress) const
{
    return controllers.indexOf(controllerOf(otpAddress));
}

} // namespace PmBusDevice
