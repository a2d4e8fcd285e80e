#include "PmBusScanTable.h"

#include "DMTHexCode.h"
#include "Helpers.h"
#include "PmBusModel.h"

namespace PmBusScanTable {

namespace {

qint64 number(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 0);
    return ok ? value : 0;
}

} // namespace

Targets parseTargets(const QString& text, int maxTarget, const std::function<bool(int)>& inRange)
{
    Targets targets;
    const auto outside = [maxTarget](qint64 value) { return value < 0 || value > maxTarget; };
    for (const QString& entry : text.split(QLatin1Char(','))) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            const qint64 code = number(entry);
            if (outside(code)) {
                targets.error = TargetError::OutOfBounds;
                break;
            }
            targets.codes << int(code);
            continue;
        }
        const qint64 first = number(entry.left(colon));
        const qint64 last = number(entry.mid(colon + 1));
        if (outside(first) || outside(last)) {
            targets.error = TargetError::OutOfBounds;
            break;
        }
        if (last < first) {
            targets.error = TargetError::ReversedRange;
            break;
        }
        for (int code = int(first); code <= int(last); ++code) {
            if (!inRange || inRange(code))
                targets.codes << code;
        }
    }
    if (targets.error != TargetError::None)
        targets.codes.clear();
    return targets;
}

Targets parsePmBusCodes(const QString& text, const PmBusModelBase& model)
{
    return parseTargets(
        text, 0xFF, [&model](int code) { return model.findCommand(code) != nullptr; });
}

QString pmBusHeading(int code, const PmBusModelBase* model)
{
    const DMTHexCode* command = model ? model->findCommand(code) : nullptr;
    return toHexString(code, 2, true) + QLatin1Char('/')
        + (command ? command->name() : QStringLiteral("??"));
}

QString buildCsv(
    const QStringList& headings, const QList<QList<QString>>& values, const QList<int>& elapsedMs)
{
    int size = 16 + 24 * headings.size();
    for (const QList<QString>& column : values) {
        for (const QString& value : column)
            size += value.size() + 1;
    }
    QString csv;
    csv.reserve(size + 16 * elapsedMs.size());
    csv += QStringLiteral("Loop,ElapsedMS");
    for (const QString& heading : headings) {
        csv += QLatin1Char(',');
        csv += heading;
    }
    for (int pass = 0; pass < elapsedMs.size(); ++pass) {
        csv += QLatin1Char('\n');
        csv += QString::number(pass);
        csv += QLatin1Char(',');
        csv += QString::number(elapsedMs.at(pass));
        for (int column = 0; column < headings.size(); ++column) {
            csv += QLatin1Char(',');
            if (column < values.size() && pass < values.at(column).size())
                csv += values.at(column).at(pass);
        }
    }
    return csv;
}

} // namespace PmBusScanTable
