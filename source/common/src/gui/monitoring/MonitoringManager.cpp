#include "MonitoringManager.h"

#include "Device.h"
#include "DeviceManager.h"

#include <QTimerEvent>

MonitoringManager* MonitoringManager::instance()
{
    static MonitoringManager* manager = new MonitoringManager();
    return manager;
}

MonitoringManager::MonitoringManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("MonitoringManager"));
    DeviceManager* devices = DeviceManager::instance();
    connect(devices, &DeviceManager::deviceMonitored, this, &MonitoringManager::deviceMonitorDone);
    connect(devices, &DeviceManager::deviceAnomalyed, this, &MonitoringManager::deviceAnomalyDone);
}

void MonitoringManager::start()
{
    if (monitorTimerId == 0)
        monitorTimerId = startTimer(monitorPeriodMs, Qt::CoarseTimer);
    if (anomalyTimerId == 0)
        anomalyTimerId = startTimer(anomalyPeriodMs, Qt::CoarseTimer);
    emit started();
}

void MonitoringManager::stop()
{
    if (monitorTimerId != 0) {
        killTimer(monitorTimerId);
        monitorTimerId = 0;
    }
    if (anomalyTimerId != 0) {
        killTimer(anomalyTimerId);
        anomalyTimerId = 0;
    }
    emit stopped();
}

void MonitoringManager::timerEvent(QTimerEvent* event)
{
    if (paused)
        return;
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    // A device still in its bootloader or in discovery is not polled: a NAK
    // would drop it from the list.
    if (!device || !device->isInitialized() || !device->isFwSupported()
        || !device->hasActiveConfiguration())
        return;
    const SDeviceId deviceId = device->getDeviceId();
    const bool readings = device->isConfigurationKnown();

    // Counted before the request: a reply may come back within the call.
    if (event->timerId() == monitorTimerId && monitorPending == 0) {
        ++monitorPending;
        DeviceManager::instance()->monitorDevice(deviceId, readings);
    }
    if (event->timerId() == anomalyTimerId && anomalyPending == 0) {
        ++anomalyPending;
        DeviceManager::instance()->anomalyDevice(deviceId, readings);
    }
}

bool MonitoringManager::isAnnounced(const SDeviceId& deviceId, const QString& error) const
{
    DeviceManager* devices = DeviceManager::instance();
    if (!devices->isSelected(deviceId))
        return false;
    const Device* device = devices->getSelectedDevice();
    return device->isInitialized() && error.isEmpty() && !paused;
}

void MonitoringManager::deviceMonitorDone(
    const SDeviceId& deviceId, bool monitorReadings, const QString& error)
{
    --monitorPending;
    if (isAnnounced(deviceId, error))
        emit deviceMonitored(deviceId, monitorReadings);
}

void MonitoringManager::deviceAnomalyDone(
    const SDeviceId& deviceId, bool anomalyReadings, const QString& error)
{
    --anomalyPending;
    if (isAnnounced(deviceId, error))
        emit deviceAnomalyed(deviceId, anomalyReadings);
}
