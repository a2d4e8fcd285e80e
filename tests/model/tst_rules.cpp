#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "DataModelRules.h"
#include "ModelTestSupport.h"
#include "PimoDataModel.h"

#include <QtTest>

#include <memory>

// The rule table and the built-in checks on working models of the common
// parameter set.
class TestRules : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messages_data();
    void messages();
    void rulesOnlyForTheFamilies_data();
    void rulesOnlyForTheFamilies();
    void familyValuesSwitchOnTheirRules();
    void belvantaChecks();
};

using namespace ModelTestSupport;

namespace {

// A family model that declares the phase-shedding values as its family will.
template<class Family>
class PhaseModel : public Family {
public:
    PhaseModel() : Family(WORKING_MODEL) { }

    void initialize() override
    {
        Family::initialize();
        DMTValueList* list = &this->configurationList;
        this->PhasePhmodeCfg.init(
            list, "PhasePhmodeCfg", "Phase mode", "", "", false, 2, 0, 5, 1, 0, -1, -1);
        this->PhasePhienTh.init(list, "PhasePhienTh", "Phase enable threshold", "A", "", false, 20,
            0, 300, 3, 2, -1, -1);
        this->PhasePhidisTh.init(list, "PhasePhidisTh", "Phase disable threshold", "A", "", false,
            10, 0, 300, 3, 2, -1, -1);
        this->DcmIctlHwDcmEn.init(list, "DcmIctlHwDcmEn", "DCM", "", "", false, false);
    }
};

} // namespace

void TestRules::init()
{
    // Every catalogue model reports a calculation status only with coefficients.
    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
}

void TestRules::cleanup()
{
    DataModelRules::setFeatureMaskSource(nullptr);
}

void TestRules::messages_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("value");
    // E error, W warning, N neither (the message is absent), S not validated.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    const int m = 0x8000;
    QTest::newRow("VOutOff above VOutOn, on VOutOff") << "VOutOn=4;VOutOff=5" << m << "VOutOff"
                                                      << "W"
                                                      << "VOUT Off should be less than VOUT On";
    QTest::newRow("VOutOff above VOutOn, on VOutOn") << "VOutOn=4;VOutOff=5" << m << "VOutOn"
                                                     << "W"
                                                     << "VOUT On should be greater than VOUT Off";
    QTest::newRow("TmOnRise above TmOnMax, on TmOnRise")
        << "TmOnRise=200" << m << "TmOnRise"
        << "E"
        << "TON_RISE must be less than or equal to TON_MAX";
    QTest::newRow("TmOnRise above TmOnMax, on TmOnMax")
        << "TmOnRise=200" << m << "TmOnMax"
        << "E"
        << "TON_MAX must be greater than or equal to TON_RISE";
    QTest::newRow("VoutOVFault 2.0 over VOutMax 1.5")
        << "VOutMax=1.5;VoutOVFault=2.0" << m << "VoutOVFault"
        << "E"
        << "VOUT OV Fault exceeds VOUT sense range";
    QTest::newRow("VoutOVFault 1.6 within 0.9 of VOutMax 1.5")
        << "VOutMax=1.5;VoutOVFault=1.6" << m << "VoutOVFault"
        << "N"
        << "VOUT OV Fault exceeds VOUT sense range";
    QTest::newRow("VIn above VInMax") << "VInMax=14;VIn=16" << m << "VIn"
                                      << "E"
                                      << "Input voltage exceeds sense range";
    QTest::newRow("VInMax has no reverse rule") << "VInMax=14;VIn=16" << m << "VInMax"
                                                << "N"
                                                << "sense range";
    QTest::newRow("PGoodOnPct carries PGoodOn's rules")
        << "UsePHPercent=0;PGoodOn=1.5" << m << "PGoodOnPct"
        << "W"
        << "PGOOD On should be less than VOUT On";
    QTest::newRow("event off") << "VInOVFault=20;VInOVhasEvent=0" << m << "VInOVFault"
                               << "S"
                               << "";
    QTest::newRow("R2DIV required") << "VOutMax=1.45" << m << "R1Div"
                                    << "E"
                                    << "Resistor R2DIV is required to support output voltage "
                                       "sense range";
    QTest::newRow("divider message not on VOutMax") << "VOutMax=1.45" << m << "VOutMax"
                                                    << "N"
                                                    << "R2DIV";
    QTest::newRow("VOutMax 1.44 needs no R2DIV") << "VOutMax=1.45;VOutMax=1.44" << m << "R1Div"
                                                 << "N"
                                                 << "R2DIV";
    QTest::newRow("external source without sensor")
        << "ExtTempSenEnable=0" << m << "TcmpSource"
        << "E"
        << "Source cannot be set to External when there is no external temperature sensor";
    QTest::newRow("internal source without sensor")
        << "TcmpSource=1;ExtTempSenEnable=0" << m << "TcmpSource"
        << "N"
        << "Source cannot be set";
    QTest::newRow("current sense range") << "DCR=100" << m << "DCR"
                                         << "E"
                                         << "Max current sense range exceeded";
    QTest::newRow("calculation status with coefficients")
        << "C0CcmKP=1" << m << "C0CcmKP"
        << "E"
        << "Comp0 Steady-State PID Compensation values are invalid";
    QTest::newRow("no status without coefficients") << "C0CcmKI=0.5;C0CcmKI=0" << m << "C0CcmKI"
                                                    << "N"
                                                    << "Compensation values are invalid";
    QTest::newRow("status of every set without feature bit 15")
        << "C0CcmKI=0.5;C0CcmKI=0" << 0 << "C0CcmKI"
        << "E"
        << "Comp0 Steady-State PID Compensation values are invalid";
    QTest::newRow("zero ramp time") << "TmOnRise=0" << m << "TmOnRise"
                                    << "W"
                                    << "TON_RISE of 0 has no slew rate";
    QTest::newRow("IOutOC response for IOutOCLV")
        << "IOutOCLVhasEvent=1;IOutOChasEvent=1;IOutOCResponse=2" << m << "IOutOCResponse"
        << "W"
        << "IOutOC Response must be set to 'None' if you want IOutOCLV to take effect";
}

void TestRules::messages()
{
    QFETCH(QString, inputs);
    QFETCH(int, mask);
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    DataModelRules::setFeatureMaskSource([mask](int) { return mask; });
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    apply(model, inputs);
    DMTValue* checked = model.find(value, true);
    QVERIFY(checked);
    verifyRuleMessage(checked, kind, message);
}

void TestRules::rulesOnlyForTheFamilies_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("rules");
    QTest::newRow("common") << 1 << false;
    QTest::newRow("Belvanta") << 4 << true;
    QTest::newRow("Pimo") << 5 << true;
}

void TestRules::rulesOnlyForTheFamilies()
{
    QFETCH(int, type);
    QFETCH(bool, rules);
    std::unique_ptr<CommonDataModel> model;
    if (type == 4)
        model = std::make_unique<BelvantaDataModel>(WORKING_MODEL);
    else if (type == 5)
        model = std::make_unique<PimoDataModel>(WORKING_MODEL);
    else
        model = std::make_unique<CommonDataModel>(WORKING_MODEL);
    model->setup(QStringLiteral("test"));

    model->VOutOn.setValue(4);
    model->VOutOff.setValue(5);
    QCOMPARE(
        model->VOutOff.warnings().contains(QStringLiteral("VOUT Off should be less than VOUT On")),
        rules);
    // The built-in checks run for every model of the common set.
    model->ExtTempSenEnable.setValue(0);
    QCOMPARE(model->TcmpSource.state(), int(DMTValue::ERROR));
}

void TestRules::familyValuesSwitchOnTheirRules()
{
    // The Pimo model declares the phase-shedding values itself.
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));

    model.PhasePhienTh.setValue(5);
    QVERIFY2(model.PhasePhienTh.errors().contains(QStringLiteral(
                 "Phase enable current threshold must be greater than phase disable current "
                 "threshold")),
        qPrintable(describe(&model.PhasePhienTh)));

    model.PhasePhmodeCfg.setValue(3);
    QCOMPARE(model.PhasePhienTh.state(), int(DMTValue::NOT_VALIDATED));
    QCOMPARE(model.PhasePhidisTh.state(), int(DMTValue::NOT_VALIDATED));
    QVERIFY(model.PhasePhienTh.errors().isEmpty());

    model.PhasePhmodeCfg.setValue(4);
    QCOMPARE(model.PhasePhienTh.state(), int(DMTValue::ERROR));
    model.PhasePhienTh.setValue(30);
    QCOMPARE(model.PhasePhienTh.state(), int(DMTValue::OK));
}

void TestRules::belvantaChecks()
{
    BelvantaDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("test"));
    model.PhasePhmodeCfg.setValue(4);
    model.PhasePhidisTh.setValue(10);
    model.PhasePhienTh.setValue(12);
    QVERIFY2(model.PhasePhienTh.warnings().contains(QStringLiteral(
                 "Phase enable and disable thresholds are within 3 amps of each other")),
        qPrintable(describe(&model.PhasePhienTh)));
    // The mode alone triggers the check on both thresholds.
    model.PhasePhienTh.setValue(13);
    QVERIFY(model.PhasePhienTh.warnings().isEmpty());
    model.PhasePhidisTh.setValue(10.5);
    QVERIFY(!model.PhasePhienTh.warnings().isEmpty());

    // Pimo models leave the Belvanta checks out.
    PimoDataModel pimo(WORKING_MODEL);
    pimo.setup(QStringLiteral("test"));
    pimo.PhasePhmodeCfg.setValue(4);
    pimo.PhasePhienTh.setValue(12);
    QVERIFY(pimo.PhasePhienTh.warnings().isEmpty());
}

VRC_TEST_MAIN(TestRules)
#include "tst_rules.moc"
