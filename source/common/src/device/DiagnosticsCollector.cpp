#include "DiagnosticsCollector.h"

#include "Device.h"
#include "DeviceManager.h"

#include <QStringList>

QString DiagnosticsCollector::key(const SDeviceId& deviceId)
{
    return QStringLiteral("%1:%2")
        .arg(deviceId.serialNumber.toLower())
        .arg(int(quint8(deviceId.address)));
}

bool DiagnosticsCollector::start(const QList<Device*>& devices, bool fresh)
{
    if (isRunning())
        return false;
    ++m_run;
    m_entries.clear();
    m_remaining = 0;
    for (const Device* device : devices) {
        if (!device)
            continue;
        SDiagnosticsEntry entry;
        entry.deviceId = device->getDeviceId();
        entry.info = device->getDeviceInfo();
        if (fresh) {
            ++m_remaining;
        } else {
            entry.state = SDiagnosticsEntry::Collected;
            entry.otpData = entry.info.otp;
            entry.regData = entry.info.registers;
        }
        m_entries.append(entry);
    }
    return true;
}

QList<SDeviceId> DiagnosticsCollector::outstandingIds() const
{
    QList<SDeviceId> ids;
    for (const SDiagnosticsEntry& entry : m_entries) {
        if (entry.state == SDiagnosticsEntry::Outstanding)
            ids.append(entry.deviceId);
    }
    return ids;
}

SDiagnosticsEntry* DiagnosticsCollector::find(const SDeviceId& deviceId)
{
    const QString wanted = key(deviceId);
    for (SDiagnosticsEntry& entry : m_entries) {
        if (key(entry.deviceId) == wanted)
            return &entry;
    }
    return nullptr;
}

const SDiagnosticsEntry* DiagnosticsCollector::entry(const SDeviceId& deviceId) const
{
    return const_cast<DiagnosticsCollector*>(this)->find(deviceId);
}

DiagnosticsCollector::Result DiagnosticsCollector::take(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& otpData, const QMap<int, int>& regData, const QString& error)
{
    if (correlator != m_context || !isRunning())
        return Ignored;
    SDiagnosticsEntry* entry = find(deviceId);
    if (!entry || entry->state != SDiagnosticsEntry::Outstanding)
        return Ignored;
    --m_remaining;
    entry->error = error;
    if (!DeviceManager::instance()->findDevice(entry->deviceId)) {
        entry->state = SDiagnosticsEntry::Gone;
    } else {
        entry->state = error.isEmpty() ? SDiagnosticsEntry::Collected : SDiagnosticsEntry::Failed;
        entry->otpData = otpData;
        entry->regData = regData;
    }
    return m_remaining > 0 ? Counted : Complete;
}

QStringList DiagnosticsCollector::failures() const
{
    QStringList lines;
    for (const SDiagnosticsEntry& entry : m_entries) {
        if (entry.state == SDiagnosticsEntry::Failed)
            lines << QStringLiteral("%1: %2").arg(entry.deviceId.toString(), entry.error);
    }
    return lines;
}

void DiagnosticsCollector::clear()
{
    m_entries.clear();
    m_remaining = 0;
}
