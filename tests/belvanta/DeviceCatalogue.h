#pragma once

#include "DeviceImageServices.h"
#include "Settings.h"
#include "VendorManager.h"

#include <QStringList>

namespace vrctest {

// The image models answer from the real device catalogue: the global
// device-model options and the device layer's services.
inline void useDeviceCatalogue()
{
    globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
    DeviceImageServices::install();
}

// The catalogue's Belvanta models.
inline QStringList belvantaModels()
{
    QStringList models;
    for (const DMTOption& option : VendorManager::getDeviceModelOptions()) {
        if (int(option.second) == 4)
            models << option.first;
    }
    return models;
}

} // namespace vrctest
