#pragma once

#include "DeviceImageServices.h"
#include "OtpMap.h"
#include "Settings.h"
#include "VendorManager.h"

#include <QString>

#include <functional>

// The real catalogue for the image tests, installed for the life of the
// object; the offered models are the global device model's options. A test
// chooses the current device model and OTP map itself, and may hand out its
// own family maps.
class ImageTestServices : public DeviceImageServices {
public:
    ImageTestServices()
    {
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
        ImageServices::install(this);
    }
    ~ImageTestServices() override { ImageServices::install(nullptr); }

    QString currentDeviceModel() const override { return currentModel; }
    const OtpMapBase* currentOtpMap() const override { return currentMap; }
    OtpMapBase* createOtpMap(int deviceType) const override
    {
        return mapFactory ? mapFactory(deviceType) : DeviceImageServices::createOtpMap(deviceType);
    }

    QString currentModel;
    const OtpMapBase* currentMap = nullptr;
    std::function<OtpMapBase*(int)> mapFactory;
};
