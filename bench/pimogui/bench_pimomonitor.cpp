#include "PimoPageFixture.h"

#include "MonitorPageCore.h"
#include "MonitoredPimoDevice.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PimoMonitorTab.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace vrctest;

// The refresh of the shown "Status && Monitor" page with a selected,
// configured device while monitoring runs: it follows every selection,
// monitoring start and stop and parameter change.
class BenchPimoMonitor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
    }

    void refreshWithSelectedDevice()
    {
        MonitoredPimoDevice selected(true, false, false);
        selected.own().StartCond.setValue(4);
        MonitoringManager::instance()->start();

        PageInTabs<PimoMonitorTab> fixture(model);
        fixture.tabs.resize(1400, 900);
        fixture.tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.tabs));
        PimoMonitorTab* page = fixture.page;
        QVERIFY(page->lVin->isVisibleTo(page));
        QBENCHMARK {
            page->refreshUi();
        }
        qInfo("refresh changing the titles: %.3f ms, with the repaint: %.3f ms",
            changingRefreshes(false), changingRefreshes(true));
        MonitoringManager::instance()->stop();
    }

private:
    // A refresh that changes every title (averaging on and off), with the
    // repaint it causes or without, averaged over 100.
    double changingRefreshes(bool repaint)
    {
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        const int count = 100;
        for (int i = 0; i < count; ++i) {
            model->ChartSamplesAvg.setValue(i % 2 ? 50 : 1);
            if (repaint)
                QCoreApplication::processEvents();
        }
        return timer.nsecsElapsed() / 1e6 / count;
    }

    QThread parked;
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(BenchPimoMonitor)
#include "bench_pimomonitor.moc"
