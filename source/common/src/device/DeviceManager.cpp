#include "DeviceManager.h"

#include "CommonDataModel.h"
#include "DMTDouble.h"
#include "Device.h"
#include "DeviceMetaTypes.h"
#include "Globals.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "PmBusManager.h"
#include "RegisterModel.h"
#include "Revision.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

namespace {

const QString nakError = QStringLiteral("issueCmd: NAK");

// Address-strap resistors in ohms, by strap index 0 to 15.
const double strapResistors[16] = { 0, 680, 1200, 1800, 2700, 3900, 4700, 5600, 6800, 8200,
    10000, 12000, 15000, 18000, 22000, 27000 };

// The initialisation marker that identification sets in CMC_VOTPCS.
const int initialisationMarker = 0x2;

} // namespace

DeviceManager* DeviceManager::instance()
{
    static DeviceManager* manager = new DeviceManager();
    return manager;
}

DeviceManager::DeviceManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("DeviceManager"));
    registerDeviceMetaTypes();

    m_deviceModelText = globalDeviceModel.toString();
    const auto followDeviceModel = [this] {
        QMutexLocker lock(&m_listLock);
        m_deviceModelText = globalDeviceModel.toString();
    };
    connect(&globalDeviceModel, &DMTValue::signalSet, this, followDeviceModel);
    connect(&globalDeviceModel, &DMTString::signalValue, this, followDeviceModel);
}

DeviceManager::~DeviceManager() = default;

QString DeviceManager::keyOf(const SDeviceId& deviceId)
{
    return deviceId.toString();
}

void DeviceManager::initialize()
{
    SlaveManager* slaves = SlaveManager::instance();
    PmBusManager* pmBus = PmBusManager::instance();
    connect(slaves, &SlaveManager::slaveAdded, this, &DeviceManager::slaveAdded,
        Qt::UniqueConnection);
    connect(slaves, &SlaveManager::slaveRemoved, this, &DeviceManager::slaveRemoved,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::discoverDeviceDone, this, &DeviceManager::discoverDeviceDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::monitorDeviceDone, this, &DeviceManager::monitorDeviceDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::anomalyDeviceDone, this, &DeviceManager::anomalyDeviceDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::virtualOtpSequenceDone, this,
        &DeviceManager::virtualOtpSequenceDone, Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::programFirmwareDone, this, &DeviceManager::programFirmwareDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::jumpToBootloaderDone, this,
        &DeviceManager::jumpToBootloaderDone, Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::jumpToApplicationDone, this,
        &DeviceManager::jumpToApplicationDone, Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::softwareResetDone, this, &DeviceManager::softwareResetDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::writeRegisterDone, this, &DeviceManager::writeRegisterDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::writeRegistersDone, this, &DeviceManager::writeRegistersDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::pmBusWriteByteDone, this, &DeviceManager::pmBusWriteByteDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::pmBusWriteWordDone, this, &DeviceManager::pmBusWriteWordDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::writeOtpDone, this, &DeviceManager::writeOtpDone,
        Qt::UniqueConnection);
    followGlobalModels();
}

void DeviceManager::followGlobalModels()
{
    for (SGlobalModel* record : getGlobalModels()) {
        if (record->dataModel) {
            connect(record->dataModel, &DataModelBase::signalSet, this, &DeviceManager::signalSet,
                Qt::UniqueConnection);
        }
    }
}

void DeviceManager::uninitialize()
{
    disconnect(SlaveManager::instance(), nullptr, this, nullptr);
    disconnect(PmBusManager::instance(), nullptr, this, nullptr);
}

QList<Device*> DeviceManager::getDevices(bool all) const
{
    if (all) {
        return devices;
    }
    QList<Device*> initialised;
    for (Device* device : devices) {
        if (device->isInitialized()) {
            initialised << device;
        }
    }
    return initialised;
}

Device* DeviceManager::getSelectedDeviceOfType(int deviceType) const
{
    return selected && selected->getDeviceInfo().deviceType == deviceType ? selected : nullptr;
}

Device* DeviceManager::findDevice(const SDeviceId& deviceId) const
{
    QMutexLocker lock(&m_listLock);
    for (Device* device : devices) {
        const SDeviceId& id = device->getDeviceId();
        if (id.serialNumber == deviceId.serialNumber && id.address == deviceId.address) {
            return device;
        }
    }
    return nullptr;
}

Device* DeviceManager::findDeviceBySerial(const QString& mfrSerial) const
{
    for (Device* device : devices) {
        if (device->getDeviceInfo().mfrSerial.compare(mfrSerial, Qt::CaseInsensitive) == 0) {
            return device;
        }
    }
    return nullptr;
}

bool DeviceManager::isSelected(const SDeviceId& deviceId) const
{
    return selected && findDevice(deviceId) == selected;
}

void DeviceManager::updateDeviceInfo(const SDeviceId& deviceId, const SDeviceInfo& info)
{
    if (Device* device = findDevice(deviceId)) {
        updateDeviceInfo(*device, info);
    }
}

void DeviceManager::updateDeviceInfo(Device& device, const SDeviceInfo& info)
{
    bool listed = false;
    {
        QMutexLocker lock(&m_listLock);
        device.setDeviceInfo(info);
        // The identification record is the one of the device the workers find.
        const SDeviceId& id = device.getDeviceId();
        if (lookupLocked(id) == &device) {
            m_identifying.remove(keyOf(id));
        }
        listed = devices.contains(&device);
    }
    if (listed) {
        emit deviceInfoChanged(device);
    }
}

void DeviceManager::monitorDevice(const SDeviceId& deviceId, bool monitorReadings)
{
    PmBusManager::instance()->requestMonitorDevice(this, deviceId, monitorReadings);
}

void DeviceManager::anomalyDevice(const SDeviceId& deviceId, bool anomalyReadings)
{
    PmBusManager::instance()->requestAnomalyDevice(this, deviceId, anomalyReadings);
}

const Device* DeviceManager::lookupLocked(const SDeviceId& deviceId) const
{
    const auto matches = [&deviceId](const Device* device) {
        const SDeviceId& id = device->getDeviceId();
        return id.serialNumber == deviceId.serialNumber && id.address == deviceId.address;
    };
    for (const QList<Device*>* list : { &devices, &m_unlisted }) {
        for (const Device* device : *list) {
            if (matches(device)) {
                return device;
            }
        }
    }
    return nullptr;
}

bool DeviceManager::snapshotDevice(
    const SDeviceId& deviceId, SDeviceInfo* info, bool* initialized) const
{
    QMutexLocker lock(&m_listLock);
    const Device* device = lookupLocked(deviceId);
    if (!device) {
        return false;
    }
    if (info) {
        const auto stored = m_identifying.constFind(keyOf(deviceId));
        *info = stored != m_identifying.constEnd() ? *stored : device->getDeviceInfo();
    }
    if (initialized) {
        *initialized = device->isInitialized();
    }
    return true;
}

bool DeviceManager::storeIdentification(const SDeviceId& deviceId, const SDeviceInfo& info)
{
    QMutexLocker lock(&m_listLock);
    if (!lookupLocked(deviceId)) {
        return false;
    }
    m_identifying.insert(keyOf(deviceId), info);
    return true;
}

void DeviceManager::addUnlistedDevice(Device* device)
{
    QMutexLocker lock(&m_listLock);
    if (!m_unlisted.contains(device)) {
        m_unlisted.append(device);
    }
}

void DeviceManager::removeUnlistedDevice(Device* device)
{
    QMutexLocker lock(&m_listLock);
    if (m_unlisted.removeAll(device) == 0) {
        return;
    }
    // The identification record stays only for a listed device at the address.
    const SDeviceId& id = device->getDeviceId();
    const bool listed = std::any_of(devices.cbegin(), devices.cend(), [&id](const Device* d) {
        return d->getDeviceId().serialNumber == id.serialNumber
            && d->getDeviceId().address == id.address;
    });
    if (!listed) {
        m_identifying.remove(keyOf(id));
    }
}

QString DeviceManager::currentDeviceModelText() const
{
    QMutexLocker lock(&m_listLock);
    return m_deviceModelText;
}

void DeviceManager::unlist(Device* device)
{
    QMutexLocker lock(&m_listLock);
    devices.removeAll(device);
    m_identifying.remove(keyOf(device->getDeviceId()));
}

void DeviceManager::slaveAdded(const QString& serialNumber, char address)
{
    auto* device = new Device(serialNumber, quint8(address));
    {
        QMutexLocker lock(&m_listLock);
        devices.append(device);
    }
    m_awaitingIdentification.insert(device);
    PmBusManager::instance()->requestDiscoverDevice(this, device->getDeviceId());
}

void DeviceManager::slaveRemoved(const QString& serialNumber, char address)
{
    Device* device = findDevice(SDeviceId(serialNumber, address, 0));
    if (!device) {
        return;
    }
    logDeviceEvent(QStringLiteral("Device removed"), device);
    if (device == selected) {
        selected = nullptr;
        // Its edit lists and markers compare with a device that is gone.
        recomputeEdits();
    }
    emit deviceRemoved(*device);
    unlist(device);
    if (m_awaitingIdentification.remove(device)) {
        ++m_staleIdentifications[keyOf(device->getDeviceId())];
    }
    if (!deviceCache.contains(device)) {
        delete device;
    }
}

void DeviceManager::discoverDeviceDone(
    void* correlator, const SDeviceId& deviceId, const SDeviceInfo& deviceInfo, const QString& error)
{
    if (correlator != this) {
        return;
    }
    // The reply for a device removed before it came: a device listed since
    // at the same address waits for its own.
    const auto stale = m_staleIdentifications.find(keyOf(deviceId));
    if (stale != m_staleIdentifications.end()) {
        if (--*stale == 0) {
            m_staleIdentifications.erase(stale);
        }
        return;
    }
    Device* device = findDevice(deviceId);
    if (!device) {
        return;
    }
    m_awaitingIdentification.remove(device);
    if (!error.isEmpty() || deviceInfo.deviceType == 1) {
        // Gone from the list before the slave manager may announce the
        // removal of its slave.
        if (device == selected) {
            selected = nullptr;
        }
        // The id may be the device's own (a direct reply): keep a copy.
        const SDeviceId id = deviceId;
        unlist(device);
        delete device;
        if (error == nakError) {
            SlaveManager::instance()->requestRemoveSlave(id);
        }
        return;
    }

    // The type's record stays with the model being edited: it follows a
    // device only when the device's workspace becomes current.
    {
        QMutexLocker lock(&m_listLock);
        device->setDeviceInfo(deviceInfo);
        m_identifying.remove(keyOf(deviceId));
    }

    const SDeviceInfo& info = device->getDeviceInfo();
    bool released = device->isFwReleased();
    if (info.deviceType == 6) {
        device->setFwSupported(true);
        device->setFwReleased(true);
        released = true;
    } else if ((info.deviceType == 4 || info.deviceType == 5) && info.isFirmware
        && !info.mfrModel.isEmpty() && info.mfrRevision.size() > 4) {
        const QString prefix = info.mfrRevision.left(4);
        const QStringList supported = getSupportedFirmware(info.deviceType, &prefix, &info.mfrModel);
        released = supported.contains(info.mfrRevision);
        const bool fwSupported
            = released || (!supported.isEmpty() && allowUnsupportedRev.value());
        device->setFwReleased(released);
        device->setFwSupported(fwSupported);
    }
    if (info.isFirmware && !released) {
        qWarning("Device discovered with unsupported firmware version %s",
            qPrintable(info.mfrRevision));
    }

    device->createDataModel();
    loadConfigFromDeviceCache(device);
    recomputeEdits();
    device->setInitialized(true);
    logDeviceEvent(QStringLiteral("Device added"), device);
    emit deviceAdded(*device);
}

void DeviceManager::monitorDeviceDone(void* correlator, const SDeviceId& deviceId,
    bool monitorReadings, const SDeviceMonitorData& monitorData, const QString& error)
{
    if (correlator != this) {
        return;
    }
    if (Device* device = findDevice(deviceId)) {
        if (!error.isEmpty()) {
            if (error == nakError) {
                SlaveManager::instance()->requestRemoveSlave(deviceId);
            }
        } else if (device->isInitialized() && !(monitorData.votpStatus & initialisationMarker)) {
            // The sample first: the removal may delete the device.
            device->setMonitorData(monitorData);
            SlaveManager::instance()->requestRemoveSlave(deviceId);
            emit deviceReset(deviceId);
        } else {
            device->setMonitorData(monitorData);
        }
    }
    emit deviceMonitored(deviceId, monitorReadings, error);
}

void DeviceManager::anomalyDeviceDone(void* correlator, const SDeviceId& deviceId,
    bool anomalyReadings, const SDeviceAnomalyData& anomalyData, const QString& error)
{
    if (correlator != this) {
        return;
    }
    Device* device = findDevice(deviceId);
    if (device && error.isEmpty()) {
        device->setAnomalyData(anomalyData);
    }
    emit deviceAnomalyed(deviceId, anomalyReadings, error);
}

void DeviceManager::selectDevice(const SDeviceId& deviceId)
{
    selectDevice(findDevice(deviceId));
}

void DeviceManager::selectDevice(Device* device)
{
    if (device != selected) {
        logDeviceEvent(QStringLiteral("Device unselected"), selected);
        logDeviceEvent(QStringLiteral("Device selected"), device);
        selected = device;
        recomputeEdits();
        emit deviceSelected(device);
        if (!device) {
            return;
        }
        writeAddressToWorkingModel(*device);
    } else if (!device) {
        return;
    }
    syncWorkingModelWithDevice(*device);
}

void DeviceManager::writeAddressToWorkingModel(const Device& device)
{
    if (!currentGlobalModel || !currentGlobalModel->dataModel) {
        return;
    }
    CommonDataModel& model = *currentGlobalModel->dataModel;
    const int address = quint8(device.getDeviceId().address);
    model.PMBAddress.setValue(address);
    model.RAD0.setValue(strapResistors[address % 16]);
    model.RAD1.setValue(strapResistors[(address / 16) % 16]);
}

void DeviceManager::syncWorkingModelWithDevice(const Device& device)
{
    if (!currentGlobalModel || !currentGlobalModel->dataModel) {
        return;
    }
    SGlobalModel& record = *currentGlobalModel;
    CommonDataModel& model = *record.dataModel;
    const SDeviceInfo& info = device.getDeviceInfo();
    if (info.mfrRevision == model.modelName() && info.mfrSerial == model.MfrSerial.toString()) {
        return;
    }
    record.setRevision(info.mfrRevision);
    record.setLayoutAndFacts(info.mfrModel, info.mfrRevision);
    model.MfrSerialDevice.setValue(info.mfrSerial);
}

void DeviceManager::logDeviceEvent(const QString& text, Device* device)
{
    if (!device) {
        qCritical("%s: no device", qPrintable(text));
        return;
    }
    const SDeviceInfo& info = device->getDeviceInfo();
    const SDeviceId& id = device->getDeviceId();
    QDebug line = qCritical();
    line.noquote() << text + QLatin1Char(':');
    line.quote() << "mfrSerial =" << info.mfrSerial << ", serialNumber =" << id.serialNumber
                 << ", address =" << toHexString(quint8(id.address), 2, true) << ", type ="
                 << QString(info.isOtp ? "OTP" : "RAM") << ", application ="
                 << QString(info.isFirmware ? "Firmware" : "Bootloader") << ", version ="
                 << info.mfrRevision << ", model = " << info.mfrModel;
}

// ---------------------------------------------------------------------------
// Configuration tracking: replies of device writes, the device cache and the
// selected device's outstanding edits.

namespace {

// A masked register write as the device merges it: only the bits of the mask
// change.
int mergeMasked(int old, int value, int mask)
{
    return int((quint32(old) & ~quint32(mask)) | (quint32(value) & quint32(mask)));
}

// The text a parameter shows: numbers rounded to their precision, without
// trailing zeros; binary noise at a decimal tie does not split two numbers.
QString comparisonText(const DMTValue* value, bool asNumber)
{
    if (asNumber) {
        if (const auto* number = qobject_cast<const DMTDouble*>(value)) {
            return number->settledText();
        }
    }
    return value->toString();
}

// Lists of a reply that belong together; a shorter one limits the others.
int pairedCount(const char* reply, int addresses, int values, int masks)
{
    const int count = std::min({ addresses, values, masks });
    if (count != addresses) {
        qWarning("%s: lists of different lengths, only the first %d of %d addresses are taken",
            reply, count, addresses);
    }
    return count;
}

} // namespace

void DeviceManager::writeRegisterDone(void* correlator, const SDeviceId& deviceId, int regAddress,
    int regValue, int regMask, const QString& error)
{
    Device* device = findDevice(deviceId);
    if (device && error.isEmpty()) {
        {
            QMutexLocker lock(&m_listLock);
            QMap<int, int>& image = device->getDeviceInfo().registers;
            const auto it = image.find(regAddress);
            if (it != image.end()) {
                *it = mergeMasked(*it, regValue, regMask);
            }
        }
        emit deviceInfoChanged(*device);
    }
    emit deviceWriteDone(correlator, deviceId, error);
}

void DeviceManager::writeRegistersDone(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks,
    const QString& error)
{
    Device* device = findDevice(deviceId);
    if (device && error.isEmpty()) {
        const int count = pairedCount(
            "writeRegistersDone", regAddresses.size(), regValues.size(), regMasks.size());
        {
            QMutexLocker lock(&m_listLock);
            QMap<int, int>& image = device->getDeviceInfo().registers;
            for (int i = 0; i < count; ++i) {
                const auto it = image.find(regAddresses.at(i));
                if (it != image.end()) {
                    *it = mergeMasked(*it, regValues.at(i), regMasks.at(i));
                }
            }
        }
        emit deviceInfoChanged(*device);
    }
    emit deviceWriteDone(correlator, deviceId, error);
}

void DeviceManager::virtualOtpSequenceDone(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& otpData, const QList<int>& requestedOtpAddresses,
    const SDeviceInfo& deviceInfo, const QString& error)
{
    Q_UNUSED(otpData)
    Q_UNUSED(requestedOtpAddresses)
    // A copy: the caller's identity may be the device's own, which a reset
    // answered at once can delete.
    const SDeviceId id = deviceId;
    if (Device* device = findDevice(id)) {
        if (error.isEmpty()) {
            updateDeviceInfo(id, deviceInfo);
        } else {
            // The device may be left half-loaded: restart it into its
            // application; the reset's reply has it rediscovered.
            // Marked first: a reset answered at once may already remove it.
            device->setInitialized(false);
            PmBusManager::instance()->requestSoftwareReset(this, id, false, true);
        }
    }
    emit deviceWriteDone(correlator, id, error);
}

void DeviceManager::writeOtpDone(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify, int bitErrorCount,
    const QString& error)
{
    Q_UNUSED(correlator)
    Q_UNUSED(verify)
    Q_UNUSED(bitErrorCount)
    Device* device = findDevice(deviceId);
    if (!device || !error.isEmpty()) {
        return;
    }
    const int count
        = pairedCount("writeOtpDone", otpAddresses.size(), otpValues.size(), otpValues.size());
    bool changed = false;
    {
        QMutexLocker lock(&m_listLock);
        QMap<int, int>& image = device->getDeviceInfo().otp;
        for (int i = 0; i < count; ++i) {
            const auto it = image.find(otpAddresses.at(i));
            if (it != image.end() && *it != otpValues.at(i)) {
                *it = otpValues.at(i);
                changed = true;
            }
        }
    }
    if (changed) {
        emit deviceProgrammed(*device);
    }
}

void DeviceManager::pmBusWriteByteDone(
    void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error)
{
    Q_UNUSED(correlator)
    Device* device = findDevice(deviceId);
    if (device && error.isEmpty()) {
        QMutexLocker lock(&m_listLock);
        device->recordPmBusWrite(command, value);
    }
}

void DeviceManager::pmBusWriteWordDone(
    void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error)
{
    pmBusWriteByteDone(correlator, deviceId, command, value, error);
}

void DeviceManager::programFirmwareDone(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& data, bool verify, int bitErrorCount, const QString& error)
{
    Q_UNUSED(correlator)
    Q_UNUSED(data)
    Q_UNUSED(verify)
    Q_UNUSED(bitErrorCount)
    Q_UNUSED(error)
    rediscoverDevice(deviceId);
}

void DeviceManager::jumpToBootloaderDone(
    void* correlator, const SDeviceId& deviceId, const QString& error)
{
    Q_UNUSED(correlator)
    Q_UNUSED(error)
    rediscoverDevice(deviceId);
}

void DeviceManager::jumpToApplicationDone(
    void* correlator, const SDeviceId& deviceId, const QString& error)
{
    Q_UNUSED(correlator)
    Q_UNUSED(error)
    rediscoverDevice(deviceId);
}

void DeviceManager::softwareResetDone(void* correlator, const SDeviceId& deviceId, bool powerDown,
    bool jumpToApplication, const QString& error)
{
    Q_UNUSED(correlator)
    Q_UNUSED(powerDown)
    Q_UNUSED(jumpToApplication)
    Q_UNUSED(error)
    rediscoverDevice(deviceId);
}

void DeviceManager::rediscoverDevice(const SDeviceId& deviceId)
{
    Device* device = findDevice(deviceId);
    if (!device) {
        return;
    }
    // A copy: the caller's identity may be the device's own, which the
    // removal below can delete.
    const SDeviceId id = deviceId;
    SlaveManager* slaves = SlaveManager::instance();
    // Marked first: a removal delivered at once deletes the device.
    device->setInitialized(false);
    slaves->requestRemoveSlave(id);
    slaves->requestScanSlave(id);
    slaves->requestScanSlave(SDeviceId(id.serialNumber, SlaveManager::bootloaderAddress(), id.deviceType));
}

void DeviceManager::writeToChipDone(const SDeviceId& deviceId, const QString& error)
{
    Device* device = findDevice(deviceId);
    if (!device || !error.isEmpty() || !currentGlobalModel || !currentGlobalModel->dataModel) {
        return;
    }
    CommonDataModel& working = *currentGlobalModel->dataModel;
    device->loadConfiguration(working, InterpretDeviceCache);
    deviceCache.insert(device);
    if (CommonDataModel* own = device->getDataModel()) {
        working.copyValues(*own, true);
        own->copyValues(working, false);
    }
    recomputeEdits();
    if (currentGlobalModel->registerModel) {
        currentGlobalModel->registerModel->generate(device->getDeviceInfo());
    }
    emit deviceConfigured(*device);
}

void DeviceManager::loadConfigFromDeviceCache(Device* device)
{
    const SDeviceId& id = device->getDeviceId();
    const SDeviceInfo& info = device->getDeviceInfo();
    const QSet<Device*> cached = deviceCache;
    for (Device* entry : cached) {
        const SDeviceId& entryId = entry->getDeviceId();
        if (entry == device || entryId.serialNumber != id.serialNumber
            || entryId.address != id.address) {
            continue;
        }
        qCritical() << "Found entry in device cache for serialNumber =" << id.serialNumber
                    << ", address =" << toHexString(quint8(id.address), 2, true);
        if (info.isFirmware && device->hasActiveConfiguration()
            && !device->isConfigurationKnown()) {
            qCritical("Device configuration is unknown, checking cache entry for match");
            const SDeviceInfo& old = entry->getDeviceInfo();
            if (old.mfrId == info.mfrId && old.mfrModel == info.mfrModel
                && old.mfrRevision == info.mfrRevision && old.mfrSerial == info.mfrSerial
                && entry->getDataModel()) {
                qCritical() << "Found match in device cache for mfrId =" << info.mfrId
                            << ", mfrModel =" << info.mfrModel
                            << ", mfrRevision =" << info.mfrRevision
                            << ", mfrSerial =" << info.mfrSerial;
                device->loadConfiguration(*entry->getDataModel(), InterpretDeviceCache);
                deviceCache.insert(device);
            }
        }
        deviceCache.remove(entry);
        if (!devices.contains(entry)) {
            delete entry;
        }
    }
}

int DeviceManager::compare(DMTValue* uiValue, Device* device) const
{
    const CommonDataModel* own = device ? device->getDataModel() : nullptr;
    const DMTValue* deviceValue = own ? own->findByObjectName(uiValue->name()) : nullptr;
    if (!deviceValue) {
        return 0;
    }
    const bool asNumber = qobject_cast<const DMTDouble*>(uiValue) != nullptr;
    const QString deviceText = comparisonText(deviceValue, asNumber);
    const QString uiText = comparisonText(uiValue, asNumber);
    const int result = deviceText.compare(uiText, Qt::CaseInsensitive);
    if (result != 0) {
        qCritical("Comparing %s, device value %s is different from ui value %s",
            qPrintable(uiValue->abbrev()), qPrintable(deviceText), qPrintable(uiText));
    }
    return result;
}

bool DeviceManager::updateEditLists(const QList<DMTValue*>& values, Device* device)
{
    const CommonDataModel* own = device ? device->getDataModel() : nullptr;
    if (!own) {
        return false;
    }
    bool changed = false;
    for (DMTValue* value : values) {
        // A parameter the device's model lacks has nothing to compare with.
        if (!value->isSupported() || !own->findByObjectName(value->name())) {
            continue;
        }
        const bool differs = compare(value, device) != 0;
        QList<DMTValue*>& target = value->isOnTheFly() ? nonVotpEdits : votpEdits;
        const int index = target.indexOf(value);
        if (differs && index < 0) {
            target.append(value);
            changed = true;
        } else if (!differs && index >= 0) {
            target.removeAt(index);
            changed = true;
        }
        value->setWriteRequired(differs);
    }
    return changed;
}

void DeviceManager::updateEdits(const QList<DMTValue*>& values, Device* device)
{
    if (updateEditLists(values, device)) {
        emit editsChanged();
    }
}

void DeviceManager::recomputeEdits()
{
    if (selected && selected->isConfigurationLoaded()) {
        const int deviceType = selected->getDeviceInfo().deviceType;
        if (deviceType <= 1) {
            return;
        }
        SGlobalModel* record = getGlobalModel(deviceType, true);
        if (!record || !record->dataModel) {
            return;
        }
        // A record made after initialize() is followed from now on.
        connect(record->dataModel, &DataModelBase::signalSet, this, &DeviceManager::signalSet,
            Qt::UniqueConnection);
        // Entries left from a device of another family go; their markers too.
        const QList<DMTValue*> oldVotp = votpEdits;
        const QList<DMTValue*> oldNonVotp = nonVotpEdits;
        votpEdits.clear();
        nonVotpEdits.clear();
        updateEditLists(record->dataModel->values(false, true), selected);
        for (DMTValue* value : oldVotp + oldNonVotp) {
            if (!votpEdits.contains(value) && !nonVotpEdits.contains(value)) {
                value->setWriteRequired(false);
            }
        }
        if (votpEdits != oldVotp || nonVotpEdits != oldNonVotp) {
            emit editsChanged();
        }
        return;
    }
    votpEdits.clear();
    nonVotpEdits.clear();
    if (currentGlobalModel && currentGlobalModel->dataModel) {
        for (DMTValue* value : currentGlobalModel->dataModel->values(false, true)) {
            value->setWriteRequired(false);
        }
    }
    emit editsChanged();
}

void DeviceManager::signalSet(DMTValue* pDMT)
{
    if (pDMT && selected && selected->isConfigurationLoaded()) {
        updateEdits({ pDMT }, selected);
    }
}

// ---------------------------------------------------------------------------
// The supported firmware table.

namespace {

struct SRevisionRange {
    const char* group;
    const char* first;
    const char* last;
};

// A leading "+" marks a released revision; entries run oldest first.
const char* const belvantaFirmware[] = {
    "+RevB 00.94.32",
    "+RevB 00.94.34",
    "+RevB 00.94.42",
    "+RevB 00.98.38",
    "+RevB 00.98.46",
    "+RevB 00.98.52",
};

const char* const pimoFirmware[] = {
    "+RevA 01.02.44",
    "+RevA 01.02.61",
    "+RevA 01.02.63",
    "+RevA 01.02.65",
    "+RevA 01.02.66",
    "+RevA 01.02.70",
};

const char* const pimoDeveloperFirmware = "+RevA 01.05.14";

const SRevisionRange rangeCG1 = { "CG1", "RevB 00.94.01", "RevB 00.94.99" };
const SRevisionRange rangeCG2 = { "CG2", "RevB 00.98.01", "RevB 00.98.99" };

} // namespace

QStringList DeviceManager::getSupportedFirmware(
    int deviceType, const QString* prefix, const QString* model)
{
    QStringList entries;
    if (deviceType == 4) {
        for (const char* entry : belvantaFirmware) {
            entries << QLatin1String(entry);
        }
    } else if (deviceType == 5) {
        for (const char* entry : pimoFirmware) {
            entries << QLatin1String(entry);
        }
        if (ModeFlags::developer) {
            entries << QLatin1String(pimoDeveloperFirmware);
        }
    }

    // Unreleased revisions only in Expert mode.
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).startsWith(QLatin1Char('+'))) {
            entries[i] = entries.at(i).mid(1);
        } else if (!ModeFlags::expert) {
            entries.removeAt(i);
        }
    }

    if (prefix && !prefix->isEmpty()) {
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (entries.at(i).left(prefix->size()).compare(*prefix, Qt::CaseInsensitive) != 0) {
                entries.removeAt(i);
            }
        }
    }

    if (model && !model->isEmpty()) {
        const ModelInformation info(*model, true);
        const SRevisionRange* range = nullptr;
        if (info.deviceType == 4) {
            if (info.isRD51xx) {
                range = &rangeCG1;
            } else if (info.isRD52xx) {
                range = &rangeCG2;
            }
        }
        if (range) {
            const QString first = QLatin1String(range->first);
            const QString last = QLatin1String(range->last);
            for (int i = entries.size() - 1; i >= 0; --i) {
                if (compareRevisions(entries.at(i), first) < 0
                    || compareRevisions(entries.at(i), last) > 0) {
                    entries.removeAt(i);
                }
            }
        }
    }

    std::reverse(entries.begin(), entries.end());
    return entries;
}

QString DeviceManager::getLatestFirmware(
    int deviceType, const QString* prefix, const QString* model)
{
    const QStringList entries = getSupportedFirmware(deviceType, prefix, model);
    return entries.isEmpty() ? QString() : entries.first();
}

bool DeviceManager::isFirmwareSupported(const SDeviceInfo& info)
{
    if (!info.isFirmware || info.mfrModel.isEmpty() || info.mfrRevision.size() <= 4) {
        return false;
    }
    return getSupportedFirmware(info.deviceType, &info.mfrRevision, &info.mfrModel)
        .contains(info.mfrRevision);
}
