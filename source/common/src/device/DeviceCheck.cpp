// Temporary neighbour of the device operation preconditions (replaced by them).
#include "DeviceCheck.h"
#include "Device.h"
#include <QMessageBox>
namespace {
bool fail(
    QWidget* parent, const QString& op, const char* reason, const char* title, const char* text)
{
    qWarning("%s",
        qPrintable(QStringLiteral("Operation '%1' failed: %2").arg(op, QLatin1String(reason))));
    QMessageBox::critical(parent, QObject::tr(title), QObject::tr(text).arg(op));
    return false;
}
} // namespace
bool DeviceCheck::checkNotNull(QWidget* parent, Device* device, const QString& operation)
{
    return device ? true
                  : fail(parent, operation, "no device selected", "No Device Selected",
                      "You need to select a device before %1 can proceed.");
}
bool DeviceCheck::checkFwSupported(QWidget* parent, Device* device, const QString& operation)
{
    return device->isFwSupported()
        ? true
        : fail(parent, operation, "device not running supported firmware",
            "Device Not Running Supported Firmware",
            "The selected device is not running a supported firmware version, so %1 cannot "
            "proceed.");
}
bool DeviceCheck::checkConfigurationKnown(QWidget* parent, Device* device, const QString& operation)
{
    return device->isConfigurationKnown()
        ? true
        : fail(parent, operation, "device configuration unknown", "Device Configuration Unknown",
            "The selected device has an unknown configuration, so %1 cannot proceed.");
}
