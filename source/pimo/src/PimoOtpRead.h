#pragma once

// Shared by the files that read a PimoOtpMap back into the parameter model:
// the run's inputs and derived quantities and the field decodings.

#include "ImageServices.h"
#include "OtpMap.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "QFormat.h"

#include <QString>

#include <cmath>

namespace PimoOtpRead {

// Volts per ADC step of the voltage limits and of the output-voltage codes.
constexpr double adcStep = 0.000703125;
constexpr double vOutStep = 0.00140625;
// Clock periods of the sequencer (48 MHz) and of the HK-ADC (576 MHz).
constexpr double clock48MHz = 2.0833333333333335e-08;
constexpr double clock576MHz = 1.7361111111111113e-09;

// Unsigned and signed fixed-point fields.
inline double dec(int raw, int intBits, int fracBits)
{
    return QFormat::decode(raw, intBits, fracBits, false);
}

inline double sdec(int raw, int intBits, int fracBits)
{
    return QFormat::decode(raw, intBits, fracBits, true);
}

// Bits hi..lo of a word, unsigned.
inline int bits(int word, int hi, int lo)
{
    return int((quint32(word) >> lo) & ((quint64(1) << (hi - lo + 1)) - 1));
}

inline bool bit(int word, int n)
{
    return (quint32(word) >> n) & 1;
}

// x truncated toward zero within the int range; not-a-number gives 0.
inline int truncated(double x)
{
    if (std::isnan(x))
        return 0;
    return int(std::trunc(qBound(-2147483648.0, x, 2147483647.0)));
}

// What a value puts into the image: a 16-bit value only its low 16 bits
// (the generation from registers may store a whole 32-bit register in it).
inline int raw(const OtpValue& value)
{
    return value.bits() == 16 ? value.value() & 0xFFFF : value.value();
}

// "0x" and the word's low digits * 4 bits in upper-case hexadecimal.
inline QString hexText(quint32 word, int digits)
{
    return QStringLiteral("0x")
        + QString::number(word, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

inline QString hex4(int word)
{
    return hexText(quint32(word) & 0xFFFF, 4);
}

inline QString hex8(int word)
{
    return hexText(quint32(word), 8);
}

// One interpretation: what it reads and what every step shares.
struct SRun {
    SRun(PimoOtpMap& map, PimoDataModel& model, const QString& revision, const QString& modelName,
        eInterpretType type);

    PimoOtpMap& map;
    PimoDataModel& model;
    eInterpretType type;
    SImageModelFacts facts; // of the model name passed in
    QString revision; // the image's, or the newest known for the model
    bool fractionalLimits; // limits with fraction bits, from RevA 01.02.47

    double kOut; // output-voltage divider ratio
    double kVin; // input-voltage divider ratio
    double rI; // current read factor
    double gInt, gExt; // temperature sensitivities
    int hInt, hExt; // temperature reference codes
    int p0, p1; // sequencer prescalers
    double vccFbDiv;
    // The output command the steps read: the image's, or in a loaded
    // device's model the model's own command.
    int voutCmd;
    // The output-voltage-off DAC code that the device's registers gave.
    int voutOffCode;
};

// The steps of the interpretation, in the order they run.
void interpretIdentification(SRun& run);
void interpretStatus(SRun& run);
void interpretOutputCommand(SRun& run);
void interpretCurrentCalibration(SRun& run);
void interpretLevels(SRun& run);
void interpretLimits(SRun& run);
void interpretFaultResponses(SRun& run);
void interpretOutputAdjustments(SRun& run);
void interpretFaultManagement(SRun& run);
void interpretSequencer(SRun& run);
void interpretTiming(SRun& run);
void interpretCompensators(SRun& run);
void interpretHardwareSwitches(SRun& run);
void interpretPhaseControl(SRun& run);
void interpretSyncDcmFeedForward(SRun& run);
void interpretExternalTemperature(SRun& run);
void interpretDividers(SRun& run);
void interpretPinConfiguration(SRun& run);
void interpretPinStrapRows(SRun& run);
void completeReadback(SRun& run);
void reconstructCoefficients(SRun& run);

} // namespace PimoOtpRead
