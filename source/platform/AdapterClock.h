#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class AutoResetEvent;

// The time base of the adapter layer: every pacing gap, time-out and sleep of
// the adapter driver and of the simulated adapter goes through the installed
// clock, so tests can run them on a manual clock without waiting.
class AdapterClock {
public:
    virtual ~AdapterClock();

    // Microseconds on a monotonic scale.
    virtual qint64 nowUs() = 0;
    virtual void sleepUs(qint64 us) = 0;
    void sleepMs(qint64 ms) { sleepUs(ms * 1000); }

    // Waits until the event is signalled (taking the signal) or timeoutMs has
    // passed; true when signalled.
    virtual bool wait(AutoResetEvent& event, int timeoutMs) = 0;

    // A poll found nothing to do; hintUs > 0 says when something is due.
    // Lets a manual clock move on; the real clock does nothing.
    virtual void idle(qint64 hintUs);

    // Ticks per second of the counter behind nowUs (0: no high-resolution counter).
    virtual qint64 counterFrequency() const = 0;
};

// The monotonic system clock with real sleeps and waits.
class SystemAdapterClock : public AdapterClock {
public:
    qint64 nowUs() override;
    void sleepUs(qint64 us) override;
    bool wait(AutoResetEvent& event, int timeoutMs) override;
    qint64 counterFrequency() const override;
};

// The clock in use (the system clock unless another was installed).
AdapterClock& adapterClock();
std::shared_ptr<AdapterClock> adapterClockPointer();

// Installs a clock (null: back to the system clock); returns the previous one.
std::shared_ptr<AdapterClock> setAdapterClock(std::shared_ptr<AdapterClock> clock);
