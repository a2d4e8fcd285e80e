#include "CalibrationRequests.h"

#include "PmBusManager.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {
QMutex inboxMutex;
} // namespace

// Sorts out the PmBus thread's replies by their context: one set of
// connections for every batch, made with the first, so no batch connects
// while replies are being emitted.
class CalibrationRequests::Router {
public:
    static Router& instance()
    {
        static Router* router = new Router;
        return *router;
    }

    void add(CalibrationRequests* batch)
    {
        QMutexLocker lock(&inboxMutex);
        batches.insert(batch);
    }

    // After this no reply reaches the batch.
    void remove(CalibrationRequests* batch)
    {
        QMutexLocker lock(&inboxMutex);
        batches.remove(batch);
    }

private:
    Router()
    {
        // Direct: the replies are sorted out on the PmBus thread.
        PmBusManager* pm = PmBusManager::instance();
        routeValue<Kind::ByteRead>(pm, &PmBusManager::pmBusReadByteDone);
        routeValue<Kind::WordRead>(pm, &PmBusManager::pmBusReadWordDone);
        routeValue<Kind::ByteWritten>(pm, &PmBusManager::pmBusWriteByteDone);
        routeValue<Kind::RegisterRead>(pm, &PmBusManager::readRegisterDone);
        QObject::connect(
            pm, &PmBusManager::writeRegisterDone, pm,
            [this](void* context, const SDeviceId&, int address, int value, int mask,
                const QString& error) {
                put(context, { { Kind::RegisterWritten, address, value, mask }, error });
            },
            Qt::DirectConnection);
        QObject::connect(
            pm, &PmBusManager::delayDone, pm,
            [this](void* context, int delayMs, const QString& error) {
                put(context, { { Kind::Delayed, delayMs, 0, 0 }, error });
            },
            Qt::DirectConnection);
    }

    // A reply that carries a code and a value.
    template <Kind kind, typename Signal>
    void routeValue(PmBusManager* pm, Signal signal)
    {
        QObject::connect(
            pm, signal, pm,
            [this](void* context, const SDeviceId&, int code, int value, const QString& error) {
                put(context, { { kind, code, value, 0 }, error });
            },
            Qt::DirectConnection);
    }

    // On the PmBus thread: keeps a batch's reply and wakes the batch unless
    // it is already woken.
    void put(void* context, Reply&& reply)
    {
        QMutexLocker lock(&inboxMutex);
        const auto found = batches.constFind(static_cast<CalibrationRequests*>(context));
        if (found == batches.constEnd())
            return;
        CalibrationRequests* batch = *found;
        batch->m_inbox.push_back(std::move(reply));
        if (!batch->m_woken) {
            batch->m_woken = true;
            QMetaObject::invokeMethod(batch, &CalibrationRequests::deliver, Qt::QueuedConnection);
        }
    }

    // Guarded by inboxMutex, as are the batches' inboxes.
    QSet<CalibrationRequests*> batches;
};

CalibrationRequests::CalibrationRequests(const SDeviceId& device) : m_device(device)
{
    Router::instance().add(this);
}

CalibrationRequests::~CalibrationRequests()
{
    // No reply is handed over after this; a wake-up already posted goes
    // with the object.
    Router::instance().remove(this);
}

void CalibrationRequests::deliver()
{
    // Not entered again while it runs: no wake-up is posted until it finds
    // the inbox empty.
    const QPointer<CalibrationRequests> alive(this);
    for (;;) {
        {
            QMutexLocker lock(&inboxMutex);
            if (m_inbox.empty()) {
                m_woken = false;
                return;
            }
            m_taken.clear();
            m_taken.swap(m_inbox);
        }
        for (std::size_t i = 0; i < m_taken.size(); ++i) {
            // A copy: a handler may delete the batch.
            const Reply reply = m_taken[i];
            if (take())
                pass(reply);
            if (!alive)
                return;
        }
    }
}

bool CalibrationRequests::take()
{
    --m_pending;
    if (m_abandoned) {
        if (m_pending <= 0)
            deleteLater();
        return false;
    }
    return true;
}

void CalibrationRequests::pass(const Reply& reply)
{
    switch (reply.kind) {
    case Kind::ByteRead:
        emit byteRead(reply.code, reply.value, reply.error);
        break;
    case Kind::WordRead:
        emit wordRead(reply.code, reply.value, reply.error);
        break;
    case Kind::ByteWritten:
        emit byteWritten(reply.code, reply.value, reply.error);
        break;
    case Kind::RegisterRead:
        emit registerRead(reply.code, reply.value, reply.error);
        break;
    case Kind::RegisterWritten:
        emit registerWritten(reply.code, reply.value, reply.mask, reply.error);
        break;
    case Kind::Delayed:
        emit delayed(reply.code, reply.error);
        break;
    }
}

void CalibrationRequests::hold(Kind kind, int code, int value, int mask)
{
    ++m_pending;
    m_held.push_back({ kind, code, value, mask });
}

void CalibrationRequests::readByte(int command)
{
    hold(Kind::ByteRead, command);
}

void CalibrationRequests::readWord(int command)
{
    hold(Kind::WordRead, command);
}

void CalibrationRequests::writeByte(int command, int value)
{
    hold(Kind::ByteWritten, command, value);
}

void CalibrationRequests::readRegister(int address)
{
    hold(Kind::RegisterRead, address);
}

void CalibrationRequests::writeRegister(int address, int value, int mask)
{
    hold(Kind::RegisterWritten, address, value, mask);
}

void CalibrationRequests::delay(int delayMs)
{
    hold(Kind::Delayed, delayMs);
}

void CalibrationRequests::send()
{
    if (m_held.empty())
        return;
    // One queued call for all of them: on the PmBus thread each request goes
    // straight to its operation, which answers with its usual done signal.
    PmBusManager* pm = PmBusManager::instance();
    QMetaObject::invokeMethod(
        pm,
        [context = static_cast<void*>(this), device = m_device, requests = std::move(m_held)] {
            for (const Request& request : requests)
                serve(context, device, request);
        },
        Qt::QueuedConnection);
    m_held = {};
}

void CalibrationRequests::serve(void* context, const SDeviceId& device, const Request& request)
{
    PmBusManager* pm = PmBusManager::instance();
    switch (request.kind) {
    case Kind::ByteRead:
        pm->requestPmBusReadByte(context, device, request.code);
        break;
    case Kind::WordRead:
        pm->requestPmBusReadWord(context, device, request.code);
        break;
    case Kind::ByteWritten:
        pm->requestPmBusWriteByte(context, device, request.code, request.value);
        break;
    case Kind::RegisterRead:
        pm->requestReadRegister(context, device, request.code);
        break;
    case Kind::RegisterWritten:
        pm->requestWriteRegister(context, device, request.code, request.value, request.mask);
        break;
    case Kind::Delayed:
        pm->requestDelay(context, request.code);
        break;
    }
}

void CalibrationRequests::abandon()
{
    send();
    m_abandoned = true;
    if (m_pending <= 0)
        deleteLater();
}

void CalibrationRequests::abandon(QPointer<CalibrationRequests>& batch)
{
    if (batch)
        batch->abandon();
    batch.clear();
}
