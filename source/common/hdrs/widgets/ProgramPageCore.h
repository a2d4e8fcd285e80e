#pragma once

#include "RomFileLayout.h"
#include "SDeviceId.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DMTValue;
class Device;
class QAbstractButton;
class QLabel;
class QProgressDialog;
class QWidget;
struct SGlobalModel;

// What a family's program page gives the shared core.
struct ProgramPageHooks {
    // The buttons whose clicks start the configuration flow; their addresses
    // are the correlators of its requests.
    QAbstractButton* programConfiguration = nullptr;
    QAbstractButton* programConfigurationFromRomFile = nullptr;
    // Whether the configuration from a ROM file goes through the
    // manufacturer store sequence (set by the ROM-file command).
    std::function<bool()> romFileUsesMfrStore;
    // Called on every write result, before anything is shown.
    std::function<void()> refreshUi;
    // The item a result names ("Configuration", "Memory", ...) and whether
    // its success box offers a software reset; by default "Configuration"
    // and yes.
    std::function<QString(void* correlator)> itemName;
    std::function<bool(void* correlator)> offersReset;
    // The device's calibration values are copied together with its trims,
    // before the checks and without a question; the Expert mode copies none.
    // Otherwise they follow the checks, and the Expert mode asks.
    bool calibrationWithTrims = false;
};

// The family-free part of the "Control && Program" pages: the one progress
// dialog with its correlator and cancel, the two OTP checks with their boxes,
// and the configuration programming flow (read the device's configuration,
// check, write, report). Every device operation is a PmBusManager request
// tagged with the button that started it; the page's reply slots hand the
// replies here. The data-model values that the flow copies from the device
// before the user confirms are put back on every way out before the write is
// queued.
class ProgramPageCore : public QObject {
    Q_OBJECT

public:
    ProgramPageCore(QWidget* page, SGlobalModel* models, const ProgramPageHooks& hooks);
    ~ProgramPageCore() override;

    // The view of a device's reconfiguration area that the page's "View"
    // button opens (installed by the main window; nothing without one).
    using ReconfigViewer = std::function<void(QWidget* page)>;
    static void setReconfigViewer(ReconfigViewer viewer);
    static void openReconfigViewer(QWidget* page);

    // Progress. showProgress sets the label, shows the dialog and makes the
    // correlator its owner; hideProgress resets, hides and clears the owner.
    void showProgress(void* correlator, const QString& text);
    void hideProgress();
    // The end of the operation of a reply: the dialog goes only when it shows
    // that operation or none, so that a late reply of a cancelled operation
    // leaves the one now running alone.
    void endProgress(void* correlator);
    void readProgress(void* correlator, int completed, int remaining);
    void writeProgress(void* correlator, int completed, int remaining, int bitErrorCount);
    // The dialog's Cancel (the page connects its canceled()): the running operation ends with "Operation
    // cancelled", which its reply reports.
    void cancelProgress();
    // "Checking existing" becomes "Programming" in the progress text, shown
    // again for the correlator.
    void showProgramming(void* correlator);

    QProgressDialog* progressDialog() const { return dialog; }
    QLabel* progressLabel() const { return label; }
    const QString& progressText() const { return text; }
    void* progressCorrelator() const { return correlator; }

    // The checks before an OTP write, with their boxes (page as parent).
    // Both drop from newData the words the device holds already.
    bool safeToProgram(const SDeviceId& deviceId, QMap<int, int>& newData,
        const QMap<int, int>& oldData, const OtpRangeList* exemptRanges);
    // Costed with the area figures the device reported with oldData.
    bool spaceToReprogram(const SDeviceId& deviceId, QMap<int, int>& newData,
        const QMap<int, int>& oldData, int reconfigStart, int reconfigEnd, int freeAddress);

    // The configuration flow: the click of the configuration button, the
    // reply to the configuration read (for both configuration buttons) and
    // the write result.
    void programConfiguration();
    void configurationRead(void* correlator, const SDeviceId& deviceId, int reconfigStart,
        int reconfigEnd, int freeAddress, int freePercent, const QMap<int, int>& otpData,
        const QList<int>& otpAddresses, const QList<int>& otpValues, const QString& error);
    void configurationWritten(
        void* correlator, const SDeviceId& deviceId, int bitErrorCount, const QString& error);
    // The result of a write: the failure box, or the success box with the
    // failing bit cycles (Debug mode) and, where the item offers one and the
    // device is still there, the software-reset question.
    void reportWrite(
        void* correlator, const SDeviceId& deviceId, int bitErrorCount, const QString& error);
    // The same for an item the caller names, with or without the reset offer.
    void reportWrite(void* correlator, const SDeviceId& deviceId, int bitErrorCount,
        const QString& error, const QString& item, bool offersReset);

    bool isConfigurationCorrelator(void* correlator) const;

    // The read-check-write step of the single-word, calibration, ROM-file and
    // firmware writes: the reply to the read of the words about to be
    // written. Checks pendingOtpData against the device's words and queues
    // the write (the firmware programming sequence when firmware is true),
    // or tells the user why not.
    void checkAndWrite(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QString& error, bool firmware);

    // The image being programmed: prepared by a command, shrunk by the
    // checks, cleared by a successful write and kept after a failure.
    QMap<int, int> pendingOtpData;
    // Failing bit program cycles of the running write.
    int bitErrorTotal = 0;

private:
    struct CopiedValue {
        QPointer<DMTValue> value;
        QString text;
        double number = 0;
    };
    // Runs copy and remembers what it changed in the working model, with the
    // values from before the first change.
    void recordCopy(const std::function<void()>& copy);
    // Puts the remembered values back / keeps them as they are now.
    void restoreCopiedValues();
    void keepCopiedValues() { copiedValues.clear(); }
    // The device went away: the copies go back and the user is told.
    void deviceRemoved();
    // The check of a configuration read in the device's state; false stops
    // (the user has been told).
    bool checkConfiguration(void* correlator, const SDeviceId& deviceId, const Device& device,
        const RomFileLayout& layout, int reconfigStart, int reconfigEnd, int freeAddress,
        const QMap<int, int>& otpData, bool& reconfigure, bool& mfrStore);

    QWidget* page;
    SGlobalModel* models;
    ProgramPageHooks hooks;
    QProgressDialog* dialog = nullptr;
    QLabel* label = nullptr;
    QString text;
    void* correlator = nullptr;
    QList<CopiedValue> copiedValues;
};
