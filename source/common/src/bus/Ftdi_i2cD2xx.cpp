// The adapter library's calls, each under the library's lock, and the names
// of their status and device values.
#include "Ftdi_i2cInternal.h"

#include <QMutex>
#include <QMutexLocker>

#include <exception>

namespace {

// The D2XX lock: held for exactly one D2XX call.
QMutex g_d2xxMutex;

const char* const statusNames[] = {
    "FT_OK",
    "FT_INVALID_HANDLE",
    "FT_DEVICE_NOT_FOUND",
    "FT_DEVICE_NOT_OPENED",
    "FT_IO_ERROR",
    "FT_INSUFFICIENT_RESOURCES",
    "FT_INVALID_PARAMETER",
    "FT_INVALID_BAUD_RATE",
    "FT_DEVICE_NOT_OPENED_FOR_ERASE",
    "FT_DEVICE_NOT_OPENED_FOR_WRITE",
    "FT_FAILED_TO_WRITE_DEVICE",
    "FT_EEPROM_READ_FAILED",
    "FT_EEPROM_WRITE_FAILED",
    "FT_EEPROM_ERASE_FAILED",
    "FT_EEPROM_NOT_PRESENT",
    "FT_EEPROM_NOT_PROGRAMMED",
    "FT_INVALID_ARGS",
    "FT_NOT_SUPPORTED",
    "FT_OTHER_ERROR",
    "FT_DEVICE_LIST_NOT_READY",
};

const char* const deviceNames[] = {
    "FT_DEVICE_BM",
    "FT_DEVICE_AM",
    "FT_DEVICE_100AX",
    "FT_DEVICE_UNKNOWN",
    "FT_DEVICE_2232C",
    "FT_DEVICE_232R",
    "FT_DEVICE_2232H",
    "FT_DEVICE_4232H",
    "FT_DEVICE_232H",
    "FT_DEVICE_X_SERIES",
};

template<typename Call>
FT_STATUS d2xxCall(Call call)
{
    QMutexLocker lock(&g_d2xxMutex);
    try {
        return call();
    } catch (...) {
        // A terminated thread unwinds through here with a foreign exception,
        // one without a C++ exception object: let it end.
        if (!std::current_exception())
            throw;
        lock.unlock();
        qCritical("FTDI I2C Comms: Unknown exception");
        return FT_OTHER_ERROR;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Names

QString ftStatusName(FT_STATUS status)
{
    if (status < sizeof statusNames / sizeof statusNames[0])
        return QLatin1String(statusNames[status]);
    return QStringLiteral("<unknown error>");
}

QString ftDeviceName(int type)
{
    if (type >= 0 && type < int(sizeof deviceNames / sizeof deviceNames[0]))
        return QLatin1String(deviceNames[type]);
    return QStringLiteral("<unknown device>");
}

// ---------------------------------------------------------------------------
// D2XX wrappers

FT_STATUS _FTDI_FT_Open(int deviceIndex, FT_HANDLE* handle)
{
    return d2xxCall([&] { return FT_Open(deviceIndex, handle); });
}

FT_STATUS _FTDI_FT_OpenEx(PVOID arg1, DWORD flags, FT_HANDLE* handle)
{
    return d2xxCall([&] { return FT_OpenEx(arg1, flags, handle); });
}

FT_STATUS _FTDI_FT_Close(FT_HANDLE handle)
{
    return d2xxCall([&] { return FT_Close(handle); });
}

FT_STATUS _FTDI_FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesReturned)
{
    return d2xxCall([&] { return FT_Read(handle, buffer, bytesToRead, bytesReturned); });
}

FT_STATUS _FTDI_FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten)
{
    return d2xxCall([&] { return FT_Write(handle, buffer, bytesToWrite, bytesWritten); });
}

FT_STATUS _FTDI_FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate)
{
    return d2xxCall([&] { return FT_SetBaudRate(handle, baudRate); });
}

FT_STATUS _FTDI_FT_SetDataCharacteristics(
    FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity)
{
    return d2xxCall(
        [&] { return FT_SetDataCharacteristics(handle, wordLength, stopBits, parity); });
}

FT_STATUS _FTDI_FT_SetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff)
{
    return d2xxCall([&] { return FT_SetFlowControl(handle, flowControl, xon, xoff); });
}

FT_STATUS _FTDI_FT_SetChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled,
    UCHAR errorChar, UCHAR errorCharEnabled)
{
    return d2xxCall([&] {
        return FT_SetChars(handle, eventChar, eventCharEnabled, errorChar, errorCharEnabled);
    });
}

FT_STATUS _FTDI_FT_Purge(FT_HANDLE handle, ULONG mask)
{
    return d2xxCall([&] { return FT_Purge(handle, mask); });
}

FT_STATUS _FTDI_FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs)
{
    return d2xxCall([&] { return FT_SetTimeouts(handle, readTimeoutMs, writeTimeoutMs); });
}

FT_STATUS _FTDI_FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes)
{
    return d2xxCall([&] { return FT_GetQueueStatus(handle, rxBytes); });
}

FT_STATUS _FTDI_FT_SetEventNotification(FT_HANDLE handle, DWORD mask, PVOID param)
{
    return d2xxCall([&] { return FT_SetEventNotification(handle, mask, param); });
}

FT_STATUS _FTDI_FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags)
{
    return d2xxCall([&] { return FT_ListDevices(arg1, arg2, flags); });
}

FT_STATUS _FTDI_FT_SetBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode)
{
    return d2xxCall([&] { return FT_SetBitMode(handle, mask, mode); });
}

FT_STATUS _FTDI_FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, LPDWORD id, PCHAR serialNumber,
    PCHAR description, LPVOID reserved)
{
    return d2xxCall(
        [&] { return FT_GetDeviceInfo(handle, type, id, serialNumber, description, reserved); });
}

FT_STATUS _FTDI_FT_CyclePort(FT_HANDLE handle)
{
    return d2xxCall([&] { return FT_CyclePort(handle); });
}

FT_STATUS _FTDI_FT_GetDriverVersion(FT_HANDLE handle, LPDWORD version)
{
    return d2xxCall([&] { return FT_GetDriverVersion(handle, version); });
}

FT_STATUS _FTDI_FT_GetLibraryVersion(LPDWORD version)
{
    return d2xxCall([&] { return FT_GetLibraryVersion(version); });
}
