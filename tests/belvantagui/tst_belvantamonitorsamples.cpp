// Telemetry samples of listed Belvanta devices on the "Status && Monitor"
// page: status lines, LEDs, tool tips, the change log and the tab lamp;
// reading cadence, averaging, chart series and ranges, and CSV rows. The
// PMBus manager is parked; each sample is set into the device and announced
// as the monitoring manager would.
#include "BelvantaPageFixture.h"

#include "BelvantaMonitorTab.h"
#include "Globals.h"
#include "LogCapture.h"
#include "MonitorExport.h"
#include "MonitorPageCore.h"
#include "MonitoredBelvantaDevice.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QTranslator>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

// The single-temperature RD51xx module, at an address with letters.
const SDeviceId singleId(QStringLiteral("RM6COM0001"), 0x5A, 0);
const QString singleModel = QStringLiteral("RM6430L02");
// The two-phase RD52xx module.
const SDeviceId dualId(QStringLiteral("RM6COM0001"), 0x5B, 0);
const QString dualModel = QStringLiteral("RM6560");

struct StatusWords {
    int word = 0, input = 0, vout = 0, iout = 0, temperature = 0, cml = 0, mfr = 0;
};

SDeviceMonitorData statusSample(const StatusWords& w)
{
    SDeviceMonitorData data;
    data.statusWord = w.word;
    data.statusInput = w.input;
    data.statusVout = w.vout;
    data.statusIout = w.iout;
    data.statusTemperature = w.temperature;
    data.statusCml = w.cml;
    data.statusMfrSpecific = w.mfr;
    // The extended words are not the page's: they never show.
    data.mfrStatusExt1 = 0xFF;
    data.mfrStatusExt2 = 0xFF;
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

QImage disabledGrey()
{
    const QIcon grey(QStringLiteral(":/output/images/led_grey_small.png"));
    const QSize size = grey.availableSizes().value(0);
    return grey.pixmap(size, QIcon::Disabled, QIcon::Off)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

int pointCount(MonitoringPlot* plot, int series)
{
    return plot->samples(series).size();
}

QStringList seriesNames(MonitoringPlot* plot)
{
    QStringList names;
    for (QtCharts::QAbstractSeries* series : plot->series())
        names << series->name();
    return names;
}

// Renders the two status words of the decoder otherwise.
class OtherWords : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
        int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        if (qstrcmp(source, "Fault") == 0)
            return QStringLiteral("Fehler");
        if (qstrcmp(source, "Warn") == 0)
            return QStringLiteral("Achtung");
        return QString();
    }
};

} // namespace

Q_DECLARE_METATYPE(StatusWords)

class TestBelvantaMonitorSamples : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel(singleModel);
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
        single = listedBelvantaDevice(
            singleId, configuredBelvantaRecord(singleModel, "RevB 00.94.42"), *model);
        dual = listedBelvantaDevice(
            dualId, configuredBelvantaRecord(dualModel, "RevB 00.98.52"), *model);
        QVERIFY(single && dual);
        QCOMPARE(single->getDeviceInfo().getPhaseCount(), 1);
        QCOMPARE(dual->getDeviceInfo().getPhaseCount(), 2);
    }

    void init()
    {
        setGlobalModel(singleModel, QString(), true);
        model->ChartSamplesAvg.setValue(1);
        model->AvgSkipPct.setValue(10);
        model->RefreshCount.setValue(1);
        model->ChartExport.setValue(false);
        model->ShowTotalIOut.setValue(true);
        model->ExtTempSenEnable.setValue(0);
        MonitoringManager::instance()->start();
        DeviceManager::instance()->selectDevice(single);
        makePage();
    }

    void cleanup()
    {
        fixture.reset();
        MonitoringManager::instance()->stop();
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        ModeFlags::expert = false;
        model->ChartExport.setValue(false);
    }

    // Status lines.

    void quietSample()
    {
        feed(statusSample({}), false);
        for (int line = 0; line < 8; ++line) {
            QCOMPARE(statusTexts[line]->text(), line < 6 ? QString("OK") : QString("ON"));
            QCOMPARE(iconOf(line), ledImage("led_green_small.png"));
            QVERIFY(statusIcons[line]->toolTip().isEmpty());
        }
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_green_small.png"));
        QVERIFY(page->lStatusIndicator->isVisibleTo(page));
        QVERIFY(page->lVinStatus->isVisibleTo(page));
        QVERIFY(page->lVinStatus->isEnabled());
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
                      grey = "led_grey_small.png", green = "led_green_small.png";
        StatusWords w;
        w.word = 0x2000, w.input = 0x90;
        QTest::newRow("UV before OV") << w << 0 << "UV Fault" << red << "STATUS_INPUT value 0x90"
                                      << red;
        w.input = 0x04;
        QTest::newRow("input bit of no table")
            << w << 0 << "Other Fault" << red << "STATUS_INPUT value 0x04" << red;
        w = {};
        w.word = 0x8000, w.vout = 0x44;
        QTest::newRow("TON_MAX") << w << 1 << "TON_MAX Fault" << red << "STATUS_VOUT value 0x44"
                                 << red;
        w = {};
        w.word = 0x1000, w.mfr = 0x10;
        QTest::newRow("VCC") << w << 0 << "VCC Fault" << red << "STATUS_MFR_SPECIFIC value 0x10"
                             << red;
        QTest::newRow("VCC leaves Int. TEMP") << w << 3 << "OK" << green << "" << red;
        w.word = 0x3000, w.input = 0x20;
        QTest::newRow("UV warning hides VCC")
            << w << 0 << "UV Warn" << yellow << "STATUS_INPUT value 0x20" << yellow;
        w = {};
        w.word = 0x1000, w.mfr = 0xA0;
        QTest::newRow("internal OT") << w << 3 << "OT Fault" << red
                                     << "STATUS_MFR_SPECIFIC value 0xA0" << red;
        w.mfr = 0x01;
        QTest::newRow("MFR bit 0 alone") << w << 3 << "OK" << green << "" << green;
        w.mfr = 0x0C;
        QTest::newRow("PT, one phase") << w << 6 << "PT Fault" << red << "" << red;
        w = {};
        w.word = 0x0040;
        QTest::newRow("output off") << w << 6 << "OFF" << grey << "" << grey;
        w.word = 0x0800;
        QTest::newRow("power not good") << w << 7 << "OFF" << grey << "" << grey;
        w = {};
        w.word = 0x0002;
        QTest::newRow("CML without bits") << w << 5 << "Other Fault" << red << "" << red;
        w = {};
        w.word = 0x0004, w.temperature = 0x40;
        QTest::newRow("external OT warning")
            << w << 4 << "OT Warn" << yellow << "STATUS_TEMPERATURE value 0x40" << yellow;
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
        QCOMPARE(iconOf(line), ledImage(led));
        QCOMPARE(statusIcons[line]->toolTip(), toolTip);
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage(tab));
        // The extended words never name anything.
        QVERIFY(!statusTexts[4]->text().startsWith("PT"));
    }

    // The model's phase count names the power-stage faults.
    void powerStageOfTwoPhases()
    {
        StatusWords w;
        w.word = 0x1000, w.mfr = 0x0C;
        LogCapture log;
        page->updateStatus(dual, statusSample(w));
        QCOMPARE(page->lOFFStatus->text(), QStringLiteral("PT1 Fault"));
        QCOMPARE(iconOf(6), ledImage("led_red_small.png"));
        QVERIFY(log.texts(QtCriticalMsg).contains("Changed status of OFF from 'OK' to 'PT1 Fault'"));
        w.mfr = 0x04;
        page->updateStatus(dual, statusSample(w));
        QCOMPARE(page->lOFFStatus->text(), QStringLiteral("PT0 Fault"));
    }

    void changeLog()
    {
        LogCapture log;
        using Entries = QList<QPair<QtMsgType, QString>>;
        const auto changes = [&log] {
            Entries found;
            for (const CapturedMessage& m : log.messages()) {
                if (m.text.startsWith(QLatin1String("Changed status")))
                    found << qMakePair(m.type, m.text);
            }
            log.clear();
            return found;
        };
        feed(statusSample({}), false);
        QCOMPARE(changes(),
            (Entries { { QtCriticalMsg, "Changed status of OFF from 'OK' to 'ON'" },
                { QtCriticalMsg, "Changed status of POK from 'sPGOOD' to 'ON'" } }));
        feed(statusSample({}), false);
        QCOMPARE(changes(), Entries());
        StatusWords w;
        w.word = 0x8000, w.vout = 0x80;
        feed(statusSample(w), false);
        QCOMPARE(changes(),
            (Entries { { QtWarningMsg, "Changed status of VOUT from 'OK' to 'OV Fault'" } }));
        feed(statusSample(w), false);
        QCOMPARE(changes(), Entries());
        w.vout = 0x20;
        feed(statusSample(w), false);
        QCOMPARE(changes(),
            (Entries { { QtWarningMsg, "Changed status of VOUT from 'OV Fault' to 'UV Warn'" } }));
        w = {};
        w.word = 0x1000, w.mfr = 0x04;
        feed(statusSample(w), false);
        QCOMPARE(changes(),
            (Entries { { QtCriticalMsg, "Changed status of VOUT from 'UV Warn' to 'OK'" },
                { QtCriticalMsg, "Changed status of OFF from 'ON' to 'PT Fault'" } }));
    }

    // Before the first sample the placeholders count as off; the disabled
    // lamp shows whenever the lines cannot be trusted.
    void tabLamp()
    {
        page->refreshUi();
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_grey_small.png"));
        StatusWords w;
        w.word = 0x2000, w.input = 0x10;
        feed(statusSample(w), false);
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_red_small.png"));
        const QImage disabled = disabledGrey();
        QVERIFY(disabled != ledImage("led_grey_small.png"));

        single->setFwSupported(false);
        page->refreshUi();
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), disabled);
        single->setFwSupported(true);
        page->refreshUi();
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_red_small.png"));

        const int marker = single->getDeviceInfo().romFileLayout.getParamStatusAddress();
        single->getDeviceInfo().otp.insert(marker, 0);
        QVERIFY(!single->hasActiveConfiguration());
        page->refreshUi();
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), disabled);
        single->getDeviceInfo().otp.insert(marker, 0x0006);

        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), disabled);
        DeviceManager::instance()->selectDevice(single);
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_red_small.png"));

        MonitoringManager::instance()->stop();
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), disabled);
        // Samples are not taken while stopped.
        feed(statusSample({}), false);
        QCOMPARE(page->lVinStatus->text(), QStringLiteral("UV Fault"));
    }

    // Warnings win over OFF, faults over everything.
    void tabLampWorstLine()
    {
        StatusWords w;
        w.word = 0x4040, w.iout = 0x20;
        feed(statusSample(w), false);
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_yellow_small.png"));
        w.word = 0x4042, w.cml = 0x80;
        feed(statusSample(w), false);
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_red_small.png"));
    }

    // The lamps follow what a line means, not the words it is written in.
    void translatedWords()
    {
        OtherWords translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        StatusWords w;
        w.word = 0x2000, w.input = 0x04;
        feed(statusSample(w), false);
        QCOMPARE(page->lVinStatus->text(), QStringLiteral("Other Fehler"));
        QCOMPARE(iconOf(0), ledImage("led_red_small.png"));
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_red_small.png"));
        w = {};
        w.word = 0x1040, w.mfr = 0x08;
        feed(statusSample(w), false);
        QCOMPARE(page->lOFFStatus->text(), QStringLiteral("PT Fehler"));
        QCOMPARE(iconOf(6), ledImage("led_red_small.png"));
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_red_small.png"));
        w = {};
        w.word = 0x4000, w.iout = 0x20;
        feed(statusSample(w), false);
        QCOMPARE(iconOf(2), ledImage("led_yellow_small.png"));
        QCOMPARE(iconImage(fixture->tabs.tabIcon(0)), ledImage("led_yellow_small.png"));
        QCoreApplication::removeTranslator(&translator);
    }

    void otherFamilyOrStoppedIgnored()
    {
        single->getDeviceInfo().deviceType = 5;
        feed(readingSample(), true);
        single->getDeviceInfo().deviceType = 4;
        QCOMPARE(page->core()->samplesSinceReset(), 0);
        QCOMPARE(page->lVinStatus->text(), QStringLiteral("sVIN"));
        QCOMPARE(page->core()->averagingWindow(MonitorPageWidgets::VIn).size(), 0);
        // Unknown to the device list.
        page->deviceMonitored(SDeviceId(singleId.serialNumber, 0x70, 0), true);
        QCOMPARE(page->core()->samplesSinceReset(), 0);
        MonitoringManager::instance()->stop();
        feed(readingSample(), true);
        QCOMPARE(page->core()->samplesSinceReset(), 0);
        QCOMPARE(pointCount(page->core()->plot(MonitorPageWidgets::VInChart), 0), 0);
    }

    // Readings.

    void cadence_data()
    {
        QTest::addColumn<int>("refresh");
        QTest::addColumn<QList<int>>("labelChanges");
        QTest::addColumn<int>("lampsOn");
        QTest::newRow("every tenth") << 10 << QList<int> { 0, 10, 20 } << 5;
        QTest::newRow("every third") << 3 << QList<int> { 0, 3, 6, 9, 12, 15, 18, 21, 24 } << 2;
    }

    void cadence()
    {
        QFETCH(int, refresh);
        QFETCH(QList<int>, labelChanges);
        QFETCH(int, lampsOn);
        model->RefreshCount.setValue(refresh);
        QCOMPARE(model->RefreshCount.state(), int(DMTValue::OK));
        QList<int> changes;
        QString last = page->lVin->text();
        for (int i = 0; i < 25; ++i) {
            feed(readingSample(1000 + 10 * i), true);
            if (page->lVin->text() != last)
                changes << i;
            last = page->lVin->text();
            const bool on = i % refresh < lampsOn;
            QVERIFY2(page->lReadingsIndicator->isVisibleTo(page) == on, qPrintable(QString::number(i)));
            QVERIFY2(page->lStatusIndicator->isVisibleTo(page) == on, qPrintable(QString::number(i)));
        }
        QCOMPARE(changes, labelChanges);
        QCOMPARE(pointCount(page->core()->plot(MonitorPageWidgets::VInChart), 0), 25);
        QVERIFY(page->lVin->isVisibleTo(page));
    }

    // The averaging window of the page's parameters; a current that turns
    // negative restarts it as a positive jump would.
    void calcAverage_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("skipPct");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("kept");
        QTest::addColumn<double>("mean");
        QTest::newRow("window of 5") << 5 << 0.0 << 1.0 << QList<double> { 1, 2, 3, 4, 5, 6 } << 5
                                     << 4.0;
        QTest::newRow("no averaging") << 1 << 10.0 << 1.0 << QList<double> { 3, 3.1 } << 1 << 3.1;
        QTest::newRow("14.3 % empties") << 50 << 10.0 << 1.0 << QList<double> { 12.0, 10.5 } << 1
                                        << 10.5;
        QTest::newRow("9.1 % kept") << 50 << 10.0 << 1.0 << QList<double> { 12.0, 11.0 } << 2
                                    << 11.5;
        QTest::newRow("VOUT: 2.6 % empties") << 50 << 10.0 << 0.25
                                             << QList<double> { 1.0, 1.026 } << 1 << 1.026;
        QTest::newRow("VOUT: 2.4 % kept") << 50 << 10.0 << 0.25 << QList<double> { 1.0, 1.024 }
                                          << 2 << 1.012;
        QTest::newRow("current turns negative") << 50 << 10.0 << 1.0
                                                << QList<double> { 2.0, -2.0 } << 1 << -2.0;
        QTest::newRow("0 after 0.5: 50 %") << 50 << 10.0 << 1.0 << QList<double> { 0.5, 0.0 } << 1
                                           << 0.0;
        QTest::newRow("reset off") << 50 << 0.0 << 1.0 << QList<double> { 2.0, -2.0 } << 2 << 0.0;
    }

    void calcAverage()
    {
        QFETCH(int, length);
        QFETCH(double, skipPct);
        QFETCH(double, scale);
        QFETCH(QList<double>, values);
        QFETCH(int, kept);
        QFETCH(double, mean);
        model->ChartSamplesAvg.setValue(length);
        model->AvgSkipPct.setValue(skipPct);
        MonitorAveragingWindow window;
        double result = 0;
        for (double value : values)
            result = page->calcAverage(window, value, scale);
        QCOMPARE(window.size(), kept);
        QVERIFY2(qAbs(result - mean) < 1e-12, qPrintable(QString::number(result)));
    }

    // A current sample that turns negative restarts the current's window
    // on the page too.
    void negativeCurrentRestarts()
    {
        model->ChartSamplesAvg.setValue(50);
        single->getDataModel()->MfrIoutRdFactor.setValue(1.0);
        SDeviceMonitorData data = readingSample();
        data.readIout[0] = 8192; // 2 A
        feed(data, true);
        feed(data, true);
        const MonitorAveragingWindow& iout
            = page->core()->averagingWindow(MonitorPageWidgets::IOut, 0);
        QCOMPARE(iout.size(), 2);
        data.readIout[0] = 0x10000 - 8192; // -2 A
        feed(data, true);
        QCOMPARE(iout.size(), 1);
        QCOMPARE(page->lIout->text(), QStringLiteral("-2.00"));
    }

    // The output voltage averages at the VOUT parameter's precision; the
    // export keeps the measurement.
    void outputVoltageRounded()
    {
        model->ChartExport.setValue(true);
        single->getDataModel()->VOutFbDiv.setValue(0.5);
        SDeviceMonitorData data = readingSample();
        data.readVout = 878; // 1.2346875 V
        feed(data, true);
        const double volts = single->convertVOut(878);
        QCOMPARE(volts, 1.2346875);
        const MonitorAveragingWindow& vout = page->core()->averagingWindow(MonitorPageWidgets::VOut);
        QCOMPARE(vout.values(), QList<double> { 1.235 });
        QCOMPARE(page->lVout->text(), QStringLiteral("1.235"));
        const QList<QByteArray> rows = csvRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).split(',').value(5), QByteArray("1.23469"));
    }

    // A status-only cycle: the status decodes, the readings stay.
    void cycleWithoutReadings()
    {
        model->ChartExport.setValue(true);
        feed(readingSample(1000), true);
        const QString vin = page->lVin->text();
        StatusWords w;
        w.word = 0x8000, w.vout = 0x80;
        SDeviceMonitorData data = statusSample(w);
        data.readVin = 2000;
        feed(data, false);
        QCOMPARE(page->lVoutStatus->text(), QStringLiteral("OV Fault"));
        QCOMPARE(page->lVin->text(), vin);
        QCOMPARE(pointCount(page->core()->plot(MonitorPageWidgets::VInChart), 0), 1);
        QCOMPARE(page->core()->averagingWindow(MonitorPageWidgets::VIn).size(), 1);
        QCOMPARE(page->core()->samplesSinceReset(), 2);
        QCOMPARE(csvRows().size(), 2);
    }

    void csvDeviceText()
    {
        model->ChartExport.setValue(true);
        model->ChartSamplesAvg.setValue(5);
        feed(readingSample(1000), true);
        feed(readingSample(1000), true);
        const QList<QByteArray> rows = csvRows();
        QCOMPARE(rows.size(), 3);
        const QList<QByteArray> fields = rows.at(2).split(',');
        QCOMPARE(fields.value(1), QByteArray("RM6COM0001:5A"));
        QCOMPARE(fields.value(2), QByteArray("5"));
        QCOMPARE(fields.value(3), QByteArray("1"));
        QCOMPARE(fields.value(4).toDouble(), single->convertVIn(1000));
        model->ChartExport.setValue(false);
        feed(readingSample(1000), true);
        QVERIFY(!page->core()->exporter()->isOpen());
    }

    void temperatureRange_data()
    {
        QTest::addColumn<double>("extFault");
        QTest::addColumn<int>("sensor");
        QTest::addColumn<double>("top");
        QTest::newRow("external lower") << 110.0 << 1 << 150.0;
        QTest::newRow("external higher") << 130.0 << 1 << 156.0;
        QTest::newRow("no sensor") << 130.0 << 0 << 150.0;
    }

    void temperatureRange()
    {
        QFETCH(double, extFault);
        QFETCH(int, sensor);
        QFETCH(double, top);
        ProtectionEvent* events = model->protectionEvents;
        events[CommonDataModel::IntTOTEvent].Fault.setValue(125);
        events[CommonDataModel::ExtTOTEvent].Fault.setValue(extFault);
        model->ExtTempSenEnable.setValue(sensor);
        QCOMPARE(model->ExtTempSenEnable.value(), double(sensor));
        QtCharts::QValueAxis* axis = page->core()->plot(MonitorPageWidgets::TempChart)->valueAxis();
        QCOMPARE(axis->min(), 0.0);
        QVERIFY2(qAbs(axis->max() - top) < 1e-9, qPrintable(QString::number(axis->max())));
    }

    // RD51xx: one temperature; the external widgets stay hidden whenever the
    // groups show, the external limits are drawn all the same.
    void singleTemperatureModel()
    {
        MonitoringPlot* temp = page->core()->plot(MonitorPageWidgets::TempChart);
        QCOMPARE(seriesNames(temp), QStringList { "TEMP" });
        QCOMPARE(seriesNames(page->core()->plot(MonitorPageWidgets::IOutChart)),
            QStringList { "IOUT" });
        QVERIFY(temp->limitsAxis());
        const QStringList limits = temp->limitsAxis()->categoriesLabels();
        QVERIFY(limits.join(' ').contains("EOT_w") && limits.join(' ').contains("EOT_f"));
        feed(readingSample(1000), true);
        QVERIFY(page->lVin->isVisibleTo(page) && page->lVinStatus->isVisibleTo(page));
        QCOMPARE(page->lIntTempStatic->text(), QStringLiteral("TEMP:"));
        QCOMPARE(page->lIntTempStatusStatic->text(), QStringLiteral("TEMP:"));
        for (QWidget* widget : QList<QWidget*> { page->lExtTemp, page->lExtTempUnits,
                 page->lExtTempStatus, page->lExtTempStatusIcon, page->lExtTempStatic,
                 page->lExtTempStatusStatic })
            QVERIFY2(!widget->isVisibleTo(page), qPrintable(widget->objectName()));
        QCOMPARE(pointCount(temp, 0), 1);
        QCOMPARE(page->lIntTemp->text(),
            QString::number(single->convertIntTemp(readingSample(1000).readTemperature2), 'f', 1));
    }

    // RD52xx: the internal and one external series; the external label shows
    // sensor 0 whatever the phase count; the current shows its total.
    void twoPhaseModel()
    {
        fixture.reset();
        setGlobalModel(dualModel, QString(), true);
        DeviceManager::instance()->selectDevice(dual);
        makePage();
        MonitoringPlot* temp = page->core()->plot(MonitorPageWidgets::TempChart);
        QCOMPARE(seriesNames(temp), (QStringList { "CTRL", "PT" }));
        QCOMPARE(seriesNames(page->core()->plot(MonitorPageWidgets::IOutChart)),
            QStringList { "IOUT" });
        QCOMPARE(page->lIntTempStatic->text(), QStringLiteral("CTRL TEMP:"));
        QCOMPARE(page->lExtTempStatic->text(), QStringLiteral("PT TEMP:"));
        QVERIFY(dual->isExtTempCalibrated(-1));
        SDeviceMonitorData data = readingSample(1000);
        data.readTemperature1[1] = 3000;
        feed(data, true, dualId);
        QCOMPARE(pointCount(temp, 1), 1);
        QCOMPARE(page->core()->averagingWindow(MonitorPageWidgets::ExtTemp, 1).size(), 0);
        QCOMPARE(page->lExtTemp->text(),
            QString::number(dual->convertExtTemp(data.readTemperature1[0], 0), 'f', 1));
        QVERIFY(page->lExtTemp->isVisibleTo(page));
        QCOMPARE(page->lIout->text(), QString::number(dual->convertIOut(data.readIout[0], false), 'f', 2));
    }

    // With the Expert flag the phases get series of their own, and the
    // label shows both phases while they are plotted.
    void twoPhaseCurrentsInExpertMode()
    {
        ModeFlags::expert = true;
        fixture.reset();
        setGlobalModel(dualModel, QString(), true);
        DeviceManager::instance()->selectDevice(dual);
        makePage();
        MonitoringPlot* iout = page->core()->plot(MonitorPageWidgets::IOutChart);
        const QChar phase(0x00D8);
        QCOMPARE(seriesNames(iout),
            (QStringList { "Total", QString(phase) + "0", QString(phase) + "1" }));
        QVERIFY(!iout->series().at(1)->isVisible());
        SDeviceMonitorData data = readingSample(1000);
        data.readIout[1] = 4096;
        data.readIout[2] = 2048;
        feed(data, true, dualId);
        QCOMPARE(pointCount(iout, 2), 1);
        QCOMPARE(page->lIout->text(),
            QString::number(dual->convertIOut(data.readIout[0], false), 'f', 2));
        model->ShowTotalIOut.setValue(false);
        QVERIFY(iout->series().at(1)->isVisible());
        feed(data, true, dualId);
        QCOMPARE(page->lIout->text(),
            QStringLiteral("%1 | %2")
                .arg(dual->convertIOut(4096, false), 0, 'f', 2)
                .arg(dual->convertIOut(2048, false), 0, 'f', 2));
    }

private:
    void makePage()
    {
        fixture = std::make_unique<PageInTabs<BelvantaMonitorTab>>(model);
        page = fixture->page;
        page->refreshUi();
        statusTexts = { page->lVinStatus, page->lVoutStatus, page->lIoutStatus,
            page->lIntTempStatus, page->lExtTempStatus, page->lCMLStatus, page->lOFFStatus,
            page->lPGoodStatus };
        statusIcons = { page->lVinStatusIcon, page->lVoutStatusIcon, page->lIoutStatusIcon,
            page->lIntTempStatusIcon, page->lExtTempStatusIcon, page->lCMLStatusIcon,
            page->lOFFStatusIcon, page->lPGoodStatusIcon };
    }

    QImage iconOf(int line) const
    {
        return statusIcons[line]->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // Every reading from one direct-format word; status all quiet.
    static SDeviceMonitorData readingSample(int raw = 1000)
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

    void feed(const SDeviceMonitorData& data, bool readings, const SDeviceId& id = singleId)
    {
        DeviceManager::instance()->findDevice(id)->setMonitorData(data);
        page->deviceMonitored(id, readings);
    }

    QList<QByteArray> csvRows() const
    {
        QList<QByteArray> lines = fileContents(page->core()->exporter()->filePath()).split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    QThread parked;
    BelvantaDataModel* model = nullptr;
    Device* single = nullptr;
    Device* dual = nullptr;
    std::unique_ptr<PageInTabs<BelvantaMonitorTab>> fixture;
    BelvantaMonitorTab* page = nullptr;
    QList<QLabel*> statusTexts;
    QList<QLabel*> statusIcons;
};

VRC_TEST_MAIN(TestBelvantaMonitorSamples)
#include "tst_belvantamonitorsamples.moc"
