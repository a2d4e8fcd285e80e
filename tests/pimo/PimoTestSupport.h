#pragma once

#include "DeviceImageServices.h"
#include "Settings.h"
#include "VendorManager.h"

// The maps answer from the real catalogue: the offered models as options of
// the global device model, which names the given model.
inline void useCatalogue(const QString& currentModel = QStringLiteral("RD5401P01"))
{
    DeviceImageServices::install();
    globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
    globalDeviceModel.setValue(currentModel);
}
