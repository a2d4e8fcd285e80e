#include "DeviceImageServices.h"

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "ModelInformation.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "Settings.h"
#include "VendorManager.h"

SImageModelFacts DeviceImageServices::modelFacts(const QString& model) const
{
    const ModelInformation info(model, true);
    SImageModelFacts facts;
    facts.model = info.model;
    facts.isRD51xx = info.isRD51xx;
    facts.isRD52xx = info.isRD52xx;
    facts.isRD54xx = info.isRD54xx;
    facts.generalFeatures = info.generalFeatures;
    facts.phaseCount = info.phaseCount;

    // The model facts' device type is that of the offered models only. A
    // controller name outside the catalogue (RD5102, RD5201) keeps the family
    // of its controller.
    const QMap<QString, SVendorModel> catalogue = VendorManager::getModelMap();
    const auto record = catalogue.constFind(model);
    if (record != catalogue.constEnd())
        facts.deviceType = record->deviceType;
    else if (info.isRD54xx)
        facts.deviceType = 5;
    else if (info.isRD51xx || info.isRD52xx)
        facts.deviceType = 4;
    facts.revision = DeviceManager::getLatestFirmware(facts.deviceType, nullptr, &model);
    return facts;
}

QString DeviceImageServices::latestFirmware(int deviceType) const
{
    return DeviceManager::getLatestFirmware(deviceType, nullptr, nullptr);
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

std::unique_ptr<OtpMapBase> DeviceImageServices::newFamilyOtpMap(int deviceType)
{
    switch (deviceType) {
    case 4:
        return std::make_unique<BelvantaOtpMap>();
    case 5:
        return std::make_unique<PimoOtpMap>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CommonDataModel> DeviceImageServices::newFamilyDataModel(int deviceType)
{
    switch (deviceType) {
    case 4:
        return std::make_unique<BelvantaDataModel>(DEVICE_MODEL);
    case 5:
        return std::make_unique<PimoDataModel>(DEVICE_MODEL);
    default:
        return nullptr;
    }
}

OtpMapBase* DeviceImageServices::createOtpMap(int deviceType) const
{
    return newFamilyOtpMap(deviceType).release();
}

QMap<int, int> DeviceImageServices::registerImage(const SDeviceInfo& info) const
{
    return info.registers;
}

SImageDeviceFacts DeviceImageServices::deviceFacts(const SDeviceInfo& info) const
{
    SImageDeviceFacts facts;
    facts.deviceType = info.deviceType;
    facts.revision = info.mfrRevision;
    facts.serial = info.mfrSerial;
    facts.phaseCount = info.getPhaseCount();
    return facts;
}

int DeviceImageServices::deviceRegAddress(
    int deviceType, const QString& registerName, bool warn) const
{
    return ::deviceRegAddress(deviceType, registerName, warn);
}

bool DeviceImageServices::isLoadedDeviceModel(const CommonDataModel& model, int) const
{
    for (const Device* device : DeviceManager::instance()->getDevices(true)) {
        if (device->getDataModel() == &model)
            return device->isConfigurationLoaded();
    }
    return false;
}

void DeviceImageServices::install()
{
    static const DeviceImageServices services;
    ImageServices::install(&services);
}
