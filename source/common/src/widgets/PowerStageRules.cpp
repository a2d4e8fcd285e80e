#include "PowerStageRules.h"

namespace PowerStageRules {

namespace {

bool has(int flags, int bit)
{
    return (flags >> bit) & 1;
}

} // namespace

Rules rules(int flags)
{
    Rules r;
    r.switchingFrequency = has(flags, 0);
    r.voltageCurrent = has(flags, 1);
    r.feedbackDivider = has(flags, 2);
    r.vInDivider = has(flags, 3);
    r.extTemperature = has(flags, 4);
    r.currentSensing = has(flags, 5);
    r.inductorCapacitor = has(flags, 6);
    r.vOut = has(flags, 7);
    r.validate = has(flags, 8) && r.feedbackDivider;
    r.operatingPointMin = has(flags, 9) && r.voltageCurrent;
    r.vOutMin = has(flags, 9) && r.vOut;
    r.inductors = has(flags, 10) && r.inductorCapacitor;
    r.capacitors = has(flags, 11) && r.inductorCapacitor;
    r.inductorTitle = has(flags, 10);
    r.dividersFixed = has(flags, 16);
    r.cDiv = !has(flags, 17);
    r.iOutMax = !has(flags, 18);
    r.temperatureCompensation = !has(flags, 19);
    r.frequencyAsText = has(flags, 20);
    return r;
}

} // namespace PowerStageRules
