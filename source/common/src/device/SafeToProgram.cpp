#include "SafeToProgram.h"

#include "Globals.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("SafeToProgram", text);
}

void listCells(const QList<int>& addresses, const QMap<int, int>& oldData,
    const QMap<int, int>& newData, bool warning)
{
    for (int address : addresses) {
        const QString line
            = QString::asprintf("  address = 0x%04X / old_data = 0x%04X / new_data = 0x%04X",
                address, uint(oldData.value(address, 0)), uint(newData.value(address)));
        if (warning)
            qWarning().noquote() << line;
        else
            qDebug().noquote() << line;
    }
}

// Words whose unprogrammed form is 0xFFFF are compared complemented, so that
// a programmed bit reads 1 and an unprogrammed word 0.
int comparisonForm(const RomFileLayout& layout, int address, int word)
{
    const int type = layout.getDeviceType();
    const bool complemented = type == 5 || (type == 4 && layout.isFirmwareAddress(address));
    return (complemented ? ~word : word) & 0xFFFF;
}

} // namespace

QString deviceRemovedTitle()
{
    return tr("Device removed");
}

QString deviceRemovedText()
{
    return tr("Device no longer present, aborting operation");
}

namespace {

// The verdict of a check asked for a device that is gone.
template<typename Verdict>
Verdict deviceRemoved()
{
    qWarning().noquote() << QStringLiteral("Device no longer present, aborting operation");
    Verdict result;
    result.verdict = Verdict::DeviceRemoved;
    result.title = deviceRemovedTitle();
    result.text = deviceRemovedText();
    return result;
}

} // namespace

SProgramSafety safeToProgram(const SDeviceInfo* device, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges)
{
    if (!device)
        return deviceRemoved<SProgramSafety>();
    const RomFileLayout layout(device->mfrModel, device->mfrRevision);
    return safeToProgram(layout, device->isOtp, newData, oldData, exemptRanges);
}

SProgramSafety safeToProgram(const RomFileLayout& layout, bool isOtp, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges)
{
    SProgramSafety result;

    const int compared = newData.size();
    int same = 0;
    bool additionsOnly = true;
    QList<int> oneToZero;
    QList<int> zeroToOne;
    const QList<int> addresses = newData.keys();
    for (int address : addresses) {
        if (exemptRanges && RomFileLayout::findRange(address, *exemptRanges) >= 0)
            continue;
        const int oldWord = comparisonForm(layout, address, oldData.value(address, 0));
        const int newWord = comparisonForm(layout, address, newData.value(address));
        if (oldWord == newWord) {
            newData.remove(address);
            ++same;
            continue;
        }
        ++result.cellChanges;
        bool cleared = false;
        bool added = false;
        for (int bit = 15; bit >= 0; --bit) {
            const bool oldBit = oldWord >> bit & 1;
            const bool newBit = newWord >> bit & 1;
            if (oldBit && !newBit) {
                ++result.bitsOneToZero;
                cleared = true;
            } else if (!oldBit && newBit) {
                ++result.bitsZeroToOne;
                added = true;
            }
        }
        if (oldWord != 0) {
            additionsOnly = additionsOnly && address == layout.getParamStatusAddress()
                && (oldWord | newWord) == newWord;
        }
        if (cleared)
            oneToZero.append(address);
        if (added)
            zeroToOne.append(address);
    }

    qCritical().noquote() << QStringLiteral("SafeToProgram: DataCompared %1 cells (same=%2, different=%3)")
                                 .arg(compared)
                                 .arg(same)
                                 .arg(newData.size());
    if (isOtp && !oneToZero.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
            "The following data would require 1 -> 0 transitions (only possible with RAM parts):");
        listCells(oneToZero, oldData, newData, true);
    }
    if (ModeFlags::debug && !zeroToOne.isEmpty()) {
        qDebug().noquote() << QStringLiteral(
            "The following data would require 0 -> 1 transitions (overwriting is okay):");
        listCells(zeroToOne, oldData, newData, false);
    }

    QString details;
    if (ModeFlags::expert) {
        details = tr("\n\n    Cell changes: %1").arg(result.cellChanges)
            + tr("\n    Bit changes (0 -> 1): %1").arg(result.bitsZeroToOne)
            + tr("\n    Bit changes (1 -> 0): %1").arg(result.bitsOneToZero);
    }
    const QString question = tr("\n\nAre you sure you wish to continue?");
    if (newData.isEmpty()) {
        qDebug().noquote() << QStringLiteral("No configuration changes to program");
        result.verdict = SProgramSafety::NoChanges;
        result.title = tr("No Configuration Changes To Program");
        result.text = tr("There are no configuration changes to program in the device.");
    } else if (additionsOnly) {
        result.verdict = SProgramSafety::Proceed;
    } else if (result.bitsOneToZero > 0 && isOtp) {
        qWarning().noquote() << QStringLiteral(
            "One-to-zero configuration data differences detected for OTP device");
        result.verdict = SProgramSafety::Refused;
        result.title = tr("Configuration Data Differences");
        result.text = tr("There are differences between the device's existing configuration\n"
                         "and the new configuration, and due to the nature of the differences\n"
                         "programming cannot proceed.")
            + details;
    } else if (result.bitsOneToZero > 0) {
        qDebug().noquote() << QStringLiteral(
            "One-to-zero configuration data differences detected for RAM device");
        result.verdict = SProgramSafety::AskOneToZero;
        result.title = tr("Configuration Data Differences");
        result.text = tr("There are differences between the device's existing configuration\n"
                         "and the new configuration, but as this is a RAM device\n"
                         "programming can proceed.")
            + details;
        result.question = question;
    } else {
        qDebug().noquote() << QStringLiteral("Zero-to-one configuration data differences detected");
        result.verdict = SProgramSafety::AskZeroToOne;
        result.title = tr("Configuration Data Differences");
        result.text = tr("There are differences between the device's existing configuration\n"
                         "and the new configuration, but due to the nature of the differences\n"
                         "programming can proceed.")
            + details;
        result.question = question;
    }
    return result;
}

SReprogramSpace spaceToReprogram(const SDeviceInfo* device, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress, bool full)
{
    if (!device)
        return deviceRemoved<SReprogramSpace>();
    const RomFileLayout layout(device->mfrModel, device->mfrRevision);
    return spaceToReprogram(
        layout, newData, oldData, reconfigStart, reconfigEnd, freeAddress, full);
}

SReprogramSpace spaceToReprogram(const RomFileLayout& layout, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress, bool full)
{
    SReprogramSpace result;
    int same = 0;
    if (!full) {
        for (auto it = oldData.constBegin(); it != oldData.constEnd(); ++it) {
            const auto found = newData.find(it.key());
            if (found != newData.end()
                && comparisonForm(layout, it.key(), it.value())
                    == comparisonForm(layout, it.key(), found.value())) {
                newData.erase(found);
                ++same;
            }
        }
    }

    QList<int> dataAddresses;
    QList<int> otpAddresses;
    QList<int> otpValues;
    const bool fits = layout.createReconfigChain(newData, reconfigStart, reconfigEnd, freeAddress,
        dataAddresses, otpAddresses, otpValues, result.freePctBefore, result.freePctAfter);
    result.chainWords = QSet<int>(otpAddresses.cbegin(), otpAddresses.cend()).size();
    qCritical().noquote() << QStringLiteral("SafeToReprogram: oldData size %1, newData size %2, "
                                            "sameData size %3, reconfiguration encoding size %4")
                                 .arg(oldData.size())
                                 .arg(newData.size())
                                 .arg(same)
                                 .arg(result.chainWords);

    if (layout.reconfiguration.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
            "Reconfiguration is not possible as this device does not support reconfiguration");
        result.verdict = SReprogramSpace::NotReconfigurable;
        result.title = tr("Device not reconfigurable");
        result.text = tr("This device does not support reconfiguration.");
        return result;
    }
    result.cost = qAbs(result.freePctBefore - result.freePctAfter + 1);
    if (otpAddresses.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
            "Reconfiguration is not necessary as no reconfigurable data has changed");
        result.verdict = SReprogramSpace::NotNecessary;
        result.title = tr("Reconfiguration not necessary");
        result.text = tr("No reconfigurable data has changed so reconfiguration is not necessary.");
        return result;
    }
    if (fits) {
        result.verdict = SReprogramSpace::Ask;
        result.title = tr("Proceed with reconfiguration?");
        result.text = tr("There is sufficient free space available to reconfigure this device.\n"
                         "Percent available is %1%, reconfiguration cost is %2%.\n")
                          .arg(result.freePctBefore)
                          .arg(result.cost);
        return result;
    }
    qWarning().noquote() << QStringLiteral("Reconfiguration is not possible as there is "
                                           "insufficient free space (available=%1%, cost=%2%)")
                                .arg(result.freePctBefore)
                                .arg(result.cost);
    result.verdict = SReprogramSpace::Insufficient;
    result.title = tr("Insufficient reconfiguration space");
    result.text = tr("There is insufficient free space available to reconfigure this device.\n"
                     "Percent available is %1%, reconfiguration cost is %2%.")
                      .arg(result.freePctBefore)
                      .arg(result.cost);
    return result;
}

void orderWrite(const QMap<int, int>& data, int paramStatusAddress, bool paramStatusLast,
    QList<int>& addresses, QList<int>& values)
{
    addresses = data.keys();
    values = data.values();
    if (!paramStatusLast || addresses.size() < 2)
        return;
    const int index = addresses.indexOf(paramStatusAddress);
    if (index < 0)
        return;
    addresses.append(addresses.takeAt(index));
    values.append(values.takeAt(index));
}
