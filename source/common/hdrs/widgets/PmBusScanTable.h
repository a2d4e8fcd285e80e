#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class PmBusModelBase;
class RegisterModelBase;

// The scans of the command pages without widgets: the target list a user
// types and the comma-separated table of a scan's result.
namespace PmBusScanTable {

enum class TargetError {
    None,
    ReversedRange, // an entry first:last with last below first
    OutOfBounds, // a code or a range end outside 0 to the largest target
    AboveLargest, // a single number above the largest target (where asked)
};

struct Targets {
    QList<int> codes;
    TargetError error = TargetError::None;
};

// Parses "entry,entry,..." where an entry is a number or first:last (split at
// its first ':'). Numbers use C notation ("0x" hexadecimal, a leading 0 octal,
// else decimal), surrounding blanks are ignored and a number that does not
// parse is 0, so an empty entry is 0. A single number is taken as it is; a
// range takes, in rising order, the members that `inRange` accepts. Every
// number must lie in 0 to maxTarget; on an error no codes are returned. A
// single number above maxTarget is `singleAbove` (OutOfBounds by default).
Targets parseTargets(const QString& text, int maxTarget, const std::function<bool(int)>& inRange,
    TargetError singleAbove = TargetError::OutOfBounds);

// The PMBus codes of a text, 0 to 0xFF; a range takes the codes the command
// model knows.
Targets parsePmBusCodes(const QString& text, const PmBusModelBase& model);

// The register addresses of a text, 0 to 0xFFFF: a range takes 0 to 0x7F
// always and higher addresses the register model names; a single address
// above 0xFFFF is AboveLargest.
Targets parseRegisterAddresses(const QString& text, const RegisterModelBase& model);

// A column heading "0x20/VOUT_MODE"; a code the model does not know is
// "0x%1/??".
QString pmBusHeading(int code, const PmBusModelBase* model);

// The table: "Loop,ElapsedMS" and the headings, then one line per pass (one
// per elapsed entry) with the pass number, its elapsed milliseconds and each
// column's text of that pass (empty when the column has none). Lines are
// separated by '\n', without one after the last.
QString buildCsv(
    const QStringList& headings, const QList<QList<QString>>& values, const QList<int>& elapsedMs);

// The line "==,CHANGED?" and, per column, "VARIED" when any of its values
// differs from its first, else "FIXED"; each verdict is written `repeat`
// times (a register has two columns). No line end before it.
QString changedLine(const QList<QList<QString>>& values, int repeat = 1);
QString changedLine(const QList<QList<int>>& values, int repeat = 1);

// A PMBus scan's whole table: buildCsv with the code headings, then a line
// end and the changed line.
QString pmBusScanCsv(const QList<int>& codes, const QList<QList<QString>>& values,
    const QList<int>& elapsedMs, const PmBusModelBase* model);

// A register scan's whole table: per address the columns "0x%1/%2" (address,
// register name) twice, per pass the value as "0x" and 8 hex digits and in
// signed decimal (both empty where the address has no value of that pass),
// then the changed line with each verdict twice.
QString registerScanCsv(const QList<int>& addresses, const QList<QList<int>>& values,
    const QList<int>& elapsedMs, const std::function<QString(int)>& registerName);

// Writes the table to the file (truncated, text mode: the platform's line
// ends). False with the reason in error when the file cannot be written.
bool writeCsvFile(const QString& fileName, const QString& csv, QString& error);

} // namespace PmBusScanTable
