#include "ConfigurationRules.h"

#include "Bits.h"

#include <cmath>

namespace ConfigurationRules {

Visibility visibility(int configuration, int general, bool phaseCountEntry)
{
    Visibility shown;
    shown.start = isBitSet(configuration, 0);
    shown.phase = isBitSet(configuration, 5);
    shown.dcm = isBitSet(configuration, 2);
    shown.powerModes = shown.phase || shown.dcm;
    shown.pmBusDisable = isBitSet(configuration, 8);
    shown.vTrack = isBitSet(general, 8);
    shown.vInFeedForward = isBitSet(configuration, 4);
    shown.syncControl = isBitSet(general, 4) && !isBitSet(configuration, 16);
    shown.powerGoodMode = isBitSet(configuration, 6);
    shown.phaseCount = phaseCountEntry && isBitSet(configuration, 7);
    shown.miscellaneous = shown.pmBusDisable || shown.vTrack || shown.vInFeedForward
        || shown.syncControl || shown.powerGoodMode || shown.phaseCount;
    return shown;
}

Enabling enabling(const Family& family, double phaseMode, bool useTmRate, bool dcmPossible,
    bool dcmHardwareEnabled, double dVOutMaxCot)
{
    Enabling enabled;
    enabled.times = !useTmRate;
    enabled.rates = useTmRate;
    enabled.dcmSwitch = dcmPossible;
    const bool dcmActive = dcmPossible && dcmHardwareEnabled;
    enabled.dcmLimits = dcmActive;
    enabled.cot = dcmActive && dVOutMaxCot == 0;
    const double mode = std::isfinite(phaseMode) ? std::trunc(phaseMode) : -1;
    enabled.phaseThresholds = mode >= 0 && mode < 31 && isBitSet(family.thresholdModes, int(mode));
    return enabled;
}

} // namespace ConfigurationRules
