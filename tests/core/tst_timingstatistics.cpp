#include "TestEnvironment.h"
#include "TimingStatistics.h"

#include <QThread>
#include <QtTest>

namespace {

// The registry lives for the whole process, so every case uses its own names.
STimingEntry entryOf(const QString& context)
{
    for (const STimingEntry& entry : getTimingReport()) {
        if (entry.context == context)
            return entry;
    }
    STimingEntry missing;
    missing.context = QStringLiteral("<missing>");
    return missing;
}

} // namespace

class TestTimingStatistics : public QObject {
    Q_OBJECT
private slots:
    void firstRecord()
    {
        recordTiming(QStringLiteral("first"), 1500000);
        const STimingEntry entry = entryOf(QStringLiteral("first"));
        QCOMPARE(entry.context, QStringLiteral("first"));
        QCOMPARE(entry.callCount, 1);
        QCOMPARE(entry.averageMs, 1.5);
        QCOMPARE(entry.totalMs, 1.5);
        QCOMPARE(entry.samples, QStringLiteral("1)      1.50"));
    }

    void averageIsATruncatedIntegerMean()
    {
        recordTiming(QStringLiteral("mean"), 1);
        recordTiming(QStringLiteral("mean"), 2);
        const STimingEntry entry = entryOf(QStringLiteral("mean"));
        QCOMPARE(entry.callCount, 2);
        QCOMPARE(entry.averageMs, 1e-6);
        QCOMPARE(entry.totalMs, 2e-6);
    }

    void keepsTheFirstElevenSamples()
    {
        for (int i = 1; i <= 13; ++i)
            recordTiming(QStringLiteral("many"), qint64(i) * 1000000);
        const STimingEntry entry = entryOf(QStringLiteral("many"));
        QCOMPARE(entry.callCount, 13);
        QCOMPARE(entry.averageMs, 7.0);
        QCOMPARE(entry.totalMs, 91.0);
        const QStringList lines = entry.samples.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), QStringLiteral("1)      1.00"));
        QCOMPARE(lines.last(), QStringLiteral("11)     11.00"));
    }

    void contextsAreCaseSensitiveAndInFirstRecordingOrder()
    {
        recordTiming(QStringLiteral("Save"), 10);
        recordTiming(QStringLiteral("save"), 20);
        recordTiming(QStringLiteral("Abort"), 30);
        QStringList order;
        for (const STimingEntry& entry : getTimingReport())
            order << entry.context;
        const int save = order.indexOf(QStringLiteral("Save"));
        QVERIFY(save >= 0);
        QCOMPARE(order.mid(save, 3),
            (QStringList {
                QStringLiteral("Save"), QStringLiteral("save"), QStringLiteral("Abort") }));
        QCOMPARE(entryOf(QStringLiteral("save")).callCount, 1);
    }

    void recordsFromManyThreads()
    {
        const int threads = 4;
        const int calls = 500;
        QList<QThread*> workers;
        for (int t = 0; t < threads; ++t) {
            workers << QThread::create([] {
                for (int i = 0; i < calls; ++i) {
                    recordTiming(QStringLiteral("shared"), 1000);
                    getTimingReport();
                }
            });
            workers.last()->start();
        }
        for (QThread* worker : workers) {
            QVERIFY(worker->wait(30000));
            delete worker;
        }
        const STimingEntry entry = entryOf(QStringLiteral("shared"));
        QCOMPARE(entry.callCount, threads * calls);
        QCOMPARE(entry.averageMs, 0.001);
        QCOMPARE(entry.samples.count(QLatin1Char('\n')), 10);
    }
};

VRC_TEST_MAIN(TestTimingStatistics)
#include "tst_timingstatistics.moc"
