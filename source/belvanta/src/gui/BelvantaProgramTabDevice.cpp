#include "BelvantaProgramTab.h"

// Diagnostics, firmware images, Empty RAM, the EOL calibrations and their
// programming, jumps and the software reset.

void BelvantaProgramTab::on_pbLogDiagnostics_clicked() { }

void BelvantaProgramTab::collectDiagnosticsDone(
    void*, SDeviceId, QMap<int, int>, QMap<int, int>, QString)
{
}

void BelvantaProgramTab::on_pbCalibrateCurrent_clicked() { }

void BelvantaProgramTab::on_pbResetCurrent_clicked() { }

void BelvantaProgramTab::on_pbCalibrateExtTemp_clicked() { }

void BelvantaProgramTab::on_pbResetExtTemp_clicked() { }

void BelvantaProgramTab::on_pbProgramCurrentCalibration_clicked() { }

void BelvantaProgramTab::on_pbProgramExtTempCalibration_clicked() { }

void BelvantaProgramTab::on_pbProgramFirmware_clicked() { }

void BelvantaProgramTab::on_pbEmptyRAM_clicked() { }

void BelvantaProgramTab::programFirmwareDone(void*, SDeviceId, QMap<int, int>, bool, int, QString)
{
}

void BelvantaProgramTab::on_pbJumpToBootloader_clicked() { }

void BelvantaProgramTab::on_pbJumpToApplication_clicked() { }

void BelvantaProgramTab::on_pbSoftwareReset_clicked() { }

// The page shows nothing when a jump or a reset completes: the device list
// follows these replies and identifies the device again.

void BelvantaProgramTab::jumpToBootloaderDone(void*, SDeviceId, QString) { }

void BelvantaProgramTab::jumpToApplicationDone(void*, SDeviceId, QString) { }

void BelvantaProgramTab::softwareResetDone(void*, SDeviceId, bool, bool, QString) { }
