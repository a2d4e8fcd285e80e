#pragma once

#include <QMutex>

#include <atomic>
#include <utility>
#include <vector>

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
        m_replies.push_back(std::move(reply));
    }
    // Moves the replies, in the order they came, into `replies` (emptied
    // first). The two lists trade storage, so a steady flow of replies
    // allocates nothing.
    void take(std::vector<Reply>& replies)
    {
        replies.clear();
        QMutexLocker lock(&m_mutex);
        replies.swap(m_replies);
    }
    void setImmediate(bool on) { m_immediate = on; }
    bool immediate() const { return m_immediate; }

private:
    QMutex m_mutex;
    std::vector<Reply> m_replies;
    std::atomic<bool> m_immediate { true };
};
