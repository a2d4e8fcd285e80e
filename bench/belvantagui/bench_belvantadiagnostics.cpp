// "Log Diagnostic Information" of the Belvanta program page with eight
// simulated devices behind one adapter, the PMBus manager on its own thread:
// the longest GUI-thread task while the images are collected (target: none
// above 50 ms), and the time to build and append the dump of the eight
// devices to the running log (target: under 200 ms). The report box that
// follows the dump waits for the user and is left out of both figures.
#include "BelvantaPageFixture.h"

#include "BelvantaProgramTab.h"
#include "BusTestSupport.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DiagnosticsCollector.h"
#include "DiagnosticsLog.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "Logger.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

constexpr int deviceCount = 8;
constexpr int firstAddress = 0x41;

// The longest gap between two turns of the GUI thread's event loop: the
// longest task it ran meanwhile.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0)
                longest = qMax(longest, now - last);
            last = now;
        });
    }
    void start()
    {
        longest = 0;
        last = -1;
        clock.start();
        timer.start();
    }
    void stop() { timer.stop(); }
    double longestMs() const { return longest / 1e6; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
};

// Answers message boxes only, with No: the page's progress dialog is modal
// too and stays up while the devices are read.
class NoAnswerer : public QObject {
public:
    NoAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        });
        timer.start(5);
    }

    QStringList titles;

private:
    QTimer timer;
};

} // namespace

class BenchBelvantaDiagnostics : public QObject {
    Q_OBJECT

    QThread pmBusThread;
    std::unique_ptr<bustest::BusFixture> bus;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;
    LoopWatch watch;
    int replies = 0;

private slots:
    void initTestCase()
    {
        Logger::instance()->startLogging();
        QVERIFY(currentBelvantaModel());
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        PmBusManager::instance()->moveToThread(&pmBusThread);
        pmBusThread.start();
        DeviceManager::instance()->initialize();

        QByteArray devices;
        for (int i = 0; i < deviceCount; ++i)
            devices += (i ? ", " : "") + familytest::belvanta(QByteArray(), firstAddress + i);
        bus = std::make_unique<bustest::BusFixture>(bustest::scenario({ bustest::adapter(
            familytest::serial, "Tarvell-Ver-1.10.0", devices, R"(, "responseDelayUs": 0)") }));
        QVERIFY(bus->open(familytest::serial).isEmpty());
        DialogAnswerer declines;
        for (int i = 0; i < deviceCount; ++i)
            emit SlaveManager::instance()->slaveAdded(familytest::serial, char(firstAddress + i));
        QTRY_COMPARE_WITH_TIMEOUT(
            DeviceManager::instance()->getDevices(false).size(), deviceCount, 60000);

        // Stops the watch before the page takes the last reply, which
        // writes the dump.
        connect(PmBusManager::instance(), &PmBusManager::collectDiagnosticsDone, this, [this] {
            if (++replies == deviceCount)
                watch.stop();
        });
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), getGlobalModel(4, false));
        tabs->addTab(page, page->objectName());
    }

    void cleanupTestCase()
    {
        tabs.reset();
        for (int i = 0; i < deviceCount; ++i)
            emit SlaveManager::instance()->slaveRemoved(familytest::serial, char(firstAddress + i));
        bus.reset();
        pmBusThread.quit();
        pmBusThread.wait();
    }

    // Target: no single GUI-thread task above 50 ms while the eight devices
    // are read.
    void collection()
    {
        NoAnswerer answerer;
        replies = 0;
        watch.start();
        QVERIFY(QMetaObject::invokeMethod(page, "on_pbLogDiagnostics_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(answerer.titles.size(), 1, 300000);
        QVERIFY2(answerer.titles.at(0).startsWith(QStringLiteral("Diagnostics information logged")),
            qPrintable(answerer.titles.at(0)));
        QCOMPARE(replies, deviceCount);
        const DiagnosticsCollector& run = page->diagnosticsRun();
        QCOMPARE(run.entries().size(), deviceCount);
        for (const SDiagnosticsEntry& entry : run.entries()) {
            QCOMPARE(int(entry.state), int(SDiagnosticsEntry::Collected));
            QVERIFY(!entry.otpData.isEmpty() && !entry.regData.isEmpty());
        }
        // Reported as this function's result.
        QTest::setBenchmarkResult(watch.longestMs(), QTest::WalltimeMilliseconds);
    }

    // Target: under 200 ms for the eight devices' dump.
    void dumpEightDevices()
    {
        const DiagnosticsCollector& run = page->diagnosticsRun();
        QCOMPARE(run.entries().size(), deviceCount);
        SGlobalModel* record = getGlobalModel(4, false);
        QBENCHMARK {
            DiagnosticsLog::writeDump(run, record->dataModel, record->otpMap);
        }
    }
};

QTEST_MAIN(BenchBelvantaDiagnostics)
#include "bench_belvantadiagnostics.moc"
