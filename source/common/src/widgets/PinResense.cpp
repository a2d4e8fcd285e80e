#include "PinResense.h"

#include "BusyState.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceUtilities.h"
#include "PmBusManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPointer>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PinResense", text);
}

} // namespace

namespace PinResense {

QString request(QWidget* page, Device& device)
{
    OtpMapBase* map = device.getOtpMap();
    CommonDataModel* model = device.getDataModel();
    if (!map || !model)
        return tr("The device has no configuration to generate an OTP image from.");
    // Not every family's generation reports success (the Belvanta one never
    // does): what counts is the image it leaves.
    map->generate(*model, device.getDeviceInfo().mfrRevision, true);
    const QMap<int, int> image = map->getOtpData();
    if (image.isEmpty())
        return tr("The OTP image could not be generated from the device's configuration.");
    // Busy first: a manager on this thread answers before the call returns.
    // Entering it runs pending events, which can remove and delete the device:
    // its id is taken before, and the device looked up again after.
    const SDeviceId deviceId = device.getDeviceId();
    const QPointer<Device> before(&device);
    setApplicationBusy(true);
    if (!DeviceUtilities::isPresent(before, deviceId)) {
        // Nothing is sent, so no reply would end the busy state.
        setApplicationBusy(false);
        DeviceUtilities::deviceAfterDialog(page, before, deviceId);
        return QString();
    }
    PmBusManager::instance()->requestVirtualOtpSequence(page, deviceId, image);
    return QString();
}

void finish(QWidget* page, const QString& error)
{
    setApplicationBusy(false);
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Re-sense pins failed with error: %1").arg(error);
        QMessageBox::critical(
            page, tr("Re-sense Pins Failed"), tr("Re-sense pins failed"), QMessageBox::Ok);
    } else {
        qCritical().noquote() << QStringLiteral("Re-sense pins completed successfully");
    }
}

} // namespace PinResense
