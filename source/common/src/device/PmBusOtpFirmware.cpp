// The PmBus manager's OTP reads: the read request, the choice between the
// firmware and the bootloader path, and the path through the running
// firmware (access mode, address pointer, block reads of MFR_OTP_READ_DATA).

#include "PmBusManager.h"

#include "DeviceSecrets.h"
#include "Ftdi_i2c.h"
#include "PmBusDeviceSupport.h"
#include "RomFileLayout.h"

#include <QDebug>
#include <QVector>

using namespace PmBusDevice;

void PmBusManager::readOtp(
    void* correlator, const SDeviceId& deviceId, const QList<int>& otpAddresses)
{
    QString error;
    QList<int> values;
    QMap<int, int> otpData;
    readOtp(correlator, deviceId, otpAddresses, values, error);
    if (error.isEmpty()) {
        for (int i = 0; i < otpAddresses.size() && i < values.size(); ++i) {
            otpData.insert(otpAddresses.at(i), values.at(i));
        }
    }
    logError(QStringLiteral("Read OTP"), error);
    emit readOtpDone(correlator, deviceId, otpData, error);
}

void PmBusManager::readOtp(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error)
{
    bool isFirmware = false;
    checkFirmware(deviceId, isFirmware, error);
    if (!error.isEmpty()) {
        return;
    }
    readOtpInFirmwareOrBootloader(
        correlator, deviceId, isFirmware, otpAddresses, otpValues, error, false, -1, -1);
}

void PmBusManager::readOtpInFirmwareOrBootloader(void* correlator, const SDeviceId& deviceId,
    bool isFirmware, const QList<int>& otpAddresses, QList<int>& otpValues, QString& error,
    bool verifying, int vrrLevel, int clockDivider)
{
    if (isFirmware) {
        readOtpInFirmware(correlator, deviceId, otpAddresses, otpValues, error);
    } else {
        readOtpInBootloader(correlator, deviceId, otpAddresses, otpValues, error, verifying,
            vrrLevel, clockDivider);
    }
}

void PmBusManager::readOtpInFirmware(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error)
{
    const bool unrestricted = layoutOf(deviceId).requiresUnrestrictedAccess(otpAddresses);
    int mode = AccessFirmwareOtp;
    if (unrestricted) {
        quint16 code = 0;
        if (!DeviceSecrets::otpAccessCode(code, error)) {
            return;
        }
        qDebug("F/W OTP READ: Removing access restrictions");
        mode = code;
    }
    ftdiI2cPmBusWriteWord(
        deviceId.serialNumber, deviceId.address, MFR_ACCESS_MODE, mode, error, true);
    if (!error.isEmpty()) {
        return;
    }

    QString loopError;
    readOtpInFirmwareWithAccess(correlator, deviceId, otpAddresses, otpValues, loopError);
    if (unrestricted) {
        qDebug("F/W OTP READ: Restoring access restrictions");
    }
    ftdiI2cPmBusWriteWord(
        deviceId.serialNumber, deviceId.address, MFR_ACCESS_MODE, AccessEnd, error, true);
    if (error.isEmpty()) {
        error = loopError;
    }
}

void PmBusManager::readOtpInFirmwareWithAccess(void* correlator, const SDeviceId& deviceId,
    const QList<int>& otpAddresses, QList<int>& otpValues, QString& error)
{
    setCancelledCorrelator(nullptr);
    for (int start = 0; start < otpAddresses.size();) {
        const int end = otpRunEnd(otpAddresses, start, false);
        const int count = end - start;
        if (!otpRunContinues(otpAddresses, start, false)) {
            ftdiI2cPmBusWriteWord(deviceId.serialNumber, deviceId.address, MFR_ADDRESS_POINTER,
                otpAddresses.at(start), error, true);
            if (!error.isEmpty()) {
                return;
            }
        }
        QVector<int> words(count);
        ftdiI2cPmBusReadBlock(deviceId.serialNumber, deviceId.address, MFR_OTP_READ_DATA,
            words.data(), count, error, false);
        if (!error.isEmpty()) {
            return;
        }
        for (int word : qAsConst(words)) {
            otpValues << (word & 0xFFFF);
        }
        if (isCancelled(correlator)) {
            error = QStringLiteral("Operation cancelled");
            return;
        }
        emit readOtpProgress(correlator, end, otpAddresses.size() - end);
        start = end;
    }
}
