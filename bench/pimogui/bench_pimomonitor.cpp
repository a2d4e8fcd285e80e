#include "PimoPageFixture.h"

#include "MonitorPageCore.h"
#include "MonitoredPimoDevice.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "MonitoringTestSupport.h"
#include "MonitoringZoomChartView.h"
#include "ParkedWorkers.h"
#include "PimoMonitorTab.h"
#include "PmBusManager.h"
#include "SlaveManager.h"

#include <QtCharts/QXYSeries>

#include <memory>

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

    // One telemetry sample of a listed, configured four-phase device with
    // calibrated sensors on the shown page: status decoding, five readings,
    // every chart point, and the labels (RefreshCount 1: every sample is a
    // refresh sample).
    void sampleOnARefreshSample()
    {
        Device* device = listedDevice();
        QVERIFY(device);
        DeviceManager::instance()->selectDevice(device);
        model->RefreshCount.setValue(2);
        model->RefreshCount.setValue(1);
        model->ChartSamplesAvg.setValue(50);
        MonitoringManager::instance()->start();

        PageInTabs<PimoMonitorTab> fixture(model);
        fixture.tabs.resize(1400, 900);
        fixture.tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.tabs));
        PimoMonitorTab* page = fixture.page;
        SDeviceMonitorData sample;
        sample.readVin = 0xD800 | 384;
        sample.readVout = 0xD800 | 38;
        for (int i = 0; i < 5; ++i) {
            sample.readIout[i] = 0xD800 | (100 + i);
            sample.readTemperature1[i] = 0xF800 | (40 + i);
        }
        sample.readTemperature2 = 0xF800 | 35;
        sample.statusWord = 0x1001;
        sample.statusMfrSpecific = 0x40;
        sample.mfrStatusExt2 = 0x11;
        device->setMonitorData(sample);
        const int before = chartPoints(page);
        page->deviceMonitored(device->getDeviceId(), true);
        qInfo("chart points per sample: %d", chartPoints(page) - before);
        QBENCHMARK {
            page->deviceMonitored(device->getDeviceId(), true);
        }
        MonitoringManager::instance()->stop();
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    // One point more on a shown chart that holds many, drawing included:
    // one series that took 10,000 points (the plot keeps its last 1,024),
    // or ten series of 1,000.
    void pointOnAFullChart_data()
    {
        QTest::addColumn<int>("seriesCount");
        QTest::addColumn<int>("pointsEach");
        QTest::newRow("one series, 10000 taken") << 1 << 10000;
        QTest::newRow("ten series of 1000") << 10 << 1000;
    }

    void pointOnAFullChart()
    {
        QFETCH(int, seriesCount);
        QFETCH(int, pointsEach);
        // The view owns the plot.
        auto* plot = new MonitoringPlot(nullptr, QStringLiteral("Temperature"), 0, 200, 1);
        std::unique_ptr<MonitoringZoomChartView> view(plot->chartView());
        view->resize(700, 450);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        plot->start();
        for (int series = 0; series < seriesCount; ++series) {
            plot->addSeries(QStringLiteral("S%1").arg(series));
            for (int i = 0; i < pointsEach; ++i)
                plot->addSample(series, 50 + series + (i % 20));
        }
        plot->refresh();
        int value = 0;
        QBENCHMARK {
            plot->addSample(0, 60 + (++value % 20));
            plot->refresh();
        }
    }

private:
    // A Pimo in the device list with the working configuration and
    // calibrated temperature sensors; listed once.
    Device* listedDevice()
    {
        const SDeviceId id(QStringLiteral("RM6COM0002"), 0x41, 0);
        if (Device* device = DeviceManager::instance()->findDevice(id))
            return device;
        emit SlaveManager::instance()->slaveAdded(id.serialNumber, id.address);
        emit PmBusManager::instance()->discoverDeviceDone(
            DeviceManager::instance(), id, monitoringtest::pimoRecord(true, false), QString());
        Device* device = DeviceManager::instance()->findDevice(id);
        if (!device)
            return nullptr;
        if (!device->getDataModel())
            device->createDataModel();
        device->loadConfiguration(*model, InterpretDeviceCache);
        CommonDataModel* own = device->getDataModel();
        own->ExtTempSen.setValue(1);
        own->IntTempSen.setValue(1);
        own->IntTempOff.setValue(1);
        for (DMTDouble* offset : own->extTempOffsetList)
            offset->setValue(10);
        return device;
    }

    static int chartPoints(PimoMonitorTab* page)
    {
        int points = 0;
        for (auto chart : { MonitorPageWidgets::VInChart, MonitorPageWidgets::VOutChart,
                 MonitorPageWidgets::IOutChart, MonitorPageWidgets::TempChart }) {
            MonitoringPlot* plot = page->core()->plot(chart);
            for (int series = 0; series < plot->seriesCount(); ++series)
                points += plot->samples(series).size();
        }
        return points;
    }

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
