#pragma once

#include "CommonDataModel.h"

// The declaration tables of the values that the Belvanta model declares
// itself, after the common set, into five of the common section lists.
namespace BelvantaDeclarations {

// Declares the family values of one section: "Top", "Pin", "Configuration",
// "Protection" or "Firmware" (the section list's name). Other sections have
// none.
void declareSection(const QString& section, CommonDataModel& model, DeclContext& context);

} // namespace BelvantaDeclarations
