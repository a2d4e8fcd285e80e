// The monitor page core's handling of one telemetry sample: readings and
// their averages, chart points and the CSV row; the status lines, their
// change log and the page's tab icon.
#include "MonitorPageCore.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Helpers.h"
#include "MonitorExport.h"
#include "MonitoringManager.h"
#include "MonitoringPlot.h"
#include "SDeviceInfo.h"

#include <QHash>
#include <QIcon>
#include <QLabel>

namespace {

using W = MonitorPageWidgets;
using D = MonitorStatusDecoder;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

// Readings.

double MonitorPageCore::averageSample(
    MonitorAveragingWindow& window, double value, double skipScale)
{
    const double skip = dataModel && dataModel->AvgSkipPct.state() == DMTValue::OK
        ? dataModel->AvgSkipPct.value() * skipScale
        : 0;
    const int length = dataModel && dataModel->ChartSamplesAvg.state() == DMTValue::OK
        ? int(dataModel->ChartSamplesAvg.value())
        : 1;
    return window.add(value, skip, length);
}

const MonitorAveragingWindow& MonitorPageCore::averagingWindow(
    MonitorPageWidgets::Reading reading, int index) const
{
    switch (reading) {
    case W::VIn:
        return vinSamples;
    case W::VOut:
        return voutSamples;
    case W::IOut:
        return ioutSamples[qBound(0, index, 4)];
    case W::ExtTemp:
        return extTempSamples[qBound(0, index, 4)];
    default:
        return intTempSamples;
    }
}

void MonitorPageCore::updateReadings(const Device& device, bool updateLabels)
{
    constexpr int n = MonitorExport::arraySize;
    const SDeviceMonitorData& data = device.getMonitorData();
    double vin = 0, vinAvg = 0, vout = 0, voutAvg = 0, intTemp = 0, intTempAvg = 0;
    double iout[n] = {}, ioutAvg[n] = {}, extTemp[n] = {}, extTempAvg[n] = {};

    if (device.isVInFbDivKnown()) {
        vin = device.convertVIn(data.readVin);
        vinAvg = averageSample(vinSamples, vin, 1.0);
        plots[W::VInChart]->addSample(0, vinAvg);
        if (updateLabels)
            w.readings[W::VIn]->setText(fixed(vinAvg, 2));
    }
    if (device.isVOutFbDivKnown()) {
        vout = device.convertVOut(data.readVout);
        const double rounded = dataModel ? dataModel->VOut.round(vout, 0) : vout;
        voutAvg = averageSample(voutSamples, rounded, 0.25);
        plots[W::VOutChart]->addSample(0, voutAvg);
        if (updateLabels)
            w.readings[W::VOut]->setText(fixed(voutAvg, 3));
    }
    if (device.isIoutReadFactorKnown()) {
        const int series = qMin(plots[W::IOutChart]->seriesCount(), n);
        for (int i = 0; i < series; ++i) {
            iout[i] = device.convertIOut(data.readIout[i], false);
            ioutAvg[i] = averageSample(ioutSamples[i], iout[i], 1.0);
            plots[W::IOutChart]->addSample(i, ioutAvg[i]);
        }
        if (updateLabels) {
            w.readings[W::IOut]->setText(
                hooks.currentText ? hooks.currentText(device, ioutAvg) : fixed(ioutAvg[0], 2));
        }
    }
    if (device.isIntTempCalibrated()) {
        intTemp = device.convertIntTemp(data.readTemperature2);
        intTempAvg = averageSample(intTempSamples, intTemp, 1.0);
        plots[W::TempChart]->addSample(0, intTempAvg);
        if (updateLabels)
            w.readings[W::IntTemp]->setText(fixed(intTempAvg, 1));
    }
    const SDeviceInfo& info = device.getDeviceInfo();
    if (device.isExtTempCalibrated(-1)) {
        const int sensors = qMin(plots[W::TempChart]->seriesCount() - 1, n);
        for (int e = 0; e < sensors; ++e) {
            const bool counted = info.isVirtualOtpLoaded() ? device.hasVirtualExtTempCalParams(e)
                                                           : info.isExtTempCalProgrammable(e);
            if (!counted)
                continue;
            extTemp[e] = device.convertExtTemp(data.readTemperature1[e], e);
            extTempAvg[e] = averageSample(extTempSamples[e], extTemp[e], 1.0);
            plots[W::TempChart]->addSample(e + 1, extTempAvg[e]);
        }
        if (updateLabels)
            w.readings[W::ExtTemp]->setText(fixed(extTempAvg[0], 1));
    }

    const SDeviceId& id = device.getDeviceId();
    const QString deviceText = id.serialNumber + QLatin1Char(':')
        + QStringLiteral("%1").arg(quint8(id.address), 2, 16, QLatin1Char('0')).toUpper();
    monitorExport->appendSample(dataModel && dataModel->ChartExport.value(), deviceText,
        dataModel ? int(dataModel->ChartSamplesAvg.value()) : 1, info.getPhaseCount(), vin, vout,
        iout, extTemp, intTemp, vinAvg, voutAvg, ioutAvg, extTempAvg, intTempAvg);
}

// Status.

void MonitorPageCore::updateStatus(const Device& device, const SDeviceMonitorData& sample)
{
    QString old[W::statusLineCount];
    for (int line = 0; line < W::statusLineCount; ++line)
        old[line] = w.statusTexts[line]->text();

    const D::Lines lines = statusDecoder.decode(sample, device.getDeviceInfo().getPhaseCount());
    for (int line = 0; line < W::statusLineCount; ++line) {
        w.statusTexts[line]->setText(lines.line[line].text);
        lineSeverity[line] = lines.line[line].severity;
        w.statusIcons[line]->setPixmap(statusLedPixmap(lineSeverity[line]));
    }

    const QString mfrName = QStringLiteral("STATUS_MFR_SPECIFIC");
    const int mfr = sample.statusMfrSpecific;
    const struct {
        W::StatusLine line;
        const char* name;
        int value;
    } registers[] = {
        { W::VInLine, "STATUS_INPUT", sample.statusInput },
        { W::VOutLine, "STATUS_VOUT", sample.statusVout },
        { W::IOutLine, "STATUS_IOUT", sample.statusIout },
        { W::IntTempLine, "STATUS_MFR_SPECIFIC", mfr },
        { W::ExtTempLine, "STATUS_TEMPERATURE", sample.statusTemperature },
        { W::CmlLine, "STATUS_CML", sample.statusCml },
    };
    for (const auto& r : registers) {
        w.statusIcons[r.line]->setToolTip(statusToolTip(
            w.statusTexts[r.line]->text(), QLatin1String(r.name), r.value, mfrName, mfr));
    }

    static const char* const logNames[W::statusLineCount]
        = { "VIN", "VOUT", "IOUT", "IntTemp", "ExtTemp", "CML", "OFF", "POK" };
    for (int line = 0; line < W::statusLineCount; ++line)
        logStatusChange(QLatin1String(logNames[line]), old[line], w.statusTexts[line]->text());

    updateTabIcon();
}

QPixmap MonitorPageCore::statusLedPixmap(StatusSeverity severity)
{
    const char* image = "led_green_small.png";
    switch (severity) {
    case StatusSeverity::Fault:
        image = "led_red_small.png";
        break;
    case StatusSeverity::Warning:
        image = "led_yellow_small.png";
        break;
    case StatusSeverity::Off:
        image = "led_grey_small.png";
        break;
    case StatusSeverity::Ok:
        break;
    }
    // Each lamp loaded once: a load asks for the file's time, and every
    // sample sets every status line's lamp.
    static auto* loaded = new QHash<const char*, QPixmap>;
    auto found = loaded->find(image);
    if (found == loaded->end()) {
        QPixmap pixmap;
        pixmap.load(getImagePath(QLatin1String(image)));
        found = loaded->insert(image, pixmap);
    }
    return *found;
}

QString MonitorPageCore::statusToolTip(
    const QString& status, const QString& name1, int value1, const QString& name2, int value2)
{
    if (status.contains(D::ok()))
        return QString();
    if (value1 != 0)
        return QStringLiteral("%1 value %2").arg(name1, toHexString(value1, 2, true));
    if (value2 != 0)
        return QStringLiteral("%1 value %2").arg(name2, toHexString(value2, 2, true));
    return QString();
}

void MonitorPageCore::logStatusChange(QString name, QString oldStatus, QString newStatus)
{
    // The form's placeholder ("s" and the name) counts as OK.
    oldStatus.replace(QLatin1Char('s') + name, D::ok());
    if (oldStatus.compare(newStatus, Qt::CaseInsensitive) == 0)
        return;
    const QString message
        = tr("Changed status of %1 from '%2' to '%3'").arg(name, oldStatus, newStatus);
    const bool stateLine = name == QLatin1String("POK") || name == QLatin1String("OFF");
    if (!newStatus.contains(D::ok(), Qt::CaseInsensitive) && !stateLine)
        qWarning().noquote() << message;
    else
        qCritical().noquote() << message;
}

void MonitorPageCore::updateTabIcon()
{
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    int led = -1;
    if (device && device->hasActiveConfiguration() && device->isFwSupported()
        && MonitoringManager::instance()->isRunning()) {
        StatusSeverity worst = StatusSeverity::Ok;
        for (StatusSeverity severity : lineSeverity)
            worst = qMax(worst, severity);
        led = int(worst);
    }
    // Every sample comes here: an unchanged LED neither loads its image again
    // nor lays out the tab bar.
    if (led == tabLed && tabShowsOwnIcon())
        return;
    QIcon icon;
    if (led >= 0) {
        icon = QIcon(statusLedPixmap(StatusSeverity(led)));
    } else {
        const QIcon grey(getImagePath(QStringLiteral("led_grey_small.png")));
        const QSize size = grey.availableSizes().value(0);
        icon = QIcon(grey.pixmap(size, QIcon::Disabled, QIcon::Off));
    }
    if (setTabIcon(icon)) {
        tabLed = led;
        tabLedIcon = icon;
    }
}
