#pragma once

#include "PimoDataModel.h"

// The declaration tables of the Pimo family's own values and the option
// lists that the family sets on common values.
namespace PimoDeclarations {

// "Top": the current-sense trims and the free reconfiguration space.
void declareTopTrims(CommonDataModel& model, DeclContext& context);
// "Top": the output-voltage trim and calibration.
void declareTopVOut(CommonDataModel& model, DeclContext& context);
// "Pin": the pin-strap settings, then the pin-strap arrays.
void declarePin(CommonDataModel& model, DeclContext& context);
void declareConfiguration(CommonDataModel& model, DeclContext& context);
void declareProtection(CommonDataModel& model, DeclContext& context);
void declareFirmware(CommonDataModel& model, DeclContext& context);

// Options that the family gives common values.
DMTOptionList pwmOptions();
DMTOptionList currentSenseTypeOptions(bool expert);
// "1 phase" ... up to count phases.
DMTOptionList phaseCountOptions(int count);
// The PMBus OPERATION codes with their meaning.
DMTOptionList operationOptions();

} // namespace PimoDeclarations
