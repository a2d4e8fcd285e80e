#include "ManualAdapterClock.h"

#include "AutoResetEvent.h"

ManualAdapterClock::ManualAdapterClock(qint64 startUs) : m_nowUs(startUs) { }

qint64 ManualAdapterClock::nowUs()
{
    return m_nowUs.load();
}

void ManualAdapterClock::sleepUs(qint64 us)
{
    if (us <= 0)
        return;
    m_sleptUs += us;
    ++m_sleepCount;
    m_nowUs += us;
}

bool ManualAdapterClock::wait(AutoResetEvent& event, int timeoutMs)
{
    if (event.tryWait())
        return true;
    m_nowUs += qint64(qMax(0, timeoutMs)) * 1000;
    return event.tryWait();
}

void ManualAdapterClock::idle(qint64 hintUs)
{
    m_nowUs += hintUs > 0 ? hintUs : m_idleStepUs.load();
}

qint64 ManualAdapterClock::counterFrequency() const
{
    return 1000000;
}

void ManualAdapterClock::advanceUs(qint64 us)
{
    if (us > 0)
        m_nowUs += us;
}
