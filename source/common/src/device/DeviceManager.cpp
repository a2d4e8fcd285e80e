#include "DeviceManager.h"

#include "BusMetaTypes.h"
#include "CommonDataModel.h"
#include "DMTDouble.h"
#include "Device.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PmBusManager.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QDebug>
#include <QMutexLocker>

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
    registerBusMetaTypes();
    qRegisterMetaType<SDeviceInfo>("SDeviceInfo");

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
    connect(pmBus, &PmBusManager::writeRegistersDone, this, &DeviceManager::writeRegistersDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::virtualOtpSequenceDone, this,
        &DeviceManager::virtualOtpSequenceDone, Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::monitorDeviceDone, this, &DeviceManager::monitorDeviceDone,
        Qt::UniqueConnection);
    connect(pmBus, &PmBusManager::anomalyDeviceDone, this, &DeviceManager::anomalyDeviceDone,
        Qt::UniqueConnection);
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
        if (device->getDeviceInfo().mfrSerial == mfrSerial) {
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
    Device* device = findDevice(deviceId);
    if (!device) {
        return;
    }
    {
        QMutexLocker lock(&m_listLock);
        device->setDeviceInfo(info);
        m_identifying.remove(keyOf(deviceId));
    }
    emit deviceInfoChanged(*device);
}

void DeviceManager::monitorDevice(const SDeviceId& deviceId, bool monitorReadings)
{
    PmBusManager::instance()->requestMonitorDevice(this, deviceId, monitorReadings);
}

void DeviceManager::anomalyDevice(const SDeviceId& deviceId, bool anomalyReadings)
{
    PmBusManager::instance()->requestAnomalyDevice(this, deviceId, anomalyReadings);
}

bool DeviceManager::snapshotDevice(
    const SDeviceId& deviceId, SDeviceInfo* info, bool* initialized) const
{
    QMutexLocker lock(&m_listLock);
    for (const Device* device : devices) {
        const SDeviceId& id = device->getDeviceId();
        if (id.serialNumber != deviceId.serialNumber || id.address != deviceId.address) {
            continue;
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
    return false;
}

bool DeviceManager::storeIdentification(const SDeviceId& deviceId, const SDeviceInfo& info)
{
    QMutexLocker lock(&m_listLock);
    for (const Device* device : devices) {
        const SDeviceId& id = device->getDeviceId();
        if (id.serialNumber == deviceId.serialNumber && id.address == deviceId.address) {
            m_identifying.insert(keyOf(deviceId), info);
            return true;
        }
    }
    return false;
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
    }
    emit deviceRemoved(*device);
    unlist(device);
    delete device;
}

void DeviceManager::alignGlobalModel(const SDeviceInfo& info)
{
    SGlobalModel* record = getGlobalModel(info.deviceType, true);
    record->setModel(info.mfrModel);
    record->setRevision(info.mfrRevision);
}

void DeviceManager::discoverDeviceDone(
    void* correlator, const SDeviceId& deviceId, const SDeviceInfo& deviceInfo, const QString& error)
{
    if (correlator != this) {
        return;
    }
    Device* device = findDevice(deviceId);
    if (!device) {
        return;
    }
    if (!error.isEmpty() || deviceInfo.deviceType == 1) {
        // Gone from the list before the slave manager may announce the
        // removal of its slave.
        if (device == selected) {
            selected = nullptr;
        }
        unlist(device);
        delete device;
        if (error == nakError) {
            SlaveManager::instance()->requestRemoveSlave(deviceId);
        }
        return;
    }

    // The device's type record follows its model and revision; rebuilt here,
    // on the thread that owns the records.
    alignGlobalModel(deviceInfo);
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

// Temporary neighbour of the configuration tracking (replaced by it).

namespace {

QString comparedText(const DMTValue& value)
{
    if (const auto* number = dynamic_cast<const DMTDouble*>(&value))
        return number->format(true, -1);
    return value.toString();
}

} // namespace

void DeviceManager::updateEdit(DMTValue* value)
{
    const CommonDataModel* own = selected ? selected->getDataModel() : nullptr;
    if (!own || !selected->isConfigurationLoaded() || !value->isSupported())
        return;
    const DMTValue* held = own->findByObjectName(value->name());
    if (!held)
        return;
    const bool differs
        = comparedText(*value).compare(comparedText(*held), Qt::CaseInsensitive) != 0;
    QList<DMTValue*>& list = value->isOnTheFly() ? nonVotpEdits : votpEdits;
    const bool listed = list.contains(value);
    if (differs && !listed)
        list << value;
    else if (!differs && listed)
        list.removeAll(value);
    value->setWriteRequired(differs);
    if (differs != listed)
        emit editsChanged();
}

void DeviceManager::recomputeEdits()
{
    votpEdits.clear();
    nonVotpEdits.clear();
    if (selected && selected->isConfigurationLoaded()) {
        CommonDataModel* model = getGlobalModel(selected->getDeviceInfo().deviceType, true)->dataModel;
        connect(model, &DataModelBase::signalSet, this, &DeviceManager::updateEdit,
            Qt::UniqueConnection);
        for (DMTValue* value : model->values(false, true))
            updateEdit(value);
    }
    emit editsChanged();
}

void DeviceManager::writeToChipDone(const SDeviceId& deviceId, const QString& error)
{
    Device* device = findDevice(deviceId);
    if (!device || !error.isEmpty() || !currentGlobalModel || !currentGlobalModel->dataModel)
        return;
    CommonDataModel& working = *currentGlobalModel->dataModel;
    device->loadConfiguration(working, InterpretDeviceCache);
    working.copyValues(*device->getDataModel(), true);
    device->getDataModel()->copyValues(working, false);
    recomputeEdits();
    emit deviceConfigured(*device);
}

void DeviceManager::writeRegistersDone(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks,
    const QString& error)
{
    Device* device = findDevice(deviceId);
    if (device && error.isEmpty()) {
        QMap<int, int>& image = device->getDeviceInfo().registers;
        for (int i = 0; i < regAddresses.size() && i < regValues.size() && i < regMasks.size(); ++i) {
            auto it = image.find(regAddresses.at(i));
            if (it != image.end())
                *it = (*it & ~regMasks.at(i)) | (regValues.at(i) & regMasks.at(i));
        }
        emit deviceInfoChanged(*device);
    }
    emit deviceWriteDone(correlator, deviceId, error);
}

void DeviceManager::virtualOtpSequenceDone(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>&, const QList<int>&, const SDeviceInfo& deviceInfo, const QString& error)
{
    Device* device = findDevice(deviceId);
    if (device && error.isEmpty()) {
        {
            QMutexLocker lock(&m_listLock);
            device->setDeviceInfo(deviceInfo);
        }
        emit deviceInfoChanged(*device);
    }
    emit deviceWriteDone(correlator, deviceId, error);
}
