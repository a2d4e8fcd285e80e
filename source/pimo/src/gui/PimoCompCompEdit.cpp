#include "PimoCompCompEdit.h"

#include "BodeCompensatorPlots.h"
#include "CommonDataModel.h"
#include "CompensatorInputEdit.h"
#include "CompensatorTables.h"
#include "DMWidgets.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "PmBusManager.h"
#include "Settings.h"
#include "Util.h"

#include <QDebug>
#include <QPushButton>
#include <QTableWidget>

PimoCompCompEdit::PimoCompCompEdit(
    QWidget* parent, SCompComp* compensator, int index, SGlobalModel* models)
    : QWidget(nullptr), compensator(compensator), models(models), compensatorIndex(index)
{
    Q_UNUSED(parent)
    setupUi(this);
    CommonDataModel* model = models->dataModel;

    if (model->compensatorList.size() == 1) {
        pbCalcAll->setText(tr("Calculate All Compensations"));
        pbCopyTo->hide();
    } else {
        pbCalcAll->setText(tr("Calculate All Compensation %1").arg(compensatorIndex));
        pbCopyTo->show();
    }

    CompensatorTargets& ccmIn = compensator->ccmTargets;
    CompensatorTargets& trzIn = compensator->trzTargets;
    leCcmInFCross->setDMT(&ccmIn.FCross);
    cCcmInAutoFCross->setDMT(&ccmIn.AutoFCross);
    leCcmInGMmin->setDMT(&ccmIn.GMmin);
    leCcmInPMmin->setDMT(&ccmIn.PMmin);
    leTrzInFCross->setDMT(&trzIn.FCross);
    cTrzInAutoFCross->setDMT(&trzIn.AutoFCross);
    leTrzInGMmin->setDMT(&trzIn.GMmin);
    leTrzInPMmin->setDMT(&trzIn.PMmin);
    cAvpEnable->setDMT(&compensator->AvpEnable);
    leAvpRll->setDMT(&compensator->AvpRll);
    cNLPEnable->setDMT(&compensator->NLPEnable);
    cSSScaling->setDMT(&compensator->SSScaling);
    cBrkEnable->setDMT(&compensator->BrkEnable);
    cCompWithoutR2Div->setDMT(&model->CompWithoutR2Div);
    // Both damping rows edit the model-wide minimum output current.
    lCcmInDampTyp->setText(tr("IOut min"));
    lTrzInDampTyp->setText(tr("IOut min"));
    leCcmInDampTyp->setDMT(&model->IOutMin);
    leTrzInDampTyp->setDMT(&model->IOutMin);

    buildCells();

    plots = new BodeCompensatorPlots(this, models, compensatorIndex, swPlots, pbPrevPlot,
        pbNextPlot, lNamePlot, [this](const BodeResults::FileSet& files) {
            const QString name = QString::fromLatin1(files.seriesFile);
            if (name == QLatin1String("Output Impedance Curves.txt")
                || name == QLatin1String("LoopRelated.txt"))
                return bool(ModeFlags::expert);
            if (name == QLatin1String("nPhaseGraphs.txt"))
                return int(this->models->dataModel->PhaseNPhaseCfg.value() + 1.0) != 1;
            return true;
        });
    connect(plots, &BodeCompensatorPlots::answered, this, &PimoCompCompEdit::refreshUi);

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoCompCompEdit::refreshUi);
    QList<DMTValue*> triggers;
    if (currentGlobalModel && currentGlobalModel->dataModel)
        triggers << &currentGlobalModel->dataModel->CompParamFormat;
    // The rows of the multi-phase set follow the phase count.
    triggers << &model->PhaseNPhaseCfg;
    for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
        triggers << &record->QC << &record->RegKP << &record->RegKI << &record->RegKD
                 << &record->RegTD1 << &record->RegTD2;
    for (DMTValue* value : qAsConst(triggers))
        connect(value, &DMTValue::signalSet, this, &PimoCompCompEdit::refreshUi);

    connect(pbCalcAll, &QPushButton::clicked, this, &PimoCompCompEdit::allCalculate);
    connect(pbCopyTo, &QPushButton::clicked, this, &PimoCompCompEdit::copyToCompensator);
    connect(pbCcmInEdit, &QPushButton::clicked, this, &PimoCompCompEdit::whenEditPIDClicked);
    connect(pbTrzInEdit, &QPushButton::clicked, this, &PimoCompCompEdit::whenEditPIDClicked);
    connect(
        cCcmInAutoFCross, &QCheckBox::toggled, this, &PimoCompCompEdit::whenAutoCrossoverToggled);
    connect(
        cTrzInAutoFCross, &QCheckBox::toggled, this, &PimoCompCompEdit::whenAutoCrossoverToggled);
    connect(pbCcmInCalc, &QPushButton::clicked, this, &PimoCompCompEdit::ccmCalculate);
    connect(pbTrzInCalc, &QPushButton::clicked, this, &PimoCompCompEdit::trzCalculate);
    for (QTableWidget* table : { twPIDOutput, twZPKOutput }) {
        connect(
            showButton(table, 0), &QPushButton::clicked, this, &PimoCompCompEdit::ccmShowGraphs);
        connect(
            showButton(table, 1), &QPushButton::clicked, this, &PimoCompCompEdit::trzShowGraphs);
    }
    for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
        connect(&record->MatlabCompCalcError, &DMTValue::signalSet, this,
            &PimoCompCompEdit::refreshMatlabButtons);

    // The form's placeholder pages go; plots come from calculations.
    plots->removeAllPages();
    refreshUi();
    whenAutoCrossoverToggled();
    refreshMatlabButtons();
    plots->updatePlotNavigation();

    connect(&compensator->AvpEnable, &DMTValue::signalSet, this,
        &PimoCompCompEdit::whenAvpEnableToggled);
    whenAvpEnableToggled();
    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &PimoCompCompEdit::refreshUi);

    pbCcmInEdit->setVisible(ModeFlags::expert);
    pbTrzInEdit->setVisible(ModeFlags::expert);
}

int PimoCompCompEdit::pendingCalculations() const
{
    return plots->pendingCalculations();
}

QPushButton* PimoCompCompEdit::showButton(QTableWidget* table, int column)
{
    return CompensatorTables::showButton(table, column);
}

void PimoCompCompEdit::buildCells()
{
    CompensatorTables::fill(twPIDInput, twZPKInput, twPIDOutput, twZPKOutput, *compensator);
}

void PimoCompCompEdit::refreshUi()
{
    const ModelInformation facts(globalDeviceModel.toString());
    const int mask = facts.compensatorFeatures;
    grpCcmIn->setVisible(mask & 0x1);
    grpTrzIn->setVisible(mask & 0x2);
    grpMisc->setVisible(mask & 0x4);
    cBrkEnable->setVisible(mask & 0x8);
    cCompWithoutR2Div->setVisible(mask & 0x10);
    cSSScaling->setVisible(mask & 0x20);
    fATR->setVisible(!(mask & 0x10000));

    const CommonDataModel* current = currentGlobalModel ? currentGlobalModel->dataModel : nullptr;
    const bool pidFormat = !current || int(current->CompParamFormat.value()) == 0;
    grpLS_PID->setVisible(pidFormat);
    grpLS_ZPK->setVisible(!pidFormat);

    const int phaseCount = int(models->dataModel->PhaseNPhaseCfg.value() + 1.0);
    for (QTableWidget* table : { twPIDInput, twZPKInput })
        CompensatorTables::showPhaseRows(table, phaseCount);

    if (ModeFlags::expert)
        CompensatorTables::setShowToolTips({ twPIDOutput, twZPKOutput }, *compensator);
}

void PimoCompCompEdit::refreshMatlabButtons()
{
    CompensatorTables::enableButtons({ pbCalcAll, pbCcmInCalc, pbTrzInCalc },
        { twPIDOutput, twZPKOutput }, *compensator, ModeFlags::matlab);
}

void PimoCompCompEdit::whenEditPIDClicked()
{
    QString name;
    CompensatorTargets* inputs = nullptr;
    SCompComp* edited = models->dataModel->compensatorList.value(compensatorIndex);
    if (sender() == pbCcmInEdit && edited) {
        name = tr("Steady-State PID");
        inputs = &edited->ccmTargets;
    } else if (sender() == pbTrzInEdit && edited) {
        name = tr("Transient PID");
        inputs = &edited->trzTargets;
    }
    qDebug().noquote() << QStringLiteral("%1 Edit button has been clicked...").arg(name);
    if (!inputs)
        return;
    CompensatorInputEdit dialog(this, name, inputs);
    dialog.exec();
}

void PimoCompCompEdit::whenAutoCrossoverToggled()
{
    leCcmInFCross->setEnabled(!cCcmInAutoFCross->isChecked());
    leTrzInFCross->setEnabled(!cTrzInAutoFCross->isChecked());
}

void PimoCompCompEdit::whenAvpEnableToggled()
{
    leAvpRll->setEnabled(cAvpEnable->isChecked());
}

void PimoCompCompEdit::copyToCompensator()
{
    copyFromCompensator(this, compensatorIndex, models->dataModel->compensatorList);
}

void PimoCompCompEdit::ccmCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Ccm, true, true);
}

void PimoCompCompEdit::trzCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Trz, true, true);
}

void PimoCompCompEdit::ccmShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Ccm);
}

void PimoCompCompEdit::trzShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Trz);
}

void PimoCompCompEdit::showGraphs(int kind)
{
    if (plots->checkAnalyzeGraphsSelection())
        plots->requestCalculation(kind, false, true);
}

void PimoCompCompEdit::allCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Calculate All PID button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->calculateAll();
}
