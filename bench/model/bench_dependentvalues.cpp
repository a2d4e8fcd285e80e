#include "TestEnvironment.h"

#include "DataModelRules.h"
#include "PimoDataModel.h"

#include <QtTest>

// A working Pimo model with its rule engine: one edit of VOutOn with every
// dependent recomputed and revalidated, a full recalculation, and a bulk load
// of every value.
class BenchDependentValues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void editVOutOn();
    void recalculate();
    void bulkLoad();
};

namespace {

QtMessageHandler previousHandler = nullptr;
qint64 fakeNow = 0;

// Debug traces would measure the console, not the model.
void dropDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg)
        previousHandler(type, context, text);
}

} // namespace

void BenchDependentValues::initTestCase()
{
    previousHandler = qInstallMessageHandler(dropDebug);
    // Every validation a second apart: the loop detector never refuses one.
    DataModelRules::setClockSource([] { return fakeNow += 1000; });
    DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
}

void BenchDependentValues::cleanupTestCase()
{
    DataModelRules::setClockSource(nullptr);
    DataModelRules::setFeatureMaskSource(nullptr);
    qInstallMessageHandler(previousHandler);
}

void BenchDependentValues::editVOutOn()
{
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RD5401"));
    bool high = false;
    QBENCHMARK {
        high = !high;
        model.VOutOn.setValue(high ? 1.3 : 1.2);
    }
    QCOMPARE(model.VOut.value(), model.VOutOn.value());
}

void BenchDependentValues::recalculate()
{
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RD5401"));
    // The inputs change unseen, so that the recalculation has work to do.
    DMTDouble* const inputs[] = { &model.VIn, &model.VOut, &model.IOut, &model.SwitchFreq };
    const double values[2][4] = { { 12, 1.2, 20, 500000 }, { 10, 1.0, 25, 400000 } };
    int turn = 0;
    QBENCHMARK {
        turn = 1 - turn;
        for (int i = 0; i < 4; ++i) {
            inputs[i]->blockSignals(true);
            inputs[i]->setValue(values[turn][i]);
            inputs[i]->blockSignals(false);
        }
        model.recalculate();
    }
    QCOMPARE(model.VOutOn.value(), model.VOut.value());
}

void BenchDependentValues::bulkLoad()
{
    PimoDataModel model(WORKING_MODEL);
    model.setup(QStringLiteral("RD5401"));
    QCOMPARE(model.values(true, true).size(), 2077);

    // Two configurations that differ in their inputs and so in most results.
    PimoDataModel first(DEVICE_MODEL);
    first.setup(QStringLiteral("RD5401"));
    PimoDataModel second(DEVICE_MODEL);
    second.setup(QStringLiteral("RD5401"));
    second.VIn.setValue(10);
    second.VOut.setValue(1.0);
    second.IOut.setValue(25);
    second.SwitchFreq.setValue(400000);
    second.LOut.setValue(330);
    second.DCR.setValue(0.8);
    second.CDiv.setValue(33);
    second.MfrDlyUnitPresc.setValue(250);
    for (SCompComp* compensator : second.compensatorList) {
        for (CompensatorRecord* record : compensator->recordList)
            record->KP.setValue(0.5);
    }

    bool flip = false;
    QBENCHMARK {
        flip = !flip;
        model.copyValues(flip ? second : first, false);
    }
    QVERIFY(model.VIn.value() == 10 || model.VIn.value() == 12);
}

VRC_TEST_MAIN(BenchDependentValues)
#include "bench_dependentvalues.moc"
