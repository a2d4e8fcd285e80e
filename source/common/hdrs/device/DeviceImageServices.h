#pragma once

#include "ImageServices.h"

#include <memory>

// Answers the image models' questions from the device catalogue, the global
// device model and the global model records. initializeGlobalModels()
// installs it before the first record is built.
class DeviceImageServices : public ImageServices {
public:
    // The family comes from the model's catalogue record: a model that is
    // not offered keeps its family and layout.
    SImageModelFacts modelFacts(const QString& model) const override;
    QString latestFirmware(int deviceType) const override;
    QString currentDeviceModel() const override;
    int deviceTypeOfModel(const QString& model) const override;
    void getMfrIds(const QString& model, QString& mfrId, QString& mfrModel,
        QString& mfrConfigId) const override;
    QMap<QString, int> fwDeviceTypeMap() const override;
    QMap<QString, QString> fwModelMap() const override;
    const OtpMapBase* currentOtpMap() const override;
    OtpMapBase* createOtpMap(int deviceType) const override;
    QMap<int, int> registerImage(const SDeviceInfo& info) const override;
    SImageDeviceFacts deviceFacts(const SDeviceInfo& info) const override;
    int deviceRegAddress(int deviceType, const QString& registerName, bool warn) const override;
    // True for the own model of a listed device whose configuration is
    // loaded, whichever device is selected.
    bool isLoadedDeviceModel(const CommonDataModel& model, int deviceType) const override;

    // A new OTP map of the family of deviceType; null for a type without one.
    static std::unique_ptr<OtpMapBase> newFamilyOtpMap(int deviceType);
    // A new data model (DEVICE_MODEL) of the family of deviceType, not yet
    // set up; null for a type without one.
    static std::unique_ptr<CommonDataModel> newFamilyDataModel(int deviceType);

    // Installs the one instance (idempotent).
    static void install();
};
