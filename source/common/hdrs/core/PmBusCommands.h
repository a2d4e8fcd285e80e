#pragma once

// PMBus command codes: the standard commands used by name, and the
// manufacturer commands whose codes the devices fix.
namespace PmBusCommands {

// Standard PMBus commands.
enum : int {
    PAGE = 0x00,
    OPERATION = 0x01,
    ON_OFF_CONFIG = 0x02,
    CLEAR_FAULTS = 0x03,
    PHASE = 0x04,
    STORE_DEFAULT_ALL = 0x11,
    VOUT_MODE = 0x20,
    VOUT_COMMAND = 0x21,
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
    MFR_SERIAL = 0x9E,
    IC_DEVICE_ID = 0xAD,
    IC_DEVICE_REV = 0xAE,
};

// Manufacturer commands: the anomaly buffer, stored configuration, OTP
// access, reset, register access through the address pointer and the jump
// from bootloader to application.
enum : int {
    MFR_ANOMALY_STATUS = 0xD3,
    MFR_ANOMALY_DATA = 0xD9,
    MFR_STORE_CONFIG_BEGIN = 0xEC,
    MFR_STORE_CONFIG_ADDR_WRITE = 0xED,
    MFR_STORE_CONFIG_END = 0xEE,
    MFR_OTP_STATUS = 0xEF,
    MFR_OTP_WRITE_DATA = 0xF0,
    MFR_OTP_READ_DATA = 0xF1,
    MFR_SOFTWARE_RESET = 0xF7,
    MFR_ADDRESS_POINTER = 0xF8,
    MFR_ACCESS_MODE = 0xF9,
    MFR_WRITE_DATA = 0xFA,
    MFR_READ_DATA = 0xFB,
    MFR_JUMP_APPLICATION = 0xFC,
    MFR_READ_MODIFY_WRITE = 0xFD,
};

// Modes of MFR_ACCESS_MODE.
enum AccessMode : int {
    AccessEnd = 0,
    AccessBootloaderOtp = 1, // 16-bit words of the register at the pointer
    Access32BitRegister = 2,
    AccessFirmwareOtp = 5, // OTP words within the firmware's restrictions
    Access16BitRegister = 8,
};

} // namespace PmBusCommands
