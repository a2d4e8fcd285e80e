#pragma once

#include "ui_PimoProgramTab.h"

#include "DiagnosticsCollector.h"
#include "SDeviceId.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <memory>

class CommonDataModel;
class Device;
class QComboBox;
class PimoOtpMap;
class PmBusManager;
class ProgramPageAccess;
class ProgramPageCore;
class QLabel;
class QProgressDialog;
class QPushButton;
class TabIconizer;
struct SGlobalModel;

// The Pimo "Control && Program" page: programs the selected device's OTP
// (configuration, ROM files, calibrations, firmware), exports the model
// configuration, gives direct PMBus, register and memory access, scans and
// number calculators. The progress dialog, the OTP checks and the
// configuration flow are the shared program page core's.
class PimoProgramTab : public QScrollArea, public Ui::PimoProgramTab {
    Q_OBJECT

public:
    PimoProgramTab(QWidget* parent, SGlobalModel* models);
    ~PimoProgramTab() override;

    ProgramPageCore* core() const { return pageCore; }

    // The checks before an OTP write (the core's, with their boxes).
    bool safeToProgram(const SDeviceId& deviceId, QMap<int, int>& newData,
        const QMap<int, int>& oldData, const QList<QPair<int, int>>* exemptRanges);
    bool spaceToReprogram(const SDeviceId& deviceId, QMap<int, int>& newData,
        const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress);

    void showProgress(void* correlator, const QString& text);
    void hideProgress();

    // A memory dump starts: the file it goes to, and the device's model and
    // revision, with which it is saved also when the device leaves before
    // the reply.
    void noteMemoryDump(const QString& fileName, const QString& model, const QString& revision);

    QPushButton* romFileCorrelator = nullptr;
    // Set by the ROM-file command before every use.
    bool romFileUsesMfrStore = false;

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
    // ---- Direct access: PMBus, registers, memory words and dump ----
    // The command and register panels with their replies.
    std::unique_ptr<ProgramPageAccess> access;
    template <class Page> friend void connectBusReplies(PmBusManager*, Page*);
    template <class Page> friend void connectPanelSignals(Page*);

    // ROM files, firmware, Empty RAM, jumps and reset.
    // A failed jump or reset (its reply's error) is logged and shown.
    void deviceJumpDone(const QString& error, const QString& title, const QString& text);
    // The single-word writes whose results otpWriteDone reports, their item
    // name in the result ("Memory", "Calibration") and whether the success
    // offers a software reset.
    bool isOtpWriteCorrelator(void* correlator) const;
    QString otpWriteItem(void* correlator) const;
    bool otpWriteOffersReset(void* correlator) const;
    QString memoryDumpModel;
    QString memoryDumpRevision;

    void bindCalibrationTables();

    TabIconizer* tabIconizer = nullptr;
    SGlobalModel* models = nullptr;
    CommonDataModel* dataModel = nullptr;
    PimoOtpMap* otpMap = nullptr;
    ProgramPageCore* pageCore = nullptr;
    QString memoryDumpFileName;

    // ---- Calibration and diagnostics ----
public:
    // Writes the dump of the last diagnostics run and reports it.
    void logDiagnostics();
    const DiagnosticsCollector& diagnosticsRun() const { return diagnostics; }

private:
    bool isCalibrationCorrelator(void* correlator) const;
    // The calibration branches of the shared replies; each returns false for
    // a reply that is not a calibration's.
    bool calibrationStatusRead(void* correlator, const SDeviceId& deviceId, int command,
        int value, const QString& error);
    bool calibrationOtpRead(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QString& error);
    bool calibrationOtpWritten(void* correlator, const SDeviceId& deviceId, int bitErrorCount,
        const QString& error);
    // Runs a calibration wizard with monitoring stopped around it.
    template <typename Wizard> void runCalibrationWizard();
    void programCalibration(bool current);
    void resetCalibration(bool current);

    DiagnosticsCollector diagnostics;
};
