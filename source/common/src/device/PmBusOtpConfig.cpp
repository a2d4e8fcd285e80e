// The PmBus manager's OTP configuration read: the once-programmed
// configuration words and the chain of reconfiguration records with the free
// space left in its area.

#include "PmBusManager.h"

#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"

#include <QHash>
#include <QSet>

#include <algorithm>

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
