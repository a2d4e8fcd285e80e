#pragma once

#include "SDeviceId.h"

#include <QDockWidget>
#include <QList>

namespace Ui {
class AnomalyViewer;
}
class Device;
class GaussianPlot;
class MonitoringPlot;
class QLabel;

// The dock of a device's anomaly-detection reports: the minimum, maximum,
// mean and standard deviation of load current, output voltage and the major
// and minor component, each quantity on a monitoring plot, the buffer's
// flags, optionally the normal distribution of the output power, and the
// button that opens an eigenvector view. Follows the monitoring manager; the
// main window builds it once.
class AnomalyViewer : public QDockWidget {
    Q_OBJECT

public:
    explicit AnomalyViewer(QWidget* parent = nullptr);
    ~AnomalyViewer() override;

    Ui::AnomalyViewer* form() const { return ui; }
    MonitoringPlot* loadCurrent() const { return loadCurrentPlot; }
    MonitoringPlot* outputVoltage() const { return outputVoltagePlot; }
    MonitoringPlot* minor() const { return minorPlot; }
    MonitoringPlot* major() const { return majorPlot; }
    GaussianPlot* powerDistribution() const { return powerDistPlot; }
    // The status labels over the load current, output voltage, minor, major
    // and distribution plot.
    QList<QLabel*> statusNotes() const;
    int distributionMin() const { return distMin; }
    int distributionMax() const { return distMax; }

    // Whether the device runs anomaly-detection firmware (a Pimo from
    // RevA 01.05.01): only such a device is given a test mode.
    static bool hasAnomalyFirmware(const Device& device);

public slots:
    void initializePlots();
    // SET: shows the chosen test mode and writes it to the selected device.
    void on_pbTest_clicked();
    void on_cPlotPowerDist_toggled();
    void refreshUi();
    void deviceAnomalyed(const SDeviceId& deviceId, bool anomalyReadings);
    void startPlots();
    void stopPlots();
    void clearPlots();
    void on_pbEigenvectors_clicked();

private:
    // The chosen test mode in lMode, upper case: green for the normal mode.
    void showTestMode();
    void writeTestMode();
    QList<MonitoringPlot*> statisticPlots() const;

    Ui::AnomalyViewer* ui;
    MonitoringPlot* loadCurrentPlot = nullptr;
    MonitoringPlot* outputVoltagePlot = nullptr;
    GaussianPlot* powerDistPlot = nullptr;
    MonitoringPlot* minorPlot = nullptr;
    MonitoringPlot* majorPlot = nullptr;
    QLabel* loadCurrentNote = nullptr;
    QLabel* outputVoltageNote = nullptr;
    QLabel* minorNote = nullptr;
    QLabel* majorNote = nullptr;
    QLabel* powerDistNote = nullptr;
    int distMin = -10;
    int distMax = 50;
};
