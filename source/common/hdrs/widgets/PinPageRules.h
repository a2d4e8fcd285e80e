#pragma once

#include <array>

// Which parts of a family "Pin" page show, from the model's general word and
// its pin-page word, and which columns a pin-strap table shows.
namespace PinPageRules {

struct Visibility {
    bool padPicture = false;
    bool pinFunctions = false; // the group of the three pin functions
    bool pwm = false;
    bool lse = false;
    bool gpio = false;
    bool pinTop = false; // the frame of the picture and the pin functions
    bool addressing = false; // the address-selection group
    bool withResistors = false;
    bool withoutResistors = false;
    bool strapping = false; // the pin-strap group
    bool usePercentages = false;
    bool equation = false;
    bool resistorSeries = false;
    bool strappingFrame = false;
    bool tables = false;
    bool strappingTabEnabled = false;
    bool addressingTabEnabled = false;
};

// general: the general feature word; pinPage: the pin-page word.
Visibility visibility(int general, int pinPage);

// Bit 3 of the general word: the eight-value address scheme.
bool addressScheme8(int general);

enum Column { Resistor, VOutCmd, VOutCmdPct, VOutCmdInfo, CompSel, CompSca, ColumnCount };
using Columns = std::array<bool, ColumnCount>;

// The columns of the RVSet table (table 0) or the RTune table (table 1): the
// resistor column always; the VOut columns where VOutPinConfig puts them (1
// RVSet, 2 RTune), the absolute or the percent one; the compensator columns
// where CompPinConfig puts them.
Columns columns(int table, double vOutPinConfig, double compPinConfig, bool usePercent);

} // namespace PinPageRules
