#include "BoardManager.h"
#include "BusTestSupport.h"
#include "LogCapture.h"
#include "MatlabManager.h"
#include "PmBusManager.h"
#include "Simulation.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"
#include "ThreadManager.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

// Start-up and shutdown happen once per process, so each case runs in a child
// process of this program (the scenario named in VRC_THREADS_SCENARIO), which
// prints every message it logged as "type|text".
namespace {

const char* const scenarioVariable = "VRC_THREADS_SCENARIO";

void say(const QString& text)
{
    qDebug("%s", qPrintable(text));
}

// Work that the thread manager may terminate. The cancelled thread unwinds
// through here; AddressSanitizer learns that the frames below are gone (as it
// does for a thrown exception), so their stale poisoning is not read later.
// It waits on a condition variable, not in QThread::msleep(): a thread
// cancelled in a sleep leaves ThreadSanitizer's state of the blocking call
// behind, while a cancelled condition wait is undone in full.
void busyFor(unsigned long ms)
{
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(mutex);
    try {
        never.wait_for(lock, std::chrono::milliseconds(ms), [] { return false; });
    } catch (...) {
#ifdef __SANITIZE_ADDRESS__
        __asan_handle_no_return();
#endif
        throw;
    }
}

int runScenario(const QByteArray& scenario)
{
    vrctest::LogCapture log;
    int code = 0;
    {
        SimulationFixture sim(R"({ "adapters": [] })");
        ThreadManager* threads = ThreadManager::instance();
        ThreadManager::setStartupHook([] { say("HOOK"); });
        QObject::connect(
            threads, &ThreadManager::startMonitoringManager, [] { say("START monitoring"); });
        QObject::connect(threads, &ThreadManager::startBoardManager, [] { say("START board"); });
        QObject::connect(threads, &ThreadManager::startSlaveManager, [] { say("START slave"); });
        QObject::connect(threads, &ThreadManager::startPmBusManager, [] { say("START pmbus"); });
        static std::atomic<int> lists { 0 };
        QObject::connect(PmBusManager::instance(), &PmBusManager::listBoardsDone,
            [](void*, const QList<QString>&, const QString&) { ++lists; });

        threads->startThreads(nullptr);
        if (MatlabManager::instance()->thread()->objectName() == "Matlab Manager Thread")
            say("MATLAB moved");
        // The board manager runs: its first list request has been answered.
        for (int i = 0; i < 500 && lists == 0; ++i)
            QThread::msleep(10);
        say(QStringLiteral("LISTED %1").arg(lists > 0));

        static std::atomic<bool> reachedCancelPoint { false };
        static std::atomic<bool> cancelled { false };
        static std::atomic<bool> replied { false };
        static int writer = 0;
        auto stuck = std::make_shared<bustest::BlockingBackend>();
        if (scenario == "critical") {
            // Stands in for an OTP write: one run of words takes longer than
            // the whole budget, then the loop checks for cancellation; after
            // the loop the request still logs and sends its reply.
            QMetaObject::invokeMethod(PmBusManager::instance(), [] {
                QString error;
                {
                    PmBusManager::CriticalScope scope(&writer, error);
                    for (int run = 0; run < 3 && error.isEmpty(); ++run) {
                        QThread::msleep(1300);
                        reachedCancelPoint = true;
                        if (PmBusManager::instance()->cancelledCorrelator() == &writer)
                            error = QStringLiteral("Operation cancelled");
                    }
                }
                cancelled = !error.isEmpty();
                QThread::msleep(300);
                replied = true;
            });
            QThread::msleep(50);
        } else if (scenario == "stuck") {
            // An OTP write whose adapter call never returns.
            ThreadManager::setOperationWaitLimitMs(300);
            setD2xxBackend(stuck);
            QMetaObject::invokeMethod(PmBusManager::instance(), [] {
                QString error;
                PmBusManager::CriticalScope scope(&writer, error);
                char byte = 0;
                DWORD written = 0;
                _FTDI_FT_Write(nullptr, &byte, 1, &written);
            });
            while (!stuck->entered)
                QThread::msleep(5);
        } else if (scenario == "busy") {
            QMetaObject::invokeMethod(BoardManager::instance(), [] { busyFor(1500); });
            QMetaObject::invokeMethod(MatlabManager::instance(), [] { busyFor(3000); });
            QThread::msleep(50);
        }

        QThread* pmBusThread = PmBusManager::instance()->thread();
        threads->stopThreads();
        if (scenario == "critical")
            say(QStringLiteral("OP reached=%1 cancelled=%2 replied=%3")
                    .arg(reachedCancelPoint.load())
                    .arg(cancelled.load())
                    .arg(replied.load()));
        // A terminated thread unwinds out of the adapter call and ends.
        if (scenario == "stuck")
            say(QStringLiteral("PMBUS ended=%1").arg(pmBusThread->wait(5000)));
    }
    for (const vrctest::CapturedMessage& m : log.messages())
        std::printf("%d|%s\n", int(m.type), qPrintable(m.text));
    std::fflush(stdout);
    return code;
}

} // namespace

class TestThreadManager : public QObject {
    Q_OBJECT

private slots:
    void startupAndIdleShutdown();
    void programmingIsNotCutShort();
    void busyThreadsAreTerminated();
    void stuckProgrammingIsTerminatedAfterTheLimit();

private:
    // Runs a scenario in a child process; returns its debug lines.
    QStringList run(const QString& scenario)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(scenarioVariable, scenario);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!child.waitForFinished(60000))
            return { "child did not finish" };
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return { QStringLiteral("child failed: %1").arg(child.exitCode()),
                QString::fromLocal8Bit(child.readAllStandardError()) };
        QStringList lines;
        for (const QString& line :
            QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n'))
            if (line.startsWith("0|"))
                lines << line.mid(2);
        return lines;
    }
    static QStringList matching(const QStringList& lines, const QString& pattern)
    {
        return lines.filter(QRegularExpression(pattern));
    }
};

void TestThreadManager::startupAndIdleShutdown()
{
    const QStringList lines = run("idle");
    QVERIFY2(lines.size() > 10, qPrintable(lines.join('\n')));
    QCOMPARE(matching(lines,
                 "^(Main|Board Manager|Slave Manager|Matlab Manager|PmBus Manager) "
                 "Thread: +0x[0-9a-f]+$")
                 .size(),
        5);
    QVERIFY(lines.contains("MATLAB moved"));
    QVERIFY(lines.contains("LISTED 1"));
    // Start-up is completed after the calculation manager reported: the device
    // list and monitoring first, then the managers.
    QCOMPARE(matching(lines, "^(ThreadManager::matlab|HOOK|START)"),
        (QStringList { "ThreadManager::matlabInitialized(success=true) [version=0.0]", "HOOK",
            "START monitoring", "START board", "START slave", "START pmbus" }));
    QCOMPARE(matching(lines, "^[A-Za-z ]{21} *: wait"),
        (QStringList { "Board Manager Thread  : wait ok", "Slave Manager Thread  : wait ok",
            "Matlab Manager Thread : wait ok", "PmBus Manager Thread  : wait ok" }));
}

void TestThreadManager::programmingIsNotCutShort()
{
    const QStringList lines = run("critical");
    QCOMPARE(matching(lines, ": wait|: waiting"),
        (QStringList { "Board Manager Thread  : wait ok", "Slave Manager Thread  : wait ok",
            "Matlab Manager Thread : wait ok", "PmBus Manager Thread  : wait timeout",
            "PmBus Manager Thread  : waiting for the running operation to end",
            "PmBus Manager Thread  : wait ok" }));
    // The write ran to its cancel point and ended there, and its reply went
    // out before the thread stopped: nothing was terminated.
    QVERIFY2(lines.contains("OP reached=1 cancelled=1 replied=1"), qPrintable(lines.join('\n')));
}

void TestThreadManager::stuckProgrammingIsTerminatedAfterTheLimit()
{
    const QStringList lines = run("stuck");
    QCOMPARE(matching(lines, ": wait|: waiting"),
        (QStringList { "Board Manager Thread  : wait ok", "Slave Manager Thread  : wait ok",
            "Matlab Manager Thread : wait ok", "PmBus Manager Thread  : wait timeout",
            "PmBus Manager Thread  : waiting for the running operation to end",
            "PmBus Manager Thread  : wait timeout" }));
    QVERIFY2(lines.contains("PMBUS ended=1"), qPrintable(lines.join('\n')));
}

void TestThreadManager::busyThreadsAreTerminated()
{
    const QStringList lines = run("busy");
    // The board manager's thread uses the whole budget; the slave manager's
    // finished meanwhile; the calculation manager's gets 0 ms and is terminated.
    QCOMPARE(matching(lines, ": wait"),
        (QStringList { "Board Manager Thread  : wait timeout", "Slave Manager Thread  : wait ok",
            "Matlab Manager Thread : wait timeout", "PmBus Manager Thread  : wait ok" }));
}

int main(int argc, char* argv[])
{
    vrctest::prepareEnvironment();
    QApplication app(argc, argv);
    const QByteArray scenario = qgetenv(scenarioVariable);
    if (!scenario.isEmpty())
        return runScenario(scenario);
    TestThreadManager tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_threadmanager.moc"
