#include "Simulation.h"
#include "TestEnvironment.h"
#include "ThreadManager.h"
#include "ThreadUsage.h"

#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <QtTest>

#include <cstdio>

#include <sys/resource.h>

// What the program's threads cost while nobody asks anything of them: the
// board, slave, calculation and PmBus managers run as at start-up, first
// without any adapter, then with the demo scenario (two adapters, three
// devices). Each window lasts VRC_IDLE_BENCH_SECONDS (10 by default) and
// reports, per thread, wake-ups per second (voluntary context switches) and
// CPU, and the process's CPU in percent of one core. The figures are printed;
// this program checks no target, since a loaded machine inflates them.
//
// The baseline, in the same window: a thread of its own that only runs a Qt
// timer at the interval of the fastest timer the program runs in that window
// (the board manager's 100 ms without an adapter, the slave scan's 10 ms with
// the demo). What one such wake-up costs depends on the machine; the program's
// threads are compared with it.
namespace {

qint64 processCpuUs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
}

int windowSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("VRC_IDLE_BENCH_SECONDS");
    return seconds > 0 ? seconds : 10;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the GUI thread's event loop for one window and prints the figures.
void measureWindow(const char* title, int baselineIntervalMs)
{
    threadusage::BareTimerThread baseline(baselineIntervalMs);
    runEventLoop(200);
    const int seconds = windowSeconds();
    const QMap<QString, threadusage::Sample> before = threadusage::sample();
    const qint64 cpuBefore = processCpuUs();
    QElapsedTimer wall;
    wall.start();
    runEventLoop(seconds * 1000);
    const double elapsedS = wall.nsecsElapsed() / 1e9;
    const qint64 cpuUs = processCpuUs() - cpuBefore;
    const QMap<QString, threadusage::Sample> after = threadusage::sample();

    std::printf("\n%s, %.1f s\n", title, elapsedS);
    const double baselineCpu
        = threadusage::print(before, after, elapsedS, threadusage::bareTimerName());
    std::printf("  (the bare timer is the baseline of %d ms)\n", baselineIntervalMs);
    const double processCpu = 100.0 * cpuUs / (elapsedS * 1e6) - baselineCpu;
    std::printf("  %-18s %12s %8.3f  (%.1f x the baseline)\n", "process w/o base", "", processCpu,
        baselineCpu > 0 ? processCpu / baselineCpu : 0.0);
    std::fflush(stdout);
}

} // namespace

class BenchIdle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program would log to its file; here the lines would only be noise.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        ThreadManager::instance()->startThreads(nullptr);
    }

    void cleanupTestCase() { ThreadManager::instance()->stopThreads(); }

    void noAdapter()
    {
        // The managers have started; the first discovery cycles have run.
        runEventLoop(1000);
        measureWindow("No adapter", 100);
    }

    void demoScenario()
    {
        qputenv("VRCX_SIMULATION", QByteArray(VRC_SOURCE_DIR "/resources/scenarios/demo.json"));
        QString error;
        QVERIFY2(installSimulationFromEnvironment(&error), qPrintable(error));
        // Adapters found and opened, their buses swept.
        runEventLoop(3000);
        measureWindow("Demo scenario", 10);
    }
};

VRC_TEST_MAIN(BenchIdle)
#include "bench_idle.moc"
