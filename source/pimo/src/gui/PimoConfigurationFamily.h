#pragma once

#include "ConfigurationRules.h"

// How the Pimo "Configuration" pages differ from the shared rules: both
// automatic phase modes, "Auto (threshold or UV)" (2) and "Auto (threshold)"
// (4), use the phase-shedding thresholds.
inline constexpr ConfigurationRules::Family pimoConfigurationFamily { (1 << 2) | (1 << 4), false };
