#pragma once

#include "PinStrapIndex.h"

#include <QList>
#include <QString>

class DMTDouble;
class DMTValue;
struct SCompCap;

// The read-only texts of the Belvanta power-stage profile, from the pin-strap
// indexes a device reports and the rows of the pin-strap table. A row the
// table does not have reads "n/a"; a compensator without a capacitor set is
// named, never looked up.
namespace BelvantaPowerSummary {

// "[Index: 3 (E12)] 1.2V"; "unknown" without a known index.
QString rvSetLine(const PinStrapIndex& rvSet, const QList<DMTDouble*>& vOutCmds);
// "[Index: 5 (E96)] Comp2 scaled by 1.5"; "unknown" without a known index.
QString rTuneLine(const PinStrapIndex& rTune, bool tuning, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings);
// The capacitor set of the compensator the RTune row selects, its totals and,
// for a scaling other than 1, the totals the scaling gives.
QString capacitorText(const PinStrapIndex& rTune, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings, const QList<SCompCap*>& capacitors);
// "%1 %2" of the option text of a value's number (empty without one) and its
// units.
QString optionWithUnits(const DMTDouble& value);

} // namespace BelvantaPowerSummary
