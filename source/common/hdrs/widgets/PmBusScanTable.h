#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class PmBusModelBase;

// The scans of the command pages without widgets: the target list a user
// types and the comma-separated table of a scan's result.
namespace PmBusScanTable {

enum class TargetError {
    None,
    ReversedRange, // an entry first:last with last below first
    OutOfBounds, // a code or a range end outside 0 to the largest target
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
// number must lie in 0 to maxTarget; on an error no codes are returned.
Targets parseTargets(const QString& text, int maxTarget, const std::function<bool(int)>& inRange);

// The PMBus codes of a text, 0 to 0xFF; a range takes the codes the command
// model knows.
Targets parsePmBusCodes(const QString& text, const PmBusModelBase& model);

// A column heading "0x20/VOUT_MODE"; a code the model does not know is
// "0x%1/??".
QString pmBusHeading(int code, const PmBusModelBase* model);

// The table: "Loop,ElapsedMS" and the headings, then one line per pass (one
// per elapsed entry) with the pass number, its elapsed milliseconds and each
// column's text of that pass (empty when the column has none). Lines are
// separated by '\n', without one after the last.
QString buildCsv(
    const QStringList& headings, const QList<QList<QString>>& values, const QList<int>& elapsedMs);

} // namespace PmBusScanTable
