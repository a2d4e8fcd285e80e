#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QThread>
#include <QTimer>

#include <cstdio>

// CPU time and wake-ups of every thread of this process, from /proc, for
// benchmarks that show where an idle program spends its time.
namespace threadusage {

struct Sample {
    QString name;
    qint64 cpuNs = 0;
    // Each time the thread went to sleep it was woken once; preemptions
    // (involuntary switches) are no wake-ups.
    qint64 wakeUps = 0;
};

inline QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline qint64 statusField(const QByteArray& status, const char* field)
{
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().toLongLong();
    }
    return 0;
}

// Thread id -> its figures so far.
inline QMap<QString, Sample> sample()
{
    QMap<QString, Sample> samples;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = tasks + QLatin1Char('/') + tid + QLatin1Char('/');
        Sample s;
        s.name = QString::fromUtf8(fileContents(base + "comm").trimmed());
        s.cpuNs = fileContents(base + "schedstat").split(' ').value(0).toLongLong();
        s.wakeUps = statusField(fileContents(base + "status"), "voluntary_ctxt_switches");
        samples.insert(tid, s);
    }
    return samples;
}

// Prints one line per thread that ran between the two samples: wake-ups per
// second and CPU in percent of one core. Returns the CPU of the thread named
// `baselineName` (0 when there is none).
inline double print(const QMap<QString, Sample>& before, const QMap<QString, Sample>& after,
    double elapsedS, const QString& baselineName = QString())
{
    double baselineCpu = 0;
    std::printf("  %-18s %12s %8s\n", "thread", "wake-ups/s", "CPU %");
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const Sample start = before.value(it.key(), Sample { it->name, 0, 0 });
        const double cpu = 100.0 * (it->cpuNs - start.cpuNs) / (elapsedS * 1e9);
        const double wakeUps = (it->wakeUps - start.wakeUps) / elapsedS;
        if (!baselineName.isEmpty() && it->name == baselineName)
            baselineCpu = cpu;
        if (cpu < 0.0005 && wakeUps < 0.05)
            continue;
        std::printf("  %-18s %12.1f %8.3f\n", qPrintable(it->name), wakeUps, cpu);
    }
    std::fflush(stdout);
    return baselineCpu;
}

inline QString bareTimerName()
{
    return QStringLiteral("Bare timer");
}

// A thread whose event loop only runs a timer of the given interval.
class BareTimerThread {
public:
    explicit BareTimerThread(int intervalMs)
    {
        m_thread.setObjectName(bareTimerName());
        m_timer.setInterval(intervalMs);
        m_timer.setTimerType(Qt::CoarseTimer);
        m_timer.moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::started, &m_timer, qOverload<>(&QTimer::start));
        QObject::connect(&m_thread, &QThread::finished, &m_timer, &QTimer::stop);
        m_thread.start();
    }
    ~BareTimerThread()
    {
        QMetaObject::invokeMethod(&m_timer, &QTimer::stop, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

private:
    QThread m_thread;
    QTimer m_timer;
};

} // namespace threadusage
