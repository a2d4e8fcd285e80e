#pragma once

#include "SDeviceId.h"
#include "SDeviceInfo.h"

#include <QList>
#include <QMap>
#include <QString>

class Device;

// One device of a diagnostics run: who it was when the run started, and what
// its collection brought.
struct SDiagnosticsEntry {
    enum State {
        Outstanding, // the reply is still due
        Collected, // images read (or taken from the cache)
        Failed, // the reply carried an error
        Gone // the device had left when its reply came
    };

    SDeviceId deviceId;
    // The record as it was at the start: identity, model, revision, type.
    SDeviceInfo info;
    State state = Outstanding;
    QMap<int, int> otpData;
    QMap<int, int> regData;
    QString error;
};

// The bookkeeping of one diagnostics collection over several devices, shared
// by the pages' diagnostics logging and the main window's device dump. A run
// is tagged with a number; only one runs at a time, and a reply counts only
// when it carries the collector's context and names a device whose reply is
// still due in the current run. Results are kept per device identifier, so
// that a device removed meanwhile leaves no dangling reference.
class DiagnosticsCollector {
public:
    explicit DiagnosticsCollector(void* context = nullptr) : m_context(context) { }

    // The correlator of the run's requests.
    void* context() const { return m_context; }
    void setContext(void* context) { m_context = context; }

    // Starts a run over the devices, in their order: with fresh data each
    // device's reply becomes due, else its cached images are taken at once.
    // Refused (false, nothing changes) while a run is outstanding.
    bool start(const QList<Device*>& devices, bool fresh);
    // The devices whose replies are due, in run order.
    QList<SDeviceId> outstandingIds() const;
    bool isRunning() const { return m_remaining > 0; }
    int remaining() const { return m_remaining; }
    // 0 before the first run, then 1, 2, ...
    int run() const { return m_run; }

    enum Result {
        Ignored, // not a reply of the current run
        Counted, // counted; replies are still due
        Complete // the last reply of the run
    };
    // Takes one reply. The device is looked up by its identifier when the
    // reply comes: a device that has left is recorded as gone.
    Result take(void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData,
        const QMap<int, int>& regData, const QString& error);

    const QList<SDiagnosticsEntry>& entries() const { return m_entries; }
    const SDiagnosticsEntry* entry(const SDeviceId& deviceId) const;
    // The entries whose collection failed, as "serial:0xAA: error".
    QStringList failures() const;
    // Forgets the last run's results; an outstanding run is given up and
    // its late replies are ignored.
    void clear();

    // Two identifiers name the same device: the adapter serial compared
    // without case, and the address.
    static QString key(const SDeviceId& deviceId);

private:
    SDiagnosticsEntry* find(const SDeviceId& deviceId);

    void* m_context = nullptr;
    QList<SDiagnosticsEntry> m_entries;
    int m_remaining = 0;
    int m_run = 0;
};
