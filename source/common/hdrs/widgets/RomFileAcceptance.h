#pragma once

#include "RomFileLayout.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

// What a configuration ROM file's "Gui export" text says it holds.
struct RomFileExportKind {
    enum Content {
        FullConfiguration, // refused on a device that holds a reprogrammable configuration
        CompensatorsAndReconfiguration, // refused without known reconfiguration space
        Compensators, // never refused
        Reconfiguration, // refused without known reconfiguration space; keeps that area only
    };
    QString guiExport; // compared without regard to letter case
    Content content = FullConfiguration;
};

// The facts of the selected device that decide whether a ROM file fits it,
// noted when the command starts.
struct RomFileTarget {
    QString mfrModel;
    QString mfrRevision;
    bool otpConfigured = false; // a configuration is in the OTP (filter flag)
    bool markerSet = false; // the configuration marker is set
    int freePercent = -1; // -1: reconfiguration space unknown
    RomFileLayout layout; // of mfrModel and mfrRevision
};

// The outcome of checking a loaded ROM file against a device.
struct RomFileVerdict {
    enum Outcome {
        Program, // data filtered: program through the configuration flow
        Patch, // the patch marker word removed: program without restriction
        WrongModel, // critical box
        WrongFirmware, // critical box
        Refused, // warning box: the export kind does not fit the device
        NothingLeft, // warning box: nothing to program after filtering
    };
    Outcome outcome = Program;
    QString title;
    QString text;
    // The file's export kind asks for the manufacturer store (set once the
    // model and firmware checks passed).
    bool usesMfrStore = false;
    bool isError() const { return outcome != Program && outcome != Patch; }
    bool isCritical() const { return outcome == WrongModel || outcome == WrongFirmware; }
};

// The checks that decide whether, and which part of, a configuration ROM file
// is programmed into a device: patch marker, model, firmware revision and
// export kind, then the filter to the ranges the kind allows. Both families'
// program pages use it with their own table of export kinds and texts; the
// page shows the verdict's box and queues the requests.
class RomFileAcceptance {
    Q_DECLARE_TR_FUNCTIONS(RomFileAcceptance)
public:
    // The refusal texts; defaults are those of both families' pages.
    struct Texts {
        QString title;
        QString noMetadata;
        QString alreadyConfigured;
        QString notReconfigurable;
        QString nothingLeft;
        QString wrongModel; // %1 file model, %2 device model
        QString wrongFirmware; // %1 file revision, %2 device revision (without the tag)
    };
    static Texts defaultTexts();
    // The five export kinds the export dialogs write.
    static QList<RomFileExportKind> defaultKinds();

    explicit RomFileAcceptance(
        QList<RomFileExportKind> kinds = defaultKinds(), Texts texts = defaultTexts());

    // The kind of a Gui export text; false when the table does not know it.
    bool findKind(const QString& guiExport, RomFileExportKind::Content& content) const;

    // Checks file (its metadata) against the device and reduces data (the
    // file's words) to what may be programmed. A patch file (the layout's
    // marker value at its address) still has to be for the device's model;
    // then its marker word is removed and nothing else is checked or
    // filtered. Logs what it refuses; the file name only appears in the log.
    RomFileVerdict check(const RomFileTarget& device, const QString& fileName,
        const QString& fileModel, const QString& fileRevision, const QString& guiExport,
        QMap<int, int>& data) const;

private:
    QList<RomFileExportKind> kinds;
    Texts texts;
};
