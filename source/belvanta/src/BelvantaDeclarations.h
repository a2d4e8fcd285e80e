#pragma once

#include "CommonDataModel.h"

// The declaration tables of the values that the Belvanta model declares
// itself, after the common set, into five of the common section lists.
namespace BelvantaDeclarations {

// The family's pin-strap arrays, in declaration order.
enum PinStrapArray {
    VOutCmds,
    VOutCmdPcts,
    VOutCmdInfos,
    CompSelections,
    CompScalings,
    CompIsUsed,
    CompIsEmpty
};

// Declares the family values of one section: "Top", "Pin", "Configuration",
// "Protection" or "Firmware" (the section list's name). Other sections have
// none.
void declareSection(const QString& section, CommonDataModel& model, DeclContext& context);

// Declares element context.index of a pin-strap array.
void declareArrayElement(DMTValue& value, int array, DeclContext& context);

} // namespace BelvantaDeclarations
