#include "D2xx.h"

#include "D2xxBackend.h"

#include <cstring>

FT_STATUS FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags)
{
    Q_UNUSED(arg2)
    if (flags != FT_LIST_NUMBER_ONLY || !arg1)
        return FT_INVALID_PARAMETER;
    return d2xxBackend()->listDevices(static_cast<DWORD*>(arg1));
}

FT_STATUS FT_Open(int deviceIndex, FT_HANDLE* handle)
{
    if (!handle)
        return FT_INVALID_PARAMETER;
    *handle = nullptr;
    return d2xxBackend()->open(deviceIndex, handle);
}

FT_STATUS FT_OpenEx(PVOID arg1, DWORD flags, FT_HANDLE* handle)
{
    if (!handle || !arg1)
        return FT_INVALID_PARAMETER;
    *handle = nullptr;
    if (flags != FT_OPEN_BY_SERIAL_NUMBER)
        return FT_NOT_SUPPORTED;
    return d2xxBackend()->openBySerialNumber(static_cast<const char*>(arg1), handle);
}

FT_STATUS FT_Close(FT_HANDLE handle)
{
    return d2xxBackend()->close(handle);
}

FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesReturned)
{
    if (bytesReturned)
        *bytesReturned = 0;
    if (!bytesReturned || (!buffer && bytesToRead))
        return FT_INVALID_PARAMETER;
    return d2xxBackend()->read(handle, buffer, bytesToRead, bytesReturned);
}

FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten)
{
    if (bytesWritten)
        *bytesWritten = 0;
    if (!bytesWritten || (!buffer && bytesToWrite))
        return FT_INVALID_PARAMETER;
    return d2xxBackend()->write(handle, buffer, bytesToWrite, bytesWritten);
}

FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate)
{
    return d2xxBackend()->setBaudRate(handle, baudRate);
}

FT_STATUS FT_SetDataCharacteristics(
    FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity)
{
    return d2xxBackend()->setDataCharacteristics(handle, wordLength, stopBits, parity);
}

FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff)
{
    return d2xxBackend()->setFlowControl(handle, flowControl, xon, xoff);
}

FT_STATUS FT_SetChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled, UCHAR errorChar,
    UCHAR errorCharEnabled)
{
    return d2xxBackend()->setChars(
        handle, eventChar, eventCharEnabled, errorChar, errorCharEnabled);
}

FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask)
{
    return d2xxBackend()->purge(handle, mask);
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs)
{
    return d2xxBackend()->setTimeouts(handle, readTimeoutMs, writeTimeoutMs);
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes)
{
    if (!rxBytes)
        return FT_INVALID_PARAMETER;
    *rxBytes = 0;
    return d2xxBackend()->getQueueStatus(handle, rxBytes);
}

FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD mask, PVOID param)
{
    return d2xxBackend()->setEventNotification(handle, mask, param);
}

FT_STATUS FT_SetBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode)
{
    return d2xxBackend()->setBitMode(handle, mask, mode);
}

FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, LPDWORD id, PCHAR serialNumber,
    PCHAR description, LPVOID reserved)
{
    Q_UNUSED(reserved)
    FT_DEVICE t = FT_DEVICE_UNKNOWN;
    DWORD i = 0;
    char serial[FT_SERIAL_CAPACITY + 1] = {};
    char text[FT_DESCRIPTION_CAPACITY + 1] = {};
    const FT_STATUS status = d2xxBackend()->getDeviceInfo(handle, &t, &i, serial, text);
    if (status != FT_OK)
        return status;
    if (type)
        *type = t;
    if (id)
        *id = i;
    if (serialNumber)
        std::memcpy(serialNumber, serial, sizeof serial);
    if (description)
        std::memcpy(description, text, sizeof text);
    return FT_OK;
}

FT_STATUS FT_CyclePort(FT_HANDLE handle)
{
    return d2xxBackend()->cyclePort(handle);
}

FT_STATUS FT_GetDriverVersion(FT_HANDLE handle, LPDWORD version)
{
    if (!version)
        return FT_INVALID_PARAMETER;
    return d2xxBackend()->getDriverVersion(handle, version);
}

FT_STATUS FT_GetLibraryVersion(LPDWORD version)
{
    if (!version)
        return FT_INVALID_PARAMETER;
    return d2xxBackend()->getLibraryVersion(version);
}
