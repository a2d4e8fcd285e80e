// Telemetry samples of a listed, selected Pimo device (RD5401P01, four
// phases, the working configuration loaded) on the "Status && Monitor"
// page: status lines, LEDs, tool tips, the change log and the tab LED;
// reading cadence, averaging, chart points and CSV rows. The PMBus manager is
// parked; each sample is set into the device and announced as the
// monitoring manager would.
#include "PimoPageFixture.h"

#include "LogCapture.h"
#include "MonitorExport.h"
#include "MonitorPageCore.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "MonitoringTestSupport.h"
#include "ParkedWorkers.h"
#include "PimoMonitorTab.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QtCharts/QLineSeries>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const SDeviceId monitoredId(QStringLiteral("RM6COM0001"), 0x40, 0);

struct StatusWords {
    int word = 0, input = 0, vout = 0, iout = 0, temperature = 0, mfr = 0, ext1 = 0, ext2 = 0;
};

SDeviceMonitorData statusSample(const StatusWords& w)
{
    SDeviceMonitorData data;
    data.statusWord = w.word;
    data.statusInput = w.input;
    data.statusVout = w.vout;
    data.statusIout = w.iout;
    data.statusTemperature = w.temperature;
    data.statusMfrSpecific = w.mfr;
    data.mfrStatusExt1 = w.ext1;
    data.mfrStatusExt2 = w.ext2;
    return data;
}

QImage ledImage(const QString& name)
{
    return QPixmap(QStringLiteral(":/output/images/") + name)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

QImage iconImage(const QIcon& icon)
{
    const QSize size = ledImage(QStringLiteral("led_grey_small.png")).size();
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

int pointCount(MonitoringPlot* plot, int series)
{
    return plot->samples(series).size();
}

} // namespace

Q_DECLARE_METATYPE(StatusWords)

class TestPimoMonitorSamples : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
        emit SlaveManager::instance()->slaveAdded(monitoredId.serialNumber, monitoredId.address);
        emit PmBusManager::instance()->discoverDeviceDone(DeviceManager::instance(), monitoredId,
            monitoringtest::pimoRecord(true, false), QString());
        device = DeviceManager::instance()->findDevice(monitoredId);
        QVERIFY(device);
        QVERIFY(device->isFwSupported());
        QVERIFY(device->hasActiveConfiguration());
        if (!device->getDataModel())
            device->createDataModel();
        device->loadConfiguration(*model, InterpretDeviceCache);
        QVERIFY(device->isConfigurationKnown());
        QVERIFY(device->isVInFbDivKnown() && device->isVOutFbDivKnown());
        QVERIFY(device->isIoutReadFactorKnown());
        QCOMPARE(device->getDeviceInfo().getPhaseCount(), 4);
    }

    void init()
    {
        model->ChartSamplesAvg.setValue(50);
        model->AvgSkipPct.setValue(10);
        model->RefreshCount.setValue(1);
        model->ChartExport.setValue(false);
        model->PhaseNPhaseCfg.setValue(3);
        device->getDeviceInfo().deviceType = 5;
        MonitoringManager::instance()->start();
        DeviceManager::instance()->selectDevice(device);
        fixture = std::make_unique<PageInTabs<PimoMonitorTab>>(model);
        page = fixture->page;
        page->refreshUi();
        statusTexts = { page->lVinStatus, page->lVoutStatus, page->lIoutStatus,
            page->lIntTempStatus, page->lExtTempStatus, page->lCMLStatus, page->lOFFStatus,
            page->lPGoodStatus };
        statusIcons = { page->lVinStatusIcon, page->lVoutStatusIcon, page->lIoutStatusIcon,
            page->lIntTempStatusIcon, page->lExtTempStatusIcon, page->lCMLStatusIcon,
            page->lOFFStatusIcon, page->lPGoodStatusIcon };
    }

    void cleanup()
    {
        fixture.reset();
        MonitoringManager::instance()->stop();
        model->ChartExport.setValue(false);
    }

    // Status lines.

    void quietSample()
    {
        feed(statusSample({}), false);
        for (int line = 0; line < 8; ++line) {
            QCOMPARE(statusTexts[line]->text(), line < 6 ? QString("OK") : QString("ON"));
            QCOMPARE(statusIcons[line]->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
                ledImage("led_green_small.png"));
            QVERIFY(statusIcons[line]->toolTip().isEmpty());
        }
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_green_small.png"));
        QVERIFY(page->lStatusIndicator->isVisibleTo(page));
        QVERIFY(page->lVinStatus->isVisibleTo(page));
    }

    void statusLine_data()
    {
        QTest::addColumn<StatusWords>("words");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("led");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("tab");
        const QString red = "led_red_small.png", yellow = "led_yellow_small.png",
                      grey = "led_grey_small.png";
        StatusWords w;
        w = {};
        w.word = 0x2000, w.input = 0x18;
        QTest::newRow("UV and LIV") << w << 0 << "UV Fault" << red << "STATUS_INPUT value 0x18"
                                    << red;
        w.input = 0;
        QTest::newRow("input without bit") << w << 0 << "Other Fault" << red << "" << red;
        w = {};
        w.word = 0x0040;
        QTest::newRow("output off") << w << 6 << "OFF" << grey << "" << grey;
        w.word = 0x0044, w.temperature = 0x40;
        QTest::newRow("OT warning beats off")
            << w << 4 << "OT Warn" << yellow << "STATUS_TEMPERATURE value 0x40" << yellow;
        w = {};
        w.word = 0x1000, w.mfr = 0x10;
        QTest::newRow("VCC") << w << 0 << "VCC Fault" << red << "STATUS_MFR_SPECIFIC value 0x10"
                             << red;
        w.word = 0x3000, w.input = 0x80;
        QTest::newRow("VIN already faulted") << w << 0 << "OV Fault" << red
                                             << "STATUS_INPUT value 0x80" << red;
        w = {};
        w.word = 0x1000, w.mfr = 0x04;
        QTest::newRow("PT0 on four phases") << w << 6 << "PT0 Fault" << red << "" << red;
        w = {};
        w.word = 0x0001, w.ext2 = 0x11;
        QTest::newRow("driver fault over anomaly") << w << 6 << "DRVNR0 Fault" << red << "" << red;
        w = {};
        w.word = 0x8000, w.vout = 0x44;
        QTest::newRow("TON_MAX") << w << 1 << "TON_MAX Fault" << red << "STATUS_VOUT value 0x44"
                                 << red;
    }

    void statusLine()
    {
        QFETCH(StatusWords, words);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, led);
        QFETCH(QString, toolTip);
        QFETCH(QString, tab);
        feed(statusSample(words), false);
        QCOMPARE(statusTexts[line]->text(), text);
        QCOMPARE(
            statusIcons[line]->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
            ledImage(led));
        QCOMPARE(statusIcons[line]->toolTip(), toolTip);
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage(tab));
    }

    void changeLog()
    {
        LogCapture log;
        const auto changes = [&log] {
            QList<QPair<QtMsgType, QString>> found;
            for (const CapturedMessage& m : log.messages()) {
                if (m.text.startsWith(QLatin1String("Changed status")))
                    found << qMakePair(m.type, m.text);
            }
            log.clear();
            return found;
        };
        using Entries = QList<QPair<QtMsgType, QString>>;
        feed(statusSample({}), false);
        QCOMPARE(changes(),
            (Entries { { QtCriticalMsg, "Changed status of OFF from 'OK' to 'ON'" },
                { QtCriticalMsg, "Changed status of POK from 'sPGOOD' to 'ON'" } }));
        feed(statusSample({}), false);
        QCOMPARE(changes(), Entries());
        StatusWords w;
        w.word = 0x1000, w.mfr = 0x40;
        feed(statusSample(w), false);
        QCOMPARE(changes(),
            (Entries { { QtWarningMsg, "Changed status of IntTemp from 'OK' to 'OT Warn'" } }));
        w = {};
        w.word = 0x0840;
        feed(statusSample(w), false);
        QCOMPARE(changes(),
            (Entries { { QtCriticalMsg, "Changed status of IntTemp from 'OT Warn' to 'OK'" },
                { QtCriticalMsg, "Changed status of OFF from 'ON' to 'OFF'" },
                { QtCriticalMsg, "Changed status of POK from 'ON' to 'OFF'" } }));
    }

    // Whatever the lines say, a stopped monitor greys the tab out.
    void tabGreyedWhenStopped()
    {
        StatusWords w;
        w.word = 0x2000, w.input = 0x10;
        feed(statusSample(w), false);
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_red_small.png"));
        MonitoringManager::instance()->stop();
        const QIcon grey(QStringLiteral(":/output/images/led_grey_small.png"));
        const QSize size = grey.availableSizes().value(0);
        const QImage disabled = grey.pixmap(size, QIcon::Disabled, QIcon::Off)
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(disabled != ledImage("led_grey_small.png"));
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), disabled);
        // Samples are not taken while stopped.
        feed(statusSample({}), false);
        QCOMPARE(page->lVinStatus->text(), QStringLiteral("UV Fault"));
    }

    void otherFamilyIgnored()
    {
        device->getDeviceInfo().deviceType = 4;
        feed(readingSample(1700), true);
        QCOMPARE(page->core()->samplesSinceReset(), 0);
        QCOMPARE(page->lVinStatus->text(), QStringLiteral("sVIN"));
        QCOMPARE(page->core()->averagingWindow(MonitorPageWidgets::VIn).size(), 0);
    }

    // Readings.

    void cadence_data()
    {
        QTest::addColumn<int>("refresh");
        QTest::addColumn<QList<int>>("labelChanges");
        QTest::addColumn<int>("visiblePerPeriod");
        QList<int> every;
        for (int i = 0; i < 25; ++i)
            every << i;
        QTest::newRow("every tenth") << 10 << QList<int> { 0, 10, 20 } << 5;
        QTest::newRow("every sample") << 1 << every << 1;
        QTest::newRow("every third") << 3 << QList<int> { 0, 3, 6, 9, 12, 15, 18, 21, 24 } << 2;
    }

    void cadence()
    {
        QFETCH(int, refresh);
        QFETCH(QList<int>, labelChanges);
        QFETCH(int, visiblePerPeriod);
        model->RefreshCount.setValue(refresh);
        QCOMPARE(model->RefreshCount.state(), int(DMTValue::OK));
        model->ChartSamplesAvg.setValue(1);
        QList<int> changes;
        QString last = page->lVin->text();
        for (int i = 0; i < 25; ++i) {
            feed(readingSample(0xD800 | (200 + 10 * i)), true);
            if (page->lVin->text() != last)
                changes << i;
            last = page->lVin->text();
            const bool visible = i % refresh < visiblePerPeriod;
            QVERIFY2(page->lReadingsIndicator->isVisibleTo(page) == visible, qPrintable(QString::number(i)));
            QVERIFY2(page->lStatusIndicator->isVisibleTo(page) == visible, qPrintable(QString::number(i)));
        }
        QCOMPARE(changes, labelChanges);
        QVERIFY(page->lVin->isVisibleTo(page));
    }

    void averaging()
    {
        model->ChartSamplesAvg.setValue(5);
        const int raw = 0xD800 | 300;
        for (int i = 0; i < 7; ++i)
            feed(readingSample(raw), true);
        using W = MonitorPageWidgets;
        const MonitorAveragingWindow& vin = page->core()->averagingWindow(W::VIn);
        QCOMPARE(vin.size(), 5);
        const double volts = device->convertVIn(raw);
        QCOMPARE(page->lVin->text(), QString::number(volts, 'f', 2));
        for (int series = 0; series < 5; ++series)
            QCOMPARE(page->core()->averagingWindow(W::IOut, series).size(), 5);
        MonitoringPlot* iout = page->core()->plot(W::IOutChart);
        QCOMPARE(iout->seriesCount(), 5);
        for (int series = 0; series < 5; ++series)
            QCOMPARE(pointCount(iout, series), 7);
        QCOMPARE(pointCount(page->core()->plot(W::VInChart), 0), 7);
        QCOMPARE(pointCount(page->core()->plot(W::VOutChart), 0), 7);
        // Status-only samples leave the readings alone.
        feed(readingSample(0xD800 | 500), false);
        QCOMPARE(pointCount(page->core()->plot(W::VInChart), 0), 7);
        QCOMPARE(page->lVin->text(), QString::number(volts, 'f', 2));
        // A new selection restarts the averages.
        emit DeviceManager::instance()->deviceSelected(device);
        QCOMPARE(vin.size(), 0);
        QCOMPARE(page->core()->samplesSinceReset(), 0);
    }

    void skipScale_data()
    {
        QTest::addColumn<double>("skipPct");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("next");
        QTest::addColumn<int>("kept");
        QTest::newRow("VIN 12 % away") << 10.0 << 1.0 << 11.2 << 1;
        QTest::newRow("VIN 9 % away") << 10.0 << 1.0 << 10.9 << 2;
        QTest::newRow("VOUT 2.6 % away") << 10.0 << 0.25 << 10.26 << 1;
        QTest::newRow("VOUT 2.4 % away") << 10.0 << 0.25 << 10.24 << 2;
        QTest::newRow("reset off") << 0.0 << 1.0 << 50.0 << 2;
    }

    void skipScale()
    {
        QFETCH(double, skipPct);
        QFETCH(double, scale);
        QFETCH(double, next);
        QFETCH(int, kept);
        model->AvgSkipPct.setValue(skipPct);
        MonitorAveragingWindow window;
        const double first = 10.0;
        page->core()->averageSample(window, first, scale);
        const double mean = page->core()->averageSample(window, next, scale);
        QCOMPARE(window.size(), kept);
        QCOMPARE(mean, kept == 1 ? next : (first + next) / 2);
    }

    void csvRows()
    {
        model->ChartSamplesAvg.setValue(5);
        model->ChartExport.setValue(true);
        for (int i = 0; i < 3; ++i)
            feed(readingSample(0xD800 | 300), true);
        const QString path = page->core()->exporter()->filePath();
        QVERIFY(path.startsWith(homeDir()));
        QList<QByteArray> lines = fileContents(path).split('\n');
        lines.removeAll(QByteArray());
        QCOMPARE(lines.size(), 4);
        for (int row = 1; row < 4; ++row) {
            const QList<QByteArray> fields = lines.at(row).split(',');
            QCOMPARE(fields.value(1), QByteArray("RM6COM0001:40"));
            QCOMPARE(fields.value(2), QByteArray("5"));
            QCOMPARE(fields.value(3), QByteArray("4"));
            QCOMPARE(fields.value(4).toDouble(), device->convertVIn(0xD800 | 300));
        }
        model->ChartExport.setValue(false);
        feed(readingSample(0xD800 | 300), true);
        QVERIFY(!page->core()->exporter()->isOpen());
    }

private:
    // Every reading of the sample from one LINEAR11 word; status all quiet.
    static SDeviceMonitorData readingSample(int raw)
    {
        SDeviceMonitorData data;
        data.readVin = raw;
        data.readVout = raw;
        for (int i = 0; i < 5; ++i) {
            data.readIout[i] = raw;
            data.readTemperature1[i] = raw;
        }
        data.readTemperature2 = raw;
        return data;
    }

    void feed(const SDeviceMonitorData& data, bool readings)
    {
        device->setMonitorData(data);
        page->deviceMonitored(monitoredId, readings);
    }

    QThread parked;
    PimoDataModel* model = nullptr;
    Device* device = nullptr;
    std::unique_ptr<PageInTabs<PimoMonitorTab>> fixture;
    PimoMonitorTab* page = nullptr;
    QList<QLabel*> statusTexts;
    QList<QLabel*> statusIcons;
};

VRC_TEST_MAIN(TestPimoMonitorSamples)
#include "tst_pimomonitorsamples.moc"
