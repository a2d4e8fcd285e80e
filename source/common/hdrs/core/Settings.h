#pragma once

#include "DMTBoolean.h"
#include "DMTString.h"

#include <QString>

class MainWindow;

// Global options: unparented values that exist before main runs. The main
// window binds its menu actions to them; other parts read and watch them.
extern DMTBoolean viewAnomaly;
extern DMTBoolean viewBanner;
extern DMTBoolean viewLog;
extern DMTBoolean viewHelp;
extern DMTBoolean viewHistory;
extern DMTBoolean viewChanges;
extern DMTBoolean viewEditor;
extern DMTBoolean viewComms;
extern DMTBoolean reviewReadback;
extern DMTBoolean reviewVotp;
extern DMTBoolean suspendAutoCalc;
extern DMTBoolean treatRamAsOtp;
extern DMTBoolean allowUnsupportedRev;

// The current device model; its options map model names to device types.
extern DMTString globalDeviceModel;

extern bool simplisDefaulted;

// External compare command: "%1" the other project, "%2" the current one.
extern QString compareCommand;

// The last file or folder chosen in each kind of file dialog.
extern QString lastPrjFile_Config;
extern QString lastPrjFile_Format;
extern QString lastPrjFile_Compare;
extern QString lastPrjFile_Decrypt;
extern QString lastExpFile_Monitor;
extern QString lastExpFile_CommView;
extern QString lastExpFile_SimplisIn;
extern QString lastExpFile_SimplisOut;
extern QString lastExpFile_PmBusScan;
extern QString lastExpFile_RegScan;
extern QString lastLogFile_Decrypt;
extern QString lastRomFile_Firmware;
extern QString lastRomFile_Config;
extern QString lastRomFile_Dump;
extern QString lastRomFile_Metadata;
extern QString lastTxtFile_Batch;

// The compare command used when the store holds none.
QString defaultCompareCommand();

// Sets the application's identity and plug-in path and reads the store into
// the globals; the "mainWindow" group only when a window is given.
void loadSettings(MainWindow* window);

// Writes the globals into the store ("mainWindow" only with a window); writes
// nothing unless this process is the single running instance.
void saveSettings(MainWindow* window);
