#pragma once

#include "OtpMap.h"
#include "SDeviceAnomalyData.h"
#include "SDeviceId.h"
#include "SDeviceInfo.h"
#include "SDeviceMonitorData.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class CommonDataModel;
class DataModelBase;
class DMTDouble;

// One device found on a bus: its identifier, its identification record, the
// last telemetry sample and anomaly report, and a parameter model and OTP map
// of its own that hold the configuration the device carries. Lives on the GUI
// thread; DeviceManager creates, feeds and deletes it.
class Device : public QObject {
    Q_OBJECT

public:
    Device(const QString& serialNumber, int address);
    ~Device() override;

    // "adapter:0xAA": the adapter's serial number and the bus address, the
    // SDeviceId text; it tells apart devices of one model at one address.
    QString getIdText() const;
    const SDeviceId& getDeviceId() const { return deviceId; }

    // GUI thread. Worker threads read copies through DeviceManager.
    const SDeviceInfo& getDeviceInfo() const { return deviceInfo; }
    SDeviceInfo& getDeviceInfo() { return deviceInfo; }
    // Takes over the record: figures, flags, texts and images; the model facts
    // and layout are rebuilt from the texts. A RAM device counts as OTP while
    // the "Treat RAM as OTP" option is on.
    void setDeviceInfo(const SDeviceInfo& info);

    const SDeviceMonitorData& getMonitorData() const { return monitorData; }
    void setMonitorData(const SDeviceMonitorData& data) { monitorData = data; }
    const SDeviceAnomalyData& getAnomalyData() const { return anomalyData; }
    void setAnomalyData(const SDeviceAnomalyData& data) { anomalyData = data; }

    const OtpMapBase* getOtpMap() const { return otpMap; }
    OtpMapBase* getOtpMap() { return otpMap; }
    const CommonDataModel* getDataModel() const { return dataModel; }
    CommonDataModel* getDataModel() { return dataModel; }

    // Creates the family's own parameter model and OTP map for the device's
    // type, model and revision (replacing any earlier pair), and fills them
    // from the OTP image when the device's configuration is known.
    void createDataModel();
    // The own model takes the source's values, the OTP map regenerates and
    // interprets them again; the configuration then counts as loaded.
    void loadConfiguration(DataModelBase& source, eInterpretType type);
    // A successful PMBus write of command with value.
    void recordPmBusWrite(int command, int value);
    // Brings the device's trims and stored calibration into a family model.
    void copyTrimValues(CommonDataModel* model);
    void copyCalibrationValues(CommonDataModel* model, bool currentCal, bool extTempCal);

    // The flags may be read on any thread.
    bool isInitialized() const { return initialized; }
    void setInitialized(bool on) { initialized = on; }
    bool isFwSupported() const { return fwSupported; }
    void setFwSupported(bool on) { fwSupported = on; }
    bool isFwReleased() const { return fwReleased; }
    void setFwReleased(bool on) { fwReleased = on; }
    bool isReadbackDone() const { return readbackDone; }
    void setReadbackDone(bool on) { readbackDone = on; }
    bool isConfigurationLoaded() const { return configurationLoaded; }

    bool isPreConfigured() const;
    bool runsStoredConfiguration() const;
    bool hasActiveConfiguration() const;
    bool isConfigurationKnown() const;
    bool isVInFbDivKnown() const;
    bool isVOutFbDivKnown() const;
    bool isIoutReadFactorKnown() const;
    bool hasVirtualIoutCalParams(int index) const;
    bool hasVirtualExtTempCalParams(int index) const;
    bool isExtTempCalibrated(int sensor) const;
    bool isIntTempCalibrated() const;

    // Telemetry words in engineering units. The factors are the own model's
    // parameters (NaN without a model).
    double convertVIn(int raw) const;
    double convertVOut(int raw) const;
    int encodeVOut(double volts) const;
    // Whether the volts fit the VOUT_COMMAND word unclipped: a known, non-zero
    // divider in direct mode, a value from 0 to the format's largest.
    bool isVOutEncodable(double volts) const;
    double convertIOut(int raw, bool rawFormat) const;
    double convertIntTemp(int raw) const;
    double convertExtTemp(int raw, int sensor) const;

    // PMBus LINEAR11: 5-bit exponent over an 11-bit signed mantissa.
    static double linear11(int raw);

private:
    double factor(const DMTDouble* value) const;
    bool monitorsUsingPmBus() const;
    // 2^e, e the signed exponent in VOUT_MODE bits 4..0.
    double voutModeScale() const;
    // The known-factor tests: loaded, else not while virtual OTP is loaded,
    // else what the OTP says.
    bool isFactorKnown(bool programmed) const;

    SDeviceId deviceId;
    SDeviceInfo deviceInfo;
    SDeviceMonitorData monitorData;
    SDeviceAnomalyData anomalyData;
    OtpMapBase* otpMap = nullptr;
    CommonDataModel* dataModel = nullptr;
    std::atomic<bool> initialized { false };
    bool fwSupported = false;
    bool fwReleased = false;
    bool configurationLoaded = false;
    bool readbackDone = false;
};
