#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "Globals.h"
#include "PimoDataModel.h"

#include <QtTest>

#include <memory>

// The model object: construction, pointer lists, index helpers, the
// classification that depends on the device type, declaration-time mode
// flags, selector limits and cloning.
class TestCommonDataModel : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void constructionFillsOnlyTheConstructorLists_data();
    void constructionFillsOnlyTheConstructorLists();
    void plainModelAnswers();
    void resistorLists();
    void protectionEventsByDeviceType_data();
    void protectionEventsByDeviceType();
    void familyOnlyValuesAreNotDeclared();
    void inputSetOrder();
    void selectorsStopAtTheLastRecord_data();
    void selectorsStopAtTheLastRecord();
    void indexHelpers();
    void perRecordValueLists();
    void initializeAgainKeepsTheLists();
    void modeFlagsReadAtDeclaration();
    void serialOfDeviceKeepsItsText();
    void ioutCalParams();
    void compSelection();

    void clone_data();
    void clone();
    void cloneOfModelNeverSetUp();
};

namespace {

std::unique_ptr<CommonDataModel> makeModel(int type, int kind = DEVICE_MODEL)
{
    switch (type) {
    case 4:
        return std::make_unique<BelvantaDataModel>(kind);
    case 5:
        return std::make_unique<PimoDataModel>(kind);
    default:
        return std::make_unique<CommonDataModel>(kind);
    }
}

// A model of no known family.
class OtherMakerModel : public CommonDataModel {
public:
    explicit OtherMakerModel(int kind) : CommonDataModel(kind) { }
    int deviceType() const override { return 6; }
};

} // namespace

void TestCommonDataModel::cleanup()
{
    ModeFlags::expert = false;
    ModeFlags::expertOrAdvanced = false;
    ModeFlags::fpga = false;
}

void TestCommonDataModel::constructionFillsOnlyTheConstructorLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("familyRows");
    QTest::addColumn<int>("preserved");
    QTest::newRow("common") << 1 << 0 << 3;
    QTest::newRow("Belvanta") << 4 << 30 << 4;
    QTest::newRow("Pimo") << 5 << 30 << 4;
}

void TestCommonDataModel::constructionFillsOnlyTheConstructorLists()
{
    QFETCH(int, type);
    QFETCH(int, familyRows);
    QFETCH(int, preserved);
    auto model = makeModel(type);

    QCOMPARE(model->modelName(), QStringLiteral("uninitialized"));
    QCOMPARE(model->hkAdcE8List.size(), 8);
    QCOMPARE(model->hkAdcE12List.size(), 16);
    QCOMPARE(model->hkAdcE96List.size(), 30);
    QCOMPARE(model->extTempOffsetList.size(), 4);
    QCOMPARE(model->ioutCalList.size(), 4);
    QCOMPARE(model->kpnlGainFactorList.size(), 4);
    QCOMPARE(model->kpnlThresholdList.first(), &model->MfrIirCoeffKpnl0Threshold);
    QCOMPARE(model->fastClockPeriod, 1.0 / 576e6);

    // Filled by initialize only.
    QVERIFY(model->capacitorList.isEmpty());
    QVERIFY(model->compensatorList.isEmpty());
    QVERIFY(model->plotSelectionList.isEmpty());
    QVERIFY(model->protectionEventList.isEmpty());
    QVERIFY(model->compensatorValueLists[0].isEmpty());
    QVERIFY(model->values(true, true).isEmpty());

    // Family lists and the preserved switches.
    QCOMPARE(model->vOutCmdList.size(), familyRows);
    QCOMPARE(model->vOutCmdInfoList.size(), familyRows);
    QCOMPARE(model->compScalingList.size(), familyRows);
    QCOMPARE(model->compIsEmptyList.size(), familyRows ? 5 : 0);
    if (familyRows)
        QCOMPARE(model->compSelectionList.at(29), &model->compSelections[29]);
    QCOMPARE(model->preservedValues.size(), preserved);
    QVERIFY(model->preservedValues.contains(&model->UseTmRate));
    QCOMPARE(model->preservedValues.contains(&model->UsePSPercent), preserved == 4);
    QCOMPARE(model->deviceType(), type);
}

void TestCommonDataModel::plainModelAnswers()
{
    CommonDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("Plain"));
    QVERIFY(model.isUsed(&model.VIn));
    QVERIFY(model.isCompUsed(3));
    QVERIFY(model.isFirstUsedComp(4));
    QVERIFY(!model.isCompEmpty(0));
    // Family values stay undeclared: in no list and not found.
    QVERIFY(!model.find(QStringLiteral("VOutCmd0"), true));
    QVERIFY(!model.find(QStringLiteral("TrimISNS0"), true));
    QVERIFY(model.UsePSPercent.list() == nullptr);
    QCOMPARE(CommonDataModel::compensatorCount(), 5);
}

void TestCommonDataModel::resistorLists()
{
    CommonDataModel model(DEVICE_MODEL);
    QCOMPARE(model.getResistorList(0), &model.hkAdcE12List);
    QCOMPARE(model.getResistorList(1), &model.hkAdcE96List);
    QCOMPARE(model.getResistorList(2), &model.hkAdcE8List);
    QVERIFY(!model.getResistorList(3));
    QVERIFY(!model.getResistorList(-1));
}

void TestCommonDataModel::protectionEventsByDeviceType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("events");
    QTest::newRow("common") << 1 << 9;
    QTest::newRow("Belvanta") << 4 << 9;
    QTest::newRow("Pimo") << 5 << 15;
}

void TestCommonDataModel::protectionEventsByDeviceType()
{
    QFETCH(int, type);
    QFETCH(int, events);
    auto model = makeModel(type);
    model->initialize();
    QCOMPARE(model->protectionEventList.size(), events);
    QCOMPARE(
        model->protectionEventList.at(2), &model->protectionEvents[CommonDataModel::IOutOCLVEvent]);
    QCOMPARE(
        model->protectionEventList.at(8), &model->protectionEvents[CommonDataModel::IntTOTEvent]);
    if (type == 5) {
        QCOMPARE(model->protectionEventList.at(9),
            &model->protectionEvents[CommonDataModel::Temp0Event]);
        QCOMPARE(model->protectionEventList.last(),
            &model->protectionEvents[CommonDataModel::CbcLimEvent]);
    }
    QCOMPARE(model->find(QStringLiteral("Temp0Warn"), true) != nullptr, type == 5);
    QCOMPARE(model->find(QStringLiteral("CbcLimDelay"), true) != nullptr, type == 5);
    // The over-temperature events have no filter values.
    QVERIFY(!model->find(QStringLiteral("ExtTOTFilter"), true));
    QVERIFY(!model->find(QStringLiteral("IntTOThasHiz"), true));
    QVERIFY(model->find(QStringLiteral("VInOVFilter"), true));
    QCOMPARE(model->protectionEvents[CommonDataModel::ExtTOTEvent].values.size(), 28);
}

void TestCommonDataModel::familyOnlyValuesAreNotDeclared()
{
    // Only the Pimo model declares its own values.
    for (int type : { 1, 4, 5 }) {
        auto model = makeModel(type);
        model->setup(QStringLiteral("Family"));
        for (const char* key :
            { "TrimISNS2", "CurrentBalanceKa1", "PhaseNPhaseCfg", "MfrGpioPxdir" })
            QVERIFY2((model->find(QString::fromLatin1(key), true) != nullptr) == (type == 5), key);
    }
}

void TestCommonDataModel::inputSetOrder()
{
    CommonDataModel model(DEVICE_MODEL);
    model.initialize();
    const QList<DMTValue*>& list = model.compensationList.values;
    const SCompComp& comp = model.compensatorSets[0];
    const int autoFCross = list.indexOf(const_cast<DMTBoolean*>(&comp.ccmTargets.AutoFCross));
    QVERIFY(autoFCross >= 0);
    QCOMPARE(list.at(autoFCross + 1), &model.compensatorSets[0].ccmTargets.FCross);
    const int robust = list.indexOf(&model.compensatorSets[0].ccmTargets.RegTypeRobust);
    QCOMPARE(list.at(robust + 1), &model.compensatorSets[0].ccmTargets.WnMin);
    QCOMPARE(model.compensatorSets[3].trzTargets.AutoFCross.abbrev(),
        QStringLiteral("C3TrzInAutoFCross"));
    QVERIFY(model.compensatorSets[3].trzTargets.AutoFCross.value());
}

void TestCommonDataModel::selectorsStopAtTheLastRecord_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("SelectedCapacitor") << QStringLiteral("SelectedCapacitor");
    QTest::newRow("SelectedCompensator") << QStringLiteral("SelectedCompensator");
    QTest::newRow("BaseCompensator") << QStringLiteral("BaseCompensator");
}

void TestCommonDataModel::selectorsStopAtTheLastRecord()
{
    // Each selects one of five records; 5 would index past the last one.
    QFETCH(QString, key);
    PimoDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("Selectors"));
    auto* selector = qobject_cast<DMTDouble*>(model.find(key, true));
    QVERIFY(selector);
    QCOMPARE(selector->maximum(), 4.0);
    selector->setValue(4);
    QCOMPARE(selector->validate(), int(DMTValue::OK));
    selector->setValue(5);
    QCOMPARE(selector->validate(), int(DMTValue::ERROR));
    if (key != QLatin1String("BaseCompensator")) {
        QCOMPARE(selector->options().size(), 5);
        // Without a compensation pin strap only the first is in use.
        QCOMPARE(selector->optionText(4), QStringLiteral("Comp4 - not used"));
        QCOMPARE(selector->optionText(5), QString());
    }
}

void TestCommonDataModel::indexHelpers()
{
    PimoDataModel model(DEVICE_MODEL);
    model.initialize();
    QCOMPARE(model.compensatorIndex(&model.compensatorSets[2].trzRecord.KD_2), 2);
    QCOMPARE(model.compensatorIndex(&model.compensatorSets[4].MfrAvpRll), 4);
    QCOMPARE(model.compensatorIndex(&model), -1);
    QCOMPARE(model.compensatorIndex(&model.VIn), -1);
    QCOMPARE(model.capacitorIndex(&model.capacitorSets[1].polyalGroup.RxTotal), 1);
    QCOMPARE(model.capacitorIndex(&model.compensatorSets[0]), -1);
    QCOMPARE(model.vOutCmdIndex(&model.vOutCmdPcts[7]), 7);
    QCOMPARE(model.vOutCmdIndex(&model.vOutCmds[0]), 0);
    QCOMPARE(model.vOutCmdIndex(&model.VIn), -1);
    QCOMPARE(model.compSelectionIndex(&model.compSelections[29]), 29);
    QCOMPARE(model.compSelectionIndex(&model.compScalings[0]), -1);
    QCOMPARE(model.compScalingIndex(&model.compScalings[12]), 12);
}

void TestCommonDataModel::perRecordValueLists()
{
    PimoDataModel model(DEVICE_MODEL);
    model.initialize();
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(model.compensatorValueLists[i].size(), 171);
        QCOMPARE(model.capacitorValueLists[i].size(), 15);
        for (DMTValue* value : model.compensatorValueLists[i]) {
            QCOMPARE(model.compensatorIndex(value), i);
            QVERIFY(value->isUserConfigurable());
        }
        QList<DMTValue*> values;
        model.compensatorValues(i, values);
        QCOMPARE(values, model.compensatorValueLists[i]);
        model.capacitorValues(i, values);
        QCOMPARE(values, model.capacitorValueLists[i]);
    }
    QCOMPARE(model.capacitorValueLists[4].last()->abbrev(), QStringLiteral("C4CRP3RxTotal"));
    // Firmware values are never user-configurable, the read-only Matlab values are.
    QVERIFY(!model.MfrAclKi.isUserConfigurable());
    QVERIFY(model.MfrActualIOutMax.isUserConfigurable());
}

void TestCommonDataModel::initializeAgainKeepsTheLists()
{
    PimoDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("Again"));
    model.reinitialize();
    QCOMPARE(model.values(true, true).size(), 2077);
    QCOMPARE(model.compensationList.values.size(), 883);
    QCOMPARE(model.compensatorValueLists[1].size(), 171);
    QCOMPARE(model.protectionEventList.size(), 15);
    QCOMPARE(model.capacitorList.size(), 5);
    const QList<DMTValue*>& list = model.compensationList.values;
    QCOMPARE(list.at(list.indexOf(&model.compensatorSets[1].trzTargets.AutoFCross) + 1),
        &model.compensatorSets[1].trzTargets.FCross);
}

void TestCommonDataModel::modeFlagsReadAtDeclaration()
{
    {
        CommonDataModel model(DEVICE_MODEL);
        model.initialize();
        QCOMPARE(model.I2cSpeed.options().size(), 1);
        QCOMPARE(model.BaseCompensatorScaler.minimum(), 1.0);
        QCOMPARE(model.BaseCompensatorScaler.maximum(), 6.0);
        QVERIFY(model.BaseCompensatorScaler.isRangeEnforced());
        QCOMPARE(model.MfrPctlDimode.defaultValue(), 4.0);
    }
    ModeFlags::expert = true;
    ModeFlags::expertOrAdvanced = true;
    ModeFlags::fpga = true;
    CommonDataModel model(DEVICE_MODEL);
    model.initialize();
    QCOMPARE(model.I2cSpeed.options().size(), 5);
    QCOMPARE(model.I2cSpeed.options().first(), DMTOption(QStringLiteral("400kHz"), 400));
    QCOMPARE(model.I2cSpeed.options().last(), DMTOption(QStringLiteral("10kHz"), 10));
    QCOMPARE(model.BaseCompensatorScaler.minimum(), 0.1);
    QCOMPARE(model.BaseCompensatorScaler.maximum(), 10.0);
    QVERIFY(model.BaseCompensatorScaler.isRangeEnforced());
    QCOMPARE(model.MfrPctlDimode.defaultValue(), 1.0);
}

void TestCommonDataModel::serialOfDeviceKeepsItsText()
{
    CommonDataModel model(DEVICE_MODEL);
    model.MfrSerialDevice.setValue(QStringLiteral("ABCD-01"));
    model.initialize();
    QCOMPARE(model.MfrSerialDevice.defaultValue(), QStringLiteral("ABCD-01"));
    QCOMPARE(model.MfrSerialDevice.toString(), QStringLiteral("ABCD-01"));
}

void TestCommonDataModel::ioutCalParams()
{
    CommonDataModel model(DEVICE_MODEL);
    model.initialize();
    QVERIFY(!model.hasIoutCalParams(-1));
    model.ioutCalRecords[2].OffsetLv.setValue(0.0004); // 0 at three decimals
    QVERIFY(!model.hasIoutCalParams(-1));
    model.ioutCalRecords[2].OffsetLv.setValue(-0.5);
    QVERIFY(model.hasIoutCalParams(-1));
    QVERIFY(model.hasIoutCalParams(2));
    QVERIFY(!model.hasIoutCalParams(1));
    QVERIFY(!model.hasIoutCalParams(7));
}

void TestCommonDataModel::compSelection()
{
    PimoDataModel model(DEVICE_MODEL);
    model.CompPinRows.setValue(3);
    model.compSelections[1].setValue(2);
    model.compSelections[3].setValue(4); // beyond the rows in use
    QVERIFY(model.isCompSelected(2));
    QVERIFY(model.isCompSelected(0));
    QVERIFY(!model.isCompSelected(4));
    QVERIFY(!CommonDataModel(DEVICE_MODEL).isCompSelected(0)); // no rows without the family lists
}

void TestCommonDataModel::clone_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    QTest::newRow("common") << 1 << QStringLiteral("CommonDataModel");
    QTest::newRow("Belvanta") << 4 << QStringLiteral("BelvantaDataModel");
    QTest::newRow("Pimo") << 5 << QStringLiteral("PimoDataModel");
    QTest::newRow("other maker") << 6 << QStringLiteral("CommonDataModel");
}

void TestCommonDataModel::clone()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    std::unique_ptr<CommonDataModel> model
        = type == 6 ? std::make_unique<OtherMakerModel>(DEVICE_MODEL) : makeModel(type);
    model->setup(QStringLiteral("RD0000"));
    model->VIn.setValue(13.25);
    model->compensatorSets[2].ccmRecord.KP.setValue(12.345);
    model->compensatorSets[4].trzTargets.RegTypeRobust.setValue(true);
    model->IOutCalDevice.setValue(QStringLiteral("Bench A"));
    model->TrimPsu3.setValue(QStringLiteral("0x0ABC"));
    model->IlimitFactor.setValue(0.123456);

    std::unique_ptr<CommonDataModel> copy(model->clone(WORKING_MODEL));
    QVERIFY(copy);
    QCOMPARE(QString::fromLatin1(copy->metaObject()->className()), className);
    QCOMPARE(copy->kind(), int(WORKING_MODEL));
    QVERIFY(!copy->parent());
    QCOMPARE(copy->modelName(), QStringLiteral("RD0000"));
    QCOMPARE(copy->preservedValues.size(), model->preservedValues.size());

    const QList<DMTValue*> original = model->values(true, true);
    const QList<DMTValue*> copied = copy->values(true, true);
    QCOMPARE(copied.size(), original.size());
    for (int i = 0; i < original.size(); ++i) {
        QVERIFY(copied.at(i) != original.at(i));
        QCOMPARE(copied.at(i)->abbrev(), original.at(i)->abbrev());
        QCOMPARE(copied.at(i)->toString(), original.at(i)->toString());
    }
    QCOMPARE(copy->IlimitFactor.value(), 0.123456);

    // Independent: changes on either side stay there, and the copy outlives it.
    copy->VIn.setValue(9);
    QCOMPARE(model->VIn.value(), 13.25);
    model->TrimPsu3.setValue(QStringLiteral("0x0001"));
    QCOMPARE(copy->TrimPsu3.value(), QStringLiteral("0x0ABC"));
    model.reset();
    QCOMPARE(copy->compensatorSets[2].ccmRecord.KP.value(), 12.345);
    QCOMPARE(copy->compensatorList.size(), 5);
}

void TestCommonDataModel::cloneOfModelNeverSetUp()
{
    PimoDataModel model(DEVICE_MODEL);
    std::unique_ptr<CommonDataModel> copy(model.clone(DEVICE_MODEL));
    QVERIFY(qobject_cast<PimoDataModel*>(copy.get()));
    QCOMPARE(copy->modelName(), QStringLiteral("uninitialized"));
    QVERIFY(copy->values(true, true).isEmpty());
}

VRC_TEST_MAIN(TestCommonDataModel)
#include "tst_commondatamodel.moc"
