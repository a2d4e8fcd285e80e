#include "AutoResetEvent.h"

#include <chrono>

AutoResetEvent::AutoResetEvent(const QString& name) : m_name(name) { }

bool AutoResetEvent::set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signalled = true;
    }
    m_condition.notify_one();
    return true;
}

bool AutoResetEvent::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
    return true;
}

bool AutoResetEvent::isSignalled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signalled;
}

bool AutoResetEvent::tryWait()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool was = m_signalled;
    m_signalled = false;
    return was;
}

bool AutoResetEvent::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool signalled = m_condition.wait_for(
        lock, std::chrono::milliseconds(qMax(0, timeoutMs)), [this] { return m_signalled; });
    m_signalled = false;
    return signalled;
}
