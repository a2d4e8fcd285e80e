#pragma once

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTValue.h"

#include <QDialog>
#include <QPointer>

class CommonDataModel;
class DMWCheckBox;
class DMWDoubleSpinBox;
class DMWRadioButton;
class QLabel;
class QPushButton;

// The column editor of the pin-strap table: fills one column (VOut in volts
// or percent, or the compensator scaling) over all rows the pin strapping
// uses, or over a row range, from a start value and an end value or a step.
// The working settings are values of the dialog's own list, outside every
// data model: not saved, not recorded, never compared with a device. Each
// family derives its dialog with its own form and hands the form's widgets
// to build().
class PinEquationEditor : public QDialog {
    Q_OBJECT

public:
    ~PinEquationEditor() override;

    // The form's widgets the editor binds and drives.
    struct Form {
        DMWRadioButton* rbVOutVal;
        DMWRadioButton* rbVOutPct;
        DMWRadioButton* rbCompSel;
        DMWRadioButton* rbCompSca;
        DMWDoubleSpinBox* sbStartRow;
        DMWDoubleSpinBox* sbEndRow;
        DMWCheckBox* cAllRows;
        DMWDoubleSpinBox* sbStartValue;
        DMWDoubleSpinBox* sbEndValue;
        DMWDoubleSpinBox* sbStepValue;
        DMWCheckBox* cUseStep;
        QPushButton* pbApply;
        QLabel* lStrapped;
    };

    template<class Ui>
    static Form formOf(Ui* ui)
    {
        return { ui->rbVOutVal, ui->rbVOutPct, ui->rbCompSel, ui->rbCompSca, ui->sbStartRow,
            ui->sbEndRow, ui->cAllRows, ui->sbStartValue, ui->sbEndValue, ui->sbStepValue,
            ui->cUseStep, ui->pbApply, ui->lStrapped };
    }

    // A page's editor: made and run modally on the first request, shown
    // again (not modal) when it is hidden later, left alone while visible.
    template<class Editor, class Create>
    static void open(QPointer<Editor>& editor, Create create)
    {
        if (editor) {
            if (!editor->isVisible())
                editor->show();
            return;
        }
        editor = create();
        editor->show();
        editor->exec();
    }

    // The model whose table the editor fills; null when there is none.
    CommonDataModel* dataModel() const { return model; }

private:
    CommonDataModel* model;

public:
    DMTValueList equation;
    DMTBoolean VOutVal, VOutPct, CompSel, CompSca;
    DMTDouble StartRow, EndRow, VisRows;
    DMTBoolean AllRows;
    DMTDouble StartVal, EndVal, StepVal;
    DMTBoolean UseStep;

public slots:
    void validate();
    void updateVisibleRows();
    void whenAllRowsChanges();
    void whenUseStepChanges();
    void doClose();
    void doApply();

protected:
    // A model of the wrong family is passed as null.
    PinEquationEditor(QWidget* parent, CommonDataModel* model);

    // Once the form is built on the dialog: title, fixed size, values,
    // bindings, connections and the first refresh.
    void build(const Form& form);

private:
    // The rows of the chosen column to write; null for a column the
    // firmware fixes.
    QList<DMTDouble*>* chosenColumn() const;
    // Whether the values the equation uses are valid.
    bool valuesUsable() const;

    Form w {};
};
