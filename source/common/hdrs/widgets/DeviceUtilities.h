#pragma once

#include "SDeviceId.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QString>

class Device;
class DiagnosticsCollector;
class ProgramPageCore;
class QWidget;
struct SGlobalModel;

// The "Utilities" commands that both families' program pages share:
// diagnostics logging, firmware programming, "Empty RAM" and the report of a
// failed jump or software reset. The page gives its widget (parent of every
// box), its program page core and the button that tags the requests.
class DeviceUtilities {
    Q_DECLARE_TR_FUNCTIONS(DeviceUtilities)
public:
    // ---- Diagnostics
    // Starts a run over the initialised devices (fresh images, or in Expert
    // mode the cached ones when the user says so) and shows the progress;
    // a run without outstanding replies is dumped at once. A click while a
    // run is outstanding is ignored.
    static void startDiagnostics(QWidget* page, ProgramPageCore* core, DiagnosticsCollector& run,
        void* correlator, SGlobalModel* models);
    // One device's reply; the last one of the run ends the progress and
    // writes the dump.
    static void diagnosticsCollected(QWidget* page, ProgramPageCore* core,
        DiagnosticsCollector& run, void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QMap<int, int>& regData, const QString& error,
        SGlobalModel* models);
    // The dump of the run into the log, and the report to the user.
    static void logDiagnostics(
        QWidget* page, const DiagnosticsCollector& run, SGlobalModel* models);

    // ---- Configuration from a ROM file
    // "Program Config. from ROM" on the selected device: the question, the
    // file, its checks, then the read of the device's configuration tagged
    // with the correlator (a patch file: the read of its words, tagged with
    // the patch correlator). usesMfrStore tells whether the file goes through
    // the manufacturer store.
    static void programConfigurationFromRomFile(QWidget* page, ProgramPageCore* core,
        void* correlator, void* patchCorrelator, bool& usesMfrStore);

    // ---- Firmware and Empty RAM
    // An open-file dialog for ROM files that starts at the last file of its
    // kind; a non-empty answer replaces that file. Empty when cancelled.
    static QString chooseRomFile(QWidget* page, const QString& caption, QString& lastFile);
    // "Program F/W" on the selected device: checks, file, sections, then the
    // read of the words to program, tagged with the correlator.
    static void programFirmware(QWidget* page, ProgramPageCore* core, void* correlator);
    // "Empty RAM" on the selected device: the blank image of its layout,
    // programmed through the firmware request tagged with the correlator.
    static void emptyRam(QWidget* page, ProgramPageCore* core, void* correlator);
    // The reply of a firmware programming request the page accepted.
    static void firmwareProgrammed(QWidget* page, ProgramPageCore* core, void* correlator,
        int bitErrorCount, const QString& error);

    // ---- A device across a dialog
    // The device of the id after a dialog, when it is still the one taken
    // before it (a device removed meanwhile is deleted); otherwise logs,
    // tells the user ("Device removed") and gives null.
    static Device* deviceAfterDialog(
        QWidget* page, const QPointer<Device>& before, const SDeviceId& deviceId);
    // The same test without a word: the device of the id is still listed and
    // still the one taken before the dialog.
    static bool isPresent(const QPointer<Device>& before, const SDeviceId& deviceId);

    // ---- Jumps and software reset
    // A failed jump or reset is logged and shown; success shows nothing (the
    // device list identifies the device again).
    static void reportControlResult(
        QWidget* page, const QString& error, const QString& title, const QString& text);

private:
    DeviceUtilities() = delete;
};
