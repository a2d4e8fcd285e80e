#pragma once

#include "ui_BelvantaProgramTab.h"

#include "DiagnosticsCollector.h"
#include "SDeviceId.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>

class CommonDataModel;
class Device;
class BelvantaOtpMap;
class PmBusManager;
class ProgramPageAccess;
class ProgramPageCore;
class QDialog;
class QLabel;
class QProgressDialog;
class QPushButton;
class TabIconizer;
struct SGlobalModel;

// The Belvanta "Control && Program" page: programs the selected device's OTP
// (configuration, ROM files, calibrations, firmware), exports the model
// configuration, gives direct PMBus, register and memory access, scans and
// number converters. The progress dialog, the OTP checks and the
// configuration flow are the shared program page core's; the page gives it
// its buttons, result names and the calibration copy of this family.
class BelvantaProgramTab : public QScrollArea, public Ui::BelvantaProgramTab {
    Q_OBJECT

public:
    BelvantaProgramTab(QWidget* parent, SGlobalModel* models);
    ~BelvantaProgramTab() override;

    ProgramPageCore* core() const { return pageCore; }

    // The checks before an OTP write (the core's, with their boxes).
    bool safeToProgram(const SDeviceId& deviceId, QMap<int, int>& newData,
        const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges);
    bool spaceToReprogram(const SDeviceId& deviceId, QMap<int, int>& newData,
        const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress);

    void showProgress(void* correlator, const QString& text);
    void hideProgress();

    // Item name and reset question of a write result, by the correlator
    // that started the write.
    QString itemName(void* correlator) const;
    bool offersReset(void* correlator) const;
    // The single-word and calibration writes that go through the
    // read-check-write step of otpReadDone.
    bool isOtpWriteCorrelator(void* correlator) const;

    // Never shown: the tag of the patch flow of a ROM file.
    QPushButton* romFileCorrelator = nullptr;
    // Set by the ROM-file command before every use: the file is no FTA
    // output, so its configuration goes through the manufacturer store.
    bool romFileWithoutFtaOutput = false;

    // All slots are private, in the order of the page's meta-object.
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

private:
    void bindCalibrationRow(int row);

    TabIconizer* tabIconizer = nullptr;
    SGlobalModel* models = nullptr;
    CommonDataModel* dataModel = nullptr;
    BelvantaOtpMap* otpMap = nullptr;
    // Above 1 the second calibration row is bound.
    int familyIndex = 0;
    ProgramPageCore* pageCore = nullptr;

    // ---- Direct PMBus and register access, scans and converters
    std::unique_ptr<ProgramPageAccess> access;
    template <class Page> friend void connectBusReplies(PmBusManager*, Page*);
    template <class Page> friend void connectPanelSignals(Page*);

    // ---- ROM files and memory dumps
    // The memory part of init_dropdowns: the named OTP words.
    void init_memoryDropdown();
    QString memoryDumpFileName;
    // The dumped device's model and revision, noted at the click: the reply
    // may come after the device left.
    QString memoryDumpModel;
    QString memoryDumpRevision;
    // The address of the last single-word read.
    int memReadAddress = -1;
    // The read value's mask of the form; "----" needs none.
    QString memReadValueMask;

    // ---- Diagnostics, firmware, Empty RAM, calibration, jumps and reset
public:
    // Writes the dump of the last diagnostics run and reports it.
    void logDiagnostics();
    const DiagnosticsCollector& diagnosticsRun() const { return diagnostics; }

    // Builds the calibration wizard the page runs (current or external
    // temperature) on the working data model; tests install their own.
    using CalibrationWizardFactory
        = std::function<QDialog*(bool current, QWidget* parent, QObject* dataModel)>;
    static void setCalibrationWizardFactory(CalibrationWizardFactory factory);

private:
    // The STATUS_WORD reply of "Calibrate Current"; false for any other reply.
    bool calibrationWordRead(
        void* correlator, SDeviceId deviceId, int command, int value, QString error);
    // Runs a calibration wizard with monitoring stopped around it.
    void runCalibrationWizard(bool current);
    void programCalibration(bool current);
    // A jump or reset reply of this page: the button's, or the reset a
    // write result offered.
    bool isResetCorrelator(void* correlator) const;

    // Results kept per device identifier, one run at a time.
    DiagnosticsCollector diagnostics;
};
