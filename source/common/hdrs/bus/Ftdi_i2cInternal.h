#pragma once

// The adapter driver's inner layer: the command exchange, the tables, the
// D2XX wrappers and the detection lists. For the driver itself, its tests
// and benchmarks.

#include "Ftdi_i2c.h"

class AutoResetEvent;

void issueCmd(FT_HANDLE handle, const char* command, char* response, int responseLen,
    QString& error, bool retry);
void rxBytes(FT_HANDLE handle, char* buffer, unsigned int bufferLen, unsigned int* bytesRead,
    QString& error);
// A command as it may be logged: the data of commands that write to a device
// is replaced by its length.
QByteArray loggedCommand(const char* command);

FT_HANDLE getHandle(const QString& serialNumber);
void setHandle(const QString& serialNumber, FT_HANDLE handle);
QString getSerialNumber(FT_HANDLE handle);
QList<FT_HANDLE> getOpenHandles();
AutoResetEvent* getRxEvent(FT_HANDLE handle);
void setRxEvent(FT_HANDLE handle, AutoResetEvent* event);
bool getErrorState(FT_HANDLE handle);
void setErrorState(FT_HANDLE handle, bool inErrorState);
QString getDongleVersion(FT_HANDLE handle);
void setDongleVersion(FT_HANDLE handle, const QString& version);
void initDevice(FT_HANDLE handle, const QString& serialNumber, int i2cSpeedHz,
    AutoResetEvent* event, QString& error);
void resetDevice(FT_HANDLE handle, QString& error);

// A short command head printed into a byte array.
QByteArray formatted(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
QString noHandleError(const QString& serialNumber);
// Counts a command code for the statistics.
void countCommand(char code);

// Base64 without padding; base64Encode returns the number of characters written.
int base64Encode(const void* data, int count, char* out);
const char* base64Decode(const char* text, int length, char* out);

// The name of a status value ("<unknown error>" above 19).
QString ftStatusName(FT_STATUS status);
// The name of a device type ("<unknown device>" outside 0 to 9).
QString ftDeviceName(int type);

// Whether an adapter firmware version is "Tarvell-Ver-1.2.1" or later,
// comparing the version numbers as numbers.
bool isCurrentAdapterVersion(const QString& version);

QList<DeviceInfo> getDetectedDevices();
void storeDetectedDevices(const QList<DeviceInfo>& devices);
void setDetectedDevices(const QList<DeviceInfo>& newList);

// The inter-command gap shared by all adapters. Opening an adapter only ever
// raises it; setting it directly is for tests and benchmarks.
int interCommandGapUs();
void setInterCommandGapUs(int gapUs);

// One wrapper per D2XX call: takes the D2XX lock for the call and turns an
// exception into FT_OTHER_ERROR.
FT_STATUS _FTDI_FT_Open(int deviceIndex, FT_HANDLE* handle);
FT_STATUS _FTDI_FT_OpenEx(PVOID arg1, DWORD flags, FT_HANDLE* handle);
FT_STATUS _FTDI_FT_Close(FT_HANDLE handle);
FT_STATUS _FTDI_FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesReturned);
FT_STATUS _FTDI_FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten);
FT_STATUS _FTDI_FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate);
FT_STATUS _FTDI_FT_SetDataCharacteristics(
    FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity);
FT_STATUS _FTDI_FT_SetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff);
FT_STATUS _FTDI_FT_SetChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled,
    UCHAR errorChar, UCHAR errorCharEnabled);
FT_STATUS _FTDI_FT_Purge(FT_HANDLE handle, ULONG mask);
FT_STATUS _FTDI_FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs);
FT_STATUS _FTDI_FT_GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes);
FT_STATUS _FTDI_FT_SetEventNotification(FT_HANDLE handle, DWORD mask, PVOID param);
FT_STATUS _FTDI_FT_ListDevices(PVOID arg1, PVOID arg2, DWORD flags);
FT_STATUS _FTDI_FT_SetBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode);
FT_STATUS _FTDI_FT_GetDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, LPDWORD id, PCHAR serialNumber,
    PCHAR description, LPVOID reserved);
FT_STATUS _FTDI_FT_CyclePort(FT_HANDLE handle);
FT_STATUS _FTDI_FT_GetDriverVersion(FT_HANDLE handle, LPDWORD version);
FT_STATUS _FTDI_FT_GetLibraryVersion(LPDWORD version);
