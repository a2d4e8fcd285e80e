#include "BelvantaPageFixture.h"

#include "BelvantaMonitorTab.h"
#include "DataModelRules.h"
#include "Globals.h"
#include "MonitorPageCore.h"
#include "MonitoredBelvantaDevice.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "ParkedWorkers.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtCharts/QXYSeries>
#include <QtTest>

#include <algorithm>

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
        // The rules take a value validated more than 50 times in a second
        // for a loop and refuse it for a while; the clock moves on past the
        // refreshes' bursts before the settings of the next case.
        clock.start();
        DataModelRules::setClockSource([this] { return clock.elapsed() + clockOffsetMs; });
    }

    void init() { clockOffsetMs += 10000; }

    void cleanupTestCase() { DataModelRules::setClockSource(nullptr); }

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

    // One accepted sample of a two-phase device on the shown page, at its
    // dearest: Expert mode (total and phase currents, internal and external
    // temperature), windows of 100, every series already at its 1,024
    // points, labels every 10th sample, a CSV row each. 1,000 scripted
    // samples one by one, each followed by the event-loop pass that draws
    // it; then the sample alone under QBENCHMARK.
    void acceptedSample()
    {
        ModeFlags::expert = true;
        setGlobalModel(QStringLiteral("RM6560"), QString(), true);
        const SDeviceId id(QStringLiteral("RM6COM0002"), 0x5A, 0);
        Device* device = listedBelvantaDevice(
            id, configuredBelvantaRecord(QStringLiteral("RM6560"), "RevB 00.98.52"), *model);
        QVERIFY(device);
        DeviceManager::instance()->selectDevice(device);
        model->ChartSamplesAvg.setValue(100);
        model->AvgSkipPct.setValue(0);
        model->RefreshCount.setValue(10);
        model->ChartExport.setValue(true);
        MonitoringManager::instance()->start();

        PageInTabs<BelvantaMonitorTab> fixture(model);
        fixture.tabs.resize(1400, 900);
        fixture.tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.tabs));
        BelvantaMonitorTab* page = fixture.page;
        page->refreshUi();
        for (auto chart : { MonitorPageWidgets::VInChart, MonitorPageWidgets::VOutChart,
                 MonitorPageWidgets::IOutChart, MonitorPageWidgets::TempChart }) {
            MonitoringPlot* plot = page->core()->plot(chart);
            for (int series = 0; series < plot->seriesCount(); ++series) {
                for (int i = 0; i < MonitoringPlot::maxPoints; ++i)
                    plot->addSample(series, 1 + i % 7);
            }
        }
        QCoreApplication::processEvents();

        int step = 0;
        const auto script = [&] {
            // A slow swing of every reading and a fault coming and going.
            const int swing = step % 40;
            ++step;
            SDeviceMonitorData sample;
            sample.readVin = 1700 + swing;
            sample.readVout = 850 + swing / 4;
            for (int i = 0; i < 3; ++i)
                sample.readIout[i] = 3000 + 10 * swing + i;
            sample.readTemperature1[0] = 300 + swing;
            sample.readTemperature2 = 290 + swing;
            sample.statusWord = swing < 20 ? 0x0000 : 0x8000;
            sample.statusVout = swing < 20 ? 0 : 0x80;
            device->setMonitorData(sample);
        };
        QVector<qint64> alone, drawn;
        QElapsedTimer timer;
        for (int i = 0; i < 1000; ++i) {
            script();
            timer.start();
            page->deviceMonitored(id, true);
            alone << timer.nsecsElapsed();
            QCoreApplication::processEvents();
            drawn << timer.nsecsElapsed();
        }
        QCOMPARE(page->core()->averagingWindow(MonitorPageWidgets::IOut, 2).size(), 100);
        QCOMPARE(page->core()->plot(MonitorPageWidgets::IOutChart)->seriesCount(), 3);
        // Median, 99th percentile and worst in ms; the samples over 5 ms.
        const auto figures = [](QVector<qint64> values) {
            QList<int> slow;
            for (int i = 0; i < values.size(); ++i) {
                if (values.at(i) > 5000000)
                    slow << i;
            }
            std::sort(values.begin(), values.end());
            const auto at = [&values](double share) {
                return values.at(qMin(values.size() - 1, int(values.size() * share))) / 1e6;
            };
            QStringList indexes;
            for (int i : slow.mid(0, 12))
                indexes << QString::number(i);
            return QStringLiteral("median %1 ms, 99th %2 ms, worst %3 ms, %4 over 5 ms (%5)")
                .arg(at(0.5), 0, 'f', 3)
                .arg(at(0.99), 0, 'f', 3)
                .arg(values.last() / 1e6, 0, 'f', 3)
                .arg(slow.size())
                .arg(indexes.join(' '));
        };
        qInfo("1000 samples: %s", qPrintable(figures(alone)));
        qInfo("with the drawing: %s", qPrintable(figures(drawn)));
        QBENCHMARK {
            script();
            page->deviceMonitored(id, true);
        }
        MonitoringManager::instance()->stop();
        model->ChartExport.setValue(false);
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        ModeFlags::expert = false;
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
    QElapsedTimer clock;
    qint64 clockOffsetMs = 0;
};

VRC_TEST_MAIN(BenchBelvantaMonitor)
#include "bench_belvantamonitor.moc"
