#include "ConfigurationRules.h"

#include <cmath>

namespace {

bool bit(int word, int n)
{
    return (word >> n) & 1;
}

} // namespace

namespace ConfigurationRules {

Visibility visibility(int configuration, int general, bool phaseCountEntry)
{
    Visibility shown;
    shown.start = bit(configuration, 0);
    shown.phase = bit(configuration, 5);
    shown.dcm = bit(configuration, 2);
    shown.powerModes = shown.phase || shown.dcm;
    shown.pmBusDisable = bit(configuration, 8);
    shown.vTrack = bit(general, 8);
    shown.vInFeedForward = bit(configuration, 4);
    shown.syncControl = bit(general, 4) && !bit(configuration, 16);
    shown.powerGoodMode = bit(configuration, 6);
    shown.phaseCount = phaseCountEntry && bit(configuration, 7);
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
    enabled.phaseThresholds = mode >= 0 && mode < 31 && bit(family.thresholdModes, int(mode));
    return enabled;
}

} // namespace ConfigurationRules
