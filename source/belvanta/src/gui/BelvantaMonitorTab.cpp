#include "BelvantaMonitorTab.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "MonitorPageForm.h"
#include "MonitorPageWiring.h"
#include "PageFrame.h"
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

VRC_MONITOR_PAGE_SLOTS(BelvantaMonitorTab)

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

    connectMonitorPage(this, commonDataModel);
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
