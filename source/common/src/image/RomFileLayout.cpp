#include "RomFileLayout.h"

#include "Helpers.h"
#include "ImageServices.h"
#include "OtpMap.h"
#include "Revision.h"

#include <QDebug>
#include <QVector>

#include <algorithm>

namespace {

// Every address of the ranges, ascending and unique.
QList<int> sortedUnique(QList<int> addresses)
{
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

QString hex4(int value)
{
    return toHexString(value, 4, true);
}

} // namespace

RomFileLayout::RomFileLayout(const QString& model, const QString& revision)
{
    buildIndex();
    init(model, revision);
}

RomFileLayout::RomFileLayout(const RomFileLayout& other)
    : allOtp(other.allOtp)
    , bootloader(other.bootloader)
    , firmware(other.firmware)
    , configuration(other.configuration)
    , waferInfo(other.waferInfo)
    , trimming(other.trimming)
    , mayConfigure(other.mayConfigure)
    , mayReconfigure(other.mayReconfigure)
    , reconfiguration(other.reconfiguration)
    , freeAccess(other.freeAccess)
    , mfrRevision(other.mfrRevision)
    , deviceModel(other.deviceModel)
    , deviceType(other.deviceType)
    , patchMarkerAddress(other.patchMarkerAddress)
    , patchMarkerValue(other.patchMarkerValue)
    , configIdAddress(other.configIdAddress)
    , paramStatusAddress(other.paramStatusAddress)
    , bootloaderJumpAddress(other.bootloaderJumpAddress)
    , applicationJumpAddress(other.applicationJumpAddress)
    , votpJumpAddress(other.votpJumpAddress)
    , votpBaseAddress(other.votpBaseAddress)
    , fwConfigAddress(other.fwConfigAddress)
    , fwPatchAddress(other.fwPatchAddress)
    , fwInvertsNonFw(other.fwInvertsNonFw)
{
    buildIndex();
}

RomFileLayout& RomFileLayout::operator=(const RomFileLayout& other)
{
    if (this == &other)
        return *this;
    allOtp = other.allOtp;
    bootloader = other.bootloader;
    firmware = other.firmware;
    configuration = other.configuration;
    waferInfo = other.waferInfo;
    trimming = other.trimming;
    mayConfigure = other.mayConfigure;
    mayReconfigure = other.mayReconfigure;
    reconfiguration = other.reconfiguration;
    freeAccess = other.freeAccess;
    mfrRevision = other.mfrRevision;
    deviceModel = other.deviceModel;
    deviceType = other.deviceType;
    patchMarkerAddress = other.patchMarkerAddress;
    patchMarkerValue = other.patchMarkerValue;
    configIdAddress = other.configIdAddress;
    paramStatusAddress = other.paramStatusAddress;
    bootloaderJumpAddress = other.bootloaderJumpAddress;
    applicationJumpAddress = other.applicationJumpAddress;
    votpJumpAddress = other.votpJumpAddress;
    votpBaseAddress = other.votpBaseAddress;
    fwConfigAddress = other.fwConfigAddress;
    fwPatchAddress = other.fwPatchAddress;
    fwInvertsNonFw = other.fwInvertsNonFw;
    return *this;
}

void RomFileLayout::buildIndex()
{
    listIndex = { &firmware, &waferInfo, &trimming, &configuration, &bootloader, &mayConfigure,
        &mayReconfigure, &reconfiguration, &freeAccess };
}

void RomFileLayout::reset()
{
    mfrRevision.clear();
    deviceModel.clear();
    deviceType = 0;
    patchMarkerAddress = -1;
    patchMarkerValue = -1;
    configIdAddress = -1;
    paramStatusAddress = -1;
    bootloaderJumpAddress = -1;
    applicationJumpAddress = -1;
    votpJumpAddress = -1;
    votpBaseAddress = -1;
    fwConfigAddress = -1;
    fwPatchAddress = -1;
    fwInvertsNonFw = false;
    allOtp.clear();
    bootloader.clear();
    firmware.clear();
    configuration.clear();
    waferInfo.clear();
    trimming.clear();
    mayConfigure.clear();
    mayReconfigure.clear();
    reconfiguration.clear();
    freeAccess.clear();
}

void RomFileLayout::init(const QString& model, const QString& revision)
{
    // The arguments may be this layout's own members: copy them before the reset.
    const QString newModel = model;
    const QString newRevision = revision;
    reset();
    deviceModel = newModel;
    mfrRevision = newRevision;

    const SImageModelFacts facts = ImageServices::instance().modelFacts(model);
    // A model that the catalogue does not know (type 0 or 1) has no layout.
    deviceType = facts.deviceType;
    if (mfrRevision.isEmpty())
        mfrRevision = facts.revision;
    mfrRevision = formatRevision(mfrRevision, true, false);

    if (deviceType != 4 && deviceType != 5) {
        deviceType = 1;
        return;
    }
    if (deviceType == 5)
        initPimo();
    else
        initBelvanta(facts.isRD51xx, facts.isRD52xx);
    deriveCommon();
}

namespace {

// The maximal runs of ascending addresses covered by the given ranges.
OtpRangeList mergedRuns(OtpRangeList ranges)
{
    std::sort(ranges.begin(), ranges.end());
    OtpRangeList runs;
    for (const OtpRange& range : ranges) {
        if (range.second < range.first)
            continue;
        if (!runs.isEmpty() && range.first <= runs.last().second + 1)
            runs.last().second = qMax(runs.last().second, range.second);
        else
            runs.append(range);
    }
    return runs;
}

// allOtp minus the given lists, as runs.
OtpRangeList remainder(const OtpRangeList& all, const QList<const OtpRangeList*>& taken)
{
    OtpRangeList left;
    const OtpRangeList allRuns = mergedRuns(all);
    OtpRangeList takenRanges;
    for (const OtpRangeList* list : taken)
        takenRanges.append(*list);
    const OtpRangeList takenRuns = mergedRuns(takenRanges);
    for (OtpRange run : allRuns) {
        for (const OtpRange& cut : takenRuns) {
            if (cut.second < run.first || cut.first > run.second)
                continue;
            if (cut.first > run.first)
                left.append({ run.first, cut.first - 1 });
            run.first = cut.second + 1;
            if (run.first > run.second)
                break;
        }
        if (run.first <= run.second)
            left.append(run);
    }
    return left;
}

OtpRangeList withoutAddress(const OtpRangeList& ranges, int address)
{
    QList<int> addresses = RomFileLayout::rangesToAddresses(ranges);
    addresses.removeAll(address);
    return RomFileLayout::addressesToRanges(addresses);
}

} // namespace

void RomFileLayout::initPimo()
{
    allOtp = { { 0x0000, 0x2FFF } };
    const int L = allOtp.last().second;

    if (compareRevisions(mfrRevision, QStringLiteral("RevA 01.05.05")) >= 0)
        configuration
            = { { 0x0C12, 0x0D26 }, { 0x0D27, 0x0E66 }, { 0x0E67, 0x0E6A }, { 0x0E6B, 0x0FFF } };
    else if (compareRevisions(mfrRevision, QStringLiteral("RevA 01.02.66")) >= 0)
        configuration
            = { { 0x0C12, 0x0D22 }, { 0x0D23, 0x0E62 }, { 0x0E63, 0x0E66 }, { 0x0E67, 0x0FFF } };
    else if (compareRevisions(mfrRevision, QStringLiteral("RevA 01.02.63")) >= 0)
        configuration
            = { { 0x0C12, 0x0D21 }, { 0x0D22, 0x0E61 }, { 0x0E62, 0x0E65 }, { 0x0E66, 0x0FFF } };
    else if (compareRevisions(mfrRevision, QStringLiteral("RevA 01.02.61")) >= 0)
        configuration
            = { { 0x0C12, 0x0D20 }, { 0x0D21, 0x0E60 }, { 0x0E61, 0x0E64 }, { 0x0E65, 0x0FFF } };
    else
        configuration
            = { { 0x0C12, 0x0D1F }, { 0x0D20, 0x0E5F }, { 0x0E60, 0x0E63 }, { 0x0E64, 0x0FFF } };
    configuration.append({ 0x1C00, 0x1FFF });
    configuration.append({ 0x2C00, 0x2FFF });

    configIdAddress = configuration[0].first;
    paramStatusAddress = configIdAddress + 1;
    waferInfo = { { 0x0C00, 0x0C05 } };
    trimming = { { 0x0C06, 0x0C11 } };
    reconfiguration = { configuration[4] };
    firmware = remainder(allOtp, { &configuration, &trimming, &waferInfo });
    freeAccess
        = withoutAddress(OtpRangeList { configuration[0], configuration[1] }, configIdAddress);
    bootloader = { { L - 0x11F, L - 0x100 }, { L - 0xFF, L } };
    fwPatchAddress = firmware.first().first + 0x0D;
    mayConfigure = configuration;
    mayReconfigure = trimming;
    mayReconfigure.append(configuration[0]);
    votpBaseAddress = configIdAddress & 0xF000;
}

void RomFileLayout::initBelvanta(bool isRD51xx, bool isRD52xx)
{
    allOtp = { { 0x0000, 0x1FFF } };
    const int L = allOtp.last().second;

    if (compareRevisions(mfrRevision, QStringLiteral("RevB 00.98.48")) >= 0) {
        configuration
            = { { 0x0D00, 0x0FF9 }, { 0x1009, 0x1009 }, { 0x100A, 0x10F8 }, { 0x10F9, 0x1208 } };
    } else if (compareRevisions(mfrRevision, QStringLiteral("RevB 0.9.6")) >= 0) {
        const int end = (isRD51xx || isRD52xx) ? 0x1207 : 0x11D3;
        configuration
            = { { 0x0D00, 0x0FF9 }, { 0x1009, 0x1009 }, { 0x100A, 0x10F7 }, { 0x10F8, end } };
    } else if (compareRevisions(mfrRevision, QStringLiteral("RevB 0.9.3")) >= 0) {
        const int end = isRD51xx ? 0x122F : 0x11F3;
        configuration
            = { { 0x0C00, 0x0FF9 }, { 0x1009, 0x1009 }, { 0x100A, 0x10FF }, { 0x1100, end } };
    } else {
        configuration
            = { { 0x0C00, 0x0FF9 }, { 0x1009, 0x1009 }, { 0x100A, 0x10FF }, { 0x1100, 0x11FF } };
    }
    if (compareRevisions(mfrRevision, QStringLiteral("RevB 00.94.32")) == 0) {
        configuration[0].second -= 0x60;
        configuration.append({ configuration[0].second + 1, 0x0FF9 });
    }

    configIdAddress = configuration[1].first;
    paramStatusAddress = configIdAddress + 1;
    waferInfo = { { 0x0FFA, 0x0FFF } };
    trimming = { { 0x1000, 0x1008 } };
    reconfiguration = { configuration[0] };
    firmware = remainder(allOtp, { &configuration, &trimming, &waferInfo });
    freeAccess
        = withoutAddress(OtpRangeList { configuration[1], configuration[2] }, configIdAddress);
    bootloader = { { L - 0xFF, L } };
    fwPatchAddress = firmware.first().first
        + (compareRevisions(mfrRevision, QStringLiteral("RevB 00.94.26")) < 0 ? 0x0B : 0x0D);
    mayConfigure = configuration;
    mayReconfigure = trimming;
    mayReconfigure.append(configuration[1]);
    votpBaseAddress = configIdAddress & 0xF000;
}

void RomFileLayout::deriveCommon()
{
    patchMarkerAddress = PatchMarker::address;
    patchMarkerValue = PatchMarker::value;
    bootloaderJumpAddress = bootloader.last().first;
    applicationJumpAddress = firmware.first().first;
    votpJumpAddress = applicationJumpAddress + 7;
    fwConfigAddress = applicationJumpAddress + 8;
    fwInvertsNonFw = (deviceType == 4);
}

bool RomFileLayout::isFirmwareAddress(int address) const
{
    return findRange(address, firmware) >= 0;
}

int RomFileLayout::getBlankValue(int address) const
{
    if (fwInvertsNonFw && !isFirmwareAddress(address))
        return 0;
    return 0xFFFF;
}

int RomFileLayout::findRange(int address, const OtpRangeList& ranges)
{
    for (int i = 0; i < ranges.size(); ++i) {
        if (ranges[i].first <= address && address <= ranges[i].second)
            return i;
    }
    return -1;
}

QList<int> RomFileLayout::expandRange(const OtpRange& range)
{
    QList<int> addresses;
    if (range.second >= range.first)
        addresses.reserve(range.second - range.first + 1);
    for (int a = range.first; a <= range.second; ++a)
        addresses.append(a);
    return addresses;
}

QList<int> RomFileLayout::rangesToAddresses(const OtpRangeList& ranges)
{
    QList<int> addresses;
    for (const OtpRange& range : ranges)
        addresses.append(expandRange(range));
    return sortedUnique(addresses);
}

OtpRangeList RomFileLayout::addressesToRanges(const QList<int>& addresses)
{
    OtpRangeList ranges;
    for (int a : addresses) {
        if (!ranges.isEmpty() && ranges.last().second + 1 == a)
            ranges.last().second = a;
        else
            ranges.append({ a, a });
    }
    return ranges;
}

QString RomFileLayout::rangesToText(
    const OtpRangeList& ranges, const QString& format, const QString& separator, bool normalise)
{
    const OtpRangeList list = normalise ? mergedRuns(ranges) : ranges;
    QStringList pieces;
    pieces.reserve(list.size());
    for (const OtpRange& range : list)
        pieces.append(format.arg(hex4(range.first), hex4(range.second)));
    return pieces.join(separator);
}

QList<int> RomFileLayout::getOtpAddresses() const
{
    return rangesToAddresses(allOtp);
}

int RomFileLayout::getOtpStartAddress() const
{
    const OtpRangeList runs = mergedRuns(allOtp);
    return runs.isEmpty() ? -1 : runs.first().first;
}

int RomFileLayout::getOtpEndAddress() const
{
    const OtpRangeList runs = mergedRuns(allOtp);
    return runs.isEmpty() ? -1 : runs.last().second;
}

QList<int> RomFileLayout::getAddressesInRange(const OtpRangeList& ranges, int from, int to)
{
    QList<int> result;
    for (int a : rangesToAddresses(ranges)) {
        if (from <= a && a <= to)
            result.append(a);
    }
    return result;
}

OtpRangeList RomFileLayout::getAllRanges() const
{
    OtpRangeList all;
    for (const OtpRangeList* list : listIndex)
        all.append(*list);
    return all;
}

bool RomFileLayout::requiresUnrestrictedAccess(const QList<int>& addresses) const
{
    for (int a : addresses) {
        if (findRange(a, freeAccess) < 0)
            return true;
    }
    return false;
}

void RomFileLayout::filterData(
    QMap<int, int>& data, OtpRangeList& ranges, bool paramStatusFlag) const
{
    QList<int> removed;
    for (auto it = data.begin(); it != data.end();) {
        if (findRange(it.key(), ranges) < 0) {
            removed.append(it.key());
            it = data.erase(it);
        } else {
            ++it;
        }
    }
    if (deviceType == 4 || deviceType == 5) {
        // The configuration-ID word is never programmed from an image.
        data.remove(configIdAddress);
        if (!removed.contains(configIdAddress))
            removed.append(configIdAddress);
    }
    if (deviceType == 4) {
        auto it = data.find(paramStatusAddress);
        if (it != data.end()) {
            it.value() &= ~4;
            if (paramStatusFlag)
                it.value() |= 4;
        }
    }
    if (removed.isEmpty())
        return;
    const QString format = QStringLiteral("[%1-%2]");
    const QString separator = QStringLiteral(",");
    qCritical().noquote() << QStringLiteral("FilterData: Removed data size %1, removed items: %2")
                                 .arg(removed.size())
                                 .arg(rangesToText(addressesToRanges(sortedUnique(removed)), format,
                                     separator, true));
    qCritical().noquote() << QStringLiteral(
        "FilterData: Remaining data size %1, remaining items: %2")
                                 .arg(data.size())
                                 .arg(rangesToText(
                                     addressesToRanges(data.keys()), format, separator, true));
}

int RomFileLayout::reconfigBlankValue() const
{
    return fwInvertsNonFw ? 0 : 0xFFFF;
}

void RomFileLayout::encodeReconfigHeader(
    int& word0, int& word1, int length, int offset, bool isProg, bool isInvl) const
{
    word0 = length & 0xFFF;
    if (deviceType == 5) {
        word0 |= 0x1000;
        if (!isInvl)
            word0 |= 0x2000;
        if (!isProg)
            word0 |= 0x4000;
    } else if (deviceType == 4) {
        if (isInvl)
            word0 |= 0x2000;
        if (isProg)
            word0 |= 0x4000;
    }
    word1 = offset & 0x3FF;
}

void RomFileLayout::decodeReconfigHeader(
    int word0, int word1, int& length, int& offset, bool& isProg, bool& isInvl) const
{
    if (word0 == reconfigBlankValue()) {
        length = 0;
        offset = 0;
        isProg = true;
        isInvl = false;
        return;
    }
    length = word0 & 0xFFF;
    offset = word1 & 0x3FF;
    if (deviceType == 5) {
        isInvl = (word0 & 0x2000) == 0;
        isProg = (word0 & 0x4000) == 0;
    } else if (deviceType == 4) {
        isInvl = (word0 & 0x2000) != 0;
        isProg = (word0 & 0x4000) != 0;
    } else {
        isProg = true;
        isInvl = false;
    }
}

bool RomFileLayout::isBlankReconfigHeader(int word0, int word1) const
{
    return word0 == reconfigBlankValue() && word1 == reconfigBlankValue();
}

void RomFileLayout::packReconfigWord(int& packed, int value, bool isProg, bool isInvl)
{
    packed = (value & 0xFFFF) | (isProg ? 0 : 0x10000) | (isInvl ? 0x20000 : 0);
}

void RomFileLayout::unpackReconfigWord(int packed, int& value, bool& isProg, bool& isInvl)
{
    value = packed & 0xFFFF;
    isProg = (packed & 0x10000) == 0;
    isInvl = (packed & 0x20000) != 0;
}

bool RomFileLayout::createReconfigChain(const QMap<int, int>& otpData, int reconfigStart,
    int reconfigEnd, int freeAddress, QList<int>& dataAddresses, QList<int>& otpAddresses,
    QList<int>& otpValues, int& freePctBefore, int& freePctAfter) const
{
    dataAddresses.clear();
    otpAddresses.clear();
    otpValues.clear();
    freePctBefore = -1;
    freePctAfter = -1;
    if (reconfiguration.isEmpty() || mayReconfigure.isEmpty())
        return false;

    // The area the device reports must lie inside the layout's reconfiguration
    // range and the chain must start inside it: OTP words outside it may be
    // firmware and cannot be written twice.
    const OtpRange& area = reconfiguration.first();
    if (reconfigStart < area.first || reconfigEnd > area.second || reconfigEnd <= reconfigStart
        || freeAddress < reconfigStart || freeAddress > reconfigEnd + 1) {
        qWarning().noquote() << QStringLiteral(
            "createReconfigChain: Reconfiguration area %1 to %2 with first free "
            "address %3 lies outside %4")
                                    .arg(hex4(reconfigStart), hex4(reconfigEnd), hex4(freeAddress),
                                        rangesToText(reconfiguration, QStringLiteral("[%1-%2]"),
                                            QStringLiteral(","), false));
        return false;
    }

    const int base = mayReconfigure.first().first;
    QList<int> candidates = rangesToAddresses(mayReconfigure);
    if (const OtpMapBase* map = ImageServices::instance().currentOtpMap()) {
        while (!candidates.isEmpty()) {
            const OtpValue* value = map->findValueAt(candidates.last());
            if (!value || !value->isReserved())
                break;
            candidates.removeLast();
        }
    }
    QList<int> words;
    for (int a : candidates) {
        if (otpData.contains(a))
            words.append(a);
    }

    const int startFlags = (deviceType == 5) ? 0x7000 : 0;
    const int doneFlags = (deviceType == 4) ? 0x4000 : (deviceType == 5 ? 0x3000 : 0);
    int t = freeAddress;
    int i = 0;
    while (i < words.size()) {
        int n = 1;
        while (i + n < words.size() && words[i + n] == words[i + n - 1] + 1)
            ++n;
        const int a = words[i];
        otpAddresses << t << t + 1;
        otpValues << ((n & 0xFFF) | startFlags) << ((a - base) & 0x3FF);
        for (int k = 0; k < n; ++k) {
            const int w = words[i + k];
            dataAddresses.append(w);
            otpAddresses.append(t + 2 + k);
            otpValues.append(otpData.value(w));
        }
        otpAddresses.append(t);
        otpValues.append((n & 0xFFF) | doneFlags);
        t += n + 2;
        i += n;
    }

    const double total = double(reconfigEnd - reconfigStart);
    freePctBefore = int(100.0 - double(freeAddress - reconfigStart) / total * 100.0);
    freePctAfter = int(100.0 - double(t - reconfigStart) / total * 100.0);
    if (otpAddresses.isEmpty())
        return true;
    return reconfigEnd >= t;
}

void RomFileLayout::applyReconfigChain(
    QMap<int, int>& otpData, const QList<int>& otpAddresses, const QList<int>& otpValues)
{
    const int count = qMin(otpAddresses.size(), otpValues.size());
    for (int i = 0; i < count; ++i) {
        if (otpAddresses[i] == -1 || (otpValues[i] & 0x30000) != 0)
            continue;
        otpData[otpAddresses[i]] = otpValues[i] & 0xFFFF;
    }
}

void RomFileLayout::printReconfigChain(
    const QList<int>& otpAddresses, const QList<int>& otpValues) const
{
    const int count = qMin(otpAddresses.size(), otpValues.size());
    const int first = otpAddresses.indexOf(-1);
    if (reconfiguration.isEmpty() || first < 0 || first >= count)
        return;
    int header = 0;
    int i = 0;
    while (i < count) {
        if (otpAddresses[i] != -1) {
            ++i;
            continue;
        }
        ++header;
        int length = 0;
        int offset = 0;
        bool isProg = true;
        bool isInvl = false;
        if (otpValues[i] != reconfigBlankValue()) {
            const int word1 = (i + 1 < count) ? otpValues[i + 1] : reconfigBlankValue();
            decodeReconfigHeader(otpValues[i], word1, length, offset, isProg, isInvl);
        }
        const int headerStart = reconfiguration.first().first + (i - first);
        const int headerEnd = headerStart + length + 1;
        qDebug().noquote() << QStringLiteral("printChain: Reconfig header %1, Header Start %2, "
                                             "Header End %3, Content Offset %4, Content Length "
                                             "%5, isProg %6, isInvl %7")
                                  .arg(header)
                                  .arg(hex4(headerStart), hex4(headerEnd), hex4(offset))
                                  .arg(length)
                                  .arg(isProg ? 1 : 0)
                                  .arg(isInvl ? 1 : 0);
        i += length + 2;
    }
}
