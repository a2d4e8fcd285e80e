#pragma once

#include "PowerSummaryRows.h"

// The read-only texts of the Pimo power-stage summary. Indexes beyond the
// table ("[Index: 5 (E96)] outside the table") and compensators beyond the
// capacitor sets are named, never read; a heading alone says that no RTune
// selection or no capacitor set is known; only a positive scaling other than
// 1 adds the scaled totals.
namespace PimoPowerSummary {

PowerSummaryRows::RvSetLine rvSetLine;
PowerSummaryRows::RTuneLine rTuneLine;
PowerSummaryRows::CapacitorText capacitorText;
using PowerSummaryRows::optionWithUnits;

} // namespace PimoPowerSummary
