#pragma once

#include "BodeCompensatorPlots.h"
#include "CommonDataModel.h"
#include "CompensatorTables.h"
#include "DMWidgets.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "Settings.h"

#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <functional>

struct SCompComp;
struct SGlobalModel;

// The editor of one compensator, of both families: steady-state and
// transient design inputs, switches, the coefficients of both sets in PID or
// zero-pole-gain form with their stability results, and the Bode plots of
// its calculations. The compensation page stacks one per compensator.
// BodeCompensatorEditorOn does the work on a family's form; the family editor
// binds the switches only its form has.
class BodeCompensatorEditor : public QWidget {
    Q_OBJECT

public:
    // The requests announced and not yet answered.
    int pendingCalculations() const;
    // The "Show" button of a result table's column (0 steady state, 1
    // transient), or null.
    static QPushButton* showButton(QTableWidget* table, int column);

protected slots:
    virtual void whenEditPIDClicked() = 0;
    virtual void whenAutoCrossoverToggled() = 0;
    void allCalculate();
    void copyToCompensator();
    void ccmCalculate();
    void trzCalculate();
    void ccmShowGraphs();
    void trzShowGraphs();
    virtual void refreshMatlabButtons() = 0;
    virtual void refreshUi() = 0;

protected:
    BodeCompensatorEditor(SCompComp* compensator, int index, SGlobalModel* models);

    // Where the families' editors differ.
    struct Family {
        // Which charts a finished calculation shows.
        BodeCompensatorPlots::ChartFilter chartsFileSet;
        // The phases whose rows the input tables show.
        std::function<int()> phaseCount;
        // More values whose change refreshes the editor.
        QList<DMTValue*> refreshTriggers;
        // Whether the PID input editors can be opened.
        bool editButtonsShown = false;
    };

    // Asks for the inputs of the set the sender edits.
    void editInputs(QObject* ccmButton, QObject* trzButton);
    void showGraphs(int kind);

    SCompComp* compensator;
    SGlobalModel* models;
    int compensatorIndex;
    Family family;
    // Request bookkeeping and the plot stack.
    BodeCompensatorPlots* plots = nullptr;
};

template<class Form>
class BodeCompensatorEditorOn : public BodeCompensatorEditor, public Form {
protected:
    using BodeCompensatorEditor::BodeCompensatorEditor;

    // Builds the form on the editor, binds it, connects it and brings it up
    // to date.
    void build(const Family& differences)
    {
        Form& f = *this;
        family = differences;
        f.setupUi(this);
        CommonDataModel* model = models->dataModel;

        if (model->compensatorList.size() == 1) {
            f.pbCalcAll->setText(tr("Calculate All Compensations"));
            f.pbCopyTo->hide();
        } else {
            f.pbCalcAll->setText(tr("Calculate All Compensation %1").arg(compensatorIndex));
            f.pbCopyTo->show();
        }

        CompensatorTargets& ccmIn = compensator->ccmTargets;
        CompensatorTargets& trzIn = compensator->trzTargets;
        f.cCcmInAutoFCross->setDMT(&ccmIn.AutoFCross);
        f.leCcmInFCross->setDMT(&ccmIn.FCross);
        f.leCcmInGMmin->setDMT(&ccmIn.GMmin);
        f.leCcmInPMmin->setDMT(&ccmIn.PMmin);
        f.cTrzInAutoFCross->setDMT(&trzIn.AutoFCross);
        f.leTrzInFCross->setDMT(&trzIn.FCross);
        f.leTrzInGMmin->setDMT(&trzIn.GMmin);
        f.leTrzInPMmin->setDMT(&trzIn.PMmin);
        f.cNLPEnable->setDMT(&compensator->NLPEnable);
        f.cSSScaling->setDMT(&compensator->SSScaling);
        f.cBrkEnable->setDMT(&compensator->BrkEnable);
        f.cCompWithoutR2Div->setDMT(&model->CompWithoutR2Div);
        // Both damping rows edit the model-wide minimum output current.
        f.lCcmInDampTyp->setText(tr("IOut min"));
        f.lTrzInDampTyp->setText(tr("IOut min"));
        f.leCcmInDampTyp->setDMT(&model->IOutMin);
        f.leTrzInDampTyp->setDMT(&model->IOutMin);

        CompensatorTables::fill(
            f.twPIDInput, f.twZPKInput, f.twPIDOutput, f.twZPKOutput, *compensator);

        plots = new BodeCompensatorPlots(this, models, compensatorIndex, f.swPlots, f.pbPrevPlot,
            f.pbNextPlot, f.lNamePlot, family.chartsFileSet);
        connect(plots, &BodeCompensatorPlots::answered, this, &BodeCompensatorEditorOn::refreshUi);

        connect(&globalDeviceModel, &DMTValue::signalModified, this,
            &BodeCompensatorEditorOn::refreshUi);
        QList<DMTValue*> triggers;
        if (currentGlobalModel && currentGlobalModel->dataModel)
            triggers << &currentGlobalModel->dataModel->CompParamFormat;
        triggers << family.refreshTriggers;
        for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
            triggers << &record->QC << &record->RegKP << &record->RegKI << &record->RegKD
                     << &record->RegTD1 << &record->RegTD2;
        for (DMTValue* value : qAsConst(triggers))
            connect(value, &DMTValue::signalSet, this, &BodeCompensatorEditorOn::refreshUi);

        connectButtons();
        for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
            connect(&record->MatlabCompCalcError, &DMTValue::signalSet, this,
                &BodeCompensatorEditorOn::refreshMatlabButtons);

        // The form's placeholder pages go; plots come from calculations.
        plots->removeAllPages();
        refreshUi();
        whenAutoCrossoverToggled();
        refreshMatlabButtons();
        plots->updatePlotNavigation();

        f.pbCcmInEdit->setVisible(family.editButtonsShown);
        f.pbTrzInEdit->setVisible(family.editButtonsShown);
    }

    void refreshUi() override
    {
        Form& f = *this;
        const ModelInformation facts(globalDeviceModel.toString());
        const int mask = facts.compensatorFeatures;
        f.grpCcmIn->setVisible(mask & 0x1);
        f.grpTrzIn->setVisible(mask & 0x2);
        f.grpMisc->setVisible(mask & 0x4);
        f.cBrkEnable->setVisible(mask & 0x8);
        f.cCompWithoutR2Div->setVisible(mask & 0x10);
        f.cSSScaling->setVisible(mask & 0x20);
        f.fATR->setVisible(!(mask & 0x10000));

        const CommonDataModel* current
            = currentGlobalModel ? currentGlobalModel->dataModel : nullptr;
        const bool pidFormat = !current || int(current->CompParamFormat.value()) == 0;
        f.grpLS_PID->setVisible(pidFormat);
        f.grpLS_ZPK->setVisible(!pidFormat);

        const int phaseCount = family.phaseCount();
        for (QTableWidget* table : { f.twPIDInput, f.twZPKInput })
            CompensatorTables::showPhaseRows(table, phaseCount);

        if (ModeFlags::expert)
            CompensatorTables::setShowToolTips({ f.twPIDOutput, f.twZPKOutput }, *compensator);
    }

    void refreshMatlabButtons() override
    {
        Form& f = *this;
        CompensatorTables::enableButtons({ f.pbCalcAll, f.pbCcmInCalc, f.pbTrzInCalc },
            { f.twPIDOutput, f.twZPKOutput }, *compensator, ModeFlags::matlab);
    }

    void whenEditPIDClicked() override { editInputs(this->pbCcmInEdit, this->pbTrzInEdit); }

    void whenAutoCrossoverToggled() override
    {
        Form& f = *this;
        f.leCcmInFCross->setEnabled(!f.cCcmInAutoFCross->isChecked());
        f.leTrzInFCross->setEnabled(!f.cTrzInAutoFCross->isChecked());
    }

private:
    void connectButtons()
    {
        Form& f = *this;
        using E = BodeCompensatorEditorOn;
        connect(f.pbCalcAll, &QPushButton::clicked, this, &E::allCalculate);
        connect(f.pbCopyTo, &QPushButton::clicked, this, &E::copyToCompensator);
        connect(f.pbCcmInEdit, &QPushButton::clicked, this, &E::whenEditPIDClicked);
        connect(f.pbTrzInEdit, &QPushButton::clicked, this, &E::whenEditPIDClicked);
        connect(f.cCcmInAutoFCross, &QCheckBox::toggled, this, &E::whenAutoCrossoverToggled);
        connect(f.cTrzInAutoFCross, &QCheckBox::toggled, this, &E::whenAutoCrossoverToggled);
        connect(f.pbCcmInCalc, &QPushButton::clicked, this, &E::ccmCalculate);
        connect(f.pbTrzInCalc, &QPushButton::clicked, this, &E::trzCalculate);
        for (QTableWidget* table : { f.twPIDOutput, f.twZPKOutput }) {
            connect(showButton(table, 0), &QPushButton::clicked, this, &E::ccmShowGraphs);
            connect(showButton(table, 1), &QPushButton::clicked, this, &E::trzShowGraphs);
        }
    }
};
