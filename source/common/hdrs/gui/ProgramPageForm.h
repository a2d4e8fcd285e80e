#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

// The widgets of a "Control && Program" page form that the page's code
// uses. Both families' forms name them alike; ProgramPageForm::of takes
// them from either.
#define VRC_PROGRAM_PAGE_WIDGETS(X) \
    X(QCheckBox, cEOLEditable) \
    X(QCheckBox, cPmBusBlkRd) \
    X(QCheckBox, cPmBusBlkWr) \
    X(QCheckBox, cPmBusSzVaries) \
    X(QComboBox, cbCompCvtType) \
    X(QComboBox, cbLinearCvtType) \
    X(QComboBox, cbMemNames) \
    X(QComboBox, cbPmBusNames) \
    X(QComboBox, cbPmBusScanType) \
    X(QComboBox, cbRegisterNames) \
    X(QComboBox, cbRegisterScanType) \
    X(QFrame, fCalFuncs) \
    X(QFrame, fDacFuncs) \
    X(QFrame, fDevFuncs) \
    X(QFrame, fDevProg1) \
    X(QFrame, fDevProg2) \
    X(QFrame, fDevUtil1) \
    X(QFrame, fDevUtil2) \
    X(QGroupBox, gbCompCvt) \
    X(QGroupBox, gbEOLCalibration) \
    X(QGroupBox, gbLinearCvt) \
    X(QGroupBox, gbMemAccess) \
    X(QGroupBox, gbMemDump) \
    X(QGroupBox, gbPMBusAccess) \
    X(QGroupBox, gbPMBusScan) \
    X(QGroupBox, gbProgramNVM) \
    X(QGroupBox, gbRegisterAccess) \
    X(QGroupBox, gbRegisterScan) \
    X(QGroupBox, gbUtilities) \
    X(QLabel, lCompCvtExplained) \
    X(QLabel, lLinearCvtExplained) \
    X(QLineEdit, leCompCvtEncBin) \
    X(QLineEdit, leCompCvtEncHex) \
    X(QLineEdit, leCompCvtNormal) \
    X(QLineEdit, leLinearCvtEncBin) \
    X(QLineEdit, leLinearCvtEncHex) \
    X(QLineEdit, leLinearCvtNormal) \
    X(QLineEdit, leMemAddress) \
    X(QLineEdit, leMemReadValue) \
    X(QLineEdit, leMemWriteValue) \
    X(QLineEdit, leMemoryBlockEndAddress) \
    X(QLineEdit, leMemoryBlockLength) \
    X(QLineEdit, leMemoryBlockStartAddress) \
    X(QLineEdit, lePmBusCode) \
    X(QLineEdit, lePmBusReadValue) \
    X(QLineEdit, lePmBusScanCodes) \
    X(QLineEdit, lePmBusScanParam) \
    X(QLineEdit, lePmBusSize) \
    X(QLineEdit, lePmBusWriteValue) \
    X(QLineEdit, leRegisterAddress) \
    X(QLineEdit, leRegisterReadValue) \
    X(QLineEdit, leRegisterScanAddresses) \
    X(QLineEdit, leRegisterScanParam) \
    X(QLineEdit, leRegisterWriteMask) \
    X(QLineEdit, leRegisterWriteValue) \
    X(QProgressBar, prSpaceUsed) \
    X(QPushButton, pbCalibrateCurrent) \
    X(QPushButton, pbCalibrateExtTemp) \
    X(QPushButton, pbEmptyRAM) \
    X(QPushButton, pbJumpToApplication) \
    X(QPushButton, pbJumpToBootloader) \
    X(QPushButton, pbLogDiagnostics) \
    X(QPushButton, pbMemRead) \
    X(QPushButton, pbMemWrite) \
    X(QPushButton, pbMemoryBlockRead) \
    X(QPushButton, pbPmBusRead) \
    X(QPushButton, pbPmBusScan) \
    X(QPushButton, pbPmBusWrite) \
    X(QPushButton, pbProgramConfiguration) \
    X(QPushButton, pbProgramConfigurationFromRomFile) \
    X(QPushButton, pbProgramCurrentCalibration) \
    X(QPushButton, pbProgramExtTempCalibration) \
    X(QPushButton, pbProgramFirmware) \
    X(QPushButton, pbRegisterRead) \
    X(QPushButton, pbRegisterScan) \
    X(QPushButton, pbRegisterWrite) \
    X(QPushButton, pbSoftwareReset) \
    X(QTableWidget, twExtTempCalResult) \
    X(QTableWidget, twIOutCalResult) \
    X(QToolButton, tbSpaceUsedView)

struct ProgramPageForm {
#define VRC_PROGRAM_PAGE_WIDGET(Type, name) Type* name = nullptr;
    VRC_PROGRAM_PAGE_WIDGETS(VRC_PROGRAM_PAGE_WIDGET)
#undef VRC_PROGRAM_PAGE_WIDGET

    // The widgets of a form built by its setupUi.
    template<class Form>
    static ProgramPageForm of(const Form* built)
    {
        ProgramPageForm form;
#define VRC_PROGRAM_PAGE_WIDGET(Type, name) form.name = built->name;
        VRC_PROGRAM_PAGE_WIDGETS(VRC_PROGRAM_PAGE_WIDGET)
#undef VRC_PROGRAM_PAGE_WIDGET
        return form;
    }
};
