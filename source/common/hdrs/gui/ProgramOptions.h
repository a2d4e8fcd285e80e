#pragma once

#include "ui_ProgramOptions.h"

#include "FirmwareChecks.h"
#include "RomFileLayout.h"

#include <QDialog>
#include <QMap>

class Device;
class RomFile;

// The modal "Program Firmware" dialog: shows, per section of a loaded ROM
// file (firmware, wafer info, trimming, configuration), what the file holds
// beside what the selected device already holds, proposes the sections to
// program and lets the user change the choice. After exec() returns Accepted,
// `otpData` holds the file's words of the chosen sections and the four flags
// the choice. The dialog sends nothing to the device.
class ProgramOptions : public QDialog, public Ui::ProgramOptions {
    Q_OBJECT

public:
    ProgramOptions(QWidget* parent, const Device* device, const RomFile& romFile);

    // Shows the dialog modally; the choice when it was accepted.
    static FirmwareChoice choose(QWidget* parent, const Device* device, const RomFile& romFile);

    // The layout of the file's model and firmware revision.
    RomFileLayout romFileLayout;
    QMap<int, int> otpData;
    bool useFirmware = false;
    bool useWaferInfo = false;
    bool useTrimming = false;
    bool useConfiguration = false;

public slots:
    void updateData();

private:
    // The range lists of the four sections, in row order.
    QList<const OtpRangeList*> sectionRanges() const;
};
