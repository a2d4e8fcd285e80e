#pragma once

#include "SDeviceAnomalyData.h"
#include "SDeviceId.h"
#include "SDeviceInfo.h"
#include "SDeviceMonitorData.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class Device;
class DMTValue;

// The devices found on the adapters' buses: creates a Device for every slave
// the scan announces, has it identified, keeps the list and the selection,
// relays telemetry and anomaly polls, and announces every change. Lives on the
// GUI thread.
//
// It also follows every device write, reset, jump and programming reply and
// keeps the devices' records in line with them, remembers configurations the
// application wrote (the device cache), and keeps the selected device's
// outstanding edits (DeviceManager.cpp, tracking part).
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
    // Connects the set signal of every global record's parameter model; run
    // again for records built after initialize().
    void followGlobalModels();

    // All devices in order of creation, or only the initialised ones.
    QList<Device*> getDevices(bool all) const;
    Device* getSelectedDevice() const { return selected; }
    Device* getSelectedDeviceOfType(int deviceType) const;
    void selectDevice(Device* device);
    void selectDevice(const SDeviceId& deviceId);
    // By adapter serial number and address; the device type plays no part.
    Device* findDevice(const SDeviceId& deviceId) const;
    // The manufacturer serial compared without regard to case.
    Device* findDeviceBySerial(const QString& mfrSerial) const;
    bool isSelected(const SDeviceId& deviceId) const;
    // Hands a new record to a listed device and announces it.
    void updateDeviceInfo(const SDeviceId& deviceId, const SDeviceInfo& info);
    // The same for a device the caller holds, listed or unlisted; only a
    // listed device's change is announced.
    void updateDeviceInfo(Device& device, const SDeviceInfo& info);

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
    // Devices outside the list (the batch interpreter's own) that the workers
    // look up as they look up listed ones, for as long as they stay added. A
    // listed device at the same identifier is found first.
    void addUnlistedDevice(Device* device);
    void removeUnlistedDevice(Device* device);
    // Any thread: the text of the global device model.
    QString currentDeviceModelText() const;

    // The working model's parameters that differ from the selected device:
    // those that reach it only through the OTP image (a virtual OTP
    // sequence), and the on-the-fly ones it takes as register updates.
    const QList<DMTValue*>& getVotpEdits() const { return votpEdits; }
    const QList<DMTValue*>& getNonVotpEdits() const { return nonVotpEdits; }
    // Non-zero when the parameter's text differs from the device's own model
    // (numbers at the parameter's precision, texts ignoring case); 0 when
    // equal or when the device's model has no such parameter.
    int compare(DMTValue* uiValue, Device* device) const;
    // Moves each supported parameter into or out of its edit list by its
    // difference from the device, sets its modified marker, and emits
    // editsChanged once when a list changed.
    void updateEdits(const QList<DMTValue*>& values, Device* device);
    // Rebuilds both lists for the selected device, or empties them and clears
    // the working model's markers when its configuration is not loaded.
    void recomputeEdits();
    // A newly identified device takes the configuration of the cached device
    // at its adapter and address when it runs an active configuration that
    // cannot be read back and is the same part; the cache entry goes.
    void loadConfigFromDeviceCache(Device* device);
    bool isCached(Device* device) const { return deviceCache.contains(device); }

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

public slots:
    // The main window's write to the chip ended: on success the working
    // model's configuration becomes the device's own and is cached.
    void writeToChipDone(const SDeviceId& deviceId, const QString& error);

private slots:
    void slaveAdded(const QString& serialNumber, char address);
    void slaveRemoved(const QString& serialNumber, char address);
    void discoverDeviceDone(void* correlator, const SDeviceId& deviceId,
        const SDeviceInfo& deviceInfo, const QString& error);
    void monitorDeviceDone(void* correlator, const SDeviceId& deviceId, bool monitorReadings,
        const SDeviceMonitorData& monitorData, const QString& error);
    void anomalyDeviceDone(void* correlator, const SDeviceId& deviceId, bool anomalyReadings,
        const SDeviceAnomalyData& anomalyData, const QString& error);
    void virtualOtpSequenceDone(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QList<int>& requestedOtpAddresses,
        const SDeviceInfo& deviceInfo, const QString& error);
    void programFirmwareDone(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& data, bool verify, int bitErrorCount, const QString& error);
    void jumpToBootloaderDone(void* correlator, const SDeviceId& deviceId, const QString& error);
    void jumpToApplicationDone(void* correlator, const SDeviceId& deviceId, const QString& error);
    void softwareResetDone(void* correlator, const SDeviceId& deviceId, bool powerDown,
        bool jumpToApplication, const QString& error);
    void writeRegisterDone(void* correlator, const SDeviceId& deviceId, int regAddress,
        int regValue, int regMask, const QString& error);
    void writeRegistersDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks,
        const QString& error);
    void pmBusWriteByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void writeOtpDone(void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses,
        const QList<int>& otpValues, bool verify, int bitErrorCount, const QString& error);
    void signalSet(DMTValue* pDMT);

private:
    // Registers "SDeviceId", "SDeviceInfo", "SDeviceMonitorData" and
    // "SDeviceAnomalyData".
    DeviceManager();

    // The listed device, else the added unlisted one, at the identifier; call
    // under the list lock.
    const Device* lookupLocked(const SDeviceId& deviceId) const;
    // Removes a device from the list under the lock; the caller deletes it.
    void unlist(Device* device);
    // The working model takes the selected device's bus address.
    void writeAddressToWorkingModel(const Device& device);
    void syncWorkingModelWithDevice(const Device& device);
    static QString keyOf(const SDeviceId& deviceId);
    // A device that restarted: its slave is dropped and its address and the
    // bootloader address are scanned again.
    void rediscoverDevice(const SDeviceId& deviceId);
    // updateEdits without the signal; true when a list changed.
    bool updateEditLists(const QList<DMTValue*>& values, Device* device);

    Device* selected = nullptr;
    QList<Device*> devices;
    // Devices whose configuration the application wrote or adopted; a cached
    // device outlives the removal of its slave until a device at the same
    // adapter and address is identified.
    QSet<Device*> deviceCache;
    QList<DMTValue*> votpEdits;
    QList<DMTValue*> nonVotpEdits;
    // Listed devices whose identification reply has not come yet, and, by
    // device key, the replies still to come for devices removed before theirs
    // came. Replies come in the order of the requests, so a reply counted
    // here belongs to a removed device, never to a new one at its address.
    QSet<Device*> m_awaitingIdentification;
    QHash<QString, int> m_staleIdentifications;

    // Guards `devices` and the records of listed devices against the workers'
    // reads, and the identification records below.
    mutable QMutex m_listLock;
    QList<Device*> m_unlisted;
    QHash<QString, SDeviceInfo> m_identifying;
    QString m_deviceModelText;
};
