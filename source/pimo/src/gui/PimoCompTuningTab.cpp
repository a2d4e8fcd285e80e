#include "PimoCompTuningTab.h"

#include "CommonDataModel.h"
#include "CompTuningPageCore.h"
#include "CompensatorRecord.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MatlabCalculator.h"
#include "ModelRecords.h"
#include "PageFrame.h"
#include "PimoDataModel.h"
#include "PmBusManager.h"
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

    CompTuningPageWidgets widgets;
    widgets.cbBaseCompensator = cbBaseCompensator;
    widgets.dsbBaseCompensatorScaler = dsbBaseCompensatorScaler;
    widgets.cbBodePlotTest = cbBodePlotTest;
    widgets.cEnableScaling = cEnableScaling;
    widgets.lEnableScaling = lEnableScaling;
    widgets.lInputInformation = lInputInformation;
    widgets.lBaseCompensatorDetails = lBaseCompensatorDetails;
    widgets.lBaseCompensatorScalerDetails = lBaseCompensatorScalerDetails;
    widgets.gbOutput = gbOutput;
    widgets.pbPlot = pbPlot;
    widgets.cbPlotSelector = cbPlotSelector;
    widgets.swSteadyStatePlot = swSteadyStatePlot;
    widgets.swTransientPlot = swTransientPlot;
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
    pageCore = new CompTuningPageCore(this, widgets, models, tabIconizer, hooks);

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoCompTuningTab::refreshUi);
    if (dataModel) {
        connect(&dataModel->CompParamFormat, &DMTValue::signalSet, this,
            &PimoCompTuningTab::refreshUi);
        connect(&dataModel->BodePlotTest, &DMTValue::signalSet, this,
            &PimoCompTuningTab::refreshUi);
        if (pimoModel)
            connect(&pimoModel->CompPinConfig, &DMTValue::signalSet, this,
                &PimoCompTuningTab::refreshUi);
    }
    connect(cEnableScaling, &QCheckBox::clicked, this, &PimoCompTuningTab::whenEnableScalingChanges);
    if (dataModel) {
        connect(&dataModel->BodePlotTest, &DMTValue::signalSet, this,
            &PimoCompTuningTab::whenBodePlotTestChanges);
        connect(&dataModel->BaseCompensator, &DMTValue::signalSet, this,
            &PimoCompTuningTab::whenBaseCompensatorChanges);
        connect(&dataModel->BaseCompensator, &DMTValue::signalSet, this,
            &PimoCompTuningTab::whenBaseCompensatorScalerChanges);
        connect(&dataModel->BaseCompensatorScaler, &DMTValue::signalSet, this,
            &PimoCompTuningTab::whenBaseCompensatorScalerChanges);
    }
    connect(pbPlot, &QPushButton::clicked, this, &PimoCompTuningTab::performMatlabCalculations);

    refreshUi();
    whenBaseCompensatorChanges();
    whenBaseCompensatorScalerChanges();

    if (dataModel) {
        // The analysis-plot options, every capacitor value, and each
        // compensator's non-linear PID and steady-state scaling switches.
        const PlotSelection& analysis
            = dataModel->plotSelections[CommonDataModel::plotSelectionCount - 1];
        for (DMTValue* value : analysis.values)
            connect(value, &DMTValue::signalSet, this,
                &PimoCompTuningTab::whenBaseCompensatorChanges);
        for (const QList<DMTValue*>& values : dataModel->capacitorValueLists) {
            for (DMTValue* value : values)
                connect(value, &DMTValue::signalSet, this,
                    &PimoCompTuningTab::whenBaseCompensatorChanges);
        }
        for (SCompComp* compensator : qAsConst(dataModel->compensatorList)) {
            connect(&compensator->NLPEnable, &DMTValue::signalSet, this,
                &PimoCompTuningTab::whenBodePlotTestChanges);
            connect(&compensator->SSScaling, &DMTValue::signalSet, this,
                &PimoCompTuningTab::whenBodePlotTestChanges);
        }
    }
    if (models && models->matlabCalculator) {
        connect(models->matlabCalculator,
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue), this,
            &PimoCompTuningTab::matlabCalculateCompQueue);
        connect(models->matlabCalculator,
            qOverload<void*, SCompensatorId, bool, bool, QString>(&MatlabCalculator::calculateDone),
            this, &PimoCompTuningTab::matlabCalculateCompDone);
    }
    connect(cbPlotSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PimoCompTuningTab::syncPlots);
    syncPlots();

    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceAdded, this, &PimoCompTuningTab::refreshUi);
    connect(devices, &DeviceManager::deviceSelected, this, &PimoCompTuningTab::refreshUi);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &PimoCompTuningTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this,
        &PimoCompTuningTab::resetCompensatorTuning);
    PmBusManager* bus = PmBusManager::instance();
    connect(bus, &PmBusManager::readRegistersDone, this, &PimoCompTuningTab::readRegistersDone);
    connect(bus, &PmBusManager::virtualOtpSequenceDone, this, &PimoCompTuningTab::refreshUi);
    // Only a successful sequence of the selected device is followed by a push.
    connect(bus, &PmBusManager::virtualOtpSequenceDone, pageCore,
        [this](void*, const SDeviceId& deviceId, const QMap<int, int>&, const QList<int>&,
            const SDeviceInfo&, const QString& error) {
            pageCore->virtualOtpSequenceDone(deviceId, error);
        });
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
