#pragma once

#include "MonitorStatusDecoder.h"
#include "SDeviceId.h"
#include "ui_BelvantaMonitorTab.h"

#include <QPixmap>
#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class MonitorPageCore;
class Device;
class MonitorAveragingWindow;
class QIcon;
class QLabel;
struct SDeviceMonitorData;

// The Belvanta "Status && Monitor" page: live readings, charts and status
// lines of the selected device, and its clear-faults, VOUT, power and
// monitoring controls. The form and the slots are the page's; the logic is the
// shared monitor page core, given the Belvanta OPERATION codes, status bits and
// chart series.
class BelvantaMonitorTab : public QScrollArea, public Ui::BelvantaMonitorTab {
    Q_OBJECT

public:
    BelvantaMonitorTab(QWidget* parent, QObject* dataModel);

    MonitorPageCore* core() const { return pageCore; }

    // Sets the icon of the page's tab; false when the page has no tab.
    bool setTabIcon(const QIcon& icon);
    // A message label over a chart: blue on white, 14 pixels.
    static QLabel* createPlotMessageLabel(QWidget* parent);
    // Marks the readings the selected device cannot convert.
    void showUnknownScalarWarnings();

    // Status lines: texts, LEDs by severity, tool tips, the change log and
    // the tab icon.
    void updateStatus(const Device* device, const SDeviceMonitorData& sample);
    void updateTabIcon();
    static QString decodeStatusBits(int value, const QList<SStatusBit>& bits);
    static QPixmap statusLedPixmap(StatusSeverity severity);
    static QString statusToolTip(
        const QString& status, const QString& name1, int value1, const QString& name2, int value2);
    static void logStatusChange(QString name, QString oldStatus, QString newStatus);

    // Readings of the device's last sample: averaged, charted, exported, and
    // in the labels when asked.
    void updateReadings(const Device* device, bool updateLabels);
    // Adds the value to the window under the averaging parameters; the mean.
    double calcAverage(MonitorAveragingWindow& history, double value, double skipScale);
    void setReadingsVisible(bool visible);
    void setReadingsEnabled(bool enabled);
    void setStatusVisible(bool visible);
    void setStatusEnabled(bool enabled);

public slots:
    void deviceStateChanged();
    void refreshUi();
    void plotNoSample();
    void startPlots();
    void stopPlots();
    void clearPlots();
    void deviceMonitored(SDeviceId deviceId, bool monitorReadings);
    void initializePlots();
    void showIOutPhases();
    void updatePlotRanges();
    void on_pbClearFaults_clicked();
    void pmBusSendByteDone(void* correlator, SDeviceId deviceId, int command, QString error);
    void on_pbApplyVout_clicked();
    void pmBusWriteWordDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void on_pbOperationCmd_clicked();
    void on_pbOperationCode_clicked();
    void pmBusWriteByteDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void on_pbControlPin_clicked();
    void setControlPinDone(void* correlator, QString serialNumber, bool on, QString error);
    void on_pbMonitoring_clicked();

private:
    QString currentText(const Device& device, const double* averages) const;

    CommonDataModel* commonDataModel;
    BelvantaDataModel* belvantaDataModel;
    MonitorPageCore* pageCore;
};
