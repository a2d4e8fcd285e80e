#pragma once

#include <QString>
#include <QStringList>

// Device list, selection and configuration tracking. So far only the single
// object, which registers the device records for queued signals, and the
// supported firmware table are here.
class DeviceManager {
public:
    // The single manager, created on first use on the GUI thread before the
    // worker threads start.
    static DeviceManager* instance();

    // Supported firmware revisions of a device type, newest first. A non-empty
    // prefix keeps the revisions that start with it (ignoring case); a model
    // restricts the list to the revision range of its controller.
    static QStringList getSupportedFirmware(
        int deviceType, const QString* prefix, const QString* model);
    // The newest of those revisions, or "" when there is none.
    static QString getLatestFirmware(int deviceType, const QString* prefix, const QString* model);

private:
    // Registers "SDeviceId", "SDeviceInfo", "SDeviceMonitorData" and
    // "SDeviceAnomalyData".
    DeviceManager();
};
