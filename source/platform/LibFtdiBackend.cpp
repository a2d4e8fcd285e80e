#include "LibFtdiBackend.h"

#include "AutoResetEvent.h"
#include "SerialPortUsage.h"

#include <QByteArray>
#include <QList>

#include <ftdi.h>
#include <libusb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

constexpr int readerUsbTimeoutMs = 100;
constexpr unsigned char latencyTimerMs = 1;

DWORD packedLibraryVersion()
{
    const ftdi_version_info v = ftdi_get_library_version();
    return (DWORD(v.major & 0xFF) << 16) | (DWORD(v.minor & 0xFF) << 8) | DWORD(v.micro & 0xFF);
}

FT_DEVICE deviceTypeOf(quint16 bcdDevice)
{
    switch (bcdDevice) {
    case 0x0200:
        return FT_DEVICE_AM;
    case 0x0400:
        return FT_DEVICE_BM;
    case 0x0500:
        return FT_DEVICE_2232C;
    case 0x0600:
        return FT_DEVICE_232R;
    case 0x0700:
        return FT_DEVICE_2232H;
    case 0x0800:
        return FT_DEVICE_4232H;
    case 0x0900:
        return FT_DEVICE_232H;
    case 0x1000:
        return FT_DEVICE_X_SERIES;
    default:
        return FT_DEVICE_UNKNOWN;
    }
}

// The FTDI devices on the bus, each referenced once; the caller unreferences them.
QList<libusb_device*> findDevices(ftdi_context* ctx)
{
    QList<libusb_device*> devices;
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(ctx, &list, 0, 0) < 0)
        return devices;
    for (ftdi_device_list* entry = list; entry; entry = entry->next)
        devices.append(libusb_ref_device(entry->dev));
    ftdi_list_free(&list);
    return devices;
}

void unrefAll(const QList<libusb_device*>& devices, libusb_device* keep = nullptr)
{
    for (libusb_device* device : devices) {
        if (device != keep)
            libusb_unref_device(device);
    }
}

} // namespace

struct LibFtdiBackend::Port {
    libusb_context* usb = nullptr; // the backend's
    ftdi_context* ctx = nullptr; // made when the device is claimed
    libusb_device* device = nullptr;
    quint8 bus = 0;
    quint8 address = 0;
    FT_DEVICE type = FT_DEVICE_UNKNOWN;
    DWORD id = 0;
    QByteArray serialNumber;
    QByteArray description;
    bool claimed = false;
    ULONG readTimeoutMs = 0;

    std::mutex io; // guards ctx once claimed
    std::mutex queueMutex;
    std::condition_variable queueCondition;
    QByteArray queue;
    AutoResetEvent* event = nullptr;
    DWORD eventMask = 0;

    std::thread reader;
    std::atomic<bool> stopping { false };
    std::atomic<bool> failed { false };

    ~Port()
    {
        stopping = true;
        if (reader.joinable())
            reader.join();
        if (claimed)
            ftdi_usb_close(ctx);
        if (device)
            libusb_unref_device(device);
        if (ctx) {
            // The USB context is the backend's.
            ctx->usb_ctx = nullptr;
            ftdi_free(ctx);
        }
    }

    // The lister answers for the device's texts (one caller at a time).
    void describe(ftdi_context* lister)
    {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(device, &descriptor) == 0) {
            id = (DWORD(descriptor.idVendor) << 16) | descriptor.idProduct;
            type = deviceTypeOf(descriptor.bcdDevice);
        }
        bus = libusb_get_bus_number(device);
        address = libusb_get_device_address(device);
        char serial[FT_SERIAL_CAPACITY + 1] = {};
        char text[FT_DESCRIPTION_CAPACITY + 1] = {};
        if (ftdi_usb_get_strings2(
                lister, device, nullptr, 0, text, sizeof text, serial, sizeof serial)
            >= 0) {
            serialNumber = QByteArray(serial);
            description = QByteArray(text);
        }
    }

    void readLoop()
    {
        unsigned char buffer[512];
        while (!stopping) {
            int n;
            {
                std::lock_guard<std::mutex> lock(io);
                n = ftdi_read_data(ctx, buffer, sizeof buffer);
            }
            if (n > 0) {
                AutoResetEvent* signal = nullptr;
                {
                    std::lock_guard<std::mutex> lock(queueMutex);
                    queue.append(reinterpret_cast<const char*>(buffer), n);
                    if (eventMask & FT_EVENT_RXCHAR)
                        signal = event;
                }
                queueCondition.notify_all();
                if (signal)
                    signal->set();
            } else if (n < 0) {
                failed = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

    // Whether the kernel's serial driver holds the adapter and another
    // program has its port open: opening it here would take it away.
    bool heldElsewhere() const
    {
        libusb_device_handle* handle = nullptr;
        if (libusb_open(device, &handle) != 0)
            return false;
        const bool driverBound = libusb_kernel_driver_active(handle, 0) == 1;
        libusb_close(handle);
        if (!driverBound)
            return false;
        quint8 ports[8] = {};
        const int depth = libusb_get_port_numbers(device, ports, int(sizeof ports));
        if (depth <= 0)
            return false;
        const QString port = kernelSerialPortOf(usbInterfaceFolder(bus, ports, depth));
        return isSerialPortOpenElsewhere(port, qint64(::getpid()));
    }

    bool claim()
    {
        if (claimed)
            return true;
        if (heldElsewhere())
            return false;
        if (!ctx) {
            ctx = ftdi_new();
            if (!ctx)
                return false;
            // The port works on the backend's USB context, not on one of its own.
            libusb_exit(ctx->usb_ctx);
            ctx->usb_ctx = usb;
        }
        if (ftdi_usb_open_dev(ctx, device) < 0)
            return false;
        claimed = true;
        ctx->usb_read_timeout = readerUsbTimeoutMs;
        ftdi_set_latency_timer(ctx, latencyTimerMs);
        reader = std::thread([this] { readLoop(); });
        return true;
    }
};

LibFtdiBackend::LibFtdiBackend() = default;

LibFtdiBackend::~LibFtdiBackend()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ports.clear();
    }
    if (m_lister)
        ftdi_free(m_lister);
}

ftdi_context* LibFtdiBackend::lister()
{
    // One USB context for the backend's life, set up when the adapters are
    // first looked for (it takes milliseconds); a machine without USB access
    // has none and lists no adapters.
    std::call_once(m_listerOnce, [this] { m_lister = ftdi_new(); });
    return m_lister;
}

std::shared_ptr<LibFtdiBackend::Port> LibFtdiBackend::newPort()
{
    ftdi_context* usb = lister();
    if (!usb)
        return nullptr;
    auto p = std::make_shared<Port>();
    p->usb = usb->usb_ctx;
    return p;
}

void LibFtdiBackend::describe(Port& port)
{
    ftdi_context* usb = lister();
    std::lock_guard<std::mutex> lock(m_listMutex);
    port.describe(usb);
}

QList<libusb_device*> LibFtdiBackend::devices()
{
    ftdi_context* usb = lister();
    std::lock_guard<std::mutex> lock(m_listMutex);
    return usb ? findDevices(usb) : QList<libusb_device*>();
}

std::shared_ptr<LibFtdiBackend::Port> LibFtdiBackend::port(FT_HANDLE handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_ports.find(handle);
    return it == m_ports.end() ? nullptr : it->second;
}

FT_STATUS LibFtdiBackend::claimedPort(FT_HANDLE handle, std::shared_ptr<Port>& p)
{
    p = port(handle);
    if (!p)
        return FT_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(p->io);
    if (!p->claim())
        return FT_DEVICE_NOT_OPENED;
    return FT_OK;
}

bool LibFtdiBackend::isOpenHere(quint8 bus, quint8 address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_ports) {
        const Port& p = *entry.second;
        if (p.claimed && !p.failed && p.bus == bus && p.address == address)
            return true;
    }
    return false;
}

FT_STATUS LibFtdiBackend::openPort(std::shared_ptr<Port> p, FT_HANDLE* handle)
{
    const FT_HANDLE h = newD2xxHandle();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ports[h] = std::move(p);
    *handle = h;
    return FT_OK;
}

FT_STATUS LibFtdiBackend::listDevices(DWORD* count)
{
    const QList<libusb_device*> found = devices();
    *count = DWORD(found.size());
    unrefAll(found);
    return FT_OK;
}

FT_STATUS LibFtdiBackend::open(int deviceIndex, FT_HANDLE* handle)
{
    auto p = newPort();
    if (!p)
        return FT_DEVICE_NOT_FOUND;
    const QList<libusb_device*> devices = this->devices();
    if (deviceIndex < 0 || deviceIndex >= devices.size()) {
        unrefAll(devices);
        return FT_DEVICE_NOT_FOUND;
    }
    p->device = devices.at(deviceIndex);
    unrefAll(devices, p->device);
    describe(*p);
    if (isOpenHere(p->bus, p->address))
        return FT_DEVICE_NOT_OPENED;
    return openPort(std::move(p), handle);
}

FT_STATUS LibFtdiBackend::openBySerialNumber(const char* serialNumber, FT_HANDLE* handle)
{
    auto p = newPort();
    if (!p)
        return FT_DEVICE_NOT_FOUND;
    const QByteArray wanted(serialNumber);
    const QList<libusb_device*> devices = this->devices();
    for (libusb_device* device : devices) {
        p->device = device;
        describe(*p);
        if (!p->serialNumber.isEmpty() && p->serialNumber == wanted)
            break;
        p->device = nullptr;
    }
    unrefAll(devices, p->device);
    if (!p->device)
        return FT_DEVICE_NOT_FOUND;
    if (isOpenHere(p->bus, p->address))
        return FT_DEVICE_NOT_OPENED;
    {
        std::lock_guard<std::mutex> lock(p->io);
        if (!p->claim())
            return FT_DEVICE_NOT_OPENED;
    }
    return openPort(std::move(p), handle);
}

FT_STATUS LibFtdiBackend::close(FT_HANDLE handle)
{
    std::shared_ptr<Port> p;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_ports.find(handle);
        if (it == m_ports.end())
            return FT_INVALID_HANDLE;
        p = it->second;
        m_ports.erase(it);
    }
    p.reset(); // stops the reader and releases the device
    return FT_OK;
}

FT_STATUS LibFtdiBackend::read(
    FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::unique_lock<std::mutex> lock(p->queueMutex);
    p->queueCondition.wait_for(lock, std::chrono::milliseconds(p->readTimeoutMs),
        [&] { return DWORD(p->queue.size()) >= bytesToRead || p->failed; });
    if (p->queue.isEmpty() && p->failed && bytesToRead)
        return FT_IO_ERROR;
    const int n = qMin(int(bytesToRead), p->queue.size());
    std::memcpy(buffer, p->queue.constData(), size_t(n));
    p->queue.remove(0, n);
    *bytesReturned = DWORD(n);
    return FT_OK;
}

FT_STATUS LibFtdiBackend::write(
    FT_HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    const int n
        = ftdi_write_data(p->ctx, static_cast<const unsigned char*>(buffer), int(bytesToWrite));
    if (n < 0) {
        p->failed = true;
        return FT_IO_ERROR;
    }
    *bytesWritten = DWORD(n);
    return FT_OK;
}

FT_STATUS LibFtdiBackend::setBaudRate(FT_HANDLE handle, ULONG baudRate)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    const int rc = ftdi_set_baudrate(p->ctx, int(baudRate));
    return rc == -1 ? FT_INVALID_BAUD_RATE : rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiBackend::setDataCharacteristics(
    FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity)
{
    if ((wordLength != FT_BITS_7 && wordLength != FT_BITS_8) || stopBits > 2 || parity > 4)
        return FT_INVALID_PARAMETER;
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    const int rc = ftdi_set_line_property(
        p->ctx, ftdi_bits_type(wordLength), ftdi_stopbits_type(stopBits), ftdi_parity_type(parity));
    return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiBackend::setFlowControl(
    FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    // The flow-control values are the chip's own request values.
    const int rc = flowControl == SIO_XON_XOFF_HS ? ftdi_setflowctrl_xonxoff(p->ctx, xon, xoff)
                                                  : ftdi_setflowctrl(p->ctx, flowControl);
    return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiBackend::setChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled,
    UCHAR errorChar, UCHAR errorCharEnabled)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    if (ftdi_set_event_char(p->ctx, eventChar, eventCharEnabled) < 0
        || ftdi_set_error_char(p->ctx, errorChar, errorCharEnabled) < 0)
        return FT_IO_ERROR;
    return FT_OK;
}

FT_STATUS LibFtdiBackend::purge(FT_HANDLE handle, ULONG mask)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    int rc = 0;
    if (mask & FT_PURGE_RX) {
        rc = ftdi_tciflush(p->ctx);
        std::lock_guard<std::mutex> queueLock(p->queueMutex);
        p->queue.clear();
    }
    if ((mask & FT_PURGE_TX) && rc >= 0)
        rc = ftdi_tcoflush(p->ctx);
    return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiBackend::setTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    p->readTimeoutMs = readTimeoutMs;
    if (writeTimeoutMs > 0)
        p->ctx->usb_write_timeout = int(writeTimeoutMs);
    return FT_OK;
}

FT_STATUS LibFtdiBackend::getQueueStatus(FT_HANDLE handle, DWORD* rxBytes)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->queueMutex);
    if (p->queue.isEmpty() && p->failed)
        return FT_IO_ERROR;
    *rxBytes = DWORD(p->queue.size());
    return FT_OK;
}

FT_STATUS LibFtdiBackend::setEventNotification(FT_HANDLE handle, DWORD mask, void* event)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    AutoResetEvent* signal = nullptr;
    {
        std::lock_guard<std::mutex> lock(p->queueMutex);
        p->event = static_cast<AutoResetEvent*>(event);
        p->eventMask = mask;
        if ((mask & FT_EVENT_RXCHAR) && !p->queue.isEmpty())
            signal = p->event;
    }
    if (signal)
        signal->set();
    return FT_OK;
}

FT_STATUS LibFtdiBackend::setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    return ftdi_set_bitmode(p->ctx, mask, mode) < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiBackend::getDeviceInfo(
    FT_HANDLE handle, FT_DEVICE* type, DWORD* id, char* serialNumber, char* description)
{
    const auto p = port(handle);
    if (!p)
        return FT_INVALID_HANDLE;
    if (p->failed)
        return FT_IO_ERROR;
    *type = p->type;
    *id = p->id;
    copyD2xxText(serialNumber, p->serialNumber, FT_SERIAL_CAPACITY);
    copyD2xxText(description, p->description, FT_DESCRIPTION_CAPACITY);
    return FT_OK;
}

FT_STATUS LibFtdiBackend::cyclePort(FT_HANDLE handle)
{
    std::shared_ptr<Port> p;
    if (const FT_STATUS status = claimedPort(handle, p))
        return status;
    std::lock_guard<std::mutex> lock(p->io);
    const int rc = libusb_reset_device(p->ctx->usb_dev);
    // The device leaves the bus and comes back under a new address.
    p->failed = true;
    return rc == 0 || rc == LIBUSB_ERROR_NOT_FOUND ? FT_OK : FT_IO_ERROR;
}

FT_STATUS LibFtdiBackend::getDriverVersion(FT_HANDLE handle, DWORD* version)
{
    if (!port(handle))
        return FT_INVALID_HANDLE;
    *version = packedLibraryVersion();
    return FT_OK;
}

FT_STATUS LibFtdiBackend::getLibraryVersion(DWORD* version)
{
    *version = packedLibraryVersion();
    return FT_OK;
}
