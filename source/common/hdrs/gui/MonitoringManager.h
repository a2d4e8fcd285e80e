#pragma once

#include "SDeviceId.h"

#include <QObject>
#include <QString>

// The pacemaker of live telemetry: every 250 ms asks the device list for a
// telemetry sample of the selected device and every 200 ms for its anomaly
// buffer, with at most one request of each kind outstanding, and announces
// the usable replies. The values are read from the Device, where the device
// list stores them before it relays the reply. Lives on the GUI thread.
class MonitoringManager : public QObject {
    Q_OBJECT

public:
    static constexpr int monitorPeriodMs = 250;
    static constexpr int anomalyPeriodMs = 200;

    // The single manager, created on first use; creating it starts nothing.
    static MonitoringManager* instance();

    // Starts whichever timer is not running, then emits started().
    void start();
    // Kills the running timers, then emits stopped().
    void stop();
    bool isRunning() const { return monitorTimerId != 0 || anomalyTimerId != 0; }
    // While paused, ticks send nothing and replies are not announced.
    void pause() { paused = true; }
    void resume() { paused = false; }
    bool isPaused() const { return paused; }

signals:
    void started();
    void stopped();
    void deviceMonitored(SDeviceId deviceId, bool monitorReadings);
    void deviceAnomalyed(SDeviceId deviceId, bool anomalyReadings);

private slots:
    void deviceMonitorDone(const SDeviceId& deviceId, bool monitorReadings, const QString& error);
    void deviceAnomalyDone(const SDeviceId& deviceId, bool anomalyReadings, const QString& error);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    MonitoringManager();
    // Whether a reply is to be announced: still the selected, initialised
    // device, no error, not paused.
    bool isAnnounced(const SDeviceId& deviceId, const QString& error) const;

    bool paused = false;
    int monitorTimerId = 0;
    int monitorPending = 0;
    int anomalyTimerId = 0;
    int anomalyPending = 0;
};
