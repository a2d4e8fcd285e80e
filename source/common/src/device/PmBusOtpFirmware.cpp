// The PmBus manager's OTP reads and writes: the requests, the choice between
// the firmware and the bootloader path, the path through the running
// firmware (access mode, address pointer, block reads of MFR_OTP_READ_DATA,
// command sequences to MFR_OTP_WRITE_DATA) and the read-back verification.

#include "PmBusManager.h"

#include "DeviceSecrets.h"
#include "Ftdi_i2c.h"
#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"

#include <QDebug>
#include <QHash>
#include <QVector>

using namespace PmBusCommands;
using namespace PmBusDevice;

void PmBusManager::readOtp(
    void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses)
{
    QString error;
    QList<int> values;
    QMap<int, int> otpData;
    readOtp(correlator, deviceId, otpAddresses, values, error);
    if (error.isEmpty()) {
        for (int i = 0; i < otpAddresses.size() && i < values.size(); ++i) {
            otpData.insert(otpAddresses.at(i), values.at(i));
        }
    }
    logError(QStringLiteral("Read OTP"), error);
    emit readOtpDone(correlator, deviceId, otpData, error);
}

void PmBusManager::readOtp(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error)
{
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    readOtpInFirmwareOrBootloader(
        correlator, deviceId, isFirmware, otpAddresses, otpValues, error, false, -1, -1);
}

void PmBusManager::readOtpInFirmwareOrBootloader(void* correlator, const SDeviceId& deviceId,
    bool isFirmware, const QList<int>& otpAddresses, QList<int>& otpValues, QString& error,
    bool verifying, int vrrLevel, int clockDivider)
{
    if (isFirmware) {
        readOtpInFirmware(correlator, deviceId, otpAddresses, otpValues, error);
    } else {
        readOtpInBootloader(correlator, deviceId, otpAddresses, otpValues, error, verifying,
            vrrLevel, clockDivider);
    }
}

namespace {

// Runs an OTP loop through the firmware inside its access mode: the OTP mode,
// or the unrestricted one (the access code) when an address needs it, and
// the end of access afterwards whatever the loop's result. The loop's error
// is the result unless ending the access fails.
template <typename Loop>
void withFirmwareOtpAccess(const SDeviceId& deviceId, const QList<int>& otpAddresses,
    const char* what, QString& error, Loop loop)
{
    const bool unrestricted = layoutOf(deviceId).requiresUnrestrictedAccess(otpAddresses);
    int mode = AccessFirmwareOtp;
    if (unrestricted) {
        quint16 code = 0;
        if (!DeviceSecrets::otpAccessCode(code, error)) {
            return;
        }
        qDebug("F/W OTP %s: Removing access restrictions", what);
        mode = code;
    }
    ftdiI2cPmBusWriteWord(
        deviceId.serialNumber, deviceId.address, MFR_ACCESS_MODE, mode, error, true);
    if (!error.isEmpty()) {
        return;
    }

    QString loopError;
    loop(loopError);
    if (unrestricted) {
        qDebug("F/W OTP %s: Restoring access restrictions", what);
    }
    ftdiI2cPmBusWriteWord(
        deviceId.serialNumber, deviceId.address, MFR_ACCESS_MODE, AccessEnd, error, true);
    if (error.isEmpty()) {
        error = loopError;
    }
}

// The values of a write list with every repeated address given its last value.
QList<int> withLastValues(const QList<int>& otpAddresses, const QList<int>& otpValues)
{
    QHash<int, int> last;
    for (int i = 0; i < otpAddresses.size(); ++i) {
        last.insert(otpAddresses.at(i), otpValues.at(i));
    }
    if (last.size() == otpAddresses.size()) {
        return otpValues;
    }
    QList<int> values;
    values.reserve(otpAddresses.size());
    for (int address : otpAddresses) {
        values << last.value(address);
    }
    return values;
}

} // namespace

void PmBusManager::readOtpInFirmware(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error)
{
    withFirmwareOtpAccess(deviceId, otpAddresses, "READ", error, [&](QString& loopError) {
        readOtpInFirmwareWithAccess(correlator, deviceId, otpAddresses, otpValues, loopError);
    });
}

void PmBusManager::readOtpInFirmwareWithAccess(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error)
{
    setCancelledCorrelator(nullptr);
    for (int start = 0; start < otpAddresses.size();) {
        const int end = otpRunEnd(otpAddresses, start, false);
        const int count = end - start;
        if (!otpRunContinues(otpAddresses, start, false)) {
            ftdiI2cPmBusWriteWord(deviceId.serialNumber, deviceId.address, MFR_ADDRESS_POINTER,
                otpAddresses.at(start), error, true);
            if (!error.isEmpty()) {
                return;
            }
        }
        QVector<int> words(count);
        ftdiI2cPmBusReadBlock(deviceId.serialNumber, deviceId.address, MFR_OTP_READ_DATA,
            words.data(), count, error, false);
        if (!error.isEmpty()) {
            return;
        }
        for (int word : qAsConst(words)) {
            otpValues << (word & 0xFFFF);
        }
        if (isCancelled(correlator)) {
            error = cancelledText();
            return;
        }
        emit readOtpProgress(correlator, end, otpAddresses.size() - end);
        start = end;
    }
}

void PmBusManager::writeOtp(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify)
{
    QString error;
    int bitErrorCount = 0;
    {
        CriticalScope scope(correlator, error);
        if (error.isEmpty()) {
            writeOtp(correlator, deviceId, otpAddresses, otpValues, verify, bitErrorCount, error);
        }
    }
    logError(QStringLiteral("Write OTP"), error);
    emit writeOtpDone(correlator, deviceId, otpAddresses, otpValues, verify, bitErrorCount, error);
}

void PmBusManager::writeOtp(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify, int& bitErrorCount,
    QString& error)
{
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    writeOtpAndVerify(correlator, deviceId, isFirmware, otpAddresses, otpValues, verify,
        bitErrorCount, error);
}

void PmBusManager::writeOtpAndVerify(void* correlator, const SDeviceId& deviceId,
    bool isFirmware, const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify,
    int& bitErrorCount, QString& error)
{
    if (otpAddresses.size() != otpValues.size()) {
        error = QStringLiteral("Write OTP: %1 addresses and %2 values")
                    .arg(otpAddresses.size())
                    .arg(otpValues.size());
        return;
    }
    if (isFirmware) {
        writeOtpInFirmware(correlator, deviceId, otpAddresses, otpValues, bitErrorCount, error);
    } else {
        writeOtpInBootloader(
            correlator, deviceId, otpAddresses, otpValues, bitErrorCount, error, 1);
        if (error.isEmpty()) {
            // The second pass programs each word as the first pass left it: a
            // word written twice in the list (a record's header, begun and
            // then done) takes its last value at both places.
            writeOtpInBootloader(correlator, deviceId, otpAddresses,
                withLastValues(otpAddresses, otpValues), bitErrorCount, error, 2);
        }
    }
    if (!error.isEmpty() || !verify) {
        return;
    }

    QList<int> readBack;
    readOtpInFirmwareOrBootloader(
        correlator, deviceId, isFirmware, otpAddresses, readBack, error, true, -1, -1);
    if (!error.isEmpty()) {
        return;
    }
    QMap<int, int> written;
    QMap<int, int> read;
    for (int i = 0; i < otpAddresses.size(); ++i) {
        written.insert(otpAddresses.at(i), otpValues.at(i));
        read.insert(otpAddresses.at(i), readBack.value(i));
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // The low 16 bits are what was sent.
        const int sent = it.value() & 0xFFFF;
        if (sent != read.value(it.key())) {
            error = QString::asprintf("Wrote 0x%04X to address 0x%04X, but read back 0x%04X",
                uint(sent), uint(it.key()), uint(read.value(it.key())));
            return;
        }
    }
}

void PmBusManager::writeOtpInFirmware(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, int& bitErrorCount,
    QString& error)
{
    withFirmwareOtpAccess(deviceId, otpAddresses, "WRITE", error, [&](QString& loopError) {
        writeOtpInFirmwareWithAccess(
            correlator, deviceId, otpAddresses, otpValues, bitErrorCount, loopError);
    });
}

void PmBusManager::writeOtpInFirmwareWithAccess(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, int& bitErrorCount,
    QString& error)
{
    const QString& serial = deviceId.serialNumber;
    const char address = deviceId.address;
    ftdiI2cPmBusWriteDoubleWord(serial, address, MFR_OTP_STATUS, otpStatusReset, error, true);
    if (!error.isEmpty()) {
        return;
    }
    setCancelledCorrelator(nullptr);
    bitErrorCount = 0;
    for (int start = 0; start < otpAddresses.size();) {
        const int end = otpRunEnd(otpAddresses, start, false);
        const int count = end - start;
        const int first = otpAddresses.at(start);
        if (!otpRunContinues(otpAddresses, start, false)) {
            ftdiI2cPmBusWriteWord(serial, address, MFR_ADDRESS_POINTER, first, error, true);
            if (!error.isEmpty()) {
                return;
            }
        }
        QVector<int> words(count);
        for (int i = 0; i < count; ++i) {
            words[i] = otpValues.at(start + i) & 0xFFFF;
        }
        ftdiI2cPmBusWriteCommandSequence(
            serial, address, MFR_OTP_WRITE_DATA, words.constData(), count, error, false);
        if (!error.isEmpty()) {
            return;
        }
        int status = 0;
        ftdiI2cPmBusReadDoubleWord(serial, address, MFR_OTP_STATUS, status, error, true);
        if (!error.isEmpty()) {
            return;
        }
        qDebug("F/W OTP WRITE: OTP_STATUS=0x%08X, ADDRESS=[0x%04X..0x%04X; SZ=0x%02X] DATA=[%s]",
            uint(status), uint(first), uint(first + count - 1), uint(count),
            qPrintable(otpWordList(words.constData(), count)));
        if (status & otpStatusFailed) {
            error = QStringLiteral("OTP programming failed");
            return;
        }
        const int errors = otpStatusErrors(status);
        if (errors != 0) {
            bitErrorCount += errors;
            ftdiI2cPmBusWriteDoubleWord(
                serial, address, MFR_OTP_STATUS, otpStatusReset, error, true);
            if (!error.isEmpty()) {
                return;
            }
        }
        if (isCancelled(correlator)) {
            error = cancelledText();
            return;
        }
        emit writeOtpProgress(correlator, end, otpAddresses.size() - end, bitErrorCount);
        start = end;
    }
}
