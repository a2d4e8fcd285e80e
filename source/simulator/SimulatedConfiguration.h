#pragma once

#include <QMap>
#include <QString>

#include <memory>

class CommonDataModel;
class ImageServices;
class RegisterModelBase;

// The family register map of a device model at a revision, and each of its
// registers' widths as a mask (address -> mask).
std::unique_ptr<RegisterModelBase> simRegisterModel(
    int deviceType, const QString& model, const QString& revision);
QMap<int, quint32> simRegisterMasks(const RegisterModelBase& registers);

// The configuration a simulated Pimo or Belvanta device holds and runs, taken
// from the program's own family maps:
// - its OTP contents: the image that the family's OTP map generates from the
//   default configuration of the catalogue model, at the device's revision,
//   held as an unedited reprogram after the program's read writes it;
// - the register values that the firmware loads from an OTP image: those that
//   the family's "OTP image from registers" conversion turns back into that
//   image. They are found by probing the conversion: once per model and
//   revision, the image bits each register bit moves; then, per image, the
//   register bits that give its words, checked and refined on the conversion
//   itself.
// Both take the model facts and register addresses of the device itself.
class SimulatedConfiguration {
public:
    SimulatedConfiguration(int deviceType, const QString& model, const QString& revision);
    ~SimulatedConfiguration();

    // The OTP words (address -> 16-bit word) of the model's default configuration.
    QMap<int, int> defaultImage() const;

    // Register values (address -> value, for the registers of `masks`, whose
    // values give each register's width) that the firmware runs for the OTP
    // image. Registers that the conversion does not read keep their `base`
    // value. `mismatches` receives the image words that no register values
    // give back (none for an image that a device can run).
    QMap<int, quint32> registersFor(const QMap<int, int>& image, const QMap<int, quint32>& base,
        const QMap<int, quint32>& masks, QList<int>* mismatches = nullptr) const;

    // The image that the conversion gives for the registers over the OTP image.
    QMap<int, int> imageFromRegisters(
        const QMap<int, int>& image, const QMap<int, quint32>& registers) const;

    // What an unedited reprogram writes after the program has read a device
    // that holds the OTP image: the image with the registers the device runs
    // for it over it (which drop bits that no register holds), interpreted as
    // a device read, generated again.
    QMap<int, int> reprogrammedImage(
        const QMap<int, int>& image, const QMap<int, quint32>& masks) const;

private:
    std::unique_ptr<CommonDataModel> freshModel() const;
    QMap<int, int> generated(CommonDataModel& model) const;

    int m_deviceType;
    QString m_model;
    QString m_revision;
    // The application's services, but with this device's own model (and
    // register map) as the current one: the images do not depend on the
    // model the application has open.
    std::unique_ptr<const ImageServices> m_services;
};
