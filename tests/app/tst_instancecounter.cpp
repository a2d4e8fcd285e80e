#include "InstanceCounter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace vrctest;

class TestInstanceCounter : public QObject {
    Q_OBJECT

private slots:
    void init() { InstanceCounter::setProgramPath(freshDir("program") + "/VRCXGui"); }

    void countsThisProcess()
    {
        QCOMPARE(InstanceCounter::value(), 0);
        InstanceCounter::increment();
        QCOMPARE(InstanceCounter::value(), 1);
        InstanceCounter::increment();
        QCOMPARE(InstanceCounter::value(), 2);
        InstanceCounter::decrement();
        InstanceCounter::decrement();
        QCOMPARE(InstanceCounter::value(), 0);
        InstanceCounter::decrement(); // nothing held: no change
        QCOMPARE(InstanceCounter::value(), 0);
    }

    void folderIsPerProgramAndBelowTheRuntimeFolder()
    {
        const QString first = InstanceCounter::folder();
        QVERIFY(first.startsWith(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath()));
        InstanceCounter::increment();
        InstanceCounter::setProgramPath(freshDir("other") + "/VRCXGui");
        QVERIFY(InstanceCounter::folder() != first);
        QCOMPARE(InstanceCounter::value(), 0);
    }

    // Another process counts; killing it brings the value back to 0.
    void aKilledProcessIsNoLongerCounted()
    {
        QProcess holder;
        holder.start(VRCX_APP_HELPER, { "hold-counter", InstanceCounter::programPath() });
        QVERIFY(holder.waitForStarted(10000));
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
        QCOMPARE(InstanceCounter::value(), 1);

        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(InstanceCounter::value(), 0);
        // The dead process's file is gone after the count.
        QCOMPARE(QDir(InstanceCounter::folder()).entryList({ "*.lock" }, QDir::Files).size(), 0);
    }
};

VRC_TEST_MAIN(TestInstanceCounter)
#include "tst_instancecounter.moc"
