#pragma once

#include "MonitoringManager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>

namespace monitoringtest {

// The manager's timers with their periods, as the event dispatcher has them.
inline QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

// Delivers one tick of the manager's timer of that period; false when no
// such timer runs.
inline bool tick(int periodMs)
{
    MonitoringManager* manager = MonitoringManager::instance();
    for (const auto& timer : timersOf(manager)) {
        if (timer.interval == periodMs) {
            QTimerEvent event(timer.timerId);
            QCoreApplication::sendEvent(manager, &event);
            return true;
        }
    }
    return false;
}

inline bool tickMonitor()
{
    return tick(MonitoringManager::monitorPeriodMs);
}

inline bool tickAnomaly()
{
    return tick(MonitoringManager::anomalyPeriodMs);
}

} // namespace monitoringtest
