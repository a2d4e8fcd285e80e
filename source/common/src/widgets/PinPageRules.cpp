#include "PinPageRules.h"

#include "Bits.h"

#include <cmath>

namespace {

// The pin a configuration value strap-selects: 1 RVSet, 2 RTune, else none.
int strapTable(double config)
{
    return std::isfinite(config) ? int(std::trunc(config)) - 1 : -1;
}

} // namespace

namespace PinPageRules {

Visibility visibility(int general, int pinPage)
{
    Visibility shown;
    shown.padPicture = isBitSet(pinPage, 0);
    shown.pinFunctions = (pinPage & 0x70) != 0;
    shown.pwm = isBitSet(pinPage, 4);
    shown.lse = isBitSet(pinPage, 5);
    shown.gpio = isBitSet(pinPage, 6);
    shown.pinTop = (pinPage & 0x71) != 0;
    shown.addressing = isBitSet(general, 1) && (pinPage & 0x300) != 0;
    shown.withResistors = isBitSet(pinPage, 8);
    shown.withoutResistors = isBitSet(pinPage, 9);
    shown.strapping = (pinPage & 0xF000) != 0 && isBitSet(general, 2);
    shown.usePercentages = !isBitSet(pinPage, 16);
    shown.equation = isBitSet(pinPage, 12);
    shown.resistorSeries = isBitSet(pinPage, 13);
    shown.strappingFrame = isBitSet(pinPage, 14);
    shown.tables = isBitSet(pinPage, 15);
    shown.strappingTabEnabled = isBitSet(general, 2);
    shown.addressingTabEnabled = isBitSet(general, 1);
    return shown;
}

bool addressScheme8(int general)
{
    return isBitSet(general, 3);
}

Columns columns(int table, double vOutPinConfig, double compPinConfig, bool usePercent)
{
    Columns shown {};
    shown[Resistor] = true;
    const bool vOut = strapTable(vOutPinConfig) == table;
    shown[VOutCmd] = vOut && !usePercent;
    shown[VOutCmdPct] = vOut && usePercent;
    shown[VOutCmdInfo] = vOut;
    const bool comp = strapTable(compPinConfig) == table;
    shown[CompSel] = comp;
    shown[CompSca] = comp;
    return shown;
}

} // namespace PinPageRules
