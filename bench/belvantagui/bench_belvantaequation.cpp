#include "BelvantaPageFixture.h"

#include "BelvantaEquationEdit.h"

#include <QtTest>

using namespace vrctest;

// One Apply of the Belvanta column editor with "All rows" over 30 VOUT rows,
// the model's rules included. Every run writes other numbers.
class BenchBelvantaEquation : public QObject {
    Q_OBJECT

private slots:
    void applyAllRows()
    {
        BelvantaDataModel* model = currentBelvantaModel();
        QVERIFY(model);
        model->Config0ResistorType.setValue(1);
        model->VOutPinConfig.setValue(1);
        QCOMPARE(model->VOutPinRows.value(), 30.0);
        BelvantaEquationEdit editor(model);
        editor.rbVOutVal->click();
        editor.sbEndValue->setValue(1.29);

        int validations = 0;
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
        qInfo("per Apply: %.0f validations", double(validations) / applies);
    }
};

QTEST_MAIN(BenchBelvantaEquation)
#include "bench_belvantaequation.moc"
