#include "MonitorPageCore.h"

#include "Bits.h"
#include "BoardManager.h"
#include "CommonDataModel.h"
#include "DMWidgets.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceUtilities.h"
#include "Globals.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "MonitorExport.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "MonitoringZoomChartView.h"
#include "PinStrapIndex.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "Util.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QPointer>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>

#include <cmath>

namespace {

using W = MonitorPageWidgets;

const QChar degree(0x00B0);
const QChar phaseSign(0x00D8);

QString chartTitle(int chart)
{
    switch (chart) {
    case W::VInChart:
        return MonitorPageCore::tr("Input voltage (V)");
    case W::VOutChart:
        return MonitorPageCore::tr("Output voltage (V)");
    case W::IOutChart:
        return MonitorPageCore::tr("Output current (A)");
    default:
        return MonitorPageCore::tr("Temperature (%1C)").arg(degree);
    }
}

ModelInformation currentModel()
{
    return ModelInformation(globalDeviceModel.toString(), false);
}

// The device's last known OPERATION value; 0 when never read.
int lastOperation(const Device& device)
{
    return device.getDeviceInfo().pmBusValues.value(PmBusCommands::OPERATION, 0);
}

QString onOff(bool on)
{
    return on ? QObject::tr("on") : QObject::tr("off");
}

// The group's width is fixed: a value too long for the caption's line goes
// whole to a line of its own.
void setDetectedText(QLabel* label, const QString& format, const QString& value)
{
    const QWidget* area = label->parentWidget();
    const int width = area && area->layout() ? area->contentsRect().width() : label->width();
    QFont bold = label->font();
    bold.setBold(true);
    const QString caption = QString(format)
                                .remove(QStringLiteral("<b>"))
                                .remove(QStringLiteral("</b>"))
                                .arg(QString());
    const bool fits = label->fontMetrics().horizontalAdvance(caption)
            + QFontMetrics(bold).horizontalAdvance(value)
        <= width;
    label->setText(format.arg((fits ? QString() : QStringLiteral("<br>")) + value.toHtmlEscaped()));
}

QLabel* createPlotValueLabel(QWidget* chartView)
{
    auto* label = new QLabel(chartView);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    return label;
}

} // namespace

MonitorPageCore::MonitorPageCore(QScrollArea* page, const MonitorPageWidgets& widgets,
    CommonDataModel* dataModel, const MonitorPageHooks& hooks)
    : QObject(page)
    , page(page)
    , w(widgets)
    , dataModel(dataModel)
    , hooks(hooks)
    , monitorExport(new MonitorExport())
    , statusDecoder(hooks.manufacturerStatusBits)
{
    if (dataModel) {
        w.cShowTotalIOut->setDMT(&dataModel->ShowTotalIOut);
        w.cShowLimits->setDMT(&dataModel->ShowLimits);
        w.cChartExport->setDMT(&dataModel->ChartExport);
        w.cbChartSamplesAvg->setDMT(&dataModel->ChartSamplesAvg);
        w.cbAvgSkipPct->setDMT(&dataModel->AvgSkipPct);
        w.leVout->setDMT(&dataModel->MonitoredVOut);
    }
    QPushButton* apply = w.pbApplyVout;
    connect(w.leVout, &QLineEdit::returnPressed, apply, [apply] { apply->animateClick(); });
    buildCharts();
}

MonitorPageCore::~MonitorPageCore()
{
    delete monitorExport;
}

void MonitorPageCore::hideAreas()
{
    w.gbViewOptions->setVisible(ModeFlags::expert);
    readingsVisible = readingsEnabled = statusVisible = statusEnabled = true;
    setReadingsVisible(false);
    setReadingsEnabled(false);
    setStatusVisible(false);
    setStatusEnabled(false);
}

void MonitorPageCore::showDeviceControls()
{
    const int type = dataModel ? dataModel->deviceType() : 0;
    if (type != 4 && type != 5)
        return;
    w.pbClearFaults->show();
    w.gbApplyVOut->show();
    w.pbOperationCmd->show();
    w.lOperationCmd->show();
    w.pbOperationCode->hide();
}

void MonitorPageCore::buildCharts()
{
    const int decimals = ModeFlags::expert ? 2 : 1;
    const double maxima[W::chartCount] = { 16, 2, 20, 200 };
    for (int chart = 0; chart < W::chartCount; ++chart)
        plots[chart]
            = new MonitoringPlot(w.plotsFrame, chartTitle(chart), 0, maxima[chart], decimals);

    readingsTitleLabel = createOverlayGroupBoxTitle(w.gbReadings, w.gbReadings->title());
    readingsTitleLabel->setIndent(3);
    QLabel* statusTitle = createOverlayGroupBoxTitle(
        w.gbStatus, w.gbStatus->title().replace(QLatin1String(" (TM)"), QLatin1String("&trade;")));
    statusTitle->setIndent(3);
    createOverlayGroupBoxTitle(w.gbApplyVOut,
        w.gbApplyVOut->title().replace(QLatin1String(" (TM)"), QLatin1String("&trade;")));

    auto* grid = new QGridLayout(w.plotsFrame);
    grid->setSpacing(15);
    for (int chart = 0; chart < W::chartCount; ++chart) {
        // A low chart would shorten its value labels to "...": the page
        // scrolls instead.
        plots[chart]->keepValueLabelsReadable();
        QWidget* view = plots[chart]->chartView();
        messages[chart] = createPlotValueLabel(view);
        grid->addWidget(view, chart / 2, chart % 2);
        grid->addWidget(messages[chart], chart / 2, chart % 2, Qt::AlignCenter);
    }
}

bool MonitorPageCore::singleTemperature()
{
    return isBitSet(currentModel().generalFeatures, 12);
}

// Visibility and enablement of the areas change only when asked to change.

namespace {

// Sets a flag of an area and applies it to the area's label pairs (value and
// units, text and icon); false when the flag already had the value.
bool changeArea(bool& flag, bool value, QLabel* const* first, QLabel* const* second, int count,
    void (QWidget::*apply)(bool))
{
    if (flag == value)
        return false;
    for (int i = 0; i < count; ++i) {
        (first[i]->*apply)(value);
        (second[i]->*apply)(value);
    }
    flag = value;
    return true;
}

} // namespace

void MonitorPageCore::setReadingsVisible(bool visible)
{
    if (changeArea(readingsVisible, visible, w.readings, w.readingUnits, W::readingCount,
            &QWidget::setVisible)
        && singleTemperature()) {
        w.readings[W::ExtTemp]->hide();
        w.readingUnits[W::ExtTemp]->hide();
    }
}

void MonitorPageCore::setReadingsEnabled(bool enabled)
{
    changeArea(readingsEnabled, enabled, w.readings, w.readingUnits, W::readingCount,
        &QWidget::setEnabled);
}

void MonitorPageCore::setStatusVisible(bool visible)
{
    if (changeArea(statusVisible, visible, w.statusTexts, w.statusIcons, W::statusLineCount,
            &QWidget::setVisible)
        && singleTemperature()) {
        w.statusTexts[W::ExtTempLine]->hide();
        w.statusIcons[W::ExtTempLine]->hide();
    }
}

void MonitorPageCore::setStatusEnabled(bool enabled)
{
    changeArea(statusEnabled, enabled, w.statusTexts, w.statusIcons, W::statusLineCount,
        &QWidget::setEnabled);
}

bool MonitorPageCore::setTabIcon(const QIcon& icon)
{
    QTabWidget* tabs = findParentTabWidget(page);
    if (!tabs || tabs->count() == 0)
        return false;
    const int index = getTabPageIndex(tabs, page);
    if (index < 0)
        return false;
    tabs->setTabIcon(index, icon);
    return true;
}

bool MonitorPageCore::tabShowsOwnIcon() const
{
    QTabWidget* tabs = findParentTabWidget(page);
    const int index = tabs ? getTabPageIndex(tabs, page) : -1;
    return index >= 0 && !tabLedIcon.isNull()
        && tabs->tabIcon(index).cacheKey() == tabLedIcon.cacheKey();
}

QLabel* MonitorPageCore::createPlotMessageLabel(QWidget* parent)
{
    return createPlotValueLabel(parent);
}

QString MonitorPageCore::greenLed()
{
    return getImageTag(QStringLiteral("led_green_small.png"));
}

QString MonitorPageCore::greyLed()
{
    return getImageTag(QStringLiteral("led_grey_small.png"));
}

void MonitorPageCore::deviceStateChanged()
{
    if (Device* device = DeviceManager::instance()->getSelectedDevice()) {
        w.pbControlPin->setChecked(
            BoardManager::instance()->controlPin(device->getDeviceId().serialNumber));
    }
    refreshUi();
}

void MonitorPageCore::refreshUi()
{
    const ModelInformation model = currentModel();
    Device* device = DeviceManager::instance()->getSelectedDevice();
    const bool supported = device && device->isFwSupported();
    const bool running = MonitoringManager::instance()->isRunning();
    const bool active = device && device->hasActiveConfiguration();
    const bool known = device && device->isConfigurationKnown();
    const bool readingsOn = supported && running && known;
    const bool statusOn = supported && running && active;

    showTabPage(page, page->objectName(), isBitSet(model.pageFeatures, pageBit));

    const int groups = model.monitorPageFeatures;
    w.gbViewOptions->setVisible(isBitSet(groups, 0));
    w.gbReadings->setVisible(isBitSet(groups, 1));
    w.gbStatus->setVisible(isBitSet(groups, 2));
    w.gbApplyVOut->setVisible(isBitSet(groups, 3));
    w.gbPowerOnOff->setVisible(isBitSet(groups, 4));
    w.gbMonitor->setVisible(isBitSet(groups, 5));
    w.gbDetected->setVisible(isBitSet(groups, 6) && isBitSet(model.generalFeatures, 2));
    w.pbOperationCode->setVisible(isBitSet(model.generalFeatures, 7));

    if (device) {
        const PinStrapInfo pins(device->getDeviceInfo());
        setDetectedText(w.lDetectedConfig0, tr("RVSet Index: <b>%1</b>"),
            PinStrapIndex::rvSetText(pins.rvSet));
        setDetectedText(w.lDetectedConfig1, tr("RTune Index: <b>%1</b>"),
            PinStrapIndex::rTuneText(pins.rTune, false));
    }

    QString readingsText = QStringLiteral(" ") + tr("Readings");
    QString titles[W::chartCount];
    for (int chart = 0; chart < W::chartCount; ++chart)
        titles[chart] = chartTitle(chart);
    if (dataModel && dataModel->ChartSamplesAvg.value() > 1) {
        const QString averaged = QStringLiteral(" ") + tr("[averaged]");
        readingsText += averaged;
        for (QString& title : titles)
            title += averaged;
    }
    if (dataModel && dataModel->ChartExport.value()) {
        for (QString& title : titles)
            title += QStringLiteral(" ") + tr("[exporting...]");
    }
    readingsTitleLabel->setText(readingsText);
    readingsTitleLabel->adjustSize();
    for (int chart = 0; chart < W::chartCount; ++chart)
        plots[chart]->setTitle(titles[chart]);

    if (readingsOn) {
        updateReadingWarnings();
    } else {
        setReadingsEnabled(false);
        w.lReadingsIndicator->hide();
    }
    if (!statusOn) {
        setStatusEnabled(false);
        w.lStatusIndicator->hide();
    }

    const bool controls = active && supported;
    w.pbClearFaults->setEnabled(controls);
    w.pbOperationCmd->setEnabled(controls);
    w.pbOperationCode->setEnabled(controls);
    w.pbControlPin->setEnabled(controls);
    w.pbApplyVout->setEnabled(supported && known);
    w.pbMonitoring->setEnabled(true);
    // Another page may have stopped or started monitoring meanwhile.
    w.pbMonitoring->setChecked(running);

    showPowerGroup(device, supported);

    w.lMonitoring->setText(running ? greenLed() : greyLed());
    if (!running || !readingsOn)
        plotNoSample();

    QString message;
    if (!running) {
        message = QStringLiteral("Monitoring turned OFF");
        stopPlots();
    } else if (!supported) {
        message = QStringLiteral("Monitoring not possible,\nno device selected.");
        stopPlots();
        clearPlots();
    } else if (known) {
        startPlots();
    } else {
        message = QStringLiteral("Monitoring not possible,\nconfiguration of device required.");
        stopPlots();
    }
    for (QLabel* label : messages) {
        label->setText(message);
        label->setVisible(!message.isEmpty());
    }

    setReadingsVisible(readingsOn);
    setStatusVisible(statusOn);
    if (hooks.refreshed)
        hooks.refreshed();
}

void MonitorPageCore::showPowerGroup(Device* device, bool supported)
{
    if (!device) {
        w.gbPowerOnOff->setTitle(tr("Startup (%1)").arg(tr("no device")));
        w.lOperationCmd->clear();
        w.lControlPin->clear();
        return;
    }
    const CommonDataModel* own = device->getDataModel();
    const int startCond = own ? int(own->StartCond.value()) : 0;
    const bool operationUsed = startCond == 1 || startCond == 4 || startCond == 5;
    const bool pinUsed = startCond >= 2 && startCond <= 5;
    const QString option = own ? own->StartCond.optionText(startCond) : QString();
    w.gbPowerOnOff->setTitle(
        tr("Startup (%1)").arg(QString(option).replace(QLatin1Char('&'), QLatin1String("&&"))));

    w.pbOperationCmd->setEnabled(w.pbOperationCmd->isEnabled() && operationUsed);
    w.pbOperationCode->setEnabled(w.pbOperationCmd->isEnabled() && operationUsed);
    w.pbControlPin->setEnabled(w.pbControlPin->isEnabled() && pinUsed);
    if (supported) {
        w.lOperationCmd->setText(
            operationUsed && w.pbOperationCmd->isChecked() ? greenLed() : greyLed());
        w.lControlPin->setText(pinUsed && w.pbControlPin->isChecked() ? greenLed() : greyLed());
    } else {
        w.lOperationCmd->clear();
        w.lControlPin->clear();
    }
}

// Charts.

void MonitorPageCore::initializePlots()
{
    const bool single = singleTemperature();
    const int phases = hooks.chartPhases ? hooks.chartPhases() : 1;
    const bool showLimits = w.cShowLimits->isChecked();

    const auto level = [this](DMTDouble CommonDataModel::*member) {
        return dataModel ? (dataModel->*member).value() : 0.0;
    };
    const auto event = [this](int index, bool fault) {
        if (!dataModel)
            return 0.0;
        const ProtectionEvent& e = dataModel->protectionEvents[index];
        return fault ? e.Fault.value() : e.Warn.value();
    };
    using CDM = CommonDataModel;

    MonitoringPlot* vin = plots[W::VInChart];
    vin->zoomReset();
    vin->removeAllSeries();
    vin->addSeries(QStringLiteral("VIN"));
    vin->setLimits({ { QStringLiteral("Off"), level(&CDM::VInOff) },
                       { QStringLiteral("On"), level(&CDM::VInOn) },
                       { QStringLiteral("UV_w"), event(CDM::VInUVEvent, false) },
                       { QStringLiteral("UV_f"), event(CDM::VInUVEvent, true) },
                       { QStringLiteral("OV_w"), event(CDM::VInOVEvent, false) },
                       { QStringLiteral("OV_f"), event(CDM::VInOVEvent, true) } },
        showLimits);

    MonitoringPlot* vout = plots[W::VOutChart];
    vout->zoomReset();
    vout->removeAllSeries();
    vout->addSeries(QStringLiteral("VOUT"));
    vout->setLimits({ { QStringLiteral("UV_w"), event(CDM::VOutUVEvent, false) },
                        { QStringLiteral("UV_f"), event(CDM::VOutUVEvent, true) },
                        { QStringLiteral("OV_w"), event(CDM::VoutOVEvent, false) },
                        { QStringLiteral("OV_f"), event(CDM::VoutOVEvent, true) } },
        showLimits);

    MonitoringPlot* iout = plots[W::IOutChart];
    iout->zoomReset();
    iout->removeAllSeries();
    if (hooks.currentSeries) {
        for (const QString& name : hooks.currentSeries())
            iout->addSeries(name);
    } else {
        iout->addSeries(QStringLiteral("Total"));
        for (int phase = 0; phase < phases; ++phase)
            iout->addSeries(QStringLiteral("%1%2").arg(phaseSign).arg(phase));
    }
    iout->setLimits({ { QStringLiteral("OC_w"), event(CDM::IOutOCEvent, false) },
                        { QStringLiteral("OC_f"), event(CDM::IOutOCEvent, true) } },
        showLimits);
    showIOutPhases();

    w.lExtTempStatic->setVisible(!single);
    w.lExtTempStatusStatic->setVisible(!single);
    w.readings[W::ExtTemp]->setVisible(!single && readingsVisible);
    w.readingUnits[W::ExtTemp]->setVisible(!single && readingsVisible);
    w.statusTexts[W::ExtTempLine]->setVisible(!single && statusVisible);
    w.statusIcons[W::ExtTempLine]->setVisible(!single && statusVisible);
    const QString intTempText = single ? tr("TEMP:") : tr("CTRL TEMP:");
    w.lIntTempStatic->setText(intTempText);
    w.lIntTempStatusStatic->setText(intTempText);
    w.lExtTempStatic->setText(tr("PT TEMP:"));
    w.lExtTempStatusStatic->setText(tr("PT TEMP:"));

    MonitoringPlot* temp = plots[W::TempChart];
    temp->zoomReset();
    temp->removeAllSeries();
    if (single) {
        temp->addSeries(QStringLiteral("TEMP"));
    } else {
        temp->addSeries(QStringLiteral("CTRL"));
        if (hooks.sensorSeries) {
            for (const QString& name : hooks.sensorSeries())
                temp->addSeries(name);
        } else {
            for (int phase = 0; phase < phases; ++phase)
                temp->addSeries(QStringLiteral("PT_%1%2").arg(phaseSign).arg(phase));
        }
    }
    temp->setLimits({ { QStringLiteral("EOT_w"), event(CDM::ExtTOTEvent, false) },
                        { QStringLiteral("EOT_f"), event(CDM::ExtTOTEvent, true) },
                        { QStringLiteral("IOT_w"), event(CDM::IntTOTEvent, false) },
                        { QStringLiteral("IOT_f"), event(CDM::IntTOTEvent, true) } },
        showLimits);
}

void MonitorPageCore::showIOutPhases()
{
    const bool totalOnly = w.cShowTotalIOut->isChecked();
    MonitoringPlot* iout = plots[W::IOutChart];
    for (QtCharts::QAbstractSeries* series : iout->series()) {
        if (series->name().contains(phaseSign))
            series->setVisible(!totalOnly);
    }
    iout->legend()->setVisible(!totalOnly);
}

void MonitorPageCore::updatePlotRanges()
{
    if (!dataModel)
        return;
    plots[W::VInChart]->setYRange(0, dataModel->VInMax.value());
    plots[W::VOutChart]->setYRange(0, dataModel->VOutMax.value());
    plots[W::IOutChart]->setYRange(0, dataModel->IOutMax.value());
    double tempMax = 1.2 * dataModel->protectionEvents[CommonDataModel::IntTOTEvent].Fault.value();
    const double extMax
        = 1.2 * dataModel->protectionEvents[CommonDataModel::ExtTOTEvent].Fault.value();
    if (dataModel->ExtTempSenEnable.value() != 0 && extMax > tempMax)
        tempMax = extMax;
    plots[W::TempChart]->setYRange(0, tempMax);
}

void MonitorPageCore::startPlots()
{
    for (MonitoringPlot* plot : plots)
        plot->start();
}

void MonitorPageCore::stopPlots()
{
    for (MonitoringPlot* plot : plots)
        plot->stop();
}

void MonitorPageCore::clearPlots()
{
    for (MonitoringPlot* plot : plots)
        plot->clearSeries();
    resetAverages();
}

void MonitorPageCore::plotNoSample()
{
    for (MonitoringPlot* plot : plots)
        plot->noSample();
    resetAverages();
}

void MonitorPageCore::resetAverages()
{
    sampleCount = 0;
    vinSamples.clear();
    voutSamples.clear();
    intTempSamples.clear();
    for (int i = 0; i < 5; ++i) {
        ioutSamples[i].clear();
        extTempSamples[i].clear();
    }
}

void MonitorPageCore::updateReadingWarnings()
{
    for (QLabel* label : w.readings)
        label->setToolTip(QString());
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return;
    const QString warning = getImageTag(QStringLiteral("warning-icon-mini.png"));
    const auto warn = [&warning](QLabel* label, const QString& toolTip) {
        label->setText(warning);
        label->setToolTip(toolTip);
    };
    if (!device->isVInFbDivKnown()) {
        warn(w.readings[W::VIn],
            tr("Device input voltage scalar is unknown\nInput voltage can't be monitored"));
    }
    if (!device->isVOutFbDivKnown()) {
        warn(w.readings[W::VOut],
            tr("Device output voltage scalar is unknown\nOutput voltage can't be monitored"));
    }
    if (!device->isIoutReadFactorKnown()) {
        warn(w.readings[W::IOut],
            tr("Device output current scalar is unknown\nOutput current can't be monitored"));
    }
    if (!device->isIntTempCalibrated()) {
        warn(w.readings[W::IntTemp],
            tr("Device has no internal temperature calibration data\n"
               "Internal temperature can't be monitored"));
    }
    const CommonDataModel* own = device->getDataModel();
    const bool extSensing = own && own->ExtTempSenEnable.value() != 0;
    if (own && !extSensing) {
        w.readings[W::ExtTemp]->setText(getImageTag(QStringLiteral("information-icon-mini.png")));
        w.readings[W::ExtTemp]->setToolTip(tr("Device has external temperature sensing disabled"));
    } else if (extSensing && !device->isExtTempCalibrated(-1)) {
        warn(w.readings[W::ExtTemp],
            tr("Device has no external temperature calibration data\n"
               "External temperature can't be monitored"));
    }
}

void MonitorPageCore::deviceMonitored(const SDeviceId& deviceId, bool monitorReadings)
{
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    if (!device || !dataModel || device->getDeviceInfo().deviceType != dataModel->deviceType()
        || !MonitoringManager::instance()->isRunning())
        return;
    const SDeviceMonitorData sample = device->getMonitorData();
    int period = 1;
    int half = 1;
    if (dataModel->RefreshCount.state() == DMTValue::OK) {
        period = int(dataModel->RefreshCount.value());
        half = (period + 1) / 2;
    }
    const int phase = sampleCount % period;
    if (monitorReadings) {
        updateReadings(*device, !readingsEnabled || phase == 0);
        setReadingsVisible(true);
        setReadingsEnabled(true);
        w.lReadingsIndicator->setVisible(phase < half);
    }
    updateStatus(*device, sample);
    setStatusVisible(true);
    setStatusEnabled(true);
    w.lStatusIndicator->setVisible(phase < half);
    if (!operationPending) {
        const bool on = isBitSet(lastOperation(*device), 7);
        w.pbOperationCmd->setChecked(on);
        w.lOperationCmd->setText(on && w.pbOperationCmd->isEnabled() ? greenLed() : greyLed());
    }
    ++sampleCount;
}

// Controls.

void MonitorPageCore::clearFaults()
{
    qCritical().noquote() << tr("Clear faults button has been clicked...");
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device || clearFaultsPending)
        return;
    // The guard is set first: a manager on this thread answers at once.
    clearFaultsPending = true;
    PmBusManager::instance()->requestPmBusSendByte(
        page, device->getDeviceId(), PmBusCommands::CLEAR_FAULTS);
}

void MonitorPageCore::applyVOut()
{
    const double volts = dataModel ? dataModel->MonitoredVOut.value() : 0.0;
    qCritical().noquote()
        << tr("Apply VOUT button has been clicked (VOUT requested %1)...").arg(volts, 0, 'g');
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device || voutPending)
        return;
    if (!dataModel || dataModel->MonitoredVOut.state() == DMTValue::ERROR) {
        refuseVOut();
        return;
    }
    const QString refusal = voutRefusal(*device, volts);
    if (!refusal.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("Requested VOUT %1 V refused: %2").arg(volts).arg(refusal);
        refuseVOut();
        return;
    }
    voutPending = true;
    PmBusManager::instance()->requestPmBusWriteWord(
        page, device->getDeviceId(), PmBusCommands::VOUT_COMMAND, device->encodeVOut(volts));
}

QString MonitorPageCore::voutRefusal(const Device& device, double volts) const
{
    if (!device.isVOutFbDivKnown())
        return QStringLiteral("the device's output voltage divider is unknown");
    const CommonDataModel* own = device.getDataModel();
    if (device.getDeviceInfo().isVoutModeDirect() && (!own || own->VOutFbDiv.value() == 0))
        return QStringLiteral("the device's output voltage divider is 0");
    if (own && volts > own->VOutMax.value())
        return QStringLiteral("above the device's VOutMax %1 V").arg(own->VOutMax.value());
    if (!device.isVOutEncodable(volts))
        return QStringLiteral("outside the device's VOUT format");
    return QString();
}

void MonitorPageCore::refuseVOut()
{
    qWarning().noquote() << tr("Invalid output voltage value specified");
    QMessageBox::critical(page, tr("Invalid Output Voltage Value"),
        tr("The specified output voltage value is out of range.\n\n"
           "Please enter a value within range and try again."),
        QMessageBox::Ok);
}

void MonitorPageCore::operationCmd()
{
    const bool on = w.pbOperationCmd->isChecked();
    qCritical().noquote() << tr("Operation CMD button has been turned %1...").arg(onOff(on));
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (device && !operationPending) {
        operationPending = true;
        PmBusManager::instance()->requestPmBusWriteByte(
            page, device->getDeviceId(), PmBusCommands::OPERATION, on ? 0x80 : 0x40);
    }
    refreshUi();
}

void MonitorPageCore::operationCode()
{
    qCritical().noquote() << tr("Operation code button has been clicked");
    QPointer<Device> device = DeviceManager::instance()->getSelectedDevice();
    if (device && !operationPending) {
        const SDeviceId deviceId = device->getDeviceId();
        const QString current = toHexString(lastOperation(*device), 2, true);
        QMap<QString, int> codes;
        if (hooks.operation) {
            for (const DMTOption& option : hooks.operation->options())
                codes.insert(option.first, int(option.second));
        }
        const QStringList items = codes.keys();
        int preselected = items.size();
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].startsWith(current)) {
                preselected = i;
                break;
            }
        }
        bool accepted = false;
        const QString chosen = QInputDialog::getItem(page, tr("Select operation code"), tr("Code:"),
            items, preselected, false, &accepted, Qt::MSWindowsFixedSizeDialogHint);
        // The device may have gone while the list was open.
        if (accepted && !chosen.isEmpty()
            && DeviceUtilities::deviceAfterDialog(page, device, deviceId)) {
            operationPending = true;
            PmBusManager::instance()->requestPmBusWriteByte(
                page, deviceId, PmBusCommands::OPERATION, codes.value(chosen, 0));
        }
    }
    refreshUi();
}

void MonitorPageCore::controlPin()
{
    const bool on = w.pbControlPin->isChecked();
    qCritical().noquote() << tr("Control pin button has been turned %1...").arg(onOff(on));
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (device && !controlPinPending) {
        controlPinPending = true;
        PmBusManager::instance()->requestSetControlPin(
            page, device->getDeviceId().serialNumber, on);
    }
    refreshUi();
}

void MonitorPageCore::monitoring()
{
    const bool on = w.pbMonitoring->isChecked();
    qCritical().noquote() << tr("Monitor button has been turned %1...").arg(onOff(on));
    if (on)
        MonitoringManager::instance()->start();
    else
        MonitoringManager::instance()->stop();
}

// Replies.

void MonitorPageCore::reportFailure(const QString& what, const QString& title, const QString& error)
{
    qWarning().noquote() << tr("%1 failed with error").arg(what)
                         << QStringLiteral("\"%1\"").arg(error);
    QMessageBox::critical(page, title, tr("%1 failed").arg(what), QMessageBox::Ok);
}

void MonitorPageCore::pmBusSendByteDone(
    void* correlator, const SDeviceId& deviceId, int command, const QString& error)
{
    Q_UNUSED(deviceId)
    if (correlator != page || command != PmBusCommands::CLEAR_FAULTS)
        return;
    clearFaultsPending = false;
    if (!error.isEmpty())
        reportFailure(tr("PMBus send byte"), tr("PMBus Send Byte Failed"), error);
}

void MonitorPageCore::pmBusWriteWordDone(
    void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(value)
    if (correlator != page || command != PmBusCommands::VOUT_COMMAND)
        return;
    voutPending = false;
    if (!error.isEmpty())
        reportFailure(tr("PMBus write word"), tr("PMBus Write Word Failed"), error);
}

void MonitorPageCore::pmBusWriteByteDone(
    void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(value)
    if (correlator != page || command != PmBusCommands::OPERATION)
        return;
    operationPending = false;
    if (error.isEmpty())
        return;
    restoreOperationButton();
    refreshUi();
    reportFailure(tr("PMBus write byte"), tr("PMBus Write Byte Failed"), error);
}

void MonitorPageCore::setControlPinDone(
    void* correlator, const QString& serialNumber, bool on, const QString& error)
{
    if (correlator != page)
        return;
    controlPinPending = false;
    if (error.isEmpty()) {
        BoardManager::instance()->setControlPin(serialNumber, on);
        return;
    }
    restoreControlPinButton();
    refreshUi();
    reportFailure(tr("Set control pin"), tr("Set Control Pin Failed"), error);
}

void MonitorPageCore::restoreOperationButton()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice())
        w.pbOperationCmd->setChecked(isBitSet(lastOperation(*device), 7));
}

void MonitorPageCore::restoreControlPinButton()
{
    if (const Device* device = DeviceManager::instance()->getSelectedDevice()) {
        w.pbControlPin->setChecked(
            BoardManager::instance()->controlPin(device->getDeviceId().serialNumber));
    }
}
