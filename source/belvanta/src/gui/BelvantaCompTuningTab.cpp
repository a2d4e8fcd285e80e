#include "BelvantaCompTuningTab.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "CompTuningPageCore.h"
#include "CompensatorRecord.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MatlabCalculator.h"
#include "ModelInformation.h"
#include "ModelRecords.h"
#include "PageFrame.h"
#include "PmBusManager.h"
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
    pageCore = new CompTuningPageCore(this, widgets, models, tabIconizer, hooks);

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaCompTuningTab::refreshUi);
    if (dataModel) {
        connect(&dataModel->CompParamFormat, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::refreshUi);
        connect(&dataModel->BodePlotTest, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::refreshUi);
        if (belvantaModel)
            connect(&belvantaModel->CompPinConfig, &DMTValue::signalSet, this,
                &BelvantaCompTuningTab::refreshUi);
    }
    connect(cEnableScaling, &QCheckBox::clicked, this,
        &BelvantaCompTuningTab::whenEnableScalingChanges);
    if (dataModel) {
        connect(&dataModel->BodePlotTest, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::whenBodePlotTestChanges);
        connect(&dataModel->BaseCompensator, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::whenBaseCompensatorChanges);
        connect(&dataModel->BaseCompensator, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::whenBaseCompensatorScalerChanges);
        connect(&dataModel->BaseCompensatorScaler, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::whenBaseCompensatorScalerChanges);
    }
    connect(pbPlot, &QPushButton::clicked, this, &BelvantaCompTuningTab::performMatlabCalculations);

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
                &BelvantaCompTuningTab::whenBaseCompensatorChanges);
        for (const QList<DMTValue*>& values : dataModel->capacitorValueLists) {
            for (DMTValue* value : values)
                connect(value, &DMTValue::signalSet, this,
                    &BelvantaCompTuningTab::whenBaseCompensatorChanges);
        }
        for (SCompComp* compensator : qAsConst(dataModel->compensatorList)) {
            connect(&compensator->NLPEnable, &DMTValue::signalSet, this,
                &BelvantaCompTuningTab::whenBodePlotTestChanges);
            connect(&compensator->SSScaling, &DMTValue::signalSet, this,
                &BelvantaCompTuningTab::whenBodePlotTestChanges);
        }
    }
    if (models && models->matlabCalculator) {
        connect(models->matlabCalculator,
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue), this,
            &BelvantaCompTuningTab::matlabCalculateCompQueue);
        connect(models->matlabCalculator,
            qOverload<void*, SCompensatorId, bool, bool, QString>(&MatlabCalculator::calculateDone),
            this, &BelvantaCompTuningTab::matlabCalculateCompDone);
    }
    connect(cbPlotSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &BelvantaCompTuningTab::syncPlots);
    syncPlots();

    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceAdded, this, &BelvantaCompTuningTab::refreshUi);
    connect(devices, &DeviceManager::deviceSelected, this, &BelvantaCompTuningTab::refreshUi);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &BelvantaCompTuningTab::refreshUi);
    connect(devices, &DeviceManager::deviceConfigured, this,
        &BelvantaCompTuningTab::resetCompensatorTuning);
    PmBusManager* bus = PmBusManager::instance();
    connect(bus, &PmBusManager::readRegistersDone, this, &BelvantaCompTuningTab::readRegistersDone);
    connect(bus, &PmBusManager::virtualOtpSequenceDone, this, &BelvantaCompTuningTab::refreshUi);
    // Only a successful sequence of the selected device is followed by a push.
    connect(bus, &PmBusManager::virtualOtpSequenceDone, pageCore,
        [this](void*, const SDeviceId& deviceId, const QMap<int, int>&, const QList<int>&,
            const SDeviceInfo&,
            const QString& error) { pageCore->virtualOtpSequenceDone(deviceId, error); });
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
