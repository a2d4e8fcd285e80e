#include "PimoPageFixture.h"

#include "PimoEquationEdit.h"
#include "PimoPinTab.h"

#include <QtTest>

using namespace vrctest;

// One Apply of the pin-strap column editor over 30 rows of VOut commands,
// with the model's rules and the "Pin" page's bound cells following each
// row. Every run writes other numbers, so every row changes.
class BenchPimoEquation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        model->Config0ResistorType.setValue(1);
        model->VOutPinConfig.setValue(1);
        QCOMPARE(model->VOutPinRows.value(), 30.0);
    }

    void applyThirtyRows()
    {
        PageInTabs<PimoPinTab> pinPage(model);
        PimoEquationEdit editor(pinPage.page, model);
        editor.rbVOutVal->click();
        editor.sbEndValue->setValue(1.29);

        int sets = 0;
        int validations = 0;
        connect(model, &DataModelBase::signalSet, [&sets] { ++sets; });
        connect(model, &DataModelBase::signalValidate, [&validations] { ++validations; });
        int applies = 0;
        double start = 1.0;
        QBENCHMARK {
            start = start == 1.0 ? 0.5 : 1.0;
            editor.StartVal.setValue(start);
            editor.doApply();
            ++applies;
        }
        QCOMPARE(model->vOutCmdList.at(0)->value(), start);
        qInfo("per Apply: %.0f parameter sets, %.0f validations", double(sets) / applies,
            double(validations) / applies);
    }

private:
    PimoDataModel* model = nullptr;
};

QTEST_MAIN(BenchPimoEquation)
#include "bench_pimoequation.moc"
