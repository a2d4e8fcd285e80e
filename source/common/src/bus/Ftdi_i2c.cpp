#include "Ftdi_i2c.h"

#include "AdapterClock.h"
#include "AutoResetEvent.h"
#include "Ftdi_i2cInternal.h"
#include "Globals.h"
#include "Helpers.h"
#include "Logger.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char ACK = 0x06;
const char NAK = 0x15;

constexpr int receiveBufferSize = 256;
constexpr int maxResponseLen = 255;
constexpr int rxEventWaitMs = 500;
constexpr qint64 responseTimeoutUs = 500000;
constexpr int maxNakRetries = 4;
constexpr int versionAnswerLen = 24;
// Win32 error codes reported for the event stand-in.
constexpr long errorInvalidHandle = 6;
constexpr long errorNotEnoughMemory = 8;

// The D2XX lock: held for exactly one D2XX call.
QMutex g_d2xxMutex;
// The tables lock: held for one table access, and for the detection updates.
QMutex g_tablesMutex;
// Guards the command statistics.
QMutex g_statisticsMutex;

QMap<QString, FT_HANDLE> g_handles;
QHash<FT_HANDLE, AutoResetEvent*> g_rxEvents;
QHash<FT_HANDLE, bool> g_errorStates;
QHash<FT_HANDLE, int> g_i2cSpeeds;
QHash<FT_HANDLE, QString> g_dongleVersions;
QHash<FT_HANDLE, qint64> g_lastAnswerTimes;
QList<DeviceInfo> g_detectedDevices;
QList<DeviceInfo> g_reportedDevices;
// Set while comms are disabled: the handle table may name adapters unplugged
// meanwhile, so the next enumeration must not take the fast path.
bool g_fullListPending = false;

std::atomic<bool> g_commsEnabled { true };
std::atomic<int> g_interCommandGapUs { 2500 };
std::atomic<bool> g_driverVersionNotLogged { true };

QMap<uchar, int> g_commandsUsed;
QList<char> g_commandsUsedOrder;

const int speedTableA[] = { 400000, 362500, 250000, 200000, 150000, 100000, 50000, 25000, 10000,
    5000, 2500, 1000, 500, 250 };
const int speedTableB[] = { 800000, 725000, 500000, 400000, 300000, 200000, 100000, 50000, 20000,
    10000, 5000, 2000, 1000, 500 };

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

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

enum : uchar {
    MFR_ADDRESS_POINTER = 0xF8,
    MFR_ACCESS_MODE = 0xF9,
    MFR_WRITE_DATA = 0xFA,
    MFR_READ_DATA = 0xFB,
};
constexpr int accessMode16Bit = 0x0008;
constexpr int accessMode32Bit = 0x0002;
constexpr uchar MFR_ID = 0x99;

QByteArray formatted(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

// A short command head printed into a byte array.
QByteArray formatted(const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return QByteArray(text, qBound(0, n, int(sizeof text) - 1));
}

QString noHandleError(const QString& serialNumber)
{
    return QStringLiteral("Failed to find handle for serial number '%1'").arg(serialNumber);
}

QString callError(const char* call, FT_STATUS status)
{
    return QStringLiteral("%1 returned %2").arg(QLatin1String(call), ftStatusName(status));
}

template<typename Call>
FT_STATUS d2xxCall(Call call)
{
    QMutexLocker lock(&g_d2xxMutex);
    try {
        return call();
#if defined(__GLIBCXX__)
    } catch (abi::__forced_unwind&) {
        // A terminated thread unwinds through here: let it end.
        throw;
#endif
    } catch (...) {
        lock.unlock();
        qCritical("FTDI I2C Comms: Unknown exception");
        return FT_OTHER_ERROR;
    }
}

qint64 getLastAnswerTime(FT_HANDLE handle)
{
    QMutexLocker lock(&g_tablesMutex);
    return g_lastAnswerTimes.value(handle);
}

void setLastAnswerTime(FT_HANDLE handle, qint64 timeUs)
{
    QMutexLocker lock(&g_tablesMutex);
    g_lastAnswerTimes.insert(handle, timeUs);
}

void setI2cSpeed(FT_HANDLE handle, int speedHz)
{
    QMutexLocker lock(&g_tablesMutex);
    g_i2cSpeeds.insert(handle, speedHz);
}

int getI2cSpeed(FT_HANDLE handle)
{
    QMutexLocker lock(&g_tablesMutex);
    return g_i2cSpeeds.value(handle);
}

void raiseInterCommandGap(int gapUs)
{
    int current = g_interCommandGapUs.load();
    while (current < gapUs && !g_interCommandGapUs.compare_exchange_weak(current, gapUs)) { }
}

void countCommand(char code)
{
    QMutexLocker lock(&g_statisticsMutex);
    int& count = g_commandsUsed[uchar(code)];
    ++count;
    if (!g_commandsUsedOrder.contains(code))
        g_commandsUsedOrder.append(code);
}

// Step 12 of the exchange: the adapter refuses every command until reopened.
void enterErrorState(FT_HANDLE handle, const char* command, const QString& error)
{
    setErrorState(handle, true);
    if (!getDongleVersion(handle).isEmpty())
        qWarning("FTDI I2C Comms: Unrecoverable error '%s' occurred, device is now in an error "
                 "state (command %s)",
            qUtf8Printable(error), loggedCommand(command).constData());
}

bool isSoftNak(int code)
{
    return code == 16 || code == 231 || (code >= 32 && code <= 35);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "ir_AANNN", "iw_AANNN<hex>" or "iq_AATTRR<hex>" (hex lower case, NNN decimal).
// Built by hand rather than printed: every probe of the slave scan sends one.
QByteArray transferCommand(char address, const char* tx, int txLen, int rxLen)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray command;
    command.reserve(9 + 2 * txLen);
    const auto hex = [&](int value) {
        command.append(digits[(value >> 4) & 0x0F]).append(digits[value & 0x0F]);
    };
    const auto decimal = [&](int value) {
        command.append(char('0' + value / 100)).append(char('0' + value / 10 % 10));
        command.append(char('0' + value % 10));
    };
    if (txLen == 0) {
        command.append("ir_");
        hex(uchar(address));
        decimal(rxLen & 0xFF);
        return command;
    }
    if (rxLen == 0) {
        command.append("iw_");
        hex(uchar(address));
        decimal(txLen & 0xFF);
    } else {
        command.append("iq_");
        hex(uchar(address));
        hex(txLen & 0xFF);
        hex(rxLen & 0xFF);
    }
    for (int i = 0; i < txLen; ++i)
        hex(uchar(tx[i]));
    return command;
}

QByteArray base64Text(const QByteArray& bytes)
{
    ScopedData<char> text(quint32((4 * bytes.size() + 2) / 3));
    const int n = base64Encode(bytes.constData(), bytes.size(), text.data());
    return QByteArray(text.data(), n);
}

int base64Length(int byteCount)
{
    return (4 * byteCount + 2) / 3;
}

QByteArray littleEndian(quint64 value, int width)
{
    QByteArray bytes(width, Qt::Uninitialized);
    for (int i = 0; i < width; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

quint64 fromLittleEndian(const char* bytes, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | uchar(bytes[i]);
    return value;
}

// A command whose answer is Base64 text of byteCount bytes and "=".
void readBase64Answer(FT_HANDLE handle, const QByteArray& command, int byteCount, char* bytes,
    const char* function, QString& error, bool retry)
{
    const int chars = base64Length(byteCount);
    ScopedData<char> answer(quint32(chars + 1));
    issueCmd(handle, command.constData(), answer.data(), chars + 1, error, retry);
    if (!error.isEmpty())
        return;
    if (answer.data()[chars] != '=') {
        error = QStringLiteral("%1: response not properly terminated").arg(QLatin1String(function));
        return;
    }
    base64Decode(answer.data(), chars, bytes);
}

// One register-sequence read command for count register words.
void readRegisterCommand(const QString& serialNumber, char address, char letter,
    const QList<int>& words, int* values, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    const int count = words.size();
    if (count > ftdiI2cMaxRegisterReads) {
        error = QStringLiteral("ftdiI2cPmBusReadRegisterSequenceInternal: register count (%1) "
                               "exceeds the maximum (%2)")
                    .arg(count)
                    .arg(ftdiI2cMaxRegisterReads);
        return;
    }
    QByteArray wordBytes;
    for (int word : words)
        wordBytes += littleEndian(quint64(word), 2);
    const QByteArray command = formatted("i%cd%02x%02x", letter, uchar(address), uchar(count))
        + base64Text(wordBytes) + '=';
    ScopedData<char> bytes(quint32(4 * count));
    readBase64Answer(handle, command, 4 * count, bytes.data(),
        "ftdiI2cPmBusReadRegisterSequenceInternal", error, retry);
    if (!error.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        values[i] = int(fromLittleEndian(bytes.data() + 4 * i, 4));
}

// One register-sequence write command for count (word, value) records.
void writeRegisterCommand(const QString& serialNumber, char address, char letter,
    const QList<int>& words, const int* values, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    QByteArray records;
    for (int i = 0; i < words.size(); ++i)
        records += littleEndian(quint64(words.at(i)), 2) + littleEndian(quint32(values[i]), 4);
    const QByteArray command
        = formatted("i%cs%02x%02x", letter, uchar(address), uchar(words.size()))
        + base64Text(records) + '=';
    issueCmd(handle, command.constData(), nullptr, 0, error, retry);
}

} // namespace

QByteArray loggedCommand(const char* command)
{
    // Header length of each command that carries data to the device: the data
    // (access codes and unlock keys among it) stays out of the log; a PMBus
    // write keeps its command code.
    static const struct {
        const char* prefix;
        int keep;
    } writes[] = { { "iw_", 10 }, { "iq_", 11 }, { "ius", 7 }, { "ics", 7 } };
    const QByteArray text(command);
    int keep = -1;
    for (const auto& write : writes) {
        if (text.startsWith(write.prefix))
            keep = write.keep;
    }
    if (keep < 0 && text.size() > 2 && text.at(0) == 'i' && text.at(2) == 's')
        keep = 7; // register writes: "i" + register letter + "s"
    if (keep < 0 || text.size() <= keep)
        return text;
    return text.left(keep) + "<" + QByteArray::number(text.size() - keep)
        + " characters not logged>";
}

// ---------------------------------------------------------------------------
// DeviceInfo

bool DeviceInfo::operator==(const DeviceInfo& other) const
{
    return type == other.type && id == other.id && serialNumber == other.serialNumber
        && description == other.description;
}

bool DeviceInfo::isSupported() const
{
    return type == FT_DEVICE_232R && id == 0x04036001
        && description == QLatin1String("FT232R USB UART")
        && serialNumber.startsWith(QLatin1String("RM6COM"), Qt::CaseSensitive);
}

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

// ---------------------------------------------------------------------------
// Tables

FT_HANDLE getHandle(const QString& serialNumber)
{
    QMutexLocker lock(&g_tablesMutex);
    return g_handles.value(serialNumber);
}

void setHandle(const QString& serialNumber, FT_HANDLE handle)
{
    QMutexLocker lock(&g_tablesMutex);
    g_handles.insert(serialNumber, handle);
}

QString getSerialNumber(FT_HANDLE handle)
{
    QMutexLocker lock(&g_tablesMutex);
    for (auto it = g_handles.constBegin(); it != g_handles.constEnd(); ++it) {
        if (it.value() == handle)
            return it.key();
    }
    return QString();
}

QList<FT_HANDLE> getOpenHandles()
{
    QMutexLocker lock(&g_tablesMutex);
    QList<FT_HANDLE> handles;
    for (FT_HANDLE handle : qAsConst(g_handles)) {
        if (handle && !handles.contains(handle))
            handles.append(handle);
    }
    return handles;
}

AutoResetEvent* getRxEvent(FT_HANDLE handle)
{
    QMutexLocker lock(&g_tablesMutex);
    return g_rxEvents.value(handle);
}

void setRxEvent(FT_HANDLE handle, AutoResetEvent* event)
{
    QMutexLocker lock(&g_tablesMutex);
    g_rxEvents.insert(handle, event);
}

bool getErrorState(FT_HANDLE handle)
{
    QMutexLocker lock(&g_tablesMutex);
    return g_errorStates.value(handle);
}

void setErrorState(FT_HANDLE handle, bool inErrorState)
{
    QMutexLocker lock(&g_tablesMutex);
    g_errorStates.insert(handle, inErrorState);
}

QString getDongleVersion(FT_HANDLE handle)
{
    QMutexLocker lock(&g_tablesMutex);
    return g_dongleVersions.value(handle);
}

void setDongleVersion(FT_HANDLE handle, const QString& version)
{
    QMutexLocker lock(&g_tablesMutex);
    g_dongleVersions.insert(handle, version);
}

int interCommandGapUs()
{
    return g_interCommandGapUs.load();
}

void setInterCommandGapUs(int gapUs)
{
    g_interCommandGapUs = qMax(0, gapUs);
}

// ---------------------------------------------------------------------------
// Scalars, statistics, clock and codec

void ftdiI2cEnable()
{
    g_commsEnabled = true;
}

void ftdiI2cDisable()
{
    g_commsEnabled = false;
}

bool ftdiI2cIsEnabled()
{
    return g_commsEnabled.load();
}

QMap<uchar, int> ftdiI2cCommandsUsed()
{
    QMutexLocker lock(&g_statisticsMutex);
    return g_commandsUsed;
}

QList<char> ftdiI2cCommandsUsedOrder()
{
    QMutexLocker lock(&g_statisticsMutex);
    return g_commandsUsedOrder;
}

QString ftdiI2cGetLibraryVersion()
{
    DWORD version = 0;
    if (_FTDI_FT_GetLibraryVersion(&version) != FT_OK)
        return QString();
    return QString::asprintf(
        "%d.%d.%d.0", int((version >> 16) & 0xFF), int((version >> 8) & 0xFF), int(version & 0xFF));
}

qint64 getTimeStampUs()
{
    static std::atomic<bool> reported { false };
    AdapterClock& clock = adapterClock();
    if (!reported.load(std::memory_order_relaxed) && !reported.exchange(true)) {
        const qint64 frequency = clock.counterFrequency();
        if (frequency > 0)
            qDebug("FTDI I2C Comms: High-resolution performance counter exists (frequency = %s)",
                QByteArray::number(frequency).constData());
        else
            qDebug("FTDI I2C Comms: High-resolution performance counter doesn't exist");
    }
    return clock.nowUs();
}

int base64Encode(const void* data, int count, char* out)
{
    const auto* bytes = static_cast<const uchar*>(data);
    int n = 0;
    int i = 0;
    for (; i + 3 <= count; i += 3) {
        const quint32 v = (quint32(bytes[i]) << 16) | (quint32(bytes[i + 1]) << 8) | bytes[i + 2];
        out[n++] = base64Alphabet[(v >> 18) & 0x3F];
        out[n++] = base64Alphabet[(v >> 12) & 0x3F];
        out[n++] = base64Alphabet[(v >> 6) & 0x3F];
        out[n++] = base64Alphabet[v & 0x3F];
    }
    const int rest = count - i;
    if (rest == 1) {
        const quint32 v = quint32(bytes[i]) << 16;
        out[n++] = base64Alphabet[(v >> 18) & 0x3F];
        out[n++] = base64Alphabet[(v >> 12) & 0x3F];
    } else if (rest == 2) {
        const quint32 v = (quint32(bytes[i]) << 16) | (quint32(bytes[i + 1]) << 8);
        out[n++] = base64Alphabet[(v >> 18) & 0x3F];
        out[n++] = base64Alphabet[(v >> 12) & 0x3F];
        out[n++] = base64Alphabet[(v >> 6) & 0x3F];
    }
    return n;
}

const char* base64Decode(const char* text, int length, char* out)
{
    auto value = [](char c) -> quint32 {
        if (c >= 'A' && c <= 'Z')
            return quint32(c - 'A');
        if (c >= 'a' && c <= 'z')
            return quint32(c - 'a' + 26);
        if (c >= '0' && c <= '9')
            return quint32(c - '0' + 52);
        return c == '+' ? 62 : 63;
    };
    int n = 0;
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        const quint32 v = (value(text[i]) << 18) | (value(text[i + 1]) << 12)
            | (value(text[i + 2]) << 6) | value(text[i + 3]);
        out[n++] = char((v >> 16) & 0xFF);
        out[n++] = char((v >> 8) & 0xFF);
        out[n++] = char(v & 0xFF);
    }
    const int rest = length - i;
    if (rest >= 2) {
        quint32 v = (value(text[i]) << 18) | (value(text[i + 1]) << 12);
        if (rest == 3)
            v |= value(text[i + 2]) << 6;
        out[n++] = char((v >> 16) & 0xFF);
        if (rest == 3)
            out[n++] = char((v >> 8) & 0xFF);
    }
    return text + length;
}

const char* ftdiI2cBase64Decode(const char* text, int length, char* out)
{
    return base64Decode(text, length, out);
}

bool isCurrentAdapterVersion(const QString& version)
{
    static const QString reference = QStringLiteral("Tarvell-Ver-1.2.1");
    if (version.isEmpty())
        return false;
    // Text runs compare as text, digit runs as numbers.
    int i = 0, j = 0;
    while (i < version.size() && j < reference.size()) {
        if (version.at(i).isDigit() && reference.at(j).isDigit()) {
            qint64 a = 0, b = 0;
            while (i < version.size() && version.at(i).isDigit() && a < (qint64(1) << 40))
                a = a * 10 + version.at(i++).digitValue();
            while (i < version.size() && version.at(i).isDigit())
                ++i;
            while (j < reference.size() && reference.at(j).isDigit())
                b = b * 10 + reference.at(j++).digitValue();
            if (a != b)
                return a > b;
        } else {
            if (version.at(i) != reference.at(j))
                return version.at(i) > reference.at(j);
            ++i;
            ++j;
        }
    }
    return j >= reference.size();
}

// ---------------------------------------------------------------------------
// Command exchange

void rxBytes(
    FT_HANDLE handle, char* buffer, unsigned int bufferLen, unsigned int* bytesRead, QString& error)
{
    *bytesRead = 0;
    DWORD queued = 0;
    FT_STATUS status = _FTDI_FT_GetQueueStatus(handle, &queued);
    if (status != FT_OK) {
        error = callError("FT_GetQueueStatus", status);
        return;
    }
    DWORD toRead = queued;
    if (queued > bufferLen) {
        qWarning(
            "FTDI I2C Comms: rxBytesQueued(%ld) > rxBufLen(%d) !!", long(queued), int(bufferLen));
        toRead = bufferLen;
    }
    if (toRead == 0)
        return;
    DWORD read = 0;
    status = _FTDI_FT_Read(handle, buffer, toRead, &read);
    if (status != FT_OK) {
        error = callError("FT_Read", status);
        return;
    }
    *bytesRead = read;
    if (read < toRead)
        error = QStringLiteral("FT_Read only read %1 of %2 bytes").arg(read).arg(toRead);
}

void issueCmd(FT_HANDLE handle, const char* command, char* response, int responseLen,
    QString& error, bool retry)
{
    int attempts = 0;
    int nakRetryAttempts = 0;

    if (getErrorState(handle)) {
        error = QStringLiteral("issueCmd: aborting command, device is in an error state");
        return;
    }
    const int expected = qBound(0, responseLen, maxResponseLen);
    const std::shared_ptr<AdapterClock> clockHolder = adapterClockPointer();
    AdapterClock& clock = *clockHolder;

    const int commandLen = int(std::strlen(command));
    const int lineLen = commandLen + 2;
    ScopedData<char> line { quint32(lineLen) };
    std::memcpy(line.data(), command, size_t(commandLen));
    line.data()[commandLen] = '\r';
    line.data()[commandLen + 1] = '\n';

    char buffer[receiveBufferSize];

    for (;;) {
        int nakCode = 0;
        bool retryable = false;
        bool written = false;

        // Pacing: keep the gap after the last answer of this adapter, sleeping
        // for what is left of it rather than polling.
        const qint64 gapUs = g_interCommandGapUs.load();
        const qint64 lastAnswer = getLastAnswerTime(handle);
        qint64 elapsed = getTimeStampUs() - lastAnswer;
        while (elapsed < gapUs) {
            clock.sleepUs(gapUs - elapsed);
            elapsed = getTimeStampUs() - lastAnswer;
        }

        AutoResetEvent* event = getRxEvent(handle);
        if (!event || !event->reset())
            qWarning("FTDI I2C Comms: ResetEvent(%p) failed with error code %ld !!",
                static_cast<void*>(event), errorInvalidHandle);

        DWORD writtenCount = 0;
        const FT_STATUS writeStatus
            = _FTDI_FT_Write(handle, line.data(), DWORD(lineLen), &writtenCount);
        if (writeStatus != FT_OK) {
            error = callError("FT_Write", writeStatus);
        } else if (int(writtenCount) < lineLen) {
            error = QStringLiteral("FT_Write only wrote %1 of %2 bytes")
                        .arg(writtenCount)
                        .arg(lineLen);
        } else {
            written = true;
            const qint64 t0 = getTimeStampUs();
            if (!event)
                qWarning("FTDI I2C Comms: Wait for RX event (%p) failed with return code 0x%08lX "
                         "and error code %ld !!",
                    static_cast<void*>(event), 0xFFFFFFFFUL, errorInvalidHandle);
            else
                clock.wait(*event, rxEventWaitMs);

            int total = 0;
            int lineEnd = -1;
            while (getTimeStampUs() - t0 < responseTimeoutUs) {
                unsigned int got = 0;
                QString readError;
                rxBytes(
                    handle, buffer + total, unsigned(receiveBufferSize - total), &got, readError);
                if (!readError.isEmpty()) {
                    error = readError;
                    enterErrorState(handle, command, error);
                    return;
                }
                total += int(got);
                if (got > 0 && total >= 3) {
                    for (int p = 1; p <= total - 2; ++p) {
                        if (buffer[p] == '\r' && buffer[p + 1] == '\n') {
                            lineEnd = p;
                            break;
                        }
                    }
                    if (lineEnd >= 0)
                        break;
                }
            }

            if (lineEnd < 0) {
                qDebug("FTDI I2C Comms: Timed out waiting for response to command '%s' !!",
                    loggedCommand(command).constData());
                _FTDI_FT_Purge(handle, FT_PURGE_RX | FT_PURGE_TX);
                error = QStringLiteral("issueCmd: Timed out waiting for command response");
            } else {
                const int p = lineEnd;
                setLastAnswerTime(handle, getTimeStampUs());
                if (buffer[0] == ACK) {
                    if (p != expected + 1)
                        error = QStringLiteral("issueCmd: ACK response length (%1) not as "
                                               "expected (%2)")
                                    .arg(p - 1)
                                    .arg(expected);
                    else if (total > p + 2)
                        error = QStringLiteral("issueCmd: ACK followed by %1 unexpected bytes")
                                    .arg(total - 2 - p);
                    else if (expected > 0)
                        std::memcpy(response, buffer + 1, size_t(expected));
                } else if (buffer[0] == NAK) {
                    if (p != 4) {
                        error = QStringLiteral("issueCmd: NAK response length (%1) not as "
                                               "expected (%2)")
                                    .arg(p - 1)
                                    .arg(3);
                        enterErrorState(handle, command, error);
                        return;
                    }
                    int code = 0;
                    for (int k = 1; k <= 3; ++k) {
                        if (buffer[k] < '0' || buffer[k] > '9') {
                            error = QStringLiteral("issueCmd: NAK error code invalid");
                            enterErrorState(handle, command, error);
                            return;
                        }
                        code = code * 10 + (buffer[k] - '0');
                    }
                    nakCode = code;
                    const bool more = total > 6;
                    if (code == 231) {
                        clock.sleepUs(1000 * (gapUs / 1000));
                        unsigned int got = 0;
                        QString readError;
                        rxBytes(handle, buffer + total, unsigned(receiveBufferSize - total), &got,
                            readError);
                        if (!readError.isEmpty()) {
                            // Retried once, not logged.
                            error = readError;
                            ++attempts;
                            if (attempts == 1) {
                                qDebug("FTDI I2C Comms: Retrying command '%s' following error "
                                       "'%s' [%d]",
                                    loggedCommand(command).constData(),
                                    qUtf8Printable(error), nakCode);
                                error.clear();
                                continue;
                            }
                            qDebug("FTDI I2C Comms: Command '%s' failed with error '%s', code "
                                   "[%d], attempts [%d], nakRetryAttempts [%d]",
                                loggedCommand(command).constData(), qUtf8Printable(error),
                                nakCode, attempts, nakRetryAttempts - 1);
                            return;
                        }
                        total += int(got);
                        // The text after the NAK line, bounded by what was received.
                        QByteArray text(buffer + 6, total - 6);
                        const int zero = text.indexOf('\0');
                        if (zero >= 0)
                            text.truncate(zero);
                        error = QStringLiteral("issueCmd: NAK error code = %1, command='%2'")
                                    .arg(231)
                                    .arg(QString::fromLatin1(text));
                        retryable = true;
                    } else if (more) {
                        error = QStringLiteral("issueCmd: NAK followed by %1 unexpected bytes")
                                    .arg(total - 6);
                        retryable = code == 16;
                    } else if (code == 16) {
                        clock.sleepUs(1000 * (gapUs / 1000));
                        error = QStringLiteral("issueCmd: NAK error code = %1").arg(code);
                        retryable = true;
                    } else if (code >= 32 && code <= 35) {
                        error = QStringLiteral("issueCmd: NAK");
                    } else {
                        error = QStringLiteral("issueCmd: NAK error code = %1").arg(code);
                    }
                } else {
                    if (p != expected)
                        error = QStringLiteral("issueCmd: response length (%1) not as expected "
                                               "(%2)")
                                    .arg(p)
                                    .arg(expected);
                    else if (total > expected + 2)
                        error = QStringLiteral("issueCmd: response followed by %1 unexpected "
                                               "bytes")
                                    .arg(total - 2 - expected);
                    else if (expected > 0)
                        std::memcpy(response, buffer, size_t(expected));
                }
            }
        }

        if (written)
            Logger::logCmd(
                handle, command, response, expected, error, nakCode, int(responseTimeoutUs));

        bool again = false;
        if (retryable) {
            ++attempts;
            again = attempts == 1;
        } else if (retry && nakCode >= 32 && nakCode <= 35) {
            again = nakRetryAttempts < maxNakRetries;
            ++nakRetryAttempts;
        } else if (nakCode == 0) {
            if (!error.isEmpty())
                enterErrorState(handle, command, error);
            return;
        }
        if (again) {
            qDebug("FTDI I2C Comms: Retrying command '%s' following error '%s' [%d]",
                loggedCommand(command).constData(), qUtf8Printable(error), nakCode);
            error.clear();
            continue;
        }
        // Final report.
        if (attempts > 1 || nakRetryAttempts > maxNakRetries)
            qDebug("FTDI I2C Comms: Command '%s' failed with error '%s', code [%d], attempts "
                   "[%d], nakRetryAttempts [%d]",
                loggedCommand(command).constData(), qUtf8Printable(error), nakCode, attempts,
                nakRetryAttempts - 1);
        if (!error.isEmpty() && !isSoftNak(nakCode))
            enterErrorState(handle, command, error);
        return;
    }
}

// ---------------------------------------------------------------------------
// Open, configure, close

void resetDevice(FT_HANDLE handle, QString& error)
{
    const FT_STATUS status = _FTDI_FT_CyclePort(handle);
    if (status != FT_OK) {
        error = callError("FT_CyclePort", status);
        qDebug("FTDI I2C Comms: Reset device failed with error '%s' !!", qUtf8Printable(error));
    }
}

void initDevice(FT_HANDLE handle, const QString& serialNumber, int i2cSpeedHz,
    AutoResetEvent* event, QString& error)
{
    const bool rm6 = serialNumber.startsWith(QLatin1String("RM6"), Qt::CaseInsensitive);
    const ULONG baudRate = rm6 ? 1000000 : 2000000;
    raiseInterCommandGap(rm6 ? 5000 : 2500);
    qCritical("%s",
        qUtf8Printable(QStringLiteral("SerialNumber %1, baudRate %2, i2cSpeed %3")
                           .arg(serialNumber)
                           .arg(baudRate)
                           .arg(i2cSpeedHz)));

    FT_STATUS status = _FTDI_FT_SetBaudRate(handle, baudRate);
    if (status != FT_OK) {
        error = callError("FT_SetBaudRate", status);
        return;
    }
    status = _FTDI_FT_SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
    if (status != FT_OK) {
        error = callError("FT_SetDataCharacteristics", status);
        return;
    }
    status = _FTDI_FT_Purge(handle, FT_PURGE_RX | FT_PURGE_TX);
    if (status != FT_OK) {
        error = callError("FT_Purge", status);
        return;
    }
    status = _FTDI_FT_SetTimeouts(handle, 1000, 500);
    if (status != FT_OK) {
        error = callError("FT_SetTimeouts", status);
        return;
    }
    status = _FTDI_FT_SetBitMode(handle, 0xFF, 0x40);
    if (status != FT_OK) {
        error = callError("FT_SetBitMode", status);
        return;
    }
    status = _FTDI_FT_SetFlowControl(handle, FT_FLOW_NONE, 0, 0);
    if (status != FT_OK) {
        error = callError("FT_SetFlowControl", status);
        return;
    }
    status = _FTDI_FT_SetChars(handle, 0x0A, 0x7F, 0, 0);
    if (status != FT_OK) {
        error = callError("FT_SetChars", status);
        return;
    }
    status = _FTDI_FT_SetEventNotification(handle, FT_EVENT_RXCHAR, event);
    if (status != FT_OK)
        error = callError("FT_SetEventNotification", status);
}

void ftdiI2cOpenDevice(const QString& serialNumber, int i2cSpeedHz, bool controlPin,
    QString& driverVersion, QString& dongleVersion, QString& error, bool resetOnError)
{
    if (getHandle(serialNumber)) {
        ftdiI2cCloseDevice(serialNumber, error);
        if (!error.isEmpty())
            return;
    }

    FT_HANDLE handle = nullptr;
    QByteArray serial = serialNumber.toLocal8Bit();
    FT_STATUS status = _FTDI_FT_OpenEx(serial.data(), FT_OPEN_BY_SERIAL_NUMBER, &handle);
    if (status != FT_OK) {
        error = callError("FT_OpenEx", status);
        return;
    }

    AutoResetEvent* event = nullptr;
    bool configuring = false; // the failure came in configuration or the first commands
    do {
        DWORD version = 0;
        status = _FTDI_FT_GetDriverVersion(handle, &version);
        if (status != FT_OK) {
            error = callError("FT_GetDriverVersion", status);
            break;
        }
        driverVersion = QString::asprintf("%02X.%02X.%02X.%02X", (version >> 24) & 0xFF,
            (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF);
        if (g_driverVersionNotLogged.exchange(false))
            qDebug("FTDI I2C Comms: Driver version = %s", qUtf8Printable(driverVersion));

        const QString eventName
            = QString::asprintf("Local\\ftdi_i2c.issueCmd.rxEvent.%p", handle).left(63);
        event = new (std::nothrow) AutoResetEvent(eventName);
        if (!event) {
            error
                = QStringLiteral("CreateEvent failed with error code %1").arg(errorNotEnoughMemory);
            break;
        }
        setRxEvent(handle, event);

        configuring = true;
        initDevice(handle, serialNumber, i2cSpeedHz, event, error);
        if (!error.isEmpty())
            break;

        setErrorState(handle, false);
        issueCmd(handle, "t11001", nullptr, 0, error, true);
        if (!error.isEmpty())
            break;
        issueCmd(handle, "t_020", nullptr, 0, error, true);
        if (!error.isEmpty())
            break;
        char versionText[versionAnswerLen + 1] = {};
        issueCmd(handle, "v", versionText, versionAnswerLen, error, true);
        if (!error.isEmpty())
            break;
        const QString dongle = QString::fromLatin1(versionText);
        setDongleVersion(handle, dongle);
        setHandle(serialNumber, handle);
        ftdiI2cSetSpeed(handle, i2cSpeedHz, error);
        if (!error.isEmpty())
            break;
        char pin = 0;
        issueCmd(handle, controlPin ? "ip_1" : "ip_0", &pin, 1, error, true);
        if (!error.isEmpty())
            break;

        setHandle(serialNumber, handle);
        dongleVersion = dongle;
        qDebug("FTDI I2C Comms: Opened device %s (dongle version = %s)",
            qUtf8Printable(serialNumber), qUtf8Printable(dongle));
        return;
    } while (false);

    // Release the adapter again; the failing step's error stays.
    if (resetOnError && configuring) {
        QString ignored;
        resetDevice(handle, ignored);
    }
    _FTDI_FT_Close(handle);
    if (event) {
        setRxEvent(handle, nullptr);
        delete event;
    }
    setDongleVersion(handle, QString());
    QMutexLocker lock(&g_tablesMutex);
    if (g_handles.contains(serialNumber))
        g_handles.insert(serialNumber, nullptr);
}

void ftdiI2cOpenDevice(
    const QString& serialNumber, int i2cSpeedHz, bool controlPin, QString& error, bool resetOnError)
{
    QString driverVersion, dongleVersion;
    ftdiI2cOpenDevice(
        serialNumber, i2cSpeedHz, controlPin, driverVersion, dongleVersion, error, resetOnError);
}

void ftdiI2cCloseDevice(const QString& serialNumber, QString& error)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle)
        return;
    const FT_STATUS status = _FTDI_FT_Close(handle);
    if (status != FT_OK) {
        error = callError("FT_Close", status);
        return;
    }
    AutoResetEvent* event = getRxEvent(handle);
    if (event)
        delete event;
    else
        qWarning("FTDI I2C Comms: CloseHandle(%p) failed with error code %ld !!",
            static_cast<void*>(event), errorInvalidHandle);
    setRxEvent(handle, nullptr);
    setHandle(serialNumber, nullptr);
    setDongleVersion(handle, QString());
    qDebug("FTDI I2C Comms: Closed device %s", qUtf8Printable(serialNumber));
}

void ftdiI2cResetDevice(const QString& serialNumber, QString& error)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    resetDevice(handle, error);
}

bool ftdiI2cIsDeviceOpen(const QString& serialNumber)
{
    return getHandle(serialNumber) != nullptr;
}

void ftdiI2cIsDeviceInErrorState(const QString& serialNumber, bool& inErrorState, QString& error)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    inErrorState = getErrorState(handle);
}

void ftdiI2cSetI2cSpeed(const QString& serialNumber, int speedHz, QString& error)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    ftdiI2cSetSpeed(handle, speedHz, error);
}

void ftdiI2cSetSpeed(FT_HANDLE handle, int speedHz, QString& error)
{
    const QString serialNumber = getSerialNumber(handle);
    const int* table = serialNumber.startsWith(QLatin1String("RM6"), Qt::CaseInsensitive)
        ? speedTableA
        : speedTableB;
    int position = -1;
    for (int i = 0; i < 14; ++i) {
        if (table[i] == speedHz)
            position = i;
    }
    if (position < 0) {
        error = QStringLiteral("Unsupported I2C speed %1 Hz").arg(speedHz);
        return;
    }
    const QByteArray command = formatted("is_%02d", position + 4);
    issueCmd(handle, command.constData(), nullptr, 0, error, true);
    if (!error.isEmpty())
        return;
    setI2cSpeed(handle, speedHz);
    qCritical("%s",
        qUtf8Printable(QStringLiteral("SerialNumber %1, speed set to %2 Hz, command %3")
                           .arg(serialNumber)
                           .arg(speedHz)
                           .arg(QString::fromLatin1(command))));
}

void ftdiI2cGetI2cSpeed(const QString& serialNumber, int& speedHz, QString& error)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    speedHz = getI2cSpeed(handle);
}

void ftdiI2cSetControlPin(const QString& serialNumber, bool on, QString& error)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    char answer = 0;
    issueCmd(handle, on ? "ip_1" : "ip_0", &answer, 1, error, true);
}

void ftdiI2cGetControlPin(const QString& serialNumber, bool& on, QString& error)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    char answer = 0;
    issueCmd(handle, "ip_q", &answer, 1, error, true);
    if (error.isEmpty())
        on = answer == '1';
}

// ---------------------------------------------------------------------------
// Transfers

void ftdiI2cPmBusTxRx(const QString& serialNumber, char address, const char* tx, int txLen,
    char* rx, int rxLen, QString& error, bool retry)
{
    if (tx && txLen > 0)
        countCommand(tx[0]);
    if (rx && rxLen > 0)
        std::memset(rx, 0, size_t(rxLen));
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    // The answer line (ACK, two digits per byte, CR LF) must fit the receive
    // buffer, and the lengths travel as single bytes.
    if (rxLen < 0 || rxLen > ftdiI2cMaxReadBytes) {
        error = QStringLiteral("ftdiI2cPmBusTxRx: read length (%1) exceeds the maximum (%2)")
                    .arg(rxLen)
                    .arg(ftdiI2cMaxReadBytes);
        return;
    }
    if (txLen < 0 || txLen > ftdiI2cMaxWriteBytes) {
        error = QStringLiteral("ftdiI2cPmBusTxRx: write length (%1) exceeds the maximum (%2)")
                    .arg(txLen)
                    .arg(ftdiI2cMaxWriteBytes);
        return;
    }

    const QByteArray command = transferCommand(address, tx, txLen, rxLen);

    ScopedData<char> answer(quint32(2 * rxLen));
    issueCmd(handle, command.constData(), answer.data(), 2 * rxLen, error, retry);
    if (!error.isEmpty())
        return;
    const char* digits = answer.data();
    for (int i = 0; i < 2 * rxLen; ++i) {
        if (hexDigit(digits[i]) < 0) {
            error = QStringLiteral("ftdiI2cPmBusTxRx: Response invalid");
            return;
        }
    }
    for (int i = 0; i < rxLen; ++i)
        rx[i] = char((hexDigit(digits[2 * i]) << 4) | hexDigit(digits[2 * i + 1]));
}

void ftdiI2cPmBusSendByte(
    const QString& serialNumber, char address, int command, QString& error, bool retry)
{
    const char tx = char(command);
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadByte(
    const QString& serialNumber, char address, int command, char& value, QString& error, bool retry)
{
    const char tx = char(command);
    char rx = 0;
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, &rx, 1, error, retry);
    if (error.isEmpty())
        value = rx;
}

void ftdiI2cPmBusWriteByte(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry)
{
    const char tx[2] = { char(command), char(value & 0xFF) };
    ftdiI2cPmBusTxRx(serialNumber, address, tx, 2, nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadWord(
    const QString& serialNumber, char address, int command, int& value, QString& error, bool retry)
{
    const char tx = char(command);
    char rx[2];
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, rx, 2, error, retry);
    if (error.isEmpty())
        value = int(fromLittleEndian(rx, 2));
}

void ftdiI2cPmBusWriteWord(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry)
{
    const char tx[3] = { char(command), char(value & 0xFF), char((value >> 8) & 0xFF) };
    ftdiI2cPmBusTxRx(serialNumber, address, tx, 3, nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadDoubleWord(
    const QString& serialNumber, char address, int command, int& value, QString& error, bool retry)
{
    const char tx = char(command);
    char rx[4];
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, rx, 4, error, retry);
    if (error.isEmpty())
        value = int(quint32(fromLittleEndian(rx, 4)));
}

void ftdiI2cPmBusWriteDoubleWord(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry)
{
    const QByteArray tx = char(command) + littleEndian(quint32(value), 4);
    ftdiI2cPmBusTxRx(serialNumber, address, tx.constData(), tx.size(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadQuadWord(const QString& serialNumber, char address, int command, qint64& value,
    QString& error, bool retry)
{
    const char tx = char(command);
    char rx[8];
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, rx, 8, error, retry);
    if (error.isEmpty())
        value = qint64(fromLittleEndian(rx, 8));
}

void ftdiI2cPmBusWriteQuadWord(const QString& serialNumber, char address, int command, qint64 value,
    QString& error, bool retry)
{
    const QByteArray tx = char(command) + littleEndian(quint64(value), 8);
    ftdiI2cPmBusTxRx(serialNumber, address, tx.constData(), tx.size(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadByteArray(const QString& serialNumber, char address, int command,
    QByteArray& data, QString& error, bool retry)
{
    const char tx = char(command);
    if (data.size() < 2) {
        data.resize(1);
        ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, data.data(), 1, error, retry);
        if (!error.isEmpty())
            return;
        const int length = uchar(data.at(0));
        if (length == 255) {
            error = QStringLiteral("Invalid readByteArray. This can be the result of sending an "
                                   "unsupported command to the firmware.");
            data.clear();
            return;
        }
        int size = length + 1;
        if (uchar(command) == MFR_ID && length == 0x80)
            size = 5;
        if (size < 2)
            return;
        data.resize(size);
    }
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, data.data(), data.size(), error, retry);
}

void ftdiI2cPmBusWriteByteArray(const QString& serialNumber, char address, int command,
    const QByteArray& data, QString& error, bool retry)
{
    if (data.size() > ftdiI2cMaxBlockDataBytes) {
        // The length byte could not carry it.
        error = QStringLiteral("ftdiI2cPmBusWriteByteArray: data length (%1) exceeds the maximum "
                               "(%2)")
                    .arg(data.size())
                    .arg(ftdiI2cMaxBlockDataBytes);
        return;
    }
    QByteArray tx;
    tx.reserve(data.size() + 2);
    tx.append(char(command)).append(char(data.size() & 0xFF)).append(data);
    ftdiI2cPmBusTxRx(serialNumber, address, tx.constData(), tx.size(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadString(const QString& serialNumber, char address, int command, char* text,
    int length, QString& error, bool retry)
{
    const char tx = char(command);
    ScopedData<char> answer(quint32(qMax(0, length) + 1));
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, answer.data(), length + 1, error, retry);
    if (!error.isEmpty())
        return;
    const int indicator = static_cast<signed char>(answer.data()[0]);
    if (indicator != length) {
        error = QStringLiteral("ftdiI2cPmBusReadString: response length indicator (%1) not as "
                               "expected (%2)")
                    .arg(indicator)
                    .arg(length);
        return;
    }
    std::memcpy(text, answer.data() + 1, size_t(length));
}

void ftdiI2cPmBusReadBlock(const QString& serialNumber, char address, int command, int* words,
    int count, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    if (count < 0 || count > ftdiI2cMaxBlockWords) {
        // The answer line could not hold the words.
        error = QStringLiteral("ftdiI2cPmBusReadBlock: word count (%1) exceeds the maximum (%2)")
                    .arg(count)
                    .arg(ftdiI2cMaxBlockWords);
        return;
    }
    const QByteArray cmd
        = formatted("icd%02x%02x%02x", uchar(address), uchar(command), (2 * count) & 0xFF);
    ScopedData<char> bytes(quint32(2 * count));
    readBase64Answer(handle, cmd, 2 * count, bytes.data(), "ftdiI2cPmBusReadBlock", error, retry);
    if (!error.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        words[i] = int(fromLittleEndian(bytes.data() + 2 * i, 2));
}

void ftdiI2cPmBusWriteDataSequence(const QString& serialNumber, char address, const int* words,
    int count, uchar parameter, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += littleEndian(quint64(words[i]), 2);
    const QByteArray cmd
        = formatted("ius%02x%02x", uchar(address), parameter) + base64Text(data) + '=';
    issueCmd(handle, cmd.constData(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusWriteCommandSequence(const QString& serialNumber, char address, uchar command,
    const int* words, int count, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += littleEndian(quint64(words[i]), 2);
    const QByteArray cmd
        = formatted("ics%02x%02x", uchar(address), command) + base64Text(data) + '=';
    issueCmd(handle, cmd.constData(), nullptr, 0, error, retry);
}

// Register addresses as the bulk ('b') commands take them: a register below
// 0x80 with bit 15 set, a higher one as its word address.
static QList<int> bulkRegisterWords(const int* regAddresses, int count)
{
    QList<int> words;
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int reg = regAddresses[i];
        words.append(reg < 0x80 ? reg + 0x8000 : reg >> 1);
    }
    return words;
}

// Calls run(first, end, high) for each run of registers on the same side of
// 0x80, in order, while no error is set.
template<typename Run>
static void forEachRegisterRun(const int* regAddresses, int count, const QString& error, Run run)
{
    int i = 0;
    while (i < count && error.isEmpty()) {
        const bool high = regAddresses[i] >= 0x80;
        int end = i;
        while (end < count && (regAddresses[end] >= 0x80) == high)
            ++end;
        run(i, end, high);
        i = end;
    }
}

void ftdiI2cPmBusReadRegisterSequenceInternal(const QString& serialNumber, char address,
    const int* regAddresses, int* values, int count, QString& error, bool retry)
{
    if (ModeFlags::noBulk) {
        for (int i = 0; i < count && error.isEmpty(); ++i) {
            const int reg = regAddresses[i];
            const bool cmc = reg < 0x80;
            ftdiI2cPmBusWriteWord(serialNumber, address, MFR_ACCESS_MODE,
                cmc ? accessMode16Bit : accessMode32Bit, error, retry);
            if (error.isEmpty())
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, cmc ? 2 * reg : reg, error, retry);
            int value = 0;
            if (error.isEmpty()) {
                if (cmc)
                    ftdiI2cPmBusReadWord(serialNumber, address, MFR_READ_DATA, value, error, retry);
                else
                    ftdiI2cPmBusReadDoubleWord(
                        serialNumber, address, MFR_READ_DATA, value, error, retry);
            }
            if (error.isEmpty())
                values[i] = value;
        }
        return;
    }

    if (isCurrentAdapterVersion(getDongleVersion(getHandle(serialNumber)))) {
        readRegisterCommand(serialNumber, address, 'b', bulkRegisterWords(regAddresses, count),
            values, error, retry);
        return;
    }

    // Older adapters: runs of registers of the same kind.
    forEachRegisterRun(regAddresses, count, error, [&](int i, int end, bool high) {
        if (high) {
            QList<int> words;
            for (int k = i; k < end; ++k)
                words.append(regAddresses[k]);
            readRegisterCommand(serialNumber, address, 'a', words, values + i, error, retry);
        } else {
            ftdiI2cPmBusWriteWord(
                serialNumber, address, MFR_ACCESS_MODE, accessMode16Bit, error, retry);
            for (int k = i; k < end && error.isEmpty(); ++k) {
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, 2 * regAddresses[k], error, retry);
                int value = 0;
                if (error.isEmpty())
                    ftdiI2cPmBusReadWord(serialNumber, address, MFR_READ_DATA, value, error, retry);
                if (error.isEmpty())
                    values[k] = value;
            }
        }
    });
}

void ftdiI2cPmBusWriteRegisterSequenceInternal(const QString& serialNumber, char address,
    const int* regAddresses, const int* values, int count, QString& error, bool retry)
{
    if (ModeFlags::noBulk) {
        for (int i = 0; i < count && error.isEmpty(); ++i) {
            const int reg = regAddresses[i];
            const bool cmc = reg < 0x80;
            ftdiI2cPmBusWriteWord(serialNumber, address, MFR_ACCESS_MODE,
                cmc ? accessMode16Bit : accessMode32Bit, error, retry);
            if (error.isEmpty())
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, cmc ? 2 * reg : reg, error, retry);
            if (error.isEmpty()) {
                if (cmc)
                    ftdiI2cPmBusWriteWord(
                        serialNumber, address, MFR_WRITE_DATA, values[i] & 0xFFFF, error, retry);
                else
                    ftdiI2cPmBusWriteDoubleWord(
                        serialNumber, address, MFR_WRITE_DATA, values[i], error, retry);
            }
        }
        return;
    }

    if (isCurrentAdapterVersion(getDongleVersion(getHandle(serialNumber)))) {
        writeRegisterCommand(serialNumber, address, 'b', bulkRegisterWords(regAddresses, count),
            values, error, retry);
        return;
    }

    forEachRegisterRun(regAddresses, count, error, [&](int i, int end, bool high) {
        if (high) {
            QList<int> words;
            for (int k = i; k < end; ++k)
                words.append(regAddresses[k]);
            writeRegisterCommand(serialNumber, address, 'a', words, values + i, error, retry);
        } else {
            ftdiI2cPmBusWriteWord(
                serialNumber, address, MFR_ACCESS_MODE, accessMode16Bit, error, retry);
            for (int k = i; k < end && error.isEmpty(); ++k) {
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, 2 * regAddresses[k], error, retry);
                if (error.isEmpty())
                    ftdiI2cPmBusWriteWord(
                        serialNumber, address, MFR_WRITE_DATA, values[k] & 0xFFFF, error, retry);
            }
        }
    });
}

void ftdiI2cPmBusReadRegisterSequence(const QString& serialNumber, char address, int regAddress,
    int& value, QString& error, bool retry)
{
    int read = 0;
    ftdiI2cPmBusReadRegisterSequenceInternal(
        serialNumber, address, &regAddress, &read, 1, error, retry);
    if (error.isEmpty())
        value = read;
}

void ftdiI2cPmBusWriteRegisterSequence(const QString& serialNumber, char address, int regAddress,
    int value, QString& error, bool retry)
{
    ftdiI2cPmBusWriteRegisterSequenceInternal(
        serialNumber, address, &regAddress, &value, 1, error, retry);
}

// ---------------------------------------------------------------------------
// Detection

QList<DeviceInfo> getDetectedDevices()
{
    QMutexLocker lock(&g_tablesMutex);
    return g_detectedDevices;
}

void storeDetectedDevices(const QList<DeviceInfo>& devices)
{
    QMutexLocker lock(&g_tablesMutex);
    g_detectedDevices = devices;
}

void setDetectedDevices(const QList<DeviceInfo>& newList)
{
    QMutexLocker lock(&g_tablesMutex);
    QList<DeviceInfo> reported = g_reportedDevices;
    auto log = [](const char* what, const char* word, const DeviceInfo& info) {
        qDebug("FTDI I2C Comms: Detected %s of %s device '%s' (type = %s, ID = 0x%08lx, "
               "description = %s)",
            what, word, qUtf8Printable(info.serialNumber), qUtf8Printable(ftDeviceName(info.type)),
            static_cast<unsigned long>(info.id), qUtf8Printable(info.description));
    };
    for (int i = newList.size() - 1; i >= 0; --i) {
        const DeviceInfo& entry = newList.at(i);
        const int index = reported.indexOf(entry);
        if (index >= 0) {
            reported.removeAt(index);
            continue;
        }
        const bool duplicate = newList.indexOf(entry, i + 1) >= 0;
        log("addition",
            duplicate                 ? "duplicate"
                : entry.isSupported() ? "supported"
                                      : "unsupported",
            entry);
    }
    for (const DeviceInfo& entry : qAsConst(reported)) {
        const bool duplicate = newList.contains(entry);
        log("removal",
            duplicate                 ? "duplicate"
                : entry.isSupported() ? "supported"
                                      : "unsupported",
            entry);
    }
    g_reportedDevices = newList;
}

namespace {

void releaseDroppedHandle(FT_HANDLE handle)
{
    _FTDI_FT_Close(handle);
    delete getRxEvent(handle);
    setRxEvent(handle, nullptr);
    setDongleVersion(handle, QString());
}

} // namespace

void ftdiI2cListDevices(QList<QString>& serialNumbers, QString& error)
{
    serialNumbers.clear();
    if (!g_commsEnabled) {
        storeDetectedDevices(QList<DeviceInfo>());
        setDetectedDevices(QList<DeviceInfo>());
        QMutexLocker lock(&g_tablesMutex);
        g_fullListPending = true;
        return;
    }

    DWORD count = 0;
    const FT_STATUS status = _FTDI_FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
    if (status != FT_OK) {
        error = callError("FT_ListDevices", status);
        return;
    }

    const QList<DeviceInfo> detected = getDetectedDevices();
    {
        QMutexLocker lock(&g_tablesMutex);
        if (!g_fullListPending && int(count) == detected.size()
            && int(count) == g_reportedDevices.size()) {
            serialNumbers = g_handles.keys();
            return;
        }
    }

    QMap<QString, FT_HANDLE> newTable;
    QList<DeviceInfo> newDetected;
    QList<DeviceInfo> newReported;
    QList<FT_HANDLE> queryHandles;
    for (int i = 0; i < int(count); ++i) {
        DeviceInfo entry;
        if (int(count) == detected.size())
            entry = detected.at(i);
        FT_HANDLE query = nullptr;
        if (!entry.serialNumber.isEmpty()) {
            newReported.append(entry);
            if (entry.isSupported())
                newTable.insert(entry.serialNumber, getHandle(entry.serialNumber));
        } else if (_FTDI_FT_Open(i, &query) != FT_OK) {
            query = nullptr;
        }
        newDetected.append(entry);
        queryHandles.append(query);
    }

    const QList<FT_HANDLE> openHandles = getOpenHandles();
    QList<FT_HANDLE> handles = openHandles;
    for (FT_HANDLE query : qAsConst(queryHandles)) {
        if (query && !handles.contains(query))
            handles.append(query);
    }
    for (FT_HANDLE handle : qAsConst(handles)) {
        char serial[64] = {};
        char description[64] = {};
        FT_DEVICE type = FT_DEVICE_UNKNOWN;
        DWORD id = 0;
        if (_FTDI_FT_GetDeviceInfo(handle, &type, &id, serial, description, nullptr) != FT_OK)
            continue;
        DeviceInfo info;
        info.type = int(type);
        info.id = id;
        info.serialNumber = QString::fromLatin1(serial);
        info.description = QString::fromLatin1(description);
        newReported.append(info);
        if (info.isSupported()) {
            if (openHandles.contains(handle))
                newTable.insert(info.serialNumber, handle);
            else if (!newTable.contains(info.serialNumber))
                newTable.insert(info.serialNumber, nullptr);
        }
        const int index = queryHandles.indexOf(handle);
        if (index >= 0)
            newDetected[index] = info;
    }

    for (FT_HANDLE query : qAsConst(queryHandles)) {
        if (query)
            _FTDI_FT_Close(query);
    }

    serialNumbers = newTable.keys();
    storeDetectedDevices(newDetected);
    setDetectedDevices(newReported);
    QList<FT_HANDLE> dropped;
    {
        const QList<FT_HANDLE> kept = newTable.values();
        QMutexLocker lock(&g_tablesMutex);
        for (auto it = g_handles.constBegin(); it != g_handles.constEnd(); ++it) {
            if (it.value() && !kept.contains(it.value()))
                dropped.append(it.value());
        }
        g_handles = newTable;
        g_fullListPending = false;
    }
    // An open adapter that has left the bus: release its handle and event.
    for (FT_HANDLE handle : qAsConst(dropped))
        releaseDroppedHandle(handle);
}
