#pragma once

#include "ui_PimoProgramTab.h"

#include "ProgramPage.h"

class PimoOtpMap;

// The Pimo "Control && Program" page: the shared program page on the Pimo
// form, with the Pimo calibration tables, words and wizards and the Pimo
// export dialog.
class PimoProgramTab : public ProgramPage, public Ui::PimoProgramTab {
    Q_OBJECT

public:
    PimoProgramTab(QWidget* parent, SGlobalModel* models);

private:
    void bindCalibrationTables() override;
    OtpMapBase* calibrationWords(bool current, QList<const OtpValue*>& words) const override;

    PimoOtpMap* otpMap = nullptr;

    // The page's slots are ProgramPage's handlers of the same names: they
    // are listed for moc alone, which gives them to this class's meta-object
    // (the form's widgets connect to them by name) and calls the handlers.
#ifdef Q_MOC_RUN
private slots:
    void init_dropdowns();
    void when_cEOLEditable_changed();
    void when_cbPmBusNames_changed();
    void when_lePmBusCode_changed();
    void when_lePmBusSize_changed();
    void when_lePmBusWriteValue_changed();
    void when_cbRegisterNames_changed();
    void when_leRegisterAddress_changed();
    void when_cbMemNames_changed();
    void when_leMemAddress_changed();
    void when_recalculateLinearCvt();
    void when_recalculateCompCvt();
    QString getOffsetExplanation(int offset);

    void refreshUi();

    void on_pbPmBusRead_clicked();
    void pmBusReadByteDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void pmBusReadWordDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void pmBusReadDoubleWordDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void pmBusReadByteArrayDone(
        void* correlator, SDeviceId deviceId, int command, QByteArray value, QString error);
    void on_pbPmBusWrite_clicked();
    void pmBusSendByteDone(void* correlator, SDeviceId deviceId, int command, QString error);
    void pmBusWriteByteDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void pmBusWriteWordDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void pmBusWriteDoubleWordDone(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    void pmBusWriteByteArrayDone(
        void* correlator, SDeviceId deviceId, int command, QByteArray value, QString error);
    void on_pbRegisterRead_clicked();
    void registerReadDone(
        void* correlator, SDeviceId deviceId, int regAddress, int regValue, QString error);
    void on_pbRegisterWrite_clicked();
    void registerWriteDone(void* correlator, SDeviceId deviceId, int regAddress, int regValue,
        int regMask, QString error);
    void on_pbMemRead_clicked();

    void otpReadProgress(void* correlator, int completed, int remaining);
    void otpReadDone(
        void* correlator, SDeviceId deviceId, QMap<int, int> otpData, QString error);
    void otpReadConfigDone(void* correlator, SDeviceId deviceId, bool skipValues,
        int reconfigStart, int reconfigEnd, int freeAddress, int freePercent,
        QMap<int, int> otpData, QList<int> otpAddresses, QList<int> otpValues, QString error);

    void on_pbMemWrite_clicked();

    void otpWriteProgress(void* correlator, int completed, int remaining, int bitErrorCount);
    void otpWriteDone(void* correlator, SDeviceId deviceId, QList<int> otpAddresses,
        QList<int> otpValues, bool verify, int bitErrorCount, QString error);
    void otpWriteConfigDone(void* correlator, SDeviceId deviceId, QList<int> otpAddresses,
        QList<int> otpValues, bool reconfigure, bool verify, int bitErrorCount, QString error);

    void collectDiagnosticsDone(void* correlator, SDeviceId deviceId, QMap<int, int> otpData,
        QMap<int, int> regData, QString error);
    void pmBusScanProgress(void* correlator, int completed, int remaining);
    void pmBusScanDone(void* correlator, SDeviceId deviceId, QList<int> pmBusCodes,
        QList<QList<QString>> pmBusValues, QList<int> elapsedMS, QString error);
    void registerScanProgress(void* correlator, int completed, int remaining);
    void registerScanDone(void* correlator, SDeviceId deviceId, QList<int> regAddresses,
        QList<QList<int>> regValues, QList<int> elapsedMS, QString error);
    void on_pbLogDiagnostics_clicked();
    void on_pbPmBusScan_clicked();
    void on_pbRegisterScan_clicked();
    void on_pbCalibrateCurrent_clicked();
    void on_pbResetCurrent_clicked();
    void on_pbCalibrateExtTemp_clicked();
    void on_pbResetExtTemp_clicked();
    void on_pbSaveConfigurationAsRomFile_clicked();
    void on_pbJumpToBootloader_clicked();
    void jumpToBootloaderDone(void* correlator, SDeviceId deviceId, QString error);
    void on_pbJumpToApplication_clicked();
    void jumpToApplicationDone(void* correlator, SDeviceId deviceId, QString error);
    void on_pbProgramFirmware_clicked();
    void on_pbEmptyRAM_clicked();
    void programFirmwareDone(void* correlator, SDeviceId deviceId, QMap<int, int> data,
        bool verify, int bitErrorCount, QString error);
    void on_pbSoftwareReset_clicked();
    void softwareResetDone(void* correlator, SDeviceId deviceId, bool powerDown,
        bool jumpToApplication, QString error);

    void on_pbProgramConfiguration_clicked();

    void on_pbProgramConfigurationFromRomFile_clicked();
    void on_pbProgramCurrentCalibration_clicked();
    void on_pbProgramExtTempCalibration_clicked();

    void on_tbSpaceUsedView_clicked();

    void on_leMemoryBlockStartAddress_editingFinished();
    void on_leMemoryBlockEndAddress_editingFinished();
    void on_leMemoryBlockLength_editingFinished();
    void on_pbMemoryBlockRead_clicked();

    void progressDialogCancelled();
#endif
};
