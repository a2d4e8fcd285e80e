#pragma once

#include "AdapterClock.h"

#include <atomic>

// A clock that moves only when told to: sleeps and waits that time out advance
// it at once, idle polls advance it to what is due (or by the idle step). Used
// by tests and benchmarks so that gaps and time-outs cost no real time.
class ManualAdapterClock : public AdapterClock {
public:
    explicit ManualAdapterClock(qint64 startUs = 1000000000LL);

    qint64 nowUs() override;
    void sleepUs(qint64 us) override;
    bool wait(AutoResetEvent& event, int timeoutMs) override;
    void idle(qint64 hintUs) override;
    qint64 counterFrequency() const override;

    void advanceUs(qint64 us);

    // How far an idle poll with nothing due moves the clock.
    void setIdleStepUs(qint64 us) { m_idleStepUs = us; }

    // Total time slept through sleepUs (for tests of pacing).
    qint64 sleptUs() const { return m_sleptUs; }
    int sleepCount() const { return m_sleepCount; }

private:
    std::atomic<qint64> m_nowUs;
    std::atomic<qint64> m_idleStepUs { 10000 };
    std::atomic<qint64> m_sleptUs { 0 };
    std::atomic<int> m_sleepCount { 0 };
};
