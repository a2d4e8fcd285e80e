#include "BelvantaCompCompEdit.h"

#include "BodeCompensatorPlots.h"
#include "CommonDataModel.h"
#include "CompensatorInputEdit.h"
#include "CompensatorTables.h"
#include "DMWidgets.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "Settings.h"
#include "Util.h"

#include <QDebug>
#include <QPushButton>
#include <QTableWidget>

namespace {

int currentPhaseCount()
{
    return ModelInformation(globalDeviceModel.toString()).phaseCount;
}

// The charts of a finished calculation: the single-phase loop, the n-phase
// loop of a multi-phase module and, for experts, the output impedance.
bool chartsFileSet(const BodeResults::FileSet& files)
{
    const QString name = QString::fromLatin1(files.seriesFile);
    if (name == QLatin1String("Output Impedance Curves.txt"))
        return bool(ModeFlags::expert);
    if (name == QLatin1String("SinglePhaseGraphs.txt"))
        return true;
    if (name == QLatin1String("nPhaseGraphs.txt"))
        return currentPhaseCount() > 1;
    return false;
}

} // namespace

BelvantaCompCompEdit::BelvantaCompCompEdit(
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
    cCcmInAutoFCross->setDMT(&ccmIn.AutoFCross);
    leCcmInFCross->setDMT(&ccmIn.FCross);
    leCcmInGMmin->setDMT(&ccmIn.GMmin);
    leCcmInPMmin->setDMT(&ccmIn.PMmin);
    cTrzInAutoFCross->setDMT(&trzIn.AutoFCross);
    leTrzInFCross->setDMT(&trzIn.FCross);
    leTrzInGMmin->setDMT(&trzIn.GMmin);
    leTrzInPMmin->setDMT(&trzIn.PMmin);
    cATREnable->setDMT(&compensator->ATREnable);
    leATRThresh->setDMT(&compensator->ATRThresh);
    cNLPEnable->setDMT(&compensator->NLPEnable);
    cSSScaling->setDMT(&compensator->SSScaling);
    cBrkEnable->setDMT(&compensator->BrkEnable);
    cCompWithoutR2Div->setDMT(&model->CompWithoutR2Div);

    CompensatorTables::fill(twPIDInput, twZPKInput, twPIDOutput, twZPKOutput, *compensator);

    plots = new BodeCompensatorPlots(
        this, models, compensatorIndex, swPlots, pbPrevPlot, pbNextPlot, lNamePlot, chartsFileSet);
    connect(plots, &BodeCompensatorPlots::answered, this, &BelvantaCompCompEdit::refreshUi);

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaCompCompEdit::refreshUi);
    QList<DMTValue*> triggers;
    if (currentGlobalModel && currentGlobalModel->dataModel)
        triggers << &currentGlobalModel->dataModel->CompParamFormat;
    for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
        triggers << &record->QC << &record->RegKP << &record->RegKI << &record->RegKD
                 << &record->RegTD1 << &record->RegTD2;
    for (DMTValue* value : qAsConst(triggers))
        connect(value, &DMTValue::signalSet, this, &BelvantaCompCompEdit::refreshUi);

    connect(pbCalcAll, &QPushButton::clicked, this, &BelvantaCompCompEdit::allCalculate);
    connect(pbCopyTo, &QPushButton::clicked, this, &BelvantaCompCompEdit::copyToCompensator);
    connect(pbCcmInEdit, &QPushButton::clicked, this, &BelvantaCompCompEdit::whenEditPIDClicked);
    connect(pbTrzInEdit, &QPushButton::clicked, this, &BelvantaCompCompEdit::whenEditPIDClicked);
    connect(cCcmInAutoFCross, &QCheckBox::toggled, this,
        &BelvantaCompCompEdit::whenAutoCrossoverToggled);
    connect(cTrzInAutoFCross, &QCheckBox::toggled, this,
        &BelvantaCompCompEdit::whenAutoCrossoverToggled);
    connect(pbCcmInCalc, &QPushButton::clicked, this, &BelvantaCompCompEdit::ccmCalculate);
    connect(pbTrzInCalc, &QPushButton::clicked, this, &BelvantaCompCompEdit::trzCalculate);
    for (QTableWidget* table : { twPIDOutput, twZPKOutput }) {
        connect(showButton(table, 0), &QPushButton::clicked, this,
            &BelvantaCompCompEdit::ccmShowGraphs);
        connect(showButton(table, 1), &QPushButton::clicked, this,
            &BelvantaCompCompEdit::trzShowGraphs);
    }
    for (CompensatorRecord* record : { &compensator->ccmRecord, &compensator->trzRecord })
        connect(&record->MatlabCompCalcError, &DMTValue::signalSet, this,
            &BelvantaCompCompEdit::refreshMatlabButtons);

    // The form's placeholder pages go; plots come from calculations.
    plots->removeAllPages();
    refreshUi();
    whenAutoCrossoverToggled();
    refreshMatlabButtons();
    plots->updatePlotNavigation();

    connect(&compensator->ATREnable, &DMTValue::signalSet, this,
        &BelvantaCompCompEdit::whenATREnableToggled);
    whenATREnableToggled();
    pbCcmInEdit->setVisible(ModeFlags::advanced);
    pbTrzInEdit->setVisible(ModeFlags::advanced);

    // Both damping rows edit the model-wide minimum output current.
    lCcmInDampTyp->setText(tr("IOut min"));
    lTrzInDampTyp->setText(tr("IOut min"));
    leCcmInDampTyp->setDMT(&model->IOutMin);
    leTrzInDampTyp->setDMT(&model->IOutMin);
}

int BelvantaCompCompEdit::pendingCalculations() const
{
    return plots->pendingCalculations();
}

QPushButton* BelvantaCompCompEdit::showButton(QTableWidget* table, int column)
{
    return CompensatorTables::showButton(table, column);
}

void BelvantaCompCompEdit::refreshUi()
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

    for (QTableWidget* table : { twPIDInput, twZPKInput })
        CompensatorTables::showPhaseRows(table, facts.phaseCount);

    if (ModeFlags::expert)
        CompensatorTables::setShowToolTips({ twPIDOutput, twZPKOutput }, *compensator);
}

void BelvantaCompCompEdit::refreshMatlabButtons()
{
    CompensatorTables::enableButtons({ pbCalcAll, pbCcmInCalc, pbTrzInCalc },
        { twPIDOutput, twZPKOutput }, *compensator, ModeFlags::matlab);
}

void BelvantaCompCompEdit::whenEditPIDClicked()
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
    if (!inputs)
        return;
    qDebug().noquote() << QStringLiteral("%1 Edit button has been clicked...").arg(name);
    CompensatorInputEdit dialog(this, name, inputs);
    dialog.exec();
}

void BelvantaCompCompEdit::whenAutoCrossoverToggled()
{
    leCcmInFCross->setEnabled(!cCcmInAutoFCross->isChecked());
    leTrzInFCross->setEnabled(!cTrzInAutoFCross->isChecked());
}

void BelvantaCompCompEdit::whenATREnableToggled()
{
    leATRThresh->setEnabled(cATREnable->isChecked());
}

void BelvantaCompCompEdit::copyToCompensator()
{
    copyFromCompensator(this, compensatorIndex, models->dataModel->compensatorList);
}

void BelvantaCompCompEdit::ccmCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Ccm, true, true);
}

void BelvantaCompCompEdit::trzCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Calculate button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->requestCalculation(SCompensatorId::Trz, true, true);
}

void BelvantaCompCompEdit::ccmShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Steady-State PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Ccm);
}

void BelvantaCompCompEdit::trzShowGraphs()
{
    qCritical().noquote() << QStringLiteral(
        "Transient PID Show Graphs button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    showGraphs(SCompensatorId::Trz);
}

void BelvantaCompCompEdit::showGraphs(int kind)
{
    if (plots->checkAnalyzeGraphsSelection())
        plots->requestCalculation(kind, false, true);
}

void BelvantaCompCompEdit::allCalculate()
{
    qCritical().noquote() << QStringLiteral(
        "Calculate All PID button has been clicked for compensator %1...")
                                 .arg(compensatorIndex);
    plots->calculateAll();
}
