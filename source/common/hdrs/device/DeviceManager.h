#pragma once

#include "SDeviceAnomalyData.h"
#include "SDeviceId.h"
#include "SDeviceInfo.h"
#include "SDeviceMonitorData.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class DMTValue;
class Device;

// The devices found on the adapters' buses: creates a Device for every slave
// the scan announces, has it identified, keeps the list and the selection,
// relays telemetry and anomaly polls, and announces every change. Lives on the
// GUI thread.
//
// The PmBus manager's workers run on their own thread and never hold a
// Device*: they name devices by SDeviceId and read copies of a device's record
// through snapshotDevice(), taken under the list lock. The GUI thread changes
// the list, and the record of a listed device, only under that lock.
class DeviceManager : public QObject {
    Q_OBJECT

public:
    // The single manager, created on first use on the GUI thread before the
    // worker threads start.
    static DeviceManager* instance();
    ~DeviceManager() override;

    // Wires the slave manager's announcements and the PmBus manager's replies;
    // called once the worker threads run.
    void initialize();
    void uninitialize();

    // All devices in order of creation, or only the initialised ones.
    QList<Device*> getDevices(bool all) const;
    Device* getSelectedDevice() const { return selected; }
    Device* getSelectedDeviceOfType(int deviceType) const;
    void selectDevice(Device* device);
    void selectDevice(const SDeviceId& deviceId);
    // By adapter serial number and address; the device type plays no part.
    Device* findDevice(const SDeviceId& deviceId) const;
    Device* findDeviceBySerial(const QString& mfrSerial) const;
    bool isSelected(const SDeviceId& deviceId) const;
    // Hands a new record to a listed device and announces it.
    void updateDeviceInfo(const SDeviceId& deviceId, const SDeviceInfo& info);

    // Queue a telemetry or anomaly poll; the answer comes as deviceMonitored
    // or deviceAnomalyed.
    void monitorDevice(const SDeviceId& deviceId, bool monitorReadings);
    void anomalyDevice(const SDeviceId& deviceId, bool anomalyReadings);

    // One information line about a device event.
    void logDeviceEvent(const QString& text, Device* device);

    // Any thread. A copy of a listed device's record and initialised flag;
    // false when no device is listed for the identifier. While the device is
    // being identified, the record is the one identification stored last.
    bool snapshotDevice(const SDeviceId& deviceId, SDeviceInfo* info, bool* initialized) const;
    // Any thread: identification stores the record it is filling, for the
    // steps after it that look the device up. False when the device is no
    // longer listed. The Device itself takes the record from the reply.
    bool storeIdentification(const SDeviceId& deviceId, const SDeviceInfo& info);
    // Any thread: the text of the global device model.
    QString currentDeviceModelText() const;

    // Supported firmware revisions of a device type, newest first. A non-empty
    // prefix keeps the revisions that start with it (ignoring case); a model
    // restricts the list to the revision range of its controller.
    static QStringList getSupportedFirmware(
        int deviceType, const QString* prefix, const QString* model);
    // The newest of those revisions, or "" when there is none.
    static QString getLatestFirmware(int deviceType, const QString* prefix, const QString* model);
    // The record runs firmware whose revision is in the supported list of its
    // type and model (exact text).
    static bool isFirmwareSupported(const SDeviceInfo& info);

    // Temporary neighbour of the configuration tracking (replaced by it):
    // the outstanding edits of the selected device whose configuration is
    // loaded, the recording of a write, and the write replies passed on.
    const QList<DMTValue*>& getVotpEdits() const { return votpEdits; }
    const QList<DMTValue*>& getNonVotpEdits() const { return nonVotpEdits; }
    void recomputeEdits();
public slots:
    void writeToChipDone(const SDeviceId& deviceId, const QString& error);
private slots:
    void updateEdit(DMTValue* value);
    void writeRegistersDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks,
        const QString& error);
    void virtualOtpSequenceDone(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QList<int>& requestedOtpAddresses,
        const SDeviceInfo& deviceInfo, const QString& error);
private:
    QList<DMTValue*> votpEdits;
    QList<DMTValue*> nonVotpEdits;
public:
signals:
    void deviceAdded(const Device& device);
    void deviceRemoved(const Device& device);
    void deviceSelected(const Device* device);
    void deviceMonitored(SDeviceId deviceId, bool monitorReadings, QString error);
    void deviceAnomalyed(SDeviceId deviceId, bool anomalyReadings, QString error);
    void deviceConfigured(const Device& device);
    void deviceProgrammed(const Device& device);
    void deviceInfoChanged(const Device& device);
    void deviceReset(SDeviceId deviceId);
    void editsChanged();
    void deviceWriteDone(void* correlator, SDeviceId deviceId, QString error);

private slots:
    void slaveAdded(const QString& serialNumber, char address);
    void slaveRemoved(const QString& serialNumber, char address);
    void discoverDeviceDone(void* correlator, const SDeviceId& deviceId,
        const SDeviceInfo& deviceInfo, const QString& error);
    void monitorDeviceDone(void* correlator, const SDeviceId& deviceId, bool monitorReadings,
        const SDeviceMonitorData& monitorData, const QString& error);
    void anomalyDeviceDone(void* correlator, const SDeviceId& deviceId, bool anomalyReadings,
        const SDeviceAnomalyData& anomalyData, const QString& error);

private:
    // Registers "SDeviceId", "SDeviceInfo", "SDeviceMonitorData" and
    // "SDeviceAnomalyData".
    DeviceManager();

    // Removes a device from the list under the lock; the caller deletes it.
    void unlist(Device* device);
    // Brings the global model record of the device's type to its model and
    // revision, on the GUI thread.
    void alignGlobalModel(const SDeviceInfo& info);
    // The working model takes the selected device's bus address.
    void writeAddressToWorkingModel(const Device& device);
    void syncWorkingModelWithDevice(const Device& device);
    static QString keyOf(const SDeviceId& deviceId);

    Device* selected = nullptr;
    QList<Device*> devices;

    // Guards `devices` and the records of listed devices against the workers'
    // reads, and the identification records below.
    mutable QMutex m_listLock;
    QHash<QString, SDeviceInfo> m_identifying;
    QString m_deviceModelText;
};
