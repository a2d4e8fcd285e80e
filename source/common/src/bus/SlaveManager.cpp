#include "SlaveManager.h"

#include "AdapterClock.h"
#include "BoardManager.h"
#include "BusMetaTypes.h"
#include "Globals.h"
#include "Helpers.h"
#include "PmBusWorker.h"
#include "StateDump.h"

#include <QThread>
#include <QTimerEvent>

namespace {

const int slaveScanIntervalMs = 10;
const int lowestScanAddress = 9;
const int highestScanAddress = 119;

QString hexAddress(char address)
{
    return toHexString(address, 2, true);
}

} // namespace

SlaveManager* SlaveManager::instance()
{
    static SlaveManager* manager = new SlaveManager();
    return manager;
}

SlaveManager::SlaveManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("SlaveManager"));
    registerBusMetaTypes();

    m_scanAddresses = scanAddresses();
    m_currentAddress = m_scanAddresses.value(0);

    connect(this, &SlaveManager::stopRequest, this, &SlaveManager::stop);
    connect(this, &SlaveManager::scanSlaveRequest, this, &SlaveManager::scanSlave);
    connect(this, &SlaveManager::removeSlaveRequest, this, &SlaveManager::removeSlave);
    BoardManager* boards = BoardManager::instance();
    connect(boards, &BoardManager::boardAdded, this, &SlaveManager::boardAdded);
    connect(boards, &BoardManager::boardRemoved, this, &SlaveManager::boardRemoved);
    // Direct: the reply is sorted on the PmBus Manager thread (see the class
    // comment); scanSlaveDone itself runs on this object's thread.
    connect(PmBusWorker::instance(), &PmBusWorker::scanSlaveDone, this,
        &SlaveManager::takeProbeReply, Qt::DirectConnection);

    m_clockStartUs = adapterClock().nowUs();
}

QList<char> SlaveManager::scanAddresses()
{
    const QString fixed = QString::fromLatin1(startupValues().scanAddressText).trimmed();
    if (!fixed.isEmpty())
        return { char(fixed.toInt(nullptr, 0)), bootloaderAddress() };

    QList<char> addresses;
    for (int address = lowestScanAddress; address <= highestScanAddress; ++address) {
        if (address != 12 && address != 40 && address != 55 && address != 97)
            addresses.append(char(address));
    }
    return addresses;
}

char SlaveManager::bootloaderAddress()
{
    return 15;
}

qint64 SlaveManager::now() const
{
    return (adapterClock().nowUs() - m_clockStartUs) / 1000;
}

void SlaveManager::requestStop()
{
    emit stopRequest();
}

void SlaveManager::requestScanSlave(const SDeviceId& deviceId)
{
    emit scanSlaveRequest(deviceId);
}

void SlaveManager::requestRemoveSlave(const SDeviceId& deviceId)
{
    emit removeSlaveRequest(deviceId);
}

void SlaveManager::suspend()
{
    m_suspended = true;
}

void SlaveManager::resume()
{
    m_suspended = false;
}

bool SlaveManager::isSuspended() const
{
    return m_suspended;
}

void SlaveManager::start()
{
    m_started = true;
    updateScanTimer();
    m_dumpTimer = startTimer(stateDump::intervalMs, Qt::CoarseTimer);
}

void SlaveManager::updateScanTimer()
{
    // The scan ticks only while there is an adapter to probe.
    const bool wanted = m_started && !m_excluded.isEmpty();
    if (wanted && m_scanTimer == 0) {
        m_scanTimer = startTimer(slaveScanIntervalMs, Qt::CoarseTimer);
    } else if (!wanted && m_scanTimer != 0) {
        killTimer(m_scanTimer);
        m_scanTimer = 0;
    }
    updateReplyHandling();
    // No tick takes what is waiting any more.
    if (m_scanTimer == 0)
        handleProbeReplies();
}

void SlaveManager::updateReplyHandling()
{
    m_replies.setImmediate(m_scanTimer == 0 || !m_queued.isEmpty());
}

void SlaveManager::takeProbeReply(
    void* correlator, const SDeviceId& deviceId, bool alreadyPresent, const QString& error)
{
    if (correlator != this)
        return;
    // alreadyPresent tells whether the address was known when probed.
    const bool changes = error.isEmpty() != alreadyPresent;
    m_replies.put({ deviceId, alreadyPresent, error });
    if (changes || m_replies.immediate())
        QMetaObject::invokeMethod(this, &SlaveManager::handleProbeReplies, Qt::QueuedConnection);
}

void SlaveManager::handleProbeReplies()
{
    // Reuses the storage of the previous take; a nested call (a listener of
    // the announcements calling back) finds it moved out and takes its own.
    std::vector<SProbeReply> replies = std::move(m_takenReplies);
    m_replies.take(replies);
    for (const SProbeReply& reply : replies)
        scanSlaveDone(this, reply.deviceId, reply.alreadyPresent, reply.error);
    replies.clear();
    m_takenReplies = std::move(replies);
}

void SlaveManager::stop()
{
    m_started = false;
    if (m_scanTimer != 0) {
        killTimer(m_scanTimer);
        m_scanTimer = 0;
    }
    updateReplyHandling();
    if (m_dumpTimer != 0) {
        killTimer(m_dumpTimer);
        m_dumpTimer = 0;
    }
    thread()->quit();
}

void SlaveManager::timerEvent(QTimerEvent* event)
{
    if (m_scanTimer != 0 && event->timerId() == m_scanTimer)
        scanForSlaves();
    else if (m_dumpTimer != 0 && event->timerId() == m_dumpTimer)
        show();
}

void SlaveManager::probe(const SDeviceId& deviceId, bool alreadyPresent)
{
    ++m_outstandingProbes;
    PmBusWorker::instance()->requestScanSlave(this, deviceId, alreadyPresent);
}

void SlaveManager::logSlave(const char* what, const QString& serialNumber, char address) const
{
    qCritical("%s: serialNumber = %s , address = %s", what, qPrintable(serialNumber),
        qPrintable(hexAddress(address)));
}

void SlaveManager::boardAdded(const QString& serialNumber)
{
    handleProbeReplies();
    m_excluded.insert(serialNumber, QSet<char>());
    m_knownSlaves.insert(serialNumber, QSet<char>());
    updateScanTimer();
    if (m_suspended)
        return;

    for (char address : qAsConst(m_scanAddresses))
        m_queued.append(SDeviceId(serialNumber, address, 0));
    probe(m_queued.takeFirst(), false);
    updateReplyHandling();
}

void SlaveManager::boardRemoved(const QString& serialNumber)
{
    handleProbeReplies();
    m_excluded.remove(serialNumber);
    updateScanTimer();
    const QSet<char> known = m_knownSlaves.take(serialNumber);
    for (char address : known) {
        emit slaveRemoved(serialNumber, address);
        logSlave("Slave removed", serialNumber, address);
    }
}

void SlaveManager::scanForSlaves()
{
    handleProbeReplies();
    m_lastScan = now();
    if (m_suspended || m_outstandingProbes > 0)
        return;
    if (m_excluded.isEmpty())
        return;

    // One request for the tick's probes: one wake-up of the PmBus thread.
    QList<SDeviceId> deviceIds;
    QList<bool> known;
    deviceIds.reserve(m_excluded.size());
    known.reserve(m_excluded.size());
    for (auto it = m_excluded.cbegin(); it != m_excluded.cend(); ++it) {
        if (it.value().contains(m_currentAddress))
            continue;
        deviceIds.append(SDeviceId(it.key(), m_currentAddress, 0));
        known.append(m_knownSlaves.value(it.key()).contains(m_currentAddress));
    }
    if (!deviceIds.isEmpty()) {
        m_outstandingProbes += deviceIds.size();
        PmBusWorker::instance()->requestScanSlaves(this, deviceIds, known);
    }

    // The next scan address, counting modulo 128.
    int next = uchar(m_currentAddress) & 0x7F;
    for (int step = 0; step < 128; ++step) {
        next = (next + 1) % 128;
        if (m_scanAddresses.contains(char(next)))
            break;
    }
    m_currentAddress = char(next);
}

void SlaveManager::scanSlaveDone(
    void* correlator, const SDeviceId& deviceId, bool alreadyPresent, const QString& error)
{
    Q_UNUSED(alreadyPresent)
    if (correlator != this)
        return;
    --m_outstandingProbes;
    if (m_suspended)
        return;

    const bool known = m_knownSlaves.value(deviceId.serialNumber).contains(deviceId.address);
    if (!known && error.isEmpty()) {
        m_knownSlaves[deviceId.serialNumber].insert(deviceId.address);
        emit slaveAdded(deviceId.serialNumber, deviceId.address);
        logSlave("Slave added", deviceId.serialNumber, deviceId.address);
    } else if (known && !error.isEmpty()) {
        m_knownSlaves[deviceId.serialNumber].remove(deviceId.address);
        emit slaveRemoved(deviceId.serialNumber, deviceId.address);
        logSlave("Slave removed", deviceId.serialNumber, deviceId.address);
    }

    if (!m_queued.isEmpty()) {
        const SDeviceId next = m_queued.takeFirst();
        probe(next, m_knownSlaves.value(next.serialNumber).contains(next.address));
        updateReplyHandling();
    }
}

void SlaveManager::scanSlave(const SDeviceId& deviceId)
{
    handleProbeReplies();
    m_queued.append(deviceId);
    updateReplyHandling();
}

void SlaveManager::removeSlave(const SDeviceId& deviceId)
{
    handleProbeReplies();
    auto it = m_knownSlaves.find(deviceId.serialNumber);
    if (it != m_knownSlaves.end())
        it.value().remove(deviceId.address);
    emit slaveRemoved(deviceId.serialNumber, deviceId.address);
    logSlave("Slave removed", deviceId.serialNumber, deviceId.address);
}

void SlaveManager::doNotScanDevice(const SDeviceId& deviceId)
{
    auto it = m_excluded.find(deviceId.serialNumber);
    if (it == m_excluded.end() || deviceId.address == bootloaderAddress())
        return;
    it.value().insert(deviceId.address);
    qCritical("Removing PMBus address %s from the list of addresses being scanned",
        qPrintable(
            QStringLiteral("%1:%2").arg(deviceId.serialNumber, hexAddress(deviceId.address))));
}

void SlaveManager::show()
{
    const QString head = QStringLiteral("Count %1: List: ");
    int knownCount = 0;
    for (const QSet<char>& known : qAsConst(m_knownSlaves))
        knownCount += known.size();

    QString addresses = head.arg(m_scanAddresses.size());
    for (char address : qAsConst(m_scanAddresses))
        addresses += QLatin1Char(':') + hexAddress(address);

    QString boards = head.arg(m_excluded.size());
    QString slaves = head.arg(knownCount);
    for (auto it = m_excluded.cbegin(); it != m_excluded.cend(); ++it) {
        boards += it.key() + QLatin1Char(';');
        const QSet<char> known = m_knownSlaves.value(it.key());
        if (known.isEmpty())
            continue;
        slaves += it.key();
        for (char address : known)
            slaves += QLatin1Char(':') + hexAddress(address);
        slaves += QLatin1Char(';');
    }

    QString queued = head.arg(m_queued.size());
    for (const SDeviceId& id : qAsConst(m_queued))
        queued += QStringLiteral("%1:%2;").arg(id.serialNumber, hexAddress(id.address));

    QString text = QStringLiteral("--- SLAVE MANAGER DUMP ---\n");
    text += stateDump::line(QStringLiteral("Elapsed"), QString::number(now()));
    text += stateDump::line(QStringLiteral("LastScan"), QString::number(m_lastScan));
    text += stateDump::line(QStringLiteral("Suspended"), m_suspended ? "1" : "0");
    text += stateDump::line(QStringLiteral("CurrentAddress"), hexAddress(m_currentAddress));
    text += stateDump::line(QStringLiteral("ScanAddresses"), addresses);
    text += stateDump::line(QStringLiteral("Boards"), boards);
    text += stateDump::line(QStringLiteral("Slaves"), slaves);
    text += stateDump::line(QStringLiteral("DeviceIdsQueued"), queued);
    qDebug("%s", qPrintable(text));
}
