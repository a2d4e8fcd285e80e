#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "ModelTestSupport.h"
#include "PimoDataModel.h"

#include <QtTest>

#include <memory>

// Compares every declaration of the common parameter set with a fixture
// written from the parameter tables, for the plain model and both families.
class TestCommonDeclarations : public QObject {
    Q_OBJECT

private slots:
    void goldenDump_data();
    void goldenDump();
    void sectionCounts_data();
    void sectionCounts();
    void declaredValuesHoldTheirDefaults();

private:
    enum Column {
        Section,
        Key,
        Kind,
        Name,
        Units,
        Default,
        Minimum,
        Maximum,
        WarnMinimum,
        WarnMaximum,
        Sig,
        Precision,
        Flags,
        Description,
        Options,
        Extra,
        ColumnCount
    };
};

using namespace ModelTestSupport;

namespace {

const char* const kColumnNames[] = { "section", "key", "kind", "name", "units", "default",
    "minimum", "maximum", "warning minimum", "warning maximum", "sig", "precision", "flags",
    "description", "options", "extra" };

std::unique_ptr<CommonDataModel> makeModel(int type)
{
    switch (type) {
    case 4:
        return std::make_unique<BelvantaDataModel>(DEVICE_MODEL);
    case 5:
        return std::make_unique<PimoDataModel>(DEVICE_MODEL);
    default:
        return std::make_unique<CommonDataModel>(DEVICE_MODEL);
    }
}

// The fixture lines of one device type, without the type column. The Pimo
// model has its own fixture.
QList<QStringList> fixtureFor(int type)
{
    const QStringList lines
        = fixtureLines(type == 5 ? QStringLiteral(":/model/pimo-declarations.txt")
                                 : QStringLiteral(":/model/common-declarations.txt"));
    QList<QStringList> rows;
    const QChar typeChar = QLatin1Char(char('0' + type));
    for (const QString& line : lines) {
        QStringList fields = line.split(QLatin1Char('\t'));
        if (!fields.takeFirst().contains(typeChar))
            continue;
        for (QString& field : fields)
            field = unescaped(field);
        rows.append(fields);
    }
    return rows;
}

bool sameNumber(const QString& a, const QString& b)
{
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    return okA && okB && x == y;
}

bool sameOptions(const QString& expected, const QString& actual)
{
    const QStringList e = expected.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList a = actual.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (e.size() != a.size())
        return false;
    for (int i = 0; i < e.size(); ++i) {
        const int ie = e.at(i).lastIndexOf(QLatin1Char('='));
        const int ia = a.at(i).lastIndexOf(QLatin1Char('='));
        if (e.at(i).left(ie) != a.at(i).left(ia)
            || !sameNumber(e.at(i).mid(ie + 1), a.at(i).mid(ia + 1)))
            return false;
    }
    return true;
}

// The Pimo fixture holds the whole type-5 model; for the other types only the
// common declarations are compared (the Belvanta model has a fixture of its own).
void initializeForFixture(CommonDataModel& model, int type)
{
    if (type == 5)
        model.initialize();
    else
        model.CommonDataModel::initialize();
}

} // namespace

void TestCommonDeclarations::goldenDump_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("common (1)") << 1;
    QTest::newRow("Belvanta (4)") << 4;
    QTest::newRow("Pimo (5)") << 5;
}

void TestCommonDeclarations::goldenDump()
{
    QFETCH(int, type);
    const QList<QStringList> expected = fixtureFor(type);
    QVERIFY(!expected.isEmpty());

    auto model = makeModel(type);
    initializeForFixture(*model, type);
    const QList<DMTValue*> values = model->values(true, true);

    QStringList mismatches;
    for (int i = 0; i < qMax(values.size(), expected.size()) && mismatches.size() < 20; ++i) {
        if (i >= values.size() || i >= expected.size()) {
            mismatches << QStringLiteral("#%1: %2").arg(i).arg(i < values.size()
                    ? QStringLiteral("extra value ") + values.at(i)->abbrev()
                    : QStringLiteral("missing ") + expected.at(i).value(Key));
            continue;
        }
        const QStringList actual = declarationFields(values.at(i));
        const QStringList& wanted = expected.at(i);
        QCOMPARE(wanted.size(), int(ColumnCount));
        const bool numeric = wanted.at(Kind) == QLatin1String("Double");
        for (int c = 0; c < ColumnCount; ++c) {
            bool same;
            if (numeric && c >= Default && c <= Precision)
                same = sameNumber(wanted.at(c), actual.at(c));
            else if (c == Options)
                same = sameOptions(wanted.at(c), actual.at(c));
            else if (c == Extra && wanted.at(Kind) == QLatin1String("ErrorString"))
                same = QString(wanted.at(c)).replace(QLatin1String("%1"), actual.at(Default))
                    == actual.at(c);
            else
                same = wanted.at(c) == actual.at(c);
            if (!same) {
                mismatches << QStringLiteral("#%1 %2 %3: expected [%4], got [%5]")
                                  .arg(i)
                                  .arg(wanted.at(Key), QLatin1String(kColumnNames[c]), wanted.at(c),
                                      actual.at(c));
            }
        }
    }
    if (!mismatches.isEmpty())
        QFAIL(qPrintable(mismatches.join(QLatin1Char('\n'))));
    QCOMPARE(values.size(), expected.size());
}

void TestCommonDeclarations::sectionCounts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("total");
    const QList<int> common = { 23, 127, 59, 883, 20, 318, 30, 10, 100, 16 };
    QTest::newRow("common (1)") << 1 << common << 1586;
    QTest::newRow("Belvanta (4)") << 4 << common << 1586;
    // Six more protection events and the family's own values.
    QTest::newRow("Pimo (5)") << 5 << QList<int>({ 31, 127, 231, 883, 106, 513, 30, 10, 130, 16 })
                              << 2077;
}

void TestCommonDeclarations::sectionCounts()
{
    QFETCH(int, type);
    QFETCH(QList<int>, counts);
    QFETCH(int, total);
    auto model = makeModel(type);
    initializeForFixture(*model, type);

    QCOMPARE(model->listNames(),
        QStringList({ "Top", "Power Stage", "Pin", "Compensation", "Configuration", "Protection",
            "Control && Program", "Status && Monitor", "Firmware", "Matlab" }));
    QCOMPARE(sectionSizes(*model), counts);
    QCOMPARE(model->values(true, true).size(), total);
}

void TestCommonDeclarations::declaredValuesHoldTheirDefaults()
{
    auto model = makeModel(5);
    model->initialize();
    for (DMTValue* value : model->values(true, true)) {
        if (auto* d = qobject_cast<DMTDouble*>(value))
            QVERIFY2(d->value() == d->defaultValue(), qPrintable(value->abbrev()));
        else if (auto* b = qobject_cast<DMTBoolean*>(value))
            QVERIFY2(b->value() == b->defaultValue(), qPrintable(value->abbrev()));
        else if (auto* s = qobject_cast<DMTString*>(value))
            QVERIFY2(s->toString() == s->defaultValue(), qPrintable(value->abbrev()));
        else if (auto* h = qobject_cast<DMTHexCode*>(value))
            QVERIFY2(h->value() == h->defaultValue(), qPrintable(value->abbrev()));
    }
}

VRC_TEST_MAIN(TestCommonDeclarations)
#include "tst_commondeclarations.moc"
