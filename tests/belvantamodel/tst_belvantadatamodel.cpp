#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "DataModelRules.h"
#include "ModelTestSupport.h"
#include "PimoDataModel.h"
#include "QFormat.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// The Belvanta model's behaviour: its class, the fault-response words and the
// delays behind them, compensator use, the relations between calculation
// results it keeps, and the rules its values switch on.
class TestBelvantaDataModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void classAndCast();
    void cloneKeepsTheFamily();

    void encodeFaultResponse_data();
    void encodeFaultResponse();
    void encodeFaultResponseClampsFields();

    void delayCalculations_data();
    void delayCalculations();
    void delayUnitChangeRecalculatesEveryEvent();
    void nonFiniteAndHugeInputs();
    void responseText();

    void compensatorUseOutsideTheList_data();
    void compensatorUseOutsideTheList();
    void firstUsedCompensator();
    void valuesInUse();
    void commandRowsFollowTheirPercentages();
    void savedSourceStaysTheBaseline_data();
    void savedSourceStaysTheBaseline();

    void dcmPossibleFollowsPhaseMode_data();
    void dcmPossibleFollowsPhaseMode();
    void currentScaleFollowsReadFactor_data();
    void currentScaleFollowsReadFactor();
    void timingFollowsSwitchingFrequency_data();
    void timingFollowsSwitchingFrequency();
    void consistentTimingIsKept();

    void freshModelHasNoErrors();
    void familyRules_data();
    void familyRules();
};

using namespace ModelTestSupport;

namespace {

ProtectionEvent* eventOf(BelvantaDataModel& model, const QString& prefix)
{
    for (ProtectionEvent* e : qAsConst(model.protectionEventList)) {
        if (e->Fault.abbrev() == prefix + QLatin1String("Fault"))
            return e;
    }
    return nullptr;
}

// What the device makes of an event's word and delay count, read the way an
// OTP image is read back into a model.
struct ReadBack {
    double delay;
    double retry;
    int response;
    int retries;
    bool hiz;
};

ReadBack readBack(BelvantaDataModel& model, ProtectionEvent& e)
{
    const int word = e.CalcFaultResponse.value().toInt(nullptr, 16);
    const bool overCurrent = e.Fault.abbrev() == QLatin1String("IOutOCFault");
    const bool temperature = e.Fault.abbrev() == QLatin1String("ExtTOTFault")
        || e.Fault.abbrev() == QLatin1String("IntTOTFault");
    const int code = (word >> 6) & 3;
    const bool enabled = overCurrent ? code != 1 : code != 0;
    const bool delayCase = overCurrent ? code == 2 : code == 1;
    const int units = (word & 7) * (int(e.CalcDelayScaler.value()) & 31);
    const double faultUnit = temperature ? e.CalcDelayUnitMs.value()
        : e.CalcDelayUnit.value() != 0   ? model.MfrDlyUnit1.value()
                                         : model.MfrDlyUnit0.value() / 1000;
    const double retryUnit
        = temperature ? model.FwTmpDlyRtyUnit.value() : model.FwFltDlyRtyUnit.value();
    ReadBack r;
    r.delay = delayCase ? units * faultUnit : 0;
    r.retry = delayCase ? 0 : units * retryUnit;
    r.response = !enabled ? 0 : (word & 0x4000) ? 1 : 2;
    r.retries = (word >> 3) & 7;
    r.hiz = enabled && !temperature ? (word & 0x8000) != 0 : e.hasHiz.value();
    return r;
}

} // namespace

void TestBelvantaDataModel::init()
{
    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
}

void TestBelvantaDataModel::cleanup()
{
    DataModelRules::setFeatureMaskSource(nullptr);
}

void TestBelvantaDataModel::classAndCast()
{
    BelvantaDataModel belvanta(DEVICE_MODEL);
    PimoDataModel pimo(DEVICE_MODEL);
    CommonDataModel common(DEVICE_MODEL);
    QCOMPARE(belvanta.deviceType(), 4);
    QCOMPARE(QString::fromLatin1(belvanta.metaObject()->className()),
        QStringLiteral("BelvantaDataModel"));
    CommonDataModel* models[] = { &belvanta, &pimo, &common };
    QVERIFY(qobject_cast<BelvantaDataModel*>(models[0]));
    QVERIFY(!qobject_cast<BelvantaDataModel*>(models[1]));
    QVERIFY(!qobject_cast<BelvantaDataModel*>(models[2]));
}

void TestBelvantaDataModel::cloneKeepsTheFamily()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    model.VOutPinConfig.setValue(1);
    model.compScalings[7].setValue(2.5);
    std::unique_ptr<CommonDataModel> copy(model.clone(DEVICE_MODEL));
    auto* belvanta = qobject_cast<BelvantaDataModel*>(copy.get());
    QVERIFY(belvanta);
    QCOMPARE(belvanta->VOutPinConfig.value(), 1.0);
    QCOMPARE(belvanta->compScalings[7].value(), 2.5);
    QCOMPARE(belvanta->compScalingList.at(7), &belvanta->compScalings[7]);
}

// Columns w0..w7 are the words for (flag, multiplier, alert) in the order
// (false, 0, false), (false, 0, true), (false, 5, false), (false, 5, true),
// (true, 0, false), (true, 0, true), (true, 5, false), (true, 5, true); the
// count is 21 and the retries 5 throughout.
void TestBelvantaDataModel::encodeFaultResponse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<int>>("words");

    const QVector<int> ocOff { 0x1568, 0x9568, 0x156D, 0x956D, 0x1568, 0x9568, 0x156D, 0x956D };
    QTest::newRow("IOutOC, mode -1") << "IOutOCFault" << -1 << ocOff;
    QTest::newRow("IOutOC, mode 0") << "IOutOCFault" << 0 << ocOff;
    QTest::newRow("IOutOC, mode 1")
        << "IOutOCFault" << 1
        << QVector<int> { 0x55E8, 0xD5E8, 0x55AD, 0xD5AD, 0x55E8, 0xD5E8, 0x55ED, 0xD5ED };
    QTest::newRow("IOutOC, mode 2")
        << "IOutOCFault" << 2
        << QVector<int> { 0x35E8, 0xB5E8, 0x35AD, 0xB5AD, 0x35E8, 0xB5E8, 0x35ED, 0xB5ED };

    const QVector<int> totOff { 0x1528, 0x1528, 0x152D, 0x152D, 0x1528, 0x1528, 0x152D, 0x152D };
    const QVector<int> totOn { 0x15A8, 0x15A8, 0x156D, 0x156D, 0x15A8, 0x15A8, 0x15AD, 0x15AD };
    QTest::newRow("ExtTOT, mode -1") << "ExtTOTFault" << -1 << totOff;
    QTest::newRow("ExtTOT, mode 0") << "ExtTOTFault" << 0 << totOff;
    QTest::newRow("ExtTOT, mode 1") << "ExtTOTFault" << 1 << totOn;
    QTest::newRow("ExtTOT, mode 2") << "ExtTOTFault" << 2 << totOn;
    QTest::newRow("IntTOT, mode 1") << "IntTOTFault" << 1 << totOn;
    QTest::newRow("IntTOT, mode 0") << "IntTOTFault" << 0 << totOff;

    const QVector<int> otherOff { 0x1528, 0x9528, 0x152D, 0x952D, 0x1528, 0x9528, 0x152D, 0x952D };
    const QVector<int> otherMode1 { 0x55A8, 0xD5A8, 0x556D, 0xD56D, 0x55A8, 0xD5A8, 0x55AD,
        0xD5AD };
    QTest::newRow("VoutOV, mode -1") << "VoutOVFault" << -1 << otherOff;
    QTest::newRow("VoutOV, mode 0") << "VoutOVFault" << 0 << otherOff;
    QTest::newRow("VoutOV, mode 1") << "VoutOVFault" << 1 << otherMode1;
    QTest::newRow("VoutOV, mode 2")
        << "VoutOVFault" << 2
        << QVector<int> { 0x35A8, 0xB5A8, 0x356D, 0xB56D, 0x35A8, 0xB5A8, 0x35AD, 0xB5AD };
    // Names compare with case: these are ordinary faults.
    QTest::newRow("ioutocfault, mode 1") << "ioutocfault" << 1 << otherMode1;
    QTest::newRow("EXTTOTFAULT, mode 0") << "EXTTOTFAULT" << 0 << otherOff;
    QTest::newRow("empty name, mode 1") << "" << 1 << otherMode1;
}

void TestBelvantaDataModel::encodeFaultResponse()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QVector<int>, words);
    int i = 0;
    for (bool flag : { false, true }) {
        for (int multiplier : { 0, 5 }) {
            for (bool alert : { false, true }) {
                const int word = BelvantaDataModel::encodeFaultResponse(
                    name, flag, multiplier, 21, 5, mode, alert);
                QVERIFY2(word == words.at(i),
                    qPrintable(QStringLiteral("flag %1, multiplier %2, alert %3: 0x%4")
                                   .arg(flag)
                                   .arg(multiplier)
                                   .arg(alert)
                                   .arg(word, 4, 16, QLatin1Char('0'))));
                ++i;
            }
        }
    }
}

void TestBelvantaDataModel::encodeFaultResponseClampsFields()
{
    // Multiplier, retries and count saturate at their field widths; negative
    // numbers give 0.
    QCOMPARE(BelvantaDataModel::encodeFaultResponse(
                 QStringLiteral("VInUVFault"), false, 9, 40, 12, 2, false),
        0x7 | 0x7 << 3 | 1 << 6 | 31 << 8 | 1 << 13);
    QCOMPARE(BelvantaDataModel::encodeFaultResponse(
                 QStringLiteral("VInUVFault"), true, -3, -1, -2, 0, false),
        0);
}

void TestBelvantaDataModel::delayCalculations_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("achieved");

    // Defaults: global units 0.5 ms and 5 ms, firmware units 5 ms
    // (temperature), 128 ms (temperature retry) and 1.5 ms (fault retry).
    QTest::newRow("fault delay in unit 0")
        << "VoutOV"
        << "VoutOVDelay=2;VoutOVDelayRetry=0;VoutOVRetries=0;VoutOVResponse=1;VoutOVhasHiz=1"
        << "0xC144" << 0 << 2.0;
    QTest::newRow("retry delay")
        << "VOutUV"
        << "VOutUVDelay=0;VOutUVDelayRetry=30;VOutUVRetries=3;VOutUVResponse=2;VOutUVhasHiz=0"
        << "0x249D" << 0 << 30.0;
    QTest::newRow("over-current off") << "IOutOC"
                                      << "IOutOCResponse=0;IOutOCDelay=0;IOutOCDelayRetry=0"
                                      << "0x8140" << 0 << 0.0;
    QTest::newRow("over-current delayed")
        << "IOutOC"
        << "IOutOCResponse=1;IOutOCDelay=3;IOutOChasHiz=0;IOutOCRetries=7"
        << "0x41BE" << 0 << 3.0;
    QTest::newRow("temperature fault delay") << "ExtTOT"
                                             << "ExtTOTResponse=2;ExtTOTDelay=100;ExtTOTRetries=0"
                                             << "0x0445" << 0 << 100.0;
    QTest::newRow("temperature retry delay")
        << "IntTOT"
        << "IntTOTResponse=2;IntTOTDelay=0;IntTOTDelayRetry=640;IntTOTRetries=1"
        << "0x018D" << 0 << 640.0;
    // A delay beyond what unit 0 counts takes unit 1.
    QTest::newRow("fault delay in unit 1")
        << "VInOV"
        << "MfrDlyUnit0=125;VInOVDelay=60;VInOVResponse=2;VInOVhasHiz=1;VInOVRetries=0"
        << "0xA246" << 1 << 60.0;
    // Below half a unit the fault delay cannot be counted: the word responds
    // at once and carries the retry delay instead.
    QTest::newRow("delay below half a unit")
        << "AfeOVL"
        << "AfeOVLDelay=0.2;AfeOVLDelayRetry=50;AfeOVLResponse=2;AfeOVLhasHiz=0;AfeOVLRetries=0"
        << "0x2B83" << 0 << 49.5;
    // A delay longer than 7 x 31 units is held at the longest count.
    QTest::newRow("delay beyond the count")
        << "VOutUV"
        << "MfrDlyUnitPresc=62.5;MfrDlyUnit0=62.5;MfrDlyUnit1=0.0625;VOutUVDelay=90;"
           "VOutUVResponse=1;VOutUVhasHiz=0;VOutUVRetries=0"
        << "0x5F47" << 0 << 13.5625;
}

void TestBelvantaDataModel::delayCalculations()
{
    QFETCH(QString, prefix);
    QFETCH(QString, inputs);
    QFETCH(QString, word);
    QFETCH(int, unit);
    QFETCH(double, achieved);

    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    apply(model, inputs);
    ProtectionEvent* e = eventOf(model, prefix);
    QVERIFY(e);

    QCOMPARE(e->CalcFaultResponse.value(), word);
    QCOMPARE(int(e->CalcDelayUnit.value()), unit);
    QCOMPARE(e->CalcDelayMsApprox.value(), achieved);
    QCOMPARE(
        e->CalcDelayNumUnitsA.value(), e->CalcDelayScaled.value() * e->CalcDelayScaler.value());

    // The device reads back what the word holds ...
    const ReadBack first = readBack(model, *e);
    QCOMPARE(first.delay + first.retry, achieved);
    QCOMPARE(first.retries, qBound(0, int(e->Retries.value()), 7));
    QCOMPARE(first.response, int(e->Response.value()));
    // ... and that reading, taken as the new setting, gives the same word.
    const QString before = e->CalcFaultResponse.value();
    e->Delay.setValue(first.delay);
    e->DelayRetry.setValue(first.retry);
    e->Response.setValue(first.response);
    e->hasHiz.setValue(first.hiz);
    QCOMPARE(e->CalcFaultResponse.value(), before);
    const ReadBack second = readBack(model, *e);
    QCOMPARE(second.delay, first.delay);
    QCOMPARE(second.retry, first.retry);
}

void TestBelvantaDataModel::delayUnitChangeRecalculatesEveryEvent()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    ProtectionEvent* ov = eventOf(model, QStringLiteral("VoutOV"));
    ProtectionEvent* uv = eventOf(model, QStringLiteral("VOutUV"));
    ProtectionEvent* ext = eventOf(model, QStringLiteral("ExtTOT"));
    ov->Delay.setValue(2);
    uv->Delay.setValue(4);
    ext->Delay.setValue(0);
    ext->DelayRetry.setValue(256);
    QCOMPARE(ov->CalcDelayScaled.value() * ov->CalcDelayScaler.value(), 4.0);
    QCOMPARE(ext->CalcDelayNumUnitsA.value(), 2.0);

    // Unit 0 doubles: both events now count half as many units.
    model.MfrDlyUnit0.setValue(1000);
    QCOMPARE(ov->CalcDelayNumUnitsA.value(), 2.0);
    QCOMPARE(uv->CalcDelayNumUnitsA.value(), 4.0);
    QCOMPARE(ov->CalcDelayUnitMs.value(), 1.0);
    // The firmware prescaler moves the temperature retry unit.
    model.FwDlyUnitPresc.setValue(1);
    QCOMPARE(model.FwTmpDlyRtyUnit.value(), 256.0);
    QCOMPARE(ext->CalcDelayNumUnitsA.value(), 1.0);
    QCOMPARE(ext->CalcDelayUnitMs.value(), 10.0);
}

void TestBelvantaDataModel::nonFiniteAndHugeInputs()
{
    const double nan = std::nan("");
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    ProtectionEvent* e = eventOf(model, QStringLiteral("VInUV"));
    QVERIFY(e);

    // A delay that is not a number is refused; the retry delay stands.
    apply(model, QStringLiteral("VInUVResponse=1;VInUVRetries=2;VInUVhasHiz=0;VInUVDelayRetry=3"));
    e->Delay.setValue(nan);
    QCOMPARE(e->CalcFaultResponse.value(), QStringLiteral("0x4192"));
    QCOMPARE(e->CalcDelayMsApprox.value(), 3.0);
    // A number parameter refuses NaN: the retries stay. An infinite response
    // is held at the largest number: active, without an action bit.
    e->Retries.setValue(nan);
    QCOMPARE(e->Retries.value(), 2.0);
    e->Response.setValue(std::numeric_limits<double>::infinity());
    QCOMPARE(e->CalcFaultResponse.value(), QStringLiteral("0x0192"));

    // The longest delay that the word and the count hold.
    e->Response.setValue(1);
    e->Delay.setValue(1e300);
    QCOMPARE(e->CalcDelayScaled.value(), 7.0);
    QCOMPARE(e->CalcDelayScaler.value(), 31.0);
    QCOMPARE(e->CalcDelayMsApprox.value(), 217 * e->CalcDelayUnitMs.value());

    // The timing and the current scale keep their values.
    const double code = model.MfrTimingFreq2.value();
    const double ilimit = model.IlimitFactor.value();
    model.SwitchFreq.setValue(nan);
    model.MfrIoutRdFactor.setValue(nan);
    QCOMPARE(model.MfrTimingFreq2.value(), code);
    QCOMPARE(model.IlimitFactor.value(), ilimit);
}

void TestBelvantaDataModel::responseText()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    apply(model, QStringLiteral("VInUVResponse=1;VInUVRetries=7;VInUVDelay=2;VInUVFilter=2"));
    QCOMPARE(eventOf(model, QStringLiteral("VInUV"))->ResponseText.toString(),
        QStringLiteral("Respond to Low.\nRetries Infinity.\nFault Delay 2 ms.\nRetry Delay 0 "
                       "ms.\nFilter Fast."));
    apply(model, QStringLiteral("IntTOTDelay=0;IntTOTDelayRetry=384"));
    QCOMPARE(eventOf(model, QStringLiteral("IntTOT"))->ResponseText.toString(),
        QStringLiteral(
            "Respond to Soft-off.\nRetries None.\nFault Delay 0 ms.\nRetry Delay 384 ms."));
}

void TestBelvantaDataModel::compensatorUseOutsideTheList_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("no compensator selected") << -1;
    QTest::newRow("one past the last") << 5;
    QTest::newRow("far out") << 1000;
    QTest::newRow("far below") << -1000;
}

void TestBelvantaDataModel::compensatorUseOutsideTheList()
{
    QFETCH(int, index);
    BelvantaDataModel model(DEVICE_MODEL);
    model.initialize();
    for (int i = 0; i < 5; ++i) {
        model.compIsUsed[i].setValue(true);
        model.compIsEmpty[i].setValue(false);
    }
    QVERIFY(!model.isCompUsed(index));
    QVERIFY(model.isCompEmpty(index));
    // A model that was never set up answers the same.
    BelvantaDataModel fresh(DEVICE_MODEL);
    QVERIFY(!fresh.isCompUsed(index));
    QVERIFY(fresh.isCompEmpty(index));
}

void TestBelvantaDataModel::firstUsedCompensator()
{
    BelvantaDataModel model(DEVICE_MODEL);
    for (int i = 0; i < 5; ++i)
        model.compIsUsed[i].setValue(i == 2 || i == 4);
    model.compIsEmpty[3].setValue(true);
    QVERIFY(model.isCompUsed(2));
    QVERIFY(!model.isCompUsed(3));
    QVERIFY(model.isCompEmpty(3));
    QVERIFY(!model.isCompEmpty(2));
    QVERIFY(model.isFirstUsedComp(2));
    QVERIFY(!model.isFirstUsedComp(4));
    QVERIFY(!model.isFirstUsedComp(-1));
    for (int i = 0; i < 5; ++i)
        model.compIsUsed[i].setValue(false);
    QVERIFY(model.isFirstUsedComp(-1));
    QVERIFY(!model.isFirstUsedComp(0));
}

void TestBelvantaDataModel::valuesInUse()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    // E12 series on both pins: 16 rows each.
    model.VOutPinConfig.setValue(1);
    model.CompPinConfig.setValue(2);
    QCOMPARE(model.VOutPinRows.value(), 16.0);
    QCOMPARE(model.CompPinRows.value(), 16.0);
    QVERIFY(model.isUsed(&model.vOutCmds[15]));
    QVERIFY(!model.isUsed(&model.vOutCmds[16]));
    QVERIFY(!model.isUsed(&model.vOutCmdPcts[16]));
    QVERIFY(model.isUsed(&model.compScalings[15]));
    QVERIFY(!model.isUsed(&model.compSelections[16]));

    model.VOutPinConfig.setValue(0);
    QCOMPARE(model.VOutPinRows.value(), 0.0);
    QVERIFY(!model.isUsed(&model.vOutCmds[0]));
    QVERIFY(!model.isUsed(&model.vOutCmdInfos[0]));

    QVERIFY(model.isUsed(&model.VOut));

    // A compensator and its capacitor set are in use together (a model
    // without connections keeps the flags as set).
    BelvantaDataModel plain(DEVICE_MODEL);
    plain.initialize();
    for (int i = 0; i < 5; ++i)
        plain.compIsUsed[i].setValue(i == 3);
    QVERIFY(plain.isUsed(&plain.compensatorSets[3].ATRThresh));
    QVERIFY(!plain.isUsed(&plain.compensatorSets[1].ATRThresh));
    QVERIFY(plain.isUsed(&plain.capacitorList.at(3)->groupList.at(0)->Cx));
    QVERIFY(!plain.isUsed(&plain.capacitorList.at(0)->groupList.at(0)->Cx));
}

void TestBelvantaDataModel::commandRowsFollowTheirPercentages()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    model.VOut.setValue(1.2);
    model.vOutCmds[4].setValue(0.6);
    QCOMPARE(model.vOutCmdPcts[4].value(), 50.0);
    model.vOutCmdPcts[6].setValue(25);
    QCOMPARE(model.vOutCmds[6].value(), 0.3);
    model.vOutCmds[29].setValue(0.9);
    QCOMPARE(model.vOutCmdPcts[29].value(), 75.0);
    // Each row follows its own percentage only.
    QCOMPARE(model.vOutCmds[4].value(), 0.6);
}

void TestBelvantaDataModel::savedSourceStaysTheBaseline_data()
{
    QTest::addColumn<double>("source");
    QTest::newRow("disabled") << -1.0;
    QTest::newRow("internal") << 1.0;
}

// A temperature-compensation source other than the declared default, once
// saved, is the baseline: the recalculation at the end of every later bulk
// operation (a copy into a workspace model among them) rebuilds the source
// list but leaves nothing edited.
void TestBelvantaDataModel::savedSourceStaysTheBaseline()
{
    QFETCH(double, source);
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    model.TcmpSource.setValue(source);
    QVERIFY(model.isWriteRequired());
    model.resetDefaults();
    QVERIFY(!model.isWriteRequired());

    model.startBulkOperation();
    model.endBulkOperation();
    QVERIFY(!model.TcmpSource.isEdited());
    QCOMPARE(model.TcmpSource.value(), source);

    BelvantaDataModel workspace(DEVICE_MODEL);
    workspace.setup(QStringLiteral("RM6430L01"));
    workspace.copyValues(model, false);
    workspace.resetDefaults();
    workspace.copyValues(model, false);
    QVERIFY(!workspace.isWriteRequired());
    QCOMPARE(workspace.TcmpSource.value(), source);
    QVERIFY(!model.isWriteRequired());
}

void TestBelvantaDataModel::dcmPossibleFollowsPhaseMode_data()
{
    QTest::addColumn<double>("mode");
    QTest::addColumn<bool>("possible");
    QTest::newRow("auto") << 4.0 << true;
    QTest::newRow("forced single") << 0.0 << true;
    QTest::newRow("forced multi") << 5.0 << false;
}

void TestBelvantaDataModel::dcmPossibleFollowsPhaseMode()
{
    QFETCH(double, mode);
    QFETCH(bool, possible);
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    QVERIFY(model.DcmPossible.value());
    model.PhasePhmodeCfg.setValue(mode);
    QCOMPARE(model.DcmPossible.value(), possible);
    // A recalculation decides the same way.
    model.recalculate();
    QCOMPARE(model.DcmPossible.value(), possible);
}

void TestBelvantaDataModel::currentScaleFollowsReadFactor_data()
{
    QTest::addColumn<double>("readFactor");
    QTest::addColumn<double>("ilimit");
    QTest::newRow("0x0040: scale 2") << 64.0 << 0.5;
    QTest::newRow("0x0020: scale 1") << 32.0 << 1.0;
    QTest::newRow("0x0009") << 9.0 << 32.0 / 9;
    QTest::newRow("0xFFE0: signed -1") << 65504.0 << -1.0;
}

void TestBelvantaDataModel::currentScaleFollowsReadFactor()
{
    QFETCH(double, readFactor);
    QFETCH(double, ilimit);
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    model.MfrIoutRdFactor.setValue(readFactor);
    QCOMPARE(model.IlimitFactor.roundedValue(), model.IlimitFactor.round(ilimit, -1));
    const double scale = QFormat::decode(int(readFactor) & 0xFFFF, 10, 5, true);
    QVERIFY(qAbs(model.IlimitFactor.value() * scale - 1) < 1e-12);
    // The calibration offset limits follow the new scale.
    QCOMPARE(model.ioutCalRecords[0].Offset.maximum(), 0.99 / ilimit);

    // A read factor of 0 has no inverse: the scale stays.
    model.MfrIoutRdFactor.setValue(0);
    QVERIFY(qAbs(model.IlimitFactor.value() * scale - 1) < 1e-12);
}

void TestBelvantaDataModel::timingFollowsSwitchingFrequency_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("code");
    for (int code : { 89, 71, 59, 55, 47, 39, 35, 31, 27, 23, 19, 17, 15, 13, 11, 9 }) {
        const double frequency = 100 * std::floor(16e6 / (code + 1) / 100 + 0.5);
        QTest::newRow(qPrintable(QString::number(frequency))) << frequency << code;
    }
    QTest::newRow("533300, not in the list") << 533300.0 << 29;
}

void TestBelvantaDataModel::timingFollowsSwitchingFrequency()
{
    QFETCH(double, frequency);
    QFETCH(int, code);
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    model.MfrTimingFgslotSlotSize.setValue(3);
    model.SwitchFreq.setValue(frequency);
    QCOMPARE(int(model.MfrTimingFreq2.value()), code);
    // Read back, the code gives the same frequency and factors.
    QCOMPARE(100 * std::floor(16e6 / (code + 1) / 100 + 0.5), frequency);
    QCOMPARE(model.DutycycleFactor.value(), 4.0 * (code + 1));
    QCOMPARE(model.RestartFactor.value(), 4.0 * (code + 1) * 128);
}

void TestBelvantaDataModel::consistentTimingIsKept()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    QCOMPARE(model.SwitchFreq.value(), 500000.0);
    QCOMPARE(model.MfrTimingFreq2.value(), 31.0);
    // A code whose frequency rounds to the set one is not replaced.
    model.startBulkOperation();
    model.MfrTimingFreq2.setValue(29);
    model.SwitchFreq.setValue(533300);
    model.endBulkOperation();
    QCOMPARE(model.MfrTimingFreq2.value(), 29.0);
    // A frequency of 0 leaves the timing alone.
    model.SwitchFreq.setValue(0);
    QCOMPARE(model.MfrTimingFreq2.value(), 29.0);
}

void TestBelvantaDataModel::freshModelHasNoErrors()
{
    BelvantaDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    // The calculation status texts stay in error until a calculation ran.
    QStringList errors;
    for (DMTValue* value : model.values(true, true)) {
        if (value->state() == DMTValue::ERROR && !qobject_cast<DMTErrorString*>(value))
            errors << describe(value);
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

void TestBelvantaDataModel::familyRules_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("phase thresholds crossed")
        << "PhasePhienTh=10;PhasePhidisTh=12"
        << "PhasePhienTh"
        << "Phase enable current threshold must be greater than phase disable current threshold";
    QTest::newRow("phase hysteresis") << "PhasePhienTh=12;PhasePhidisTh=10"
                                      << "PhasePhienTh"
                                      << "Phase enable and disable thresholds are within 3 amps";
    QTest::newRow("DCM thresholds crossed")
        << "DcmIctlHwDcmEn=1;DcmLmtEnter=3;DcmLmtExit=2"
        << "DcmLmtEnter"
        << "Dcm enter current threshold must be less than dcm exit current threshold";
    QTest::newRow("DCM exit above phase shedding")
        << "DcmIctlHwDcmEn=1;PhasePhidisTh=2;PhasePhienTh=20"
        << "DcmLmtExit"
        << "DCM exit current threshold must be less than Phase enable current threshold";
    QTest::newRow("pin-strap command above VIN") << "VOutPinConfig=1;VIn=3;VOutCmd0=3.5"
                                                 << "VOutCmd0"
                                                 << "Output voltage exceeds input voltage";
    QTest::newRow("low VIN window crossed")
        << "LowVInEnter=5;LowVInExit=4"
        << "LowVInEnter"
        << "Low VIN enter threshold exceeds low VIN exit threshold";
    QTest::newRow("E8 series") << "Config0ResistorType=2"
                               << "Config0ResistorType"
                               << "E8 is not a supported resistor range for this device";
}

void TestBelvantaDataModel::familyRules()
{
    QFETCH(QString, inputs);
    QFETCH(QString, value);
    QFETCH(QString, message);
    BelvantaDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    apply(model, inputs);
    DMTValue* checked = model.find(value, true);
    QVERIFY(checked);
    const QString all = (checked->errors() + checked->warnings()).join(QLatin1Char('\n'));
    QVERIFY2(all.contains(message), qPrintable(describe(checked)));
}

VRC_TEST_MAIN(TestBelvantaDataModel)
#include "tst_belvantadatamodel.moc"
