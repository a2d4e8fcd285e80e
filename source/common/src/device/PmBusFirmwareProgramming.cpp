// The PmBus manager's firmware programming: the device goes to its
// bootloader, the whole image is programmed (and verified) through the
// bootloader's OTP controllers, and the device is reset and, when it ran its
// firmware before, started at its application.

#include "PmBusManager.h"

#include "DeviceSecrets.h"
#include "Ftdi_i2c.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"

#include <QDebug>

using namespace PmBusCommands;
using namespace PmBusDevice;


void PmBusManager::programFirmware(void* correlator, const SDeviceId& deviceId,
    const QMap<int, int>& data, bool verify, int& bitErrorCount, QString& error)
{
    // The model and firmware the user selected, not the device's own record.
    const RomFileLayout layout = currentRomFileLayout();
    QList<int> addresses = data.keys();
    QList<int> values = data.values();
    const int applicationAddress = layout.getApplicationJumpAddress();
    const int jumpIndex = addresses.indexOf(applicationAddress);

    // The trigger is needed at the end; without it nothing is started.
    quint16 trigger = 0;
    if (!DeviceSecrets::softwareResetTrigger(trigger, error)) {
        return;
    }

    bool writable = false;
    isOtpTimingWritable(deviceId, writable, error);
    if (!error.isEmpty()) {
        return;
    }
    bool wasFirmware = false;
    checkFirmware(deviceId, wasFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    jumpToBootloader(correlator, deviceId, error);
    if (!error.isEmpty()) {
        return;
    }
    // The word that starts the application is programmed last.
    if (jumpIndex >= 0 && addresses.size() > 1) {
        addresses.append(addresses.takeAt(jumpIndex));
        values.append(values.takeAt(jumpIndex));
    }

    const SDeviceId bootloader = atBootloader(deviceId);
    writeOtp(correlator, bootloader, addresses, values, verify, bitErrorCount, error);
    if (!error.isEmpty()) {
        return;
    }

    qDebug("Performing a software reset (via hardware)");
    writeRegisterValue(bootloader,
        registerAddress(deviceId.deviceType, "GLUE_SWRSTCNTL", layout.getMfrRevision()), trigger,
        error);
    if (!error.isEmpty()) {
        return;
    }
    sleepMs(restartPauseMs);

    if (wasFirmware && !writable) {
        qDebug().noquote() << QStringLiteral("Jumping to application address %1 (application)")
                                  .arg(toHexString(applicationAddress, 4, true));
        ftdiI2cPmBusWriteWord(bootloader.serialNumber, bootloader.address, MFR_JUMP_APPLICATION,
            applicationAddress, error, true);
        if (error.isEmpty()) {
            sleepMs(restartPauseMs);
        }
    }
}

void PmBusManager::programFirmware(
    void* correlator, const SDeviceId& deviceId, const QMap<int, int>& data, bool verify)
{
    QString error;
    int bitErrorCount = 0;
    qDebug("Program Firmware Begin");
    {
        CriticalScope scope(correlator, error);
        if (error.isEmpty()) {
            programFirmware(correlator, deviceId, data, verify, bitErrorCount, error);
        }
    }
    qDebug("Program Firmware End");
    logError(QStringLiteral("Program firmware"), error);
    emit programFirmwareDone(correlator, deviceId, data, verify, bitErrorCount, error);
}
