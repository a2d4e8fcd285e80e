#pragma once

#include "D2xxBackend.h"
#include "SimulatedAdapter.h"
#include "SimulationScenario.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

class AutoResetEvent;

// The simulated USB side: the adapters plugged in (in plug order, which is
// the D2XX device index; two adapters may carry the same serial number),
// their open handles, FT_CyclePort (the adapter
// leaves the bus and comes back after the scenario's re-enumeration time) and
// the D2XX failures to inject. Installed as the D2XX backend.
class SimulatedBoard : public D2xxBackend {
public:
    static std::shared_ptr<SimulatedBoard> create(
        const SimulationScenario& scenario, QString& error);

    // Adds an adapter, plugged in when its scenario entry says so.
    bool addAdapter(const SimAdapterSetup& setup, QString& error);
    bool plug(const QString& serialNumber);
    bool unplug(const QString& serialNumber);
    bool isPresent(const QString& serialNumber) const;
    bool isOpen(const QString& serialNumber) const;
    std::shared_ptr<SimulatedAdapter> adapter(const QString& serialNumber) const;
    QStringList serialNumbers() const;

    void injectD2xxFailure(const SimFailure& failure);
    void clearD2xxFailures();
    // How often the D2XX function of that name was called.
    int callCount(const QString& call) const;

    // D2xxBackend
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

private:
    explicit SimulatedBoard(const SimulationScenario& scenario);

    struct UsbDevice {
        std::shared_ptr<SimulatedAdapter> adapter;
        bool present = false;
        qint64 reenterAtUs = -1;
        int generation = 0;
    };
    struct Session {
        int device = -1; // index in m_usb
        QString serialNumber;
        int generation = 0;
        AutoResetEvent* event = nullptr;
        DWORD eventMask = 0;
    };
    struct ActiveFailure {
        SimFailure failure;
        int seen = 0;
    };

    enum Call {
        ListDevices,
        Open,
        OpenEx,
        Close,
        Read,
        Write,
        SetBaudRate,
        SetDataCharacteristics,
        SetFlowControl,
        SetChars,
        Purge,
        SetTimeouts,
        GetQueueStatus,
        SetEventNotification,
        SetBitMode,
        GetDeviceInfo,
        CyclePort,
        GetDriverVersion,
        GetLibraryVersion,
        CallCount
    };

    void refresh(qint64 nowUs);
    UsbDevice* usbDevice(const QString& serialNumber);
    const UsbDevice* usbDevice(const QString& serialNumber) const;
    QList<UsbDevice*> presentDevices();
    bool hasOpenSession(const UsbDevice& device) const;
    FT_STATUS openDevice(UsbDevice* device, FT_HANDLE* handle);
    // Looks the handle up (FT_IO_ERROR when its adapter has left the bus) and
    // applies an injected failure of `call`; false when the call ends with
    // `status` at once.
    bool session(Call call, FT_HANDLE handle, Session*& session, UsbDevice*& device,
        FT_STATUS& status, int& transferred);
    // Counts the call and applies an injected failure (which may throw).
    bool injected(Call call, const QString& serialNumber, FT_STATUS& status, int& transferred);
    FT_STATUS configure(Call call, FT_HANDLE handle,
        const std::function<void(SimulatedAdapter::UsbSettings&)>& change);

    mutable std::mutex m_mutex;
    SimulationScenario m_scenario;
    std::mt19937 m_random;
    std::vector<UsbDevice> m_usb;
    std::map<FT_HANDLE, Session> m_sessions;
    QList<ActiveFailure> m_failures;
    int m_calls[CallCount] = {};
};
