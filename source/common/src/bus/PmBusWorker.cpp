#include "PmBusWorker.h"

#include "Logger.h"

#include "AdapterClock.h"
#include "BusMetaTypes.h"
#include "Ftdi_i2c.h"
#include "Globals.h"
#include "PmBusCommands.h"
#include "StateDump.h"

#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

namespace {

const QString cancelledText = QStringLiteral("Operation cancelled");

// What instance() creates; a plain worker while none is installed.
using WorkerFactory = PmBusWorker* (*)();
WorkerFactory& instanceFactory()
{
    static WorkerFactory factory = nullptr;
    return factory;
}

bool& instanceCreated()
{
    static bool created = false;
    return created;
}

} // namespace

PmBusWorker* PmBusWorker::instance()
{
    static PmBusWorker* worker = [] {
        instanceCreated() = true;
        const WorkerFactory factory = instanceFactory();
        return factory ? factory() : new PmBusWorker();
    }();
    return worker;
}

bool PmBusWorker::setInstanceFactory(Factory factory)
{
    if (instanceCreated())
        return false;
    instanceFactory() = factory;
    return true;
}

PmBusWorker::PmBusWorker() : QObject(nullptr)
{
    setObjectName(QStringLiteral("PmBusManager"));
    registerBusMetaTypes();

    connect(this, &PmBusWorker::stopRequest, this, &PmBusWorker::stop);
    connect(this, &PmBusWorker::listBoardsQueue, this, &PmBusWorker::listBoards);
    connect(this, &PmBusWorker::openBoardQueue, this, &PmBusWorker::openBoard);
    connect(this, &PmBusWorker::resetBoardQueue, this, &PmBusWorker::resetBoard);
    connect(this, &PmBusWorker::closeBoardQueue, this, &PmBusWorker::closeBoard);
    connect(this, &PmBusWorker::setI2cSpeedQueue, this, &PmBusWorker::setI2cSpeed);
    connect(this, &PmBusWorker::setControlPinQueue, this, &PmBusWorker::setControlPin);
    connect(this, &PmBusWorker::scanSlaveQueue, this, &PmBusWorker::scanSlave);
    connect(this, &PmBusWorker::scanSlavesQueue, this, &PmBusWorker::scanSlaves);
    connect(this, &PmBusWorker::pmBusSendByteQueue, this, &PmBusWorker::pmBusSendByte);
    connect(this, &PmBusWorker::pmBusReadByteQueue, this, &PmBusWorker::pmBusReadByte);
    connect(this, &PmBusWorker::pmBusReadWordQueue, this, &PmBusWorker::pmBusReadWord);
    connect(this, &PmBusWorker::pmBusReadDoubleWordQueue, this, &PmBusWorker::pmBusReadDoubleWord);
    connect(this, &PmBusWorker::pmBusReadByteArrayQueue, this, &PmBusWorker::pmBusReadByteArray);
    connect(this, &PmBusWorker::pmBusWriteByteQueue, this, &PmBusWorker::pmBusWriteByte);
    connect(this, &PmBusWorker::pmBusWriteWordQueue, this, &PmBusWorker::pmBusWriteWord);
    connect(
        this, &PmBusWorker::pmBusWriteDoubleWordQueue, this, &PmBusWorker::pmBusWriteDoubleWord);
    connect(this, &PmBusWorker::pmBusWriteByteArrayQueue, this, &PmBusWorker::pmBusWriteByteArray);
    connect(this, &PmBusWorker::delayQueue, this, &PmBusWorker::delay);

    m_upTime.start();
}

void PmBusWorker::requestStop()
{
    emit stopRequest();
}

void PmBusWorker::start()
{
    m_dumpTimer = startTimer(stateDump::intervalMs, Qt::CoarseTimer);
}

void PmBusWorker::stop()
{
    if (m_dumpTimer != 0) {
        killTimer(m_dumpTimer);
        m_dumpTimer = 0;
    }
    thread()->quit();
}

void PmBusWorker::timerEvent(QTimerEvent* event)
{
    if (m_dumpTimer != 0 && event->timerId() == m_dumpTimer)
        show();
}

void PmBusWorker::show()
{
    QString text = QStringLiteral("--- PMBUS MANAGER DUMP ---\n");
    text += stateDump::line(QStringLiteral("Elapsed"), QString::number(m_upTime.elapsed()));
    text += stateDump::line(QStringLiteral("FtdiI2cEnabled"), ftdiI2cIsEnabled() ? "1" : "0");
    qDebug("%s", qPrintable(text));
    Logger::logCommandsUsed();
}

void PmBusWorker::logError(const QString& operation, const QString& error)
{
    if (error.isEmpty())
        return;
    const QByteArray op = operation.toLocal8Bit();
    const QByteArray text = error.toLocal8Bit();
    if (operation == QLatin1String("Discover device") && error == QLatin1String("issueCmd: NAK"))
        qCritical("%s failed with error: %s", op.constData(), text.constData());
    else
        qWarning("%s failed with error: %s", op.constData(), text.constData());
}

void PmBusWorker::cancel(void* correlator)
{
    setCancelledCorrelator(correlator);
}

void PmBusWorker::setCancelledCorrelator(void* correlator)
{
    QMutexLocker lock(&m_cancelMutex);
    m_cancelledCorrelator = correlator;
}

void PmBusWorker::clearCancelled(void* correlator)
{
    QMutexLocker lock(&m_cancelMutex);
    if (m_cancelledCorrelator == correlator)
        m_cancelledCorrelator = nullptr;
}

void* PmBusWorker::cancelledCorrelator() const
{
    QMutexLocker lock(&m_cancelMutex);
    return m_cancelledCorrelator;
}

PmBusWorker::CriticalScope::CriticalScope(void* correlator, QString& error)
{
    PmBusWorker* worker = instance();
    QMutexLocker lock(&worker->m_cancelMutex);
    if (worker->m_terminating) {
        if (error.isEmpty())
            error = cancelledText;
        return;
    }
    if (worker->m_criticalDepth++ == 0)
        worker->m_criticalCorrelator = correlator;
    m_entered = true;
}

PmBusWorker::CriticalScope::~CriticalScope()
{
    if (!m_entered)
        return;
    PmBusWorker* worker = instance();
    QMutexLocker lock(&worker->m_cancelMutex);
    if (--worker->m_criticalDepth == 0)
        worker->m_criticalCorrelator = nullptr;
}

bool PmBusWorker::cancelCriticalOperation()
{
    QMutexLocker lock(&m_cancelMutex);
    if (m_criticalDepth == 0)
        return false;
    m_cancelledCorrelator = m_criticalCorrelator;
    return true;
}

bool PmBusWorker::prepareForTermination()
{
    QMutexLocker lock(&m_cancelMutex);
    if (m_criticalDepth > 0) {
        m_cancelledCorrelator = m_criticalCorrelator;
        return false;
    }
    m_terminating = true;
    return true;
}

// Adapters.

void PmBusWorker::listBoards(void* correlator)
{
    QList<QString> serialNumbers;
    QString error;
    ftdiI2cListDevices(serialNumbers, error);
    logError(QStringLiteral("List devices"), error);
    if (error.isEmpty()) {
        // An adapter that left the list is in a new state when it returns.
        for (auto it = m_openFailures.begin(); it != m_openFailures.end();) {
            if (serialNumbers.contains(it.key()))
                ++it;
            else
                it = m_openFailures.erase(it);
        }
    }
    emit listBoardsDone(correlator, serialNumbers, error);
}

void PmBusWorker::openBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz,
    bool controlPin, bool resetOnError)
{
    QString driverVersion;
    QString dongleVersion;
    QString error;
    ftdiI2cOpenDevice(
        serialNumber, i2cSpeedHz, controlPin, driverVersion, dongleVersion, error, resetOnError);
    // The board manager retries every cycle: a failure is logged once until
    // it changes, the adapter opens or it leaves the list.
    if (error.isEmpty()) {
        m_openFailures.remove(serialNumber);
    } else {
        const auto known = m_openFailures.constFind(serialNumber);
        if (known == m_openFailures.constEnd() || known.value() != error) {
            logError(QStringLiteral("Open device"), error);
            m_openFailures.insert(serialNumber, error);
        }
    }
    emit openBoardDone(correlator, serialNumber, i2cSpeedHz, controlPin, resetOnError,
        driverVersion, dongleVersion, error);
}

void PmBusWorker::resetBoard(void* correlator, const QString& serialNumber)
{
    QString error;
    ftdiI2cResetDevice(serialNumber, error);
    logError(QStringLiteral("Reset device"), error);
    emit resetBoardDone(correlator, serialNumber, error);
}

void PmBusWorker::closeBoard(void* correlator, const QString& serialNumber)
{
    QString error;
    ftdiI2cCloseDevice(serialNumber, error);
    logError(QStringLiteral("Close device"), error);
    emit closeBoardDone(correlator, serialNumber, error);
}

void PmBusWorker::setI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz)
{
    QString error;
    ftdiI2cSetI2cSpeed(serialNumber, i2cSpeedHz, error);
    logError(QStringLiteral("Set I2C speed"), error);
    emit setI2cSpeedDone(correlator, serialNumber, i2cSpeedHz, error);
}

void PmBusWorker::setControlPin(void* correlator, const QString& serialNumber, bool on)
{
    QString error;
    ftdiI2cSetControlPin(serialNumber, on, error);
    logError(QStringLiteral("Set control pin"), error);
    emit setControlPinDone(correlator, serialNumber, on, error);
}

void PmBusWorker::scanSlave(void* correlator, const SDeviceId& deviceId, bool alreadyPresent)
{
    QString error;
    char revision = 0;
    // A new address is probed without retries: silence is the usual answer.
    ftdiI2cPmBusReadByte(deviceId.serialNumber, deviceId.address, PmBusCommands::PMBUS_REVISION,
        revision, error, alreadyPresent);
    if (alreadyPresent)
        logError(QStringLiteral("Scan discovered slave"), error);
    emit scanSlaveDone(correlator, deviceId, alreadyPresent, error);
}

void PmBusWorker::scanSlaves(
    void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent)
{
    const int count = qMin(deviceIds.size(), alreadyPresent.size());
    if (count != deviceIds.size() || count != alreadyPresent.size())
        qWarning("Scan slaves: %d addresses but %d presence flags; probing %d",
            int(deviceIds.size()), int(alreadyPresent.size()), count);
    for (int i = 0; i < count; ++i)
        scanSlave(correlator, deviceIds.at(i), alreadyPresent.at(i));
}

void PmBusWorker::delay(void* correlator, int delayMs)
{
    adapterClock().sleepMs(delayMs);
    emit delayDone(correlator, delayMs, QString());
}

// Single PMBus transfers.

void PmBusWorker::pmBusSendByte(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    ftdiI2cPmBusSendByte(deviceId.serialNumber, deviceId.address, command, error, true);
    logError(QStringLiteral("PmBus send byte"), error);
    emit pmBusSendByteDone(correlator, deviceId, command, error);
}

void PmBusWorker::pmBusReadByte(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    char byte = 0;
    ftdiI2cPmBusReadByte(deviceId.serialNumber, deviceId.address, command, byte, error, true);
    logError(QStringLiteral("PmBus read byte"), error);
    emit pmBusReadByteDone(
        correlator, deviceId, command, int(static_cast<signed char>(byte)), error);
}

void PmBusWorker::pmBusReadWord(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    int value = 0;
    ftdiI2cPmBusReadWord(deviceId.serialNumber, deviceId.address, command, value, error, true);
    if (ModeFlags::fpga && (command & 0xFF) == PmBusCommands::STATUS_WORD)
        value &= ~0x800;
    logError(QStringLiteral("PmBus read word"), error);
    emit pmBusReadWordDone(correlator, deviceId, command, value, error);
}

void PmBusWorker::pmBusReadDoubleWord(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    int value = 0;
    ftdiI2cPmBusReadDoubleWord(
        deviceId.serialNumber, deviceId.address, command, value, error, true);
    if (ModeFlags::fpga && (command & 0xFF) == PmBusCommands::STATUS_WORD)
        value &= ~0x800;
    logError(QStringLiteral("PmBus read double word"), error);
    emit pmBusReadDoubleWordDone(correlator, deviceId, command, value, error);
}

void PmBusWorker::pmBusReadByteArray(
    void* correlator, const SDeviceId& deviceId, int command, int size)
{
    QString error;
    QByteArray value(qMax(0, size), '\0');
    ftdiI2cPmBusReadByteArray(deviceId.serialNumber, deviceId.address, command, value, error, true);
    logError(QStringLiteral("PmBus read byte array"), error);
    emit pmBusReadByteArrayDone(correlator, deviceId, command, value, error);
}

void PmBusWorker::pmBusWriteByte(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    QString error;
    ftdiI2cPmBusWriteByte(
        deviceId.serialNumber, deviceId.address, command, value & 0xFF, error, true);
    logError(QStringLiteral("PmBus write byte"), error);
    emit pmBusWriteByteDone(correlator, deviceId, command, value, error);
}

void PmBusWorker::pmBusWriteWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    QString error;
    ftdiI2cPmBusWriteWord(deviceId.serialNumber, deviceId.address, command, value, error, true);
    logError(QStringLiteral("PmBus write word"), error);
    emit pmBusWriteWordDone(correlator, deviceId, command, value, error);
}

void PmBusWorker::pmBusWriteDoubleWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    QString error;
    ftdiI2cPmBusWriteDoubleWord(
        deviceId.serialNumber, deviceId.address, command, value, error, true);
    logError(QStringLiteral("PmBus write double word"), error);
    emit pmBusWriteDoubleWordDone(correlator, deviceId, command, value, error);
}

void PmBusWorker::pmBusWriteByteArray(
    void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value)
{
    QString error;
    const QByteArray data = value;
    ftdiI2cPmBusWriteByteArray(deviceId.serialNumber, deviceId.address, command, data, error, true);
    logError(QStringLiteral("PmBus write byte array"), error);
    emit pmBusWriteByteArrayDone(correlator, deviceId, command, value, error);
}

void PmBusWorker::requestListBoards(void* correlator)
{
    emit listBoardsQueue(correlator);
}

void PmBusWorker::requestOpenBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz,
    bool controlPin, bool resetOnError)
{
    emit openBoardQueue(correlator, serialNumber, i2cSpeedHz, controlPin, resetOnError);
}

void PmBusWorker::requestResetBoard(void* correlator, const QString& serialNumber)
{
    emit resetBoardQueue(correlator, serialNumber);
}

void PmBusWorker::requestCloseBoard(void* correlator, const QString& serialNumber)
{
    emit closeBoardQueue(correlator, serialNumber);
}

void PmBusWorker::requestSetI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz)
{
    emit setI2cSpeedQueue(correlator, serialNumber, i2cSpeedHz);
}

void PmBusWorker::requestScanSlave(void* correlator, const SDeviceId& deviceId, bool alreadyPresent)
{
    emit scanSlaveQueue(correlator, deviceId, alreadyPresent);
}

void PmBusWorker::requestScanSlaves(
    void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent)
{
    emit scanSlavesQueue(correlator, deviceIds, alreadyPresent);
}

void PmBusWorker::requestPmBusSendByte(void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusSendByteQueue(correlator, deviceId, command);
}

void PmBusWorker::requestPmBusReadByte(void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusReadByteQueue(correlator, deviceId, command);
}

void PmBusWorker::requestPmBusReadWord(void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusReadWordQueue(correlator, deviceId, command);
}

void PmBusWorker::requestPmBusReadDoubleWord(
    void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusReadDoubleWordQueue(correlator, deviceId, command);
}

void PmBusWorker::requestPmBusReadByteArray(
    void* correlator, const SDeviceId& deviceId, int command, int size)
{
    emit pmBusReadByteArrayQueue(correlator, deviceId, command, size);
}

void PmBusWorker::requestPmBusWriteByte(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    emit pmBusWriteByteQueue(correlator, deviceId, command, value);
}

void PmBusWorker::requestPmBusWriteWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    emit pmBusWriteWordQueue(correlator, deviceId, command, value);
}

void PmBusWorker::requestPmBusWriteDoubleWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    emit pmBusWriteDoubleWordQueue(correlator, deviceId, command, value);
}

void PmBusWorker::requestPmBusWriteByteArray(
    void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value)
{
    emit pmBusWriteByteArrayQueue(correlator, deviceId, command, value);
}

void PmBusWorker::requestSetControlPin(void* correlator, const QString& serialNumber, bool on)
{
    emit setControlPinQueue(correlator, serialNumber, on);
}

void PmBusWorker::requestDelay(void* correlator, int delayMs)
{
    emit delayQueue(correlator, delayMs);
}
