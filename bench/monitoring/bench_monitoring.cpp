// The GUI thread's share of live telemetry: one monitor reply relayed by the
// device list and the monitoring manager to a listener that feeds four
// plots of five series each, every series at its 1024-point bound (so the
// trim runs as often as it does in a long session); and drawing one plot of
// 5 x 1024 points offscreen; and the window of a chart with four minutes of
// samples moving on.
#include "AdapterSerial.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "MonitoringPlotPoints.h"
#include "MonitoringTestSupport.h"
#include "MonitoringZoomChartView.h"
#include "PmBusManager.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>
#include <QtTest>

#include <cmath>
#include <memory>

using vrctest::serial;

namespace {

const int plotCount = 4;
const int seriesPerPlot = 5;

// A plot in a shown view, each series filled to its bound.
std::unique_ptr<MonitoringZoomChartView> filledPlot(MonitoringPlot*& plot)
{
    plot = new MonitoringPlot(nullptr, QStringLiteral("Output current (A)"), 0, 60, 1);
    std::unique_ptr<MonitoringZoomChartView> view(plot->chartView());
    for (int s = 0; s < seriesPerPlot; ++s) {
        plot->addSeries(QStringLiteral("Phase %1").arg(s));
        for (int i = 0; i < MonitoringPlot::maxPoints; ++i)
            plot->addSample(s, 20 + 10 * std::sin(i / 30.0 + s));
    }
    view->resize(560, 300);
    return view;
}

} // namespace

class BenchMonitoring : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    SDeviceId m_id { serial, char(0x40), 5 };
    MonitoringPlot* m_plots[plotCount] = {};
    std::unique_ptr<MonitoringZoomChartView> m_views[plotCount];
    int m_fed = 0;

private slots:
    // QBENCHMARK may run a test function more than once: the device, the
    // plots and the listener are made here, once.
    void initTestCase()
    {
        DeviceManager* dm = DeviceManager::instance();
        Device* device = monitoringtest::startWithParkedPimo(m_parked, m_id);
        QVERIFY(device && device->isConfigurationKnown());
        dm->selectDevice(device);

        for (int p = 0; p < plotCount; ++p) {
            m_views[p] = filledPlot(m_plots[p]);
            m_views[p]->show();
        }
        QCoreApplication::processEvents();

        // What a monitor page does with a sample: one value per series.
        connect(MonitoringManager::instance(), &MonitoringManager::deviceMonitored, this,
            [this, dm](const SDeviceId& deviceId, bool) {
                const SDeviceMonitorData& data = dm->findDevice(deviceId)->getMonitorData();
                for (MonitoringPlot* plot : m_plots) {
                    for (int s = 0; s < seriesPerPlot; ++s)
                        plot->addSample(s, data.readIout[s] / 100.0);
                }
                ++m_fed;
            });
    }

    void relayedSampleToFourPlots()
    {
        DeviceManager* dm = DeviceManager::instance();
        SDeviceMonitorData sample;
        sample.votpStatus = 0x2;
        const int fedBefore = m_fed;
        int n = 0;
        QBENCHMARK {
            for (int s = 0; s < seriesPerPlot; ++s)
                sample.readIout[s] = 2000 + (n * 7 + s * 13) % 1000;
            ++n;
            emit PmBusManager::instance()->monitorDeviceDone(dm, m_id, true, sample, QString());
        }
        QCOMPARE(m_fed - fedBefore, n);
        for (MonitoringPlot* plot : m_plots) {
            for (int series = 0; series < plot->seriesCount(); ++series) {
                const int count = plot->samples(series).size();
                QVERIFY(count > MonitoringPlot::maxPoints - MonitoringPlot::trimPoints
                    && count <= MonitoringPlot::maxPoints);
            }
        }
    }

    // The same sample with the plots' drawing brought up to date (the share
    // that follows in the event loop while the plots are shown), without
    // painting.
    void relayedSampleWithDrawingUpdate()
    {
        DeviceManager* dm = DeviceManager::instance();
        SDeviceMonitorData sample;
        sample.votpStatus = 0x2;
        int n = 0;
        QBENCHMARK {
            sample.readIout[0] = 2000 + (n++ * 7) % 1000;
            emit PmBusManager::instance()->monitorDeviceDone(dm, m_id, true, sample, QString());
            for (MonitoringPlot* plot : m_plots)
                plot->refresh();
        }
    }

    // Ten series of 1024 samples 250 ms apart (four minutes of monitoring) on
    // a shown chart whose 44 s time window moves on by a sample, as a plot's
    // refresh moves it: the lines hold every sample, or what a plot draws of
    // them (the window's samples, at most four per pixel column).
    void movingWindowOfTenSeries_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("every sample") << false;
        QTest::newRow("drawn points") << true;
    }

    void movingWindowOfTenSeries()
    {
        QFETCH(bool, reduced);
        using namespace QtCharts;
        auto* chart = new QChart();
        QChartView view(chart);
        auto* time = new QDateTimeAxis();
        chart->addAxis(time, Qt::AlignBottom);
        auto* value = new QValueAxis();
        value->setRange(0, 100);
        chart->addAxis(value, Qt::AlignLeft);
        const int seriesCount = 10;
        const double period = 250;
        double latest = 1.7e12;
        QVector<QVector<QPointF>> samples(seriesCount);
        QVector<QLineSeries*> lines;
        for (int s = 0; s < seriesCount; ++s) {
            for (int i = 0; i < MonitoringPlot::maxPoints; ++i)
                samples[s] << QPointF(latest + i * period, 50 + s + (i % 20));
            auto* line = new QLineSeries();
            chart->addSeries(line);
            line->attachAxis(time);
            line->attachAxis(value);
            lines << line;
        }
        latest += (MonitoringPlot::maxPoints - 1) * period;
        view.resize(700, 450);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int drawn = 0;
        QBENCHMARK {
            latest += period;
            const double from = latest - 40000;
            const double to = latest + 4000;
            const int columns = int(std::ceil(chart->plotArea().width()));
            for (int s = 0; s < seriesCount; ++s) {
                samples[s] << QPointF(latest, 50 + s + int(latest / period) % 20);
                if (samples[s].size() > MonitoringPlot::maxPoints)
                    samples[s].remove(0, MonitoringPlot::trimPoints);
                const QSignalBlocker quiet(lines[s]);
                lines[s]->replace(
                    reduced ? MonitoringPlotPoints::drawn(samples[s], from, to, columns) : samples[s]);
            }
            time->setRange(QDateTime::fromMSecsSinceEpoch(qint64(from)),
                QDateTime::fromMSecsSinceEpoch(qint64(to)));
            drawn = lines[0]->count();
        }
        qInfo("points per line: %d", drawn);
    }

    void renderOnePlot()
    {
        MonitoringPlot* plot = nullptr;
        std::unique_ptr<MonitoringZoomChartView> view = filledPlot(plot);
        view->show();
        QCoreApplication::processEvents();
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        QBENCHMARK {
            QPainter painter(&image);
            view->render(&painter);
        }
    }
};

VRC_TEST_MAIN(BenchMonitoring)
#include "bench_monitoring.moc"
