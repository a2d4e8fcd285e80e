#include "PowerStageRules.h"

#include "Bits.h"

namespace PowerStageRules {

Rules rules(int flags)
{
    Rules r;
    r.switchingFrequency = isBitSet(flags, 0);
    r.voltageCurrent = isBitSet(flags, 1);
    r.feedbackDivider = isBitSet(flags, 2);
    r.vInDivider = isBitSet(flags, 3);
    r.extTemperature = isBitSet(flags, 4);
    r.currentSensing = isBitSet(flags, 5);
    r.inductorCapacitor = isBitSet(flags, 6);
    r.vOut = isBitSet(flags, 7);
    r.validate = isBitSet(flags, 8) && r.feedbackDivider;
    r.operatingPointMin = isBitSet(flags, 9) && r.voltageCurrent;
    r.vOutMin = isBitSet(flags, 9) && r.vOut;
    r.inductors = isBitSet(flags, 10) && r.inductorCapacitor;
    r.capacitors = isBitSet(flags, 11) && r.inductorCapacitor;
    r.inductorTitle = isBitSet(flags, 10);
    r.dividersFixed = isBitSet(flags, 16);
    r.cDiv = !isBitSet(flags, 17);
    r.iOutMax = !isBitSet(flags, 18);
    r.temperatureCompensation = !isBitSet(flags, 19);
    r.frequencyAsText = isBitSet(flags, 20);
    return r;
}

} // namespace PowerStageRules
