#include "AnomalyViewer.h"

#include "ui_AnomalyViewer.h"

#include "CommonDataModel.h"
#include "DataConverter.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GaussianPlot.h"
#include "GlobalModelRecords.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "MonitoringZoomChartView.h"
#include "PmBusManager.h"
#include "QFormat.h"
#include "Revision.h"
#include "Settings.h"
#include "ShowEigen.h"

#include <QFontMetrics>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace {

// MFR_FAULT_MODE of the anomaly-detection firmware.
constexpr int faultModeCommand = 0xDC;
const QString anomalyFirmwareFrom = QStringLiteral("RevA 01.05.01");

const QString noteStyle = QStringLiteral("color: blue; background-color: white; font-size: 14px;");

// The four statistics of a record: minimum, maximum, mean, standard deviation.
constexpr int statisticCount = 4;
constexpr int meanWord = 2;

QLabel* newNote(QWidget* parent)
{
    auto* note = new QLabel(parent);
    note->setStyleSheet(noteStyle);
    note->setAlignment(Qt::AlignCenter);
    note->setAutoFillBackground(true);
    note->hide();
    return note;
}

// The value labels of a plot one line apart, with its title and its time
// axis labels.
int heightForValueLabels(const MonitoringPlot& plot)
{
    const QtCharts::QValueAxis* axis = plot.valueAxis();
    const int line = QFontMetrics(axis->labelsFont()).lineSpacing();
    const int title = QFontMetrics(plot.titleFont()).lineSpacing();
    return (axis->tickCount() + 1) * line + 2 * title + line;
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

AnomalyViewer::AnomalyViewer(QWidget* parent) : QDockWidget(parent), ui(new Ui::AnomalyViewer)
{
    ui->setupUi(this);

    loadCurrentPlot = new MonitoringPlot(this, tr("Load Current"), 0, 60, 1);
    outputVoltagePlot = new MonitoringPlot(this, tr("Output Voltage"), 0, 3.3, 1);
    powerDistPlot = new GaussianPlot(this, tr("Power Normal Distribution"));
    minorPlot = new MonitoringPlot(this, tr("Minor"), 0, 0.01, 3);
    majorPlot = new MonitoringPlot(this, tr("Major"), 0, 1, 2);
    loadCurrentNote = newNote(ui->groupBox);
    outputVoltageNote = newNote(ui->groupBox);
    powerDistNote = newNote(ui->groupBox);
    minorNote = newNote(ui->groupBox_2);
    majorNote = newNote(ui->groupBox_2);

    ui->glPowerTelemetry->addWidget(loadCurrentPlot->chartView(), 0, 0);
    ui->glPowerTelemetry->addWidget(loadCurrentNote, 0, 0, Qt::AlignCenter);
    ui->glPowerTelemetry->addWidget(outputVoltagePlot->chartView(), 0, 1);
    ui->glPowerTelemetry->addWidget(outputVoltageNote, 0, 1, Qt::AlignCenter);
    ui->glPowerTelemetry->addWidget(powerDistPlot->chartView(), 1, 0, 1, 2);
    ui->glPowerTelemetry->addWidget(powerDistNote, 1, 0, 1, 2, Qt::AlignCenter);
    ui->glAnomalyDetection->addWidget(majorPlot->chartView(), 0, 0);
    ui->glAnomalyDetection->addWidget(majorNote, 0, 0, Qt::AlignCenter);
    ui->glAnomalyDetection->addWidget(minorPlot->chartView(), 1, 0);
    ui->glAnomalyDetection->addWidget(minorNote, 1, 0, Qt::AlignCenter);
    // Each plot keeps the height its value labels need, one line each.
    for (MonitoringPlot* plot : statisticPlots())
        plot->chartView()->setMinimumHeight(heightForValueLabels(*plot));
    // Over the views, which came into the group boxes after them.
    for (QLabel* note : statusNotes())
        note->raise();

    ui->fTestMode->hide();
    ui->cPlotPowerDist->setChecked(false);

    initializePlots();
    // Only a click writes the test mode to a device.
    showTestMode();
    on_cPlotPowerDist_toggled();

    MonitoringManager* monitoring = MonitoringManager::instance();
    connect(monitoring, &MonitoringManager::started, this, &AnomalyViewer::refreshUi);
    connect(monitoring, &MonitoringManager::stopped, this, &AnomalyViewer::refreshUi);
    connect(monitoring, &MonitoringManager::deviceAnomalyed, this, &AnomalyViewer::deviceAnomalyed);
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &AnomalyViewer::refreshUi);
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceConfigured, this, &AnomalyViewer::refreshUi);
    connect(devices, &DeviceManager::deviceInfoChanged, this, &AnomalyViewer::refreshUi);
    connect(devices, &DeviceManager::deviceReset, this, &AnomalyViewer::refreshUi);
}

AnomalyViewer::~AnomalyViewer()
{
    delete ui;
}

QList<QLabel*> AnomalyViewer::statusNotes() const
{
    return { loadCurrentNote, outputVoltageNote, minorNote, majorNote, powerDistNote };
}

QList<MonitoringPlot*> AnomalyViewer::statisticPlots() const
{
    return { outputVoltagePlot, loadCurrentPlot, majorPlot, minorPlot };
}

bool AnomalyViewer::hasAnomalyFirmware(const Device& device)
{
    return device.getDeviceId().deviceType == 5
        && compareRevisions(device.getDeviceInfo().mfrRevision, anomalyFirmwareFrom) >= 0;
}

void AnomalyViewer::initializePlots()
{
    ui->cbTestSelection->clear();
    const QStringList modes = { tr("Normal mode"), tr("Duty cycle drop out"), tr("Load step sweep"),
        tr("Power system stability") };
    for (int i = 0; i < modes.size(); ++i)
        ui->cbTestSelection->addItem(modes.at(i), i);

    for (MonitoringPlot* plot : { loadCurrentPlot, outputVoltagePlot, minorPlot, majorPlot }) {
        plot->zoomReset();
        plot->removeAllSeries();
        for (const QString& name : { tr("min"), tr("max"), tr("mean"), tr("stddev") })
            plot->addSeries(name);
    }
    minorPlot->setTheme(QtCharts::QChart::ChartThemeBlueCerulean);
    majorPlot->setTheme(QtCharts::QChart::ChartThemeBlueCerulean);
}

void AnomalyViewer::showTestMode()
{
    const QString mode = ui->cbTestSelection->currentText();
    ui->lMode->setText(mode.toUpper());
    ui->lMode->setStyleSheet(mode.contains(QLatin1String("normal"), Qt::CaseInsensitive)
            ? QStringLiteral("color: green;")
            : QStringLiteral("color: orange;"));
}

void AnomalyViewer::writeTestMode()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device) {
        qWarning("Test mode not written: no device selected");
        return;
    }
    if (!hasAnomalyFirmware(*device)) {
        qWarning("Test mode not written: %s runs no anomaly-detection firmware",
            qPrintable(device->getIdText()));
        return;
    }
    const int mode = ui->cbTestSelection->currentData().toInt();
    const int value = QFormat::encode(mode, 2, 0, false) | (QFormat::encode(0, 6, 0, false) << 2)
        | (QFormat::encode(0, 24, 0, false) << 8);
    PmBusManager::instance()->requestPmBusWriteByte(
        this, device->getDeviceId(), faultModeCommand, value);
}

void AnomalyViewer::on_pbTest_clicked()
{
    showTestMode();
    writeTestMode();
}

void AnomalyViewer::on_cPlotPowerDist_toggled()
{
    const bool shown = ui->cPlotPowerDist->isChecked();
    powerDistPlot->chartView()->setVisible(shown);
    powerDistNote->setVisible(shown && !powerDistNote->text().isEmpty());
    ui->lPowerDist->setVisible(shown);
}

void AnomalyViewer::refreshUi()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    QString status;
    if (!MonitoringManager::instance()->isRunning()) {
        status = tr("Monitoring turned OFF");
        stopPlots();
    } else if (!device || !device->isFwSupported()) {
        status = tr("Monitoring not possible,\nno device selected.");
        stopPlots();
        clearPlots();
    } else if (device->isConfigurationKnown()) {
        startPlots();
    } else {
        status = tr("Monitoring not possible,\nconfiguration of device required.");
        stopPlots();
    }
    for (QLabel* note : statusNotes()) {
        note->setText(status);
        note->setVisible(!status.isEmpty());
    }
    powerDistNote->setVisible(!status.isEmpty() && ui->cPlotPowerDist->isChecked());

    if (currentGlobalModel && currentGlobalModel->dataModel) {
        // Within the int range whatever the model holds; NaN counts as 0.
        const double iOutMax = currentGlobalModel->dataModel->IOutMax.value();
        distMin = 0;
        distMax = std::isnan(iOutMax)
            ? 0
            : int(qBound(-GaussianPlot::rangeLimit, iOutMax, GaussianPlot::rangeLimit));
    }
}

void AnomalyViewer::deviceAnomalyed(const SDeviceId& deviceId, bool anomalyReadings)
{
    Q_UNUSED(anomalyReadings)
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    if (!device || !MonitoringManager::instance()->isRunning())
        return;
    const SDeviceAnomalyData& data = device->getAnomalyData();
    ui->lFull->setText(tr("Full: %1").arg(flagText(data.full)));
    ui->lEmpty->setText(tr("Emty: %1").arg(flagText(data.empty)));
    ui->lOverwrite->setText(tr("Ovrw: %1").arg(flagText(data.overwrite)));
    ui->lUnreadCount->setText(tr("Unrd: %1").arg(data.unread));
    if (data.empty || !device->isConfigurationKnown())
        return;

    double current[statisticCount];
    double voltage[statisticCount];
    const bool currentKnown = device->isIoutReadFactorKnown();
    const bool voltageKnown = device->isVOutFbDivKnown();
    const DataConverter converter;
    for (int k = 0; k < statisticCount; ++k) {
        if (currentKnown) {
            current[k] = device->convertIOut(quint16(data.records[0][k]), false);
            loadCurrentPlot->addSample(k, current[k]);
        }
        if (voltageKnown) {
            voltage[k] = device->convertVOut(quint16(data.records[1][k]));
            outputVoltagePlot->addSample(k, voltage[k]);
        }
        majorPlot->addSample(k, converter.fromLinearL11(data.records[2][k]));
        minorPlot->addSample(k, converter.fromLinearL11(data.records[3][k]));
    }

    if (currentKnown && voltageKnown && ui->cPlotPowerDist->isChecked()) {
        const double v = voltage[meanWord];
        powerDistPlot->setRange(distMin, distMax);
        powerDistPlot->update(current[0] * v, current[1] * v, current[2] * v, current[3] * v);
    }
}

void AnomalyViewer::startPlots()
{
    for (MonitoringPlot* plot : statisticPlots())
        plot->start();
}

void AnomalyViewer::stopPlots()
{
    for (MonitoringPlot* plot : statisticPlots())
        plot->stop();
}

void AnomalyViewer::clearPlots()
{
    for (MonitoringPlot* plot : statisticPlots())
        plot->clearSeries();
}

void AnomalyViewer::on_pbEigenvectors_clicked()
{
    // Deletes itself when closed; one that is open still goes with the dock.
    auto* view = new ShowEigen(this);
    connect(this, &QObject::destroyed, view, [view] { delete view; });
    view->setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    view->setModal(false);
    view->show();
}
