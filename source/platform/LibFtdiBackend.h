#pragma once

#include "D2xxBackend.h"

#include <QList>

#include <map>
#include <memory>
#include <mutex>

struct ftdi_context;
struct libusb_context;
struct libusb_device;

// Real FT232R adapters (and any other FTDI USB device) through libftdi1.
//
// libftdi1 has no receive queue of its own, so an open port runs a reader
// thread that moves received bytes into a queue and signals the port's event.
// A port opened by index (the enumeration's query handle) claims the device
// only when it is first configured or used, so that listing never takes a
// device away from its kernel driver; a device whose kernel serial port
// another program has open is never claimed. One USB context serves the
// backend for its whole life.
class LibFtdiBackend : public D2xxBackend {
public:
    LibFtdiBackend();
    ~LibFtdiBackend() override;

    FT_STATUS listDevices(DWORD* count) override;
    FT_STATUS open(int deviceIndex, FT_HANDLE* handle) override;
    FT_STATUS openBySerialNumber(const char* serialNumber, FT_HANDLE* handle) override;
    FT_STATUS close(FT_HANDLE handle) override;
    FT_STATUS read(
        FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned) override;
    FT_STATUS write(
        FT_HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) override;
    FT_STATUS setBaudRate(FT_HANDLE handle, ULONG baudRate) override;
    FT_STATUS setDataCharacteristics(
        FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity) override;
    FT_STATUS setFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff) override;
    FT_STATUS setChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled, UCHAR errorChar,
        UCHAR errorCharEnabled) override;
    FT_STATUS purge(FT_HANDLE handle, ULONG mask) override;
    FT_STATUS setTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs) override;
    FT_STATUS getQueueStatus(FT_HANDLE handle, DWORD* rxBytes) override;
    FT_STATUS setEventNotification(FT_HANDLE handle, DWORD mask, void* event) override;
    FT_STATUS setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) override;
    FT_STATUS getDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, DWORD* id, char* serialNumber,
        char* description) override;
    FT_STATUS cyclePort(FT_HANDLE handle) override;
    FT_STATUS getDriverVersion(FT_HANDLE handle, DWORD* version) override;
    FT_STATUS getLibraryVersion(DWORD* version) override;

    struct Port;

private:
    // The lister, made on first use.
    ftdi_context* lister();
    std::shared_ptr<Port> newPort();
    void describe(Port& port);
    // The FTDI devices on the bus, each referenced once.
    QList<libusb_device*> devices();
    std::shared_ptr<Port> port(FT_HANDLE handle);
    FT_STATUS claimedPort(FT_HANDLE handle, std::shared_ptr<Port>& port);
    FT_STATUS openPort(std::shared_ptr<Port> port, FT_HANDLE* handle);
    bool isOpenHere(quint8 bus, quint8 address);

    ftdi_context* m_lister = nullptr; // owns the USB context
    std::once_flag m_listerOnce;
    std::mutex m_listMutex;
    std::mutex m_mutex;
    std::map<FT_HANDLE, std::shared_ptr<Port>> m_ports;
};
