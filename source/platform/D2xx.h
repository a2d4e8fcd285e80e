#pragma once

// The USB serial-link library interface that the adapter driver calls. The
// calls go to the installed backend (see D2xxBackend.h): real FT232R adapters
// through libftdi1, or the simulated adapter board.

#include <QtGlobal>

using DWORD = quint32;
using ULONG = quint32;
using USHORT = quint16;
using UCHAR = quint8;
using LPDWORD = DWORD*;
using PVOID = void*;
using LPVOID = void*;
using PCHAR = char*;

using FT_HANDLE = void*;
using FT_STATUS = ULONG;
using FT_DEVICE = ULONG;

// Status values.
enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
    FT_DEVICE_LIST_NOT_READY = 19,
};

// Device types reported by FT_GetDeviceInfo.
enum : FT_DEVICE {
    FT_DEVICE_BM = 0,
    FT_DEVICE_AM = 1,
    FT_DEVICE_100AX = 2,
    FT_DEVICE_UNKNOWN = 3,
    FT_DEVICE_2232C = 4,
    FT_DEVICE_232R = 5,
    FT_DEVICE_2232H = 6,
    FT_DEVICE_4232H = 7,
    FT_DEVICE_232H = 8,
    FT_DEVICE_X_SERIES = 9,
};

// FT_OpenEx flags.
constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;

// FT_ListDevices flags.
constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000u;

// FT_Purge mask bits.
constexpr ULONG FT_PURGE_RX = 1;
constexpr ULONG FT_PURGE_TX = 2;

// FT_SetEventNotification mask bits.
constexpr DWORD FT_EVENT_RXCHAR = 1;

// Line characteristics.
constexpr UCHAR FT_BITS_8 = 8;
constexpr UCHAR FT_BITS_7 = 7;
constexpr UCHAR FT_STOP_BITS_1 = 0;
constexpr UCHAR FT_STOP_BITS_2 = 2;
constexpr UCHAR FT_PARITY_NONE = 0;
constexpr USHORT FT_FLOW_NONE = 0x0000;

// Serial and description buffers of FT_GetDeviceInfo hold at most this many
// characters plus a terminating zero.
constexpr int FT_SERIAL_CAPACITY = 16;
constexpr int FT_DESCRIPTION_CAPACITY = 63;

// FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) stores the number of
// connected devices in *(DWORD*)arg1. Other listing forms are not offered.
FT_STATUS FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags);
FT_STATUS FT_Open(int deviceIndex, FT_HANDLE* handle);
// arg1 is the serial number (or description) as a zero-terminated 8-bit text.
FT_STATUS FT_OpenEx(PVOID arg1, DWORD flags, FT_HANDLE* handle);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesReturned);
FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten);
FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate);
FT_STATUS FT_SetDataCharacteristics(
    FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity);
FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff);
FT_STATUS FT_SetChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled, UCHAR errorChar,
    UCHAR errorCharEnabled);
FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs);
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes);
// param is the AutoResetEvent to signal when the mask's condition occurs.
FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD mask, PVOID param);
FT_STATUS FT_SetBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode);
// serialNumber must hold FT_SERIAL_CAPACITY + 1 characters, description
// FT_DESCRIPTION_CAPACITY + 1.
FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, LPDWORD id, PCHAR serialNumber,
    PCHAR description, LPVOID reserved);
FT_STATUS FT_CyclePort(FT_HANDLE handle);
FT_STATUS FT_GetDriverVersion(FT_HANDLE handle, LPDWORD version);
FT_STATUS FT_GetLibraryVersion(LPDWORD version);
