#pragma once

#include "CommonDataModel.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "MonitorPageCore.h"
#include "MonitoringManager.h"
#include "PmBusManager.h"
#include "Settings.h"

#include <QObject>

// The connections every "Status && Monitor" page makes to its own slots,
// which forward to the shared monitor page core. The page's core must exist.

// Monitoring, the device model, the device list and the model's chart
// options to the page's slots.
template<class Page>
void connectMonitorSources(Page* page, CommonDataModel* model)
{
    using P = Page;
    MonitoringManager* monitor = MonitoringManager::instance();
    QObject::connect(monitor, &MonitoringManager::started, page, &P::refreshUi);
    QObject::connect(monitor, &MonitoringManager::stopped, page, &P::refreshUi);
    QObject::connect(monitor, &MonitoringManager::deviceMonitored, page, &P::deviceMonitored);
    QObject::connect(&globalDeviceModel, &DMTValue::signalModified, page, &P::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    QObject::connect(devices, &DeviceManager::deviceSelected, page, &P::deviceStateChanged);
    QObject::connect(devices, &DeviceManager::deviceSelected, page, &P::plotNoSample);
    QObject::connect(devices, &DeviceManager::deviceConfigured, page, &P::deviceStateChanged);
    QObject::connect(devices, &DeviceManager::deviceProgrammed, page, &P::deviceStateChanged);
    QObject::connect(devices, &DeviceManager::deviceInfoChanged, page, &P::deviceStateChanged);
    QObject::connect(devices, &DeviceManager::deviceReset, page, &P::deviceStateChanged);
    if (!model)
        return;
    QObject::connect(&model->ChartSamplesAvg, &DMTValue::signalSet, page, &P::refreshUi);
    QObject::connect(&model->ChartExport, &DMTValue::signalSet, page, &P::refreshUi);
    QObject::connect(&model->ShowTotalIOut, &DMTValue::signalSet, page, &P::refreshUi);
    QObject::connect(&model->ShowTotalIOut, &DMTValue::signalSet, page, &P::showIOutPhases);
    QObject::connect(&model->ShowLimits, &DMTValue::signalSet, page, &P::initializePlots);
}

// Everything after the core is made: the plots, the sources, the limits
// that set the plot ranges and the bus replies; the device controls stay
// shown until the next refresh applies the model's groups.
template<class Page>
void connectMonitorPage(Page* page, CommonDataModel* model)
{
    using P = Page;
    QObject::connect(&globalDeviceModel, &DMTValue::signalModified, page, &P::initializePlots);
    page->initializePlots();
    connectMonitorSources(page, model);
    page->showIOutPhases();
    page->refreshUi();
    if (model) {
        for (DMTValue* value : { static_cast<DMTValue*>(&model->VInMax),
                 static_cast<DMTValue*>(&model->VOutMax), static_cast<DMTValue*>(&model->IOutMax),
                 static_cast<DMTValue*>(
                     &model->protectionEvents[CommonDataModel::IntTOTEvent].Fault),
                 static_cast<DMTValue*>(
                     &model->protectionEvents[CommonDataModel::ExtTOTEvent].Fault),
                 static_cast<DMTValue*>(&model->ExtTempSenEnable) })
            QObject::connect(value, &DMTValue::signalSet, page, &P::updatePlotRanges);
    }
    page->updatePlotRanges();

    PmBusManager* bus = PmBusManager::instance();
    QObject::connect(bus, &PmBusManager::pmBusSendByteDone, page, &P::pmBusSendByteDone);
    QObject::connect(bus, &PmBusManager::pmBusWriteWordDone, page, &P::pmBusWriteWordDone);
    QObject::connect(bus, &PmBusManager::pmBusWriteByteDone, page, &P::pmBusWriteByteDone);
    QObject::connect(bus, &PmBusManager::setControlPinDone, page, &P::setControlPinDone);
    QObject::connect(bus, &PmBusManager::virtualOtpSequenceDone, page, &P::plotNoSample);
    QObject::connect(bus, &PmBusManager::virtualOtpSequenceDone, page, &P::initializePlots);

    page->core()->showDeviceControls();
}

// The definitions of a status and monitor page's slots, as its class declares
// them (the page's own slots, in the order of the page's description), each
// forwarding to the page's core, its member pageCore.
#define VRC_MONITOR_PAGE_SLOTS(Page)                                                               \
    void Page::deviceStateChanged()                                                                \
    {                                                                                              \
        pageCore->deviceStateChanged();                                                            \
    }                                                                                              \
    void Page::refreshUi()                                                                         \
    {                                                                                              \
        pageCore->refreshUi();                                                                     \
    }                                                                                              \
    void Page::plotNoSample()                                                                      \
    {                                                                                              \
        pageCore->plotNoSample();                                                                  \
    }                                                                                              \
    void Page::startPlots()                                                                        \
    {                                                                                              \
        pageCore->startPlots();                                                                    \
    }                                                                                              \
    void Page::stopPlots()                                                                         \
    {                                                                                              \
        pageCore->stopPlots();                                                                     \
    }                                                                                              \
    void Page::clearPlots()                                                                        \
    {                                                                                              \
        pageCore->clearPlots();                                                                    \
    }                                                                                              \
    void Page::deviceMonitored(SDeviceId deviceId, bool monitorReadings)                           \
    {                                                                                              \
        pageCore->deviceMonitored(deviceId, monitorReadings);                                      \
    }                                                                                              \
    void Page::initializePlots()                                                                   \
    {                                                                                              \
        pageCore->initializePlots();                                                               \
    }                                                                                              \
    void Page::showIOutPhases()                                                                    \
    {                                                                                              \
        pageCore->showIOutPhases();                                                                \
    }                                                                                              \
    void Page::updatePlotRanges()                                                                  \
    {                                                                                              \
        pageCore->updatePlotRanges();                                                              \
    }                                                                                              \
    void Page::on_pbClearFaults_clicked()                                                          \
    {                                                                                              \
        pageCore->clearFaults();                                                                   \
    }                                                                                              \
    void Page::pmBusSendByteDone(void* correlator, SDeviceId deviceId, int command, QString error) \
    {                                                                                              \
        pageCore->pmBusSendByteDone(correlator, deviceId, command, error);                         \
    }                                                                                              \
    void Page::on_pbApplyVout_clicked()                                                            \
    {                                                                                              \
        pageCore->applyVOut();                                                                     \
    }                                                                                              \
    void Page::pmBusWriteWordDone(                                                                 \
        void* correlator, SDeviceId deviceId, int command, int value, QString error)               \
    {                                                                                              \
        pageCore->pmBusWriteWordDone(correlator, deviceId, command, value, error);                 \
    }                                                                                              \
    void Page::on_pbOperationCmd_clicked()                                                         \
    {                                                                                              \
        pageCore->operationCmd();                                                                  \
    }                                                                                              \
    void Page::on_pbOperationCode_clicked()                                                        \
    {                                                                                              \
        pageCore->operationCode();                                                                 \
    }                                                                                              \
    void Page::pmBusWriteByteDone(                                                                 \
        void* correlator, SDeviceId deviceId, int command, int value, QString error)               \
    {                                                                                              \
        pageCore->pmBusWriteByteDone(correlator, deviceId, command, value, error);                 \
    }                                                                                              \
    void Page::on_pbControlPin_clicked()                                                           \
    {                                                                                              \
        pageCore->controlPin();                                                                    \
    }                                                                                              \
    void Page::setControlPinDone(void* correlator, QString serialNumber, bool on, QString error)   \
    {                                                                                              \
        pageCore->setControlPinDone(correlator, serialNumber, on, error);                          \
    }                                                                                              \
    void Page::on_pbMonitoring_clicked()                                                           \
    {                                                                                              \
        pageCore->monitoring();                                                                    \
    }
