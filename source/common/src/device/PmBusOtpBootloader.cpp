// The PmBus manager's OTP reads and writes while a device runs its
// bootloader: the program drives the device's OTP controllers through their
// registers; and the probe of the OTP timing register that tells OTP from RAM
// devices.

#include "PmBusManager.h"

#include "Ftdi_i2c.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"

#include <QDebug>
#include <QVector>

#include <cmath>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

// Read levels of OTP_IPS_MRR.
const int defaultReadLevel = 4;
const int verifyReadLevel = 15;
// OTP_PROG_TRP in the read and in the programming set-up.
const int trpTiming = 0x120;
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

// Every address must lie in the layout's OTP range and belong to one of the
// table's controllers.
bool checkBootloaderAddresses(const RomFileLayout& layout, const OtpControllers& table,
    const QList<int>& otpAddresses, QString& error)
{
    const int first = layout.getOtpStartAddress();
    const int last = layout.getOtpEndAddress();
    for (int address : otpAddresses) {
        if (address < first || address > last) {
            error = QStringLiteral("ReadOtpInBootloader asked to read out of range otp address %1")
                        .arg(toHexString(address, 4, true));
            return false;
        }
        if (table.indexOf(address) < 0) {
            error = QStringLiteral("ReadOtpInBootloader has no OTP controller for address %1 of "
                                   "device type %2")
                        .arg(toHexString(address, 4, true))
                        .arg(table.deviceType);
            return false;
        }
    }
    return true;
}

} // namespace

void PmBusManager::readOtpInBootloader(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error, bool verifying,
    int vrrLevel, int clockDivider)
{
    const RomFileLayout layout = layoutOf(deviceId);
    OtpControllers table(layout.getDeviceType());
    if (!checkBootloaderAddresses(layout, table, otpAddresses, error)) {
        return;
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
    // A clock write that failed may still have reached the device: it is
    // restored below like one that succeeded.
    const bool clockChanged = clockDivider >= 0 && hardwareType == slowableClockHardware;
    int clockInForce = clockFound;
    if (clockChanged) {
        clockInForce = (clockFound & 0xFFF0) | (clockDivider & 0xF);
        writeRegisterValue(deviceId, clockAddress, clockInForce, error);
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
                { qMakePair(reg.progTpp, 0), qMakePair(reg.progTrp, trpTiming),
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
            error = cancelledText();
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
    // The complemented timing word is not left behind, also when a step
    // fails (a failed write may still have reached the device).
    const auto restore = [&] {
        QString restoreError;
        writeRegisterValue(deviceId, address, firstValue, restoreError);
    };
    writeRegisterValue(deviceId, address, ~firstValue, error);
    if (!error.isEmpty()) {
        restore();
        return;
    }
    int secondValue = 0;
    readRegisterValue(deviceId, address, secondValue, error);
    if (!error.isEmpty()) {
        restore();
        return;
    }
    writable = firstValue != secondValue;
    if (writable) {
        writeRegisterValue(deviceId, address, firstValue, error);
    }
}

namespace {

// Control value of a programming run.
const int programControl = 0xF33;
// Sequence parameter of a data sequence to a device whose OTP timing takes
// writes.
const uchar writableSequence = 0x78;

// Rounds to the nearest integer, halves up, and keeps the eight bits of a
// timing field (a field of a slow clock can come out negative; unmasked it
// would spill into the fields above it).
quint32 timingField(double x)
{
    return quint32(qint64(std::floor(x + 0.5))) & 0xFF;
}

} // namespace

void PmBusDevice::programmingTiming(int clockControl, int pass, quint32& tpp, quint32& vrr)
{
    const double f = 32.0 / ((clockControl & 0xF) + 1);
    const double k = pass == 1 ? 51.0 : 0.25;
    tpp = timingField(2 * f - 2) | timingField(0.5 * f - 2) << 8
        | timingField((k * f - 2) / 32) << 16 | timingField((401 * f - 2) / 256) << 24;
    vrr = timingField(f - 1) << 8 | (pass == 1 ? 0x44u : 0x49u);
}

void PmBusManager::writeOtpInBootloader(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, int& bitErrorCount,
    QString& error, int pass)
{
    bitErrorCount = 0;
    if (otpAddresses.size() != otpValues.size()) {
        error = QStringLiteral("Write OTP: %1 addresses and %2 values")
                    .arg(otpAddresses.size())
                    .arg(otpValues.size());
        return;
    }
    const RomFileLayout layout = layoutOf(deviceId);
    const int type = deviceId.deviceType;
    OtpControllers table(type);
    if (!checkBootloaderAddresses(layout, table, otpAddresses, error)) {
        return;
    }
    bool writable = false;
    isOtpTimingWritable(deviceId, writable, error);
    if (!error.isEmpty()) {
        return;
    }

    const QString revision = revisionOf(deviceId);
    const auto address = [&](const char* name) { return registerAddress(type, name, revision); };
    const SOtpRegisters reg(type, revision);
    const int progVrr = address("OTP_PROG_VRR");
    const int ipsMpp = address("OTP_IPS_MPP");
    const int otpMr = address("OTP_OTP_MR");
    const int sclr = address("OTP_SCLR");
    const int writeAddress = address("OTP_ADDR_WR");
    const int statusRegister = address("OTP_STATUS");
    const int clockAddress = address("GLUE_CLKCNTL");

    int hardwareRevision = 0;
    readRegisterValue(deviceId, address("GLUE_HWREV"), hardwareRevision, error);
    if (!error.isEmpty()) {
        return;
    }
    const uint hardwareType = uint(hardwareRevision) >> 16;
    const int siliconRevision = hardwareRevision & 0xFFFF;

    setCancelledCorrelator(nullptr);
    for (int start = 0; start < otpAddresses.size() && error.isEmpty();) {
        const int end = otpRunEnd(otpAddresses, start, true);
        const int count = end - start;
        const int first = otpAddresses.at(start);
        const int index = table.indexOf(first);
        const int offset = table.registerOffsets.at(index);
        const auto write = [&](int registerAddress, int value) {
            if (error.isEmpty()) {
                writeRegisterValue(deviceId, registerAddress + offset, value, error);
            }
        };
        if (!table.ready.at(index)) {
            // Marked first, so that a failed set-up is undone below as well.
            table.ready[index] = true;
            int clock = 0;
            readRegisterValue(deviceId, clockAddress, clock, error);
            quint32 tpp = 0;
            quint32 vrr = 0;
            programmingTiming(clock, pass, tpp, vrr);
            write(reg.progTpp, int(tpp));
            write(reg.progTrp, trpTiming);
            write(progVrr, int(vrr));
            write(reg.ipsMrr, defaultReadLevel);
            write(ipsMpp, 0);
            write(otpMr, 0);
            write(sclr, otpStatusReset);
            if (!error.isEmpty()) {
                break;
            }
            qDebug("WriteOtpInBootloader, otpController %d, hwRevDeviceType %u, hwRevSiliconRev "
                   "%d, \nOTP_PROG_TPP %s, OTP_PROG_VRR %s, OTP_IPS_MRR %s",
                table.controllers.at(index), hardwareType, siliconRevision,
                qPrintable(toHexString(int(tpp), 8, true)),
                qPrintable(toHexString(int(vrr), 8, true)),
                qPrintable(toHexString(defaultReadLevel, 8, true)));
        }
        write(reg.control, programControl);
        if (!otpRunContinues(otpAddresses, start, true)) {
            write(writeAddress, first & 0xFFF);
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
        for (int i = 0; i < count; ++i) {
            const int value = otpValues.at(start + i) & 0xFFFF;
            const bool inverted = layout.getFwInvertsNonFw()
                && !layout.isFirmwareAddress(otpAddresses.at(start + i));
            words[i] = inverted ? ~value & 0xFFFF : value;
        }
        if (error.isEmpty()) {
            ftdiI2cPmBusWriteDataSequence(deviceId.serialNumber, deviceId.address,
                words.constData(), count, writable ? writableSequence : 0, error, false);
        }
        int status = 0;
        if (error.isEmpty()) {
            readRegisterValue(deviceId, statusRegister + offset, status, error);
        }
        if (!error.isEmpty()) {
            break;
        }
        qDebug("B/L OTP WRITE: OTP_STATUS=0x%08X, ADDRESS=[0x%04X..0x%04X; SZ=0x%02X] DATA=[%s]",
            uint(status), uint(first), uint(first + count - 1), uint(count),
            qPrintable(otpWordList(words.constData(), count)));
        if (status & otpStatusFailed) {
            error = QStringLiteral("OTP programming failed");
            break;
        }
        const int errors = otpStatusErrors(status);
        if (errors != 0) {
            bitErrorCount += errors;
            write(sclr, otpStatusReset);
            if (!error.isEmpty()) {
                break;
            }
        }
        if (isCancelled(correlator)) {
            error = cancelledText();
            break;
        }
        emit writeOtpProgress(correlator, end, otpAddresses.size() - end, bitErrorCount);
        start = end;
    }
    if (error.isEmpty()) {
        qDebug("WriteOtpInBootloader, wrote %d addresses, bitErrorCount %d",
            int(otpAddresses.size()), bitErrorCount);
    }

    // The controllers leave their programming set-up on every path; a failure
    // here is reported only when the write itself succeeded.
    QString restoreError;
    for (int index = 0; index < table.controllers.size(); ++index) {
        if (table.ready.at(index)) {
            QString failure;
            writeRegisterValue(
                deviceId, reg.control + table.registerOffsets.at(index), idleControl, failure);
            if (restoreError.isEmpty()) {
                restoreError = failure;
            }
        }
    }
    if (error.isEmpty()) {
        error = restoreError;
    }
}
