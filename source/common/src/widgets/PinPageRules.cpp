#include "PinPageRules.h"

#include <cmath>

namespace {

bool isSet(int word, int n)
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
    shown.padPicture = isSet(pinPage, 0);
    shown.pinFunctions = (pinPage & 0x70) != 0;
    shown.pwm = isSet(pinPage, 4);
    shown.lse = isSet(pinPage, 5);
    shown.gpio = isSet(pinPage, 6);
    shown.pinTop = (pinPage & 0x71) != 0;
    shown.addressing = isSet(general, 1) && (pinPage & 0x300) != 0;
    shown.withResistors = isSet(pinPage, 8);
    shown.withoutResistors = isSet(pinPage, 9);
    shown.strapping = (pinPage & 0xF000) != 0 && isSet(general, 2);
    shown.usePercentages = !isSet(pinPage, 16);
    shown.equation = isSet(pinPage, 12);
    shown.resistorSeries = isSet(pinPage, 13);
    shown.strappingFrame = isSet(pinPage, 14);
    shown.tables = isSet(pinPage, 15);
    shown.strappingTabEnabled = isSet(general, 2);
    shown.addressingTabEnabled = isSet(general, 1);
    return shown;
}

bool addressScheme8(int general)
{
    return isSet(general, 3);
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
