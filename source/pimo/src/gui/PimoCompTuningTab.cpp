#include "PimoCompTuningTab.h"

#include "CommonDataModel.h"
#include "CompTuningPageCore.h"
#include "CompTuningPageWiring.h"
#include "Globals.h"
#include "ModelRecords.h"
#include "PageFrame.h"
#include "PimoDataModel.h"
#include "Settings.h"
#include "TabIconizer.h"

namespace {

// Result-file sets of BodeResults::fileSets the page charts.
enum ResultPlot { OpenAndClosedLoop, LoopGain, CbcLoopGain, SinglePhase, NPhase };

} // namespace

PimoCompTuningTab::PimoCompTuningTab(QWidget* parent, SGlobalModel* models)
    : QScrollArea(parent), models(models)
{
    tabIconizer = PageFrame::build(
        this, QStringLiteral("Compensator Tuning"), [this](QWidget* inner) { setupUi(inner); });
    setWidgetResizable(true);
    CommonDataModel* dataModel = models ? models->dataModel : nullptr;
    auto* pimoModel = qobject_cast<PimoDataModel*>(dataModel);

    CompTuningPageHooks hooks;
    hooks.resultPlots = [pimoModel] {
        QList<int> plots;
        if (ModeFlags::expert)
            plots << OpenAndClosedLoop << LoopGain;
        plots << CbcLoopGain << SinglePhase;
        const int phases = pimoModel ? int(pimoModel->PhaseNPhaseCfg.value() + 1) : 1;
        if (phases != 1)
            plots << NPhase;
        return plots;
    };
    pageCore = new CompTuningPageCore(this, compTuningWidgets(this), models, tabIconizer, hooks);

    if (pimoModel)
        connect(&pimoModel->CompPinConfig, &DMTValue::signalSet, this,
            &PimoCompTuningTab::refreshUi);
    connectCompTuningPage(this, models);
}

void PimoCompTuningTab::whenMatlabDataFilesReady(eMatlabCalcType matlabCalcType, bool showGraphs)
{
    pageCore->whenMatlabDataFilesReady(matlabCalcType, showGraphs);
}

void PimoCompTuningTab::refreshUi()
{
    pageCore->refreshUi();
}

void PimoCompTuningTab::resetCompensatorTuning()
{
    pageCore->resetCompensatorTuning();
}

void PimoCompTuningTab::replot(bool clear)
{
    pageCore->replot(clear);
}

void PimoCompTuningTab::whenEnableScalingChanges()
{
    replot(true);
}

void PimoCompTuningTab::whenBodePlotTestChanges()
{
    replot(true);
}

void PimoCompTuningTab::whenBaseCompensatorChanges()
{
    pageCore->whenBaseCompensatorChanges();
}

void PimoCompTuningTab::whenBaseCompensatorScalerChanges()
{
    pageCore->whenBaseCompensatorScalerChanges();
}

void PimoCompTuningTab::performMatlabCalculations()
{
    pageCore->performMatlabCalculations();
}

void PimoCompTuningTab::syncPlots()
{
    pageCore->syncPlots();
}

void PimoCompTuningTab::matlabCalculateCompQueue(
    void* correlator, SCompensatorId compensatorId, bool calculate, bool showGraphs)
{
    pageCore->matlabCalculateCompQueue(correlator, compensatorId, calculate, showGraphs);
}

void PimoCompTuningTab::matlabCalculateCompDone(void* correlator, SCompensatorId compensatorId,
    bool calculate, bool showGraphs, QString error)
{
    pageCore->matlabCalculateCompDone(correlator, compensatorId, calculate, showGraphs, error);
}

void PimoCompTuningTab::readRegistersDone(void* correlator, SDeviceId deviceId,
    QList<int> regAddresses, QList<int> regValues, QString error)
{
    pageCore->readRegistersDone(correlator, deviceId, regAddresses, regValues, error);
}

void PimoCompTuningTab::updateDeviceRegisters()
{
    pageCore->updateDeviceRegisters();
}
