#include "TestEnvironment.h"

#include "Globals.h"
#include "ModelTestSupport.h"
#include "PimoDataModel.h"
#include "PimoModelSupport.h"
#include "Settings.h"

#include <QtTest>

#include <memory>

// The Pimo parameter model: its own values, the common values it changes,
// section order, flags, the values in use and its dependent-value wiring.
class TestPimoDataModel : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void deviceTypeBeforeAndAfterSetup();
    void definitions_data();
    void definitions();
    void texts_data();
    void texts();
    void options_data();
    void options();
    void familyValueCounts();
    void sectionOrder();
    void flags();
    void modeVariants();

    void valuesInUse();
    void firstUsedCompensator();
    void compensatorIndexOutsideTheList();
    void connectTwiceAddsNothing();
    void dependentValues();
    void cloneHasItsOwnLists();
};

using ModelTestSupport::sectionSizes;

using pimomodeltest::makeModel;

namespace {

DMTDouble* number(PimoDataModel& model, const QString& key)
{
    return qobject_cast<DMTDouble*>(model.find(key, true));
}

// Sets a computed flag without the recomputation its change starts.
void forceFlag(DMTBoolean& flag, bool value)
{
    const QSignalBlocker blocker(flag);
    flag.setValue(value);
}

QStringList optionTexts(const DMTValue* value)
{
    QStringList texts;
    for (const DMTOption& option : value->options())
        texts << QStringLiteral("%1=%2").arg(option.first).arg(option.second);
    return texts;
}

} // namespace

void TestPimoDataModel::cleanup()
{
    ModeFlags::expert = false;
    ModeFlags::developer = false;
    ModeFlags::fpga = false;
}

void TestPimoDataModel::deviceTypeBeforeAndAfterSetup()
{
    PimoDataModel model(DEVICE_MODEL);
    QCOMPARE(model.deviceType(), 5);
    model.setup(QStringLiteral("RD5401P01"));
    QCOMPARE(model.deviceType(), 5);
    // A CommonDataModel reference casts to the family by its meta-object.
    CommonDataModel& common = model;
    QCOMPARE(qobject_cast<PimoDataModel*>(&common), &model);
    QCOMPARE(QString(model.metaObject()->className()), QString("PimoDataModel"));
}

void TestPimoDataModel::definitions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("sig");
    QTest::addColumn<int>("precision");

    // Pin-strap arrays from the common VOut (1.2 V), VOutMin and VOutMax.
    QTest::newRow("VOutCmd0") << "VOutCmd0" << 0.28 << 0.0 << 5.5 << 3 << 3;
    QTest::newRow("VOutCmd29") << "VOutCmd29" << 1.44 << 0.0 << 5.5 << 3 << 3;
    QTest::newRow("VOutCmdPct0") << "VOutCmdPct0" << 0.28 / 1.2 * 100 << 0.0 << -1.0 << 5 << 2;
    QTest::newRow("VOutCmdPct29") << "VOutCmdPct29" << 120.0 << 0.0 << -1.0 << 5 << 2;
    QTest::newRow("CompSelection7") << "CompSelection7" << 2.0 << -1.0 << 4.0 << 1 << 0;
    QTest::newRow("CompSelection29") << "CompSelection29" << 4.0 << -1.0 << 4.0 << 1 << 0;
    QTest::newRow("CompScaling3") << "CompScaling3" << 1.0 << 0.0 << 10.0 << 6 << 3;
    // From IOut 30 A and its limits.
    QTest::newRow("PhasePhienTh") << "PhasePhienTh" << 30.0 << 0.0 << 300.0 << 3 << 2;
    QTest::newRow("PhasePhidisTh") << "PhasePhidisTh" << 27.0 << 0.0 << 300.0 << 3 << 2;
    QTest::newRow("DcmLmtEnter") << "DcmLmtEnter" << 1.12 << 0.0 << 300.0 << 3 << 2;
    QTest::newRow("DcmLmtExit") << "DcmLmtExit" << 2.53 << 0.0 << 300.0 << 3 << 2;
    // From VIn's limits.
    QTest::newRow("LowVInEnter") << "LowVInEnter" << 0.0 << 0.0 << 20.0 << 3 << 2;
    QTest::newRow("LowVInOTOffset") << "LowVInOTOffset" << 0.0 << -99.0 << 99.0 << 4 << 2;
    QTest::newRow("VOutCalGain") << "VOutCalGain" << 1.0 << 0.98 << 1.02 << 7 << 6;
    QTest::newRow("PhaseNPhaseCfg") << "PhaseNPhaseCfg" << 3.0 << 0.0 << 3.0 << 1 << 0;
    QTest::newRow("SyncControl") << "SyncControl" << 0.0 << -1.0 << 7.0 << 1 << 0;
    QTest::newRow("CurrentBalanceLmtNeg")
        << "CurrentBalanceLmtNeg" << -32768.0 << -32768.0 << 0.0 << 5 << 0;
    QTest::newRow("MfrDrvCtlGpio4Dpwm") << "MfrDrvCtlGpio4Dpwm" << 3.0 << 0.0 << 3.0 << 1 << 0;
    QTest::newRow("MfrDrvCtlGpio7Dpwm") << "MfrDrvCtlGpio7Dpwm" << 0.0 << 0.0 << 3.0 << 1 << 0;
    QTest::newRow("MfrPctl1Dimode") << "MfrPctl1Dimode" << 5.0 << 0.0 << 7.0 << 1 << 0;
    QTest::newRow("VinFfNom") << "VinFfNom" << 0.337 << 0.0 << 2.0 << 6 << 6;

    // Common values the family changes.
    QTest::newRow("MfrIirSatIntmin")
        << "MfrIirSatIntmin" << 2097151.0 << 0.0 << 2097151.0 << 1 << 0;
    QTest::newRow("MfrIirSatIntmax")
        << "MfrIirSatIntmax" << 2097151.0 << 0.0 << 2097151.0 << 1 << 0;
    QTest::newRow("MfrHkadcAcqdlyFast") << "MfrHkadcAcqdlyFast" << 14 / 576e6 * 1e9
                                        << 1 / 576e6 * 1e9 << 65536 / 576e6 * 1e9 << 1 << 1;
    QTest::newRow("C3TrzDetect") << "C3TrzDetect" << 32.0 << 0.0 << 127.0 << 3 << 0;
    QTest::newRow("MfrTransCfgTscAtsc") << "MfrTransCfgTscAtsc" << 8.0 << 0.0 << 127.0 << 1 << 0;
    QTest::newRow("LOut") << "LOut" << 330.0 << 0.0 << 10000.0 << 3 << 0;
    QTest::newRow("PWM") << "PWM" << 1.0 << 0.0 << 8.0 << 1 << 0;
    QTest::newRow("MinDutyCycle") << "MinDutyCycle" << 0.0 << 0.0 << 100.0 << 3 << 2;
    QTest::newRow("IOutOCWarnPct") << "IOutOCWarnPct" << 110.0 << 0.0 << -1.0 << 3 << 1;
    QTest::newRow("IOutOCFaultPct") << "IOutOCFaultPct" << 115.0 << 0.0 << -1.0 << 3 << 1;
    QTest::newRow("IOut") << "IOut" << 30.0 << 0.0 << 300.0 << 3 << 2;
    QTest::newRow("IOutMax") << "IOutMax" << 35.0 << 0.0 << 300.0 << 3 << 2;
    QTest::newRow("IOutAvgLmt") << "IOutAvgLmt" << 32.5 << 0.0 << -1.0 << 3 << 2;
    QTest::newRow("C0CRP1Units") << "C0CRP1Units" << 8.0 << 0.0 << 100.0 << 2 << 0;
    QTest::newRow("C0CRP1Cx") << "C0CRP1Cx" << 91.0 << 0.0 << 100000.0 << 6 << 0;
    QTest::newRow("C0CRP1Rx") << "C0CRP1Rx" << 3120.0 << 0.0 << 30000.0 << 5 << 0;
    QTest::newRow("C0CRP2Cx") << "C0CRP2Cx" << 0.0 << 0.0 << 100000.0 << 6 << 0;
    QTest::newRow("C4CRP1Rx") << "C4CRP1Rx" << 0.0 << 0.0 << 30000.0 << 5 << 0;
    QTest::newRow("CurrentSenseType") << "CurrentSenseType" << 0.0 << 0.0 << 2.0 << 1 << 0;
    QTest::newRow("VInUVFilter") << "VInUVFilter" << 2.0 << 0.0 << 2.0 << 1 << 0;
    QTest::newRow("MfrDlyUnitPresc")
        << "MfrDlyUnitPresc" << 1.5 << 1.0 / 48 << 65536.0 / 48 << 3 << 1;
    QTest::newRow("MfrDlyUnit0") << "MfrDlyUnit0" << 15.0 << 0.0 << 1.5 * 65536 << 3 << 1;
    QTest::newRow("MfrDlyUnit1") << "MfrDlyUnit1" << 0.0015 << 0.0 << 1.5 * 65536 / 1000 << 6 << 4;
    // The longest delays a fault-response word expresses.
    QTest::newRow("VoutOVDelay") << "VoutOVDelay" << 0.0 << 0.0 << 17.5 << 3 << 4;
    QTest::newRow("CbcLimDelay") << "CbcLimDelay" << 0.0 << 0.0 << 17.5 << 3 << 4;
    QTest::newRow("ExtTOTDelay") << "ExtTOTDelay" << 0.0 << 0.0 << 17500.0 << 3 << 4;
    QTest::newRow("IntTOTDelay") << "IntTOTDelay" << 0.0 << 0.0 << 17500.0 << 3 << 4;
    QTest::newRow("VoutOVDelayRetry") << "VoutOVDelayRetry" << 0.0 << 0.0 << 7000.0 << 5 << 4;
    QTest::newRow("ExtTOTDelayRetry") << "ExtTOTDelayRetry" << 0.0 << 0.0 << 7000.0 << 5 << 4;
}

void TestPimoDataModel::definitions()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, sig);
    QFETCH(int, precision);

    auto near = [value](double x) { return qAbs(x - value) < 1e-9 * qMax(1.0, qAbs(value)); };

    // As declared.
    PimoDataModel declared(DEVICE_MODEL);
    declared.initialize();
    DMTDouble* d = number(declared, key);
    QVERIFY2(d, qPrintable(key));
    QVERIFY2(near(d->defaultValue()), qPrintable(QString::number(d->defaultValue(), 'g', 17)));
    QVERIFY2(near(d->value()), qPrintable(QString::number(d->value(), 'g', 17)));

    // Set up: the pin-strap selections follow the (absent) compensator rows.
    auto model = makeModel();
    d = number(*model, key);
    if (!key.startsWith(QLatin1String("CompSelection")))
        QVERIFY2(near(d->value()), qPrintable(QString::number(d->value(), 'g', 17)));
    QCOMPARE(d->minimum(), minimum);
    QCOMPARE(d->maximum(), maximum);
    QCOMPARE(d->sig(), sig);
    QCOMPARE(d->precision(), precision);
    QVERIFY(d->state() != DMTValue::ERROR);
}

void TestPimoDataModel::texts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("units");

    QTest::newRow("TrimISNS0") << "TrimISNS0"
                               << "0x0818"
                               << "TrimISNS0"
                               << "";
    QTest::newRow("TrimISNS3") << "TrimISNS3"
                               << "0x8728"
                               << "TrimISNS3"
                               << "";
    QTest::newRow("TrimPsu2") << "TrimPsu2"
                              << "0x0E0D"
                              << "TrimPSU2"
                              << "";
    QTest::newRow("TrimDPWM") << "TrimDPWM"
                              << "0x4748"
                              << "TrimDPWM"
                              << "";
    QTest::newRow("MfrHkadcFilter0") << "MfrHkadcFilter0"
                                     << "0x00077740"
                                     << "MFR_HKADC_FILTER0"
                                     << "";
    QTest::newRow("C0TransCfgTsc1325_1525 padded") << "C0TransCfgTsc1325_1525"
                                                   << "0x00000000"
                                                   << "C0TransCfgTsc1325_1525"
                                                   << "";
    QTest::newRow("MfrGpioPxalt") << "MfrGpioPxalt"
                                  << "0x0FFE"
                                  << "MFR_GPIO_PXALT"
                                  << "";
    QTest::newRow("VOutCmdInfo12") << "VOutCmdInfo12"
                                   << ""
                                   << "VOut Command Information 12"
                                   << "";
    QTest::newRow("VOutCmd5 name") << "VOutCmd5"
                                   << "0.48"
                                   << "VOut Command 5"
                                   << "V";
    QTest::newRow("LowVInOTOffset units") << "LowVInOTOffset"
                                          << "0"
                                          << "Low VIn OT offset"
                                          << "\u00B0C";
    QTest::newRow("VInFfEnable renamed") << "VInFfEnable"
                                         << "1"
                                         << "VinFfEnable"
                                         << "";
    QTest::newRow("CompIsUsed0") << "CompIsUsed0"
                                 << "1"
                                 << "Compensator is used 0"
                                 << "";
}

void TestPimoDataModel::texts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, units);
    auto model = makeModel();
    DMTValue* value = model->find(key, true);
    QVERIFY2(value, qPrintable(key));
    QCOMPARE(value->toString(), text);
    QCOMPARE(value->name(), name);
    QCOMPARE(value->units(), units);
}

void TestPimoDataModel::options_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("options");

    QTest::newRow("Operation") << "Operation"
                               << QStringList { "0x00   Immediate off w/o sequencing=0",
                                      "0x40   Soft off with sequencing=64", "0x80   On=128",
                                      "0x94   Margin Low w/o fault=148",
                                      "0x98   Margin Low with fault=152",
                                      "0xA4   Margin High w/o fault=164",
                                      "0xA8   Margin High with fault=168" };
    QTest::newRow("CompSelection13")
        << "CompSelection13"
        << QStringList { "Comp-1=-1", "Comp0=0", "Comp1=1", "Comp2=2", "Comp3=3", "Comp4=4" };
    QTest::newRow("PGoodOcm") << "PGoodOcm"
                              << QStringList { "Push Pull=0", "Open Drain=1",
                                     "Auto - PMBus addr=2" };
    QTest::newRow("Config1ResistorType")
        << "Config1ResistorType" << QStringList { "E8=2", "E12=0", "E96=1" };
    QTest::newRow("VOutPinConfig") << "VOutPinConfig" << QStringList { "Disabled=0", "Enabled=1" };
    QTest::newRow("CompPinConfig") << "CompPinConfig" << QStringList { "Disabled=0", "Enabled=2" };
    QTest::newRow("PhaseNPhaseCfg")
        << "PhaseNPhaseCfg" << QStringList { "1 phase=0", "2 phase=1", "3 phase=2", "4 phase=3" };
    QTest::newRow("PhasePhmodeCfg")
        << "PhasePhmodeCfg"
        << QStringList { "Auto (threshold or UV)=2", "Forced Single=0", "Forced Multi=5" };
    QTest::newRow("SyncControl") << "SyncControl"
                                 << QStringList { "Off=0", "OUT=-1", "IN - Rising=3",
                                        "IN - Falling=7" };
    QTest::newRow("MfrDrvCtlGpio6Dpwm")
        << "MfrDrvCtlGpio6Dpwm" << QStringList { "PWM0=0", "LSE0=1", "PWM1=2", "LSE1=3" };
    QTest::newRow("PWM") << "PWM"
                         << QStringList { "Default Driver=0", "Tristate + weak pull down=1",
                                "Tristate Driver=3", "Driver with PWM enabled=4",
                                "With tristate disable=8" };
    QTest::newRow("CurrentSenseType") << "CurrentSenseType" << QStringList { "ISN RT3517=1" };
}

void TestPimoDataModel::options()
{
    QFETCH(QString, key);
    QFETCH(QStringList, options);
    auto model = makeModel();
    DMTValue* value = model->find(key, true);
    QVERIFY2(value, qPrintable(key));
    QCOMPARE(optionTexts(value), options);
    QCOMPARE(model->Operation.optionText(148), QString("0x94   Margin Low w/o fault"));
}

void TestPimoDataModel::familyValueCounts()
{
    PimoDataModel model(DEVICE_MODEL);
    model.initialize();
    // The common set with the six Pimo-only protection groups, the 139
    // family values and the seven pin-strap arrays.
    QCOMPARE(model.values(true, true).size(), 1778 + 139 + 5 * 30 + 2 * 5);
    QCOMPARE(sectionSizes(model),
        QList<int>({ 23 + 8, 127, 59 + 12 + 160, 883, 20 + 86, 510 + 3, 30, 10, 100 + 30, 16 }));

    // A second initialisation rebuilds the same set.
    model.initialize();
    QCOMPARE(model.values(true, true).size(), 2077);
    QCOMPARE(model.vOutCmdList.size(), 30);
    QCOMPARE(model.preservedValues.size(), 4);
}

void TestPimoDataModel::sectionOrder()
{
    auto model = makeModel();
    auto keysAround = [](const DMTValueList& list, DMTValue* anchor, int before, int after) {
        const int at = list.values.indexOf(anchor);
        QStringList keys;
        for (int i = at - before; i <= at + after; ++i)
            keys << (i >= 0 && i < list.values.size() ? list.values.at(i)->abbrev() : "-");
        return keys;
    };
    QCOMPARE(keysAround(model->topList, &model->TrimPsu2, 5, 1),
        QStringList({ "IntTempOff", "TrimISNS0", "TrimISNS1", "TrimISNS2", "TrimISNS3", "TrimPsu2",
            "TrimPsu3" }));
    QCOMPARE(model->topList.values.last(), &model->VOutCalGain);
    QCOMPARE(keysAround(model->configurationList, &model->DcmPossible, 1, 4),
        QStringList({ "SyncPsr", "DcmPossible", "DcmEnable", "DcmDvoutMaxCot", "DcmPwmCotNs",
            "DcmIctlHwDcmEn" }));
    QCOMPARE(model->configurationList.values.at(17)->abbrev(), QString("VOutMarginHighPct"));
    QCOMPARE(keysAround(model->pinList, &model->vOutCmds[0], 1, 0),
        QStringList({ "RTuneTuningFactor", "VOutCmd0" }));
    QCOMPARE(model->pinList.values.last(), &model->compIsEmpty[4]);
    QCOMPARE(model->protectionList.values.mid(model->protectionList.values.size() - 3),
        QList<DMTValue*>({ &model->LowVInEnter, &model->LowVInExit, &model->LowVInOTOffset }));
    QCOMPARE(model->firmwareList.values.last(), &model->C0TransCfgTsc1525_2525);
}

void TestPimoDataModel::flags()
{
    auto model = makeModel();
    // Nothing is written on the fly.
    for (DMTValue* value : model->values(true, true))
        QVERIFY2(!value->isOnTheFly(), qPrintable(value->abbrev()));

    struct Expect {
        DMTValue* value;
        bool internal, supported, readOnly;
    };
    const Expect expected[] = {
        { &model->ReconfigFreePct, true, false, true },
        { &model->UsePSPercent, false, false, false },
        { &model->vOutCmdPcts[3], false, false, false },
        { &model->vOutCmds[3], false, true, false },
        { &model->vOutCmdInfos[3], true, false, false },
        { &model->compIsUsed[2], true, false, true },
        { &model->CompPinRows, true, false, true },
        { &model->SummaryComps, true, false, true },
        { &model->DcmPossible, true, false, true },
        { &model->DcmCotDcmBlk, true, false, false },
        { &model->compensatorSets[1].BrkForced, true, false, false },
        { &model->VinFfDiv, false, false, true },
        { &model->MfrPctl1Diode, false, false, true },
        { &model->MfrPctl1IirSel, false, false, true },
        { &model->PhaseNPhaseCfg, false, true, false },
        { &model->TrimISNS2, false, true, false },
        // Made read-only after the common classification: still supported.
        { &model->MfrPctlDiode, false, true, true },
        { &model->VInFfEnable, false, true, false },
    };
    for (const Expect& e : expected) {
        QVERIFY2(e.value->isInternal() == e.internal, qPrintable(e.value->abbrev()));
        QVERIFY2(e.value->isSupported() == e.supported, qPrintable(e.value->abbrev()));
        QVERIFY2(e.value->isReadOnly() == e.readOnly, qPrintable(e.value->abbrev()));
    }

    // Compensator and calculation values are user-configurable, read-only or not.
    for (DMTValue* value : model->values(true, true)) {
        if (model->compensatorIndex(value) >= 0 || value->list() == &model->matlabList)
            QVERIFY2(value->isUserConfigurable(), qPrintable(value->abbrev()));
    }
    QVERIFY(model->compensatorSets[2].BrkCalcDef.isReadOnly());
    QVERIFY(model->compensatorSets[2].BrkCalcDef.isUserConfigurable());
}

void TestPimoDataModel::modeVariants()
{
    ModeFlags::fpga = true;
    ModeFlags::expert = true;
    ModeFlags::developer = true;
    PimoDataModel model(DEVICE_MODEL);
    model.initialize();
    QCOMPARE(model.PWM.defaultValue(), 8.0);
    QCOMPARE(model.MfrDrvCtlGpio4Dpwm.defaultValue(), 0.0);
    QCOMPARE(model.MfrDrvCtlGpio5Dpwm.defaultValue(), 1.0);
    QCOMPARE(model.MfrDrvCtlGpio7Dpwm.defaultValue(), 3.0);
    QCOMPARE(model.MfrPctl1Dimode.defaultValue(), 1.0);
    QCOMPARE(optionTexts(&model.CurrentSenseType),
        QStringList({ "DCR Sensing=0", "ISN RT3517=1", "ISN RT4938=2" }));
    QCOMPARE(model.PhaseNPhaseCfg.maximum(), 7.0);
    QCOMPARE(model.PhaseNPhaseCfg.options().size(), 8);
    QCOMPARE(model.PhaseNPhaseCfg.options().last().first, QString("8 phase"));
}

void TestPimoDataModel::valuesInUse()
{
    auto model = makeModel();
    // No pin strap: no command row is in use, and only compensator 0.
    model->VOutPinRows.setValue(0);
    QVERIFY(!model->isUsed(&model->vOutCmds[0]));
    QVERIFY(!model->isUsed(&model->vOutCmdPcts[0]));
    QVERIFY(!model->isUsed(&model->vOutCmdInfos[0]));
    model->VOutPinRows.setValue(6);
    QVERIFY(model->isUsed(&model->vOutCmds[5]));
    QVERIFY(model->isUsed(&model->vOutCmdInfos[5]));
    QVERIFY(!model->isUsed(&model->vOutCmds[6]));

    model->CompPinRows.setValue(3);
    QVERIFY(model->isUsed(&model->compSelections[2]));
    QVERIFY(model->isUsed(&model->compScalings[2]));
    QVERIFY(!model->isUsed(&model->compSelections[3]));

    for (bool used : { false, true }) {
        forceFlag(model->compIsUsed[3], used);
        QCOMPARE(model->isUsed(&model->compensatorSets[3].ccmRecord.KP), used);
        QCOMPARE(model->isUsed(&model->compensatorSets[3].ATRThresh), used);
        QCOMPARE(model->isUsed(&model->capacitorList.at(3)->groupList.at(0)->Units), used);
        QCOMPARE(model->isUsed(&model->capacitorList.at(3)->groupList.at(1)->Cx), used);
    }
    QVERIFY(model->isUsed(&model->VOut));
    QVERIFY(model->isUsed(&model->protectionEvents[CommonDataModel::ExtTOTEvent].Delay));
}

void TestPimoDataModel::firstUsedCompensator()
{
    auto model = makeModel();
    for (int i = 0; i < 5; ++i)
        forceFlag(model->compIsUsed[i], i == 2 || i == 4);
    QVERIFY(model->isFirstUsedComp(2));
    QVERIFY(!model->isFirstUsedComp(4));
    QVERIFY(!model->isFirstUsedComp(-1));
    for (int i = 0; i < 5; ++i)
        forceFlag(model->compIsUsed[i], false);
    QVERIFY(model->isFirstUsedComp(-1));
    for (int i = 0; i < 5; ++i)
        QVERIFY(!model->isFirstUsedComp(i));
}

void TestPimoDataModel::compensatorIndexOutsideTheList()
{
    auto model = makeModel();
    for (int i = 0; i < 5; ++i) {
        forceFlag(model->compIsUsed[i], true);
        forceFlag(model->compIsEmpty[i], false);
    }
    for (int index : { -1, 5, 1000, -1000 }) {
        QVERIFY(!model->isCompUsed(index));
        QVERIFY(model->isCompEmpty(index));
    }
    QVERIFY(model->isCompUsed(4));
    QVERIFY(!model->isCompEmpty(4));
}

namespace {

class ConnectedModel : public PimoDataModel {
public:
    ConnectedModel() : PimoDataModel(DEVICE_MODEL) { setup(QStringLiteral("RD5401P01")); }

    // Whether a unique connection of the value to the slot is still possible.
    template<void (CommonDataModel::*Slot)()>
    bool canConnect(DMTValue& value)
    {
        const QMetaObject::Connection c = connect(&value, &DMTValue::signalSet, this,
            &ConnectedModel::whenSettled<Slot>, Qt::UniqueConnection);
        return bool(c);
    }
    template<int Row>
    bool canConnectPercentRow()
    {
        return bool(connect(&vOutCmdPcts[Row], &DMTValue::signalSet, this,
            &ConnectedModel::whenVOutCmdPctRowChanges<Row, true>, Qt::UniqueConnection));
    }
};

} // namespace

void TestPimoDataModel::connectTwiceAddsNothing()
{
    ConnectedModel model;
    model.connectSignals();
    // A unique connection that already exists is refused.
    QVERIFY(!model.canConnect<&CommonDataModel::whenCompPinConfigChanges>(model.CompPinConfig));
    QVERIFY(!model.canConnect<&CommonDataModel::updateCompIsUsedList>(model.CompPinConfig));
    QVERIFY(!model.canConnect<&CommonDataModel::updateCompIsUsedList>(model.compSelections[29]));
    QVERIFY(!model.canConnect<&CommonDataModel::updateCompIsUsedList>(
        model.compensatorSets[4].trzRecord.MatlabCompCalcError));
    QVERIFY(!model.canConnectPercentRow<17>());
    QVERIFY(!model.canConnect<&CommonDataModel::updateVinFF>(model.SwitchFreq));
    // A value of no family connection takes one.
    QVERIFY(model.canConnect<&CommonDataModel::updateVinFF>(model.LOut));
}

void TestPimoDataModel::dependentValues()
{
    auto model = makeModel();
    // Resistor series and pin configuration give the row counts and selections.
    model->Config0ResistorType.setValue(2);
    QCOMPARE(model->Config0PinRows.value(), 8.0);
    model->Config1ResistorType.setValue(1);
    QCOMPARE(model->Config1PinRows.value(), 30.0);
    model->VOutPinConfig.setValue(1);
    QCOMPARE(model->VOutPinRows.value(), 8.0);
    model->CompPinConfig.setValue(2);
    QCOMPARE(model->CompPinRows.value(), 30.0);
    QCOMPARE(model->compSelections[7].value(), 1.0);
    QCOMPARE(model->compSelections[29].value(), 4.0);
    for (int i = 0; i < 5; ++i)
        QVERIFY(model->compIsUsed[i].value());

    // A compensator's KP decides whether it is empty.
    QVERIFY(model->compIsEmpty[3].value());
    model->compensatorSets[3].ccmRecord.KP.setValue(0.5);
    QVERIFY(!model->compIsEmpty[3].value());
    QVERIFY(model->SummaryComps.toString().startsWith("Comp0 - empty\nComp1 - empty\nComp2 - "
                                                      "empty\nComp3\n"));

    // Commands and their percentages of VOut follow each other.
    model->vOutCmds[4].setValue(0.6);
    QCOMPARE(model->vOutCmdPcts[4].value(), 50.0);
    QCOMPARE(model->vOutCmdPcts[5].value(), 0.48 / 1.2 * 100);
    model->vOutCmdPcts[6].setValue(25);
    QCOMPARE(model->vOutCmds[6].value(), 0.3);
    model->VOut.setValue(1.5);
    QCOMPARE(model->vOutCmdPcts[4].value(), 40.0);
    model->UsePSPercent.setValue(true);
    model->VOut.setValue(1.2);
    QCOMPARE(model->vOutCmds[4].value(), 0.48);

    // The feed-forward switch stays on outside the Expert mode; the divider
    // follows the switching frequency.
    model->VInFfEnable.setValue(false);
    QVERIFY(model->VInFfEnable.value());
    model->SwitchFreq.setValue(800000);
    QVERIFY(model->VinFfDiv.value());

    // A phase-mode change makes DCM impossible until proven otherwise.
    model->DcmPossible.setValue(true);
    model->PhasePhmodeCfg.setValue(5);
    QVERIFY(!model->DcmPossible.value());

    // A device-model change rebuilds the compensator texts.
    model->compIsEmpty[3].blockSignals(true);
    model->compIsEmpty[3].setValue(true);
    model->compIsEmpty[3].blockSignals(false);
    globalDeviceModel.setValue(QStringLiteral("RD5401P02"));
    QVERIFY(!model->compIsEmpty[3].value());
}

void TestPimoDataModel::cloneHasItsOwnLists()
{
    auto model = makeModel();
    model->vOutCmds[2].setValue(0.9);
    model->UsePSPercent.setValue(true);
    std::unique_ptr<CommonDataModel> copy(model->clone(DEVICE_MODEL));
    auto* pimo = qobject_cast<PimoDataModel*>(copy.get());
    QVERIFY(pimo);
    QCOMPARE(pimo->vOutCmdList.size(), 30);
    QCOMPARE(pimo->vOutCmdList.at(2), &pimo->vOutCmds[2]);
    QCOMPARE(pimo->compIsEmptyList.at(4), &pimo->compIsEmpty[4]);
    QCOMPARE(pimo->vOutCmds[2].value(), 0.9);
    QVERIFY(pimo->preservedValues.contains(&pimo->UsePSPercent));
    QVERIFY(!pimo->preservedValues.contains(&model->UsePSPercent));
    QVERIFY(pimo->UsePSPercent.value());
}

VRC_TEST_MAIN(TestPimoDataModel)
#include "tst_pimodatamodel.moc"
