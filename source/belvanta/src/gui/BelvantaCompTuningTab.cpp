#include "BelvantaCompTuningTab.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "CompTuningPageCore.h"
#include "CompTuningPageWiring.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "ModelRecords.h"
#include "PageFrame.h"
#include "Settings.h"
#include "TabIconizer.h"

namespace {

// Result-file sets of BodeResults::fileSets the page charts.
enum ResultPlot { OpenAndClosedLoop, LoopGain, CbcLoopGain, SinglePhase, NPhase };

} // namespace

BelvantaCompTuningTab::BelvantaCompTuningTab(QWidget* parent, SGlobalModel* models)
    : QScrollArea(parent), models(models)
{
    tabIconizer = PageFrame::build(
        this, QStringLiteral("Compensator Tuning"), [this](QWidget* inner) { setupUi(inner); });
    setWidgetResizable(true);
    CommonDataModel* dataModel = models ? models->dataModel : nullptr;
    auto* belvantaModel = qobject_cast<BelvantaDataModel*>(dataModel);

    CompTuningPageHooks hooks;
    // Single phase always, n phases for a multi-phase module, the output
    // impedance for experts.
    hooks.resultPlots = [] {
        QList<int> plots;
        if (ModeFlags::expert)
            plots << OpenAndClosedLoop;
        plots << SinglePhase;
        if (ModelInformation(globalDeviceModel.toString()).phaseCount > 1)
            plots << NPhase;
        return plots;
    };
    pageCore = new CompTuningPageCore(this, compTuningWidgets(this), models, tabIconizer, hooks);

    if (belvantaModel)
        connect(&belvantaModel->CompPinConfig, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::refreshUi);
    connectCompTuningPage(this, models);
}

void BelvantaCompTuningTab::whenMatlabDataFilesReady(
    eMatlabCalcType matlabCalcType, bool showGraphs)
{
    pageCore->whenMatlabDataFilesReady(matlabCalcType, showGraphs);
}

void BelvantaCompTuningTab::refreshUi()
{
    pageCore->refreshUi();
}

void BelvantaCompTuningTab::resetCompensatorTuning()
{
    pageCore->resetCompensatorTuning();
}

void BelvantaCompTuningTab::replot(bool clear)
{
    pageCore->replot(clear);
}

void BelvantaCompTuningTab::whenEnableScalingChanges()
{
    replot(true);
}

void BelvantaCompTuningTab::whenBodePlotTestChanges()
{
    replot(true);
}

void BelvantaCompTuningTab::whenBaseCompensatorChanges()
{
    pageCore->whenBaseCompensatorChanges();
}

void BelvantaCompTuningTab::whenBaseCompensatorScalerChanges()
{
    pageCore->whenBaseCompensatorScalerChanges();
}

void BelvantaCompTuningTab::performMatlabCalculations()
{
    pageCore->performMatlabCalculations();
}

void BelvantaCompTuningTab::syncPlots()
{
    pageCore->syncPlots();
}

void BelvantaCompTuningTab::matlabCalculateCompQueue(
    void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs)
{
    pageCore->matlabCalculateCompQueue(correlator, compensatorId, calculate, showGraphs);
}

void BelvantaCompTuningTab::matlabCalculateCompDone(
    void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs, QString error)
{
    pageCore->matlabCalculateCompDone(correlator, compensatorId, calculate, showGraphs, error);
}

void BelvantaCompTuningTab::readRegistersDone(void* correlator, SDeviceId deviceId,
    QList<int> regAddresses, QList<int> regValues, QString error)
{
    pageCore->readRegistersDone(correlator, deviceId, regAddresses, regValues, error);
}

void BelvantaCompTuningTab::updateDeviceRegisters()
{
    pageCore->updateDeviceRegisters();
}
