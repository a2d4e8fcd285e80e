#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "ModelTestSupport.h"

#include <QtTest>

// Every declaration of the Belvanta model, the common set included, against
// a golden dump; the family values' flags and what the family leaves out.
class TestBelvantaDeclarations : public QObject {
    Q_OBJECT

private slots:
    void goldenDump();
    void sectionCounts();
    void familyFlags_data();
    void familyFlags();
    void pimoOnlyValuesStayUndeclared();
    void rowListsInRowOrder();
    void defaultsLieInTheirRanges();
};

using namespace ModelTestSupport;

namespace {

// One value as a fixture line.
QString dumpLine(DMTValue* value)
{
    QStringList fields = declarationFields(value);
    for (QString& field : fields)
        field = escaped(field);
    return fields.join(QLatin1Char('\t'));
}

// The values the family declares: those a plain initialize of the common
// part leaves out.
QList<DMTValue*> familyValues(BelvantaDataModel& model)
{
    model.CommonDataModel::initialize();
    const QList<DMTValue*> common = model.values(true, true);
    model.initialize();
    QList<DMTValue*> family;
    for (DMTValue* value : model.values(true, true)) {
        if (!common.contains(value))
            family.append(value);
    }
    return family;
}

} // namespace

void TestBelvantaDeclarations::goldenDump()
{
    const QStringList expected = fixtureLines(QStringLiteral(":/belvantamodel/belvanta-model.txt"));
    QVERIFY(!expected.isEmpty());

    BelvantaDataModel model(DEVICE_MODEL);
    model.initialize();
    const QList<DMTValue*> values = model.values(true, true);

    QStringList mismatches;
    for (int i = 0; i < qMax(values.size(), expected.size()) && mismatches.size() < 20; ++i) {
        const QString actual = i < values.size() ? dumpLine(values.at(i)) : QStringLiteral("-");
        const QString wanted = i < expected.size() ? expected.at(i) : QStringLiteral("-");
        if (actual != wanted)
            mismatches
                << QStringLiteral("#%1\n  expected %2\n  got      %3").arg(i).arg(wanted, actual);
    }
    if (!mismatches.isEmpty())
        QFAIL(qPrintable(mismatches.join(QLatin1Char('\n'))));
}

void TestBelvantaDeclarations::sectionCounts()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.initialize();
    // The common counts plus 6 Top, 12 + 160 Pin, 79 Configuration,
    // 3 Protection and 26 Firmware values of the family.
    QCOMPARE(sectionSizes(model), QList<int>({ 29, 127, 231, 883, 99, 321, 30, 10, 126, 16 }));
    QCOMPARE(familyValues(model).size(), 126 + 5 * 30 + 2 * 5);
}

void TestBelvantaDeclarations::familyFlags_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("internal");
    QTest::addColumn<bool>("supported");
    QTest::newRow("computed percentage") << "ReconfigFreePct" << true << false;
    QTest::newRow("computed rows") << "VOutPinRows" << true << false;
    QTest::newRow("computed DCM switch") << "DcmPossible" << true << false;
    QTest::newRow("compensator flag") << "CompIsEmpty4" << true << false;
    QTest::newRow("command note") << "VOutCmdInfo29" << true << false;
    QTest::newRow("entry aid") << "UsePSPercent" << false << false;
    QTest::newRow("command percentage") << "VOutCmdPct3" << false << false;
    QTest::newRow("command") << "VOutCmd3" << false << true;
    QTest::newRow("read-only switch") << "VinFfDiv" << false << false;
    QTest::newRow("hex code") << "TrimISNS1" << false << true;
    QTest::newRow("firmware field") << "MfrPctl1Dimode" << false << true;
}

void TestBelvantaDeclarations::familyFlags()
{
    QFETCH(QString, key);
    QFETCH(bool, internal);
    QFETCH(bool, supported);
    BelvantaDataModel model(DEVICE_MODEL);
    model.initialize();
    // Flags left from an earlier set-up must not survive a new one.
    for (DMTValue* value : model.values(true, true)) {
        value->setOnTheFly(true);
        value->setInternal(!internal);
    }
    model.initialize();
    DMTValue* value = model.find(key, true);
    QVERIFY(value);
    QCOMPARE(value->isInternal(), internal);
    QCOMPARE(value->isSupported(), supported);
    QVERIFY(!value->isOnTheFly());
}

void TestBelvantaDeclarations::pimoOnlyValuesStayUndeclared()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    for (const char* key :
        { "TrimISNS2", "TrimISNS3", "CurrentBalanceKa1", "CurrentBalanceKa2", "CurrentBalanceKb1",
            "CurrentBalanceKb2", "CurrentBalancePdchs0Th", "PhaseNPhaseCfg", "PhaseMaxAfeErr",
            "MfrDrvNotRdyFltDly", "MfrGpioPxalt", "MfrGpioPxdir", "MfrGpioPxdout" })
        QVERIFY2(!model.find(QLatin1String(key), true), key);
    // The temperature and limit events belong to the Pimo family too.
    QCOMPARE(model.protectionEventList.size(), 9);
    QVERIFY(!model.find(QStringLiteral("Temp0Warn"), true));
}

void TestBelvantaDeclarations::rowListsInRowOrder()
{
    BelvantaDataModel model(DEVICE_MODEL);
    model.setup(QStringLiteral("RM6430L01"));
    QCOMPARE(model.vOutCmdList.size(), 30);
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(model.vOutCmdList.at(i)->abbrev(), QStringLiteral("VOutCmd%1").arg(i));
        QCOMPARE(model.vOutCmdPctList.at(i)->abbrev(), QStringLiteral("VOutCmdPct%1").arg(i));
        QCOMPARE(model.vOutCmdInfoList.at(i)->abbrev(), QStringLiteral("VOutCmdInfo%1").arg(i));
        QCOMPARE(model.compSelectionList.at(i)->abbrev(), QStringLiteral("CompSelection%1").arg(i));
        QCOMPARE(model.compScalingList.at(i)->abbrev(), QStringLiteral("CompScaling%1").arg(i));
    }
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(model.compIsUsedList.at(i)->abbrev(), QStringLiteral("CompIsUsed%1").arg(i));
        QCOMPARE(model.compIsEmptyList.at(i)->abbrev(), QStringLiteral("CompIsEmpty%1").arg(i));
    }
    QCOMPARE(model.preservedValues.size(), 4);
    QVERIFY(model.preservedValues.contains(&model.UsePSPercent));
}

void TestBelvantaDeclarations::defaultsLieInTheirRanges()
{
    BelvantaDataModel model(DEVICE_MODEL);
    for (DMTValue* value : familyValues(model)) {
        auto* d = qobject_cast<DMTDouble*>(value);
        if (!d)
            continue;
        QVERIFY2(d->minimum() == -1 || d->defaultValue() >= d->minimum(), qPrintable(d->abbrev()));
        QVERIFY2(d->maximum() == -1 || d->defaultValue() <= d->maximum(), qPrintable(d->abbrev()));
        QVERIFY2(d->precision() >= 0, qPrintable(d->abbrev()));
        QCOMPARE(d->value(), d->defaultValue());
    }
}

VRC_TEST_MAIN(TestBelvantaDeclarations)
#include "tst_belvantadeclarations.moc"
