#include "TestEnvironment.h"

#include "DataModelRules.h"
#include "ModelTestSupport.h"
#include "PimoDataModel.h"

#include <QtTest>

// The rules and built-in checks whose operands only the Pimo model declares:
// they run for a working Pimo model, by group.
class TestPimoRules : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void messages_data();
    void messages();
    void copyValidatesAsAFullPass_data();
    void copyValidatesAsAFullPass();
};

using namespace ModelTestSupport;

void TestPimoRules::cleanup()
{
    DataModelRules::setFeatureMaskSource(nullptr);
}

void TestPimoRules::messages_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("value");
    // E error, W warning, N neither (the message is absent), S not validated.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const int m = 0x8000;

    // Phase-shedding thresholds, while the phase mode sheds automatically.
    QTest::newRow("phase enable above the sense range")
        << "PhasePhienTh=40" << m << "PhasePhienTh"
        << "E"
        << "Phase enable current threshold must be less than IOUT sense range";
    QTest::newRow("phase disable above enable")
        << "PhasePhidisTh=31" << m << "PhasePhidisTh"
        << "E"
        << "Phase disable current threshold must be less than phase enable current threshold";
    QTest::newRow("phase defaults hold") << "" << m << "PhasePhidisTh"
                                         << "N"
                                         << "Phase disable current threshold";
    QTest::newRow("forced phase mode") << "PhasePhmodeCfg=5;PhasePhienTh=40" << m << "PhasePhienTh"
                                       << "S"
                                       << "";

    // DCM thresholds, only where DCM is possible and enabled.
    QTest::newRow("DCM enter above exit")
        << "DcmPossible=1;DcmIctlHwDcmEn=1;DcmLmtEnter=3" << m << "DcmLmtEnter"
        << "E"
        << "Dcm enter current threshold must be less than dcm exit current threshold";
    QTest::newRow("DCM exit above the sense range")
        << "DcmPossible=1;DcmIctlHwDcmEn=1;DcmLmtExit=40" << m << "DcmLmtExit"
        << "E"
        << "Dcm exit current threshold must be less than IOUT sense range";
    QTest::newRow("DCM not enabled") << "DcmPossible=1;DcmLmtEnter=3" << m << "DcmLmtEnter"
                                     << "S"
                                     << "";
    QTest::newRow("DCM not possible") << "DcmIctlHwDcmEn=1;DcmLmtEnter=3" << m << "DcmLmtEnter"
                                      << "S"
                                      << "";

    // Output-voltage commands of the pin-strap rows in use (16 rows of E12).
    QTest::newRow("command above VIn") << "VOutPinConfig=1;VOutCmd3=1.6;VIn=1.5" << m << "VOutCmd3"
                                       << "E"
                                       << "Output voltage exceeds input voltage";
    QTest::newRow("command percentage carries the command's rules")
        << "VOutPinConfig=1;VOutCmd3=1.6;VIn=1.5" << m << "VOutCmdPct3"
        << "E"
        << "Output voltage exceeds input voltage";
    QTest::newRow("command above the system maximum")
        << "VOutPinConfig=1;VOutCmd0=6" << m << "VOutCmd0"
        << "E"
        << "Output voltage exceeds max sense range";
    QTest::newRow("command row outside the pin strap")
        << "VOutPinConfig=1;VOutCmd20=6" << m << "VOutCmd20"
        << "S"
        << "";
    // The row count revalidates the rows it takes into use.
    QTest::newRow("rows taken into use") << "VOutCmd5=6;VOutPinConfig=1" << m << "VOutCmd5"
                                         << "E"
                                         << "Output voltage exceeds max sense range";
    QTest::newRow("compensator rows taken into use")
        << "CompScaling5=20;CompPinConfig=1" << m << "CompScaling5"
        << "E"
        << "";
    QTest::newRow("compensator row outside the pin strap")
        << "CompScaling5=20" << m << "CompScaling5"
        << "S"
        << "";

    // Low input voltage window.
    QTest::newRow("low VIn enter above exit") << "LowVInExit=5;LowVInEnter=6" << m << "LowVInEnter"
                                              << "E"
                                              << "Low VIN enter threshold exceeds low VIN exit "
                                                 "threshold";
    QTest::newRow("low VIn exit above the sense range")
        << "LowVInExit=15" << m << "LowVInExit"
        << "E"
        << "Low VIN exit threshold must be less than VIN sense range";

    // Resistor series the device supports.
    QTest::newRow("E8 not supported") << "Config1ResistorType=2" << m << "Config1ResistorType"
                                      << "E"
                                      << "E8 is not a supported resistor range for this device";
    QTest::newRow("only E8 supported")
        << "Config0ResistorType=1" << (m | 0x0008) << "Config0ResistorType"
        << "E"
        << "E8 is the only supported resistor range for this device";

    // Compensators in use: taking one into use revalidates its values.
    QTest::newRow("unused compensator") << "C3ATRThresh=150" << m << "C3ATRThresh"
                                        << "S"
                                        << "";
    QTest::newRow("compensator taken into use")
        << "C3ATRThresh=150;CompPinConfig=1" << m << "C3ATRThresh"
        << "E"
        << "";
    QTest::newRow("AVP load line") << "CompPinConfig=1;C2AvpEnable=1;C2AvpRll=20" << m << "C2AvpRll"
                                   << "E"
                                   << "If AVP is enabled, AVP RLL value must be between 50 and "
                                      "5000 microohms";
    QTest::newRow("AVP of an unused compensator") << "C2AvpEnable=1;C2AvpRll=20" << m << "C2AvpRll"
                                                  << "S"
                                                  << "";
    QTest::newRow("AVP against the compensation")
        << "C0AvpEnable=1;C0CcmKD=5" << m << "C0CcmKD"
        << "W"
        << "AVP configuration not consistent with compensation values. Please re-run Steady "
           "State Calculation.";
}

void TestPimoRules::messages()
{
    QFETCH(QString, inputs);
    QFETCH(int, mask);
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    DataModelRules::setFeatureMaskSource([mask](int) { return mask; });
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RD5401P01"));
    apply(model, inputs);
    DMTValue* checked = model.find(value, true);
    QVERIFY(checked);
    verifyRuleMessage(checked, kind, message);
    if (QTest::currentTestFailed())
        return;
    // Here "N" also means the value is not in error.
    if (kind == QLatin1String("N"))
        QVERIFY2(checked->state() != DMTValue::ERROR, qPrintable(describe(checked)));
}

namespace {

QStringList validation(const DataModelBase& model)
{
    QStringList lines;
    for (DMTValue* value : model.values(true, true))
        lines << describe(value);
    return lines;
}

} // namespace

// Copying into a validated model validates only what changed: the result is
// the one a full pass over the copied values gives.
void TestPimoRules::copyValidatesAsAFullPass_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("source");
    QTest::newRow("rows taken into use") << "" << "VOutCmd5=6;VOutPinConfig=1";
    QTest::newRow("rows out of use") << "VOutCmd5=6;VOutPinConfig=1" << "";
    QTest::newRow("compensator taken into use") << "" << "C3ATRThresh=150;CompPinConfig=1";
    QTest::newRow("DCM turned off") << "DcmPossible=1;DcmIctlHwDcmEn=1;DcmLmtEnter=3"
                                    << "DcmPossible=1;DcmLmtEnter=3";
    QTest::newRow("operand of a rule only") << "VOutPinConfig=1;VOutCmd3=1.6"
                                            << "VOutPinConfig=1;VOutCmd3=1.6;VIn=1.5";
    QTest::newRow("low VIn window") << "LowVInExit=5" << "LowVInExit=5;LowVInEnter=6";
    QTest::newRow("AVP against the compensation") << "C0AvpEnable=1;C0CcmKD=5" << "";
}

void TestPimoRules::copyValidatesAsAFullPass()
{
    QFETCH(QString, target);
    QFETCH(QString, source);

    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
    PimoDataModel from(WORKING_MODEL);
    from.setup(QStringLiteral("RD5401P01"));
    apply(from, source);
    PimoDataModel to(WORKING_MODEL);
    to.setup(QStringLiteral("RD5401P01"));
    apply(to, target);

    to.copyValues(from, false);
    const QStringList copied = validation(to);
    to.startBulkOperation();
    to.endBulkOperation(DataModelBase::REVALIDATE_ALL);
    const QStringList full = validation(to);
    QCOMPARE(copied.size(), full.size());
    for (int i = 0; i < full.size(); ++i)
        QCOMPARE(copied.at(i), full.at(i));
    // The same values validate alike in the model they came from.
    from.startBulkOperation();
    from.endBulkOperation(DataModelBase::REVALIDATE_ALL);
    QCOMPARE(full, validation(from));
}

VRC_TEST_MAIN(TestPimoRules)
#include "tst_pimorules.moc"
