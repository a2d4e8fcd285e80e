// The PmBus manager's OTP configuration: the read of the once-programmed
// configuration words and the chain of reconfiguration records with the free
// space left in its area; the configuration write (direct or as a new chain
// record) and the firmware's manufacturer store.

#include "PmBusManager.h"

#include "Ftdi_i2c.h"
#include "Helpers.h"
#include "Logger.h"
#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace PmBusCommands;
using namespace PmBusDevice;

namespace {

// The window of OTP words read at a time while walking the chain.
const int chainWindowWords = 64;

QList<int> span(int from, int to)
{
    QList<int> addresses;
    for (int address = from; address <= to; ++address) {
        addresses << address;
    }
    return addresses;
}

} // namespace

void PmBusManager::readOtpConfig(void* correlator, const SDeviceId& deviceId, bool skipValues)
{
    int reconfigStart = -1;
    int reconfigEnd = -1;
    int freeAddress = -1;
    int freePercent = -1;
    QList<int> otpAddresses;
    QList<int> otpValues;
    QMap<int, int> otpData;
    QString error;

    SDeviceInfo info;
    const bool known = lookupDevice(deviceId, info);
    const RomFileLayout layout = known ? info.romFileLayout : layoutOf(deviceId);
    readOtpConfig(correlator, deviceId, layout, skipValues, reconfigStart, reconfigEnd,
        freeAddress, freePercent, otpAddresses, otpValues, error);
    if (error.isEmpty() && known) {
        RomFileLayout::applyReconfigChain(otpData, otpAddresses, otpValues);
    }
    logError(QStringLiteral("ReadOTPConfig"), error);
    emit readOtpConfigDone(correlator, deviceId, skipValues, reconfigStart, reconfigEnd,
        freeAddress, freePercent, otpData, otpAddresses, otpValues, error);
}

void PmBusManager::readOtpConfig(void* correlator, const SDeviceId& deviceId,
    const RomFileLayout& layout, bool skipValues, int& reconfigStart, int& reconfigEnd,
    int& freeAddress, int& freePercent, QList<int>& otpAddresses, QList<int>& otpValues,
    QString& error)
{
    freeAddress = -1;
    freePercent = -1;
    otpAddresses.clear();
    otpValues.clear();

    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    const auto readWords = [&](const QList<int>& addresses, QList<int>& values) {
        readOtpInFirmwareOrBootloader(
            correlator, deviceId, isFirmware, addresses, values, error, false, -1, -1);
    };

    if (!skipValues) {
        QSet<int> configured;
        for (const OtpRangeList* ranges : { &layout.waferInfo, &layout.trimming,
                 &layout.configuration }) {
            for (int address : RomFileLayout::rangesToAddresses(*ranges)) {
                configured.insert(address);
            }
        }
        for (int address : RomFileLayout::rangesToAddresses(layout.reconfiguration)) {
            configured.remove(address);
        }
        QList<int> addresses = configured.values();
        std::sort(addresses.begin(), addresses.end());
        QList<int> values;
        readWords(addresses, values);
        if (!error.isEmpty()) {
            return;
        }
        for (int i = 0; i < addresses.size() && i < values.size(); ++i) {
            otpAddresses << addresses.at(i);
            otpValues << values.at(i);
        }
    }

    if (layout.reconfiguration.isEmpty()) {
        return;
    }
    if (layout.mayReconfigure.isEmpty()) {
        error = QStringLiteral("The OTP layout of %1 has no reconfigurable range")
                    .arg(layout.getDeviceModel());
        return;
    }
    reconfigStart = layout.reconfiguration.first().first;
    reconfigEnd = layout.reconfiguration.first().second;
    freeAddress = reconfigEnd;
    const int base = layout.mayReconfigure.first().first;
    const int areaStart = reconfigStart;
    const int areaEnd = reconfigEnd;

    QHash<int, int> cache;
    const auto cacheWords = [&](const QList<int>& addresses) {
        QList<int> values;
        readWords(addresses, values);
        for (int i = 0; i < addresses.size() && i < values.size(); ++i) {
            cache.insert(addresses.at(i), values.at(i));
        }
    };
    const auto cacheWindow = [&](int from, int to) {
        from = qMax(from, areaStart);
        to = qMin(to, areaEnd);
        if (from <= to) {
            cacheWords(span(from, to));
        }
    };

    const bool smallArea = areaEnd - areaStart <= chainWindowWords - 1;
    int p = areaStart;
    if (smallArea) {
        cacheWords({ p, p + 1 });
        if (error.isEmpty()
            && !layout.isBlankReconfigHeader(cache.value(p), cache.value(p + 1))) {
            cacheWords(RomFileLayout::rangesToAddresses(layout.reconfiguration));
        }
    }
    while (error.isEmpty() && p < areaEnd) {
        if (!smallArea) {
            if (!cache.contains(p)) {
                cacheWindow(p, p + chainWindowWords - 1);
            }
            QList<int> missing;
            for (int address : { p, p + 1 }) {
                if (!cache.contains(address)) {
                    missing << address;
                }
            }
            if (error.isEmpty() && !missing.isEmpty()) {
                cacheWords(missing);
            }
            if (!error.isEmpty()) {
                break;
            }
        }
        const int word0 = cache.value(p);
        const int word1 = cache.value(p + 1);
        if (layout.isBlankReconfigHeader(word0, word1)) {
            freeAddress = p;
            break;
        }
        int length = -1;
        int offset = -1;
        bool isProg = false;
        bool isInvl = false;
        layout.decodeReconfigHeader(word0, word1, length, offset, isProg, isInvl);
        otpAddresses << -1 << -1;
        otpValues << word0 << word1;
        if (!skipValues && length > 0) {
            const int first = p + 2;
            const int last = p + 1 + length;
            if (!cache.contains(qMax(first, areaStart)) || !cache.contains(qMin(last, areaEnd))) {
                cacheWindow(first, last);
                if (!error.isEmpty()) {
                    break;
                }
            }
            for (int j = 0; j < length; ++j) {
                int packed = 0;
                RomFileLayout::packReconfigWord(packed, cache.value(first + j), isProg, isInvl);
                otpAddresses << base + offset + j;
                otpValues << packed;
            }
        }
        p += length + 2;
        if (isProg && !isInvl && length == 0 && offset == 0) {
            reconfigStart = p;
        }
    }
    if (!error.isEmpty()) {
        return;
    }
    // A restart record that leaves no room makes the area full.
    freePercent = reconfigEnd > reconfigStart
        ? int(100 - double(freeAddress - reconfigStart) / (reconfigEnd - reconfigStart) * 100)
        : 0;
}

void PmBusManager::writeOtpConfig(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify,
    int& bitErrorCount, QString& error)
{
    if (!reconfigure) {
        writeOtp(correlator, deviceId, otpAddresses, otpValues, verify, bitErrorCount, error);
        logError(QStringLiteral("WriteOTPConfig configure"), error);
        qCritical("WriteOtpConfig: Wrote configuration size %d", int(otpAddresses.size()));
        return;
    }
    if (otpAddresses.size() != otpValues.size()) {
        error = QStringLiteral("Write OTP: %1 addresses and %2 values")
                    .arg(otpAddresses.size())
                    .arg(otpValues.size());
        return;
    }

    bool writable = false;
    isOtpTimingWritable(deviceId, writable, error);
    if (!error.isEmpty()) {
        return;
    }
    const RomFileLayout layout = layoutOf(deviceId);
    int reconfigStart = -1;
    int reconfigEnd = -1;
    int freeAddress = -1;
    int freePercent = -1;
    QList<int> chainAddresses;
    QList<int> chainValues;
    readOtpConfig(correlator, deviceId, layout, true, reconfigStart, reconfigEnd, freeAddress,
        freePercent, chainAddresses, chainValues, error);
    if (!error.isEmpty()) {
        return;
    }

    QMap<int, int> image;
    for (int i = 0; i < otpAddresses.size(); ++i) {
        image.insert(otpAddresses.at(i), otpValues.at(i));
    }
    QList<int> dataAddresses;
    QList<int> recordAddresses;
    QList<int> recordValues;
    int freeBefore = -1;
    int freeAfter = -1;
    if (!layout.createReconfigChain(image, reconfigStart, reconfigEnd, freeAddress, dataAddresses,
            recordAddresses, recordValues, freeBefore, freeAfter)) {
        // Nothing was written: that is no success.
        error = layout.reconfiguration.isEmpty()
            ? QStringLiteral("The OTP layout of %1 has no reconfiguration area")
                  .arg(layout.getDeviceModel())
            : QStringLiteral("The reconfiguration does not fit into the free OTP space "
                             "(%1 % free)")
                  .arg(freePercent);
        return;
    }
    if (recordAddresses.isEmpty()) {
        return;
    }
    writeOtp(correlator, deviceId, recordAddresses, recordValues, verify, bitErrorCount, error);
    logError(QStringLiteral("WriteOTPConfig reconfigure"), error);
    qCritical("WriteOtpConfig: Wrote reconfiguration %d size", int(recordAddresses.size()));
}

void PmBusManager::writeOtpConfig(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify)
{
    QString error;
    int bitErrorCount = 0;
    {
        CriticalScope scope(correlator, error);
        if (error.isEmpty()) {
            writeOtpConfig(correlator, deviceId, otpAddresses, otpValues, reconfigure, verify,
                bitErrorCount, error);
        }
    }
    logError(QStringLiteral("WriteOTPConfig"), error);
    emit writeOtpConfigDone(correlator, deviceId, otpAddresses, otpValues, reconfigure, verify,
        bitErrorCount, error);
}

void PmBusManager::writeOtpMfrStore(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify,
    int bitErrorCount, QString& error)
{
    Q_UNUSED(reconfigure)
    Q_UNUSED(verify)
    const int count = otpAddresses.size();
    if (otpValues.size() != count) {
        error = QStringLiteral("Write OTP: %1 addresses and %2 values")
                    .arg(count)
                    .arg(otpValues.size());
        return;
    }
    {
        LogTextStream data;
        data << "This is the data supplied to writeOtpMfrStore (in hex)\n";
        for (int i = 0; i < count; ++i) {
            data << "  @" << toHexString(otpAddresses.at(i), 4, true) << "  "
                 << toHexString(otpValues.at(i), 4, true) << "\n";
        }
    }

    // Logged when the worker ends, also part-way after a failure.
    LogTextStream steps;
    const QString& serial = deviceId.serialNumber;
    ftdiI2cPmBusSendByte(serial, deviceId.address, MFR_STORE_CONFIG_BEGIN, error, true);
    if (error.isEmpty()) {
        steps << "MFR_STORE_CONFIG_BEGIN\n";
        for (int i = 0; i < count; ++i) {
            const int word
                = int((quint32(otpValues.at(i)) & 0xFFFF) << 16 | (quint32(otpAddresses.at(i)) & 0xFFFF));
            ftdiI2cPmBusWriteDoubleWord(
                serial, deviceId.address, MFR_STORE_CONFIG_ADDR_WRITE, word, error, true);
            if (!error.isEmpty()) {
                break;
            }
            steps << "MFR_STORE_CONFIG_ADDR_WRITE value=" << toHexString(word, 8, true) << "\n";
            emit writeOtpProgress(correlator, i + 1, count - i - 1, bitErrorCount);
        }
    }
    if (error.isEmpty()) {
        ftdiI2cPmBusSendByte(serial, deviceId.address, MFR_STORE_CONFIG_END, error, true);
        if (error.isEmpty()) {
            steps << "MFR_STORE_CONFIG_END\n";
        }
    }
}

void PmBusManager::writeOtpMfrStore(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify)
{
    QString error;
    {
        CriticalScope scope(correlator, error);
        if (error.isEmpty()) {
            writeOtpMfrStore(
                correlator, deviceId, otpAddresses, otpValues, reconfigure, verify, 0, error);
        }
    }
    logError(QStringLiteral("WriteOTPMfrStore"), error);
    emit writeOtpMfrStoreDone(
        correlator, deviceId, otpAddresses, otpValues, reconfigure, verify, 0, error);
}
