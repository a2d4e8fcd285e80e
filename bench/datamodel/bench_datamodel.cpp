#include "DMTDouble.h"
#include "DataModelBase.h"
#include "TestEnvironment.h"

#include <QtTest>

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

void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) { }

} // namespace

class BenchDataModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInstallMessageHandler(quietHandler); }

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

    void oneChange()
    {
        NumberModel model(WORKING_MODEL);
        model.setup(QStringLiteral("Bench"));
        int sets = 0;
        connect(&model, &DataModelBase::signalSet, [&sets](DMTValue*) { ++sets; });
        DMTDouble& value = model.numbers[1000];
        double x = 1;
        QBENCHMARK {
            x = x == 1 ? 2 : 1;
            value.setValue(x);
        }
        QVERIFY(sets > 0);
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
