#pragma once

#include "D2xx.h"

#include <memory>

// What stands behind the FT_* functions. Each function of D2xx.h calls the
// member of the same name on the installed backend; a backend hands out its
// own handles (see newD2xxHandle) and answers FT_INVALID_HANDLE for others.
class D2xxBackend {
public:
    virtual ~D2xxBackend();

    virtual FT_STATUS listDevices(DWORD* count) = 0;
    virtual FT_STATUS open(int deviceIndex, FT_HANDLE* handle) = 0;
    virtual FT_STATUS openBySerialNumber(const char* serialNumber, FT_HANDLE* handle) = 0;
    virtual FT_STATUS close(FT_HANDLE handle) = 0;
    virtual FT_STATUS read(FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned)
        = 0;
    virtual FT_STATUS write(
        FT_HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten)
        = 0;
    virtual FT_STATUS setBaudRate(FT_HANDLE handle, ULONG baudRate) = 0;
    virtual FT_STATUS setDataCharacteristics(
        FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity)
        = 0;
    virtual FT_STATUS setFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff)
        = 0;
    virtual FT_STATUS setChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled,
        UCHAR errorChar, UCHAR errorCharEnabled)
        = 0;
    virtual FT_STATUS purge(FT_HANDLE handle, ULONG mask) = 0;
    virtual FT_STATUS setTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs) = 0;
    virtual FT_STATUS getQueueStatus(FT_HANDLE handle, DWORD* rxBytes) = 0;
    virtual FT_STATUS setEventNotification(FT_HANDLE handle, DWORD mask, void* event) = 0;
    virtual FT_STATUS setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) = 0;
    virtual FT_STATUS getDeviceInfo(
        FT_HANDLE handle, FT_DEVICE* type, DWORD* id, char* serialNumber, char* description)
        = 0;
    virtual FT_STATUS cyclePort(FT_HANDLE handle) = 0;
    virtual FT_STATUS getDriverVersion(FT_HANDLE handle, DWORD* version) = 0;
    virtual FT_STATUS getLibraryVersion(DWORD* version) = 0;
};

// Installs the backend that the FT_* functions use from now on (null: back to
// the default, real adapters through libftdi1). Returns the backend that was
// installed before. Calls already running finish on the backend they started on.
std::shared_ptr<D2xxBackend> setD2xxBackend(std::shared_ptr<D2xxBackend> backend);

// The backend in use; the libftdi1 backend is created on first use when none
// was installed.
std::shared_ptr<D2xxBackend> d2xxBackend();

// A fresh non-null handle value, never handed out before in this process, so
// handles of different backends never collide in the driver's tables.
FT_HANDLE newD2xxHandle();

// Copies text into a zero-terminated buffer of capacity characters plus one.
void copyD2xxText(char* target, const QByteArray& text, int capacity);
