// The PmBus manager's register access: plain and masked register writes
// through the manufacturer commands, which registers may be read now, the
// register request slots, and the device's write lock.

#include "PmBusManager.h"

#include "DeviceSecrets.h"
#include "DeviceTables.h"
#include "Helpers.h"
#include "Ftdi_i2c.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "PmBusDeviceSupport.h"
#include "RegisterModel.h"
#include "Revision.h"

#include <QDebug>

#include <atomic>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

// Feature bits of a model's general feature set.
const int lockFeature = 0x4000;

bool isCmcRegister(int address)
{
    return address <= lastCmcRegister;
}

bool coversRegister(int address, int mask)
{
    return isCmcRegister(address) ? (mask & 0xFFFF) == 0xFFFF : mask == -1;
}

bool blockNameNeedsRunningDpwm(const QString& name)
{
    return name.startsWith(QLatin1String("VRC")) || name.startsWith(QLatin1String("PEM"))
        || name.startsWith(QLatin1String("ADC"));
}

void writeLogLine(const char* prefix, int address, int value, int mask)
{
    qDebug("%sWrite Register: address=0x%04X value=0x%08X mask=0x%08X", prefix, uint(address),
        uint(value), uint(mask));
}

} // namespace

void PmBusManager::writeRegister(
    const SDeviceId& deviceId, int regAddress, int regValue, int regMask, QString& error)
{
    const QString& serial = deviceId.serialNumber;
    const char address = deviceId.address;
    const bool cmc = isCmcRegister(regAddress);
    ftdiI2cPmBusWriteWord(serial, address, MFR_ACCESS_MODE,
        cmc ? Access16BitRegister : Access32BitRegister, error, true);
    if (!error.isEmpty()) {
        return;
    }
    ftdiI2cPmBusWriteWord(
        serial, address, MFR_ADDRESS_POINTER, cmc ? regAddress * 2 : regAddress, error, true);
    if (!error.isEmpty()) {
        return;
    }

    if (coversRegister(regAddress, regMask)) {
        if (cmc) {
            ftdiI2cPmBusWriteWord(serial, address, MFR_WRITE_DATA, regValue & 0xFFFF, error, true);
        } else {
            ftdiI2cPmBusWriteDoubleWord(serial, address, MFR_WRITE_DATA, regValue, error, true);
        }
        return;
    }

    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    if (isFirmware) {
        // The firmware merges the bits itself.
        if (cmc) {
            const quint32 word = (quint32(regMask) << 16) | (quint32(regValue) & 0xFFFF);
            ftdiI2cPmBusWriteDoubleWord(
                serial, address, MFR_READ_MODIFY_WRITE, int(word), error, true);
        } else {
            const quint64 both = (quint64(quint32(regMask)) << 32) | quint32(regValue);
            ftdiI2cPmBusWriteQuadWord(
                serial, address, MFR_READ_MODIFY_WRITE, qint64(both), error, true);
        }
        return;
    }
    int current = 0;
    if (cmc) {
        ftdiI2cPmBusReadWord(serial, address, MFR_READ_DATA, current, error, true);
    } else {
        ftdiI2cPmBusReadDoubleWord(serial, address, MFR_READ_DATA, current, error, true);
    }
    if (!error.isEmpty()) {
        return;
    }
    const int merged = (current & ~regMask) | (regValue & regMask);
    if (cmc) {
        ftdiI2cPmBusWriteWord(serial, address, MFR_WRITE_DATA, merged & 0xFFFF, error, true);
    } else {
        ftdiI2cPmBusWriteDoubleWord(serial, address, MFR_WRITE_DATA, merged, error, true);
    }
}

void PmBusManager::filterAccessibleRegisters(const SDeviceId& deviceId,
    const QList<int>& regAddresses, QList<int>& accessible, QString& error)
{
    const QString revision = revisionOf(deviceId);
    const SDeviceTables tables
        = DeviceTables::tables(deviceId.deviceType == 5 ? 5 : 4, QString(), revision);
    bool dpwmRead = false;
    bool blocksRunning = false;
    for (int address : regAddresses) {
        const QString name
            = tables.registerModel ? tables.registerModel->getRegisterName(address) : QString();
        const bool gated = blockNameNeedsRunningDpwm(name);
        if (gated && !dpwmRead) {
            int dpwm = 0;
            readRegisterValue(deviceId, registerAddress(deviceId.deviceType, "GLUE_DPWMCNTL", revision),
                dpwm, error);
            if (!error.isEmpty()) {
                return;
            }
            dpwmRead = true;
            blocksRunning = (dpwm & 0x7F) == 0x60;
        }
        if (!gated || blocksRunning) {
            accessible << address;
        }
    }
}

void PmBusManager::readRegister(void* correlator, const SDeviceId& deviceId, int regAddress)
{
    QString error;
    int value = 0;
    QList<int> accessible;
    filterAccessibleRegisters(deviceId, { regAddress }, accessible, error);
    if (error.isEmpty() && accessible.isEmpty()) {
        error = QStringLiteral("Register not accessible");
    }
    if (error.isEmpty()) {
        int read = 0;
        readRegisterValue(deviceId, regAddress, read, error);
        if (error.isEmpty()) {
            value = read;
        }
    }
    logError(QStringLiteral("Read register"), error);
    emit readRegisterDone(correlator, deviceId, regAddress, value, error);
}

void PmBusManager::readRegisters(
    void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses)
{
    QString error;
    QList<int> values;
    QList<int> accessible;
    filterAccessibleRegisters(deviceId, regAddresses, accessible, error);
    for (int address : regAddresses) {
        if (!error.isEmpty()) {
            break;
        }
        if (!accessible.contains(address)) {
            error = QStringLiteral("Register not accessible");
            break;
        }
        int value = 0;
        readRegisterValue(deviceId, address, value, error);
        if (error.isEmpty()) {
            values << value;
        }
    }
    logError(QStringLiteral("Read registers"), error);
    emit readRegistersDone(correlator, deviceId, regAddresses, values, error);
}

void PmBusManager::writeRegister(
    void* correlator, const SDeviceId& deviceId, int regAddress, int regValue, int regMask)
{
    QString error;
    writeRegister(deviceId, regAddress, regValue, regMask, error);
    logError(QStringLiteral("Write register"), error);
    emit writeRegisterDone(correlator, deviceId, regAddress, regValue, regMask, error);
}

void PmBusManager::writeRegisters(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks)
{
    QString error;
    if (regValues.size() != regAddresses.size() || regMasks.size() != regAddresses.size()) {
        error = QStringLiteral("Write registers: %1 addresses, %2 values and %3 masks")
                    .arg(regAddresses.size())
                    .arg(regValues.size())
                    .arg(regMasks.size());
    }
    for (int i = 0; i < regAddresses.size() && error.isEmpty(); ++i) {
        writeRegister(deviceId, regAddresses.at(i), regValues.at(i), regMasks.at(i), error);
        if (error.isEmpty()) {
            writeLogLine("", regAddresses.at(i), regValues.at(i), regMasks.at(i));
        } else if (ModeFlags::debug) {
            writeLogLine("FAILED: ", regAddresses.at(i), regValues.at(i), regMasks.at(i));
        }
    }
    logError(QStringLiteral("Write registers"), error);
    emit writeRegistersDone(correlator, deviceId, regAddresses, regValues, regMasks, error);
}

namespace {

// The lock commands of a family; 255 where its command model lacks one.
struct SLockCodes {
    uchar status = 255;
    uchar unlock = 255;
};

SLockCodes lockCodes(int family, const QString& revision)
{
    SLockCodes codes;
    codes.status = DeviceTables::pmBusCode(family, "MFR_LOCK_STATUS", revision);
    codes.unlock = DeviceTables::pmBusCode(family, "MFR_UNLOCK", revision);
    return codes;
}

void readLockStatus(const SDeviceId& deviceId, uchar code, int& status, QString& error)
{
    char value = 0;
    ftdiI2cPmBusReadByte(deviceId.serialNumber, deviceId.address, code, value, error, true);
    status = quint8(value);
}

} // namespace

void PmBusManager::unlockDevice(const SDeviceId& deviceId, const QString& mfrModel,
    const QString& mfrRevision, QString& error, bool checkLockStatus)
{
    const ModelInformation facts(mfrModel, false);
    const int family = facts.deviceType;
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty() || !isFirmware || (family != 4 && family != 5)) {
        return;
    }
    if (checkLockStatus && !(facts.generalFeatures & lockFeature)) {
        return;
    }

    // Firmware from this revision on reports its lock state.
    const bool reportsLockStatus = family == 5
        || compareRevisions(mfrRevision, QStringLiteral("RevB 0.9.6.0")) >= 0;
    const SLockCodes codes = lockCodes(family, mfrRevision);
    if (codes.unlock == 255 || (reportsLockStatus && codes.status == 255)) {
        // Without the command codes the lock state can be neither read nor
        // changed. The unlock of a cycle that only lifts a lock when there is
        // one leaves the device as it is (a write to a locked device then
        // fails at the device); an explicit unlock cannot be done.
        const QString reason = QStringLiteral(
            "Unlock of device type %1 is not possible: the PMBus codes of its lock commands "
            "are unknown")
                                   .arg(family);
        if (!checkLockStatus) {
            error = reason;
            return;
        }
        // A known limit, not a failure: told once a run as a notice (a
        // warning message would count as an error in the log).
        static std::atomic<bool> told { false };
        if (!told.exchange(true)) {
            qCritical().noquote() << reason;
        }
        return;
    }

    int status = 0;
    if (checkLockStatus && reportsLockStatus) {
        readLockStatus(deviceId, codes.status, status, error);
        if (!error.isEmpty() || status == 0) {
            return;
        }
    }

    const QString& serial = deviceId.serialNumber;
    if (family == 5) {
        QByteArray challenge;
        readBlock(deviceId, codes.unlock, challenge, error);
        if (!error.isEmpty()) {
            return;
        }
        const QByteArray key = DeviceSecrets::pimoUnlockKey(mfrRevision, error);
        if (!error.isEmpty()) {
            return;
        }
        const QByteArray response = DeviceSecrets::pimoUnlockResponse(challenge.mid(1), key);
        ftdiI2cPmBusWriteByteArray(serial, deviceId.address, codes.unlock, response, error, true);
    } else {
        int challenge = 0;
        ftdiI2cPmBusReadDoubleWord(serial, deviceId.address, codes.unlock, challenge, error, true);
        if (!error.isEmpty()) {
            return;
        }
        quint32 constant = 0;
        if (!DeviceSecrets::belvantaUnlockConstant(constant, error)) {
            return;
        }
        const quint32 response = DeviceSecrets::belvantaUnlockResponse(quint32(challenge), constant);
        ftdiI2cPmBusWriteDoubleWord(serial, deviceId.address, codes.unlock, int(response), error,
            true);
    }
    if (!error.isEmpty() || !reportsLockStatus) {
        return;
    }
    // The device must have taken the response.
    readLockStatus(deviceId, codes.status, status, error);
    if (error.isEmpty() && status != 0) {
        error = QStringLiteral("Device is still locked after the unlock (MFR_LOCK_STATUS %1)")
                    .arg(toHexString(status, 2, true));
    }
}

void PmBusManager::lockDevice(const SDeviceId& deviceId, QString& error)
{
    const int family = deviceId.deviceType;
    if (family != 4 && family != 5) {
        return;
    }
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty() || !isFirmware) {
        return;
    }
    const uchar code = DeviceTables::pmBusCode(family, "MFR_LOCK", revisionOf(deviceId));
    if (code == 255) {
        error = QStringLiteral("The PMBus code of MFR_LOCK of device type %1 is unknown").arg(family);
        return;
    }
    ftdiI2cPmBusSendByte(deviceId.serialNumber, deviceId.address, code, error, true);
}
