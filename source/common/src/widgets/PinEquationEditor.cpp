#include "PinEquationEditor.h"

#include "CommonDataModel.h"
#include "DMWidgets.h"
#include "Helpers.h"

#include <QLabel>
#include <QPushButton>

PinEquationEditor::PinEquationEditor(QWidget* parent, CommonDataModel* model)
    : QDialog(parent), model(model)
{
}

PinEquationEditor::~PinEquationEditor() = default;

void PinEquationEditor::build(const Form& form)
{
    w = form;
    setWindowTitle(tr("Equation - column editor"));
    setFixedSize(size());

    equation.init(QStringLiteral("equation"));
    const auto flag = [this](DMTBoolean& value, const char* abbrev, bool readOnly, bool def) {
        const QString name = QString::fromLatin1(abbrev);
        value.init(&equation, name, name, QString(), QString(), readOnly, def);
    };
    const auto number = [this](DMTDouble& value, const char* abbrev, double def, double min,
                            double max, int sig, int decimals) {
        const QString name = QString::fromLatin1(abbrev);
        value.init(&equation, name, name, QString(), QString(), false, def, min, max, sig,
            decimals, -1, -1);
    };
    flag(VOutVal, "VOutVal", false, true);
    flag(VOutPct, "VOutPct", false, false);
    flag(CompSel, "CompSel", true, true);
    flag(CompSca, "CompSca", false, true);
    number(StartRow, "StartRow", 0, 0, 29, 2, 0);
    number(EndRow, "EndRow", StartRow.maximum(), StartRow.minimum(), StartRow.maximum(),
        StartRow.sig(), StartRow.precision());
    number(VisRows, "VisRows", 0, 0, StartRow.maximum() + 1, StartRow.sig(), StartRow.precision());
    flag(AllRows, "AllRows", false, true);
    number(StartVal, "StartVal", 0, 0, 999.999, 6, 3);
    number(EndVal, "EndVal", 0, 0, 999.999, 6, 3);
    number(StepVal, "StepVal", 0, -999.999, 999.999, 6, 3);
    flag(UseStep, "UseStep", false, false);
    for (DMTValue* value : equation.values)
        value->setSelfValidating(true);

    w.rbVOutVal->setDMT(&VOutVal);
    w.rbVOutPct->setDMT(&VOutPct);
    w.rbCompSel->setDMT(&CompSel);
    w.rbCompSca->setDMT(&CompSca);
    w.sbStartRow->setDMT(&StartRow);
    w.sbEndRow->setDMT(&EndRow);
    w.cAllRows->setDMT(&AllRows);
    w.sbStartValue->setDMT(&StartVal);
    w.sbEndValue->setDMT(&EndVal);
    w.sbStepValue->setDMT(&StepVal);
    w.cUseStep->setDMT(&UseStep);
    w.sbStartRow->setRange(StartRow.minimum(), StartRow.maximum());
    w.sbStartRow->setSingleStep(1);
    w.sbEndRow->setRange(EndRow.minimum(), EndRow.maximum());
    w.sbEndRow->setSingleStep(1);

    for (DMTValue* value : { static_cast<DMTValue*>(&AllRows), static_cast<DMTValue*>(&StartRow),
             static_cast<DMTValue*>(&EndRow) })
        connect(value, &DMTValue::signalSet, this, &PinEquationEditor::validate);
    QList<DMTValue*> followed;
    if (model)
        followed = { &model->VOutPinConfig, &model->CompPinConfig, &model->VOutPinRows,
            &model->CompPinRows };
    followed << &VOutVal << &VOutPct << &CompSel << &CompSca;
    for (DMTValue* value : followed)
        connect(value, &DMTValue::signalSet, this, &PinEquationEditor::updateVisibleRows);
    connect(&AllRows, &DMTValue::signalSet, this, &PinEquationEditor::whenAllRowsChanges);
    connect(&UseStep, &DMTValue::signalSet, this, &PinEquationEditor::whenUseStepChanges);
    connect(w.pbApply, &QPushButton::clicked, this, &PinEquationEditor::doApply);
    connect(this, &QDialog::finished, this, &PinEquationEditor::doClose);

    // Without a pin-strap table there is nothing to fill.
    w.pbApply->setEnabled(model != nullptr);

    validate();
    updateVisibleRows();
    whenAllRowsChanges();
    whenUseStepChanges();
}

void PinEquationEditor::validate()
{
    const bool valid = AllRows.value() || EndRow.value() >= StartRow.value();
    const int state = valid ? DMTValue::OK : DMTValue::ERROR;
    const QString tip = valid ? QString() : tr("Row range invalid");
    StartRow.setState(state, false);
    EndRow.setState(state, false);
    w.sbStartRow->setToolTip(tip);
    w.sbEndRow->setToolTip(tip);
}

void PinEquationEditor::updateVisibleRows()
{
    if (!model) {
        VisRows.setValue(0);
        w.lStrapped->setText(tr("No pin-strap table"));
        return;
    }
    QString name;
    QString configuration;
    int rows = 0;
    bool fixed = false;
    const auto pin = [&](const DMTDouble& config, const DMTDouble& pinRows) {
        configuration = config.optionText(config.value());
        rows = int(pinRows.value());
    };
    if (VOutVal.value() || VOutPct.value()) {
        name = QStringLiteral("VOut");
        pin(model->VOutPinConfig, model->VOutPinRows);
    } else if (CompSel.value()) {
        name = QStringLiteral("Comp.");
        pin(model->CompPinConfig, model->CompPinRows);
        fixed = true;
    } else if (CompSca.value()) {
        name = QStringLiteral("M");
        pin(model->CompPinConfig, model->CompPinRows);
    }
    VisRows.setValue(rows);

    const QString tag = getImageTag(QStringLiteral("information-icon-mini.png"));
    if (VisRows.value() != 0) {
        const QString format = fixed ? tr("%1 %2 on %3 has %4 firmware fixed values.")
                                     : tr("%1 %2 on %3 is allowing %4 values.");
        w.lStrapped->setText(
            format.arg(tag, name, configuration, QString::number(VisRows.value(), 'g')));
    } else {
        w.lStrapped->setText(tr("%1 %2 is not pin strapped.").arg(tag, name));
    }
}

void PinEquationEditor::whenAllRowsChanges()
{
    w.sbStartRow->setEnabled(!AllRows.value());
    w.sbEndRow->setEnabled(!AllRows.value());
}

void PinEquationEditor::whenUseStepChanges()
{
    w.sbEndValue->setEnabled(!UseStep.value());
    w.sbStepValue->setEnabled(UseStep.value());
}

void PinEquationEditor::doClose()
{
    close();
}

QList<DMTDouble*>* PinEquationEditor::chosenColumn() const
{
    if (VOutVal.value())
        return &model->vOutCmdList;
    if (VOutPct.value())
        return &model->vOutCmdPctList;
    if (CompSel.value())
        return nullptr;
    if (CompSca.value())
        return &model->compScalingList;
    return nullptr;
}

bool PinEquationEditor::valuesUsable() const
{
    const auto ok = [](const DMTValue& value) { return value.state() == DMTValue::OK; };
    return ok(StartVal) && (UseStep.value() ? ok(StepVal) : ok(EndVal));
}

void PinEquationEditor::doApply()
{
    if (!model || StartRow.state() != DMTValue::OK || EndRow.state() != DMTValue::OK)
        return;
    // A number the dialog itself marks invalid is not written into the table.
    if (!valuesUsable())
        return;

    const double lastUsed = VisRows.value() - 1;
    int last = int(lastUsed > EndRow.value() ? EndRow.value() : lastUsed);
    int first = 0;
    if (AllRows.value()) {
        first = int(StartRow.minimum());
        last = int(lastUsed);
    } else {
        first = int(StartRow.value());
    }
    const double step = UseStep.value()
        ? StepVal.value()
        : (EndVal.value() - StartVal.value()) / nonZeroOr(last - first, 1);

    QList<DMTDouble*>* column = chosenColumn();
    if (!column)
        return;
    const auto write = [column](int row, double value) {
        if (row >= 0 && row < column->size())
            column->at(row)->setValue(value);
    };
    double value = StartVal.value();
    for (int row = first; row <= last; ++row) {
        write(row, value);
        value += step;
    }
    if (AllRows.value()) {
        for (int row = int(VisRows.value()); row <= int(EndRow.maximum()); ++row)
            write(row, 0);
    }
}
