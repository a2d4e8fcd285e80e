#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class RomFileLayout;
struct SDeviceInfo;

// The outcome of comparing the words to be written into a device's OTP (or
// RAM) memory with the words it holds. A program page shows `title` and `text`
// in a box of the kind the verdict names; a script has no one to ask and
// writes only on Proceed.
struct SProgramSafety {
    enum Verdict {
        Proceed, // only unprogrammed words change: write without asking
        NoChanges, // every word is already in place: nothing to write
        Refused, // an OTP part would need 1 -> 0 bit changes
        AskOneToZero, // a RAM part with 1 -> 0 changes: ask before writing
        AskZeroToOne, // bits added to words that hold data: ask before writing
        DeviceRemoved, // no device record: nothing compared, nothing to write
    };
    Verdict verdict = Proceed;
    QString title;
    QString text;
    // For the two questions: "Are you sure you wish to continue?", shown
    // after the text.
    QString question;
    int cellChanges = 0;
    int bitsZeroToOne = 0;
    int bitsOneToZero = 0;

    bool needsConfirmation() const { return verdict == AskOneToZero || verdict == AskZeroToOne; }
};

// The box text of a device that went away during an operation.
QString deviceRemovedTitle();
QString deviceRemovedText();

// The OTP safety rule. Compares newData with oldData (a word missing there
// counts as 0) in the layout's comparison form (complemented words where
// an unprogrammed word reads 0xFFFF), removes from newData every word that is
// already in place, logs what it found and decides. Words inside
// exemptRanges are neither compared nor removed. Without a device record
// (null) nothing is compared and the verdict is DeviceRemoved: no write
// goes ahead without a completed check.
SProgramSafety safeToProgram(const SDeviceInfo* device, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges);
// The same rule for a layout and part kind (isOtp false: a RAM part).
SProgramSafety safeToProgram(const RomFileLayout& layout, bool isOtp, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges);

// The outcome of planning a reconfiguration: the changed words of newData
// carried as a new chain entry into the free part of the reconfiguration
// area. A page shows `title` and `text` in a box of the kind the verdict
// names; Ask is a question with the buttons "Reconfigure" (default) and
// "Cancel".
struct SReprogramSpace {
    enum Verdict {
        Ask, // the chain fits: confirm the cost
        NotReconfigurable, // the layout has no reconfiguration area
        NotNecessary, // no reconfigurable word changed
        Insufficient, // the chain does not fit
        DeviceRemoved,
    };
    Verdict verdict = Ask;
    QString title;
    QString text;
    int freePctBefore = -1;
    int freePctAfter = -1;
    int cost = 0; // |before - after + 1| percent
    int chainWords = 0; // distinct OTP addresses of the chain
};

// Drops from newData the words equal to oldData (comparison form; not for a
// full reconfiguration), builds the chain from the given area figures (those
// the device reported with oldData) and decides. Logs what it found.
SReprogramSpace spaceToReprogram(const RomFileLayout& layout, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress,
    bool full = false);
// The same for a device record's layout; DeviceRemoved without one.
SReprogramSpace spaceToReprogram(const SDeviceInfo* device, QMap<int, int>& newData,
    const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress,
    bool full = false);

// The addresses and words of data in ascending address order; with
// paramStatusLast the word at paramStatusAddress goes to the end of both
// lists when there are other words, so that a configuration's status word is
// written after the configuration it describes.
void orderWrite(const QMap<int, int>& data, int paramStatusAddress, bool paramStatusLast,
    QList<int>& addresses, QList<int>& values);
