// The PmBus manager's OTP reads while a device runs its bootloader: the
// program drives the device's OTP controllers through their registers, and
// the probe of the OTP timing register that tells OTP from RAM devices.

#include "PmBusManager.h"

#include "Ftdi_i2c.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"

#include <QDebug>
#include <QVector>

using namespace PmBusDevice;

namespace {

// Read levels of OTP_IPS_MRR.
const int defaultReadLevel = 4;
const int verifyReadLevel = 15;
const int readTiming = 0x120;
const int readControl = 0x13;
const int idleControl = 0x1010;
// Hardware device type (upper half of GLUE_HWREV) whose clock may be slowed
// for a read.
const uint slowableClockHardware = 1;

// The OTP controller registers of one layout's device type and revision.
struct SOtpRegisters {
    SOtpRegisters(int deviceType, const QString& revision)
        : progTpp(registerAddress(deviceType, "OTP_PROG_TPP", revision))
        , progTrp(registerAddress(deviceType, "OTP_PROG_TRP", revision))
        , ipsMrr(registerAddress(deviceType, "OTP_IPS_MRR", revision))
        , control(registerAddress(deviceType, "OTP_CTRL", revision))
        , readAddress(registerAddress(deviceType, "OTP_ADDR_RD", revision))
        , data(registerAddress(deviceType, "OTP_DATA", revision))
    {
    }

    int progTpp;
    int progTrp;
    int ipsMrr;
    int control;
    int readAddress;
    int data;
};

} // namespace

void PmBusManager::readOtpInBootloader(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error, bool verifying,
    int vrrLevel, int clockDivider)
{
    const RomFileLayout layout = layoutOf(deviceId);
    OtpControllers table(layout.getDeviceType());
    const int first = layout.getOtpStartAddress();
    const int last = layout.getOtpEndAddress();
    for (int address : otpAddresses) {
        if (address < first || address > last) {
            error = QStringLiteral("ReadOtpInBootloader asked to read out of range otp address %1")
                        .arg(toHexString(address, 4, true));
            return;
        }
        if (table.indexOf(address) < 0) {
            error = QStringLiteral("ReadOtpInBootloader has no OTP controller for address %1 of "
                                   "device type %2")
                        .arg(toHexString(address, 4, true))
                        .arg(table.deviceType);
            return;
        }
    }

    const int type = layout.getDeviceType();
    const QString revision = layout.getMfrRevision();
    const SOtpRegisters reg(type, revision);
    int hardwareRevision = 0;
    readRegisterValue(
        deviceId, registerAddress(type, "GLUE_HWREV", revision), hardwareRevision, error);
    if (!error.isEmpty()) {
        return;
    }
    const uint hardwareType = uint(hardwareRevision) >> 16;
    const int siliconRevision = hardwareRevision & 0xFFFF;
    const int clockAddress = registerAddress(type, "GLUE_CLKCNTL", revision);
    int clockFound = 0;
    readRegisterValue(deviceId, clockAddress, clockFound, error);
    if (!error.isEmpty()) {
        return;
    }
    const bool clockChanged = clockDivider >= 0 && hardwareType == slowableClockHardware;
    int clockInForce = clockFound;
    if (clockChanged) {
        clockInForce = (clockFound & 0xFFF0) | (clockDivider & 0xF);
        writeRegisterValue(deviceId, clockAddress, clockInForce, error);
        if (!error.isEmpty()) {
            return;
        }
    }

    const int level = verifying ? verifyReadLevel : vrrLevel >= 0 ? vrrLevel : defaultReadLevel;
    setCancelledCorrelator(nullptr);
    for (int start = 0; start < otpAddresses.size() && error.isEmpty();) {
        const int end = otpRunEnd(otpAddresses, start, true);
        const int count = end - start;
        const int address = otpAddresses.at(start);
        const int index = table.indexOf(address);
        const int offset = table.registerOffsets.at(index);
        if (!table.ready.at(index)) {
            // Marked first, so that a failed set-up is undone below as well.
            table.ready[index] = true;
            for (const auto& setting :
                { qMakePair(reg.progTpp, 0), qMakePair(reg.progTrp, readTiming),
                    qMakePair(reg.ipsMrr, level), qMakePair(reg.control, readControl) }) {
                if (error.isEmpty()) {
                    writeRegisterValue(deviceId, setting.first + offset, setting.second, error);
                }
            }
            if (!error.isEmpty()) {
                break;
            }
            qDebug("ReadOtpInBootloader, otpController %d, hwRevDeviceType %u, hwRevSiliconRev %d, "
                   "verifying %d, \nOTP_IPS_MRR %s, GLUE_CLKCNTL %s",
                table.controllers.at(index), hardwareType, siliconRevision, int(verifying),
                qPrintable(toHexString(level, 8, true)),
                qPrintable(toHexString(clockInForce, 8, true)));
        }
        if (!otpRunContinues(otpAddresses, start, true)) {
            writeRegisterValue(deviceId, reg.readAddress + offset, address & 0xFFF, error);
        }
        if (error.isEmpty()) {
            ftdiI2cPmBusWriteWord(deviceId.serialNumber, deviceId.address, MFR_ACCESS_MODE,
                AccessBootloaderOtp, error, true);
        }
        if (error.isEmpty()) {
            ftdiI2cPmBusWriteWord(deviceId.serialNumber, deviceId.address, MFR_ADDRESS_POINTER,
                reg.data + offset, error, true);
        }
        QVector<int> words(count);
        if (error.isEmpty()) {
            ftdiI2cPmBusReadBlock(deviceId.serialNumber, deviceId.address, MFR_READ_DATA,
                words.data(), count, error, false);
        }
        if (!error.isEmpty()) {
            break;
        }
        for (int i = 0; i < count; ++i) {
            const int word = words.at(i) & 0xFFFF;
            const bool inverted = layout.getFwInvertsNonFw()
                && !layout.isFirmwareAddress(otpAddresses.at(start + i));
            otpValues << (inverted ? ~word & 0xFFFF : word);
        }
        if (isCancelled(correlator)) {
            error = QStringLiteral("Operation cancelled");
            break;
        }
        emit readOtpProgress(correlator, end, otpAddresses.size() - end);
        start = end;
    }

    // The clock and the controllers return to their idle state on every path;
    // a failure here is reported only when the read itself succeeded.
    QString restoreError;
    const auto restore = [&](int registerAddress, int value) {
        QString failure;
        writeRegisterValue(deviceId, registerAddress, value, failure);
        if (restoreError.isEmpty()) {
            restoreError = failure;
        }
    };
    if (clockChanged) {
        restore(clockAddress, clockFound);
    }
    for (int index = 0; index < table.controllers.size(); ++index) {
        if (table.ready.at(index)) {
            restore(reg.ipsMrr + table.registerOffsets.at(index), defaultReadLevel);
            restore(reg.control + table.registerOffsets.at(index), idleControl);
        }
    }
    if (error.isEmpty()) {
        error = restoreError;
    }
}

void PmBusManager::isOtpTimingWritable(const SDeviceId& deviceId, bool& writable, QString& error)
{
    const int address = registerAddress(deviceId.deviceType, "OTP_PROG_TPP", revisionOf(deviceId));
    int firstValue = 0;
    readRegisterValue(deviceId, address, firstValue, error);
    if (!error.isEmpty()) {
        return;
    }
    writeRegisterValue(deviceId, address, ~firstValue, error);
    if (!error.isEmpty()) {
        return;
    }
    int secondValue = 0;
    readRegisterValue(deviceId, address, secondValue, error);
    if (!error.isEmpty()) {
        // The complemented timing word is not left behind.
        QString restoreError;
        writeRegisterValue(deviceId, address, firstValue, restoreError);
        return;
    }
    writable = firstValue != secondValue;
    if (writable) {
        writeRegisterValue(deviceId, address, firstValue, error);
    }
}
