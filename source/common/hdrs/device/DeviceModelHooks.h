#pragma once

// Lets the layers below answer from the catalogue and the global model
// records: the parameter model's device-model facts and the rule engine's
// feature mask. Installed by initializeGlobalModels(); calling it again is
// harmless.
void installDeviceModelHooks();
