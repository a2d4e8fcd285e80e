#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>

// A named event with automatic reset: set() signals it, a successful wait
// consumes the signal and releases exactly one waiter, reset() clears it.
class AutoResetEvent {
public:
    explicit AutoResetEvent(const QString& name = QString());

    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    const QString& name() const { return m_name; }

    bool set();
    bool reset();
    bool isSignalled() const;

    // Consumes the signal when it is set, without waiting.
    bool tryWait();

    // Waits in real time until signalled or timeoutMs has passed; true when the
    // signal was taken. Code paced by the adapter clock waits through
    // AdapterClock::wait instead.
    bool wait(int timeoutMs);

private:
    QString m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};
