#include "DeviceImageServices.h"

#include "BelvantaOtpMap.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "ModelInformation.h"
#include "PimoOtpMap.h"
#include "Settings.h"
#include "VendorManager.h"

SImageModelFacts DeviceImageServices::modelFacts(const QString& model) const
{
    const ModelInformation info(model, false);
    SImageModelFacts facts;
    facts.deviceType = info.deviceType;
    facts.model = info.model;
    facts.revision = info.revision;
    facts.isRD51xx = info.isRD51xx;
    facts.isRD52xx = info.isRD52xx;
    facts.phaseCount = info.phaseCount;
    facts.featureMask = info.generalFeatures;
    return facts;
}

QString DeviceImageServices::currentDeviceModel() const
{
    return globalDeviceModel.toString();
}

int DeviceImageServices::deviceTypeOfModel(const QString& model) const
{
    return int(globalDeviceModel.optionValue(model));
}

void DeviceImageServices::getMfrIds(
    const QString& model, QString& mfrId, QString& mfrModel, QString& mfrConfigId) const
{
    VendorManager::getMfrIds(model, mfrId, mfrModel, mfrConfigId);
}

QMap<QString, int> DeviceImageServices::fwDeviceTypeMap() const
{
    return VendorManager::getFwDeviceTypeMap();
}

QMap<QString, QString> DeviceImageServices::fwModelMap() const
{
    return VendorManager::getFwModelMap();
}

const OtpMapBase* DeviceImageServices::currentOtpMap() const
{
    return currentGlobalModel ? currentGlobalModel->otpMap : nullptr;
}

OtpMapBase* DeviceImageServices::createOtpMap(int deviceType) const
{
    switch (deviceType) {
    case 4:
        return new BelvantaOtpMap();
    case 5:
        return new PimoOtpMap();
    default:
        return nullptr;
    }
}

QString DeviceImageServices::latestFirmware(int deviceType) const
{
    return DeviceManager::getLatestFirmware(deviceType, nullptr, nullptr);
}

int DeviceImageServices::deviceRegAddress(
    int deviceType, const QString& registerName, bool warn) const
{
    return ::deviceRegAddress(deviceType, registerName, warn);
}

void DeviceImageServices::install()
{
    static const DeviceImageServices services;
    ImageServices::install(&services);
}
