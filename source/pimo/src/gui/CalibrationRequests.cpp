#include "CalibrationRequests.h"

#include "PmBusManager.h"

#include <QMutex>
#include <QMutexLocker>

// Shared by the batch and its connections, so a reply that comes while the
// batch is being destroyed still finds it.
struct CalibrationRequests::Inbox {
    explicit Inbox(CalibrationRequests* batch) : context(batch), owner(batch) { }

    // On the PmBus thread: keeps the batch's replies and wakes the batch
    // unless it is already woken.
    void put(void* replyContext, Kind kind, int code, int value, int mask, const QString& error)
    {
        // Under the lock, other batches' replies too: the batch's destructor
        // takes it, so whatever a reply read is behind it.
        QMutexLocker lock(&mutex);
        if (replyContext != context || !owner)
            return;
        replies.push_back({ { kind, code, value, mask }, error });
        if (!woken) {
            woken = true;
            QMetaObject::invokeMethod(owner, &CalibrationRequests::deliver, Qt::QueuedConnection);
        }
    }

    void* const context;
    QMutex mutex;
    // Guarded by mutex; owner is null once the batch is going.
    CalibrationRequests* owner;
    std::vector<Reply> replies;
    bool woken = false;
};

CalibrationRequests::CalibrationRequests(const SDeviceId& device)
    : m_device(device), m_inbox(std::make_shared<Inbox>(this))
{
    // Direct: the replies are sorted out on the PmBus thread; only this
    // batch's go to the inbox. The manager, not the batch, is the context:
    // a receiver destroyed while the PmBus thread calls its direct
    // connections may have its function object freed under that call, an
    // explicit disconnect waits until no call is under way.
    PmBusManager* pm = PmBusManager::instance();
    const std::shared_ptr<Inbox> inbox = m_inbox;
    m_connections = {
        connect(
            pm, &PmBusManager::pmBusReadByteDone, pm,
            [inbox](void* context, const SDeviceId&, int command, int value, const QString& error) {
                inbox->put(context, Kind::ByteRead, command, value, 0, error);
            },
            Qt::DirectConnection),
        connect(
            pm, &PmBusManager::pmBusReadWordDone, pm,
            [inbox](void* context, const SDeviceId&, int command, int value, const QString& error) {
                inbox->put(context, Kind::WordRead, command, value, 0, error);
            },
            Qt::DirectConnection),
        connect(
            pm, &PmBusManager::pmBusWriteByteDone, pm,
            [inbox](void* context, const SDeviceId&, int command, int value, const QString& error) {
                inbox->put(context, Kind::ByteWritten, command, value, 0, error);
            },
            Qt::DirectConnection),
        connect(
            pm, &PmBusManager::readRegisterDone, pm,
            [inbox](void* context, const SDeviceId&, int address, int value, const QString& error) {
                inbox->put(context, Kind::RegisterRead, address, value, 0, error);
            },
            Qt::DirectConnection),
        connect(
            pm, &PmBusManager::writeRegisterDone, pm,
            [inbox](void* context, const SDeviceId&, int address, int value, int mask,
                const QString& error) {
                inbox->put(context, Kind::RegisterWritten, address, value, mask, error);
            },
            Qt::DirectConnection),
        connect(
            pm, &PmBusManager::delayDone, pm,
            [inbox](void* context, int delayMs, const QString& error) {
                inbox->put(context, Kind::Delayed, delayMs, 0, 0, error);
            },
            Qt::DirectConnection),
    };
}

CalibrationRequests::~CalibrationRequests()
{
    // Disconnected first: a reply still being handed over keeps the inbox
    // alive; one handed over before is behind the lock below.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    // No wake-up is posted after this; one already posted goes with the
    // object.
    QMutexLocker lock(&m_inbox->mutex);
    m_inbox->owner = nullptr;
}

void CalibrationRequests::deliver()
{
    // Not entered again while it runs: no wake-up is posted until it finds
    // the inbox empty.
    const QPointer<CalibrationRequests> alive(this);
    for (;;) {
        {
            QMutexLocker lock(&m_inbox->mutex);
            if (m_inbox->replies.empty()) {
                m_inbox->woken = false;
                return;
            }
            m_taken.clear();
            m_taken.swap(m_inbox->replies);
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
