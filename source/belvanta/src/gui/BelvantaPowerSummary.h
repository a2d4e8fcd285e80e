#pragma once

#include "PowerSummaryRows.h"

// The read-only texts of the Belvanta power-stage profile. Values show with
// six significant digits; a row the table does not have reads "n/a"
// ("[Index: 3 (E12)] n/a"); a compensator without a capacitor set is named,
// never looked up; a scaling factor of 0 or below gives "n/a" totals.
namespace BelvantaPowerSummary {

PowerSummaryRows::RvSetLine rvSetLine;
PowerSummaryRows::RTuneLine rTuneLine;
PowerSummaryRows::CapacitorText capacitorText;
using PowerSummaryRows::optionWithUnits;

} // namespace BelvantaPowerSummary
