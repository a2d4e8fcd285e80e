#include "CalibrationFixture.h"

#include "BusyState.h"
#include "DMWidgets.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "PCCWPConclusion.h"
#include "PCCWPMeasure.h"
#include "PimoCalibrateCurrent.h"
#include "TestEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

using namespace caltest;

namespace {

// Registers the preparation touches, by name.
QSet<int> calibrationRegisters(SimulatedFamilyDevice& sim)
{
    QSet<int> set;
    for (const char* name : { "CMC_FEATURES_CTRL", "VRC_CBCEN", "VRC_ICTL", "VRC_PHCTL",
             "VRC_PHDISABLE" })
        set << sim.registerAddress(QLatin1String(name));
    for (int p = 0; p < 4; ++p) {
        set << sim.registerAddress(QStringLiteral("CMC_IOUT_CAL_GAIN_OFFSET%1").arg(p));
        set << sim.registerAddress(QStringLiteral("VRC_ISTC%1").arg(p));
    }
    return set;
}

// What the device holds in the given registers.
QMap<int, quint32> registerValues(SimulatedFamilyDevice& sim, const QSet<int>& registers)
{
    QMap<int, quint32> values;
    for (int address : registers)
        values.insert(address, sim.registerValue(address));
    return values;
}

// Registers a device starts with that the calibration must not keep cleared.
const QByteArray distortingRegisters = R"("registers": {
    "CMC_MFR_IOUT_RD_FACTOR": 4,
    "CMC_IOUT_CAL_GAIN_OFFSET0": "0x1010", "CMC_IOUT_CAL_GAIN_OFFSET1": "0x1010",
    "CMC_IOUT_CAL_GAIN_OFFSET2": "0x1010", "CMC_IOUT_CAL_GAIN_OFFSET3": "0x1010",
    "VRC_ISTC0": "0x90", "VRC_ISTC1": "0x90", "VRC_ISTC2": "0x90", "VRC_ISTC3": "0x90",
    "VRC_CBCEN": "0x10F", "VRC_ICTL": "0x1800000", "CMC_FEATURES_CTRL": "0x0123" })";

QPushButton* measureButton(QWizard& wizard)
{
    return wizard.currentPage()->findChild<QPushButton*>(QStringLiteral("pbMeasure"));
}

QString resultText(QWizard& wizard)
{
    return wizard.currentPage()->findChild<QLabel*>(QStringLiteral("lResult"))->text();
}

// Presses Measure on the current page and waits until the page is done with it.
void measure(QWizard& wizard)
{
    QPushButton* button = measureButton(wizard);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled() || !wizard.isVisible(), 30000);
}

} // namespace

class TestCurrentCalibration : public QObject {
    Q_OBJECT

private:
    QThread m_thread;

private slots:
    void initTestCase() { startWorkers(m_thread); }
    void cleanupTestCase() { stopWorkers(m_thread); }

    void init()
    {
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        CommonDataModel* model = workingModel();
        model->IOutCalLoMeasure.setValue(5);
        model->IOutCalHiMeasure.setValue(15);
        model->TcmpMode.setValue(2);
        model->DCRTc.setValue(3900);
        model->IOutCalUseLPF.setValue(true);
    }

    void gainAndOffset_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("mLo");
        QTest::addColumn<double>("mHi");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("offset");
        QTest::newRow("pimo") << 5.0 << 15.0 << 5.2 << 15.4 << 5 << true << 0.980 << -0.100;
        QTest::newRow("belvanta") << 5.0 << 15.0 << 5.2 << 15.4 << 4 << true << 0.980 << -0.100;
        QTest::newRow("other type") << 5.0 << 15.0 << 5.2 << 15.4 << 1 << true << 0.980 << -0.098;
        QTest::newRow("equal loads") << 5.0 << 5.0 << 5.2 << 15.4 << 5 << false << 0.0 << 0.0;
        QTest::newRow("high below low") << 15.0 << 5.0 << 5.2 << 15.4 << 5 << false << 0.0 << 0.0;
        QTest::newRow("equal readings") << 5.0 << 15.0 << 5.0 << 5.0 << 5 << false << 0.0 << 0.0;
        QTest::newRow("falling readings") << 5.0 << 15.0 << 15.4 << 5.2 << 5 << false << 0.0 << 0.0;
        QTest::newRow("nearly equal readings")
            << 5.0 << 15.0 << 5.0 << 5.001 << 5 << false << 0.0 << 0.0;
        QTest::newRow("gain rounds to 0") << 0.0 << 0.0001 << 0.0 << 10.0 << 5 << false << 0.0 << 0.0;
        QTest::newRow("offset beyond 100") << 5.0 << 15.0 << 205.0 << 215.0 << 5 << false << 0.0 << 0.0;
        QTest::newRow("failed reading") << 5.0 << 15.0 << qQNaN() << 15.4 << 5 << false << 0.0 << 0.0;
    }

    void gainAndOffset()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, mLo);
        QFETCH(double, mHi);
        QFETCH(int, deviceType);
        QFETCH(bool, calibrated);
        const SCurrentCalResult result = PCCWPConclusion::calibrate(lo, hi, mLo, mHi, deviceType);
        QCOMPARE(result.calibrated, calibrated);
        QCOMPARE(result.problem.isEmpty(), calibrated);
        if (!calibrated)
            return;
        QFETCH(double, gain);
        QFETCH(double, offset);
        QCOMPARE(result.gain, gain);
        QCOMPARE(result.offset, offset);
        if (deviceType == 5) {
            QCOMPARE(QString::number(PCCWPConclusion::corrected(mLo, result, 5), 'f', 3),
                QStringLiteral("4.998"));
            QCOMPARE(QString::number(PCCWPConclusion::corrected(mHi, result, 5), 'f', 3),
                QStringLiteral("14.994"));
        }
    }

    void temperatureCompensation()
    {
        double amps = 0;
        QVERIFY(PCCWPMeasure::compensate(10, 45, 3900e-6, amps));
        QCOMPARE(amps, 10 / 1.078);
        QVERIFY(PCCWPMeasure::compensate(10, 25, 3900e-6, amps));
        QCOMPARE(amps, 10.0);
        // DCRTc 100000 ppm at 15 C leaves no divisor.
        QVERIFY(!PCCWPMeasure::compensate(10, 15, 0.1, amps));
        QVERIFY(!PCCWPMeasure::compensate(10, 5, 0.1, amps));
    }

    void statistics()
    {
        double sum = 0, minimum = 0, maximum = 0, average = 0, value = 0;
        PCCWPMeasure::calculateStatistics({}, &sum, &minimum, &maximum, &average, &value);
        for (double x : { sum, minimum, maximum, average, value })
            QCOMPARE(x, -1.0);
        PCCWPMeasure::calculateStatistics(
            { 2.0, 1.0, 3.0, 2.0 }, &sum, &minimum, &maximum, &average, &value);
        QCOMPARE(sum, 8.0);
        QCOMPARE(minimum, 1.0);
        QCOMPARE(maximum, 3.0);
        QCOMPARE(average, 2.0);
        QCOMPARE(value, 2.0);
    }

    void pageTitles_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one input voltage")
            << int(PimoCalibrateCurrent::VInLevels::FromModel)
            << QStringList { "1 of 2) Measure Low Current ", "2 of 2) Measure High Current" };
        QTest::newRow("two input voltages")
            << int(PimoCalibrateCurrent::VInLevels::Two)
            << QStringList { "1 of 4) Measure Low Current at Low VIn  ",
                   "2 of 4) Measure High Current at Low VIn ",
                   "3 of 4) Measure Low Current at High VIn ",
                   "4 of 4) Measure High Current at High VIn" };
    }

    void pageTitles()
    {
        QFETCH(int, levels);
        QFETCH(QStringList, titles);
        setGlobalModel(model, revision, false);
        PimoCalibrateCurrent wizard(
            nullptr, workingModel(), PimoCalibrateCurrent::VInLevels(levels));
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Calibrate Current"));
        const QList<int> ids = wizard.pageIds();
        QCOMPARE(ids.size(), titles.size() + 2);
        QCOMPARE(wizard.page(ids.first())->title(), QStringLiteral("Introduction"));
        QCOMPARE(wizard.page(ids.last())->title(), QStringLiteral("Conclusion"));
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(wizard.page(ids.at(i + 1))->title(), titles.at(i));
            QCOMPARE(wizard.page(ids.at(i + 1))->title().size(), titles.size() == 2 ? 28 : 40);
        }
        QCOMPARE(wizard.twoInputVoltages, titles.size() == 4);
    }

    // The model's phase setting, whatever number a project gave it, makes
    // one to four phases.
    void phaseCountOfTheModel_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<int>("phases");
        QTest::newRow("two") << 1.0 << 2;
        QTest::newRow("beyond the largest") << 7.0 << 4;
        QTest::newRow("beyond the int range") << 1e200 << 4;
        QTest::newRow("far below the int range") << -1e200 << 1;
    }

    void phaseCountOfTheModel()
    {
        QFETCH(double, setting);
        QFETCH(int, phases);
        setGlobalModel(model, revision, false);
        DMTDouble& setup = workingModel()->PhaseNPhaseCfg;
        const double kept = setup.value();
        setup.setValue(setting);
        const int made = PimoCalibrateCurrent(nullptr, workingModel()).phaseCount;
        setup.setValue(kept);
        QCOMPARE(made, phases);
    }

    void introduction_data()
    {
        QTest::addColumn<bool>("sensorCalibrated");
        QTest::newRow("uncalibrated sensor") << false;
        QTest::newRow("calibrated sensor") << true;
    }

    void introduction()
    {
        QFETCH(bool, sensorCalibrated);
        CalibrationBench bench(1, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4})");
        QVERIFY(bench.isReady());
        if (!sensorCalibrated) {
            for (DMTDouble* offset : bench.device()->getDataModel()->extTempOffsetList)
                offset->setValue(0);
        }
        CommonDataModel* model = workingModel();
        PimoCalibrateCurrent wizard(nullptr, model);
        wizard.show();
        auto* label = wizard.currentPage()->findChild<QLabel*>(QStringLiteral("lTempComp"));
        auto* box = wizard.currentPage()->findChild<DMWCheckBox*>(QStringLiteral("cTempComp"));
        QVERIFY(label && box);
        const QString source = model->TcmpMode.optionText(2);
        QVERIFY(!source.isEmpty());
        QCOMPARE(label->text(),
            QStringLiteral("Compensate for temperature (Source: %1)")
                .arg(sensorCalibrated ? source : QStringLiteral("Uncalibrated")));
        QCOMPARE(box->isEnabled(), sensorCalibrated);
        QCOMPARE(model->IOutCalTempComp.value(), sensorCalibrated);
        QVERIFY(wizard.findChild<QLabel*>(QStringLiteral("lMaxCurrent"))
                    ->text()
                    .startsWith(QStringLiteral("<br>* Max current limited to ")));
        QVERIFY(wizard.currentPage()->isComplete());

        // A high current not above the low one keeps Next off.
        model->IOutCalHiMeasure.setValue(5);
        QVERIFY(!wizard.currentPage()->isComplete());
        QVERIFY(!wizard.button(QWizard::NextButton)->isEnabled());
        model->IOutCalHiMeasure.setValue(15);
        QVERIFY(wizard.currentPage()->isComplete());
        wizard.reject();
    }

    void preparationAndCancel()
    {
        CalibrationBench bench(1, distortingRegisters);
        QVERIFY(bench.isReady());
        SimulatedFamilyDevice& sim = bench.sim();
        const QSet<int> registers = calibrationRegisters(sim);
        const QMap<int, quint32> before = registerValues(sim, registers);

        auto* wizard = new PimoCalibrateCurrent(nullptr, workingModel());
        QTRY_VERIFY_WITH_TIMEOUT(
            wizard->preparation() == PimoCalibrateCurrent::Preparation::Done, 30000);
        bench.drain();
        QCOMPARE(bench.registerLog(registers),
            QStringList({ "R 0x1510", "W 0x1510=0x0/0xffff", "R 0x9e80", "W 0x9e80=0x80/0xffffffff",
                "R 0x85c0", "W 0x85c0=0x0/0x10f", "R 0x9480", "W 0x9480=0x0/0x1800000",
                "R 0x004c", "R 0xa000", "R 0xa140" }));
        QCOMPARE(sim.registerValue(QStringLiteral("CMC_IOUT_CAL_GAIN_OFFSET0")), 0u);
        QCOMPARE(sim.registerValue(QStringLiteral("VRC_ISTC0")), 0x80u);
        QCOMPARE(sim.registerValue(QStringLiteral("VRC_CBCEN")), 0u);

        sim.clearRegisterLog();
        wizard->reject();
        delete wizard;
        bench.drain();
        QStringList restored;
        for (int address : { 0x004C, 0x1510, 0x85C0, 0x9480, 0x9E80, 0xA000, 0xA140 })
            restored << QStringLiteral("W 0x%1=0x%2/0xffffffff")
                            .arg(address, 4, 16, QLatin1Char('0'))
                            .arg(before.value(address), 0, 16);
        QCOMPARE(bench.registerLog(registers), restored);
        for (int address : registers)
            QCOMPARE(sim.registerValue(address), before.value(address));
    }

    void preparationOfFourPhases()
    {
        CalibrationBench bench(4, distortingRegisters);
        QVERIFY(bench.isReady());
        SimulatedFamilyDevice& sim = bench.sim();
        const QSet<int> registers = calibrationRegisters(sim);
        {
            PimoCalibrateCurrent wizard(nullptr, workingModel());
            QTRY_VERIFY_WITH_TIMEOUT(
                wizard.preparation() == PimoCalibrateCurrent::Preparation::Done, 30000);
            // Four passes; the rows without a phase number are read in each.
            const QStringList log = bench.registerLog(registers);
            QCOMPARE(log.count(QStringLiteral("R 0x85c0")), 4);
            QCOMPARE(log.count(QStringLiteral("W 0x85c0=0x0/0x10f")), 4);
            QCOMPARE(wizard.savedRegisters.size(), 13);
            sim.clearRegisterLog();
            wizard.reject();
        }
        bench.drain();
        QCOMPARE(bench.registerLog(registers).size(), 13);
        // The first read of the repeated rows holds the device's own value.
        QCOMPARE(sim.registerValue(QStringLiteral("VRC_CBCEN")), 0x10Fu);
        QCOMPARE(sim.registerValue(QStringLiteral("VRC_ICTL")), 0x1800000u);
        QCOMPARE(sim.registerValue(QStringLiteral("VRC_ISTC3")), 0x90u);
    }

    void cancelBeforePreparationEnds()
    {
        CalibrationBench bench(2, distortingRegisters);
        QVERIFY(bench.isReady());
        SimulatedFamilyDevice& sim = bench.sim();
        const QSet<int> registers = calibrationRegisters(sim);
        const QMap<int, quint32> before = registerValues(sim, registers);
        for (int wait : { 0, 1, 2, 4 }) {
            {
                PimoCalibrateCurrent wizard(nullptr, workingModel());
                QTest::qWait(wait);
                wizard.reject();
            }
            bench.drain();
            for (int address : registers)
                QCOMPARE(sim.registerValue(address), before.value(address));
        }
    }

    void failedPreparation()
    {
        // VRC registers cannot be read while the DPWM blocks are stopped.
        CalibrationBench bench(1, R"("registers": { "CMC_MFR_IOUT_RD_FACTOR": 4,
            "CMC_IOUT_CAL_GAIN_OFFSET0": "0x1010", "VRC_ISTC0": "0x90" })");
        QVERIFY(bench.isReady());
        SimulatedFamilyDevice& sim = bench.sim();
        sim.setRegisterValue(sim.registerAddress(QStringLiteral("GLUE_DPWMCNTL")), 0);
        {
            PimoCalibrateCurrent wizard(nullptr, workingModel());
            wizard.show();
            QTRY_VERIFY_WITH_TIMEOUT(
                wizard.preparation() == PimoCalibrateCurrent::Preparation::Failed, 30000);
            wizard.next();
            QVERIFY(!measureButton(wizard)->isEnabled());
            QVERIFY(resultText(wizard).startsWith(
                QStringLiteral("The device could not be prepared for calibration: ")));
            wizard.reject();
        }
        bench.drain();
        QCOMPARE(sim.registerValue(QStringLiteral("CMC_IOUT_CAL_GAIN_OFFSET0")), 0x1010u);
        QCOMPARE(sim.registerValue(QStringLiteral("VRC_ISTC0")), 0x90u);
        for (const auto& access : sim.registerLog())
            QVERIFY(!(access.write && access.address == 0x9E80));
    }

    void measurementTraffic_data()
    {
        QTest::addColumn<bool>("lpf");
        QTest::newRow("low-pass filter") << true;
        QTest::newRow("phase reading") << false;
    }

    void measurementTraffic()
    {
        QFETCH(bool, lpf);
        CalibrationBench bench(2, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
            "load": {"amps": 5}, "commands": {"0xE8": {"type": "byte", "value": "0x83", "writable": true}})");
        QVERIFY(bench.isReady());
        workingModel()->IOutCalUseLPF.setValue(lpf);
        PimoCalibrateCurrent wizard(nullptr, workingModel());
        wizard.show();
        QVERIFY(workingModel()->IOutCalTempComp.value());
        wizard.next();
        QTRY_VERIFY_WITH_TIMEOUT(measureButton(wizard)->isEnabled(), 30000);
        bench.drain();
        bench.sim().clearTransactions();
        measure(wizard);
        QVERIFY(wizard.currentPage()->isComplete());
        QCOMPARE(applicationBusyCount(), 0);

        QStringList traffic;
        for (const QByteArray& t : bench.sim().transactions()) {
            const int code = quint8(t.at(0));
            if (!QList<int>({ 0x04, 0x79, 0x8C, 0x8D, 0xE8 }).contains(code))
                continue;
            QString item = t.size() == 2
                ? QStringLiteral("%1<-%2").arg(code, 2, 16, QLatin1Char('0')).arg(quint8(t.at(1)), 2, 16, QLatin1Char('0'))
                : QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0'));
            if (!traffic.isEmpty() && traffic.last().endsWith(QLatin1Char('x') + item)) {
                const int times = traffic.last().section(QLatin1Char('x'), 0, 0).toInt();
                traffic.last() = QStringLiteral("%1x%2").arg(times + 1).arg(item);
            } else if (!traffic.isEmpty() && traffic.last() == item && t.size() == 1) {
                traffic.last() = QStringLiteral("2x%1").arg(item);
            } else {
                traffic << item;
            }
        }
        const QString phase0 = lpf ? QStringLiteral("04<-ff") : QStringLiteral("04<-00");
        const QString phase1 = lpf ? QStringLiteral("04<-ff") : QStringLiteral("04<-01");
        QCOMPARE(traffic,
            QStringList({ "e8<-01", "04<-00", "20x8d", phase0, "20x8c", "e8<-02", "04<-01", "20x8d",
                phase1, "20x8c", "79", "e8<-83" }));
        wizard.reject();
    }

    void fourPhaseCalibration_data()
    {
        QTest::addColumn<double>("temperature");
        QTest::addColumn<double>("tc");
        QTest::newRow("25 C") << 25.0 << 0.0;
        QTest::newRow("45 C, 3900 ppm, compensated") << 45.0 << 3900.0;
        QTest::newRow("85 C, 3900 ppm, compensated") << 85.0 << 3900.0;
    }

    void fourPhaseCalibration()
    {
        QFETCH(double, temperature);
        QFETCH(double, tc);
        // Sensors whose readings fall on whole codes: 2.25 mV per C is 3.2 codes.
        const double sensitivity = -2.25;
        const double sensorOffset = 585; // 832 codes
        const QString sensor = QStringLiteral(R"("sensitivity": %1, "sensorOffset": %2)")
                                   .arg(sensitivity)
                                   .arg(sensorOffset);
        const QByteArray load = QStringLiteral(R"("load": {"amps": 5, "phases": [
            {"gain": 1.02, "offset": 0.1, "tc": %1, "temperature": %2, %3},
            {"gain": 0.98, "offset": -0.2, "tc": %1, "temperature": %2, %3},
            {"gain": 1.0, "offset": 0, "tc": %1, "temperature": %2, %3},
            {"gain": 1.01, "offset": 0.05, "tc": %1, "temperature": %2, %3}]})")
                                    .arg(tc)
                                    .arg(temperature)
                                    .arg(sensor)
                                    .toLatin1();
        CalibrationBench bench(4, distortingRegisters + ", " + load);
        QVERIFY(bench.isReady());
        CommonDataModel* own = bench.device()->getDataModel();
        own->ExtTempSen.setValue(sensitivity);
        for (DMTDouble* offset : own->extTempOffsetList)
            offset->setValue(sensorOffset);
        SimulatedFamilyDevice& sim = bench.sim();
        const QSet<int> registers = calibrationRegisters(sim);
        const QMap<int, quint32> before = registerValues(sim, registers);

        CommonDataModel* model = workingModel();
        PimoCalibrateCurrent wizard(nullptr, model);
        wizard.show();
        QVERIFY(model->IOutCalTempComp.value()); // the device's sensors are calibrated
        wizard.next();
        measure(wizard);
        QVERIFY2(wizard.currentPage()->isComplete(), qPrintable(resultText(wizard)));
        QVERIFY(resultText(wizard).startsWith(QStringLiteral("Phase 0 Measured load of <b>")));
        sim.load().setAmps(15);
        wizard.next();
        measure(wizard);
        QVERIFY2(wizard.currentPage()->isComplete(), qPrintable(resultText(wizard)));
        wizard.next();

        const double gains[] = { 0.980, 1.020, 1.000, 0.990 };
        const double offsets[] = { -0.100, 0.200, 0.000, -0.050 };
        for (int p = 0; p < 4; ++p) {
            const SCurrentCalResult& result = wizard.gainOffsets[1][p];
            QVERIFY2(result.calibrated, qPrintable(result.problem));
            QVERIFY2(std::fabs(result.gain - gains[p]) <= 0.0011, qPrintable(QString::number(result.gain)));
            QVERIFY2(std::fabs(result.offset - offsets[p]) <= 0.0011,
                qPrintable(QString::number(result.offset)));
        }
        const QString conclusion
            = wizard.currentPage()->findChild<QLabel*>(QStringLiteral("lConclusion"))->text();
        QVERIFY(conclusion.contains(QStringLiteral("<b>4)</b> [Phase = 3]<br>")));

        wizard.accept();
        for (int p = 0; p < 4; ++p) {
            const IoutCalRecord* record = model->ioutCalList.at(p);
            QCOMPARE(record->Gain.value(), wizard.gainOffsets[1][p].gain);
            QCOMPARE(record->Offset.value(), wizard.gainOffsets[1][p].offset);
            QCOMPARE(record->GainLv.value(), 0.0);
            QCOMPARE(record->OffsetLv.value(), 0.0);
        }
        QCOMPARE(model->IOutCalDevice.toString(), bench.device()->getDeviceInfo().mfrSerial);
        QCOMPARE(model->IOutCalRdFactor.value(), double(ioutReadFactor));
        bench.drain();
        for (int address : registers)
            QCOMPARE(sim.registerValue(address), before.value(address));
    }

    void onePhaseTextsAndCancel()
    {
        CalibrationBench bench(1, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
            "load": {"amps": 5, "phases": [{"gain": 1.04, "offset": 0}]})");
        QVERIFY(bench.isReady());
        for (DMTDouble* offset : bench.device()->getDataModel()->extTempOffsetList)
            offset->setValue(0); // no compensation: IOut only
        CommonDataModel* model = workingModel();
        model->ioutCalList.at(0)->Gain.setValue(1.5);
        model->ioutCalList.at(0)->Offset.setValue(7);
        model->IOutCalDevice.setValue(QStringLiteral("earlier"));

        PimoCalibrateCurrent wizard(nullptr, model);
        wizard.show();
        wizard.next();
        measure(wizard);
        QCOMPARE(resultText(wizard), QStringLiteral("Measured load of <b>5.20A</b><br>"));
        sim(bench).load().setAmps(15);
        wizard.next();
        measure(wizard);
        wizard.next();
        const QString conclusion
            = wizard.currentPage()->findChild<QLabel*>(QStringLiteral("lConclusion"))->text();
        QVERIFY2(conclusion.contains(QStringLiteral(
                     "<b>1)</b> <br>&nbsp;&nbsp;&nbsp;&nbsp; Gain=0.962, Offset=0.000<br>")),
            qPrintable(conclusion));

        wizard.reject();
        QCOMPARE(model->ioutCalList.at(0)->Gain.value(), 1.5);
        QCOMPARE(model->ioutCalList.at(0)->Offset.value(), 7.0);
        QCOMPARE(model->IOutCalDevice.toString(), QStringLiteral("earlier"));
    }

    void debugModeShowsSamples()
    {
        ModeFlags::debug = true;
        CalibrationBench bench(1, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
            "load": {"amps": 5, "phases": [{"gain": 1.04, "offset": 0}]})");
        QVERIFY(bench.isReady());
        for (DMTDouble* offset : bench.device()->getDataModel()->extTempOffsetList)
            offset->setValue(0);
        PimoCalibrateCurrent wizard(nullptr, workingModel());
        wizard.show();
        wizard.next();
        measure(wizard);
        auto* table = wizard.currentPage()->findChild<QTableWidget*>(QStringLiteral("twSamples"));
        QVERIFY(table->isVisible());
        QCOMPARE(table->rowCount(), 20);
        QVERIFY(table->item(0, 2)->text().startsWith(QStringLiteral("5.200")));
        for (int column : { 0, 1, 3, 4 })
            QVERIFY(table->isColumnHidden(column));
        QVERIFY(!table->isColumnHidden(2));
        QCOMPARE(resultText(wizard),
            QStringLiteral("Measured load of <b>5.20A</b><br>  [IOut: Samples=20; Min=5.20; "
                           "Max=5.20; Avg=5.20]<br>"));
        bench.sim().load().setAmps(15);
        wizard.next();
        measure(wizard);
        wizard.next();
        const QString conclusion
            = wizard.currentPage()->findChild<QLabel*>(QStringLiteral("lConclusion"))->text();
        QVERIFY(conclusion.contains(
            QStringLiteral("Calculation: <i>reported = (offset + measured) * gain</i>")));
        QVERIFY2(conclusion.contains(QStringLiteral("LOW:  Measured=5.200, Corrected=5.003<br>")),
            qPrintable(conclusion));
        wizard.reject();
    }

    void loadEditedAfterMeasuring()
    {
        CalibrationBench bench(1, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
            "load": {"amps": 5, "phases": [{"gain": 1.0, "offset": 0}]})");
        QVERIFY(bench.isReady());
        CommonDataModel* model = workingModel();
        PimoCalibrateCurrent wizard(nullptr, model);
        wizard.show();
        wizard.next();
        measure(wizard);
        bench.sim().load().setAmps(15);
        wizard.next();
        measure(wizard);
        // The readings belong to the loads they were taken at.
        model->IOutCalHiMeasure.setValue(30);
        wizard.next();
        QVERIFY(wizard.gainOffsets[1][0].calibrated);
        QCOMPARE(wizard.gainOffsets[1][0].gain, 1.0);
        wizard.reject();
    }

    void closedWhileMeasuring()
    {
        CalibrationBench bench(2, distortingRegisters + R"(, "load": {"amps": 5},
            "commands": {"0xE8": {"type": "byte", "value": "0x83", "writable": true}})");
        QVERIFY(bench.isReady());
        SimulatedFamilyDevice& sim = bench.sim();
        const QSet<int> registers = calibrationRegisters(sim);
        const QMap<int, quint32> before = registerValues(sim, registers);
        CommonDataModel* model = workingModel();
        model->ioutCalList.at(0)->Gain.setValue(1.5);
        for (int run = 0; run < 2; ++run) {
            {
                PimoCalibrateCurrent wizard(nullptr, model);
                wizard.show();
                wizard.next();
                QTRY_VERIFY_WITH_TIMEOUT(measureButton(wizard)->isEnabled(), 30000);
                measureButton(wizard)->click();
                QTest::qWait(run * 20);
                wizard.close();
            }
            QCOMPARE(applicationBusyCount(), 0);
            bench.drain();
            for (int address : registers)
                QCOMPARE(sim.registerValue(address), before.value(address));
            QCOMPARE(quint8(sim.value(0xE8).at(0)), quint8(0x83));
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), 1.5);
        }
    }

    void compensationChangedBetweenSteps()
    {
        // A hot phase: compensated, it reads the load; uncompensated, 7.8 % more.
        CalibrationBench bench(1, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
            "load": {"amps": 5, "phases": [{"gain": 1.0, "offset": 0, "tc": 3900,
                "temperature": 45, "sensitivity": -2.25, "sensorOffset": 585}]})");
        QVERIFY(bench.isReady());
        CommonDataModel* own = bench.device()->getDataModel();
        own->ExtTempSen.setValue(-2.25);
        for (DMTDouble* offset : own->extTempOffsetList)
            offset->setValue(585);
        CommonDataModel* model = workingModel();
        model->ioutCalList.at(0)->Gain.setValue(1.5);
        PimoCalibrateCurrent wizard(nullptr, model);
        wizard.show();
        QVERIFY(model->IOutCalTempComp.value());
        wizard.next();
        measure(wizard);
        QVERIFY2(wizard.currentPage()->isComplete(), qPrintable(resultText(wizard)));

        // Back to the introduction, compensation off, on to the high current.
        wizard.back();
        auto* compensate = wizard.currentPage()->findChild<DMWCheckBox*>(QStringLiteral("cTempComp"));
        compensate->setChecked(false);
        QVERIFY(!model->IOutCalTempComp.value());
        wizard.next();
        bench.sim().load().setAmps(15);
        wizard.next();
        measure(wizard);
        QVERIFY2(wizard.currentPage()->isComplete(), qPrintable(resultText(wizard)));
        wizard.next();

        // Readings taken under different settings give no calibration.
        QVERIFY2(!wizard.gainOffsets[1][0].calibrated,
            qPrintable(QString::number(wizard.gainOffsets[1][0].gain)));
        wizard.accept();
        QCOMPARE(model->ioutCalList.at(0)->Gain.value(), 1.5);
    }

    void twoInputVoltages()
    {
        CalibrationBench bench(
            1, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4}, "telemetry": {"vin": 1700},
            "load": {"amps": 5, "phases": [{"gain": 1.02, "offset": 0.1}]})");
        QVERIFY(bench.isReady());
        for (DMTDouble* offset : bench.device()->getDataModel()->extTempOffsetList)
            offset->setValue(0);
        CommonDataModel* model = workingModel();
        PimoCalibrateCurrent wizard(nullptr, model, PimoCalibrateCurrent::VInLevels::Two);
        wizard.show();
        // The map has no low-VIn calibration registers: they are left out.
        QTRY_VERIFY_WITH_TIMEOUT(
            wizard.preparation() == PimoCalibrateCurrent::Preparation::Done, 30000);
        QCOMPARE(wizard.savedRegisters.size(), 7);
        const double loads[] = { 5, 15, 5, 15 };
        const double gains[] = { 1.02, 1.02, 1.01, 1.01 };
        for (int page = 0; page < 4; ++page) {
            bench.sim().load().setAmps(loads[page]);
            bench.sim().load().phase(0).gain = gains[page];
            wizard.next();
            QVERIFY(wizard.currentPage()->title().contains(
                page < 2 ? QLatin1String("at Low VIn") : QLatin1String("at High VIn")));
            measure(wizard);
            QVERIFY2(wizard.currentPage()->isComplete(), qPrintable(resultText(wizard)));
            QVERIFY(resultText(wizard).contains(QStringLiteral(", at input <b>")));
        }
        wizard.next();
        wizard.accept();
        const IoutCalRecord* record = model->ioutCalList.at(0);
        QCOMPARE(record->GainLv.value(), 0.980);
        QCOMPARE(record->Gain.value(), 0.990);
        QCOMPARE(record->OffsetLv.value(), wizard.gainOffsets[0][0].offset);
        QCOMPARE(record->Offset.value(), wizard.gainOffsets[1][0].offset);
    }

    void powerGoodLost_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("normal") << false;
        QTest::newRow("debug mode") << true;
    }

    void powerGoodLost()
    {
        QFETCH(bool, debug);
        CalibrationBench bench(1, distortingRegisters + R"(, "load": {"amps": 5})");
        QVERIFY(bench.isReady());
        SimulatedFamilyDevice& sim = bench.sim();
        const QSet<int> registers = calibrationRegisters(sim);
        const QMap<int, quint32> before = registerValues(sim, registers);
        ModeFlags::debug = debug;

        vrctest::DialogAnswerer answerer;
        answerer << vrctest::DialogAnswer::press(QMessageBox::Ok);
        PimoCalibrateCurrent wizard(nullptr, workingModel());
        wizard.show();
        wizard.next();
        QTRY_VERIFY_WITH_TIMEOUT(measureButton(wizard)->isEnabled(), 30000);
        sim.losePowerGoodAfterReads(10);
        measure(wizard);
        if (debug) {
            QVERIFY(wizard.isVisible());
            QVERIFY(wizard.currentPage()->isComplete());
            QCOMPARE(answerer.seen().size(), 0);
            wizard.reject();
        } else {
            QTRY_VERIFY(!wizard.isVisible());
            QCOMPARE(wizard.result(), int(QDialog::Rejected));
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().title, QStringLiteral("Device Not Running"));
            QCOMPARE(answerer.seen().first().text,
                QStringLiteral("The device is no longer running (PGOOD is OFF).\nPlease turn on "
                               "the device and try again."));
        }
        bench.drain();
        for (int address : registers)
            QCOMPARE(sim.registerValue(address), before.value(address));
    }

    void failedReadFailsTheMeasurement()
    {
        CalibrationBench bench(
            1, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4}, "load": {"amps": 5})");
        QVERIFY(bench.isReady());
        PimoCalibrateCurrent wizard(nullptr, workingModel());
        wizard.show();
        wizard.next();
        QTRY_VERIFY_WITH_TIMEOUT(measureButton(wizard)->isEnabled(), 30000);
        bench.bench->bus.inject(familytest::serial, bustest::nak(32, QStringLiteral("iq_4001028c"), 1000));
        measure(wizard);
        QVERIFY(resultText(wizard).startsWith(QStringLiteral("Measurement failed: ")));
        QVERIFY(!wizard.currentPage()->isComplete());
        QCOMPARE(applicationBusyCount(), 0);
        QVERIFY(measureButton(wizard)->isEnabled());

        // Measuring again once the bus answers completes the page.
        bench.bench->bus.sim.adapter(familytest::serial)->clearFailures();
        measure(wizard);
        QVERIFY2(wizard.currentPage()->isComplete(), qPrintable(resultText(wizard)));
        wizard.reject();
    }

private:
    static SimulatedFamilyDevice& sim(CalibrationBench& bench) { return bench.sim(); }
};

VRC_TEST_MAIN(TestCurrentCalibration)
#include "tst_currentcalibration.moc"
