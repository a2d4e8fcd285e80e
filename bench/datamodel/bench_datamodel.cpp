#include "DMTDouble.h"
#include "DataModelBase.h"
#include "DataModelRules.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstdio>

#include <memory>
#include <vector>

namespace {

constexpr int valueCount = 2000;
constexpr int listCount = 4;

// 2,000 numbers in four lists, as a family model would hold them.
class NumberModel : public DataModelBase {
public:
    explicit NumberModel(int kind) : DataModelBase(kind), numbers(valueCount) { }

    void initialize() override
    {
        lists.clear();
        for (int l = 0; l < listCount; ++l) {
            valueLists[l].init(QStringLiteral("List%1").arg(l));
            lists << &valueLists[l];
        }
        for (int i = 0; i < valueCount; ++i) {
            numbers[i].init(&valueLists[i % listCount], QStringLiteral("Num%1").arg(i),
                QStringLiteral("Number Value %1").arg(i), QStringLiteral("V"), QString(), false,
                i * 0.5, 0, 100000, 0, 3, -1, -1);
        }
    }

    DMTValueList valueLists[listCount];
    std::vector<DMTDouble> numbers;
};

// Only the figures this program prints itself.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtInfoMsg)
        std::printf("%s\n", qPrintable(msg));
}

// The rule engine's clock: each change happens seconds after the last, as a
// user's would, so the loop detector never refuses a validation here.
qint64 fakeNow = 0;

} // namespace

class BenchDataModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(quietHandler);
        DataModelRules::setClockSource([] { return fakeNow; });
    }

    void cleanupTestCase() { DataModelRules::setClockSource(nullptr); }

    void constructionAndSetup()
    {
        QBENCHMARK {
            NumberModel model(WORKING_MODEL);
            model.setup(QStringLiteral("Bench"));
        }
    }

    void findByObjectName()
    {
        NumberModel model(WORKING_MODEL);
        model.setup(QStringLiteral("Bench"));
        const QString name = QStringLiteral("Number Value 1234");
        DMTValue* found = nullptr;
        QBENCHMARK {
            found = model.findByObjectName(name);
        }
        QCOMPARE(found, &model.numbers[1234]);
    }

    void findByNameOrAbbreviation()
    {
        NumberModel model(WORKING_MODEL);
        model.setup(QStringLiteral("Bench"));
        const QString key = QStringLiteral("number value 1234");
        DMTValue* found = nullptr;
        QBENCHMARK {
            found = model.find(key, false);
        }
        QCOMPARE(found, &model.numbers[1234]);
    }

    // find() beside the name map's lookup, both over 2,000 values, in one run.
    void findAgainstMapLookup()
    {
        NumberModel model(WORKING_MODEL);
        model.setup(QStringLiteral("Bench"));
        const QStringList keys = { QStringLiteral("number value 1234"), QStringLiteral("NUM1999"),
            QStringLiteral("Number_Value_7"), QStringLiteral("no such value") };
        const QStringList names = { QStringLiteral("Number Value 1234"),
            QStringLiteral("Number Value 1999"), QStringLiteral("Number Value 7"),
            QStringLiteral("no such value") };
        QVERIFY(model.find(keys.at(1), true) == &model.numbers[1999]);
        const int rounds = 20000;
        QElapsedTimer clock;
        int found = 0;
        clock.start();
        for (int i = 0; i < rounds; ++i)
            found += model.find(keys.at(i % keys.size()), false) != nullptr;
        const double findUs = clock.nsecsElapsed() / 1e3 / rounds;
        clock.start();
        for (int i = 0; i < rounds; ++i)
            found += model.findByObjectName(names.at(i % names.size())) != nullptr;
        const double mapUs = clock.nsecsElapsed() / 1e3 / rounds;
        QCOMPARE(found, 2 * rounds * 3 / 4);
        qInfo("find (name or abbreviation, any case): %.3f us; name map lookup: %.3f us; "
              "ratio %.2f",
            findUs, mapUs, findUs / mapUs);

        // The first lookup after a change of names rebuilds the index.
        clock.start();
        model.numbers[5].setName(QStringLiteral("Renamed"));
        QCOMPARE(model.find(QStringLiteral("renamed"), false), &model.numbers[5]);
        qInfo("first find after a rename: %.1f us", clock.nsecsElapsed() / 1e3);
    }

    void oneChange()
    {
        NumberModel model(WORKING_MODEL);
        model.setup(QStringLiteral("Bench"));
        int sets = 0;
        connect(&model, &DataModelBase::signalSet, [&sets](DMTValue*) { ++sets; });
        DMTDouble& value = model.numbers[1000];
        double x = 1;
        QBENCHMARK {
            fakeNow += 5000;
            x = x == 1 ? 2 : 1;
            value.setValue(x);
        }
        QVERIFY(sets > 0);
        // Validated by the rule engine on the last change, not refused.
        QCOMPARE(value.state(), int(DMTValue::OK));
    }

    void bulkChangeOfAllValues()
    {
        NumberModel model(WORKING_MODEL);
        model.setup(QStringLiteral("Bench"));
        int sets = 0;
        connect(&model, &DataModelBase::signalSet, [&sets](DMTValue*) { ++sets; });
        double offset = 0;
        QBENCHMARK {
            fakeNow += 5000;
            offset += 1;
            model.startBulkOperation();
            for (DMTDouble& number : model.numbers)
                number.setValue(number.value() + offset);
            model.endBulkOperation();
        }
        QVERIFY(sets >= valueCount);
    }
};

VRC_TEST_MAIN(BenchDataModel)
#include "bench_datamodel.moc"
