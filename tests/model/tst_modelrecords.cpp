#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "PinStrapIndex.h"

#include <QtTest>

#include <cmath>
#include <memory>

// Records held by the model: compensator coefficient sets and their
// conversions, compensator ids, capacitor texts and pin-strap index texts.
class TestModelRecords : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void compensatorIdText_data();
    void compensatorIdText();

    void capacitorSetText_data();
    void capacitorSetText();
    void capacitorGroupText_data();
    void capacitorGroupText();

    void zeroPoleToPidAndBack();
    void zerosOfEachSetByItsOwnQuality_data();
    void zerosOfEachSetByItsOwnQuality();
    void conversionsStoreNoNaNOrInfinity_data();
    void conversionsStoreNoNaNOrInfinity();
    void conversionsWithoutGainClearTheOtherForm();
    void hasCoefficientsCountsFirstSetOnly();

    void pinStrapTexts_data();
    void pinStrapTexts();

private:
    std::unique_ptr<CommonDataModel> m_model;
};

namespace {

QList<DMTDouble*> coefficients(CompensatorRecord& r)
{
    return { &r.KP, &r.KI, &r.KD, &r.FD, &r.FD2, &r.KP_2, &r.KI_2, &r.KD_2, &r.FD_2, &r.FD2_2,
        &r.FNC, &r.QC, &r.K, &r.FZ1, &r.FZ2, &r.FNC_2, &r.QC_2, &r.K_2, &r.FZ1_2, &r.FZ2_2 };
}

void setZpg(CompensatorRecord& r, double k, double fnc, double qc, double fd, double k2,
    double fnc2, double qc2, double fd2)
{
    r.SwFreq.setValue(500000);
    r.K.setValue(k);
    r.FNC.setValue(fnc);
    r.QC.setValue(qc);
    r.FD.setValue(fd);
    r.K_2.setValue(k2);
    r.FNC_2.setValue(fnc2);
    r.QC_2.setValue(qc2);
    r.FD_2.setValue(fd2);
}

} // namespace

void TestModelRecords::init()
{
    m_model = std::make_unique<CommonDataModel>(DEVICE_MODEL);
    m_model->initialize();
}

void TestModelRecords::cleanup()
{
    m_model.reset();
}

void TestModelRecords::compensatorIdText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("trz of 2") << 2 << int(SCompensatorId::Trz) << QStringLiteral("Comp2_trz_11");
    QTest::newRow("default") << -1 << int(SCompensatorId::All) << QStringLiteral("Comp-1_all_-4");
    QTest::newRow("frequency of 0") << 0 << 1 << QStringLiteral("Comp0_frequency_1");
    QTest::newRow("ccm of 1") << 1 << 2 << QStringLiteral("Comp1_ccm_6");
    QTest::newRow("last of 4") << 4 << 4 << QStringLiteral("Comp4_last_20");
}

void TestModelRecords::compensatorIdText()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(QString, text);
    SCompensatorId id;
    if (index != -1 || kind != 0) {
        id.index = index;
        id.kind = kind;
    }
    QCOMPARE(id.toString(), text);
}

void TestModelRecords::capacitorSetText_data()
{
    QTest::addColumn<double>("capacitance");
    QTest::addColumn<double>("resistance");
    QTest::addColumn<double>("units");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("three equal groups")
        << 78.0 << 1900.0 << 1.0 << 1.0
        << QStringLiteral("234 \u00B5F total capacitance, 5700 \u00B5\u2126 total resistance");
    QTest::newRow("scale 2")
        << 78.0 << 1900.0 << 1.0 << 2.0
        << QStringLiteral("468 \u00B5F total capacitance, 2850 \u00B5\u2126 total resistance");
    QTest::newRow("fractions cut")
        << 33.633 << 1000.9 << 1.0 << 1.0
        << QStringLiteral("100 \u00B5F total capacitance, 3002 \u00B5\u2126 total resistance");
    QTest::newRow("no units")
        << 78.0 << 1900.0 << 0.0 << 1.0
        << QStringLiteral("0 \u00B5F total capacitance, 5700 \u00B5\u2126 total resistance");
    QTest::newRow("scale 0") << 78.0 << 1900.0 << 1.0 << 0.0
                             << QStringLiteral(
                                    "0 \u00B5F total capacitance, 0 \u00B5\u2126 total resistance");
}

void TestModelRecords::capacitorSetText()
{
    QFETCH(double, capacitance);
    QFETCH(double, resistance);
    QFETCH(double, units);
    QFETCH(double, scale);
    QFETCH(QString, text);
    SCompCap& set = m_model->capacitorSets[3];
    for (CapacitorGroup* group : set.groupList) {
        group->Units.setValue(units);
        group->Cx.setValue(capacitance);
        group->Rx.setValue(resistance);
        // What the totals slot computes.
        group->CxTotal.setValue(units * capacitance);
        group->RxTotal.setValue(resistance / (units == 0 ? 1 : units));
    }
    QCOMPARE(set.toString(scale), text);
    QCOMPARE(set.groupList.first()->RxTotal.units().at(1), QChar(0x2126));
}

void TestModelRecords::capacitorGroupText_data()
{
    QTest::addColumn<double>("capacitance");
    QTest::addColumn<QString>("text");
    QTest::newRow("78") << 78.0
                        << QStringLiteral(
                               "1 * (78 \u00B5F capacitors, 1900 \u00B5\u2126 resistors)");
    QTest::newRow("4.7") << 4.7
                         << QStringLiteral(
                                "1 * (4.7 \u00B5F capacitors, 1900 \u00B5\u2126 resistors)");
    QTest::newRow("1e6") << 1e6
                         << QStringLiteral(
                                "1 * (1e+06 \u00B5F capacitors, 1900 \u00B5\u2126 resistors)");
}

void TestModelRecords::capacitorGroupText()
{
    QFETCH(double, capacitance);
    QFETCH(QString, text);
    CapacitorGroup& group = m_model->capacitorSets[0].mlccGroup2;
    group.Cx.setValue(capacitance);
    QCOMPARE(group.toString(), text);
}

void TestModelRecords::zeroPoleToPidAndBack()
{
    CompensatorRecord& r = m_model->compensatorSets[1].ccmRecord;
    setZpg(r, 1e6, 20, 0.4, 200000, 5e5, 10, 0.25, 100000);
    r.zpgToPid();
    QVERIFY(r.KP.value() > 0);
    QCOMPARE(r.KI.roundedValue(), 2.0); // K x T
    QCOMPARE(r.KI_2.roundedValue(), 1.0);

    for (DMTDouble* v : { &r.K, &r.FNC, &r.QC, &r.K_2, &r.FNC_2, &r.QC_2 })
        v->setValue(0);
    r.pidToZpg();
    QCOMPARE(r.K.roundedValue(), 1e6);
    QCOMPARE(r.FNC.roundedValue(), 20.0);
    QCOMPARE(r.QC.roundedValue(), 0.4);
    QCOMPARE(r.K_2.roundedValue(), 5e5);
    QCOMPARE(r.FNC_2.roundedValue(), 10.0);
    QCOMPARE(r.QC_2.roundedValue(), 0.25);
    // Real zeros: FZ1 <= FZ2 and FZ1 x FZ2 = FNC^2.
    QCOMPARE(r.FZ1.roundedValue(), 10.0);
    QCOMPARE(r.FZ2.roundedValue(), 40.0);
    QVERIFY(r.FZ1_2.value() <= r.FZ2_2.value());
    QVERIFY(qAbs(r.FZ1_2.value() * r.FZ2_2.value() - 100.0) < 1e-6);
}

void TestModelRecords::zerosOfEachSetByItsOwnQuality_data()
{
    QTest::addColumn<double>("qc");
    QTest::addColumn<double>("qc2");
    QTest::addColumn<bool>("firstReal");
    QTest::addColumn<bool>("secondReal");
    QTest::newRow("both real") << 0.4 << 0.25 << true << true;
    QTest::newRow("second complex") << 0.4 << 0.8 << true << false;
    QTest::newRow("first complex") << 0.8 << 0.25 << false << true;
    QTest::newRow("both at 0.5") << 0.5 << 0.5 << true << true;
}

void TestModelRecords::zerosOfEachSetByItsOwnQuality()
{
    QFETCH(double, qc);
    QFETCH(double, qc2);
    QFETCH(bool, firstReal);
    QFETCH(bool, secondReal);
    CompensatorRecord& r = m_model->compensatorSets[0].trzRecord;
    setZpg(r, 1e6, 20, qc, 200000, 5e5, 10, qc2, 100000);
    r.zpgToPid();
    r.pidToZpg();
    QCOMPARE(r.QC.roundedValue(), qc);
    QCOMPARE(r.QC_2.roundedValue(), qc2);
    for (DMTDouble* v : coefficients(r))
        QVERIFY2(std::isfinite(v->value()), qPrintable(v->abbrev()));
    QCOMPARE(r.FZ1.value() > 0, firstReal);
    QCOMPARE(r.FZ2.value() > 0, firstReal);
    QCOMPARE(r.FZ1_2.value() > 0, secondReal);
    QCOMPARE(r.FZ2_2.value() > 0, secondReal);
    if (firstReal)
        QVERIFY(qAbs(r.FZ1.value() * r.FZ2.value() - 400.0) < 1e-6);
    if (secondReal)
        QVERIFY(qAbs(r.FZ1_2.value() * r.FZ2_2.value() - 100.0) < 1e-6);
    if (qc == 0.5)
        QCOMPARE(r.FZ1.roundedValue(), 20.0);
}

void TestModelRecords::conversionsStoreNoNaNOrInfinity_data()
{
    QTest::addColumn<bool>("toPid");
    QTest::addColumn<double>("swFreq");
    QTest::addColumn<double>("kp");
    QTest::addColumn<double>("kd");
    QTest::newRow("negative KP + KD") << false << 500000.0 << 1.0 << -5.0;
    QTest::newRow("no second set") << false << 500000.0 << 1.0 << 2.0;
    QTest::newRow("zero frequency to ZPG") << false << 0.0 << 1.0 << 2.0;
    QTest::newRow("zero frequency to PID") << true << 0.0 << 0.0 << 0.0;
    QTest::newRow("second set without poles to PID") << true << 500000.0 << 0.0 << 0.0;
}

void TestModelRecords::conversionsStoreNoNaNOrInfinity()
{
    QFETCH(bool, toPid);
    QFETCH(double, swFreq);
    QFETCH(double, kp);
    QFETCH(double, kd);
    CompensatorRecord& r = m_model->compensatorSets[4].ccmRecord;
    r.SwFreq.setValue(swFreq);
    if (toPid) {
        r.K.setValue(1e6);
        r.FNC.setValue(20);
        r.QC.setValue(0.4);
        r.FD.setValue(200000);
        r.zpgToPid(); // the second set is all 0: 1 / (QC_2 x Fn) is infinite
    } else {
        r.KP.setValue(kp);
        r.KD.setValue(kd);
        r.KI.setValue(2);
        r.FD.setValue(1000);
        r.pidToZpg();
        if (kp + kd < 0 && swFreq > 0) {
            QCOMPARE(r.K.roundedValue(), 1e6); // KI / T still holds
            QCOMPARE(r.FNC.value(), 0.0);
            QCOMPARE(r.QC.value(), 0.0);
        }
    }
    for (DMTDouble* v : coefficients(r))
        QVERIFY2(std::isfinite(v->value()), qPrintable(v->abbrev()));
}

void TestModelRecords::conversionsWithoutGainClearTheOtherForm()
{
    CompensatorRecord& r = m_model->compensatorSets[2].ccmRecord;
    setZpg(r, 1e6, 20, 0.4, 200000, 5e5, 10, 0.25, 100000);
    r.zpgToPid();
    r.pidToZpg();
    const double fz1 = r.FZ1.value();

    r.K.setValue(0);
    r.zpgToPid();
    for (DMTDouble* v :
        { &r.KP, &r.KI, &r.KD, &r.FD, &r.FD2, &r.KP_2, &r.KI_2, &r.KD_2, &r.FD_2, &r.FD2_2 })
        QCOMPARE(v->value(), 0.0);
    QCOMPARE(r.FNC.roundedValue(), 20.0); // the zero-pole-gain form stays
    QCOMPARE(r.FZ1.value(), fz1);

    r.FNC_2.setValue(3);
    r.pidToZpg(); // KP is 0 now
    for (DMTDouble* v :
        { &r.FNC, &r.QC, &r.K, &r.FZ1, &r.FZ2, &r.FNC_2, &r.QC_2, &r.K_2, &r.FZ1_2, &r.FZ2_2 })
        QCOMPARE(v->value(), 0.0);
}

void TestModelRecords::hasCoefficientsCountsFirstSetOnly()
{
    SCompComp& comp = m_model->compensatorSets[3];
    QVERIFY(comp.isEmpty());
    comp.ccmRecord.KP.setValue(0.0004); // 0 at three decimals
    QVERIFY(!comp.ccmRecord.hasCoefficients());
    comp.ccmRecord.KP.setValue(0);
    comp.trzRecord.KP_2.setValue(3);
    comp.trzRecord.FZ2_2.setValue(3);
    QVERIFY(!comp.trzRecord.hasCoefficients());
    QVERIFY(comp.isEmpty());
    comp.trzRecord.QC.setValue(0.0001);
    QVERIFY(comp.trzRecord.hasCoefficients());
    QVERIFY(!comp.isEmpty());
}

void TestModelRecords::pinStrapTexts_data()
{
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("fromVotp");
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("tuning");
    QTest::addColumn<QString>("rvSet");
    QTest::addColumn<QString>("rTune");
    QTest::newRow("unknown index wins") << true << true << 0 << true << -1 << true << "unknown"
                                        << "unknown";
    QTest::newRow("E96") << true << false << 1 << true << 7 << false << "7 (E96)"
                         << "7 (E96)";
    QTest::newRow("E12 index 0") << true << false << 0 << true << 0 << false << "0 (E12)"
                                 << "0 (E12)";
    QTest::newRow("valid, not known")
        << true << false << 0 << false << 3 << false << "N/A (unknown)"
        << "N/A (unknown)";
    QTest::newRow("known, not valid")
        << false << false << 0 << true << 3 << false << "N/A (unknown)"
        << "N/A (unknown)";
    QTest::newRow("VOTP tuning") << true << true << 0 << true << 3 << true << "N/A (VOTP)"
                                 << "N/A (Tuning)";
    QTest::newRow("VOTP") << true << true << 1 << true << 3 << false << "N/A (VOTP)"
                          << "N/A (VOTP)";
}

void TestModelRecords::pinStrapTexts()
{
    QFETCH(bool, valid);
    QFETCH(bool, fromVotp);
    QFETCH(int, series);
    QFETCH(bool, known);
    QFETCH(int, index);
    QFETCH(bool, tuning);
    QFETCH(QString, rvSet);
    QFETCH(QString, rTune);
    PinStrapIndex strap;
    strap.valid = valid;
    strap.fromVotp = fromVotp;
    strap.series = series;
    strap.known = known;
    strap.index = index;
    QCOMPARE(PinStrapIndex::rvSetText(strap), rvSet);
    QCOMPARE(PinStrapIndex::rTuneText(strap, tuning), rTune);
}

VRC_TEST_MAIN(TestModelRecords)
#include "tst_modelrecords.moc"
