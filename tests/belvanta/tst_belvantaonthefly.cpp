#include "ConversionFixture.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "QFormat.h"
#include "TestEnvironment.h"

#include <QtTest>

using namespace vrctest;

namespace {

const QString lateRevision = QStringLiteral("RevB 00.98.52");
const QString earlyRevision = QStringLiteral("RevB 00.98.30");

const char* const coefficientNames[] = { "VRC_KP_S1", "VRC_KI_S1", "VRC_KD_S1", "VRC_TD1_S1",
    "VRC_TD2_S1", "VRC_KP_T1", "VRC_KI_T1", "VRC_KD_T1", "VRC_TD1_T1", "VRC_TD2_T1", "VRC_KP_S2",
    "VRC_KI_S2", "VRC_KD_S2", "VRC_TD1_S2", "VRC_TD2_S2", "VRC_KP_T2", "VRC_KI_T2", "VRC_KD_T2",
    "VRC_TD1_T2", "VRC_TD2_T2" };

// A generated map whose base compensator 0 holds known coefficients: KP 400,
// KI 300, KD 200, TD1 50, TD2 60 in every set (the transient sets 10 more
// for KP), gain steps of 80 and restart thresholds of 1000 and 2000.
struct OnTheFlyFixture : ConversionFixture {
    explicit OnTheFlyFixture(const QString& model = dualPhaseModel)
        : ConversionFixture(model, lateRevision)
    {
        map.generate(*this->model, QString(), true);
        SBelvantaCompOtp& c = *map.compensatorList.at(0);
        for (OtpValue* kp : { &c.IIR_COEFF_KP_S1, &c.IIR_COEFF_KP_S2 })
            kp->setValue(400);
        for (OtpValue* kp : { &c.IIR_COEFF_KP_T1, &c.IIR_COEFF_KP_T2 })
            kp->setValue(410);
        for (OtpValue* ki :
            { &c.IIR_COEFF_KI_S1, &c.IIR_COEFF_KI_S2, &c.IIR_COEFF_KI_T1, &c.IIR_COEFF_KI_T2 })
            ki->setValue(300);
        for (OtpValue* kd :
            { &c.IIR_COEFF_KD_S1, &c.IIR_COEFF_KD_S2, &c.IIR_COEFF_KD_T1, &c.IIR_COEFF_KD_T2 })
            kd->setValue(200);
        for (OtpValue* td :
            { &c.IIR_COEFF_TD1_S1, &c.IIR_COEFF_TD1_S2, &c.IIR_COEFF_TD1_T1, &c.IIR_COEFF_TD1_T2 })
            td->setValue(50);
        for (OtpValue* td :
            { &c.IIR_COEFF_TD2_S1, &c.IIR_COEFF_TD2_S2, &c.IIR_COEFF_TD2_T1, &c.IIR_COEFF_TD2_T2 })
            td->setValue(60);
        for (OtpValue* g : c.kpnlValues)
            g->setValue(80 | 7 << 8);
        c.PWM_RESTART.setValue(1000);
        c.PWM_RESTART_1.setValue(2000);
        map.MFR_VRC_PHCTL.setValue(0);
        setScales(1.0, 1.0, 0);
        map.bodePlotTest = 0;
    }

    void setScales(double loop, double tuning, int index)
    {
        map.PMB_VOUT_SCALE_LOOP.setValue(QFormat::encode(loop, 1, 14, true));
        map.MFR_RTUNE_CONFIG.setValue(index | QFormat::encode(tuning, 4, 8, false) << 4);
    }

    QList<OtpMapBase::RegisterUpdate> run(const QString& revision = earlyRevision, int phases = 2)
    {
        updates = map.createOnTheFlyRegisterUpdates(4, revision, phases);
        return updates;
    }

    int sent(const char* name) const
    {
        const int address = deviceRegAddress(4, QLatin1String(name), false);
        for (const OtpMapBase::RegisterUpdate& u : updates) {
            if (u.address == address)
                return u.value;
        }
        return -1;
    }

    QList<OtpMapBase::RegisterUpdate> updates;
};

} // namespace

// Register writes that give a running Belvanta device the map's base compensator.
class TestBelvantaOnTheFly : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useDeviceCatalogue(); }

    void registersInOrder_data()
    {
        QTest::addColumn<int>("phases");
        QTest::newRow("one phase") << 1;
        QTest::newRow("two phases") << 2;
    }

    void registersInOrder()
    {
        QFETCH(int, phases);
        OnTheFlyFixture f;
        LogCapture log;
        const QList<OtpMapBase::RegisterUpdate> updates = f.run(earlyRevision, phases);
        QVERIFY2(log.texts(QtWarningMsg).isEmpty(), qPrintable(log.texts().join('\n')));

        QStringList names { QStringLiteral("CMC_MFR_PIN_CONFIG") };
        for (int i = 0; i < 10; ++i)
            names << QLatin1String(coefficientNames[i]);
        names << QStringLiteral("VRC_PHDCRT1");
        if (phases > 1) {
            for (int i = 10; i < 20; ++i)
                names << QLatin1String(coefficientNames[i]);
            names << QStringLiteral("VRC_PHDCRT2");
        }
        names << QStringLiteral("VRC_KPNL_0") << QStringLiteral("VRC_KPNL_1")
              << QStringLiteral("VRC_KPNL_2") << QStringLiteral("VRC_KPNL_3");
        QCOMPARE(updates.size(), phases > 1 ? 27 : 16);
        for (int i = 0; i < names.size(); ++i) {
            const int address = deviceRegAddress(4, names[i], false);
            QVERIFY2(address >= 0, qPrintable(names[i]));
            QCOMPARE(updates[i].address, address);
            const int mask = i == 0                              ? 0x40
                : names[i].startsWith(QLatin1String("VRC_KPNL")) ? 0xFF
                                                                 : 0xFFFF;
            QCOMPARE(updates[i].mask, mask);
        }
        QCOMPARE(updates[0].value, 0x40);
        QVERIFY(log.contains(QStringLiteral("createOnTheFlyRegisterUpdates: bodePlotTest (0), "
                                            "rtuneIndex (0), rtuneScale (1), voutScaleLoop (1)")));
    }

    void scaling_data()
    {
        QTest::addColumn<double>("loop");
        QTest::addColumn<double>("tuning");
        QTest::addColumn<bool>("nonLinear");
        // Expected KP, KI, KD of the steady-state and transient sets, gain steps, restart.
        QTest::addColumn<QList<int>>("ss");
        QTest::addColumn<QList<int>>("tr");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("restart");
        QTest::newRow("unity") << 1.0 << 1.0 << false << QList<int> { 400, 300, 200 }
                               << QList<int> { 410, 300, 200 } << 80 << 1000;
        QTest::newRow("loop 0.5 doubles") << 0.5 << 1.0 << false << QList<int> { 800, 600, 400 }
                                          << QList<int> { 820, 600, 400 } << 160 << 1000;
        QTest::newRow("tuning 0.25") << 1.0 << 0.25 << false << QList<int> { 100, 150, 50 }
                                     << QList<int> { 103, 150, 50 } << 80 << 250;
        QTest::newRow("tuning 4") << 1.0 << 4.0 << false << QList<int> { 400, 300, 200 }
                                  << QList<int> { 1640, 600, 800 } << 80 << 4000;
        QTest::newRow("non-linear steps") << 1.0 << 2.0 << true << QList<int> { 400, 300, 200 }
                                          << QList<int> { 820, 424, 400 } << 160 << 2000;
    }

    void scaling()
    {
        QFETCH(double, loop);
        QFETCH(double, tuning);
        QFETCH(bool, nonLinear);
        QFETCH(QList<int>, ss);
        QFETCH(QList<int>, tr);
        QFETCH(int, gain);
        QFETCH(int, restart);
        OnTheFlyFixture f;
        f.setScales(loop, tuning, 0);
        if (nonLinear)
            f.map.compensatorList.at(0)->IIR_COEFF_TD2_S2.setValue(60 | 1 << 15);
        f.run();
        for (const char* set : { "S1", "S2" }) {
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_KP_%1").arg(set))), ss[0]);
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_KI_%1").arg(set))), ss[1]);
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_KD_%1").arg(set))), ss[2]);
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_TD1_%1").arg(set))), 50);
        }
        for (const char* set : { "T1", "T2" }) {
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_KP_%1").arg(set))), tr[0]);
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_KI_%1").arg(set))), tr[1]);
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_KD_%1").arg(set))), tr[2]);
            QCOMPARE(f.sent(qPrintable(QStringLiteral("VRC_TD2_%1").arg(set))), 60);
        }
        QCOMPARE(f.sent("VRC_KPNL_0"), gain);
        QCOMPARE(f.sent("VRC_KPNL_3"), gain);
        QCOMPARE(f.sent("VRC_PHDCRT1"), restart);
    }

    void lateWindowScalesGainSteps()
    {
        OnTheFlyFixture f;
        f.setScales(1.0, 2.0, 0);
        f.run(lateRevision);
        QCOMPARE(f.sent("VRC_KPNL_1"), 160);
        f.run(earlyRevision);
        QCOMPARE(f.sent("VRC_KPNL_1"), 80);
    }

    void bodePlotTests_data()
    {
        QTest::addColumn<int>("test");
        QTest::addColumn<int>("kpS1");
        QTest::addColumn<int>("kpT1");
        QTest::addColumn<int>("gain");
        // The gain steps take the doubled KP of the set under test; their
        // registers hold the low byte.
        QTest::newRow("1: steady state in both") << 1 << 800 << 800 << (800 & 0xFF);
        QTest::newRow("2: transient in both") << 2 << 820 << 820 << (820 & 0xFF);
        QTest::newRow("3: nothing scaled") << 3 << 400 << 410 << (820 & 0xFF);
        QTest::newRow("-1 counts as large") << -1 << 400 << 410 << (820 & 0xFF);
    }

    void bodePlotTests()
    {
        QFETCH(int, test);
        QFETCH(int, kpS1);
        QFETCH(int, kpT1);
        QFETCH(int, gain);
        OnTheFlyFixture f;
        f.setScales(0.5, 1.0, 0);
        f.map.bodePlotTest = test;
        f.run();
        QCOMPARE(f.sent("VRC_KP_S1"), kpS1);
        QCOMPARE(f.sent("VRC_KP_T1"), kpT1);
        for (const char* g : { "VRC_KPNL_0", "VRC_KPNL_2" })
            QCOMPARE(f.sent(g), gain);
    }

    void oldFirmwareTuningWord()
    {
        OnTheFlyFixture f;
        SBelvantaCompOtp& c3 = *f.map.compensatorList.at(3);
        c3.IIR_COEFF_KP_S1.setValue(1234);
        // Index in bits 0-1, scale from bit 2: index 3, scale 1.
        f.map.MFR_RTUNE_CONFIG.setValue(3 | 0x100 << 2);
        f.run(QStringLiteral("RevB 00.92.10"));
        QCOMPARE(f.sent("VRC_KP_S1"), 1234);
    }

    void valueWiderThanMask()
    {
        OnTheFlyFixture f;
        f.map.compensatorList.at(0)->IIR_COEFF_TD1_S1.setValue(0x12345);
        f.run();
        QCOMPARE(f.sent("VRC_TD1_S1"), 0x2345);
    }

    void nothingToSend_data()
    {
        QTest::addColumn<double>("loop");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no loop scale") << 0.0 << 0 << "the output loop scale is 0";
        QTest::newRow("compensator 5") << 1.0 << 5 << "base compensator 5 does not exist";
        QTest::newRow("compensator 15") << 1.0 << 15 << "base compensator 15 does not exist";
    }

    void nothingToSend()
    {
        QFETCH(double, loop);
        QFETCH(int, index);
        QFETCH(QString, warning);
        OnTheFlyFixture f;
        f.setScales(loop, 1.0, index);
        LogCapture log;
        QVERIFY(f.run().isEmpty());
        QCOMPARE(log.count(warning), 1);
    }
};

VRC_TEST_MAIN(TestBelvantaOnTheFly)
#include "tst_belvantaonthefly.moc"
