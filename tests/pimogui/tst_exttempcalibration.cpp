#include "CalibrationFixture.h"

#include "DMWidgets.h"
#include "Globals.h"
#include "PimoCalibrateExtTemp.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace caltest;

namespace {

template <typename T>
T* child(QWizard& wizard, const char* name)
{
    return wizard.currentPage()->findChild<T*>(QLatin1String(name));
}

// Presses Measure on the current page and waits until it is enabled again.
void measureExtTemp(QWizard& wizard)
{
    QPushButton* button = child<QPushButton>(wizard, "pbMeasure");
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
}

QByteArray sensors(const QList<double>& trueOffsets, double temperature)
{
    QStringList phases;
    for (double offset : trueOffsets)
        phases << QStringLiteral(R"({"temperature": %1, "sensitivity": -2.2, "sensorOffset": %2})")
                      .arg(temperature)
                      .arg(offset);
    return QStringLiteral(R"("load": {"amps": 0, "phases": [%1]})")
        .arg(phases.join(QLatin1String(", ")))
        .toLatin1();
}

} // namespace

class TestExtTempCalibration : public QObject {
    Q_OBJECT

private:
    QThread m_thread;

private slots:
    void initTestCase() { startWorkers(m_thread); }
    void cleanupTestCase() { stopWorkers(m_thread); }

    void init()
    {
        ModeFlags::debug = false;
        CommonDataModel* model = workingModel();
        model->ExtTempCalMeasure.setValue(25);
        for (DMTDouble* offset : model->extTempOffsetList)
            offset->setValue(0);
        model->ExtTempCalDevice.setValue(QString());
        model->ExtTempCalSen.setValue(0);
    }

    void offsets_data()
    {
        QTest::addColumn<double>("measured");
        QTest::addColumn<double>("sensitivity");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("offset");
        QTest::newRow("5 C too high") << 30.0 << -2.2 << 600.0 << 589.0;
        QTest::newRow("half rounds up") << 25.25 << -2.0 << 600.0 << 600.0;
        QTest::newRow("negative half rounds up") << 26.25 << -2.0 << 0.0 << -2.0;
        QTest::newRow("exact") << 25.0 << -2.2 << 612.0 << 612.0;
    }

    void offsets()
    {
        QFETCH(double, measured);
        QFETCH(double, sensitivity);
        QFETCH(double, current);
        QFETCH(double, offset);
        QCOMPARE(PimoCalibrateExtTemp::offsetFor(measured, 25, sensitivity, current), offset);
    }

    void usableOffsets()
    {
        for (double offset : { -3.0, 0.0, 1.0, 2881.0, qQNaN() })
            QVERIFY2(!PimoCalibrateExtTemp::isUsableOffset(offset), qPrintable(QString::number(offset)));
        for (double offset : { 2.0, 600.0, 2880.0 })
            QVERIFY(PimoCalibrateExtTemp::isUsableOffset(offset));
    }

    void pageTitles_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("lastTitle");
        QTest::newRow("one phase") << 1 << "Measure External Temperature ";
        QTest::newRow("three phases") << 3 << "Measure External Temperature  - phase 2";
    }

    void pageTitles()
    {
        QFETCH(int, phases);
        QFETCH(QString, lastTitle);
        workingModel()->PhaseNPhaseCfg.setValue(phases - 1);
        PimoCalibrateExtTemp wizard(nullptr, workingModel());
        wizard.show();
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Calibrate External Temperature"));
        const QList<int> ids = wizard.pageIds();
        QCOMPARE(ids.size(), phases + 2);
        QCOMPARE(wizard.page(ids.at(phases))->title(), lastTitle);
        wizard.next();
        QCOMPARE(child<QCheckBox>(wizard, "cPresent")->isVisible(), phases > 1);
        const QString instructions = child<QLabel>(wizard, "lInstructions")->text();
        QCOMPARE(instructions.startsWith(QStringLiteral("1. Verify")), phases > 1);
        QVERIFY(instructions.contains(QStringLiteral(". Press <b>'Next'</b> when complete.")));
        wizard.reject();
    }

    // The model's phase setting, whatever number a project gave it, makes
    // one to four phases.
    void phaseCountOfTheModel_data()
    {
        QTest::addColumn<double>("setting");
        QTest::addColumn<int>("phases");
        QTest::newRow("none") << 0.0 << 1;
        QTest::newRow("two") << 1.0 << 2;
        QTest::newRow("largest") << 3.0 << 4;
        QTest::newRow("beyond the largest") << 7.0 << 4;
        QTest::newRow("beyond the int range") << 1e200 << 4;
        QTest::newRow("negative") << -1.0 << 1;
        QTest::newRow("far below the int range") << -1e200 << 1;
    }

    void phaseCountOfTheModel()
    {
        QFETCH(double, setting);
        QFETCH(int, phases);
        DMTDouble& setup = workingModel()->PhaseNPhaseCfg;
        const double kept = setup.value();
        setup.setValue(setting);
        const int made = PimoCalibrateExtTemp(nullptr, workingModel()).phaseCount;
        setup.setValue(kept);
        QCOMPARE(made, phases);
    }

    void fourSensors()
    {
        CalibrationBench bench(4, sensors({ 589, 600, 612, 600 }, 25));
        QVERIFY(bench.isReady());
        Device* device = bench.device();
        CommonDataModel* model = workingModel();
        PimoCalibrateExtTemp wizard(nullptr, model);
        wizard.show();
        wizard.next();
        for (int phase = 0; phase < 3; ++phase) {
            measureExtTemp(wizard);
            QVERIFY(wizard.currentPage()->isComplete());
            QCOMPARE(child<QLabel>(wizard, "lResult")->text(),
                QStringLiteral("Measured 20 samples."));
            // The mean of the readings, to two decimals.
            const int code = bench.sim().load().sensorCode(phase);
            QCOMPARE(wizard.measuredTemperatures[phase],
                QString::number(device->convertExtTemp(code, phase), 'f', 2).toDouble());
            wizard.next();
        }
        // Phase 3 has no sensor.
        QVERIFY(!wizard.currentPage()->isComplete());
        child<QCheckBox>(wizard, "cPresent")->setChecked(false);
        QVERIFY(wizard.currentPage()->isComplete());
        wizard.next();

        const double expected[] = { 589, 600, 612 };
        for (int phase = 0; phase < 3; ++phase)
            QVERIFY2(std::fabs(wizard.offsets[phase] - expected[phase]) <= 1,
                qPrintable(QString::number(wizard.offsets[phase])));
        QCOMPARE(wizard.offsets[3], 1.0);
        const QString text = child<QLabel>(wizard, "lConclusion")->text();
        QVERIFY(text.startsWith(QStringLiteral("Known external temperature was <b>25.00</b> ")));
        QVERIFY(text.contains(QStringLiteral("=> Phase 3, External temperature sensor not present<br>")));

        wizard.accept();
        for (int phase = 0; phase < 4; ++phase)
            QCOMPARE(model->extTempOffsetList.at(phase)->value(), wizard.offsets[phase]);
        QCOMPARE(model->ExtTempCalDevice.toString(), device->getDeviceInfo().mfrSerial);
        QCOMPARE(model->ExtTempCalSen.value(), -2.2);
        QCOMPARE(model->ExtTempCalSenEnable.value(),
            std::trunc(device->getDataModel()->ExtTempSenEnable.value()));
    }

    void unusableOffsetStoresNothing()
    {
        // A sensor whose offset comes out at 1 mV (the "not present" mark).
        CalibrationBench bench(1, sensors({ 1 }, 25));
        QVERIFY(bench.isReady());
        CommonDataModel* model = workingModel();
        PimoCalibrateExtTemp wizard(nullptr, model);
        wizard.show();
        wizard.next();
        measureExtTemp(wizard);
        wizard.next();
        QVERIFY(!PimoCalibrateExtTemp::isUsableOffset(wizard.offsets[0]));
        QVERIFY(!wizard.resultsComplete());
        wizard.accept();
        QCOMPARE(model->extTempOffsetList.at(0)->value(), 0.0);
        QCOMPARE(model->ExtTempCalDevice.toString(), QString());
    }

    void zeroSensitivityStoresNothing()
    {
        // Without a sensitivity the reading cannot move the offset: the
        // device's current 600 mV would come back as the result.
        CalibrationBench bench(1, sensors({ 589 }, 25));
        QVERIFY(bench.isReady());
        bench.device()->getDataModel()->ExtTempSen.setValue(0);
        CommonDataModel* model = workingModel();
        PimoCalibrateExtTemp wizard(nullptr, model);
        wizard.show();
        wizard.next();
        measureExtTemp(wizard);
        QVERIFY(wizard.currentPage()->isComplete());
        wizard.next();
        QVERIFY(!wizard.resultsComplete());
        QVERIFY(child<QLabel>(wizard, "lConclusion")
                    ->text()
                    .contains(QStringLiteral("=> Phase 0, no offset can be calculated")));
        wizard.accept();
        QCOMPARE(model->extTempOffsetList.at(0)->value(), 0.0);
        QCOMPARE(model->ExtTempCalDevice.toString(), QString());
    }

    void togglingDropsTheMeasurementUnderWay()
    {
        CalibrationBench bench(2, sensors({ 589, 600 }, 25));
        QVERIFY(bench.isReady());
        PimoCalibrateExtTemp wizard(nullptr, workingModel());
        wizard.show();
        wizard.next();
        auto* present = child<QCheckBox>(wizard, "cPresent");
        child<QPushButton>(wizard, "pbMeasure")->click();
        present->setChecked(false);
        present->setChecked(true);
        bench.drain();
        QTest::qWait(10);
        QCOMPARE(wizard.measuredTemperatures[0], PimoCalibrateExtTemp::notMeasured);
        QVERIFY(!wizard.currentPage()->isComplete());
        QCOMPARE(child<QLabel>(wizard, "lResult")->text(),
            QStringLiteral("No measurement taken yet..."));
        measureExtTemp(wizard);
        QVERIFY(wizard.currentPage()->isComplete());
        wizard.reject();
    }

    void failedReadFailsTheMeasurement()
    {
        CalibrationBench bench(1, sensors({ 600 }, 25));
        QVERIFY(bench.isReady());
        PimoCalibrateExtTemp wizard(nullptr, workingModel());
        wizard.show();
        wizard.next();
        bench.bench->bus.inject(
            familytest::serial, bustest::nak(32, QStringLiteral("iq_4001028d"), 1000));
        measureExtTemp(wizard);
        QVERIFY(child<QLabel>(wizard, "lResult")->text().startsWith(
            QStringLiteral("Measurement failed: ")));
        QVERIFY(!wizard.currentPage()->isComplete());
        QCOMPARE(wizard.measuredTemperatures[0], PimoCalibrateExtTemp::notMeasured);
        wizard.reject();
    }

    void internalTemperature()
    {
        CalibrationBench bench(1, R"("telemetry": {"temperature2": 1600})");
        QVERIFY(bench.isReady());
        CommonDataModel* model = workingModel();
        PimoCalibrateExtTemp wizard(nullptr, model);
        wizard.show();
        auto* button = child<QPushButton>(wizard, "pbGetIntTemp");
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
        const double expected = bench.device()->convertIntTemp(1600);
        QVERIFY(expected > 0 && expected < 100);
        QCOMPARE(model->ExtTempCalMeasure.roundedValue(),
            model->ExtTempCalMeasure.round(expected, 0));

        // Every read failing keeps what the field holds.
        model->ExtTempCalMeasure.setValue(31);
        bench.bench->bus.inject(
            familytest::serial, bustest::nak(32, QStringLiteral("iq_4001028e"), 1000));
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 30000);
        QCOMPARE(model->ExtTempCalMeasure.value(), 31.0);
        wizard.reject();
    }
};

VRC_TEST_MAIN(TestExtTempCalibration)
#include "tst_exttempcalibration.moc"
