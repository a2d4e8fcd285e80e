#pragma once

#include <QList>
#include <QMap>
#include <QString>

class OtpMapBase;
class OtpValue;
struct SDeviceInfo;

// Whether a calibration in the working model may go into a device: the
// calibration belongs to one configuration word (the current read factor,
// the external temperature sensitivity), and the device must hold that very
// word. Both words are read at the map value's address: the device's from its
// OTP image (0 when the image lacks it), the map's from the map, which must
// already hold the words generated for the calibration.
struct SCalibrationApplicability {
    int deviceWord = 0;
    int mapWord = 0;
    bool found = false; // the map names the word

    // A device word of 0 means the configuration word was never programmed.
    bool applicable() const { return found && deviceWord != 0 && deviceWord == mapWord; }
};

class CalibrationApplicability {
public:
    static SCalibrationApplicability check(
        const SDeviceInfo& device, const OtpMapBase* map, const QString& wordName);
    static SCalibrationApplicability check(
        const QMap<int, int>& deviceOtp, const OtpMapBase* map, const QString& wordName);

    // The OTP image of the calibration words (word address -> word); values
    // without an address are left out.
    static QMap<int, int> calibrationWords(const QList<const OtpValue*>& values);

private:
    CalibrationApplicability() = delete;
};
