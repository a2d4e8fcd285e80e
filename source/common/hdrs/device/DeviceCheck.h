#pragma once
// Temporary neighbour of the device operation preconditions (replaced by them).
#include <QString>
class Device;
class QWidget;
class DeviceCheck {
public:
    static bool checkNotNull(QWidget* parent, Device* device, const QString& operation);
    static bool checkFwSupported(QWidget* parent, Device* device, const QString& operation);
    static bool checkConfigurationKnown(QWidget* parent, Device* device, const QString& operation);
};
