#include "TimingStatistics.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

namespace {

// Durations of the first calls of a context that are kept.
constexpr int keptSamples = 11;

struct Registry {
    QMutex mutex;
    QMap<QString, int> contexts;
    int contextCount = 0;
    QVector<int> callCounts;
    QVector<qint64> averages; // ns
    QVector<QVector<qint64>> samples; // ns
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

QString msText(qint64 nanoseconds)
{
    return QStringLiteral("%1").arg(double(nanoseconds) / 1e6, 9, 'f', 2);
}

} // namespace

void recordTiming(const QString& context, qint64 nanoseconds)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);

    const auto found = r.contexts.constFind(context);
    if (found != r.contexts.cend()) {
        const int i = found.value();
        const qint64 n = r.callCounts[i];
        r.callCounts[i] = int(n + 1);
        r.averages[i] = (r.averages[i] * n + nanoseconds) / (n + 1);
        if (n < keptSamples)
            r.samples[i].append(nanoseconds);
        return;
    }

    r.contexts.insert(context, r.contextCount++);
    r.callCounts.append(1);
    r.averages.append(nanoseconds);
    r.samples.append(QVector<qint64> { nanoseconds });
}

QList<STimingEntry> getTimingReport()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);

    QList<STimingEntry> report;
    for (int i = 0; i < r.contextCount; ++i) {
        STimingEntry entry;
        entry.context = r.contexts.key(i);
        entry.callCount = r.callCounts[i];
        entry.averageMs = double(r.averages[i]) / 1e6;
        entry.totalMs = entry.averageMs * entry.callCount;

        QString lines;
        const QVector<qint64>& samples = r.samples[i];
        for (int s = 0; s < samples.size(); ++s)
            lines += QStringLiteral("%1) %2\n").arg(s + 1).arg(msText(samples[s]));
        lines.chop(1);
        entry.samples = lines;
        report.append(entry);
    }
    return report;
}
