#include "BoardManager.h"

#include "AdapterClock.h"
#include "BusMetaTypes.h"
#include "Ftdi_i2c.h"
#include "PmBusWorker.h"
#include "StateDump.h"

#include <QMutexLocker>
#include <QThread>
#include <QTimerEvent>

namespace {

const int boardScanIntervalMs = 100;
// An adapter is not opened again within this time after its reset.
const qint64 reopenAfterResetMs = 7000;
// A failed open resets the adapter only when it has been listed, and not
// reset, for longer than this.
const qint64 resetOnErrorAfterMs = 10000;

} // namespace

BoardManager* BoardManager::instance()
{
    static BoardManager* manager = new BoardManager();
    return manager;
}

BoardManager::BoardManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("BoardManager"));
    registerBusMetaTypes();

    PmBusWorker* pmBus = PmBusWorker::instance();
    connect(this, &BoardManager::stopRequest, this, &BoardManager::stop);
    // Direct: the reply is sorted on the PmBus Manager thread (see the class
    // comment); listBoardsDone itself runs on this object's thread.
    connect(pmBus, &PmBusWorker::listBoardsDone, this, &BoardManager::takeListReply,
        Qt::DirectConnection);
    connect(pmBus, &PmBusWorker::openBoardDone, this, &BoardManager::openBoardDone);
    connect(pmBus, &PmBusWorker::resetBoardDone, this, &BoardManager::resetBoardDone);
    connect(pmBus, &PmBusWorker::closeBoardDone, this, &BoardManager::closeBoardDone);

    qDebug("FTDI I2C Comms: Library version = %s", qPrintable(ftdiI2cGetLibraryVersion()));
    m_clockStartUs = adapterClock().nowUs();
}

qint64 BoardManager::now() const
{
    return (adapterClock().nowUs() - m_clockStartUs) / 1000;
}

void BoardManager::requestStop()
{
    emit stopRequest();
}

void BoardManager::setI2cSpeed(int hz)
{
    QMutexLocker lock(&m_mutex);
    m_i2cSpeedHz = hz;
}

int BoardManager::i2cSpeed() const
{
    QMutexLocker lock(&m_mutex);
    return m_i2cSpeedHz;
}

QList<QString> BoardManager::openBoards() const
{
    QMutexLocker lock(&m_mutex);
    return m_openBoards;
}

bool BoardManager::isOpen(const QString& serialNumber) const
{
    QMutexLocker lock(&m_mutex);
    return m_openBoards.contains(serialNumber);
}

void BoardManager::setControlPin(const QString& serialNumber, bool on)
{
    QMutexLocker lock(&m_mutex);
    m_controlPins.insert(serialNumber, on);
}

bool BoardManager::controlPin(const QString& serialNumber)
{
    QMutexLocker lock(&m_mutex);
    return m_controlPins[serialNumber];
}

QString BoardManager::driverVersion(const QString& serialNumber)
{
    QMutexLocker lock(&m_mutex);
    return m_driverVersions[serialNumber];
}

QString BoardManager::dongleVersion(const QString& serialNumber)
{
    QMutexLocker lock(&m_mutex);
    return m_dongleVersions[serialNumber];
}

void BoardManager::start()
{
    m_scanTimer = startTimer(boardScanIntervalMs, Qt::CoarseTimer);
    m_dumpTimer = startTimer(stateDump::intervalMs, Qt::CoarseTimer);
    m_replies.setImmediate(false);
}

void BoardManager::stop()
{
    m_replies.setImmediate(true);
    handleListReplies();
    if (m_scanTimer != 0) {
        killTimer(m_scanTimer);
        m_scanTimer = 0;
    }
    if (m_dumpTimer != 0) {
        killTimer(m_dumpTimer);
        m_dumpTimer = 0;
    }
    thread()->quit();
}

void BoardManager::timerEvent(QTimerEvent* event)
{
    if (m_scanTimer != 0 && event->timerId() == m_scanTimer)
        scanForBoards();
    else if (m_dumpTimer != 0 && event->timerId() == m_dumpTimer)
        show();
}

void BoardManager::scanForBoards()
{
    handleListReplies();
    if (m_outstandingLists != 0)
        return;
    ++m_outstandingLists;
    PmBusWorker::instance()->requestListBoards(this);
}

void BoardManager::takeListReply(
    void* correlator, const QList<QString>& serialNumbers, const QString& error)
{
    if (correlator != this)
        return;
    m_replies.put({ serialNumbers, error, now() });
    if (m_replies.immediate() || (error.isEmpty() && !changesNothing(serialNumbers)))
        QMetaObject::invokeMethod(this, &BoardManager::handleListReplies, Qt::QueuedConnection);
}

bool BoardManager::changesNothing(const QList<QString>& serialNumbers) const
{
    QList<QString> open = openBoards();
    if (open.size() != serialNumbers.size())
        return false;
    for (const QString& serial : serialNumbers) {
        if (!open.removeOne(serial))
            return false;
        bool inErrorState = false;
        QString queryError;
        ftdiI2cIsDeviceInErrorState(serial, inErrorState, queryError);
        if (inErrorState || !queryError.isEmpty())
            return false;
    }
    return true;
}

void BoardManager::handleListReplies()
{
    std::vector<SListReply> replies;
    m_replies.take(replies);
    for (const SListReply& reply : replies)
        handleListReply(reply);
}

void BoardManager::listBoardsDone(
    void* correlator, const QList<QString>& serialNumbers, const QString& error)
{
    if (correlator != this)
        return;
    handleListReply({ serialNumbers, error, now() });
}

void BoardManager::handleListReply(const SListReply& reply)
{
    --m_outstandingLists;
    const qint64 time = reply.time;
    m_lastScan = time;
    if (!reply.error.isEmpty())
        return;

    PmBusWorker* pmBus = PmBusWorker::instance();
    QList<QString> listed = reply.serialNumbers;

    // Open what is listed and not open yet.
    for (const QString& serial : qAsConst(listed)) {
        if (!m_discoveryTimes.contains(serial))
            m_discoveryTimes.insert(serial, time);
        if (isOpen(serial))
            continue;
        if (m_resetTimes.contains(serial)
            && qAbs(time - m_resetTimes.value(serial)) <= reopenAfterResetMs)
            continue;
        bool resetOnError = false;
        if (qAbs(time - m_discoveryTimes.value(serial)) > resetOnErrorAfterMs)
            resetOnError = qAbs(time - m_resetTimes[serial]) > resetOnErrorAfterMs;
        pmBus->requestOpenBoard(this, serial, i2cSpeed(), controlPin(serial), resetOnError);
    }

    // Reset adapters in their error state; keep only those with an open handle.
    for (auto it = listed.begin(); it != listed.end();) {
        bool inErrorState = false;
        QString queryError;
        ftdiI2cIsDeviceInErrorState(*it, inErrorState, queryError);
        if (inErrorState) {
            pmBus->requestResetBoard(this, *it);
            it = listed.erase(it);
        } else if (!queryError.isEmpty()) {
            it = listed.erase(it);
        } else {
            ++it;
        }
    }

    // Close what has gone. An adapter opened in the previous cycle has no
    // discovery entry yet (the cycle that opened it dropped it): it is closed
    // all the same, or an adapter unplugged right after opening would stay
    // open and unannounced.
    QList<QString> known = m_discoveryTimes.keys();
    for (const QString& serial : openBoards()) {
        if (!known.contains(serial))
            known.append(serial);
    }
    for (const QString& serial : qAsConst(known)) {
        if (listed.contains(serial))
            continue;
        if (isOpen(serial))
            pmBus->requestCloseBoard(this, serial);
        m_discoveryTimes.remove(serial);
    }
}

void BoardManager::openBoardDone(void* correlator, const QString& serialNumber, int i2cSpeedHz,
    bool controlPin, bool resetOnError, const QString& driverVersion, const QString& dongleVersion,
    const QString& error)
{
    if (correlator != this)
        return;
    if (error.isEmpty()) {
        // Listed before it is announced: listeners on other threads read the list.
        {
            QMutexLocker lock(&m_mutex);
            m_openBoards.append(serialNumber);
            m_driverVersions.insert(serialNumber, driverVersion);
            m_dongleVersions.insert(serialNumber, dongleVersion);
        }
        emit boardAdded(serialNumber);
        qCritical("Board added: serialNumber = %s, driverVersion = %s, dongleVersion = %s",
            qPrintable(serialNumber), qPrintable(driverVersion), qPrintable(dongleVersion));
    } else if (resetOnError) {
        m_resetTimes.insert(serialNumber, now());
        qCritical("Board reset: serialNumber = %s", qPrintable(serialNumber));
    }
}

void BoardManager::resetBoardDone(
    void* correlator, const QString& serialNumber, const QString& error)
{
    if (correlator != this)
        return;
    m_resetTimes.insert(serialNumber, now());
    qCritical("Board reset: serialNumber = %s", qPrintable(serialNumber));
}

void BoardManager::closeBoardDone(
    void* correlator, const QString& serialNumber, const QString& error)
{
    if (correlator != this)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_openBoards.removeAll(serialNumber);
    }
    emit boardRemoved(serialNumber);
    qCritical("Board removed: serialNumber = %s", qPrintable(serialNumber));
}

void BoardManager::show()
{
    QList<QString> open;
    QMap<QString, bool> pins;
    {
        QMutexLocker lock(&m_mutex);
        open = m_openBoards;
        pins = m_controlPins;
    }
    const QString head = QStringLiteral("Count %1: List: ");
    QString boards = head.arg(open.size());
    QString discovery = head.arg(m_discoveryTimes.size());
    QString resets = head.arg(m_resetTimes.size());
    QString controlPins = head.arg(pins.size());
    for (const QString& serial : qAsConst(open)) {
        boards += serial + QLatin1Char(';');
        discovery += QString::number(m_discoveryTimes.value(serial)) + QLatin1Char(';');
        resets += QString::number(m_resetTimes.value(serial)) + QLatin1Char(';');
        controlPins += QLatin1String(pins.value(serial) ? "1" : "0") + QLatin1Char(';');
    }

    QString text = QStringLiteral("--- BOARD MANAGER DUMP ---\n");
    text += stateDump::line(QStringLiteral("Elapsed"), QString::number(now()));
    text += stateDump::line(QStringLiteral("LastScan"), QString::number(m_lastScan));
    text += stateDump::line(QStringLiteral("OpenBoards"), boards);
    text += stateDump::line(QStringLiteral("DiscoveryTS"), discovery);
    text += stateDump::line(QStringLiteral("ResetTS"), resets);
    text += stateDump::line(QStringLiteral("ControlPin"), controlPins);
    qDebug("%s", qPrintable(text));
}
