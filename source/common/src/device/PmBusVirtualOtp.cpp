// The PmBus manager's virtual OTP sequence: the device's firmware runs its
// VOTP routine and asks for OTP words one at a time, which the program serves
// from an image; the device then runs from them as if they were programmed.

#include "PmBusManager.h"

#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"

#include <QDebug>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

// CMC_VOTPCS bits.
const int votpActive = 0x8000;
const int votpRequest = 0x4000;
const int votpRawFormat = 0x2000;
const int votpOffset = 0x0FFF;
// Written into the offset field when the sequence is over (bit 0 marks the
// virtual OTP as loaded).
const int votpLoaded = 0x0001;

// The firmware has this long to ask for the next word or end the sequence.
const qint64 votpTimeoutMs = 2499;
const int votpStartPauseMs = 10;

qint64 nowMs()
{
    return getTimeStampUs() / 1000;
}

} // namespace

void PmBusManager::virtualOtpSequence(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& otpData, QList<int>& requestedOtpAddresses, SDeviceInfo& deviceInfo,
    QString& error)
{
    const RomFileLayout layout = layoutOf(deviceId);
    const int type = deviceId.deviceType;
    const QString revision = revisionOf(deviceId);
    const int votpcs = registerAddress(type, "CMC_VOTPCS", revision);
    const int votpd = registerAddress(type, "CMC_VOTPD", revision);

    powerDownDevice(correlator, deviceId, error);
    if (!error.isEmpty()) {
        return;
    }
    writeRegister(deviceId, votpcs, votpInRawFormat(type) ? votpActive | votpRawFormat : votpActive,
        votpActive | votpRawFormat, error);
    for (const char* name : { "VRC_MCTL", "PEM_MCTL", "ADC_GCTL", "GLUE_TIMERCNTL" }) {
        if (error.isEmpty()) {
            writeRegisterValue(deviceId, registerAddress(type, name, revision), 0, error);
        }
    }
    if (error.isEmpty() && (type == 4 || type == 5)) {
        writeRegisterValue(
            deviceId, registerAddress(type, "CMC_MFR_WRITE_PROTECT", revision), 0, error);
    }
    if (!error.isEmpty()) {
        return;
    }

    const int jumpAddress = layout.getVotpJumpAddress();
    qDebug().noquote() << QStringLiteral("Jumping to application address %1 (application: VOTP start)")
                              .arg(toHexString(jumpAddress, 4, true));
    ftdiI2cPmBusWriteWord(deviceId.serialNumber, deviceId.address, MFR_JUMP_APPLICATION,
        jumpAddress, error, true);
    if (!error.isEmpty()) {
        return;
    }
    sleepMs(votpStartPauseMs);
    qDebug("VOTP Begin");

    const int base = layout.getVotpBaseAddress();
    int served = 0;
    int status = 0;
    qint64 mark = nowMs();
    for (;;) {
        if (nowMs() - mark > votpTimeoutMs) {
            error = QStringLiteral("Virtual OTP sequence timed out!");
            return;
        }
        readRegisterValue(deviceId, votpcs, status, error);
        if (!error.isEmpty()) {
            return;
        }
        if (!(status & votpActive)) {
            break;
        }
        if (!(status & votpRequest)) {
            continue;
        }
        const int address = base + (status & votpOffset);
        const int word = otpData.value(address, 0) & 0xFFFF;
        requestedOtpAddresses << address;
        const int registers[] = { votpd, votpcs };
        const int values[] = { word, status & ~votpRequest };
        ftdiI2cPmBusWriteRegisterSequenceInternal(
            deviceId.serialNumber, deviceId.address, registers, values, 2, error, true);
        if (!error.isEmpty()) {
            return;
        }
        ++served;
        qDebug("  VOTP Iteration #%03d: address=0x%04X, data=0x%04X, timestampUs=%lld", served,
            uint(address), uint(word), getTimeStampUs());
        mark = nowMs();
    }

    writeRegisterValue(deviceId, votpcs, (status & ~votpOffset) | votpLoaded, error);
    if (!error.isEmpty()) {
        return;
    }
    if (served == 0) {
        error = QStringLiteral("Virtual OTP sequence requested no entries!");
        return;
    }
    qDebug("VOTP End");
    initializeDevice(correlator, deviceId, deviceInfo, error, true);
}

void PmBusManager::virtualOtpSequence(
    void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData)
{
    QList<int> requestedOtpAddresses;
    SDeviceInfo deviceInfo;
    QString error;
    virtualOtpSequence(correlator, deviceId, otpData, requestedOtpAddresses, deviceInfo, error);
    logError(QStringLiteral("Virtual OTP sequence"), error);
    emit virtualOtpSequenceDone(
        correlator, deviceId, otpData, requestedOtpAddresses, deviceInfo, error);
}
