#include "PmBusManager.h"

#include "DeviceMetaTypes.h"

PmBusManager* PmBusManager::instance()
{
    static PmBusManager* const manager = [] {
        auto* created = qobject_cast<PmBusManager*>(PmBusWorker::instance());
        if (!created)
            qFatal("The PMBus worker was created before the device operations were installed");
        return created;
    }();
    return manager;
}

const bool PmBusManager::s_installed
    = PmBusWorker::setInstanceFactory([]() -> PmBusWorker* { return new PmBusManager(); });

PmBusManager::PmBusManager()
{
    registerDeviceMetaTypes();

    connect(this, &PmBusManager::discoverDeviceQueue, this, &PmBusManager::discoverDevice);
    connect(this, &PmBusManager::monitorDeviceQueue, this,
        qOverload<void*, const SDeviceId&, bool>(&PmBusManager::monitorDevice));
    connect(this, &PmBusManager::anomalyDeviceQueue, this,
        qOverload<void*, const SDeviceId&, bool>(&PmBusManager::anomalyDevice));
    connect(this, &PmBusManager::virtualOtpSequenceQueue, this,
        qOverload<void*, const SDeviceId&, const QMap<int, int>&>(
            &PmBusManager::virtualOtpSequence));
    connect(this, &PmBusManager::programFirmwareQueue, this,
        qOverload<void*, const SDeviceId&, const QMap<int, int>&, bool>(
            &PmBusManager::programFirmware));
    connect(this, &PmBusManager::jumpToBootloaderQueue, this,
        qOverload<void*, const SDeviceId&>(&PmBusManager::jumpToBootloader));
    connect(this, &PmBusManager::jumpToApplicationQueue, this,
        qOverload<void*, const SDeviceId&>(&PmBusManager::jumpToApplication));
    connect(this, &PmBusManager::softwareResetQueue, this,
        qOverload<void*, const SDeviceId&, bool, bool>(&PmBusManager::softwareReset));
    connect(this, &PmBusManager::powerDownDeviceQueue, this,
        qOverload<void*, const SDeviceId&>(&PmBusManager::powerDownDevice));
    connect(this, &PmBusManager::readRegisterQueue, this, &PmBusManager::readRegister);
    connect(this, &PmBusManager::readRegistersQueue, this, &PmBusManager::readRegisters);
    connect(this, &PmBusManager::writeRegisterQueue, this,
        qOverload<void*, const SDeviceId&, int, int, int>(&PmBusManager::writeRegister));
    connect(this, &PmBusManager::writeRegistersQueue, this, &PmBusManager::writeRegisters);
    connect(this, &PmBusManager::readOtpQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&>(&PmBusManager::readOtp));
    connect(this, &PmBusManager::writeOtpQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&, const QList<int>&, bool>(
            &PmBusManager::writeOtp));
    connect(this, &PmBusManager::collectDiagnosticsQueue, this, &PmBusManager::collectDiagnostics);
    connect(this, &PmBusManager::pmBusAccessRightsReadQueue, this,
        &PmBusManager::pmBusAccessRightsRead);
    connect(this, &PmBusManager::pmBusScanQueue, this, &PmBusManager::pmBusScan);
    connect(this, &PmBusManager::registerScanQueue, this, &PmBusManager::registerScan);
    connect(this, &PmBusManager::readOtpConfigQueue, this,
        qOverload<void*, const SDeviceId&, bool>(&PmBusManager::readOtpConfig));
    connect(this, &PmBusManager::writeOtpConfigQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&, const QList<int>&, bool, bool>(
            &PmBusManager::writeOtpConfig));
    connect(this, &PmBusManager::writeOtpMfrStoreQueue, this,
        qOverload<void*, const SDeviceId&, const QList<int>&, const QList<int>&, bool, bool>(
            &PmBusManager::writeOtpMfrStore));
}

// Request functions: each only emits its queue signal.

void PmBusManager::requestDiscoverDevice(void* correlator, const SDeviceId& deviceId)
{
    emit discoverDeviceQueue(correlator, deviceId);
}

void PmBusManager::requestMonitorDevice(
    void* correlator, const SDeviceId& deviceId, bool monitorReadings)
{
    emit monitorDeviceQueue(correlator, deviceId, monitorReadings);
}

void PmBusManager::requestAnomalyDevice(
    void* correlator, const SDeviceId& deviceId, bool anomalyReadings)
{
    emit anomalyDeviceQueue(correlator, deviceId, anomalyReadings);
}

void PmBusManager::requestVirtualOtpSequence(
    void* correlator, const SDeviceId& deviceId, const QMap<int, int>& otpData)
{
    emit virtualOtpSequenceQueue(correlator, deviceId, otpData);
}

void PmBusManager::requestProgramFirmware(
    void* correlator, const SDeviceId& deviceId, const QMap<int, int>& data, bool verify)
{
    emit programFirmwareQueue(correlator, deviceId, data, verify);
}

void PmBusManager::requestJumpToBootloader(void* correlator, const SDeviceId& deviceId)
{
    emit jumpToBootloaderQueue(correlator, deviceId);
}

void PmBusManager::requestJumpToApplication(void* correlator, const SDeviceId& deviceId)
{
    emit jumpToApplicationQueue(correlator, deviceId);
}

void PmBusManager::requestSoftwareReset(
    void* correlator, const SDeviceId& deviceId, bool powerDown, bool jumpToApplication)
{
    emit softwareResetQueue(correlator, deviceId, powerDown, jumpToApplication);
}

void PmBusManager::requestPowerDownDevice(void* correlator, const SDeviceId& deviceId)
{
    emit powerDownDeviceQueue(correlator, deviceId);
}

void PmBusManager::requestReadRegister(void* correlator, const SDeviceId& deviceId, int regAddress)
{
    emit readRegisterQueue(correlator, deviceId, regAddress);
}

void PmBusManager::requestReadRegisters(
    void* correlator, const SDeviceId& deviceId, const QList<int>& regAddresses)
{
    emit readRegistersQueue(correlator, deviceId, regAddresses);
}

void PmBusManager::requestWriteRegister(
    void* correlator, const SDeviceId& deviceId, int regAddress, int regValue, int regMask)
{
    emit writeRegisterQueue(correlator, deviceId, regAddress, regValue, regMask);
}

void PmBusManager::requestWriteRegisters(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, const QList<int>& regValues, const QList<int>& regMasks)
{
    emit writeRegistersQueue(correlator, deviceId, regAddresses, regValues, regMasks);
}

void PmBusManager::requestReadOtp(
    void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses)
{
    emit readOtpQueue(correlator, deviceId, otpAddresses);
}

void PmBusManager::requestWriteOtp(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify)
{
    emit writeOtpQueue(correlator, deviceId, otpAddresses, otpValues, verify);
}

void PmBusManager::requestCollectDiagnostics(void* correlator, const SDeviceId& deviceId)
{
    emit collectDiagnosticsQueue(correlator, deviceId);
}

void PmBusManager::requestPmBusAccessRightsRead(
    void* correlator, const SDeviceId& deviceId, const QList<int>& pmBusCodes)
{
    emit pmBusAccessRightsReadQueue(correlator, deviceId, pmBusCodes);
}

void PmBusManager::requestPmBusScan(void* correlator, const SDeviceId& deviceId,
    const QList<int>& pmBusCodes, int scanType, int scanParam)
{
    emit pmBusScanQueue(correlator, deviceId, pmBusCodes, scanType, scanParam);
}

void PmBusManager::requestRegisterScan(void* correlator, const SDeviceId& deviceId,
    const QList<int>& regAddresses, int scanType, int scanParam)
{
    emit registerScanQueue(correlator, deviceId, regAddresses, scanType, scanParam);
}

void PmBusManager::requestReadOtpConfig(
    void* correlator, const SDeviceId& deviceId, bool skipValues)
{
    emit readOtpConfigQueue(correlator, deviceId, skipValues);
}

void PmBusManager::requestWriteOtpConfig(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify)
{
    emit writeOtpConfigQueue(correlator, deviceId, otpAddresses, otpValues, reconfigure, verify);
}

void PmBusManager::requestWriteOtpMfrStore(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, const QList<int>& otpValues, bool reconfigure, bool verify)
{
    emit writeOtpMfrStoreQueue(correlator, deviceId, otpAddresses, otpValues, reconfigure, verify);
}
