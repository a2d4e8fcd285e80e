// The PmBus manager's device control: the power-down of the output, the jumps
// between firmware and bootloader, the software reset and the diagnostics
// snapshot of the whole OTP memory and every readable register.

#include "PmBusManager.h"

#include "DeviceTables.h"
#include "Ftdi_i2c.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "RegisterModel.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"
#include "SlaveManager.h"

#include <QDebug>
#include <QVector>

#include <cmath>
#include <iterator>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

// The controller counts the output ramps in ticks of 1/48000 ms.
const double ticksPerMs = 48000.0;
const qint64 maxRampWaitMs = 5000;
const int pwmOffRounds = 100;
const int pwmOffPollMs = 10;
const int pwmChannelOn = 0x100;

// Output off under OPERATION only, then OPERATION "off".
const int onOffConfigByOperation = 0x18;
const int operationOff = 0x40;

// The products of register values are taken in floating point: none of them
// can overflow, and the nearest integer (halves up) is exact in the range the
// wait is bounded to.
qint64 roundedMs(double ticks)
{
    return qint64(std::floor(ticks / ticksPerMs + 0.5));
}

QString jumpLine(int address, const char* kind)
{
    return QStringLiteral("Jumping to application address %1 (%2)")
        .arg(toHexString(address, 4, true), QLatin1String(kind));
}

void jumpTo(const SDeviceId& target, int jumpAddress, QString& error)
{
    ftdiI2cPmBusWriteWord(target.serialNumber, target.address, MFR_JUMP_APPLICATION,
        jumpAddress, error, true);
}

} // namespace

void PmBusManager::powerDownDevice(void* correlator, const SDeviceId& deviceId, QString& error)
{
    Q_UNUSED(correlator)
    const int type = deviceId.deviceType;
    QVector<const char*> channels;
    if (type == 5) {
        channels = { "VRC_PCTL0", "VRC_PCTL1", "VRC_PCTL2", "VRC_PCTL3" };
    } else if (type == 4) {
        channels = { "VRC_PCTL0", "VRC_PCTL1" };
    } else {
        // Without PWM channel registers the wait could never end.
        error = QStringLiteral("Power down of device type %1 is not possible: it has no PWM "
                               "current channel registers")
                    .arg(type);
        return;
    }

    const QString revision = revisionOf(deviceId);
    const auto read = [&](const char* name, quint32& value) {
        int raw = 0;
        if (error.isEmpty()) {
            readRegisterValue(deviceId, registerAddress(type, name, revision), raw, error);
        }
        value = quint32(raw);
    };

    quint32 feedback = 0;
    read("VRC_FBDAC", feedback);
    if (!error.isEmpty()) {
        return;
    }
    if (int(feedback) > 0) {
        quint32 prescaler = 0, delay = 0, slope = 0, level = 0, maximum = 0;
        read("VRC_SPRE", prescaler);
        read("VRC_SDLYF", delay);
        read("VRC_SSLPF", slope);
        read("CMC_VOUT_OFF", level);
        read("VRC_SMAXF", maximum);
        if (!error.isEmpty()) {
            return;
        }
        const double p = double(prescaler >> 16) + 1;
        const double q = double(prescaler & 0xFFFF) + 1;
        const qint64 offDelay = roundedMs((double(delay) + 1) * p * q);
        const qint64 offFall
            = roundedMs((double(int(feedback)) - double(int(level))) * (double(slope) + 1) * q);
        const qint64 offMax = roundedMs((double(maximum) + 1) * p * q) + offFall;
        qDebug("Powering down device... (TOFF_DELAY = %lldms, TOFF_FALL = %lldms, TOFF_MAX = "
               "%lldms)",
            offDelay, offFall, offMax);
        ftdiI2cPmBusWriteByte(deviceId.serialNumber, deviceId.address, ON_OFF_CONFIG,
            onOffConfigByOperation, error, true);
        if (error.isEmpty()) {
            ftdiI2cPmBusWriteByte(
                deviceId.serialNumber, deviceId.address, OPERATION, operationOff, error, true);
        }
        if (!error.isEmpty()) {
            return;
        }
        sleepMs(qBound<qint64>(0, offDelay + offMax, maxRampWaitMs));
    }

    QList<int> addresses;
    for (const char* name : qAsConst(channels)) {
        addresses << registerAddress(type, name, revision);
    }
    for (int round = 0; round < pwmOffRounds; ++round) {
        bool running = false;
        for (int address : qAsConst(addresses)) {
            int value = 0;
            readRegisterValue(deviceId, address, value, error);
            if (!error.isEmpty()) {
                return;
            }
            running = running || (value & pwmChannelOn);
        }
        if (!running) {
            return;
        }
        qDebug("Power down, waiting for PWM current channel to turn off");
        sleepMs(pwmOffPollMs);
    }
    error = QStringLiteral("Power down failed, PWM current channel is still enabled");
}

void PmBusManager::jumpToBootloader(void* correlator, const SDeviceId& deviceId, QString& error)
{
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty()
        || (!isFirmware && deviceId.address == SlaveManager::bootloaderAddress())) {
        return;
    }
    powerDownDevice(correlator, deviceId, error);
    if (!error.isEmpty()) {
        return;
    }
    int deviceType = 0;
    QString mfrId, mfrModel, mfrRevision, mfrSerial;
    identifyDevice(deviceId, deviceType, mfrId, mfrModel, mfrRevision, mfrSerial, error);
    if (!error.isEmpty()) {
        return;
    }
    const int target = layoutOf(deviceId).getBootloaderJumpAddress();
    qDebug().noquote() << jumpLine(target, "bootloader");
    jumpTo(deviceId, target, error);
    if (error.isEmpty()) {
        sleepMs(restartPauseMs);
    }
}

void PmBusManager::jumpToApplication(void* correlator, const SDeviceId& deviceId, QString& error)
{
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    if (isFirmware) {
        powerDownDevice(correlator, deviceId, error);
        if (!error.isEmpty()) {
            return;
        }
    }
    SDeviceInfo info;
    if (!lookupDevice(deviceId, info)) {
        // Nothing was jumped: no success for it.
        error = notListed(deviceId);
        return;
    }
    const int target = info.romFileLayout.getApplicationJumpAddress();
    qDebug().noquote() << jumpLine(target, "application");
    jumpTo(deviceId, target, error);
    if (error.isEmpty()) {
        markNotInitialized(deviceId);
        sleepMs(restartPauseMs);
    }
}

void PmBusManager::softwareReset(void* correlator, const SDeviceId& deviceId, bool powerDown,
    bool jumpToApplication, QString& error)
{
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty() || !isFirmware) {
        return;
    }
    bool writable = false;
    isOtpTimingWritable(deviceId, writable, error);
    if (!error.isEmpty()) {
        return;
    }
    if (powerDown) {
        powerDownDevice(correlator, deviceId, error);
        if (!error.isEmpty()) {
            return;
        }
    }
    qDebug("Performing a software reset (via PMBus)");
    ftdiI2cPmBusSendByte(
        deviceId.serialNumber, deviceId.address, MFR_SOFTWARE_RESET, error, true);
    if (!error.isEmpty()) {
        return;
    }
    SDeviceInfo info;
    if (!lookupDevice(deviceId, info)) {
        sleepMs(restartPauseMs);
        return;
    }
    markNotInitialized(deviceId);
    sleepMs(restartPauseMs);
    if (jumpToApplication && !writable) {
        // A RAM part restarts in its bootloader.
        const int target = info.romFileLayout.getApplicationJumpAddress();
        qDebug().noquote() << jumpLine(target, "application");
        jumpTo(atBootloader(deviceId), target, error);
        if (error.isEmpty()) {
            sleepMs(restartPauseMs);
        }
    }
}

// Slots.

void PmBusManager::powerDownDevice(void* correlator, const SDeviceId& deviceId)
{
    QString error;
    powerDownDevice(correlator, deviceId, error);
    logError(QStringLiteral("Power down device"), error);
    emit powerDownDeviceDone(correlator, deviceId, error);
}

void PmBusManager::jumpToBootloader(void* correlator, const SDeviceId& deviceId)
{
    QString error;
    jumpToBootloader(correlator, deviceId, error);
    logError(QStringLiteral("Jump to bootloader"), error);
    emit jumpToBootloaderDone(correlator, deviceId, error);
}

void PmBusManager::jumpToApplication(void* correlator, const SDeviceId& deviceId)
{
    QString error;
    jumpToApplication(correlator, deviceId, error);
    logError(QStringLiteral("Jump to application"), error);
    emit jumpToApplicationDone(correlator, deviceId, error);
}

void PmBusManager::softwareReset(
    void* correlator, const SDeviceId& deviceId, bool powerDown, bool jumpToApplication)
{
    QString error;
    softwareReset(correlator, deviceId, powerDown, jumpToApplication, error);
    logError(QStringLiteral("Software reset"), error);
    emit softwareResetDone(correlator, deviceId, powerDown, jumpToApplication, error);
}

namespace {

// Clock divider and read-margin settings of the diagnostics reads; -1 is the
// default setting. The firmware serves only the default.
const int clockDividers[] = { -1, 1, 8 };
const int readMargins[] = { -1, 6, 0, 15, 9 };

} // namespace

void PmBusManager::collectDiagnostics(void* correlator, const SDeviceId& deviceId)
{
    QMap<int, int> otpData;
    QMap<int, int> regData;
    QString error;
    SDeviceInfo info;
    if (deviceId.deviceType < 2 || !lookupDevice(deviceId, info)) {
        emit collectDiagnosticsDone(correlator, deviceId, otpData, regData, error);
        return;
    }

    const QList<int> addresses = info.romFileLayout.getOtpAddresses();
    if (!addresses.isEmpty()) {
        bool isFirmware = false;
        checkFirmware(deviceId, isFirmware, error);
        if (!error.isEmpty()) {
            logError(QStringLiteral("collectDiagnostics checkFirmware"), error);
            emit collectDiagnosticsDone(correlator, deviceId, otpData, regData, error);
            return;
        }
        const int dividerCount = isFirmware ? 1 : int(std::size(clockDividers));
        const int marginCount = isFirmware ? 1 : int(std::size(readMargins));
        bool haveFirst = false;
        for (int ci = 0; ci < dividerCount; ++ci) {
            const int divider = clockDividers[ci];
            for (int vi = 0; vi < marginCount; ++vi) {
                const int margin = readMargins[vi];
                QList<int> values;
                QString readError;
                readOtpInFirmwareOrBootloader(correlator, deviceId, isFirmware, addresses, values,
                    readError, false, margin, divider);
                if (!readError.isEmpty()) {
                    logError(QStringLiteral("collectDiagnostics readOtp (clkDivValue[%1] = %2, "
                                            "vrrLvlValue[%3] = %4)")
                                 .arg(ci)
                                 .arg(toHexString(divider, 4, true))
                                 .arg(vi)
                                 .arg(toHexString(margin, 4, true)),
                        readError);
                    if (error.isEmpty()) {
                        error = readError;
                    }
                    continue;
                }
                if (!haveFirst) {
                    for (int i = 0; i < addresses.size() && i < values.size(); ++i) {
                        otpData.insert(addresses.at(i), values.at(i));
                    }
                    haveFirst = true;
                    continue;
                }
                QString report;
                for (int i = 0; i < addresses.size() && i < values.size(); ++i) {
                    const int before = otpData.value(addresses.at(i));
                    if (before != values.at(i)) {
                        report += QStringLiteral("%1,%2,%3\n")
                                      .arg(toHexString(addresses.at(i), 4, true),
                                          toHexString(before, 4, true),
                                          toHexString(values.at(i), 4, true));
                    }
                }
                if (!report.isEmpty()) {
                    qDebug().noquote() << QStringLiteral(
                        "CollectDiagnostics: OTP differences found on subsequent reads\n"
                        "CLK_DIV %1, VRR_LVL %2\nAddress,OldValue,NewValue\n%3")
                                              .arg(toHexString(divider, 2, true),
                                                  toHexString(margin, 2, true), report);
                }
            }
        }
    }

    if (error.isEmpty()) {
        const SDeviceTables tables = DeviceTables::tables(
            deviceId.deviceType == 5 ? 5 : 4, info.mfrModel, info.mfrRevision);
        const QList<int> known
            = tables.registerModel ? tables.registerModel->getRegisterData().keys() : QList<int>();
        QList<int> accessible;
        filterAccessibleRegisters(deviceId, known, accessible, error);
        for (int address : qAsConst(accessible)) {
            int value = 0;
            readRegisterValue(deviceId, address, value, error);
            if (!error.isEmpty()) {
                break;
            }
            regData.insert(address, value);
        }
        if (!accessible.isEmpty()) {
            logError(QStringLiteral("collectDiagnostics readRegister"), error);
        } else {
            logError(QStringLiteral("collectDiagnostics filterAccessibleRegisters"), error);
        }
    }
    emit collectDiagnosticsDone(correlator, deviceId, otpData, regData, error);
}
