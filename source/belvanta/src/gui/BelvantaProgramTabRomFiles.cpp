#include "BelvantaProgramTab.h"

#include "ProgramPageCore.h"

// ROM files, the model export, single OTP words and memory dumps; the OTP
// read and write replies of those and of the calibration and firmware
// commands.

void BelvantaProgramTab::on_pbMemRead_clicked() { }

void BelvantaProgramTab::otpReadDone(
    void* correlator, SDeviceId deviceId, QMap<int, int> otpData, QString error)
{
    const bool firmware = correlator == romFileCorrelator || correlator == pbProgramFirmware;
    if (correlator && (firmware || isOtpWriteCorrelator(correlator)))
        pageCore->checkAndWrite(correlator, deviceId, otpData, error, firmware);
}

void BelvantaProgramTab::on_pbMemWrite_clicked() { }

void BelvantaProgramTab::otpWriteDone(void* correlator, SDeviceId deviceId, QList<int> otpAddresses,
    QList<int> otpValues, bool verify, int bitErrorCount, QString error)
{
    Q_UNUSED(otpAddresses)
    Q_UNUSED(otpValues)
    Q_UNUSED(verify)
    if (correlator && (correlator == romFileCorrelator || isOtpWriteCorrelator(correlator)))
        pageCore->reportWrite(correlator, deviceId, bitErrorCount, error);
}

bool BelvantaProgramTab::isOtpWriteCorrelator(void* correlator) const
{
    return correlator == pbMemWrite || correlator == pbProgramCurrentCalibration
        || correlator == pbProgramExtTempCalibration;
}

void BelvantaProgramTab::when_cbMemNames_changed() { }

void BelvantaProgramTab::when_leMemAddress_changed() { }

void BelvantaProgramTab::on_pbSaveConfigurationAsRomFile_clicked() { }

void BelvantaProgramTab::on_pbProgramConfigurationFromRomFile_clicked() { }

void BelvantaProgramTab::on_tbSpaceUsedView_clicked() { }

void BelvantaProgramTab::on_leMemoryBlockStartAddress_editingFinished() { }

void BelvantaProgramTab::on_leMemoryBlockEndAddress_editingFinished() { }

void BelvantaProgramTab::on_leMemoryBlockLength_editingFinished() { }

void BelvantaProgramTab::on_pbMemoryBlockRead_clicked() { }
