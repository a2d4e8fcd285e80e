#pragma once

#include "DiagnosticsCollector.h"
#include "ProgramPageForm.h"
#include "SDeviceId.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>

class CommonDataModel;
class DMTDouble;
class Device;
class OtpMapBase;
class OtpValue;
class ProgramPageAccess;
class ProgramPageCore;
class QDialog;
class QPushButton;
class QTableWidget;
class TabIconizer;
struct SGlobalModel;

// Where the two families' program pages behave apart, besides what their
// own classes give (the calibration tables and words).
struct ProgramPageFamily {
    // The device's calibration values are copied together with its trims
    // (ProgramPageHooks::calibrationWithTrims).
    bool calibrationWithTrims = false;
    // A single-word read shows the reply's word at the asked address, "----"
    // without it; otherwise the reply's first word in address order, and an
    // empty field without one.
    bool memoryReadShowsAskedWord = false;
    // In the Debug mode the current calibration wizard opens also when
    // POWER_GOOD# is set.
    bool debugIgnoresPowerGood = false;
    // The check of the temperature compensation before a current
    // calibration (a refusal box when it fails).
    bool (*temperatureCompensationValid)(
        QWidget* page, Device* device, const QString& operation) = nullptr;
    // The family's calibration wizards (current or external temperature) on
    // the working data model, and its configuration export dialog.
    std::function<QDialog*(bool current, QWidget* parent, QObject* dataModel)> calibrationWizard;
    std::function<QDialog*()> exportDialog;

    template<class CurrentWizard, class ExtTempWizard, class ExportDialog>
    void setDialogs()
    {
        calibrationWizard = [](bool current, QWidget* parent, QObject* dataModel) -> QDialog* {
            if (current)
                return new CurrentWizard(parent, dataModel);
            return new ExtTempWizard(parent, dataModel);
        };
        exportDialog = [] { return new ExportDialog(); };
    }
};

// The "Control && Program" page of both families: programs the selected
// device's OTP (configuration, ROM files, calibrations, firmware), exports
// the model configuration, gives direct PMBus, register and memory access,
// scans and number converters. The progress dialog, the OTP checks and the
// configuration flow are the shared program page core's.
//
// A family page derives from this class and from its form, builds itself
// with buildPage and gives its calibration tables and words. The handlers below are the family page's slots: the family
// class lists them for moc only (its meta-object carries them under the
// names the form's widgets connect to by name), and moc's calls land here.
class ProgramPage : public QScrollArea {
    Q_OBJECT

public:
    ~ProgramPage() override;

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

    // A memory dump starts: the file it goes to, and the device's model and
    // revision, with which it is saved also when the device leaves before
    // the reply.
    void noteMemoryDump(const QString& fileName, const QString& model, const QString& revision);

    // Writes the dump of the last diagnostics run and reports it.
    void logDiagnostics();
    const DiagnosticsCollector& diagnosticsRun() const { return diagnostics; }

    // Builds the calibration wizard the page runs (current or external
    // temperature) on the working data model in place of the family's own;
    // tests install their own.
    using CalibrationWizardFactory = decltype(ProgramPageFamily::calibrationWizard);
    static void setCalibrationWizardFactory(CalibrationWizardFactory factory);

    // Never shown: the tag of the patch flow of a ROM file.
    QPushButton* romFileCorrelator = nullptr;
    // Set by the ROM-file command before every use: the file's configuration
    // goes through the manufacturer store.
    bool romFileUsesMfrStore = false;

protected:
    ProgramPage(QWidget* parent, SGlobalModel* models, const ProgramPageFamily& family);

    // Frame, form (setupForm runs the family's setupUi on the inner widget
    // and gives its widgets), slots by name, and the page's initial state.
    // Called by the family's constructor, whose slots then connect by name.
    void buildPage(const std::function<ProgramPageForm(QWidget* inner)>& setupForm);

    // ---- The family's part
    // Binds the calibration result tables to the working model (with
    // bindCalibrationCell).
    virtual void bindCalibrationTables() = 0;
    // The family's OTP map and the words a calibration programs (current or
    // external temperature); a null map when the record holds none.
    virtual OtpMapBase* calibrationWords(bool current, QList<const OtpValue*>& words) const = 0;

    // One cell of a calibration table, bound to the value; a change of the
    // value refreshes the page.
    void bindCalibrationCell(QTableWidget* table, int row, int column, DMTDouble* value);

    SGlobalModel* models = nullptr;
    CommonDataModel* dataModel = nullptr;

    // ---- The family page's slots, in the order of its meta-object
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
    // The replies of the PmBusManager and the panels' signals to the
    // handlers above.
    void connectBusReplies();
    void connectPanelSignals();

    // The single-word read's reply in the read value field.
    void showMemoryWord(const QMap<int, int>& otpData);
    // The STATUS_WORD reply of "Calibrate Current"; false for any other reply.
    bool calibrationWordRead(void* correlator, int command, int value, const QString& error);
    // Runs a calibration wizard with monitoring stopped around it.
    void runCalibrationWizard(bool current);
    void programCalibration(bool current);
    // A jump or reset reply of this page: the button's, or the reset a
    // write result offered.
    bool isResetCorrelator(void* correlator) const;

    ProgramPageFamily family;
    ProgramPageForm form;
    TabIconizer* tabIconizer = nullptr;
    ProgramPageCore* pageCore = nullptr;
    std::unique_ptr<ProgramPageAccess> access;

    // The noted memory dump: its file, and the dumped device's model and
    // revision, noted at the click: the reply may come after the device left.
    QString memoryDumpFileName;
    QString memoryDumpModel;
    QString memoryDumpRevision;
    // The address of the last single-word read.
    int memReadAddress = -1;
    // The read value's mask of the form; "----" needs none.
    QString memReadValueMask;

    // Results kept per device identifier, one run at a time.
    DiagnosticsCollector diagnostics;
};
