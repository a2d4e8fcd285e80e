#include "ProgramOptions.h"

#include "Device.h"
#include "Globals.h"
#include "Helpers.h"
#include "RomFile.h"
#include "SDeviceInfo.h"

#include <QPushButton>

namespace {

constexpr int sectionCount = 4;

bool isInRanges(int address, const OtpRangeList& ranges)
{
    return RomFileLayout::findRange(address, ranges) != -1;
}

} // namespace

ProgramOptions::ProgramOptions(QWidget* parent, const Device* device, const RomFile& romFile)
    : QDialog(parent), romFileLayout(romFile.getModel(), romFile.getMfrRevision())
{
    setupUi(this);
    setWindowTitle(tr("Program Firmware"));
    romFile.getOtpData(otpData);

    // A file that holds the patch marker, or names a patch level, is a patch.
    const int markerAddress = romFileLayout.getPatchMarkerAddress();
    const auto marker = otpData.constFind(markerAddress);
    const bool markerFound
        = marker != otpData.cend() && marker.value() == romFileLayout.getPatchMarkerValue();
    const QString patchLevel = romFile.getFirmwarePatchLevel();
    const bool isPatch = markerFound || patchLevel.toUInt() != 0;

    // File facts; the texts come from the file, so they are shown escaped.
    const QString header = romFile.getFileHeader();
    lFileHeader->setToolTip(header);
    lFileHeader->setText(
        tr("<b>FileHeader:</b> %1").arg(getImageTag(QStringLiteral("user-guide-icon-small.png"))));
    lFileHeader->setVisible(!header.isEmpty());
    lFileTag->setText(tr("<b>FileName  :</b> %1").arg(romFile.getFileTag().toHtmlEscaped()));
    lFileTag->setVisible(!romFile.getFileTag().isEmpty());
    lFileFormat->setText(tr("<b>FileFormat:</b> %1").arg(romFile.getFileFormat().toHtmlEscaped()));
    lFileFormat->setVisible(!romFile.getFileFormat().isEmpty());
    lDeviceTypeName->setText(tr("<b>Model      :<font color=Green> %1</font></b>")
                                 .arg(romFile.getModel().toHtmlEscaped()));
    lMfrRevision->setText(tr("<b>MfrRevision:</b> %1").arg(romFile.getMfrRevision().toHtmlEscaped()));
    lMfrRevision->setVisible(!romFile.getMfrRevision().isEmpty());
    lFwPatchLevel->setText(tr("<b>Fw Patch   :</b> %1").arg(patchLevel.toHtmlEscaped()));
    lFwPatchLevel->setVisible(!patchLevel.isEmpty() && isPatch);

    // What the device holds.
    bool devProgrammed[sectionCount] = {};
    const SDeviceInfo* info = device ? &device->getDeviceInfo() : nullptr;
    if (info) {
        devProgrammed[0] = info->isFirstSectionProgrammed();
        devProgrammed[1] = info->isWaferInfoProgrammed();
        devProgrammed[2] = info->isTrimmingSectionProgrammed();
        devProgrammed[3] = info->isConfigMarkerSet();
    }

    // The marker is never programmed and does not count in the scan.
    if (markerFound) {
        otpData.remove(markerAddress);
    }

    // A section is present when the file holds a word of it, empty when all
    // those words are blank.
    const QList<const OtpRangeList*> ranges = sectionRanges();
    bool present[sectionCount] = {};
    bool empty[sectionCount] = { true, true, true, true };
    for (auto it = otpData.cbegin(); it != otpData.cend(); ++it) {
        const bool blank = it.value() == romFileLayout.getBlankValue(it.key());
        for (int s = 0; s < sectionCount; ++s) {
            if (isInRanges(it.key(), *ranges.at(s))) {
                present[s] = true;
                empty[s] = empty[s] && blank;
            }
        }
    }

    QCheckBox* const boxes[sectionCount] = { cFirmware, cWaferInfo, cTrimming, cConfiguration };
    QLabel* const addresses[sectionCount]
        = { lFirmwareAddress, lWaferInfoAddress, lTrimmingAddress, lConfigurationAddress };
    QLabel* const fileStates[sectionCount]
        = { lFirmwareAvailable, lWaferInfoAvailable, lTrimmingAvailable, lConfigurationAvailable };
    QLabel* const deviceStates[sectionCount] = { lFirmwareProgrammed, lWaferInfoProgrammed,
        lTrimmingProgrammed, lConfigurationProgrammed };
    const bool expert = ModeFlags::expert;
    lAddressRange->setVisible(expert);
    for (int s = 0; s < sectionCount; ++s) {
        // In a patch file every present section is proposed; otherwise only
        // sections with data that the device does not have yet.
        const bool enabled = present[s] && (isPatch || (!empty[s] && !devProgrammed[s]));
        boxes[s]->setEnabled(enabled);
        boxes[s]->setChecked(enabled);
        addresses[s]->setText(RomFileLayout::rangesToText(
            *ranges.at(s), QStringLiteral("[%1-%2]"), QStringLiteral("\n"), true));
        addresses[s]->setVisible(expert);
        fileStates[s]->setText(!present[s] ? tr("NOT PRESENT")
                : empty[s]                 ? tr("EMPTY")
                                           : tr("AVAILABLE"));
        deviceStates[s]->setText(devProgrammed[s] ? tr("PROGRAMMED") : tr("PROGRAMMABLE"));
    }

    QString note;
    if (info && info->isFirmwarePatchProgrammed()) {
        note = tr("%1 The OTP memory in this device looks to be random data. If this is a RAM "
                  "device please<br>initialize it first using the 'Empty RAM' button on the "
                  "control and program tab.")
                   .arg(getImageTag(QStringLiteral("warning-icon-mini.png")));
        buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    } else if (isPatch) {
        note = tr("%1 As this is a patch file, our default selection is that you want to "
                  "overprogram all sections present in the patch file.<br> Please feel free to "
                  "change the selection to suit your actual needs.")
                   .arg(getImageTag(QStringLiteral("information-icon-mini.png")));
    } else {
        note = tr("%1 Our default selection is that you want to program all available sections "
                  "that are still not programmed.<br> Please feel free to change the selection to "
                  "suit your actual needs.")
                   .arg(getImageTag(QStringLiteral("information-icon-mini.png")));
    }
    lNote->setText(note);
    lNote->setVisible(!note.isEmpty());

    connect(buttonBox, &QDialogButtonBox::accepted, this, &ProgramOptions::updateData);
    adjustSize();
}

FirmwareChoice ProgramOptions::choose(
    QWidget* parent, const Device* device, const RomFile& romFile)
{
    ProgramOptions dialog(parent, device, romFile);
    dialog.show();
    FirmwareChoice choice;
    choice.accepted = dialog.exec() == QDialog::Accepted;
    if (!choice.accepted)
        return choice;
    choice.otpData = dialog.otpData;
    choice.useFirmware = dialog.useFirmware;
    choice.useWaferInfo = dialog.useWaferInfo;
    choice.useTrimming = dialog.useTrimming;
    choice.useConfiguration = dialog.useConfiguration;
    return choice;
}

QList<const OtpRangeList*> ProgramOptions::sectionRanges() const
{
    return { &romFileLayout.firmware, &romFileLayout.waferInfo, &romFileLayout.trimming,
        &romFileLayout.configuration };
}

void ProgramOptions::updateData()
{
    useFirmware = cFirmware->isChecked();
    useWaferInfo = cWaferInfo->isChecked();
    useTrimming = cTrimming->isChecked();
    useConfiguration = cConfiguration->isChecked();
    if (!useFirmware && !useWaferInfo && !useTrimming && !useConfiguration) {
        reject();
        return;
    }

    // Only words of the chosen sections go to the device: a word that lies in
    // no section (beyond the layout's OTP) is dropped too.
    const bool chosen[sectionCount] = { useFirmware, useWaferInfo, useTrimming, useConfiguration };
    const QList<const OtpRangeList*> ranges = sectionRanges();
    for (auto it = otpData.begin(); it != otpData.end();) {
        bool keep = false;
        for (int s = 0; s < sectionCount && !keep; ++s) {
            keep = chosen[s] && isInRanges(it.key(), *ranges.at(s));
        }
        it = keep ? std::next(it) : otpData.erase(it);
    }

    // A Belvanta device learns from the parameter status that it is trimmed.
    const int paramStatus = romFileLayout.getParamStatusAddress();
    if (useTrimming && romFileLayout.getDeviceType() == 4 && paramStatus >= 0) {
        otpData[paramStatus] = otpData.value(paramStatus) | 0x4;
    }
}
