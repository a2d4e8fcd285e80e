#pragma once

#include "ui_PimoMonitorTab.h"

#include <QScrollArea>

class CommonDataModel;
class MonitorPageCore;
class PimoDataModel;
struct SDeviceId;

// The Pimo "Status && Monitor" page: live readings, charts and status lines
// of the selected device, and its clear-faults, VOUT, power and monitoring
// controls. The form and the slots are the page's; the logic is the shared
// monitor page core, given the Pimo OPERATION codes and phase count.
class PimoMonitorTab : public QScrollArea, public Ui::PimoMonitorTab {
    Q_OBJECT

public:
    PimoMonitorTab(QWidget* parent, QObject* dataModel);

    MonitorPageCore* core() const { return pageCore; }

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
    CommonDataModel* dataModel;
    PimoDataModel* familyModel;
    MonitorPageCore* pageCore = nullptr;
};
