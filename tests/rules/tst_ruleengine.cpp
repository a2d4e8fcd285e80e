#include "TestEnvironment.h"

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DataModelBase.h"
#include "DataModelRuleTable.h"
#include "DataModelRules.h"
#include "Globals.h"
#include "LogCapture.h"

#include <QtTest>

#include <cmath>
#include <set>

// The rule engine on a small model of its own: rules and their reverses,
// copies, conditions, message merging, impacted revalidation and the loop
// detector.
class TestRuleEngine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reverseRules_data();
    void reverseRules();
    void ruleAndOwnMessages();
    void copiedRules();
    void conditions_data();
    void conditions();
    void impactedValuesDoNotSpread();
    void batchValidatesEachValueOnce();
    void loopDetectorRefusesAndRevalidatesLater();
    void tableNumbering();
};

namespace {

// Four numbers with two decimals, 0 to 10, and a switch.
class SmallModel : public DataModelBase {
public:
    SmallModel() : DataModelBase(DEVICE_MODEL) { }

    void initialize() override
    {
        list.init(QStringLiteral("Values"));
        a.init(&list, "A", "A", "", "", false, 1, 0, 10, 3, 2, -1, -1);
        b.init(&list, "B", "B", "", "", false, 2, 0, 10, 3, 2, -1, -1);
        c.init(&list, "C", "C", "", "", false, 3, 0, 10, 3, 2, -1, -1);
        d.init(&list, "D", "D", "", "", false, 4, 0, 10, 3, 2, -1, -1);
        s.init(&list, "S", "S", "", "", false, true);
        lists = { &list };
    }

    DMTValueList list;
    DMTDouble a, b, c, d;
    DMTBoolean s;
};

qint64 fakeNow = 0;

} // namespace

void TestRuleEngine::init()
{
    fakeNow = 0;
    DataModelRules::setClockSource([] { return fakeNow; });
}

void TestRuleEngine::cleanup()
{
    DataModelRules::setClockSource(nullptr);
}

void TestRuleEngine::reverseRules_data()
{
    QTest::addColumn<int>("relation");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("onA");
    QTest::addColumn<QString>("onB");

    QTest::newRow("less, both warn")
        << int(RULE_LESS) << 1.0 << 5.0 << 4.0 << "VOUT Off should be less than VOUT On"
        << "VOUT On should be greater than VOUT Off";
    QTest::newRow("less holds") << int(RULE_LESS) << 1.0 << 3.0 << 4.0 << ""
                                << "";
    QTest::newRow("exceeds") << int(RULE_EXCEEDS) << 1.0 << 5.0 << 4.0 << "VOUT Off exceeds VOUT On"
                             << "VOUT On exceeded by VOUT Off";
    QTest::newRow("factor, reciprocal in reverse")
        << int(RULE_LESS_OR_EQUAL) << 2.0 << 3.0 << 5.0
        << "VOUT Off should be less than or "
           "equal to VOUT On"
        << "VOUT On should be greater than or equal to VOUT Off";
    // The reverse compares the negated other value with the subject.
    QTest::newRow("factor -1") << int(RULE_LESS_OR_EQUAL) << -1.0 << 3.0 << 2.0 << ""
                               << "VOUT On should be greater than or equal to VOUT Off";
    QTest::newRow("equal at the precision")
        << int(RULE_GREATER_OR_EQUAL) << 1.0 << 1.004 << 1.0 << ""
        << "";
    QTest::newRow("equal breaks greater")
        << int(RULE_GREATER) << 1.0 << 1.004 << 1.0 << "VOUT Off should be greater than VOUT On"
        << "VOUT On should be less than VOUT Off";
    QTest::newRow("not a number") << int(RULE_LESS) << 1.0 << std::nan("") << 4.0
                                  << "VOUT Off should be less than VOUT On"
                                  << "VOUT On should be greater than VOUT Off";
    QTest::newRow("unknown relation") << 7 << 1.0 << 5.0 << 4.0 << ""
                                      << "";
}

void TestRuleEngine::reverseRules()
{
    QFETCH(int, relation);
    QFETCH(double, factor);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QString, onA);
    QFETCH(QString, onB);

    SmallModel model;
    model.setup(QStringLiteral("small"));
    DataModelRules rules;
    rules.setup(&model);
    rules.addRule(&model.a, QStringLiteral("VOUT Off"), RULE_WARNING, relation, &model.b,
        QStringLiteral("VOUT On"), RULE_WARNING, factor);
    QCOMPARE(rules.rules(&model.b).value(0).factor, 1 / factor);

    model.b.setValue(b);
    model.a.setValue(9.99);
    model.a.setValue(a);
    QCOMPARE(model.a.warnings().join(QLatin1Char('|')), onA);
    QCOMPARE(model.b.warnings().join(QLatin1Char('|')), onB);
    if (onA.isEmpty())
        QCOMPARE(model.a.state(), int(DMTValue::OK));
    else
        QVERIFY(model.a.state() >= DMTValue::WARN);
    QCOMPARE(model.b.state(), onB.isEmpty() ? int(DMTValue::OK) : int(DMTValue::WARN));
}

void TestRuleEngine::ruleAndOwnMessages()
{
    SmallModel model;
    model.setup(QStringLiteral("small"));
    DataModelRules rules;
    rules.setup(&model);
    rules.addRule(&model.a, QStringLiteral("A"), RULE_WARNING, RULE_LESS, &model.b,
        QStringLiteral("B"), RULE_NONE, 1);
    rules.addRule(&model.c, QStringLiteral("C"), RULE_ERROR, RULE_LESS, &model.b,
        QStringLiteral("B"), RULE_NONE, 1);

    // The own range error stays beside a rule warning.
    model.a.setValue(11);
    QCOMPARE(model.a.state(), int(DMTValue::ERROR));
    QCOMPARE(model.a.errors().size(), 1);
    QCOMPARE(model.a.warnings(), QStringList({ "A should be less than B" }));

    // A rule error takes the own error's place.
    model.c.setValue(11);
    QCOMPARE(model.c.errors(), QStringList({ "C must be less than B" }));
    QCOMPARE(model.c.state(), int(DMTValue::ERROR));
}

void TestRuleEngine::copiedRules()
{
    SmallModel model;
    model.setup(QStringLiteral("small"));
    DataModelRules rules;
    rules.setup(&model);
    rules.addRule(&model.a, QStringLiteral("PGOOD On"), RULE_WARNING, RULE_LESS, &model.b,
        QStringLiteral("VOUT On"), RULE_NONE, 1);
    rules.copyRules(&model.a, &model.c);
    rules.addRule(&model.a, QStringLiteral("PGOOD On"), RULE_WARNING, RULE_GREATER, &model.d,
        QStringLiteral("VOUT Off"), RULE_NONE, 1);
    QCOMPARE(rules.rules(&model.c).size(), 1);
    QVERIFY(rules.impacted(&model.a).contains(&model.c));
    QVERIFY(rules.impacted(&model.b).contains(&model.c));

    // C reports A's relation under A's name, and follows every change of B.
    model.a.setValue(5);
    model.c.setValue(6);
    QCOMPARE(model.c.warnings(), QStringList({ "PGOOD On should be less than VOUT On" }));
    model.b.setValue(7);
    QVERIFY(model.c.warnings().isEmpty());
    QCOMPARE(model.c.state(), int(DMTValue::OK));
}

void TestRuleEngine::conditions_data()
{
    QTest::addColumn<QString>("texts");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<double>("control");
    QTest::addColumn<bool>("checked");

    QTest::newRow("4 of 4|2") << "4|2" << true << 4.0 << true;
    QTest::newRow("2 of 4|2") << "4|2" << true << 2.0 << true;
    QTest::newRow("3 of 4|2") << "4|2" << true << 3.0 << false;
    QTest::newRow("differs from 0") << "0" << false << 1.0 << true;
    QTest::newRow("does not differ from 0") << "0" << false << 0.0 << false;
    QTest::newRow("empty alternative") << "" << true << 0.0 << false;
}

void TestRuleEngine::conditions()
{
    QFETCH(QString, texts);
    QFETCH(bool, equal);
    QFETCH(double, control);
    QFETCH(bool, checked);

    SmallModel model;
    model.setup(QStringLiteral("small"));
    DataModelRules rules;
    rules.setup(&model);
    rules.addRule(&model.a, QStringLiteral("A"), RULE_ERROR, RULE_LESS, &model.b,
        QStringLiteral("B"), RULE_NONE, 1);
    rules.addRule(&model.c, QStringLiteral("C"), RULE_ERROR, RULE_LESS, &model.a,
        QStringLiteral("A"), RULE_NONE, 1);
    rules.addCondition(&model.a, &model.d, texts, equal);
    model.a.setValue(9);
    model.c.setValue(9.5);

    int cValidations = 0;
    connect(&model.c, &DMTValue::signalState, this, [&cValidations] { ++cValidations; });
    model.d.setValue(control);
    if (checked) {
        QCOMPARE(model.a.state(), int(DMTValue::ERROR));
        QCOMPARE(model.a.errors(), QStringList({ "A must be less than B" }));
    } else {
        QCOMPARE(model.a.state(), int(DMTValue::NOT_VALIDATED));
        QVERIFY(model.a.errors().isEmpty());
    }
    // The control revalidates the value, which spreads no further.
    QCOMPARE(cValidations, 0);
    model.a.revalidate(false);
    QCOMPARE(cValidations, checked ? 1 : 0);
}

void TestRuleEngine::impactedValuesDoNotSpread()
{
    SmallModel model;
    model.setup(QStringLiteral("small"));
    DataModelRules rules;
    rules.setup(&model);
    rules.addRule(&model.a, QStringLiteral("A"), RULE_WARNING, RULE_LESS, &model.b,
        QStringLiteral("B"), RULE_WARNING, 1);
    rules.addRule(&model.b, QStringLiteral("B"), RULE_WARNING, RULE_LESS, &model.c,
        QStringLiteral("C"), RULE_WARNING, 1);

    QMap<QString, int> validations;
    for (DMTValue* value : std::initializer_list<DMTValue*> { &model.a, &model.b, &model.c }) {
        connect(value, &DMTValue::signalState, this,
            [value, &validations] { ++validations[value->abbrev()]; });
    }
    model.a.setValue(1.5);
    QCOMPARE(validations.value("A"), 1);
    QCOMPARE(validations.value("B"), 1);
    QCOMPARE(validations.value("C"), 0);
}

// As a model's bulk operation closes, each value is validated once; one that
// is validated again (it changed) makes the values validated before it
// follow at the end.
void TestRuleEngine::batchValidatesEachValueOnce()
{
    SmallModel model;
    model.setup(QStringLiteral("small"));
    DataModelRules rules;
    rules.setup(&model);
    rules.addRule(&model.a, QStringLiteral("A"), RULE_WARNING, RULE_LESS, &model.b,
        QStringLiteral("B"), RULE_WARNING, 1);
    rules.addRule(&model.b, QStringLiteral("B"), RULE_WARNING, RULE_LESS, &model.c,
        QStringLiteral("C"), RULE_WARNING, 1);
    QMap<QString, int> validations;
    for (DMTValue* value : std::initializer_list<DMTValue*> { &model.a, &model.b, &model.c }) {
        connect(value, &DMTValue::signalState, this,
            [value, &validations] { ++validations[value->abbrev()]; });
    }

    rules.beginValidationBatch();
    for (DMTValue* value : std::initializer_list<DMTValue*> { &model.a, &model.b, &model.c })
        value->revalidate(false);
    rules.endValidationBatch();
    QCOMPARE(validations, (QMap<QString, int> { { "A", 1 }, { "B", 1 }, { "C", 1 } }));

    // B drops below A after A was validated: A follows at the end.
    validations.clear();
    rules.beginValidationBatch();
    model.a.revalidate(false);
    model.b.revalidate(false);
    model.b.setValue(0.5);
    rules.endValidationBatch();
    QCOMPARE(model.a.state(), int(DMTValue::WARN));
    QCOMPARE(model.a.warnings(), QStringList({ "A should be less than B" }));
    QCOMPARE(validations.value("A"), 2);
    QCOMPARE(validations.value("C"), 1);
}

void TestRuleEngine::loopDetectorRefusesAndRevalidatesLater()
{
    SmallModel model;
    model.setup(QStringLiteral("small"));
    DataModelRules rules;
    rules.setup(&model);
    rules.addRule(&model.a, QStringLiteral("A"), RULE_ERROR, RULE_LESS, &model.b,
        QStringLiteral("B"), RULE_NONE, 1);

    fakeNow = 900;
    for (int i = 0; i < 26; ++i)
        model.a.revalidate(false);
    fakeNow = 1100;
    for (int i = 0; i < 25; ++i)
        model.a.revalidate(false);
    QCOMPARE(model.a.state(), int(DMTValue::OK));

    // The 52nd request within two seconds is refused, after the value went
    // out of range: it must not keep its old state.
    vrctest::LogCapture log;
    model.a.setValue(5);
    QCOMPARE(model.a.state(), int(DMTValue::NOT_VALIDATED));
    QCOMPARE(rules.refusedValues(), QList<DMTValue*>({ &model.a }));
    QVERIFY(log.contains(QStringLiteral("Validation loop detected for A. It occurs 51 times.")));

    // Still in the burst: nothing yet.
    fakeNow = 1900;
    rules.revalidateRefused();
    QCOMPARE(model.a.state(), int(DMTValue::NOT_VALIDATED));

    // Second 2 counts only the 25 of second 1: validated again.
    fakeNow = 2100;
    rules.revalidateRefused();
    QCOMPARE(model.a.state(), int(DMTValue::ERROR));
    QCOMPARE(model.a.errors(), QStringList({ "A must be less than B" }));
    QVERIFY(rules.refusedValues().isEmpty());
}

void TestRuleEngine::tableNumbering()
{
    const DataModelRuleTable::Table& table = DataModelRuleTable::table();
    std::set<int> rules;
    std::set<int> copies;
    std::set<int> conditions;
    for (int i = 0; i < table.ruleRows; ++i)
        rules.insert(table.rules[i].number);
    for (int i = 0; i < table.copyRows; ++i)
        copies.insert(table.copies[i].number);
    for (int i = 0; i < table.conditionRows; ++i)
        conditions.insert(table.conditions[i].number);
    QCOMPARE(int(rules.size()), 72);
    QCOMPARE(*rules.rbegin(), 72);
    QCOMPARE(int(copies.size()), 27);
    QCOMPARE(*copies.rbegin(), 27);
    QCOMPARE(int(conditions.size()), 12);
    QCOMPARE(*conditions.rbegin(), 12);

    // The registration order names every number once.
    QMap<int, int> covered;
    for (int s = 0; s < table.stepCount; ++s) {
        const DataModelRuleTable::Step& step = table.steps[s];
        for (int n = step.first; n <= step.last; ++n)
            ++covered[int(step.kind) * 1000 + n];
    }
    QCOMPARE(covered.size(), 72 + 27 + 12);
    for (int count : covered)
        QCOMPARE(count, 1);
}

VRC_TEST_MAIN(TestRuleEngine)
#include "tst_ruleengine.moc"
