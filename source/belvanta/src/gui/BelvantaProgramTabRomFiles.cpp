#include "BelvantaProgramTab.h"

// ROM files, the model export, single OTP words and memory dumps; the OTP
// read and write replies of those and of the calibration and firmware
// commands.

void BelvantaProgramTab::on_pbMemRead_clicked() { }

void BelvantaProgramTab::otpReadDone(void*, SDeviceId, QMap<int, int>, QString) { }

void BelvantaProgramTab::on_pbMemWrite_clicked() { }

void BelvantaProgramTab::otpWriteDone(void*, SDeviceId, QList<int>, QList<int>, bool, int, QString)
{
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
