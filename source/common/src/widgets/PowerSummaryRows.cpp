#include "PowerSummaryRows.h"

#include "DMTDouble.h"

namespace {

bool hasRow(const PinStrapIndex& index)
{
    return index.known && index.index >= 0;
}

// The row's value; false for a row the list does not have.
bool rowValue(const QList<DMTDouble*>& list, int row, double& value)
{
    if (row < 0 || row >= list.size() || !list.at(row))
        return false;
    value = list.at(row)->value();
    return true;
}

} // namespace

namespace PowerSummaryRows {

Row vOutRow(const PinStrapIndex& rvSet, const QList<DMTDouble*>& vOutCmds, double& vOut)
{
    if (!hasRow(rvSet))
        return Unknown;
    return rowValue(vOutCmds, rvSet.index, vOut) ? Present : Missing;
}

Row tuneRow(const PinStrapIndex& rTune, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings, double& selection, double& scaling)
{
    if (!hasRow(rTune))
        return Unknown;
    return rowValue(compSelections, rTune.index, selection)
            && rowValue(compScalings, rTune.index, scaling)
        ? Present
        : Missing;
}

QString optionWithUnits(const DMTValue& value)
{
    const auto* number = qobject_cast<const DMTDouble*>(&value);
    const QString shown = number ? value.optionText(number->value()) : value.toString();
    return QStringLiteral("%1 %2").arg(shown, value.units());
}

} // namespace PowerSummaryRows
