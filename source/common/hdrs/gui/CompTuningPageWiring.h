#pragma once

#include "CommonDataModel.h"
#include "CompTuningPageCore.h"
#include "CompensatorRecord.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "MatlabCalculator.h"
#include "ModelRecords.h"
#include "PmBusManager.h"
#include "Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

// The compensator tuning pages of both families have the same form widget
// names and the same slots, which forward to the shared core. These bind a
// page's form to the core and connect its slots; a page declares
// connectCompTuningPage a friend, as its slots are private.

template <class Page>
CompTuningPageWidgets compTuningWidgets(Page* page)
{
    CompTuningPageWidgets widgets;
    widgets.cbBaseCompensator = page->cbBaseCompensator;
    widgets.dsbBaseCompensatorScaler = page->dsbBaseCompensatorScaler;
    widgets.cbBodePlotTest = page->cbBodePlotTest;
    widgets.cEnableScaling = page->cEnableScaling;
    widgets.lEnableScaling = page->lEnableScaling;
    widgets.lInputInformation = page->lInputInformation;
    widgets.lBaseCompensatorDetails = page->lBaseCompensatorDetails;
    widgets.lBaseCompensatorScalerDetails = page->lBaseCompensatorScalerDetails;
    widgets.gbOutput = page->gbOutput;
    widgets.pbPlot = page->pbPlot;
    widgets.cbPlotSelector = page->cbPlotSelector;
    widgets.swSteadyStatePlot = page->swSteadyStatePlot;
    widgets.swTransientPlot = page->swTransientPlot;
    return widgets;
}

// Connects the page to the model, its form, the calculator, the device list
// and the bus, and brings it up to date. The page's core must exist.
template <class Page>
void connectCompTuningPage(Page* page, SGlobalModel* models)
{
    CompTuningPageCore* core = page->core();
    CommonDataModel* dataModel = models ? models->dataModel : nullptr;

    QObject::connect(&globalDeviceModel, &DMTValue::signalModified, page, &Page::refreshUi);
    if (dataModel) {
        QObject::connect(&dataModel->CompParamFormat, &DMTValue::signalSet, page, &Page::refreshUi);
        QObject::connect(&dataModel->BodePlotTest, &DMTValue::signalSet, page, &Page::refreshUi);
    }
    QObject::connect(
        page->cEnableScaling, &QCheckBox::clicked, page, &Page::whenEnableScalingChanges);
    if (dataModel) {
        QObject::connect(&dataModel->BodePlotTest, &DMTValue::signalSet, page,
            &Page::whenBodePlotTestChanges);
        QObject::connect(&dataModel->BaseCompensator, &DMTValue::signalSet, page,
            &Page::whenBaseCompensatorChanges);
        QObject::connect(&dataModel->BaseCompensator, &DMTValue::signalSet, page,
            &Page::whenBaseCompensatorScalerChanges);
        QObject::connect(&dataModel->BaseCompensatorScaler, &DMTValue::signalSet, page,
            &Page::whenBaseCompensatorScalerChanges);
    }
    QObject::connect(page->pbPlot, &QPushButton::clicked, page, &Page::performMatlabCalculations);

    page->refreshUi();
    page->whenBaseCompensatorChanges();
    page->whenBaseCompensatorScalerChanges();

    if (dataModel) {
        // The analysis-plot options, every capacitor value, and each
        // compensator's non-linear PID and steady-state scaling switches.
        const PlotSelection& analysis
            = dataModel->plotSelections[CommonDataModel::plotSelectionCount - 1];
        for (DMTValue* value : analysis.values)
            QObject::connect(
                value, &DMTValue::signalSet, page, &Page::whenBaseCompensatorChanges);
        for (const QList<DMTValue*>& values : dataModel->capacitorValueLists) {
            for (DMTValue* value : values)
                QObject::connect(
                    value, &DMTValue::signalSet, page, &Page::whenBaseCompensatorChanges);
        }
        for (SCompComp* compensator : qAsConst(dataModel->compensatorList)) {
            QObject::connect(&compensator->NLPEnable, &DMTValue::signalSet, page,
                &Page::whenBodePlotTestChanges);
            QObject::connect(&compensator->SSScaling, &DMTValue::signalSet, page,
                &Page::whenBodePlotTestChanges);
        }
    }
    if (models && models->matlabCalculator) {
        QObject::connect(models->matlabCalculator,
            qOverload<void*, SCompensatorId, bool, bool>(&MatlabCalculator::calculateQueue), page,
            &Page::matlabCalculateCompQueue);
        QObject::connect(models->matlabCalculator,
            qOverload<void*, SCompensatorId, bool, bool, QString>(&MatlabCalculator::calculateDone),
            page, &Page::matlabCalculateCompDone);
    }
    QObject::connect(page->cbPlotSelector, qOverload<int>(&QComboBox::currentIndexChanged), page,
        &Page::syncPlots);
    page->syncPlots();

    DeviceManager* devices = DeviceManager::instance();
    QObject::connect(devices, &DeviceManager::deviceAdded, page, &Page::refreshUi);
    QObject::connect(devices, &DeviceManager::deviceSelected, page, &Page::refreshUi);
    QObject::connect(devices, &DeviceManager::deviceInfoChanged, page, &Page::refreshUi);
    QObject::connect(
        devices, &DeviceManager::deviceConfigured, page, &Page::resetCompensatorTuning);
    PmBusManager* bus = PmBusManager::instance();
    QObject::connect(bus, &PmBusManager::readRegistersDone, page, &Page::readRegistersDone);
    QObject::connect(bus, &PmBusManager::virtualOtpSequenceDone, page, &Page::refreshUi);
    // Only a successful sequence of the selected device is followed by a push.
    QObject::connect(bus, &PmBusManager::virtualOtpSequenceDone, core,
        [core](void*, const SDeviceId& deviceId, const QMap<int, int>&, const QList<int>&,
            const SDeviceInfo&, const QString& error) {
            core->virtualOtpSequenceDone(deviceId, error);
        });
}
