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

// The tables lock: held for one table access, and for the detection updates.
QMutex g_tablesMutex;
// Guards the command statistics.
QMutex g_statisticsMutex;

QMap<QString, FT_HANDLE> g_handles;
// The receive events of the open adapters; those of adapters still open when
// the program ends go with the table.
struct RxEventTable : QHash<FT_HANDLE, AutoResetEvent*> {
    ~RxEventTable() { qDeleteAll(*this); }
};
RxEventTable g_rxEvents;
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

QString callError(const char* call, FT_STATUS status)
{
    return QStringLiteral("%1 returned %2").arg(QLatin1String(call), ftStatusName(status));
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

} // namespace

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

void countCommand(char code)
{
    QMutexLocker lock(&g_statisticsMutex);
    int& count = g_commandsUsed[uchar(code)];
    ++count;
    if (!g_commandsUsedOrder.contains(code))
        g_commandsUsedOrder.append(code);
}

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

// The line an adapter echoes after a NAK 231 is the command it received: its
// written data stays out of the error text as it stays out of the log.
static QByteArray loggedEcho(const QByteArray& echo)
{
    const bool lineEnd = echo.endsWith("\r\n");
    const QByteArray line = lineEnd ? echo.left(echo.size() - 2) : echo;
    return loggedCommand(line.constData()) + (lineEnd ? "\r\n" : "");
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
// Scalars, statistics and clock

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
                // A full buffer without a line end can take no more of the
                // answer: it is handled as the time-out at once.
                if (total >= receiveBufferSize)
                    break;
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
                        text = loggedEcho(text);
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
