#pragma once

#include <QMap>
#include <QString>

class CommonDataModel;
class OtpMapBase;
struct SDeviceInfo;

// Catalogue facts of one device model as the image models need them.
struct SImageModelFacts {
    int deviceType = 0; // 4 Belvanta, 5 Pimo, 6 other makers; 0 or 1 when unknown
    QString model; // the model name
    QString revision; // newest supported firmware revision
    bool isRD51xx = false;
    bool isRD52xx = false;
    bool isRD54xx = false;
    int generalFeatures = 0; // firmware feature bits of the model's pages
    int phaseCount = 1;
};

// What the conversions from live registers read of a device record.
struct SImageDeviceFacts {
    int deviceType = 0;
    QString revision; // the device's firmware revision text
    QString serial; // the device's serial-number text
    int phaseCount = 1; // of the device's model
};

// What the image models need of the layers above them (device catalogue,
// global model records, family maps, device records). The device layer
// installs its implementation once at start-up; until then the defaults
// below answer: no catalogue, no current model, no family maps.
class ImageServices {
public:
    virtual ~ImageServices();

    // Catalogue facts of a model; an unknown model gives device type 0.
    virtual SImageModelFacts modelFacts(const QString& model) const;
    // Newest supported firmware revision of a device type ("" when none).
    virtual QString latestFirmware(int deviceType) const;
    // Text of the global device-model value.
    virtual QString currentDeviceModel() const;
    // Device type that the global device-model option list gives for a model
    // (option value truncated to an integer, 0 when absent).
    virtual int deviceTypeOfModel(const QString& model) const;
    // Manufacturer id, model and configuration id texts of a catalogue model.
    virtual void getMfrIds(
        const QString& model, QString& mfrId, QString& mfrModel, QString& mfrConfigId) const;
    // Manufacturer id + model -> device type, for entries with a configuration id.
    virtual QMap<QString, int> fwDeviceTypeMap() const;
    // Manufacturer id + model (+ configuration id) -> catalogue model name.
    virtual QMap<QString, QString> fwModelMap() const;
    // OTP map of the current global model record; null when it has none.
    virtual const OtpMapBase* currentOtpMap() const;
    // A new family OTP map (no parent) for device type 4 or 5; null otherwise.
    virtual OtpMapBase* createOtpMap(int deviceType) const;
    // Register image of a device (register address -> last known value).
    virtual QMap<int, int> registerImage(const SDeviceInfo& info) const;
    // Type, texts and phase count of a device record.
    virtual SImageDeviceFacts deviceFacts(const SDeviceInfo& info) const;
    // Address of a named register in the register map of a device type's
    // global model record; -1 when the map has no such register (then, with
    // warn set, a warning names it).
    virtual int deviceRegAddress(int deviceType, const QString& registerName, bool warn) const;
    // Whether the model is a device's own model and that device's
    // configuration is loaded.
    virtual bool isLoadedDeviceModel(const CommonDataModel& model, int deviceType) const;

    // The installed services (the defaults when none is installed).
    static const ImageServices& instance();
    // Installs services; the caller keeps ownership. Null restores the defaults.
    static void install(const ImageServices* services);
};

// Services that answer on the calling thread alone while the object lives
// (scopes nest), over the installed ones: a simulated device computes its
// images with its own model's facts, whatever the application's state.
class ScopedImageServices {
public:
    explicit ScopedImageServices(const ImageServices& services);
    ~ScopedImageServices();
    ScopedImageServices(const ScopedImageServices&) = delete;
    ScopedImageServices& operator=(const ScopedImageServices&) = delete;

private:
    const ImageServices* m_previous;
};
