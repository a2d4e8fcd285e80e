#include "TestEnvironment.h"

#include "CommonDataModel.h"
#include "DeviceModelFacts.h"
#include "Globals.h"
#include "LogCapture.h"
#include "ModelTestSupport.h"
#include "PimoDataModel.h"
#include "Settings.h"

#include <QtTest>

#include <cmath>
#include <memory>

// Dependent values of the common parameter set: derived values, pairs, option
// lists, mode switches, signal order, compensator use, preserved values and
// the repaired recomputations.
class TestDependentValues : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void derivedValues_data();
    void derivedValues();
    void switchFrequencyList_data();
    void switchFrequencyList();
    void tcmpSourceList();
    void signalOrder();
    void delayUnitRecomputesEveryEvent_data();
    void delayUnitRecomputesEveryEvent();
    void metaObjectSlots();

    void kiFollowsTheSwitchingFrequency();
    void currentSenseSettingsComeBackOnlyOnReturnToDcr();
    void firmwareDelayUnitsFollowTheirPrescaler();
    void zeroRampTimeKeepsTheRate();
    void compensatorUse_data();
    void compensatorUse();
    void preservedValues_data();
    void preservedValues();
    void externalTemperature();
    void calibrationRanges();
    void feedbackDividerNotes_data();
    void feedbackDividerNotes();
    void extTempCalParams();
};

using ModelTestSupport::apply;

namespace {

std::unique_ptr<CommonDataModel> setUpModel(int type)
{
    std::unique_ptr<CommonDataModel> model;
    if (type == 5)
        model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    else
        model = std::make_unique<CommonDataModel>(DEVICE_MODEL);
    model->setup(QStringLiteral("test"));
    return model;
}

double number(DMTValue* value)
{
    if (auto* d = qobject_cast<DMTDouble*>(value))
        return d->value();
    if (auto* b = qobject_cast<DMTBoolean*>(value))
        return b->value() ? 1 : 0;
    return std::nan("");
}

void useFacts(int variant, int phaseCount, bool isRD51xx)
{
    setDeviceModelFactsSource([=](const QString& model) {
        SDeviceModelFacts facts;
        facts.model = model;
        facts.variant = variant;
        facts.phaseCount = phaseCount;
        facts.isRD51xx = isRD51xx;
        return facts;
    });
}

} // namespace

void TestDependentValues::cleanup()
{
    setDeviceModelFactsSource(nullptr);
    ModeFlags::expert = false;
}

void TestDependentValues::derivedValues_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("expected");

    QTest::newRow("VInFbDiv at defaults") << ""
                                          << "VInFbDiv"
                                          << "0.0990099";
    QTest::newRow("VInFbDiv, R2VIn 0") << "R2VIn=0"
                                       << "VInFbDiv" << QString::number(1.0 / 9101);
    QTest::newRow("VOutFbDiv without R2") << "R1Div=3000;R2Div=500"
                                          << "VOutFbDiv"
                                          << "1";
    QTest::newRow("VOutFbDiv with R2") << "UseR2Div=1;R1Div=3000;R2Div=1000"
                                       << "VOutFbDiv"
                                       << "0.25";
    QTest::newRow("CutoffFreq") << "CDiv=22;R1Div=2000"
                                << "CutoffFreq"
                                << "3617";
    QTest::newRow("CutoffFreq, CDiv 0 keeps it") << "CDiv=22;R1Div=2000;CDiv=0"
                                                 << "CutoffFreq"
                                                 << "3617";
    QTest::newRow("CutoffFreq, R1Div 20000 keeps it") << "CDiv=22;R1Div=2000;R1Div=20000"
                                                      << "CutoffFreq"
                                                      << "3617";
    QTest::newRow("MfrSerial at defaults") << ""
                                           << "MfrSerial"
                                           << "1234-9A-BC-7D-F5";
    QTest::newRow("MfrSerial of letters beyond F") << "WaferLot1=0x4748494A"
                                                   << "MfrSerial"
                                                   << "4748494A-3941-4243-3744-4635";
    QTest::newRow("VInOVWarn 13.2 is 110 %") << "VIn=12;VInOVWarn=13.2"
                                             << "VInOVWarnPct"
                                             << "110";
    QTest::newRow("VInOVWarnPct 120 is 14.4") << "VIn=12;VInOVWarnPct=120"
                                              << "VInOVWarn"
                                              << "14.4";
    QTest::newRow("VIn 0 keeps the percentage") << "VIn=0;VInOVWarn=13.2"
                                                << "VInOVWarnPct"
                                                << "108";
    QTest::newRow("VIn 0 zeroes the value") << "VIn=0;VInOVWarnPct=120"
                                            << "VInOVWarn"
                                            << "0";
    QTest::newRow("nan typed into a threshold") << "VIn=12;VInOVWarn=nan"
                                                << "VInOVWarnPct"
                                                << "0";
    QTest::newRow("nan typed into a percentage") << "VIn=12;VInOVWarnPct=nan"
                                                 << "VInOVWarn"
                                                 << "0";
    QTest::newRow("nan typed into the nominal") << "VIn=nan"
                                                << "VInOVWarnPct"
                                                << "108";
    QTest::newRow("VccOnPct of VIn") << "VIn=10;VccOn=5"
                                     << "VccOnPct"
                                     << "50";
    QTest::newRow("IOutOCLVFaultPct of VOut") << "UsePHPercent=0;IOutOCLVFault=0.6"
                                              << "IOutOCLVFaultPct"
                                              << "50";
    QTest::newRow("VOut scales the thresholds") << "VoutOVWarnPct=125;VOut=1.6"
                                                << "VoutOVWarn"
                                                << "2";
    QTest::newRow("VOut keeps the absolute thresholds") << "UsePHPercent=0;VoutOVWarn=1.5;VOut=1.5"
                                                        << "VoutOVWarnPct"
                                                        << "100";
    QTest::newRow("TmOffFallRate") << "VOutOn=1.2;VOutOff=0.2;TmOffFall=5"
                                   << "TmOffFallRate"
                                   << "0.2";
    QTest::newRow("TmOnRiseRate at defaults") << ""
                                              << "TmOnRiseRate" << QString::number(1.2 / 50.2);
    QTest::newRow("TmOnRise from the rate") << "UseTmRate=1;TmOnRiseRate=0.1"
                                            << "TmOnRise"
                                            << "12";
    QTest::newRow("VOutOn follows VOut") << "VOut=1.8"
                                         << "VOutOn"
                                         << "1.8";
    QTest::newRow("IOutMax sets MfrActualIOutMax") << "IOut=0;IOutMax=40"
                                                   << "MfrActualIOutMax"
                                                   << "41";
    QTest::newRow("TempOn of ExtTOTFault") << "UsePHPercent=0;ExtTOTFault=100;TempOn=90"
                                           << "TempOnPct"
                                           << "90";
    QTest::newRow("capacitor count 0") << "C0CRP1Units=0"
                                       << "C0CRP1CxTotal"
                                       << "0";
    // The Pimo defaults: LOut 330 nH, a 1.5 us delay prescaler, an HKADC
    // acquisition delay of 14 fast-clock periods.
    QTest::newRow("CIS at defaults") << ""
                                     << "CIS"
                                     << "330";
    QTest::newRow("RIS1 at defaults") << ""
                                      << "RIS1"
                                      << "1000";
    QTest::newRow("fixed-gain sensing clears CIS") << "CurrentSenseType=1"
                                                   << "CIS"
                                                   << "0";
    QTest::newRow("BrkCalcDef") << ""
                                << "C3BrkCalcDef"
                                << QString::number(2 * (1.2 / 330e-9) / 5e5, 'g', 12);
    QTest::newRow("TcmpEnable") << "TcmpSource=-1"
                                << "TcmpEnable"
                                << "0";
    QTest::newRow("MfrDlyUnit0 501 kept") << "MfrDlyUnit0=501"
                                          << "MfrDlyUnit0"
                                          << "501";
    QTest::newRow("MfrDlyUnit0 511 quantised") << "MfrDlyUnit0=511"
                                               << "MfrDlyUnit0"
                                               << "510";
    QTest::newRow("TmRsltn at defaults") << ""
                                         << "TmRsltn"
                                         << "7.8125";
    QTest::newRow("TmRsltn, largest ratio 1.2") << "TmOnMax=614.4"
                                                << "TmRsltn"
                                                << "15.625";
    QTest::newRow("TmRsltn, largest ratio above 10") << "VOut=0.002;TmOnRise=5000"
                                                     << "TmRsltn"
                                                     << "78.125";
    QTest::newRow("TmRsltn without output voltage") << "VOut=0"
                                                    << "TmRsltn"
                                                    << "7.8125";
    QTest::newRow("calcVinffAdv(50)") << ""
                                      << "calcVinffAdv(50)"
                                      << "45";
    QTest::newRow("calcVinffAdv above 500 kHz") << "SwitchFreq=800000"
                                                << "calcVinffAdv(50)"
                                                << "39";
}

void TestDependentValues::derivedValues()
{
    QFETCH(QString, inputs);
    QFETCH(QString, output);
    QFETCH(QString, expected);
    auto model = setUpModel(5);
    apply(*model, inputs);

    if (output == QLatin1String("calcVinffAdv(50)")) {
        QCOMPARE(model->calcVinffAdv(50), expected.toDouble());
        return;
    }
    DMTValue* value = model->find(output, true);
    QVERIFY(value);
    bool isNumber = false;
    const double want = expected.toDouble(&isNumber);
    if (!isNumber || qobject_cast<DMTString*>(value)) {
        QCOMPARE(value->toString(), expected);
        return;
    }
    const double got = number(value);
    QVERIFY2(std::fabs(got - want) <= 1e-6 * qMax(1.0, std::fabs(want)),
        qPrintable(
            QStringLiteral("%1 = %2, expected %3").arg(output).arg(got, 0, 'g', 12).arg(want)));
}

void TestDependentValues::switchFrequencyList_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("expert");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("options");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("first");

    QTest::newRow("variant 1") << 1 << false << 500000.0 << 13 << 1e6 << "1000000";
    QTest::newRow("variant 0") << 0 << false << 500000.0 << 14 << 1333300.0 << "1333300";
    QTest::newRow("variant 2") << 2 << false << 500000.0 << 6 << 1e6 << "1000000";
    QTest::newRow("Expert mode") << 1 << true << 500000.0 << 14 << 1333300.0 << "1333300";
    QTest::newRow("locked") << 1 << false << 450000.0 << 1 << 450000.0 << "450000";
}

void TestDependentValues::switchFrequencyList()
{
    QFETCH(int, variant);
    QFETCH(bool, expert);
    QFETCH(double, frequency);
    QFETCH(int, options);
    QFETCH(double, maximum);
    QFETCH(QString, first);

    auto model = setUpModel(5);
    model->SwitchFreq.setValue(frequency);
    useFacts(variant, 1, false);
    ModeFlags::expert = expert;
    vrctest::LogCapture log;
    globalDeviceModel.setValue(QStringLiteral("RD5401"));
    globalDeviceModel.emitSignalModified(true);

    QCOMPARE(model->SwitchFreq.options().size(), options);
    QCOMPARE(model->SwitchFreq.options().first().first, first);
    QCOMPARE(model->SwitchFreq.maximum(), maximum);
    QCOMPARE(model->SwitchFreq.value(), frequency);
    const bool locked = options == 1;
    QVERIFY(log.contains(QStringLiteral("updateSwitchFreqList: DeviceModel RD5401, expertMode %1, "
                                        "locked %2, current value %3, current name %4")
                             .arg(expert ? 1 : 0)
                             .arg(locked ? 1 : 0)
                             .arg(frequency)
                             .arg(frequency)));
}

void TestDependentValues::tcmpSourceList()
{
    auto model = setUpModel(5);
    useFacts(1, 4, false);
    model->updateTcmpSourceList();
    QCOMPARE(model->TcmpSource.options().size(), 5);
    QCOMPARE(model->TcmpSource.maximum(), 3.0);

    // A saved source stays the baseline while the list offers it.
    model->TcmpSource.setValue(3);
    model->resetDefaults();
    model->updateTcmpSourceList();
    QCOMPARE(model->TcmpSource.defaultValue(), 3.0);
    QVERIFY(!model->TcmpSource.isEdited());

    // One the list no longer offers falls back to "External", the baseline too.
    useFacts(1, 1, false);
    model->updateTcmpSourceList();
    QCOMPARE(model->TcmpSource.options().size(), 3);
    QCOMPARE(model->TcmpSource.value(), 0.0);
    QCOMPARE(model->TcmpSource.defaultValue(), 0.0);
    QVERIFY(!model->TcmpSource.isEdited());
}

void TestDependentValues::signalOrder()
{
    auto model = setUpModel(5);
    // Stale inputs that only a recomputation brings back in line.
    model->UseR2Div.setValue(true);
    model->R1Div.blockSignals(true);
    model->R1Div.setValue(3000);
    model->R1Div.blockSignals(false);

    QStringList order;
    for (DMTValue* value : std::initializer_list<DMTValue*> { &model->protectionEvents[0].Warn,
             &model->VOutFbDiv, &model->TmRsltn, &model->compensatorSets[0].BrkCalcDef }) {
        // Before the value is stored: ahead of the slots its own change runs.
        connect(value, &DMTValue::signalPreset, this, [value, &order] {
            if (!order.contains(value->abbrev()))
                order.append(value->abbrev());
        });
    }
    model->TmOnMax.blockSignals(true);
    model->TmOnMax.setValue(5000);
    model->TmOnMax.blockSignals(false);
    model->VOut.setValue(1.3);

    // whenVOutChanges, calcVOutFbDiv, calcSequencerResolution, calcBrkCalcDef.
    QCOMPARE(order, QStringList({ "VoutOVWarn", "VOutFbDiv", "TmRsltn", "C0BrkCalcDef" }));

    // The type's settings are kept before the new type is stored.
    model->CurrentSenseType.setValue(1);
    QCOMPARE(model->savedTexts.value(QStringLiteral("CurrentSenseType_TcmpMode")), QString("2"));
    QCOMPARE(model->TcmpMode.value(), 0.0);
}

namespace {

class CountingModel : public PimoDataModel {
public:
    using PimoDataModel::PimoDataModel;
    int calculations = 0;
    void updateDelayCalculations() override { ++calculations; }
};

class CountingCommonModel : public CommonDataModel {
public:
    using CommonDataModel::CommonDataModel;
    int calculations = 0;
    void updateDelayCalculations() override { ++calculations; }
};

} // namespace

void TestDependentValues::delayUnitRecomputesEveryEvent_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");
    QTest::newRow("common") << 1 << 10;
    QTest::newRow("Pimo") << 5 << 16;
}

void TestDependentValues::delayUnitRecomputesEveryEvent()
{
    QFETCH(int, type);
    QFETCH(int, expected);
    std::unique_ptr<CommonDataModel> model;
    int* count = nullptr;
    if (type == 5) {
        auto* m = new CountingModel(DEVICE_MODEL);
        count = &m->calculations;
        model.reset(m);
    } else {
        auto* m = new CountingCommonModel(DEVICE_MODEL);
        count = &m->calculations;
        model.reset(m);
    }
    model->setup(QStringLiteral("test"));
    *count = 0;
    // A multiple of both models' prescalers: the unit is not quantised again.
    model->MfrDlyUnit0.setValue(1500);
    QCOMPARE(*count, expected);
}

void TestDependentValues::metaObjectSlots()
{
    const QMetaObject& meta = CommonDataModel::staticMetaObject;
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 99);
    auto signature = [&meta](int i) {
        return QString::fromLatin1(meta.method(meta.methodOffset() + i).methodSignature());
    };
    QCOMPARE(signature(0), QString("updateDelayCalculations()"));
    QCOMPARE(signature(26), QString("whenVOutChanges()"));
    QCOMPARE(signature(78), QString("calcSequencerResolution()"));
    QCOMPARE(signature(82), QString("eventFilterChanged(DMTDouble*)"));
    QCOMPARE(signature(83), QString("eventFilterChanged()"));
    QCOMPARE(signature(93), QString("updateCompIsUsedList()"));
    QCOMPARE(signature(98), QString("calcVinffAdv(double)"));
}

void TestDependentValues::kiFollowsTheSwitchingFrequency()
{
    auto model = setUpModel(5);
    CompensatorRecord& record = model->compensatorSets[0].ccmRecord;
    record.SwFreq.setValue(500000);
    record.KI.setValue(0.8);

    model->SwitchFreq.setValue(400000);
    QCOMPARE(record.KI.value(), 1.0);
    model->SwitchFreq.setValue(500000);
    QCOMPARE(record.KI.value(), 0.8);

    // 0 is no frequency: KI stays, and the next change scales from 500 kHz.
    model->SwitchFreq.setValue(0);
    QCOMPARE(record.KI.value(), 0.8);
    model->SwitchFreq.setValue(250000);
    QCOMPARE(record.KI.value(), 1.6);

    // A load brings KI with its own frequency.
    model->startBulkOperation();
    model->SwitchFreq.setValue(400000);
    record.KI.setValue(0.5);
    model->endBulkOperation();
    QCOMPARE(record.KI.value(), 0.5);
    model->recalculate();
    QCOMPARE(record.KI.value(), 0.5);

    // Sets without a calculation keep their KI.
    CompensatorRecord& empty = model->compensatorSets[1].ccmRecord;
    empty.KI.setValue(0.3);
    model->SwitchFreq.setValue(800000);
    QCOMPARE(empty.KI.value(), 0.3);
}

void TestDependentValues::currentSenseSettingsComeBackOnlyOnReturnToDcr()
{
    auto model = setUpModel(5);
    model->TcmpMode.setValue(1);
    model->DCRDeltaT.setValue(50);

    model->CurrentSenseType.setValue(1);
    QCOMPARE(model->TcmpMode.value(), 0.0);
    QCOMPARE(model->TcmpSource.value(), -1.0);
    QCOMPARE(model->CurrentSenseSen.value(), 1.0);
    QCOMPARE(model->MfrGpioPxdir.value(), QString("0x0401"));

    model->CurrentSenseType.setValue(0);
    QCOMPARE(model->TcmpMode.value(), 1.0);
    QCOMPARE(model->TcmpSource.value(), 0.0);
    QCOMPARE(model->DCRDeltaT.value(), 50.0);

    // Edits made while sensing across DCR stay when DCR changes.
    model->TcmpMode.setValue(3);
    model->DCR.setValue(2.5);
    QCOMPARE(model->CurrentSenseSen.value(), 2.5);
    QCOMPARE(model->TcmpMode.value(), 3.0);

    // A load keeps what it brought.
    model->startBulkOperation();
    model->TcmpMode.setValue(2);
    model->DCRDeltaT.setValue(80);
    model->endBulkOperation();
    QCOMPARE(model->TcmpMode.value(), 2.0);
    QCOMPARE(model->DCRDeltaT.value(), 80.0);
}

void TestDependentValues::firmwareDelayUnitsFollowTheirPrescaler()
{
    auto model = setUpModel(5);
    QCOMPARE(model->FwTmpDlyUnit.value(), 5.0);
    model->FwDlyUnitPresc.setValue(0.25);
    QCOMPARE(model->FwTmpDlyUnit.value(), 2.5);
    QCOMPARE(model->FwTmpDlyRtyUnit.value(), 64.0);
    QCOMPARE(model->FwFltDlyUnit.value(), 0.25);
    QCOMPARE(model->FwFltDlyRtyUnit.value(), 0.75);

    model->MfrDlyUnitPresc.setValue(250);
    model->recalculate();
    QCOMPARE(model->FwDlyUnitPresc.value(), 0.25);
    QCOMPARE(model->FwTmpDlyUnit.value(), 2.5);
    QCOMPARE(model->MfrDlyUnit0.maximum(), 250.0 * 65536);

    // A prescaler that rounds to 0 leaves the units as they are.
    model->MfrDlyUnit0.setValue(500);
    model->MfrDlyUnitPresc.setValue(0.02);
    QCOMPARE(model->MfrDlyUnit0.value(), 500.0);
}

void TestDependentValues::zeroRampTimeKeepsTheRate()
{
    auto model = setUpModel(5);
    const double rise = model->TmOnRiseRate.value();
    const double fall = model->TmOffFallRate.value();
    QVERIFY(rise > 0);
    model->TmOnRise.setValue(0);
    model->TmOffFall.setValue(0);
    QCOMPARE(model->TmOnRiseRate.value(), rise);
    QCOMPARE(model->TmOffFallRate.value(), fall);
    model->VOut.setValue(1.0);
    QCOMPARE(model->TmOnRiseRate.value(), rise);
}

void TestDependentValues::compensatorUse_data()
{
    QTest::addColumn<int>("config");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("selections");
    QTest::addColumn<QString>("summary");

    QTest::newRow("no pin strap") << 0 << 0 << "0,0,0,0,0,0,0,0"
                                  << "Comp0 - empty\nComp1 - not used\nComp2 - not used\n"
                                     "Comp3 - not used\nComp4 - not used";
    QTest::newRow("3 rows") << 1 << 3 << "0,1,2,0,0,0,0,0"
                            << "Comp0 - empty\nComp1 - empty\nComp2 - empty\n"
                               "Comp3 - not used\nComp4 - not used";
    QTest::newRow("8 rows") << 1 << 8 << "0,1,2,3,4,4,4,4"
                            << "Comp0 - empty\nComp1 - empty\nComp2 - empty\nComp3 - empty\n"
                               "Comp4 - empty";
    QTest::newRow("16 rows") << 2 << 16 << "0,0,0,1,1,1,2,2"
                             << "Comp0 - empty\nComp1 - empty\nComp2 - empty\nComp3 - empty\n"
                                "Comp4 - empty";
}

void TestDependentValues::compensatorUse()
{
    QFETCH(int, config);
    QFETCH(int, rows);
    QFETCH(QString, selections);
    QFETCH(QString, summary);

    auto model = setUpModel(5);
    model->CompPinConfig.setValue(config);
    model->CompPinRows.setValue(rows);
    model->updateCompIsUsedList();

    QStringList first;
    for (int i = 0; i < 8; ++i)
        first << QString::number(model->compSelectionList.at(i)->value());
    QCOMPARE(first.join(QLatin1Char(',')), selections);
    QCOMPARE(model->SummaryComps.toString(), summary);
    QCOMPARE(model->SelectedCompensator.options().size(), 5);
    QCOMPARE(model->BaseCompensator.options(), model->SelectedCapacitor.options());

    // Coefficients make a compensator no longer empty.
    model->compensatorSets[0].ccmRecord.KP.setValue(1);
    model->updateCompIsUsedList();
    QVERIFY(model->SummaryComps.toString().startsWith(QLatin1String("Comp0\n")));
    QCOMPARE(model->compIsEmptyList.at(0)->value(), false);
}

void TestDependentValues::preservedValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::newRow("common") << 1 << 3;
    QTest::newRow("Pimo") << 5 << 4;
}

void TestDependentValues::preservedValues()
{
    QFETCH(int, type);
    QFETCH(int, count);
    auto model = setUpModel(type);
    QCOMPARE(model->preservedValues.size(), count);
    for (DMTValue* value : qAsConst(model->preservedValues))
        value->setFromString(QStringLiteral("1"));
    model->savedTexts.insert(QStringLiteral("CurrentSenseType_TcmpMode"), QStringLiteral("7"));

    model->savePreservedValues();
    for (DMTValue* value : qAsConst(model->preservedValues)) {
        QCOMPARE(value->toString(), QString("0"));
        QCOMPARE(model->savedTexts.value(value->abbrev()), QString("1"));
    }
    // A second save before the restore does not lose the switches.
    model->savePreservedValues();
    model->restorePreservedValues();
    for (DMTValue* value : qAsConst(model->preservedValues))
        QCOMPARE(value->toString(), QString("1"));
    QCOMPARE(model->savedTexts.value(QStringLiteral("CurrentSenseType_TcmpMode")), QString("7"));
    QCOMPARE(model->UsePSPercent.value(), type == 5);

    // Restore without a save turns the switches off.
    auto fresh = setUpModel(type);
    fresh->UseVCPercent.setValue(true);
    fresh->restorePreservedValues();
    QCOMPARE(fresh->UseVCPercent.value(), false);
    QCOMPARE(fresh->UsePHPercent.value(), false);
}

void TestDependentValues::externalTemperature()
{
    auto model = setUpModel(5);
    ProtectionEvent& ext = model->protectionEvents[CommonDataModel::ExtTOTEvent];
    model->ExtTempSenEnable.setValue(0);
    QCOMPARE(ext.hasWarn.value(), false);
    QCOMPARE(ext.hasFault.value(), false);
    model->ExtTempSenEnable.setValue(1);
    QCOMPARE(ext.hasWarn.value(), true);
    QCOMPARE(ext.hasFault.value(), true);

    // The temperature events respond while their event is on.
    ext.hasEvent.setValue(false);
    QCOMPARE(ext.Response.value(), 0.0);
    ext.hasEvent.setValue(true);
    QCOMPARE(ext.Response.value(), 2.0);

    ProtectionEvent& vinOV = model->protectionEvents[CommonDataModel::VInOVEvent];
    vinOV.Filter.setValue(1);
    QCOMPARE(vinOV.FilterSamplingRate.value(), 4.0);
    QCOMPARE(vinOV.FilterThreshold.value(), 4.0);
    vinOV.Filter.setValue(2);
    QCOMPARE(vinOV.FilterSamplingRate.value(), 1.0);
    QCOMPARE(vinOV.FilterThreshold.value(), 2.0);
}

void TestDependentValues::calibrationRanges()
{
    auto pimo = setUpModel(5);
    IoutCalRecord& record = *pimo->ioutCalList.at(2);
    QCOMPARE(record.Gain.minimum(), 0.0);
    record.Gain.setValue(1);
    QCOMPARE(record.Gain.minimum(), 0.5);
    QCOMPARE(record.Gain.maximum(), 1.99);
    QCOMPARE(record.Offset.maximum(), 15.99);
    pimo->IlimitFactor.setValue(2);
    QCOMPARE(record.Offset.minimum(), -7.995);
    QCOMPARE(record.OffsetLv.maximum(), 7.995);

    auto common = setUpModel(1);
    common->IlimitFactor.setValue(2);
    QCOMPARE(common->ioutCalList.at(0)->Offset.maximum(), 0.99);
    QCOMPARE(common->ioutCalList.at(0)->Gain.maximum(), 1.5);
}

void TestDependentValues::feedbackDividerNotes_data()
{
    QTest::addColumn<bool>("rd51xx");
    QTest::addColumn<double>("command");
    QTest::addColumn<QString>("note");
    QTest::newRow("2.625") << true << 2.625 << "R1Div=2000, R2Div=2000";
    QTest::newRow("2.63") << true << 2.63 << "R1Div=2000, R2Div=1000";
    QTest::newRow("1.0") << true << 1.0 << "R1Div=2000, R2Div=open";
    QTest::newRow("4.0") << true << 4.0 << "R1Div=2000, R2Div=665";
    QTest::newRow("not RD51xx") << false << 2.625 << "";
}

void TestDependentValues::feedbackDividerNotes()
{
    QFETCH(bool, rd51xx);
    QFETCH(double, command);
    QFETCH(QString, note);
    auto model = setUpModel(5);
    useFacts(1, 1, rd51xx);
    model->VOut.setValue(2);
    model->vOutCmdList.at(4)->setValue(command);
    model->whenVOutCmdChanges();
    QCOMPARE(model->vOutCmdInfoList.at(4)->toString(), note);
    QCOMPARE(model->vOutCmdPctList.at(4)->value(), command / 2 * 100);

    // The percentages drive the commands when the pin strap uses them.
    model->UsePSPercent.setValue(true);
    model->vOutCmdPctList.at(4)->setValue(50);
    model->VOut.setValue(3);
    QCOMPARE(model->vOutCmdList.at(4)->value(), 1.5);
}

void TestDependentValues::extTempCalParams()
{
    auto model = setUpModel(5);
    model->extTempOffsetList.at(1)->setValue(1);
    QVERIFY(!model->hasExtTempCalParams(-1));
    model->extTempOffsetList.at(1)->setValue(2);
    QVERIFY(model->hasExtTempCalParams(-1));
    QVERIFY(model->hasExtTempCalParams(1));
    QVERIFY(!model->hasExtTempCalParams(0));
    QVERIFY(!model->hasExtTempCalParams(7));
}

VRC_TEST_MAIN(TestDependentValues)
#include "tst_dependentvalues.moc"
