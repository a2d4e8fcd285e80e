#pragma once

#include "PinStrapIndex.h"

#include <QList>
#include <QString>

class DMTDouble;
class DMTValue;
struct SCompCap;

// What the power-stage summaries of both families share: the functions each
// writes, and what a reported index reads in the pin-strap table.
namespace PowerSummaryRows {

// The texts each family's summary writes, of these types:
// "[Index: 5 (E96)] 1.2V", "unknown" without a known index;
using RvSetLine = QString(const PinStrapIndex& rvSet, const QList<DMTDouble*>& vOutCmds);
// "[Index: 5 (E96)] Comp2 scaled by 1.5", "unknown" without a known index;
using RTuneLine = QString(const PinStrapIndex& rTune, bool tuning,
    const QList<DMTDouble*>& compSelections, const QList<DMTDouble*>& compScalings);
// the capacitor set of the compensator the RTune row selects, its totals and,
// for a scaling other than 1, the totals the scaling gives.
using CapacitorText = QString(const PinStrapIndex& rTune, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings, const QList<SCompCap*>& capacitors);

// What a reported index reads in the table: nothing known, a row the
// table does not have, or the row's values.
enum Row { Unknown, Missing, Present };
// The RVSet row's VOUT command.
Row vOutRow(const PinStrapIndex& rvSet, const QList<DMTDouble*>& vOutCmds, double& vOut);
// The RTune row's compensator selection and scaling.
Row tuneRow(const PinStrapIndex& rTune, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings, double& selection, double& scaling);
// "%1 %2" of a value's option text (or number) and its units.
QString optionWithUnits(const DMTValue& value);

} // namespace PowerSummaryRows
