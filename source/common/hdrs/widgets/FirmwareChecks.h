#pragma once

#include "RomFileLayout.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <functional>

class Device;
class QWidget;
class RomFile;
struct SDeviceInfo;

// The sections of a firmware image the user chose to program.
struct FirmwareChoice {
    bool accepted = false;
    QMap<int, int> otpData; // the image's words of the chosen sections
    bool useFirmware = false;
    bool useWaferInfo = false;
    bool useTrimming = false;
    bool useConfiguration = false;
};

// A refusal of a firmware image (box title and text); empty when the image
// may go on.
struct FirmwareRefusal {
    QString title;
    QString text;
    bool refused() const { return !title.isEmpty(); }
};

// The checks and preparations of firmware programming and "Empty RAM" that
// both families' program pages share. No widget: the page shows the
// refusals and queues the requests.
class FirmwareChecks {
    Q_DECLARE_TR_FUNCTIONS(FirmwareChecks)
public:
    // The device's memory holds random data (a RAM part after power-up): for a
    // layout with firmware ranges, a word at the application or virtual-OTP
    // jump address that is neither blank nor a jump (top four bits 0xD). A
    // word the image lacks reads 0. Logs nothing.
    static bool isOtpRandom(const SDeviceInfo& info);
    static bool isOtpRandom(const RomFileLayout& layout, const QMap<int, int>& otp);
    // The refusal of a device with random memory (logged when returned).
    static FirmwareRefusal randomMemoryRefusal();

    // The image's model against the project's: "unknown" anywhere in the
    // image's model is refused as not recognised, any other model than the
    // project's (letter case aside) as incorrect. Logs a refusal.
    static FirmwareRefusal checkImageModel(const QString& imageModel, const QString& projectModel);

    // Removes the patch marker word when it holds the marker value; true
    // when it did. The marker is never programmed.
    static bool removePatchMarker(const RomFileLayout& layout, QMap<int, int>& data);

    // A device in its bootloader takes the image's model and revision: the
    // texts, the model facts and the layout of the record.
    static void adoptImage(SDeviceInfo& info, const QString& model, const QString& revision);

    // Every OTP address of the layout with its blank value.
    static QMap<int, int> emptyImage(const RomFileLayout& layout);
    // The refusal of "Empty RAM" on an OTP part (logged when returned): its
    // blank image would program words for good.
    static FirmwareRefusal emptyOtpRefusal();

    // The modal dialog that asks which sections of an image to program,
    // showing what the device holds (installed by the main window; without
    // one nothing is chosen).
    using OptionsDialog
        = std::function<FirmwareChoice(QWidget* page, const Device* device, const RomFile& image)>;
    static void setOptionsDialog(OptionsDialog dialog);
    static FirmwareChoice chooseSections(QWidget* page, const Device* device, const RomFile& image);
};
