#include "BelvantaPageFixture.h"

#include "BelvantaMonitorTab.h"
#include "MonitoredBelvantaDevice.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace vrctest;

// The refresh of the shown Belvanta "Status && Monitor" page with a selected,
// configured device while monitoring runs: it follows every device and
// parameter signal.
class BenchBelvantaMonitor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
    }

    void refreshWithSelectedDevice()
    {
        MonitoredBelvantaDevice selected(true, false, false);
        selected.own().StartCond.setValue(4);
        MonitoringManager::instance()->start();

        PageInTabs<BelvantaMonitorTab> fixture(model);
        fixture.tabs.resize(1400, 900);
        fixture.tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.tabs));
        BelvantaMonitorTab* page = fixture.page;
        page->refreshUi();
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
    BelvantaDataModel* model = nullptr;
};

QTEST_MAIN(BenchBelvantaMonitor)
#include "bench_belvantamonitor.moc"
