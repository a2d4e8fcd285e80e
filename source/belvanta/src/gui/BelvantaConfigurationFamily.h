#pragma once

#include "ConfigurationRules.h"

// How the Belvanta "Configuration" pages differ from the shared rules: only
// "Auto (threshold)" (4) uses the phase-shedding thresholds, and a change of
// DcmPossible refreshes the pages, so that the DCM switch follows DcmPossible
// whichever of the model's and the page's slots runs first.
inline constexpr ConfigurationRules::Family belvantaConfigurationFamily { 1 << 4, true };
