#pragma once

#include <QString>
#include <QStringList>

// Device list, selection and configuration tracking. Only the supported
// firmware table is here so far.
class DeviceManager {
public:
    // Supported firmware revisions of a device type, newest first. A non-empty
    // prefix keeps the revisions that start with it (ignoring case); a model
    // restricts the list to the revision range of its controller.
    static QStringList getSupportedFirmware(
        int deviceType, const QString* prefix, const QString* model);
    // The newest of those revisions, or "" when there is none.
    static QString getLatestFirmware(int deviceType, const QString* prefix, const QString* model);
};
