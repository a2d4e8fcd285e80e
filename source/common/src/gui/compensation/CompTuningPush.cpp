#include "CompTuningPush.h"

#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "OtpMap.h"
#include "PmBusManager.h"
#include "RegisterModel.h"

#include <QDebug>

namespace {

bool sameDevice(const SDeviceId& a, const SDeviceId& b)
{
    return a.serialNumber == b.serialNumber && a.address == b.address;
}

} // namespace

CompTuningPush::CompTuningPush(void* correlator, SGlobalModel* record, QObject* parent)
    : QObject(parent), m_correlator(correlator), m_record(record)
{
    connect(PmBusManager::instance(), &PmBusManager::writeRegistersDone, this,
        &CompTuningPush::writeRegistersDone);
}

CompTuningPush::Result CompTuningPush::push()
{
    Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device)
        return NoDevice;
    const SDeviceId deviceId = device->getDeviceId();
    const SDeviceInfo info = device->getDeviceInfo();
    CommonDataModel* model = m_record ? m_record->dataModel : nullptr;
    // Another family's device cannot take this family's registers.
    if (!model || info.deviceType != model->deviceType())
        return NoDevice;
    if (!device->isConfigurationLoaded())
        return NotLoaded;

    QList<int> addresses;
    QList<int> values;
    QList<int> masks;
    // A base compensator not in use or without coefficients has no register
    // updates: the write and the read-back go out with empty lists.
    const int base = int(model->BaseCompensator.value());
    const bool tunable = base >= 0 && base < model->compensatorList.size()
        && model->isCompUsed(base) && !model->isCompEmpty(base);
    if (m_record->otpMap) {
        OtpMapBase& otpMap = *m_record->otpMap;
        otpMap.generate(*model, info.mfrRevision, true);
    }
    if (m_record->otpMap && tunable) {
        OtpMapBase& otpMap = *m_record->otpMap;
        const QList<OtpMapBase::RegisterUpdate> updates
            = otpMap.createOnTheFlyRegisterUpdates(info);
        addresses.reserve(updates.size());
        values.reserve(updates.size());
        masks.reserve(updates.size());
        for (const OtpMapBase::RegisterUpdate& update : updates) {
            addresses << update.address;
            values << update.value;
            masks << update.mask;
        }
    }
    PmBusManager* bus = PmBusManager::instance();
    bus->requestWriteRegisters(m_correlator, deviceId, addresses, values, masks);
    bus->requestReadRegisters(m_correlator, deviceId, addresses);
    return Queued;
}

bool CompTuningPush::pushesAfterSequence(const SDeviceId& deviceId, const QString& error)
{
    if (!error.isEmpty())
        return false;
    const Device* selected = DeviceManager::instance()->getSelectedDevice();
    return selected && sameDevice(selected->getDeviceId(), deviceId);
}

QString CompTuningPush::selectedDeviceWriteError() const
{
    if (m_writeError.isEmpty())
        return QString();
    const Device* selected = DeviceManager::instance()->getSelectedDevice();
    if (!selected || !sameDevice(selected->getDeviceId(), m_writeErrorDevice))
        return QString();
    return m_writeError;
}

void CompTuningPush::writeRegistersDone(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks,
    const QString& error)
{
    Q_UNUSED(regAddresses)
    Q_UNUSED(regValues)
    Q_UNUSED(regMasks)
    if (correlator != m_correlator)
        return;
    if (!error.isEmpty()) {
        qWarning().noquote() << tr("Compensator tuning register write failed with error")
                             << QStringLiteral("\"%1\"").arg(error);
        m_writeError = error;
        m_writeErrorDevice = deviceId;
        emit writeFailed(error);
        return;
    }
    m_writeError.clear();
    m_writeErrorDevice = SDeviceId();
    if (m_record && m_record->dataModel)
        emit m_record->dataModel->compensatorTuned();
    emit written();
}

void CompTuningPush::readRegistersDone(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QString& error)
{
    Q_UNUSED(error)
    if (correlator != m_correlator)
        return;
    DeviceManager* devices = DeviceManager::instance();
    Device* device = devices->findDevice(deviceId);
    if (!device)
        return;
    SDeviceInfo info = device->getDeviceInfo();
    const int count = qMin(regAddresses.size(), regValues.size());
    for (int i = 0; i < count; ++i)
        info.registers.insert(regAddresses.at(i), regValues.at(i));
    // The list lock guards a listed device's record against the workers.
    devices->updateDeviceInfo(deviceId, info);
    if (currentGlobalModel && currentGlobalModel->registerModel)
        currentGlobalModel->registerModel->generate(device->getDeviceInfo());
}
