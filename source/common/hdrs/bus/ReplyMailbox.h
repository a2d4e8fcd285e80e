#pragma once

#include <QList>
#include <QMutex>

#include <atomic>
#include <utility>

// Worker replies that a manager takes at its next tick rather than being
// woken for each: a manager ticking every few milliseconds would otherwise
// wake once for its tick and once more for every reply that changes nothing.
// put() runs on the worker's thread, take() on the manager's. While
// `immediate` is set (no tick to wait for, or replies drive the next
// request), the manager asks to be woken for every reply.
template<typename Reply>
class ReplyMailbox {
public:
    void put(Reply reply)
    {
        QMutexLocker lock(&m_mutex);
        m_replies.append(std::move(reply));
    }
    // The replies in the order they came, oldest first.
    QList<Reply> take()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_replies, QList<Reply>());
    }
    void setImmediate(bool on) { m_immediate = on; }
    bool immediate() const { return m_immediate; }

private:
    QMutex m_mutex;
    QList<Reply> m_replies;
    std::atomic<bool> m_immediate { true };
};
