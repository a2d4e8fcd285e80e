#include "TestEnvironment.h"

#include "BelvantaDataModel.h"

#include <QFile>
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

namespace {

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

QString number(double x)
{
    return QString::number(x, 'g', 17);
}

// One value as a fixture line: section, key, kind, name, units, default,
// minimum, maximum, warning minimum, warning maximum, sig, precision, flags,
// description, options and the kind's extra attribute.
QString dumpLine(DMTValue* value)
{
    QStringList f;
    f << value->list()->name() << value->abbrev()
      << QString::fromLatin1(value->metaObject()->className()).mid(3) << value->name()
      << value->units();
    if (auto* d = qobject_cast<DMTDouble*>(value)) {
        f << number(d->defaultValue()) << number(d->minimum()) << number(d->maximum())
          << number(d->warningMinimum()) << number(d->warningMaximum()) << QString::number(d->sig())
          << QString::number(d->precision());
    } else {
        QString def;
        if (auto* b = qobject_cast<DMTBoolean*>(value))
            def = b->defaultValue() ? QStringLiteral("true") : QStringLiteral("false");
        else if (auto* s = qobject_cast<DMTString*>(value))
            def = s->defaultValue();
        else if (auto* h = qobject_cast<DMTHexCode*>(value))
            def = h->defaultValue();
        f << def << QString() << QString() << QString() << QString() << QString() << QString();
    }
    QStringList flags;
    if (value->isReadOnly())
        flags << QStringLiteral("RO");
    if (value->isUserConfigurable())
        flags << QStringLiteral("UC");
    if (value->isRangeEnforced())
        flags << QStringLiteral("RE");
    if (value->isInternal())
        flags << QStringLiteral("INT");
    if (value->isOnTheFly())
        flags << QStringLiteral("OTF");
    if (!value->isSupported())
        flags << QStringLiteral("NS");
    f << flags.join(QLatin1Char(' ')) << value->description();
    QStringList options;
    for (const DMTOption& option : value->options())
        options << option.first + QLatin1Char('=') + number(option.second);
    f << options.join(QLatin1Char(';'));
    if (auto* h = qobject_cast<DMTHexCode*>(value))
        f << QStringLiteral("size=%1").arg(h->size());
    else if (auto* e = qobject_cast<DMTErrorString*>(value))
        f << QStringLiteral("display=") + e->displayText();
    else
        f << QString();
    for (QString& field : f)
        field = escaped(field);
    return f.join(QLatin1Char('\t'));
}

QStringList fixtureLines()
{
    QFile file(QStringLiteral(":/belvantamodel/belvanta-model.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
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
    const QStringList expected = fixtureLines();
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
    const QList<int> counts = { model.topList.values.size(), model.powerStageList.values.size(),
        model.pinList.values.size(), model.compensationList.values.size(),
        model.configurationList.values.size(), model.protectionList.values.size(),
        model.controlProgramList.values.size(), model.statusMonitorList.values.size(),
        model.firmwareList.values.size(), model.matlabList.values.size() };
    // The common counts plus 6 Top, 12 + 160 Pin, 79 Configuration,
    // 3 Protection and 26 Firmware values of the family.
    QCOMPARE(counts, QList<int>({ 29, 127, 231, 883, 99, 321, 30, 10, 126, 16 }));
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
