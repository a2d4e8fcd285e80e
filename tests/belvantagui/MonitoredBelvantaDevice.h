#pragma once

#include "BelvantaOtpMap.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "SlaveManager.h"

namespace vrctest {

// A Belvanta identification record of the catalogue's RM6430L02: with a stored
// configuration (the configuration marker and a switching frequency) or not,
// with the virtual OTP loaded or not.
inline SDeviceInfo belvantaRecord(bool preConfigured, bool votpLoaded)
{
    const QString revision = QStringLiteral("RevB 00.94.42");
    SDeviceInfo info;
    info.deviceType = 4;
    info.isFirmware = true;
    info.isOtp = true;
    info.mfrModel = QStringLiteral("RM6430L02");
    info.mfrRevision = revision;
    info.initializeForDeviceType();
    info.otp.insert(info.romFileLayout.getParamStatusAddress(), preConfigured ? 0x0006 : 0);
    info.registers.insert(
        deviceRegAddress(4, QStringLiteral("VRC_FGFREQ2"), true, revision), 0x190);
    info.registers.insert(deviceRegAddress(4, QStringLiteral("CMC_VOTPCS"), true, revision),
        0x2 | (votpLoaded ? 0x1 : 0));
    return info;
}

// A pre-configured record of a catalogue model, its VOUT_MODE direct so that
// the readings scale by the own model's factors, with the external sensors'
// calibration words stored.
inline SDeviceInfo configuredBelvantaRecord(const QString& model, const QString& revision)
{
    SDeviceInfo info;
    info.deviceType = 4;
    info.isFirmware = true;
    info.isOtp = true;
    info.mfrModel = model;
    info.mfrRevision = revision;
    info.initializeForDeviceType();
    info.otp.insert(info.romFileLayout.getParamStatusAddress(), 0x0006);
    info.registers.insert(
        deviceRegAddress(4, QStringLiteral("VRC_FGFREQ2"), true, revision), 0x190);
    info.registers.insert(deviceRegAddress(4, QStringLiteral("CMC_VOTPCS"), true, revision), 0x2);
    info.pmBusValues.insert(0x20, 0x40);
    // Both external sensors' calibration stored, so that the page reads them.
    if (const auto* map = info.globalModel
            ? qobject_cast<const BelvantaOtpMap*>(info.globalModel->otpMap)
            : nullptr) {
        info.otp.insert(map->MFR_TSENSE_EXT_REFV.startAddress(), 0x0400);
        info.otp.insert(map->MFR_TSENSE_EXT_REFV_1.startAddress(), 0x0400);
    }
    return info;
}

// The device of the record listed as discovery lists it (the PMBus manager
// parked), the working configuration loaded, with round factors and
// calibrated temperature sensors; null when its configuration is not known.
inline Device* listedBelvantaDevice(
    const SDeviceId& id, const SDeviceInfo& record, DataModelBase& working)
{
    emit SlaveManager::instance()->slaveAdded(id.serialNumber, id.address);
    emit PmBusManager::instance()->discoverDeviceDone(
        DeviceManager::instance(), id, record, QString());
    Device* device = DeviceManager::instance()->findDevice(id);
    if (!device)
        return nullptr;
    device->setFwSupported(true);
    if (!device->getDataModel())
        device->createDataModel();
    device->loadConfiguration(working, InterpretDeviceCache);
    CommonDataModel* own = device->getDataModel();
    own->VInFbDiv.setValue(0.125);
    own->VOutFbDiv.setValue(0.5);
    own->MfrIoutRdFactor.setValue(1.0);
    own->ExtTempSenEnable.setValue(1);
    own->ExtTempSen.setValue(1);
    own->IntTempSen.setValue(1);
    own->IntTempOff.setValue(1);
    for (DMTDouble* offset : own->extTempOffsetList)
        offset->setValue(10);
    return device->isConfigurationKnown() ? device : nullptr;
}

// A selected Belvanta device on adapter RM6COM0001 at 0x41, with its own
// model; firmware supported or not, the working model's configuration loaded
// into it or not. Unselected again when it goes.
struct MonitoredBelvantaDevice {
    MonitoredBelvantaDevice(bool preConfigured, bool votpLoaded, bool loaded, bool supported = true)
        : device(QStringLiteral("RM6COM0001"), 0x41)
    {
        device.setDeviceInfo(belvantaRecord(preConfigured, votpLoaded));
        device.setFwSupported(supported);
        device.createDataModel();
        if (loaded)
            device.loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        DeviceManager::instance()->selectDevice(&device);
    }
    ~MonitoredBelvantaDevice()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
    }

    CommonDataModel& own() { return *device.getDataModel(); }

    Device device;
};

} // namespace vrctest
