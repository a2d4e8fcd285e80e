#pragma once

#include "SDeviceId.h"
#include "ui_BelvantaMonitorTab.h"

#include <QScrollArea>

class BelvantaDataModel;
class CommonDataModel;
class MonitorPageCore;
class QIcon;
class QLabel;

// The Belvanta "Status && Monitor" page: live readings, charts and status
// lines of the selected device, and its clear-faults, VOUT, power and
// monitoring controls. The form and the slots are the page's; the logic is the
// shared monitor page core, given the Belvanta OPERATION codes.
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
    void connectSources();

    CommonDataModel* commonDataModel;
    BelvantaDataModel* belvantaDataModel;
    MonitorPageCore* pageCore;
};
