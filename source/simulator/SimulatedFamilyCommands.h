#pragma once

#include <QtGlobal>

// PMBus commands of the simulated family devices, with the codes the devices
// fix.
namespace SimulatedFamilyCommands {

enum : quint8 {
    PAGE = 0x00,
    OPERATION = 0x01,
    ON_OFF_CONFIG = 0x02,
    CLEAR_FAULTS = 0x03,
    PHASE = 0x04,
    VOUT_MODE = 0x20,
    STATUS_BYTE = 0x78,
    STATUS_WORD = 0x79,
    STATUS_VOUT = 0x7A,
    STATUS_IOUT = 0x7B,
    STATUS_INPUT = 0x7C,
    STATUS_TEMPERATURE = 0x7D,
    STATUS_CML = 0x7E,
    STATUS_MFR_SPECIFIC = 0x80,
    READ_VIN = 0x88,
    READ_VOUT = 0x8B,
    READ_IOUT = 0x8C,
    READ_TEMPERATURE_1 = 0x8D,
    READ_TEMPERATURE_2 = 0x8E,
    READ_TEMPERATURE_3 = 0x8F,
    PMBUS_REVISION = 0x98,
    MFR_ID = 0x99,
    MFR_MODEL = 0x9A,
    MFR_REVISION = 0x9B,
    IC_DEVICE_ID = 0xAD,
    IC_DEVICE_REV = 0xAE,
    MFR_SERIAL = 0x9E,
    ANOMALY_STATUS = 0xD3,
    ANOMALY_DATA = 0xD9,
    MFR_STORE_CONFIG_BEGIN = 0xEC,
    MFR_STORE_CONFIG_ADDR_WRITE = 0xED,
    MFR_STORE_CONFIG_END = 0xEE,
    MFR_OTP_STATUS = 0xEF,
    MFR_OTP_WRITE_DATA = 0xF0,
    MFR_OTP_READ_DATA = 0xF1,
    MFR_SOFTWARE_RESET = 0xF7,
    MFR_JUMP_APPLICATION = 0xFC,
};

} // namespace SimulatedFamilyCommands
