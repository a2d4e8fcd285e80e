#include "PimoPageFixture.h"

#include "EquationEditorSupport.h"
#include "Helpers.h"
#include "PimoEquationEdit.h"
#include "PimoPinTab.h"

#include <QApplication>
#include <QtTest>

#include <memory>

using namespace vrctest;

Q_DECLARE_METATYPE(QVector<double>)

// The column editor of the Pimo pin-strap table on the catalogue's
// RD5401P01 working model, and how the "Pin" page opens it. RVSet on E8
// straps 8 rows, on E12 16; RTune carries the compensator.
class TestPimoEquationEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
    }

    void init()
    {
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        model->UsePSPercent.setValue(false);
        model->Config0ResistorType.setValue(2);
        model->Config1ResistorType.setValue(2);
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        QCOMPARE(model->VOutPinRows.value(), 8.0);
        QCOMPARE(model->CompPinRows.value(), 8.0);
        markColumns(model);
        editor = std::make_unique<PimoEquationEdit>(nullptr, model);
    }

    void cleanup() { editor.reset(); }

    void firstOpening()
    {
        PimoEquationEdit* e = editor.get();
        QCOMPARE(e->windowTitle(), QStringLiteral("Equation - column editor"));
        QCOMPARE(e->minimumSize(), QSize(419, 318));
        QCOMPARE(e->maximumSize(), QSize(419, 318));
        QCOMPARE(QList<bool>({ e->VOutVal.value(), e->VOutPct.value(), e->CompSel.value(),
                     e->CompSca.value() }),
            QList<bool>({ false, false, false, true }));
        QVERIFY(e->rbCompSca->isChecked());
        QVERIFY(e->cAllRows->isChecked());
        QVERIFY(!e->sbStartRow->isEnabled());
        QVERIFY(!e->sbEndRow->isEnabled());
        QVERIFY(!e->cUseStep->isChecked());
        QVERIFY(e->sbEndValue->isEnabled());
        QVERIFY(!e->sbStepValue->isEnabled());
        QCOMPARE(e->sbStartRow->value(), 0.0);
        QCOMPARE(e->sbEndRow->value(), 29.0);
        QCOMPARE(e->sbStartRow->maximum(), 29.0);
        QCOMPARE(e->sbStartValue->decimals(), 3);
        for (DMTDouble* value : { &e->StartVal, &e->EndVal, &e->StepVal })
            QCOMPARE(value->value(), 0.0);
        QCOMPARE(e->equation.name(), QStringLiteral("equation"));
        QCOMPARE(e->equation.values.size(), 12);

        QCOMPARE(e->lStrapped->text(),
            getImageTag("information-icon-mini.png") + " M on Enabled is allowing 8 values.");
        QCOMPARE(e->VisRows.value(), 8.0);
        QVERIFY(e->pbApply->isEnabled());
        QVERIFY(!e->pbApply->autoDefault());
        QCOMPARE(focusChain(e),
            QStringList({ "rbVOutVal", "rbVOutPct", "rbCompSel", "rbCompSca", "cAllRows",
                "sbStartRow", "sbEndRow", "cUseStep", "sbStartValue", "sbEndValue",
                "sbStepValue", "pbApply" }));
    }

    void informationLine_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("vOutPin");
        QTest::addColumn<double>("compPin");
        QTest::addColumn<QString>("text");
        QTest::newRow("VOut") << "VOut (%)" << 1.0 << 2.0 << " VOut on Enabled is allowing 8 values.";
        QTest::newRow("Comp.") << "Comp." << 1.0 << 2.0
                               << " Comp. on Enabled has 8 firmware fixed values.";
        QTest::newRow("VOut not strapped") << "VOut (V)" << 0.0 << 2.0
                                           << " VOut is not pin strapped.";
        QTest::newRow("M not strapped") << "Comp. M" << 1.0 << 0.0 << " M is not pin strapped.";
    }

    void informationLine()
    {
        QFETCH(QString, column);
        QFETCH(double, vOutPin);
        QFETCH(double, compPin);
        QFETCH(QString, text);
        chooseColumn(editor.get(), column);
        model->VOutPinConfig.setValue(vOutPin);
        model->CompPinConfig.setValue(compPin);
        QCOMPARE(editor->lStrapped->text(), getImageTag("information-icon-mini.png") + text);
    }

    void apply_data()
    {
        QTest::addColumn<QString>("column");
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

        QTest::newRow("all rows, end value")
            << "VOut (V)" << 1.0 << true << 0 << 29 << false << 1.0 << 1.7 << 0.0
            << expectedRows(0, 8, 1.0, 0.1, 8);
        QTest::newRow("all rows, step; end ignored")
            << "VOut (V)" << 1.0 << true << 0 << 29 << true << 1.0 << 1.7 << 0.05
            << expectedRows(0, 8, 1.0, 0.05, 8);
        QTest::newRow("range past the used rows")
            << "VOut (V)" << 1.0 << false << 2 << 20 << false << 1.0 << 1.5 << 0.0
            << expectedRows(2, 6, 1.0, 0.1);
        QTest::newRow("one row") << "VOut (V)" << 1.0 << false << 3 << 3 << false << 1.2 << 1.9
                                 << 0.0 << expectedRows(3, 1, 1.2, 0);
        QTest::newRow("range from beyond the used rows")
            << "VOut (V)" << 1.0 << false << 10 << 20 << false << 1.0 << 1.5 << 0.0 << unchanged;
        QTest::newRow("percent, negative step")
            << "VOut (%)" << 1.0 << false << 1 << 4 << true << 104.0 << 0.0 << -2.0
            << expectedRows(1, 4, 104, -2);
        QTest::newRow("compensator scaling")
            << "Comp. M" << 1.0 << true << 0 << 29 << false << 0.5 << 1.2 << 0.0
            << expectedRows(0, 8, 0.5, 0.1, 8);
        QTest::newRow("not strapped, all rows")
            << "VOut (V)" << 0.0 << true << 0 << 29 << false << 1.0 << 1.7 << 0.0
            << expectedRows(0, 0, 0, 0, 0);
        QTest::newRow("not strapped, range")
            << "VOut (V)" << 0.0 << false << 0 << 29 << false << 1.0 << 1.7 << 0.0 << unchanged;
        // Values the dialog marks invalid are not written.
        QTest::newRow("start value out of range")
            << "VOut (V)" << 1.0 << true << 0 << 29 << false << 1000.0 << 1.7 << 0.0 << unchanged;
        QTest::newRow("end value out of range")
            << "VOut (V)" << 1.0 << true << 0 << 29 << false << 1.0 << 1000.0 << 0.0 << unchanged;
        QTest::newRow("step out of range")
            << "VOut (V)" << 1.0 << true << 0 << 29 << true << 1.0 << 1.7 << 1000.0 << unchanged;
        QTest::newRow("unused end value out of range")
            << "VOut (V)" << 1.0 << false << 0 << 1 << true << 1.0 << 1000.0 << 0.5
            << expectedRows(0, 2, 1.0, 0.5);
    }

    void apply()
    {
        QFETCH(QString, column);
        QFETCH(double, vOutPin);
        QFETCH(bool, allRows);
        QFETCH(int, startRow);
        QFETCH(int, endRow);
        QFETCH(bool, useStep);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, step);
        QFETCH(QVector<double>, expected);

        model->VOutPinConfig.setValue(vOutPin);
        PimoEquationEdit* e = editor.get();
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

    void compensatorSelectionIsNeverWritten()
    {
        chooseColumn(editor.get(), "Comp.");
        editor->sbStartValue->setValue(1);
        editor->sbEndValue->setValue(2);
        const QVector<double> before = allColumns(model);
        QVector<double> selections;
        for (const DMTDouble* row : model->compSelectionList)
            selections << row->value();
        for (bool allRows : { true, false }) {
            editor->cAllRows->setChecked(allRows);
            editor->pbApply->click();
            QCOMPARE(allColumns(model), before);
            for (int row = 0; row < selections.size(); ++row)
                QCOMPARE(model->compSelectionList.at(row)->value(), selections.at(row));
        }
    }

    void invertedRowRange()
    {
        PimoEquationEdit* e = editor.get();
        chooseColumn(e, "VOut (V)");
        e->sbStartValue->setValue(1);
        e->cAllRows->setChecked(false);
        e->sbStartRow->setValue(5);
        e->sbEndRow->setValue(2);
        QCOMPARE(e->StartRow.state(), int(DMTValue::ERROR));
        QCOMPARE(e->sbStartRow->toolTip(), QStringLiteral("Row range invalid"));
        QCOMPARE(e->EndRow.state(), int(DMTValue::OK));
        const QVector<double> before = allColumns(model);
        e->pbApply->click();
        QCOMPARE(allColumns(model), before);

        e->sbEndRow->setValue(5);
        QCOMPARE(e->StartRow.state(), int(DMTValue::OK));
        QCOMPARE(e->EndRow.state(), int(DMTValue::OK));
        QCOMPARE(e->sbStartRow->toolTip(), QString());
        QCOMPARE(e->sbEndRow->toolTip(), QString());
        e->pbApply->click();
        QCOMPARE(model->vOutCmdList.at(5)->value(), 1.0);

        // "All rows" clears the range check; switched off again over an
        // inverted range it leaves both rows invalid.
        e->sbEndRow->setValue(2);
        e->cAllRows->setChecked(true);
        QCOMPARE(e->StartRow.state(), int(DMTValue::OK));
        QCOMPARE(e->EndRow.state(), int(DMTValue::OK));
        e->cAllRows->setChecked(false);
        QCOMPARE(e->StartRow.state(), int(DMTValue::ERROR));
        QCOMPARE(e->EndRow.state(), int(DMTValue::ERROR));
        QCOMPARE(e->sbEndRow->toolTip(), QStringLiteral("Row range invalid"));
    }

    void followsThePinStrapping()
    {
        // The rows count changes while the dialog is hidden.
        PimoEquationEdit* e = editor.get();
        QVERIFY(!e->isVisible());
        chooseColumn(e, "VOut (V)");
        model->Config0ResistorType.setValue(0);
        QCOMPARE(e->VisRows.value(), 16.0);
        QCOMPARE(e->lStrapped->text(),
            getImageTag("information-icon-mini.png") + " VOut on Enabled is allowing 16 values.");
        e->sbStartValue->setValue(1.0);
        e->sbEndValue->setValue(2.5);
        const QVector<double> before = columnValues(model->vOutCmdList);
        e->pbApply->click();
        QString problem;
        QVERIFY2(matchesRows(columnValues(model->vOutCmdList), before,
                     expectedRows(0, 16, 1.0, 0.1, 16), &problem),
            qPrintable(problem));
    }

    void withoutModel()
    {
        PimoEquationEdit orphan(nullptr, nullptr);
        QVERIFY(!orphan.pbApply->isEnabled());
        QCOMPARE(orphan.lStrapped->text(), QStringLiteral("No pin-strap table"));
        chooseColumn(&orphan, "VOut (V)");
        orphan.doApply();
        QCOMPARE(orphan.lStrapped->text(), QStringLiteral("No pin-strap table"));
    }

    void openedFromThePage()
    {
        PageInTabs<PimoPinTab> pinPage(model);
        PimoPinTab* page = pinPage.page;
        DialogAnswerer answerer;
        bool wasModal = false;
        answerer << DialogAnswer::call([&wasModal](QWidget* dialog) {
            auto* e = qobject_cast<PimoEquationEdit*>(dialog);
            QVERIFY(e);
            wasModal = true;
            chooseColumn(e, "VOut (%)");
            e->sbStartValue->setValue(1.5);
            QTest::keyClick(e, Qt::Key_Escape);
        });
        page->on_pbEquation_clicked();
        QVERIFY(wasModal);
        QCOMPARE(answerer.pending(), 0);
        auto* e = page->findChild<PimoEquationEdit*>();
        QVERIFY(e);
        QVERIFY(e->isHidden());
        QCOMPARE(e->dataModel(), static_cast<CommonDataModel*>(model));

        // Shown again, not modal, with the last settings.
        page->on_pbEquation_clicked();
        QVERIFY(e->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(e->rbVOutPct->isChecked());
        QCOMPARE(e->StartVal.value(), 1.5);
        // A click while it is open changes nothing.
        page->on_pbEquation_clicked();
        QCOMPARE(page->findChildren<PimoEquationEdit*>().size(), 1);
        QVERIFY(e->isVisible());
        e->close();
    }

    void eachPageHasItsOwnEditor()
    {
        auto first = std::make_unique<PageInTabs<PimoPinTab>>(model);
        PageInTabs<PimoPinTab> second(model);
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject() << DialogAnswer::reject() << DialogAnswer::reject();
        first->page->on_pbEquation_clicked();
        second.page->on_pbEquation_clicked();
        auto* firstEditor = first->page->findChild<PimoEquationEdit*>();
        auto* secondEditor = second.page->findChild<PimoEquationEdit*>();
        QVERIFY(firstEditor);
        QVERIFY(secondEditor);
        QVERIFY(firstEditor != secondEditor);
        // A page made after the first one went gets its own editor, again
        // run modally, instead of the gone one.
        first.reset();
        PageInTabs<PimoPinTab> third(model);
        third.page->on_pbEquation_clicked();
        QCOMPARE(answerer.seen().size(), 3);
        QVERIFY(third.page->findChild<PimoEquationEdit*>());
    }

private:
    static QStringList focusChain(QWidget* dialog)
    {
        const QStringList names { "rbVOutVal", "rbVOutPct", "rbCompSel", "rbCompSca", "cAllRows",
            "sbStartRow", "sbEndRow", "cUseStep", "sbStartValue", "sbEndValue", "sbStepValue",
            "pbApply" };
        QStringList order;
        QWidget* first = dialog->findChild<QWidget*>(names.first());
        QWidget* widget = first;
        do {
            if (names.contains(widget->objectName()) && !order.contains(widget->objectName()))
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget && widget != first);
        return order;
    }

    PimoDataModel* model = nullptr;
    std::unique_ptr<PimoEquationEdit> editor;
};

QTEST_MAIN(TestPimoEquationEdit)
#include "tst_pimoequationedit.moc"
