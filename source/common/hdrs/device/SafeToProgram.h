#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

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

// The OTP safety rule. Compares newData with oldData (a word missing there
// counts as 0) in the layout's comparison form (complemented words where
// an unprogrammed word reads 0xFFFF), removes from newData every word that is
// already in place, logs what it found and decides. Words inside
// exemptRanges are neither compared nor removed. Without a device record
// (null) nothing is compared and the verdict is Proceed.
SProgramSafety safeToProgram(const SDeviceInfo* device, QMap<int, int>& newData,
    const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges);
