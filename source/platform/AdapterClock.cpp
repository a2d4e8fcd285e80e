#include "AdapterClock.h"

#include "AutoResetEvent.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <mutex>

AdapterClock::~AdapterClock() = default;

void AdapterClock::idle(qint64 hintUs)
{
    Q_UNUSED(hintUs)
}

namespace {

// The monotonic counter, as microseconds since its reference (system start).
struct Counter {
    Counter()
    {
        timer.start();
        startUs = timer.msecsSinceReference() * 1000;
    }
    QElapsedTimer timer;
    qint64 startUs = 0;
};

const Counter& counter()
{
    static const Counter c;
    return c;
}

} // namespace

qint64 SystemAdapterClock::nowUs()
{
    const Counter& c = counter();
    return c.startUs + c.timer.nsecsElapsed() / 1000;
}

void SystemAdapterClock::sleepUs(qint64 us)
{
    if (us > 0)
        QThread::usleep(static_cast<unsigned long>(us));
}

bool SystemAdapterClock::wait(AutoResetEvent& event, int timeoutMs)
{
    return event.wait(timeoutMs);
}

qint64 SystemAdapterClock::counterFrequency() const
{
    return QElapsedTimer::isMonotonic() ? 1000000000 : 0;
}

namespace {

std::shared_ptr<AdapterClock> g_clock;
std::mutex g_clockMutex;
// Whether g_clock holds a clock: the system clock is found without the
// shared pointer's atomic load, which takes a lock.
std::atomic<bool> g_clockInstalled { false };

// Kept alive for the whole run: callers may hold a reference from adapterClock()
// while a test installs another clock.
const std::shared_ptr<AdapterClock>& systemClock()
{
    static const std::shared_ptr<AdapterClock> clock = std::make_shared<SystemAdapterClock>();
    return clock;
}

} // namespace

std::shared_ptr<AdapterClock> adapterClockPointer()
{
    if (!g_clockInstalled.load(std::memory_order_acquire))
        return systemClock();
    auto clock = std::atomic_load(&g_clock);
    return clock ? clock : systemClock();
}

AdapterClock& adapterClock()
{
    if (!g_clockInstalled.load(std::memory_order_acquire))
        return *systemClock();
    auto clock = std::atomic_load(&g_clock);
    return clock ? *clock : *systemClock();
}

std::shared_ptr<AdapterClock> setAdapterClock(std::shared_ptr<AdapterClock> clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    const bool installed = clock != nullptr;
    auto previous = std::atomic_exchange(&g_clock, std::move(clock));
    g_clockInstalled.store(installed, std::memory_order_release);
    return previous;
}
