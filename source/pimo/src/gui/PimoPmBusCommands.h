#pragma once

// Standard PMBus command codes the Pimo calibration and measurement dialogs
// send themselves.
namespace PimoPmBusCommands {

enum : int {
    PHASE = 0x04,
    STATUS_WORD = 0x79,
    READ_VIN = 0x88,
    READ_IOUT = 0x8C,
    READ_TEMPERATURE_1 = 0x8D,
    READ_TEMPERATURE_2 = 0x8E,
};

} // namespace PimoPmBusCommands
