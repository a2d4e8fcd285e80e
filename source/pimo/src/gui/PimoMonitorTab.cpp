#include "PimoMonitorTab.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "MonitorPageCore.h"
#include "MonitorPageForm.h"
#include "MonitoringManager.h"
#include "PageFrame.h"
#include "PimoDataModel.h"
#include "PmBusManager.h"
#include "Settings.h"

PimoMonitorTab::PimoMonitorTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    PageFrame::buildForm(
        this, QStringLiteral("Status && Monitor"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<PimoDataModel> models(dataModel);
    this->dataModel = models.common;
    familyModel = models.family;
    setWidgetResizable(true);

    MonitorPageHooks hooks;
    hooks.operation = familyModel ? &familyModel->Operation : nullptr;
    hooks.chartPhases
        = [this] { return familyModel ? int(familyModel->PhaseNPhaseCfg.value()) + 1 : 1; };
    hooks.refreshed = [this] { pageCore->updateTabIcon(); };
    hooks.manufacturerStatusBits = MonitorStatusDecoder::pimoManufacturerBits();
    pageCore = new MonitorPageCore(this, monitorPageWidgets(*this), this->dataModel, hooks);
    pageCore->hideAreas();
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoMonitorTab::initializePlots);
    initializePlots();
    connectSources();
    showIOutPhases();
    refreshUi();
    if (this->dataModel) {
        for (DMTValue* value : { static_cast<DMTValue*>(&this->dataModel->VInMax),
                 static_cast<DMTValue*>(&this->dataModel->VOutMax),
                 static_cast<DMTValue*>(&this->dataModel->IOutMax),
                 static_cast<DMTValue*>(
                     &this->dataModel->protectionEvents[CommonDataModel::IntTOTEvent].Fault),
                 static_cast<DMTValue*>(
                     &this->dataModel->protectionEvents[CommonDataModel::ExtTOTEvent].Fault),
                 static_cast<DMTValue*>(&this->dataModel->ExtTempSenEnable) })
            connect(value, &DMTValue::signalSet, this, &PimoMonitorTab::updatePlotRanges);
    }
    updatePlotRanges();

    PmBusManager* bus = PmBusManager::instance();
    connect(bus, &PmBusManager::pmBusSendByteDone, this, &PimoMonitorTab::pmBusSendByteDone);
    connect(bus, &PmBusManager::pmBusWriteWordDone, this, &PimoMonitorTab::pmBusWriteWordDone);
    connect(bus, &PmBusManager::pmBusWriteByteDone, this, &PimoMonitorTab::pmBusWriteByteDone);
    connect(bus, &PmBusManager::setControlPinDone, this, &PimoMonitorTab::setControlPinDone);
    connect(bus, &PmBusManager::virtualOtpSequenceDone, this, &PimoMonitorTab::plotNoSample);
    connect(bus, &PmBusManager::virtualOtpSequenceDone, this, &PimoMonitorTab::initializePlots);

    pageCore->showDeviceControls();
}

void PimoMonitorTab::connectSources()
{
    MonitoringManager* monitor = MonitoringManager::instance();
    connect(monitor, &MonitoringManager::started, this, &PimoMonitorTab::refreshUi);
    connect(monitor, &MonitoringManager::stopped, this, &PimoMonitorTab::refreshUi);
    connect(monitor, &MonitoringManager::deviceMonitored, this, &PimoMonitorTab::deviceMonitored);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoMonitorTab::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &PimoMonitorTab::deviceStateChanged);
    connect(devices, &DeviceManager::deviceSelected, this, &PimoMonitorTab::plotNoSample);
    connect(devices, &DeviceManager::deviceConfigured, this, &PimoMonitorTab::deviceStateChanged);
    connect(devices, &DeviceManager::deviceProgrammed, this, &PimoMonitorTab::deviceStateChanged);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &PimoMonitorTab::deviceStateChanged);
    connect(devices, &DeviceManager::deviceReset, this, &PimoMonitorTab::deviceStateChanged);
    if (!dataModel)
        return;
    connect(&dataModel->ChartSamplesAvg, &DMTValue::signalSet, this, &PimoMonitorTab::refreshUi);
    connect(&dataModel->ChartExport, &DMTValue::signalSet, this, &PimoMonitorTab::refreshUi);
    connect(&dataModel->ShowTotalIOut, &DMTValue::signalSet, this, &PimoMonitorTab::refreshUi);
    connect(&dataModel->ShowTotalIOut, &DMTValue::signalSet, this, &PimoMonitorTab::showIOutPhases);
    connect(&dataModel->ShowLimits, &DMTValue::signalSet, this, &PimoMonitorTab::initializePlots);
}

void PimoMonitorTab::deviceStateChanged()
{
    pageCore->deviceStateChanged();
}

void PimoMonitorTab::refreshUi()
{
    pageCore->refreshUi();
}

void PimoMonitorTab::plotNoSample()
{
    pageCore->plotNoSample();
}

void PimoMonitorTab::startPlots()
{
    pageCore->startPlots();
}

void PimoMonitorTab::stopPlots()
{
    pageCore->stopPlots();
}

void PimoMonitorTab::clearPlots()
{
    pageCore->clearPlots();
}

void PimoMonitorTab::deviceMonitored(SDeviceId deviceId, bool monitorReadings)
{
    pageCore->deviceMonitored(deviceId, monitorReadings);
}

void PimoMonitorTab::initializePlots()
{
    pageCore->initializePlots();
}

void PimoMonitorTab::showIOutPhases()
{
    pageCore->showIOutPhases();
}

void PimoMonitorTab::updatePlotRanges()
{
    pageCore->updatePlotRanges();
}

void PimoMonitorTab::on_pbClearFaults_clicked()
{
    pageCore->clearFaults();
}

void PimoMonitorTab::pmBusSendByteDone(
    void* correlator, SDeviceId deviceId, int command, QString error)
{
    pageCore->pmBusSendByteDone(correlator, deviceId, command, error);
}

void PimoMonitorTab::on_pbApplyVout_clicked()
{
    pageCore->applyVOut();
}

void PimoMonitorTab::pmBusWriteWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    pageCore->pmBusWriteWordDone(correlator, deviceId, command, value, error);
}

void PimoMonitorTab::on_pbOperationCmd_clicked()
{
    pageCore->operationCmd();
}

void PimoMonitorTab::on_pbOperationCode_clicked()
{
    pageCore->operationCode();
}

void PimoMonitorTab::pmBusWriteByteDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    pageCore->pmBusWriteByteDone(correlator, deviceId, command, value, error);
}

void PimoMonitorTab::on_pbControlPin_clicked()
{
    pageCore->controlPin();
}

void PimoMonitorTab::setControlPinDone(
    void* correlator, QString serialNumber, bool on, QString error)
{
    pageCore->setControlPinDone(correlator, serialNumber, on, error);
}

void PimoMonitorTab::on_pbMonitoring_clicked()
{
    pageCore->monitoring();
}
