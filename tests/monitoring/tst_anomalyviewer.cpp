// The anomaly dock against simulated Pimo devices polled by the monitoring
// manager (the PmBus manager on this thread, so a tick runs to its reply):
// its status texts, flag labels, plots, distribution range, test mode and
// PCA button.
#include "AnomalyTestSupport.h"
#include "AnomalyViewer.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GaussianPlot.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "LogCapture.h"
#include "MonitoringPlot.h"
#include "MonitoringTestSupport.h"
#include "MonitoringZoomChartView.h"
#include "PimoOtpMap.h"
#include "ShowEigen.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"
#include "ui_AnomalyViewer.h"

#include <QLabel>
#include <QPointer>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>
#include <QFontMetrics>
#include <QtTest>

using namespace anomalytest;
using namespace familytest;
using namespace monitoringtest;

namespace {

const int anomalyAddress = 0x40; // anomaly firmware, pre-configured
const int oldAddress = 0x42; // older firmware, not configured

// A record of the buffer: load current, output voltage, major, minor.
QByteArray anomalyBlock(int major2)
{
    return QStringLiteral("[ [100, 200, 150, 20], [700, 900, 800, 50], [1, 2, %1, 3], "
                          "[4, 5, 6, 7] ]")
        .arg(major2)
        .toLatin1();
}

// Full, overwritten, seven records unread; the major mean of the first is
// 0.5 in LINEAR11.
QByteArray anomalyBuffer()
{
    QByteArray blocks;
    for (int i = 0; i < 7; ++i)
        blocks += (i ? ", " : "") + anomalyBlock(0xF801 - 0x10000);
    return R"({ "full": true, "overwrite": true, "blocks": [ )" + blocks + " ] }";
}

int pointCount(const MonitoringPlot* plot)
{
    int count = 0;
    for (int series = 0; series < plot->seriesCount(); ++series)
        count += plot->samples(series).size();
    return count;
}

int pointsEverywhere(const AnomalyViewer& dock)
{
    return pointCount(dock.loadCurrent()) + pointCount(dock.outputVoltage())
        + pointCount(dock.major()) + pointCount(dock.minor());
}

double lastValue(const MonitoringPlot* plot, int series)
{
    const QVector<QPointF> samples = plot->samples(series);
    return samples.isEmpty() ? qQNaN() : samples.last().y();
}

bool plotsRunning(const AnomalyViewer& dock)
{
    return dock.loadCurrent()->isRunning() && dock.outputVoltage()->isRunning()
        && dock.major()->isRunning() && dock.minor()->isRunning();
}

bool plotsStopped(const AnomalyViewer& dock)
{
    return !dock.loadCurrent()->isRunning() && !dock.outputVoltage()->isRunning()
        && !dock.major()->isRunning() && !dock.minor()->isRunning();
}

QStringList noteTexts(const AnomalyViewer& dock)
{
    QStringList texts;
    for (const QLabel* note : dock.statusNotes())
        texts << note->text();
    return texts;
}

QStringList fiveTimes(const QString& text)
{
    return QStringList { text, text, text, text, text };
}

// The MFR_FAULT_MODE writes among the device's transactions.
QList<QByteArray> faultModeWrites(SimulatedFamilyDevice& device)
{
    QList<QByteArray> writes;
    for (const QByteArray& bytes : device.transactions()) {
        if (bytes.size() == 2 && quint8(bytes.at(0)) == 0xDC)
            writes << bytes;
    }
    return writes;
}

} // namespace

class TestAnomalyViewer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Bench> bench;
    Device* anomalyDevice = nullptr;
    Device* oldDevice = nullptr;

    Device* connect(int address)
    {
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        return dm()->findDevice(SDeviceId(serial, char(address), 0));
    }

    // A record delivered as the monitoring manager relays it.
    void deliver(Device* device, const SDeviceAnomalyData& data)
    {
        device->setAnomalyData(data);
        emit mm()->deviceAnomalyed(device->getDeviceId(), true);
    }

    // The working configuration loaded, with a VOUT divider and an IOUT read
    // factor (the default project has neither).
    void loadConfiguration()
    {
        anomalyDevice->loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        anomalyDevice->getDataModel()->VOutFbDiv.setValue(0.5);
        anomalyDevice->getDataModel()->MfrIoutRdFactor.setValue(40);
        QVERIFY(std::isfinite(anomalyDevice->convertVOut(800)));
        QVERIFY(anomalyDevice->convertIOut(150, false) > 0);
    }

private slots:
    void initTestCase()
    {
        startDeviceListForSimulatedFamilies();
        bench = std::make_unique<Bench>(
            pimo(pimoFields(anomalyRevision, anomalyBuffer()), anomalyAddress) + ", "
            + pimo(QByteArray(), oldAddress));
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        anomalyDevice = connect(anomalyAddress);
        oldDevice = connect(oldAddress);
        QVERIFY(anomalyDevice && anomalyDevice->isInitialized());
        QVERIFY(anomalyDevice->isFwSupported() && anomalyDevice->isConfigurationKnown());
        QVERIFY(oldDevice && oldDevice->isInitialized() && oldDevice->isFwSupported());
        QVERIFY(!oldDevice->isConfigurationKnown());
    }

    void cleanupTestCase()
    {
        mm()->stop();
        bench.reset();
    }

    void init()
    {
        dm()->selectDevice(anomalyDevice);
        mm()->start();
    }

    // The four statistics plots label their values as every monitoring plot
    // does, each with the height its labels need.
    void statisticPlotsLabelElevenTicks()
    {
        AnomalyViewer dock;
        dock.initializePlots();
        for (MonitoringPlot* plot :
            { dock.loadCurrent(), dock.outputVoltage(), dock.minor(), dock.major() }) {
            QCOMPARE(plot->valueAxis()->tickCount(), 11);
            const int line = QFontMetrics(plot->valueAxis()->labelsFont()).lineSpacing();
            QVERIFY(plot->chartView()->minimumHeight() >= 11 * line);
        }
    }

    void statusFollowsMonitoringAndDevice()
    {
        AnomalyViewer dock;
        dm()->selectDevice(anomalyDevice);
        mm()->start();
        QCOMPARE(noteTexts(dock), fiveTimes(QString()));
        QVERIFY(plotsRunning(dock));
        SDeviceAnomalyData data;
        data.empty = false;
        deliver(anomalyDevice, data);
        QCOMPARE(pointCount(dock.major()), 4);

        // Firmware not supported: stopped and cleared.
        anomalyDevice->setFwSupported(false);
        emit dm()->deviceInfoChanged(*anomalyDevice);
        anomalyDevice->setFwSupported(true);
        QCOMPARE(noteTexts(dock), fiveTimes("Monitoring not possible,\nno device selected."));
        QVERIFY(plotsStopped(dock));
        QCOMPARE(pointsEverywhere(dock), 0);

        emit dm()->deviceInfoChanged(*anomalyDevice);
        QVERIFY(plotsRunning(dock));
        deliver(anomalyDevice, data);

        // A device whose configuration is not known: stopped, points kept.
        dm()->selectDevice(oldDevice);
        emit dm()->deviceInfoChanged(*oldDevice);
        QCOMPARE(noteTexts(dock),
            fiveTimes("Monitoring not possible,\nconfiguration of device required."));
        QVERIFY(plotsStopped(dock));
        QCOMPARE(pointCount(dock.major()), 4);

        dm()->selectDevice(static_cast<Device*>(nullptr));
        dock.refreshUi();
        QCOMPARE(noteTexts(dock), fiveTimes("Monitoring not possible,\nno device selected."));

        // Monitoring off: a record that arrives is not shown.
        dm()->selectDevice(anomalyDevice);
        mm()->stop();
        QCOMPARE(noteTexts(dock), fiveTimes("Monitoring turned OFF"));
        QVERIFY(plotsStopped(dock));
        const int kept = pointsEverywhere(dock);
        data.unread = 5;
        deliver(anomalyDevice, data);
        QCOMPARE(pointsEverywhere(dock), kept);
        QCOMPARE(dock.form()->lUnreadCount->text(), QStringLiteral("Unrd: 0"));

        mm()->start();
        QCOMPARE(noteTexts(dock), fiveTimes(QString()));
        for (const QLabel* note : dock.statusNotes())
            QVERIFY(note->isHidden());
    }

    // The whole way from the device's buffer: flags, the major and minor
    // plots, and current and voltage only with their factors known.
    void recordsFromTheDevice()
    {
        AnomalyViewer dock;
        // Neither factor programmed in the device's OTP image.
        QVERIFY(!anomalyDevice->isConfigurationLoaded());
        const auto* map
            = qobject_cast<const PimoOtpMap*>(anomalyDevice->getDeviceInfo().globalModel->otpMap);
        QVERIFY(map);
        QMap<int, int>& otp = anomalyDevice->getDeviceInfo().otp;
        const QMap<int, int> programmed = otp;
        otp.insert(map->MFR_IOUT_RD_FACTOR.startAddress(), 0);
        otp.insert(map->PMB_VOUT_SCALE_MONITOR.startAddress(), 0);
        QVERIFY(!anomalyDevice->isIoutReadFactorKnown());
        QVERIFY(!anomalyDevice->isVOutFbDivKnown());
        QVERIFY(tickAnomaly());
        QCOMPARE(dock.form()->lFull->text(), QStringLiteral("Full: Y"));
        QCOMPARE(dock.form()->lEmpty->text(), QStringLiteral("Emty: N"));
        QCOMPARE(dock.form()->lOverwrite->text(), QStringLiteral("Ovrw: Y"));
        QCOMPARE(dock.form()->lUnreadCount->text(), QStringLiteral("Unrd: 7"));
        QCOMPARE(lastValue(dock.major(), 2), 0.5);
        QCOMPARE(pointCount(dock.major()), 4);
        QCOMPARE(pointCount(dock.minor()), 4);
        QCOMPARE(lastValue(dock.minor(), 3), 7.0);
        QCOMPARE(pointCount(dock.loadCurrent()), 0);
        QCOMPARE(pointCount(dock.outputVoltage()), 0);

        // Known with the configuration loaded.
        otp = programmed;
        loadConfiguration();
        QVERIFY(anomalyDevice->isIoutReadFactorKnown() && anomalyDevice->isVOutFbDivKnown());
        QVERIFY(tickAnomaly());
        QCOMPARE(dock.form()->lUnreadCount->text(), QStringLiteral("Unrd: 6"));
        QCOMPARE(pointCount(dock.loadCurrent()), 4);
        QCOMPARE(pointCount(dock.outputVoltage()), 4);
        const int words[2][4] = { { 100, 200, 150, 20 }, { 700, 900, 800, 50 } };
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(
                lastValue(dock.loadCurrent(), k), anomalyDevice->convertIOut(words[0][k], false));
            QCOMPARE(lastValue(dock.outputVoltage(), k), anomalyDevice->convertVOut(words[1][k]));
        }

        // A record flagged empty: the flags only.
        SDeviceAnomalyData empty = anomalyDevice->getAnomalyData();
        empty.empty = true;
        empty.unread = 0;
        const int before = pointsEverywhere(dock);
        deliver(anomalyDevice, empty);
        QCOMPARE(dock.form()->lEmpty->text(), QStringLiteral("Emty: Y"));
        QCOMPARE(dock.form()->lUnreadCount->text(), QStringLiteral("Unrd: 0"));
        QCOMPARE(pointsEverywhere(dock), before);
    }

    // The power distribution: only while asked for, over -10 to 50 until a
    // refresh brings the working model's IOutMax.
    void distributionRange()
    {
        loadConfiguration();
        SDeviceAnomalyData data;
        data.empty = false;
        const qint16 record0[4] = { 100, 200, 150, 20 };
        const qint16 record1[4] = { 700, 900, 800, 50 };
        std::copy(record0, record0 + 4, data.records[0]);
        std::copy(record1, record1 + 4, data.records[1]);

        AnomalyViewer dock;
        QCOMPARE(dock.distributionMin(), -10);
        QCOMPARE(dock.distributionMax(), 50);
        QVERIFY(dock.powerDistribution()->chartView()->isHidden());
        deliver(anomalyDevice, data);
        QVERIFY(!dock.powerDistribution()->curve());

        dock.form()->cPlotPowerDist->setChecked(true);
        QVERIFY(!dock.powerDistribution()->chartView()->isHidden());
        QVERIFY(!dock.form()->lPowerDist->isHidden());
        deliver(anomalyDevice, data);
        QCOMPARE(dock.powerDistribution()->positions().size(), 13);
        QCOMPARE(dock.powerDistribution()->positions().first(), -10.0);
        const double v = anomalyDevice->convertVOut(800);
        const double mean = anomalyDevice->convertIOut(150, false) * v;
        const double sd = anomalyDevice->convertIOut(20, false) * v;
        QCOMPARE(dock.powerDistribution()->positionAxis()->titleText(),
            QStringLiteral("min %1, max %2, mean %3, SD %4")
                .arg(anomalyDevice->convertIOut(100, false) * v, 0, 'f', 2)
                .arg(anomalyDevice->convertIOut(200, false) * v, 0, 'f', 2)
                .arg(mean, 0, 'f', 2)
                .arg(sd, 0, 'f', 2));

        DMTDouble& iOutMax = currentGlobalModel->dataModel->IOutMax;
        const double kept = iOutMax.value();
        iOutMax.setValue(35.7);
        dock.refreshUi();
        QCOMPARE(dock.distributionMin(), 0);
        QCOMPARE(dock.distributionMax(), int(iOutMax.value()));
        deliver(anomalyDevice, data);
        QCOMPARE(dock.powerDistribution()->positions().first(), 0.0);
        QCOMPARE(dock.powerDistribution()->positions().last(), 5.0 * (int(iOutMax.value()) / 5));

        // An IOutMax beyond the int range: clamped, and the positions capped.
        const double maximum = iOutMax.maximum();
        iOutMax.setMaximum(1e13);
        iOutMax.setValue(1e12);
        dock.refreshUi();
        iOutMax.setMaximum(maximum);
        QCOMPARE(dock.distributionMax(), int(GaussianPlot::rangeLimit));
        deliver(anomalyDevice, data);
        QVERIFY(dock.powerDistribution()->positions().size() <= GaussianPlot::maxPositions);

        dock.form()->cPlotPowerDist->setChecked(false);
        QVERIFY(dock.powerDistribution()->chartView()->isHidden());
        QVERIFY(dock.form()->lPowerDist->isHidden());
        iOutMax.setValue(kept);
    }

    void testModeIsWrittenOnClick_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("style");
        QTest::newRow("load step sweep") << "Load step sweep" << 2 << "LOAD STEP SWEEP"
                                         << "color: orange;";
        QTest::newRow("normal") << "Normal mode" << 0 << "NORMAL MODE"
                                << "color: green;";
        QTest::newRow("power system stability")
            << "Power system stability" << 3 << "POWER SYSTEM STABILITY"
            << "color: orange;";
    }

    void testModeIsWrittenOnClick()
    {
        QFETCH(QString, mode);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(QString, style);
        SimulatedFamilyDevice& simulated = bench->device(anomalyAddress);
        simulated.clearTransactions();
        AnomalyViewer dock;
        // Building the dock writes nothing.
        QVERIFY(faultModeWrites(simulated).isEmpty());
        QCOMPARE(dock.form()->lMode->text(), QStringLiteral("NORMAL MODE"));
        QVERIFY(dock.form()->fTestMode->isHidden());

        dock.form()->cbTestSelection->setCurrentText(mode);
        dock.form()->pbTest->click();
        QCOMPARE(dock.form()->lMode->text(), shown);
        QCOMPARE(dock.form()->lMode->styleSheet(), style);
        const QList<QByteArray> writes = faultModeWrites(simulated);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(int(writes.first().at(1)), value);
    }

    // Only a Pimo with anomaly firmware is given a test mode.
    void testModeNotWrittenElsewhere()
    {
        AnomalyViewer dock;
        dock.form()->cbTestSelection->setCurrentText(QStringLiteral("Load step sweep"));
        SimulatedFamilyDevice& simulated = bench->device(oldAddress);
        simulated.clearTransactions();
        dm()->selectDevice(oldDevice);
        vrctest::LogCapture log;
        dock.form()->pbTest->click();
        QCOMPARE(dock.form()->lMode->text(), QStringLiteral("LOAD STEP SWEEP"));
        QVERIFY(faultModeWrites(simulated).isEmpty());
        QVERIFY(log.contains(QStringLiteral("Test mode not written")));

        log.clear();
        dm()->selectDevice(static_cast<Device*>(nullptr));
        dock.form()->pbTest->click();
        QVERIFY(log.contains(QStringLiteral("no device selected")));
    }

    // The view reads both sets from the device; with -debug too, the
    // device's own bytes are shown.
    void eigenvectorViewReadsTheDevice()
    {
        DMTDouble& phases = currentGlobalModel->dataModel->PhaseNPhaseCfg;
        phases.setValue(1);
        {
            ShowEigen view;
            QCOMPARE(view.pendingReplies(), 0);
            QCOMPARE(view.twVectors->item(0, 1)->text(), QStringLiteral("0.694183\n0.694214"));
            QCOMPARE(view.twComponents->item(0, 0)->text(), QStringLiteral("Major\nMajor"));
        }

        SimulatedFamilyDevice& simulated = bench->device(anomalyAddress);
        const auto commands = simulated.commands();
        auto changed = commands;
        changed[0xB5].value = pcaAnswer(2, 0x1, { 32 }, { 0, 0, 0, 0, 0, 0, q15(-0.5) });
        simulated.setCommands(changed);
        ModeFlags::debug = true;
        ShowEigen view;
        ModeFlags::debug = false;
        simulated.setCommands(commands);
        QCOMPARE(view.twComponents->item(0, 0)->text(), QStringLiteral("Minor\nMajor"));
        QCOMPARE(view.twValues->item(0, 0)->text(), QStringLiteral("2.000000\n0.437500"));
        QCOMPARE(
            view.twVectors->item(1, 0)->text().section('\n', 0, 0), QStringLiteral("-0.500000"));
    }

    void pcaButtonOpensAView()
    {
        QPointer<ShowEigen> view;
        {
            AnomalyViewer dock;
            for (int i = 0; i < 2; ++i)
                dock.form()->pbEigenvectors->click();
            QList<ShowEigen*> views;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* eigen = qobject_cast<ShowEigen*>(widget))
                    views << eigen;
            }
            QCOMPARE(views.size(), 2);
            view = views.first();
            QVERIFY(view->isVisible() && !view->isModal());
            const Qt::WindowFlags flags = view->windowFlags();
            QVERIFY(flags & Qt::WindowTitleHint);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));

            // A closed view goes.
            QPointer<ShowEigen> closed = views.last();
            closed->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(closed.isNull());
            QVERIFY(view);
        }
        // One still open goes with the dock.
        QVERIFY(view.isNull());
    }
};

VRC_TEST_MAIN(TestAnomalyViewer)
#include "tst_anomalyviewer.moc"
