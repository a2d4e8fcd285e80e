#include "PmBusManager.h"

#include "Logger.h"

#include "AdapterClock.h"
#include "BusMetaTypes.h"
#include "Ftdi_i2c.h"
#include "Globals.h"
#include "Helpers.h"

#include <QMetaType>
#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

namespace {

const int dumpIntervalMs = 180000;
const int pmBusRevision = 0x98;
const int statusWord = 0x79;

const QString cancelledText = QStringLiteral("Operation cancelled");

QString dumpLine(const QString& name, const QString& value)
{
    return QStringLiteral("  %1 = %2\n").arg(name.leftJustified(20), value);
}

} // namespace

PmBusManager* PmBusManager::instance()
{
    static PmBusManager* manager = new PmBusManager();
    return manager;
}

PmBusManager::PmBusManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("PmBusManager"));
    registerBusMetaTypes();

    connect(this, &PmBusManager::stopRequest, this, &PmBusManager::stop);
    connect(this, &PmBusManager::listBoardsQueue, this, &PmBusManager::listBoards);
    connect(this, &PmBusManager::openBoardQueue, this, &PmBusManager::openBoard);
    connect(this, &PmBusManager::resetBoardQueue, this, &PmBusManager::resetBoard);
    connect(this, &PmBusManager::closeBoardQueue, this, &PmBusManager::closeBoard);
    connect(this, &PmBusManager::setI2cSpeedQueue, this, &PmBusManager::setI2cSpeed);
    connect(this, &PmBusManager::scanSlaveQueue, this, &PmBusManager::scanSlave);
    connect(this, &PmBusManager::scanSlavesQueue, this, &PmBusManager::scanSlaves);
    connect(this, &PmBusManager::discoverDeviceQueue, this, &PmBusManager::discoverDevice);
    connect(this, &PmBusManager::monitorDeviceQueue, this,
        qOverload<void*, const SDeviceId&, bool>(&PmBusManager::monitorDevice));
    connect(this, &PmBusManager::anomalyDeviceQueue, this,
        qOverload<void*, const SDeviceId&, bool>(&PmBusManager::anomalyDevice));
    connect(this, &PmBusManager::virtualOtpSequenceQueue, this,
        qOverload<void*, const SDeviceId&, const QMap<int, int>&>(
            &PmBusManager::virtualOtpSequence));
    connect(this, &PmBusManager::programFirmwareQueue, this,
        qOverload<void*, const SDeviceId&, const QMap<int, int>&, bool>(
            &PmBusManager::programFirmware));
    connect(this, &PmBusManager::jumpToBootloaderQueue, this,
        qOverload<void*, const SDeviceId&>(&PmBusManager::jumpToBootloader));
    connect(this, &PmBusManager::jumpToApplicationQueue, this,
        qOverload<void*, const SDeviceId&>(&PmBusManager::jumpToApplication));
    connect(this, &PmBusManager::softwareResetQueue, this,
        qOverload<void*, const SDeviceId&, bool, bool>(&PmBusManager::softwareReset));
    connect(this, &PmBusManager::powerDownDeviceQueue, this,
        qOverload<void*, const SDeviceId&>(&PmBusManager::powerDownDevice));
    connect(this, &PmBusManager::readRegisterQueue, this, &PmBusManager::readRegister);
    connect(this, &PmBusManager::readRegistersQueue, this, &PmBusManager::readRegisters);
    connect(this, &PmBusManager::writeRegisterQueue, this,
        qOverload<void*, const SDeviceId&, int, int, int>(&PmBusManager::writeRegister));
    connect(this, &PmBusManager::writeRegistersQueue, this, &PmBusManager::writeRegisters);
    connect(this, &PmBusManager::pmBusSendByteQueue, this, &PmBusManager::pmBusSendByte);
    connect(this, &PmBusManager::pmBusReadByteQueue, this, &PmBusManager::pmBusReadByte);
    connect(this, &PmBusManager::pmBusReadWordQueue, this, &PmBusManager::pmBusReadWord);
    connect(
        this, &PmBusManager::pmBusReadDoubleWordQueue, this, &PmBusManager::pmBusReadDoubleWord);
    connect(this, &PmBusManager::pmBusReadByteArrayQueue, this, &PmBusManager::pmBusReadByteArray);
    connect(this, &PmBusManager::pmBusWriteByteQueue, this, &PmBusManager::pmBusWriteByte);
    connect(this, &PmBusManager::pmBusWriteWordQueue, this, &PmBusManager::pmBusWriteWord);
    connect(
        this, &PmBusManager::pmBusWriteDoubleWordQueue, this, &PmBusManager::pmBusWriteDoubleWord);
    connect(
        this, &PmBusManager::pmBusWriteByteArrayQueue, this, &PmBusManager::pmBusWriteByteArray);
    connect(this, &PmBusManager::setControlPinQueue, this, &PmBusManager::setControlPin);
    connect(this, &PmBusManager::readOtpQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&>(&PmBusManager::readOtp));
    connect(this, &PmBusManager::writeOtpQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&, const QList<int>&, bool>(
            &PmBusManager::writeOtp));
    connect(this, &PmBusManager::delayQueue, this, &PmBusManager::delay);
    connect(this, &PmBusManager::collectDiagnosticsQueue, this, &PmBusManager::collectDiagnostics);
    connect(this, &PmBusManager::pmBusAccessRightsReadQueue, this,
        &PmBusManager::pmBusAccessRightsRead);
    connect(this, &PmBusManager::pmBusScanQueue, this, &PmBusManager::pmBusScan);
    connect(this, &PmBusManager::registerScanQueue, this, &PmBusManager::registerScan);
    connect(this, &PmBusManager::readOtpConfigQueue, this,
        qOverload<void*, const SDeviceId&, bool>(&PmBusManager::readOtpConfig));
    connect(this, &PmBusManager::writeOtpConfigQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&, const QList<int>&, bool, bool>(
            &PmBusManager::writeOtpConfig));
    connect(this, &PmBusManager::writeOtpMfrStoreQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&, const QList<int>&, bool, bool>(
            &PmBusManager::writeOtpMfrStore));

    m_upTime.start();
}

void PmBusManager::requestStop()
{
    emit stopRequest();
}

void PmBusManager::start()
{
    m_dumpTimer = startTimer(dumpIntervalMs, Qt::CoarseTimer);
}

void PmBusManager::stop()
{
    if (m_dumpTimer != 0) {
        killTimer(m_dumpTimer);
        m_dumpTimer = 0;
    }
    thread()->quit();
}

void PmBusManager::timerEvent(QTimerEvent* event)
{
    if (m_dumpTimer != 0 && event->timerId() == m_dumpTimer)
        show();
}

void PmBusManager::show()
{
    QString text = QStringLiteral("--- PMBUS MANAGER DUMP ---\n");
    text += dumpLine(QStringLiteral("Elapsed"), QString::number(m_upTime.elapsed()));
    text += dumpLine(QStringLiteral("FtdiI2cEnabled"), ftdiI2cIsEnabled() ? "1" : "0");
    qDebug("%s", qPrintable(text));
    Logger::logCommandsUsed();
}

void PmBusManager::logError(const QString& operation, const QString& error)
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

void PmBusManager::cancel(void* correlator)
{
    setCancelledCorrelator(correlator);
}

void PmBusManager::setCancelledCorrelator(void* correlator)
{
    QMutexLocker lock(&m_cancelMutex);
    m_cancelledCorrelator = correlator;
}

void* PmBusManager::cancelledCorrelator() const
{
    QMutexLocker lock(&m_cancelMutex);
    return m_cancelledCorrelator;
}

PmBusManager::CriticalScope::CriticalScope(void* correlator, QString& error)
{
    PmBusManager* manager = instance();
    QMutexLocker lock(&manager->m_cancelMutex);
    if (manager->m_terminating) {
        if (error.isEmpty())
            error = cancelledText;
        return;
    }
    if (manager->m_criticalDepth++ == 0)
        manager->m_criticalCorrelator = correlator;
    m_entered = true;
}

PmBusManager::CriticalScope::~CriticalScope()
{
    if (!m_entered)
        return;
    PmBusManager* manager = instance();
    QMutexLocker lock(&manager->m_cancelMutex);
    if (--manager->m_criticalDepth == 0)
        manager->m_criticalCorrelator = nullptr;
}

bool PmBusManager::cancelCriticalOperation()
{
    QMutexLocker lock(&m_cancelMutex);
    if (m_criticalDepth == 0)
        return false;
    m_cancelledCorrelator = m_criticalCorrelator;
    return true;
}

bool PmBusManager::prepareForTermination()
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

void PmBusManager::listBoards(void* correlator)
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

void PmBusManager::openBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz,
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

void PmBusManager::resetBoard(void* correlator, const QString& serialNumber)
{
    QString error;
    ftdiI2cResetDevice(serialNumber, error);
    logError(QStringLiteral("Reset device"), error);
    emit resetBoardDone(correlator, serialNumber, error);
}

void PmBusManager::closeBoard(void* correlator, const QString& serialNumber)
{
    QString error;
    ftdiI2cCloseDevice(serialNumber, error);
    logError(QStringLiteral("Close device"), error);
    emit closeBoardDone(correlator, serialNumber, error);
}

void PmBusManager::setI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz)
{
    QString error;
    ftdiI2cSetI2cSpeed(serialNumber, i2cSpeedHz, error);
    logError(QStringLiteral("Set I2C speed"), error);
    emit setI2cSpeedDone(correlator, serialNumber, i2cSpeedHz, error);
}

void PmBusManager::setControlPin(void* correlator, const QString& serialNumber, bool on)
{
    QString error;
    ftdiI2cSetControlPin(serialNumber, on, error);
    logError(QStringLiteral("Set control pin"), error);
    emit setControlPinDone(correlator, serialNumber, on, error);
}

void PmBusManager::scanSlave(void* correlator, const SDeviceId& deviceId, bool alreadyPresent)
{
    QString error;
    char revision = 0;
    // A new address is probed without retries: silence is the usual answer.
    ftdiI2cPmBusReadByte(
        deviceId.serialNumber, deviceId.address, pmBusRevision, revision, error, alreadyPresent);
    if (alreadyPresent)
        logError(QStringLiteral("Scan discovered slave"), error);
    emit scanSlaveDone(correlator, deviceId, alreadyPresent, error);
}

void PmBusManager::scanSlaves(
    void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent)
{
    const int count = qMin(deviceIds.size(), alreadyPresent.size());
    if (count != deviceIds.size() || count != alreadyPresent.size())
        qWarning("Scan slaves: %d addresses but %d presence flags; probing %d",
            int(deviceIds.size()), int(alreadyPresent.size()), count);
    for (int i = 0; i < count; ++i)
        scanSlave(correlator, deviceIds.at(i), alreadyPresent.at(i));
}

void PmBusManager::delay(void* correlator, int delayMs)
{
    adapterClock().sleepMs(delayMs);
    emit delayDone(correlator, delayMs, QString());
}

// Single PMBus transfers.

void PmBusManager::pmBusSendByte(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    ftdiI2cPmBusSendByte(deviceId.serialNumber, deviceId.address, command, error, true);
    logError(QStringLiteral("PmBus send byte"), error);
    emit pmBusSendByteDone(correlator, deviceId, command, error);
}

void PmBusManager::pmBusReadByte(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    char byte = 0;
    ftdiI2cPmBusReadByte(deviceId.serialNumber, deviceId.address, command, byte, error, true);
    logError(QStringLiteral("PmBus read byte"), error);
    emit pmBusReadByteDone(
        correlator, deviceId, command, int(static_cast<signed char>(byte)), error);
}

void PmBusManager::pmBusReadWord(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    int value = 0;
    ftdiI2cPmBusReadWord(deviceId.serialNumber, deviceId.address, command, value, error, true);
    if (ModeFlags::fpga && (command & 0xFF) == statusWord)
        value &= ~0x800;
    logError(QStringLiteral("PmBus read word"), error);
    emit pmBusReadWordDone(correlator, deviceId, command, value, error);
}

void PmBusManager::pmBusReadDoubleWord(void* correlator, const SDeviceId& deviceId, int command)
{
    QString error;
    int value = 0;
    ftdiI2cPmBusReadDoubleWord(
        deviceId.serialNumber, deviceId.address, command, value, error, true);
    if (ModeFlags::fpga && (command & 0xFF) == statusWord)
        value &= ~0x800;
    logError(QStringLiteral("PmBus read double word"), error);
    emit pmBusReadDoubleWordDone(correlator, deviceId, command, value, error);
}

void PmBusManager::pmBusReadByteArray(
    void* correlator, const SDeviceId& deviceId, int command, int size)
{
    QString error;
    QByteArray value(qMax(0, size), '\0');
    ftdiI2cPmBusReadByteArray(deviceId.serialNumber, deviceId.address, command, value, error, true);
    logError(QStringLiteral("PmBus read byte array"), error);
    emit pmBusReadByteArrayDone(correlator, deviceId, command, value, error);
}

void PmBusManager::pmBusWriteByte(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    QString error;
    ftdiI2cPmBusWriteByte(
        deviceId.serialNumber, deviceId.address, command, value & 0xFF, error, true);
    logError(QStringLiteral("PmBus write byte"), error);
    emit pmBusWriteByteDone(correlator, deviceId, command, value, error);
}

void PmBusManager::pmBusWriteWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    QString error;
    ftdiI2cPmBusWriteWord(deviceId.serialNumber, deviceId.address, command, value, error, true);
    logError(QStringLiteral("PmBus write word"), error);
    emit pmBusWriteWordDone(correlator, deviceId, command, value, error);
}

void PmBusManager::pmBusWriteDoubleWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    QString error;
    ftdiI2cPmBusWriteDoubleWord(
        deviceId.serialNumber, deviceId.address, command, value, error, true);
    logError(QStringLiteral("PmBus write double word"), error);
    emit pmBusWriteDoubleWordDone(correlator, deviceId, command, value, error);
}

void PmBusManager::pmBusWriteByteArray(
    void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value)
{
    QString error;
    const QByteArray data = value;
    ftdiI2cPmBusWriteByteArray(deviceId.serialNumber, deviceId.address, command, data, error, true);
    logError(QStringLiteral("PmBus write byte array"), error);
    emit pmBusWriteByteArrayDone(correlator, deviceId, command, value, error);
}

// Request functions: each only emits its queue signal.

void PmBusManager::requestListBoards(void* correlator)
{
    emit listBoardsQueue(correlator);
}

void PmBusManager::requestOpenBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz,
    bool controlPin, bool resetOnError)
{
    emit openBoardQueue(correlator, serialNumber, i2cSpeedHz, controlPin, resetOnError);
}

void PmBusManager::requestResetBoard(void* correlator, const QString& serialNumber)
{
    emit resetBoardQueue(correlator, serialNumber);
}

void PmBusManager::requestCloseBoard(void* correlator, const QString& serialNumber)
{
    emit closeBoardQueue(correlator, serialNumber);
}

void PmBusManager::requestSetI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz)
{
    emit setI2cSpeedQueue(correlator, serialNumber, i2cSpeedHz);
}

void PmBusManager::requestScanSlave(
    void* correlator, const SDeviceId& deviceId, bool alreadyPresent)
{
    emit scanSlaveQueue(correlator, deviceId, alreadyPresent);
}

void PmBusManager::requestScanSlaves(
    void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent)
{
    emit scanSlavesQueue(correlator, deviceIds, alreadyPresent);
}

void PmBusManager::requestDiscoverDevice(void* correlator, const SDeviceId& deviceId)
{
    emit discoverDeviceQueue(correlator, deviceId);
}

void PmBusManager::requestMonitorDevice(
    void* correlator, const SDeviceId& deviceId, bool monitorReadings)
{
    emit monitorDeviceQueue(correlator, deviceId, monitorReadings);
}

void PmBusManager::requestAnomalyDevice(
    void* correlator, const SDeviceId& deviceId, bool anomalyReadings)
{
    emit anomalyDeviceQueue(correlator, deviceId, anomalyReadings);
}

void PmBusManager::requestVirtualOtpSequence(
    void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData)
{
    emit virtualOtpSequenceQueue(correlator, deviceId, otpData);
}

void PmBusManager::requestProgramFirmware(
    void* correlator, const SDeviceId& deviceId, const QMap<int, int>& data, bool verify)
{
    emit programFirmwareQueue(correlator, deviceId, data, verify);
}

void PmBusManager::requestJumpToBootloader(void* correlator, const SDeviceId& deviceId)
{
    emit jumpToBootloaderQueue(correlator, deviceId);
}

void PmBusManager::requestJumpToApplication(void* correlator, const SDeviceId& deviceId)
{
    emit jumpToApplicationQueue(correlator, deviceId);
}

void PmBusManager::requestSoftwareReset(
    void* correlator, const SDeviceId& deviceId, bool powerDown, bool jumpToApplication)
{
    emit softwareResetQueue(correlator, deviceId, powerDown, jumpToApplication);
}

void PmBusManager::requestPowerDownDevice(void* correlator, const SDeviceId& deviceId)
{
    emit powerDownDeviceQueue(correlator, deviceId);
}

void PmBusManager::requestReadRegister(void* correlator, const SDeviceId& deviceId, int regAddress)
{
    emit readRegisterQueue(correlator, deviceId, regAddress);
}

void PmBusManager::requestReadRegisters(
    void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses)
{
    emit readRegistersQueue(correlator, deviceId, regAddresses);
}

void PmBusManager::requestWriteRegister(
    void* correlator, const SDeviceId& deviceId, int regAddress, int regValue, int regMask)
{
    emit writeRegisterQueue(correlator, deviceId, regAddress, regValue, regMask);
}

void PmBusManager::requestWriteRegisters(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks)
{
    emit writeRegistersQueue(correlator, deviceId, regAddresses, regValues, regMasks);
}

void PmBusManager::requestPmBusSendByte(void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusSendByteQueue(correlator, deviceId, command);
}

void PmBusManager::requestPmBusReadByte(void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusReadByteQueue(correlator, deviceId, command);
}

void PmBusManager::requestPmBusReadWord(void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusReadWordQueue(correlator, deviceId, command);
}

void PmBusManager::requestPmBusReadDoubleWord(
    void* correlator, const SDeviceId& deviceId, int command)
{
    emit pmBusReadDoubleWordQueue(correlator, deviceId, command);
}

void PmBusManager::requestPmBusReadByteArray(
    void* correlator, const SDeviceId& deviceId, int command, int size)
{
    emit pmBusReadByteArrayQueue(correlator, deviceId, command, size);
}

void PmBusManager::requestPmBusWriteByte(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    emit pmBusWriteByteQueue(correlator, deviceId, command, value);
}

void PmBusManager::requestPmBusWriteWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    emit pmBusWriteWordQueue(correlator, deviceId, command, value);
}

void PmBusManager::requestPmBusWriteDoubleWord(
    void* correlator, const SDeviceId& deviceId, int command, int value)
{
    emit pmBusWriteDoubleWordQueue(correlator, deviceId, command, value);
}

void PmBusManager::requestPmBusWriteByteArray(
    void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value)
{
    emit pmBusWriteByteArrayQueue(correlator, deviceId, command, value);
}

void PmBusManager::requestSetControlPin(void* correlator, const QString& serialNumber, bool on)
{
    emit setControlPinQueue(correlator, serialNumber, on);
}

void PmBusManager::requestReadOtp(
    void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses)
{
    emit readOtpQueue(correlator, deviceId, otpAddresses);
}

void PmBusManager::requestWriteOtp(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify)
{
    emit writeOtpQueue(correlator, deviceId, otpAddresses, otpValues, verify);
}

void PmBusManager::requestDelay(void* correlator, int delayMs)
{
    emit delayQueue(correlator, delayMs);
}

void PmBusManager::requestCollectDiagnostics(void* correlator, const SDeviceId& deviceId)
{
    emit collectDiagnosticsQueue(correlator, deviceId);
}

void PmBusManager::requestPmBusAccessRightsRead(
    void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes)
{
    emit pmBusAccessRightsReadQueue(correlator, deviceId, pmBusCodes);
}

void PmBusManager::requestPmBusScan(void* correlator, const SDeviceId& deviceId,
    const QList<int>& pmBusCodes, int scanType, int scanParam)
{
    emit pmBusScanQueue(correlator, deviceId, pmBusCodes, scanType, scanParam);
}

void PmBusManager::requestRegisterScan(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, int scanType, int scanParam)
{
    emit registerScanQueue(correlator, deviceId, regAddresses, scanType, scanParam);
}

void PmBusManager::requestReadOtpConfig(
    void* correlator, const SDeviceId& deviceId, bool skipValues)
{
    emit readOtpConfigQueue(correlator, deviceId, skipValues);
}

void PmBusManager::requestWriteOtpConfig(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify)
{
    emit writeOtpConfigQueue(correlator, deviceId, otpAddresses, otpValues, reconfigure, verify);
}

void PmBusManager::requestWriteOtpMfrStore(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify)
{
    emit writeOtpMfrStoreQueue(correlator, deviceId, otpAddresses, otpValues, reconfigure, verify);
}
