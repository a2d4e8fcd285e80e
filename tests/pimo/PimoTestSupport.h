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

namespace vrctest {

// The newest Pimo firmware revision the catalogue knows.
const QString newest = QStringLiteral("RevA 01.05.14");

// One firmware revision of each Pimo OTP layout class.
const char* const classRevisions[]
    = { "RevA 01.02.44", "RevA 01.02.60", "RevA 01.02.63", "RevA 01.02.66", "RevA 01.05.14" };

} // namespace vrctest
