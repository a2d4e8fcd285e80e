#include "BelvantaMonitorTab.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "MonitorPageCore.h"
#include "MonitorPageForm.h"
#include "MonitoringManager.h"
#include "PageFrame.h"
#include "PmBusManager.h"
#include "Settings.h"

namespace {

// The current chart's series: the total alone; with the Expert flag on a
// model of several phases, the total and one series per phase.
QStringList currentSeries()
{
    const int phases = ModelInformation(globalDeviceModel.toString(), false).phaseCount;
    if (!ModeFlags::expert || phases == 1)
        return { QStringLiteral("IOUT") };
    QStringList names { QStringLiteral("Total") };
    for (int phase = 0; phase < phases; ++phase)
        names << QStringLiteral("%1%2").arg(QChar(0x00D8)).arg(phase);
    return names;
}

} // namespace

BelvantaMonitorTab::BelvantaMonitorTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    PageFrame::buildForm(
        this, QStringLiteral("Status && Monitor"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<BelvantaDataModel> models(dataModel);
    commonDataModel = models.common;
    belvantaDataModel = models.family;
    setWidgetResizable(true);

    MonitorPageHooks hooks;
    hooks.operation = belvantaDataModel ? &belvantaDataModel->Operation : nullptr;
    hooks.refreshed = [this] { updateTabIcon(); };
    hooks.manufacturerStatusBits = MonitorStatusDecoder::belvantaManufacturerBits();
    hooks.currentSeries = &currentSeries;
    // One external sensor series; sensor 1 is never read.
    hooks.sensorSeries = [] { return QStringList { QStringLiteral("PT") }; };
    hooks.currentText = [this](const Device& device, const double* averages) {
        return currentText(device, averages);
    };
    pageCore = new MonitorPageCore(this, monitorPageWidgets(*this), commonDataModel, hooks);
    // Both areas start hidden and disabled.
    setReadingsVisible(false);
    setReadingsEnabled(false);
    setStatusVisible(false);
    setStatusEnabled(false);

    connect(
        &globalDeviceModel, &DMTValue::signalModified, this, &BelvantaMonitorTab::initializePlots);
    initializePlots();
    connectSources();
    showIOutPhases();
    refreshUi();
    if (commonDataModel) {
        CommonDataModel* m = commonDataModel;
        for (DMTValue* value : { static_cast<DMTValue*>(&m->VInMax),
                 static_cast<DMTValue*>(&m->VOutMax), static_cast<DMTValue*>(&m->IOutMax),
                 static_cast<DMTValue*>(&m->protectionEvents[CommonDataModel::IntTOTEvent].Fault),
                 static_cast<DMTValue*>(&m->protectionEvents[CommonDataModel::ExtTOTEvent].Fault),
                 static_cast<DMTValue*>(&m->ExtTempSenEnable) })
            connect(value, &DMTValue::signalSet, this, &BelvantaMonitorTab::updatePlotRanges);
    }
    updatePlotRanges();

    PmBusManager* bus = PmBusManager::instance();
    connect(bus, &PmBusManager::pmBusSendByteDone, this, &BelvantaMonitorTab::pmBusSendByteDone);
    connect(bus, &PmBusManager::pmBusWriteWordDone, this, &BelvantaMonitorTab::pmBusWriteWordDone);
    connect(bus, &PmBusManager::pmBusWriteByteDone, this, &BelvantaMonitorTab::pmBusWriteByteDone);
    connect(bus, &PmBusManager::setControlPinDone, this, &BelvantaMonitorTab::setControlPinDone);
    connect(bus, &PmBusManager::virtualOtpSequenceDone, this, &BelvantaMonitorTab::plotNoSample);
    connect(bus, &PmBusManager::virtualOtpSequenceDone, this, &BelvantaMonitorTab::initializePlots);

    // Shown until the next refresh applies the model's groups.
    pageCore->showDeviceControls();
}

void BelvantaMonitorTab::connectSources()
{
    MonitoringManager* monitor = MonitoringManager::instance();
    connect(monitor, &MonitoringManager::started, this, &BelvantaMonitorTab::refreshUi);
    connect(monitor, &MonitoringManager::stopped, this, &BelvantaMonitorTab::refreshUi);
    connect(
        monitor, &MonitoringManager::deviceMonitored, this, &BelvantaMonitorTab::deviceMonitored);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaMonitorTab::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceSelected, this, &BelvantaMonitorTab::deviceStateChanged);
    connect(devices, &DeviceManager::deviceSelected, this, &BelvantaMonitorTab::plotNoSample);
    connect(
        devices, &DeviceManager::deviceConfigured, this, &BelvantaMonitorTab::deviceStateChanged);
    connect(
        devices, &DeviceManager::deviceProgrammed, this, &BelvantaMonitorTab::deviceStateChanged);
    connect(
        devices, &DeviceManager::deviceInfoChanged, this, &BelvantaMonitorTab::deviceStateChanged);
    connect(devices, &DeviceManager::deviceReset, this, &BelvantaMonitorTab::deviceStateChanged);
    if (!commonDataModel)
        return;
    CommonDataModel* m = commonDataModel;
    connect(&m->ChartSamplesAvg, &DMTValue::signalSet, this, &BelvantaMonitorTab::refreshUi);
    connect(&m->ChartExport, &DMTValue::signalSet, this, &BelvantaMonitorTab::refreshUi);
    connect(&m->ShowTotalIOut, &DMTValue::signalSet, this, &BelvantaMonitorTab::refreshUi);
    connect(&m->ShowTotalIOut, &DMTValue::signalSet, this, &BelvantaMonitorTab::showIOutPhases);
    connect(&m->ShowLimits, &DMTValue::signalSet, this, &BelvantaMonitorTab::initializePlots);
}

bool BelvantaMonitorTab::setTabIcon(const QIcon& icon)
{
    return pageCore->setTabIcon(icon);
}

QLabel* BelvantaMonitorTab::createPlotMessageLabel(QWidget* parent)
{
    return MonitorPageCore::createPlotMessageLabel(parent);
}

void BelvantaMonitorTab::showUnknownScalarWarnings()
{
    pageCore->updateReadingWarnings();
}

void BelvantaMonitorTab::deviceStateChanged()
{
    pageCore->deviceStateChanged();
}

void BelvantaMonitorTab::refreshUi()
{
    pageCore->refreshUi();
}

void BelvantaMonitorTab::plotNoSample()
{
    pageCore->plotNoSample();
}

void BelvantaMonitorTab::startPlots()
{
    pageCore->startPlots();
}

void BelvantaMonitorTab::stopPlots()
{
    pageCore->stopPlots();
}

void BelvantaMonitorTab::clearPlots()
{
    pageCore->clearPlots();
}

void BelvantaMonitorTab::deviceMonitored(SDeviceId deviceId, bool monitorReadings)
{
    pageCore->deviceMonitored(deviceId, monitorReadings);
}

void BelvantaMonitorTab::initializePlots()
{
    pageCore->initializePlots();
}

void BelvantaMonitorTab::showIOutPhases()
{
    pageCore->showIOutPhases();
}

void BelvantaMonitorTab::updatePlotRanges()
{
    pageCore->updatePlotRanges();
}

void BelvantaMonitorTab::on_pbClearFaults_clicked()
{
    pageCore->clearFaults();
}

void BelvantaMonitorTab::pmBusSendByteDone(
    void* correlator, SDeviceId deviceId, int command, QString error)
{
    pageCore->pmBusSendByteDone(correlator, deviceId, command, error);
}

void BelvantaMonitorTab::on_pbApplyVout_clicked()
{
    pageCore->applyVOut();
}

void BelvantaMonitorTab::pmBusWriteWordDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    pageCore->pmBusWriteWordDone(correlator, deviceId, command, value, error);
}

void BelvantaMonitorTab::on_pbOperationCmd_clicked()
{
    pageCore->operationCmd();
}

void BelvantaMonitorTab::on_pbOperationCode_clicked()
{
    pageCore->operationCode();
}

void BelvantaMonitorTab::pmBusWriteByteDone(
    void* correlator, SDeviceId deviceId, int command, int value, QString error)
{
    pageCore->pmBusWriteByteDone(correlator, deviceId, command, value, error);
}

void BelvantaMonitorTab::on_pbControlPin_clicked()
{
    pageCore->controlPin();
}

void BelvantaMonitorTab::setControlPinDone(
    void* correlator, QString serialNumber, bool on, QString error)
{
    pageCore->setControlPinDone(correlator, serialNumber, on, error);
}

void BelvantaMonitorTab::on_pbMonitoring_clicked()
{
    pageCore->monitoring();
}

QString BelvantaMonitorTab::currentText(const Device& device, const double* averages) const
{
    // Both phases of a two-phase device while its phases are plotted.
    if (ModeFlags::expert && commonDataModel && !commonDataModel->ShowTotalIOut.value()
        && device.getDeviceInfo().getPhaseCount() == 2)
        return QString::asprintf("%.2f | %.2f", averages[1], averages[2]);
    return QString::asprintf("%.2f", averages[0]);
}

void BelvantaMonitorTab::updateStatus(const Device* device, const SDeviceMonitorData& sample)
{
    if (device)
        pageCore->updateStatus(*device, sample);
}

void BelvantaMonitorTab::updateTabIcon()
{
    pageCore->updateTabIcon();
}

QString BelvantaMonitorTab::decodeStatusBits(int value, const QList<SStatusBit>& bits)
{
    return MonitorStatusDecoder::statusText(value, bits);
}

QPixmap BelvantaMonitorTab::statusLedPixmap(StatusSeverity severity)
{
    return MonitorPageCore::statusLedPixmap(severity);
}

QString BelvantaMonitorTab::statusToolTip(
    const QString& status, const QString& name1, int value1, const QString& name2, int value2)
{
    return MonitorPageCore::statusToolTip(status, name1, value1, name2, value2);
}

void BelvantaMonitorTab::logStatusChange(QString name, QString oldStatus, QString newStatus)
{
    MonitorPageCore::logStatusChange(name, oldStatus, newStatus);
}

void BelvantaMonitorTab::updateReadings(const Device* device, bool updateLabels)
{
    if (device)
        pageCore->updateReadings(*device, updateLabels);
}

double BelvantaMonitorTab::calcAverage(
    MonitorAveragingWindow& history, double value, double skipScale)
{
    return pageCore->averageSample(history, value, skipScale);
}

void BelvantaMonitorTab::setReadingsVisible(bool visible)
{
    pageCore->setReadingsVisible(visible);
}

void BelvantaMonitorTab::setReadingsEnabled(bool enabled)
{
    pageCore->setReadingsEnabled(enabled);
}

void BelvantaMonitorTab::setStatusVisible(bool visible)
{
    pageCore->setStatusVisible(visible);
}

void BelvantaMonitorTab::setStatusEnabled(bool enabled)
{
    pageCore->setStatusEnabled(enabled);
}
