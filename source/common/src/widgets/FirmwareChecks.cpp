#include "FirmwareChecks.h"

#include "ModelInformation.h"
#include "SDeviceInfo.h"

#include <QDebug>

namespace {

FirmwareChecks::OptionsDialog& optionsDialog()
{
    static FirmwareChecks::OptionsDialog dialog;
    return dialog;
}

} // namespace

void FirmwareChecks::setOptionsDialog(OptionsDialog dialog)
{
    optionsDialog() = std::move(dialog);
}

FirmwareChoice FirmwareChecks::chooseSections(
    QWidget* page, const Device* device, const RomFile& image)
{
    return optionsDialog() ? optionsDialog()(page, device, image) : FirmwareChoice();
}

bool FirmwareChecks::isOtpRandom(const SDeviceInfo& info)
{
    return info.isOtpRandom();
}

bool FirmwareChecks::isOtpRandom(const RomFileLayout& layout, const QMap<int, int>& otp)
{
    return SDeviceInfo::isOtpRandom(layout, otp);
}

FirmwareRefusal FirmwareChecks::randomMemoryRefusal()
{
    qCritical().noquote() << tr("Please initialize this device first using 'Empty RAM' button");
    return { tr("Device memory initialization required"),
        tr("The device memory appears to be random data.\n\nPlease initialize it first using "
           "the 'Empty RAM' button.") };
}

FirmwareRefusal FirmwareChecks::checkImageModel(
    const QString& imageModel, const QString& projectModel)
{
    if (imageModel.contains(QStringLiteral("unknown"), Qt::CaseInsensitive)) {
        qWarning().noquote() << tr(
            "This firmware image is not recognized by this version of the GUI (detected "
            "fw : %1)")
                                    .arg(imageModel);
        return { tr("Firmware unknown"),
            tr("This firmware image is not recognized by this version of the GUI.\n (detected "
               "fw : %1)")
                .arg(imageModel) };
    }
    if (imageModel.compare(projectModel, Qt::CaseInsensitive) != 0) {
        qWarning().noquote() << tr(
            "This firmware image does not match your project (detected fw : %1)")
                                    .arg(imageModel);
        return { tr("Firmware incorrect"),
            tr("You current project is for device model %1\n\nThis firmware is for device model "
               "%2\n\nPlease use 'New->Project' if you wish to change the device model.\n")
                .arg(projectModel, imageModel) };
    }
    return {};
}

bool FirmwareChecks::removePatchMarker(const RomFileLayout& layout, QMap<int, int>& data)
{
    const int address = layout.getPatchMarkerAddress();
    const auto marker = data.constFind(address);
    if (address == -1 || marker == data.cend() || marker.value() != layout.getPatchMarkerValue())
        return false;
    data.remove(address);
    return true;
}

void FirmwareChecks::adoptImage(SDeviceInfo& info, const QString& model, const QString& revision)
{
    info.mfrModel = model;
    info.mfrRevision = revision;
    info.modelInformation.update(info.mfrModel, info.mfrRevision, false);
    info.romFileLayout.init(info.mfrModel, info.mfrRevision);
}

QMap<int, int> FirmwareChecks::emptyImage(const RomFileLayout& layout)
{
    QMap<int, int> image;
    for (int address : layout.getOtpAddresses())
        image.insert(address, layout.getBlankValue(address));
    return image;
}

FirmwareRefusal FirmwareChecks::emptyOtpRefusal()
{
    qWarning().noquote() << QStringLiteral(
        "Empty RAM refused: the device is an OTP part, its memory cannot be emptied");
    return { tr("Empty RAM Not Possible"),
        tr("The selected device is an OTP part: its memory cannot be emptied, and writing the "
           "blank image would program it permanently.\n\nNothing was written to the device.") };
}
