#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Execution-time statistics of named code sections (contexts), kept in one
// process-wide registry. Both functions may be called from any thread.

struct STimingEntry {
    QString context;
    int callCount = 0;
    double averageMs = 0; // running mean
    double totalMs = 0; // average times call count
    QString samples; // the first calls' durations, one numbered line each
};

// Adds one call of the context that took the given time.
void recordTiming(const QString& context, qint64 nanoseconds);

// One entry per context, in the order of their first recording.
QList<STimingEntry> getTimingReport();
