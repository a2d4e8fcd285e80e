#include "SimulatedBoard.h"

#include "AdapterClock.h"
#include "AutoResetEvent.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

const char* const callNames[] = {
    "FT_ListDevices",
    "FT_Open",
    "FT_OpenEx",
    "FT_Close",
    "FT_Read",
    "FT_Write",
    "FT_SetBaudRate",
    "FT_SetDataCharacteristics",
    "FT_SetFlowControl",
    "FT_SetChars",
    "FT_Purge",
    "FT_SetTimeouts",
    "FT_GetQueueStatus",
    "FT_SetEventNotification",
    "FT_SetBitMode",
    "FT_GetDeviceInfo",
    "FT_CyclePort",
    "FT_GetDriverVersion",
    "FT_GetLibraryVersion",
};

// A failure of a call that does not exist would never fire.
bool knownCalls(const QList<SimFailure>& failures, QString& error)
{
    for (const SimFailure& failure : failures) {
        if (failure.kind != SimFailure::D2xx
            || std::find_if(std::begin(callNames), std::end(callNames),
                   [&failure](const char* name) { return failure.call == QLatin1String(name); })
                != std::end(callNames))
            continue;
        error = QStringLiteral("unknown D2XX call \"%1\"").arg(failure.call);
        return false;
    }
    return true;
}

} // namespace

SimulatedBoard::SimulatedBoard(const SimulationScenario& scenario)
    : m_scenario(scenario), m_random(scenario.seed)
{
    for (const SimFailure& failure : scenario.d2xxFailures)
        m_failures.append({ failure, 0 });
}

std::shared_ptr<SimulatedBoard> SimulatedBoard::create(
    const SimulationScenario& scenario, QString& error)
{
    if (!knownCalls(scenario.d2xxFailures, error))
        return nullptr;
    for (const SimAdapterSetup& setup : scenario.adapters) {
        if (!knownCalls(setup.failures, error)) {
            error = QStringLiteral("%1: %2").arg(setup.serialNumber, error);
            return nullptr;
        }
    }
    std::shared_ptr<SimulatedBoard> board(new SimulatedBoard(scenario));
    for (const SimAdapterSetup& setup : scenario.adapters) {
        if (!board->addAdapter(setup, error))
            return nullptr;
    }
    return board;
}

bool SimulatedBoard::addAdapter(const SimAdapterSetup& setup, QString& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto adapter = std::make_shared<SimulatedAdapter>(setup, &m_random);
    for (const SimDeviceSetup& device : setup.devices) {
        if (!adapter->addDevice(device, error)) {
            error = QStringLiteral("%1: %2").arg(setup.serialNumber, error);
            return false;
        }
    }
    for (SimFailure failure : setup.failures) {
        if (failure.kind != SimFailure::D2xx)
            continue;
        failure.serialNumber = setup.serialNumber;
        m_failures.append({ failure, 0 });
    }
    UsbDevice device;
    device.adapter = adapter;
    device.present = setup.plugged;
    m_usb.push_back(device);
    return true;
}

SimulatedBoard::UsbDevice* SimulatedBoard::usbDevice(const QString& serialNumber)
{
    for (UsbDevice& device : m_usb) {
        if (device.adapter->serialNumber() == serialNumber)
            return &device;
    }
    return nullptr;
}

const SimulatedBoard::UsbDevice* SimulatedBoard::usbDevice(const QString& serialNumber) const
{
    return const_cast<SimulatedBoard*>(this)->usbDevice(serialNumber);
}

bool SimulatedBoard::plug(const QString& serialNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UsbDevice* device = usbDevice(serialNumber);
    if (!device || device->present)
        return false;
    // Plugged in again (also while it was re-enumerating): a fresh start.
    device->present = true;
    device->reenterAtUs = -1;
    ++device->generation;
    device->adapter->powerUp();
    return true;
}

bool SimulatedBoard::unplug(const QString& serialNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UsbDevice* device = usbDevice(serialNumber);
    if (!device || (!device->present && device->reenterAtUs < 0))
        return false;
    device->present = false;
    device->reenterAtUs = -1;
    ++device->generation;
    return true;
}

bool SimulatedBoard::isPresent(const QString& serialNumber) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const_cast<SimulatedBoard*>(this)->refresh(adapterClock().nowUs());
    const UsbDevice* device = usbDevice(serialNumber);
    return device && device->present;
}

bool SimulatedBoard::isOpen(const QString& serialNumber) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const UsbDevice* device = usbDevice(serialNumber);
    return device && device->present && hasOpenSession(*device);
}

std::shared_ptr<SimulatedAdapter> SimulatedBoard::adapter(const QString& serialNumber) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const UsbDevice* device = usbDevice(serialNumber);
    return device ? device->adapter : nullptr;
}

QStringList SimulatedBoard::serialNumbers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList list;
    for (const UsbDevice& device : m_usb)
        list.append(device.adapter->serialNumber());
    return list;
}

void SimulatedBoard::injectD2xxFailure(const SimFailure& failure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.append({ failure, 0 });
}

void SimulatedBoard::clearD2xxFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
}

int SimulatedBoard::callCount(const QString& call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < CallCount; ++i) {
        if (call == QLatin1String(callNames[i]))
            return m_calls[i];
    }
    return 0;
}

void SimulatedBoard::refresh(qint64 nowUs)
{
    for (UsbDevice& device : m_usb) {
        if (!device.present && device.reenterAtUs >= 0 && nowUs >= device.reenterAtUs) {
            device.present = true;
            device.reenterAtUs = -1;
            device.adapter->powerUp();
        }
    }
}

QList<SimulatedBoard::UsbDevice*> SimulatedBoard::presentDevices()
{
    QList<UsbDevice*> list;
    for (UsbDevice& device : m_usb) {
        if (device.present)
            list.append(&device);
    }
    return list;
}

bool SimulatedBoard::hasOpenSession(const UsbDevice& device) const
{
    const int index = int(&device - m_usb.data());
    for (const auto& entry : m_sessions) {
        if (entry.second.device == index && entry.second.generation == device.generation)
            return true;
    }
    return false;
}

bool SimulatedBoard::injected(
    Call call, const QString& serialNumber, FT_STATUS& status, int& transferred)
{
    ++m_calls[call];
    transferred = -1;
    for (ActiveFailure& active : m_failures) {
        const SimFailure& f = active.failure;
        if (f.call != QLatin1String(callNames[call]))
            continue;
        if (!f.serialNumber.isEmpty() && f.serialNumber != serialNumber)
            continue;
        if (++active.seen <= f.after)
            continue;
        if (f.times >= 0 && active.seen - f.after > f.times)
            continue;
        if (f.probability < 1.0
            && std::uniform_real_distribution<double>(0.0, 1.0)(m_random) >= f.probability)
            continue;
        if (f.throws)
            throw std::runtime_error("simulated D2XX failure");
        if (f.transferred >= 0) {
            transferred = f.transferred;
            return false;
        }
        status = f.status;
        return true;
    }
    return false;
}

bool SimulatedBoard::session(Call call, FT_HANDLE handle, Session*& s, UsbDevice*& device,
    FT_STATUS& status, int& transferred)
{
    status = FT_OK;
    const auto it = m_sessions.find(handle);
    if (it == m_sessions.end()) {
        status = FT_INVALID_HANDLE;
    } else {
        s = &it->second;
        device = &m_usb[s->device];
        if (!device->present || device->generation != s->generation)
            status = FT_IO_ERROR;
    }
    if (injected(call, s ? s->serialNumber : QString(), status, transferred))
        return false;
    return status == FT_OK;
}

FT_STATUS SimulatedBoard::listDevices(DWORD* count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    FT_STATUS status;
    int transferred;
    if (injected(ListDevices, QString(), status, transferred))
        return status;
    *count = DWORD(presentDevices().size());
    return FT_OK;
}

FT_STATUS SimulatedBoard::openDevice(UsbDevice* device, FT_HANDLE* handle)
{
    if (hasOpenSession(*device))
        return FT_DEVICE_NOT_OPENED;
    Session s;
    s.device = int(device - m_usb.data());
    s.serialNumber = device->adapter->serialNumber();
    s.generation = device->generation;
    *handle = newD2xxHandle();
    m_sessions.emplace(*handle, s);
    return FT_OK;
}

FT_STATUS SimulatedBoard::open(int deviceIndex, FT_HANDLE* handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    const QList<UsbDevice*> devices = presentDevices();
    const QString serial = deviceIndex >= 0 && deviceIndex < devices.size()
        ? devices.at(deviceIndex)->adapter->serialNumber()
        : QString();
    FT_STATUS status;
    int transferred;
    if (injected(Open, serial, status, transferred))
        return status;
    if (serial.isEmpty())
        return FT_DEVICE_NOT_FOUND;
    return openDevice(devices.at(deviceIndex), handle);
}

FT_STATUS SimulatedBoard::openBySerialNumber(const char* serialNumber, FT_HANDLE* handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    const QString serial = QString::fromLatin1(serialNumber);
    FT_STATUS status;
    int transferred;
    if (injected(OpenEx, serial, status, transferred))
        return status;
    bool found = false;
    for (UsbDevice& device : m_usb) {
        if (!device.present || device.adapter->serialNumber() != serial)
            continue;
        found = true;
        if (!hasOpenSession(device))
            return openDevice(&device, handle);
    }
    return found ? FT_DEVICE_NOT_OPENED : FT_DEVICE_NOT_FOUND;
}

FT_STATUS SimulatedBoard::close(FT_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_sessions.find(handle);
    FT_STATUS status;
    int transferred;
    if (injected(Close, it == m_sessions.end() ? QString() : it->second.serialNumber, status,
            transferred))
        return status;
    if (it == m_sessions.end())
        return FT_INVALID_HANDLE;
    m_sessions.erase(it);
    return FT_OK;
}

FT_STATUS SimulatedBoard::read(
    FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = adapterClock().nowUs();
    refresh(now);
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(Read, handle, s, device, status, transferred))
        return status;
    int count = int(bytesToRead);
    if (transferred >= 0)
        count = qMin(count, transferred);
    const QByteArray bytes = device->adapter->take(count, now);
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    *bytesReturned = DWORD(bytes.size());
    return FT_OK;
}

FT_STATUS SimulatedBoard::write(
    FT_HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = adapterClock().nowUs();
    refresh(now);
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(Write, handle, s, device, status, transferred))
        return status;
    int count = int(bytesToWrite);
    if (transferred >= 0)
        count = qMin(count, transferred);
    SimulatedAdapter& adapter = *device->adapter;
    adapter.receive(QByteArray(static_cast<const char*>(buffer), count), now);
    *bytesWritten = DWORD(count);
    if (adapter.takeUnplugRequest()) {
        device->present = false;
        device->reenterAtUs = -1;
        ++device->generation;
        return FT_OK;
    }
    // The event stands for "an answer is on its way", so a late answer is
    // still collected by the poll that follows the wait.
    if (adapter.hasPending() && (s->eventMask & FT_EVENT_RXCHAR) && s->event)
        s->event->set();
    return FT_OK;
}

FT_STATUS SimulatedBoard::configure(
    Call call, FT_HANDLE handle, const std::function<void(SimulatedAdapter::UsbSettings&)>& change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(call, handle, s, device, status, transferred))
        return status;
    device->adapter->updateUsbSettings(change);
    return FT_OK;
}

FT_STATUS SimulatedBoard::setBaudRate(FT_HANDLE handle, ULONG baudRate)
{
    return configure(
        SetBaudRate, handle, [&](SimulatedAdapter::UsbSettings& u) { u.baudRate = baudRate; });
}

FT_STATUS SimulatedBoard::setDataCharacteristics(
    FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity)
{
    return configure(SetDataCharacteristics, handle, [&](SimulatedAdapter::UsbSettings& u) {
        u.wordLength = wordLength;
        u.stopBits = stopBits;
        u.parity = parity;
    });
}

FT_STATUS SimulatedBoard::setFlowControl(
    FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff)
{
    Q_UNUSED(xon)
    Q_UNUSED(xoff)
    return configure(SetFlowControl, handle,
        [&](SimulatedAdapter::UsbSettings& u) { u.flowControl = flowControl; });
}

FT_STATUS SimulatedBoard::setChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled,
    UCHAR errorChar, UCHAR errorCharEnabled)
{
    return configure(SetChars, handle, [&](SimulatedAdapter::UsbSettings& u) {
        u.eventChar = eventChar;
        u.eventCharEnabled = eventCharEnabled;
        u.errorChar = errorChar;
        u.errorCharEnabled = errorCharEnabled;
    });
}

FT_STATUS SimulatedBoard::purge(FT_HANDLE handle, ULONG mask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(Purge, handle, s, device, status, transferred))
        return status;
    device->adapter->purge(mask & FT_PURGE_RX, mask & FT_PURGE_TX);
    return FT_OK;
}

FT_STATUS SimulatedBoard::setTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs)
{
    return configure(SetTimeouts, handle, [&](SimulatedAdapter::UsbSettings& u) {
        u.readTimeoutMs = readTimeoutMs;
        u.writeTimeoutMs = writeTimeoutMs;
    });
}

FT_STATUS SimulatedBoard::getQueueStatus(FT_HANDLE handle, DWORD* rxBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AdapterClock& clock = adapterClock();
    const qint64 now = clock.nowUs();
    refresh(now);
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(GetQueueStatus, handle, s, device, status, transferred))
        return status;
    const int ready = device->adapter->readyBytes(now);
    *rxBytes = DWORD(ready);
    if (ready == 0) {
        const qint64 due = device->adapter->nextDueUs();
        clock.idle(due > now ? due - now : 0);
    }
    return FT_OK;
}

FT_STATUS SimulatedBoard::setEventNotification(FT_HANDLE handle, DWORD mask, void* event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(SetEventNotification, handle, s, device, status, transferred))
        return status;
    s->event = static_cast<AutoResetEvent*>(event);
    s->eventMask = mask;
    return FT_OK;
}

FT_STATUS SimulatedBoard::setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode)
{
    return configure(SetBitMode, handle, [&](SimulatedAdapter::UsbSettings& u) {
        u.bitMask = mask;
        u.bitMode = mode;
    });
}

FT_STATUS SimulatedBoard::getDeviceInfo(
    FT_HANDLE handle, FT_DEVICE* type, DWORD* id, char* serialNumber, char* description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(GetDeviceInfo, handle, s, device, status, transferred))
        return status;
    const SimAdapterSetup& setup = device->adapter->setup();
    *type = setup.type;
    *id = setup.id;
    copyD2xxText(serialNumber, setup.serialNumber.toLatin1(), FT_SERIAL_CAPACITY);
    copyD2xxText(description, setup.description.toLatin1(), FT_DESCRIPTION_CAPACITY);
    return FT_OK;
}

FT_STATUS SimulatedBoard::cyclePort(FT_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = adapterClock().nowUs();
    refresh(now);
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(CyclePort, handle, s, device, status, transferred))
        return status;
    device->present = false;
    device->reenterAtUs = now + qMax<qint64>(0, m_scenario.reenumerationUs);
    ++device->generation;
    return FT_OK;
}

FT_STATUS SimulatedBoard::getDriverVersion(FT_HANDLE handle, DWORD* version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    refresh(adapterClock().nowUs());
    Session* s = nullptr;
    UsbDevice* device = nullptr;
    FT_STATUS status;
    int transferred;
    if (!session(GetDriverVersion, handle, s, device, status, transferred))
        return status;
    *version = m_scenario.driverVersion;
    return FT_OK;
}

FT_STATUS SimulatedBoard::getLibraryVersion(DWORD* version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FT_STATUS status;
    int transferred;
    if (injected(GetLibraryVersion, QString(), status, transferred))
        return status;
    *version = m_scenario.libraryVersion;
    return FT_OK;
}
