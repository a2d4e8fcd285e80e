#include "PinPageRules.h"

#include <cmath>

namespace {

bool bit(int word, int n)
{
    return (word >> n) & 1;
}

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
    shown.padPicture = bit(pinPage, 0);
    shown.pinFunctions = (pinPage & 0x70) != 0;
    shown.pwm = bit(pinPage, 4);
    shown.lse = bit(pinPage, 5);
    shown.gpio = bit(pinPage, 6);
    shown.pinTop = (pinPage & 0x71) != 0;
    shown.addressing = bit(general, 1) && (pinPage & 0x300) != 0;
    shown.withResistors = bit(pinPage, 8);
    shown.withoutResistors = bit(pinPage, 9);
    shown.strapping = (pinPage & 0xF000) != 0 && bit(general, 2);
    shown.usePercentages = !bit(pinPage, 16);
    shown.equation = bit(pinPage, 12);
    shown.resistorSeries = bit(pinPage, 13);
    shown.strappingFrame = bit(pinPage, 14);
    shown.tables = bit(pinPage, 15);
    shown.strappingTabEnabled = bit(general, 2);
    shown.addressingTabEnabled = bit(general, 1);
    return shown;
}

bool addressScheme8(int general)
{
    return bit(general, 3);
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
