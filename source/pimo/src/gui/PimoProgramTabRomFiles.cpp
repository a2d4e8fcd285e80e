#include "PimoProgramTab.h"

// ROM files, firmware images, Empty RAM, jumps and software reset; the OTP
// replies of those and of the memory and calibration commands.

void PimoProgramTab::otpReadDone(
    void* correlator, SDeviceId deviceId, QMap<int, int> otpData, QString error)
{
    if (calibrationOtpRead(correlator, deviceId, otpData, error))
        return;
}

void PimoProgramTab::otpWriteDone(void* correlator, SDeviceId deviceId, QList<int> otpAddresses,
    QList<int> otpValues, bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(verify)
    if (calibrationOtpWritten(correlator, deviceId, bitErrorCount, error))
        return;
}

void PimoProgramTab::on_pbSaveConfigurationAsRomFile_clicked() { }

void PimoProgramTab::on_pbJumpToBootloader_clicked() { }

void PimoProgramTab::jumpToBootloaderDone(void*, SDeviceId, QString)
{
    deviceJumpDone();
}

void PimoProgramTab::on_pbJumpToApplication_clicked() { }

void PimoProgramTab::jumpToApplicationDone(void*, SDeviceId, QString)
{
    deviceJumpDone();
}

void PimoProgramTab::on_pbProgramFirmware_clicked() { }

void PimoProgramTab::on_pbEmptyRAM_clicked() { }

void PimoProgramTab::programFirmwareDone(void*, SDeviceId, QMap<int, int>, bool, int, QString) { }

void PimoProgramTab::on_pbSoftwareReset_clicked() { }

void PimoProgramTab::softwareResetDone(void*, SDeviceId, bool, bool, QString)
{
    deviceJumpDone();
}

void PimoProgramTab::deviceJumpDone() { }

void PimoProgramTab::on_pbProgramConfigurationFromRomFile_clicked() { }
