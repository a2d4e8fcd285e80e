#pragma once

#include "AdapterSerial.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSettings>
#include <QThread>
#include <QTimerEvent>

namespace monitoringtest {

using vrctest::serial;

inline DeviceManager* dm()
{
    return DeviceManager::instance();
}

inline MonitoringManager* mm()
{
    return MonitoringManager::instance();
}

// The manager's timers with their periods, as the event dispatcher has them.
inline QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

// Delivers one tick of the manager's timer of that period; false when no
// such timer runs.
inline bool tick(int periodMs)
{
    for (const auto& timer : timersOf(mm())) {
        if (timer.interval == periodMs) {
            QTimerEvent event(timer.timerId);
            QCoreApplication::sendEvent(mm(), &event);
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

// A Pimo identification record from the device's own tables: pre-configured
// (the configuration marker and a switching frequency) or not, with the
// virtual OTP loaded or not.
inline SDeviceInfo pimoRecord(bool preConfigured, bool votpLoaded)
{
    const QString revision = QStringLiteral("RevA 01.02.70");
    SDeviceInfo info;
    info.deviceType = 5;
    info.isFirmware = true;
    info.isOtp = true;
    info.mfrModel = QStringLiteral("RD5401P01");
    info.mfrRevision = revision;
    info.initializeForDeviceType();
    info.otp.insert(info.romFileLayout.getParamStatusAddress(), preConfigured ? 0xFFFD : 0xFFFF);
    info.registers.insert(
        deviceRegAddress(5, QStringLiteral("VRC_FGFREQ2"), true, revision), 0x190);
    // Identification sets bit 1; bit 0 is the loaded virtual OTP.
    info.registers.insert(deviceRegAddress(5, QStringLiteral("CMC_VOTPCS"), true, revision),
        0x2 | (votpLoaded ? 0x1 : 0));
    return info;
}

// The global models and the device list, ready for simulated Pimo and
// Belvanta devices.
inline void startDeviceListForSimulatedFamilies()
{
    initializeGlobalModels();
    // The Pimo firmware with an anomaly buffer is not a released one.
    allowUnsupportedRev.setValue(true);
    // Identification reads the restricted OTP words.
    QSettings().setValue(QStringLiteral("secrets/otpAccessCode"), QStringLiteral("A5C3"));
    dm()->initialize();
}

// The global models and the device list with its workers parked, and a
// pre-configured Pimo at the id's adapter and address, found and identified
// as the workers would have it. Returns the device.
inline Device* startWithParkedPimo(QThread& parked, const SDeviceId& id)
{
    initializeGlobalModels();
    startDeviceListWithParkedWorkers(parked);
    emit SlaveManager::instance()->slaveAdded(id.serialNumber, id.address);
    emit PmBusManager::instance()->discoverDeviceDone(dm(), id, pimoRecord(true, false), QString());
    return dm()->findDevice(id);
}

} // namespace monitoringtest
