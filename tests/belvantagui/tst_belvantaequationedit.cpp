#include "BelvantaPageFixture.h"

#include "BelvantaEquationEdit.h"
#include "BelvantaPinTab.h"
#include "EquationEditorSupport.h"
#include "Helpers.h"

#include <QtTest>

#include <memory>

using namespace vrctest;

Q_DECLARE_METATYPE(QVector<double>)

// The column editor of the Belvanta pin-strap table on the working model of
// the catalogue's RM6430L02: VOUT on the RVSet pin allows 16 rows with E12
// and 8 with E8; the compensator sits on the RTune pin.
class TestBelvantaEquationEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RM6430L02"), QString(), true);
        model->UsePSPercent.setValue(false);
        model->Config0ResistorType.setValue(0);
        model->Config1ResistorType.setValue(0);
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        QCOMPARE(model->VOutPinRows.value(), 16.0);
        markColumns(model);
        editor = std::make_unique<BelvantaEquationEdit>(model);
    }

    void cleanup() { editor.reset(); }

    void newDialog()
    {
        BelvantaEquationEdit* e = editor.get();
        QCOMPARE(e->objectName(), QStringLiteral("BelvantaEquationEdit"));
        QCOMPARE(e->windowTitle(), QStringLiteral("Equation - column editor"));
        QCOMPARE(e->size(), QSize(419, 318));
        QCOMPARE(e->maximumSize(), QSize(419, 318));
        QVERIFY(e->rbCompSca->isChecked());
        QVERIFY(e->CompSca.value() && !e->CompSel.value() && !e->VOutVal.value());
        QVERIFY(e->cAllRows->isChecked());
        QVERIFY(!e->sbStartRow->isEnabled() && !e->sbEndRow->isEnabled());
        QVERIFY(e->sbEndValue->isEnabled() && !e->sbStepValue->isEnabled());
        QCOMPARE(e->StartRow.value(), 0.0);
        QCOMPARE(e->EndRow.value(), 29.0);
        QCOMPARE(e->sbStepValue->minimum(), DMWDoubleSpinBox::openMinimum);
        QCOMPARE(e->lStrapped->text(),
            getImageTag("information-icon-mini.png") + " M on Enabled is allowing 16 values.");
        QCOMPARE(focusOrder(e->rbVOutVal,
                     { "rbVOutVal", "rbVOutPct", "rbCompSel", "rbCompSca", "cAllRows",
                         "sbStartRow", "sbEndRow", "cUseStep", "sbStartValue", "sbEndValue",
                         "sbStepValue", "pbApply" }),
            QStringList({ "rbVOutVal", "rbVOutPct", "rbCompSel", "rbCompSca", "cAllRows",
                "sbStartRow", "sbEndRow", "cUseStep", "sbStartValue", "sbEndValue",
                "sbStepValue", "pbApply" }));
    }

    void apply_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("series");
        QTest::addColumn<double>("vOutPin");
        QTest::addColumn<bool>("allRows");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<bool>("useStep");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("step");
        QTest::addColumn<QVector<double>>("expected");
        const QVector<double> unchanged = expectedRows(0, 0, 0, 0);

        QTest::newRow("range past the allowed rows")
            << "VOut (V)" << 0.0 << 1.0 << false << 5 << 20 << false << 1.0 << 2.0 << 0.0
            << expectedRows(5, 11, 1.0, 0.1);
        QTest::newRow("all rows, E8")
            << "VOut (V)" << 2.0 << 1.0 << true << 0 << 29 << false << 1.0 << 1.7 << 0.0
            << expectedRows(0, 8, 1.0, 0.1, 8);
        QTest::newRow("all rows, none allowed")
            << "VOut (V)" << 0.0 << 0.0 << true << 0 << 29 << false << 1.0 << 1.7 << 0.0
            << expectedRows(0, 0, 0, 0, 0);
        QTest::newRow("range, none allowed")
            << "VOut (V)" << 0.0 << 0.0 << false << 0 << 29 << false << 1.0 << 1.7 << 0.0
            << unchanged;
        QTest::newRow("step") << "VOut (V)" << 0.0 << 1.0 << false << 0 << 3 << true << 0.0
                              << 0.0 << 0.5 << expectedRows(0, 4, 0.0, 0.5);
        QTest::newRow("single row") << "VOut (%)" << 0.0 << 1.0 << false << 9 << 9 << false
                                    << 95.0 << 99.0 << 0.0 << expectedRows(9, 1, 95, 0);
        QTest::newRow("scaling, all rows")
            << "Comp. M" << 0.0 << 1.0 << true << 0 << 29 << true << 1.0 << 0.0 << 0.25
            << expectedRows(0, 16, 1.0, 0.25, 16);
        QTest::newRow("start value out of range")
            << "VOut (V)" << 0.0 << 1.0 << true << 0 << 29 << false << 1000.0 << 1.7 << 0.0
            << unchanged;
        QTest::newRow("step out of range")
            << "Comp. M" << 0.0 << 1.0 << true << 0 << 29 << true << 1.0 << 1.7 << -1000.0
            << unchanged;
    }

    void apply()
    {
        QFETCH(QString, column);
        QFETCH(double, series);
        QFETCH(double, vOutPin);
        QFETCH(bool, allRows);
        QFETCH(int, startRow);
        QFETCH(int, endRow);
        QFETCH(bool, useStep);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, step);
        QFETCH(QVector<double>, expected);

        model->Config0ResistorType.setValue(series);
        model->VOutPinConfig.setValue(vOutPin);
        BelvantaEquationEdit* e = editor.get();
        chooseColumn(e, column);
        e->cAllRows->setChecked(allRows);
        e->sbStartRow->setValue(startRow);
        e->sbEndRow->setValue(endRow);
        e->cUseStep->setChecked(useStep);
        e->sbStartValue->setValue(start);
        e->sbEndValue->setValue(end);
        e->sbStepValue->setValue(step);

        const QVector<double> before = columnValues(strapColumn(model, column));
        e->pbApply->click();
        QString problem;
        QVERIFY2(matchesRows(columnValues(strapColumn(model, column)), before, expected, &problem),
            qPrintable(problem));
    }

    void firmwareFixedColumn()
    {
        chooseColumn(editor.get(), "Comp.");
        QCOMPARE(editor->lStrapped->text(),
            getImageTag("information-icon-mini.png")
                + " Comp. on Enabled has 16 firmware fixed values.");
        editor->sbStartValue->setValue(1);
        const QVector<double> before = allColumns(model);
        editor->pbApply->click();
        QCOMPARE(allColumns(model), before);
    }

    void invertedRowRange()
    {
        BelvantaEquationEdit* e = editor.get();
        chooseColumn(e, "VOut (V)");
        e->cAllRows->setChecked(false);
        e->sbStartRow->setValue(6);
        e->sbEndRow->setValue(4);
        QCOMPARE(e->StartRow.state(), int(DMTValue::ERROR));
        QCOMPARE(e->sbStartRow->toolTip(), QStringLiteral("Row range invalid"));
        QCOMPARE(e->EndRow.state(), int(DMTValue::OK));
        const QVector<double> before = allColumns(model);
        e->pbApply->click();
        QCOMPARE(allColumns(model), before);
    }

    void withoutBelvantaModel_data()
    {
        QTest::addColumn<bool>("pimo");
        QTest::newRow("null") << false;
        QTest::newRow("a Pimo model") << true;
    }

    void withoutBelvantaModel()
    {
        QFETCH(bool, pimo);
        CommonDataModel* other
            = pimo ? qobject_cast<CommonDataModel*>(getGlobalModel(5, false)->dataModel) : nullptr;
        QCOMPARE(other != nullptr, pimo);
        BelvantaEquationEdit orphan(other);
        QVERIFY(!orphan.dataModel());
        QVERIFY(!orphan.pbApply->isEnabled());
        QCOMPARE(orphan.lStrapped->text(), QStringLiteral("No pin-strap table"));
        if (other) {
            markColumns(other);
            const QVector<double> before = allColumns(other);
            chooseColumn(&orphan, "VOut (V)");
            orphan.doApply();
            QCOMPARE(allColumns(other), before);
        }
    }

    // One editor per page, run modally on its first opening; a page that
    // goes while its editor exists leaves no focus follower behind.
    void eachPageHasItsOwnEditor()
    {
        auto first = std::make_unique<PageInTabs<BelvantaPinTab>>(model);
        PageInTabs<BelvantaPinTab> second(model);
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject() << DialogAnswer::reject() << DialogAnswer::reject();
        first->page->on_pbEquation_clicked();
        second.page->on_pbEquation_clicked();
        auto* firstEditor = first->page->findChild<BelvantaEquationEdit*>();
        auto* secondEditor = second.page->findChild<BelvantaEquationEdit*>();
        QVERIFY(firstEditor);
        QVERIFY(secondEditor);
        QVERIFY(firstEditor != secondEditor);
        first.reset();
        PageInTabs<BelvantaPinTab> third(model);
        third.page->on_pbEquation_clicked();
        QCOMPARE(answerer.seen().size(), 3);
        QVERIFY(third.page->findChild<BelvantaEquationEdit*>());
    }

private:
    BelvantaDataModel* model = nullptr;
    std::unique_ptr<BelvantaEquationEdit> editor;
};

QTEST_MAIN(TestBelvantaEquationEdit)
#include "tst_belvantaequationedit.moc"
