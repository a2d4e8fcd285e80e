#pragma once

// Helpers shared by the conversions between the Belvanta OTP map, the
// parameter model and the device registers.

#include "DMTDouble.h"
#include "OtpMap.h"
#include "QFormat.h"
#include "Revision.h"

#include <QString>
#include <QtGlobal>

#include <cmath>

namespace belvanta {

// Comparator code step (1.44 V / 2048) and output-command step, in volts.
constexpr double kComparatorStep = 0.000703125;
constexpr double kCommandStep = 0.00140625;
// Sensor code step in mV (the comparator step) and the reference of the
// temperature codes.
constexpr double kSensorStep = 0.703125;
constexpr double kTemperatureZero = 25.0;
// Periods of the 48 MHz sequencer clock and the 576 MHz HK-ADC clock, and
// the loop-filter sample rate.
constexpr double kP48 = 2.0833333333333335e-8;
constexpr double kP576 = 1.7361111111111113e-9;
constexpr double kMainClock = 48e6;
constexpr double kFastClock = 576e6;
constexpr double kLoopSampleRate = 16e6;
// Full scale of the read-factor words, in volts.
constexpr double kFullScale = 1.44;

// Unsigned and signed fixed-point fields (see QFormat::encode).
inline int U(double x, int intBits, int fracBits = 0)
{
    return QFormat::encode(x, intBits, fracBits, false);
}

inline int S(double x, int intBits, int fracBits = 0)
{
    return QFormat::encode(x, intBits, fracBits, true);
}

inline double dec(int raw, int intBits, int fracBits = 0)
{
    return QFormat::decode(raw, intBits, fracBits, false);
}

inline double sdec(int raw, int intBits, int fracBits = 0)
{
    return QFormat::decode(raw, intBits, fracBits, true);
}

// A 12-bit two's-complement code widened to 16 bits.
inline int E(int code)
{
    return (code & 0x800) ? (code | 0xF000) : code;
}

// x truncated toward zero; not-a-number gives 0 and the result saturates far
// beyond any field.
inline qint64 T(double x)
{
    if (std::isnan(x))
        return 0;
    return qint64(std::trunc(qBound(-4e18, x, 4e18)));
}

// Nearest int, halves away from zero (as OtpValue::setValue(double)), within
// the int range; not-a-number gives 0.
inline int N(double x)
{
    if (std::isnan(x))
        return 0;
    return int(std::round(qBound(-2147483648.0, x, 2147483647.0)));
}

// A Boolean as a bit.
inline int B(bool b)
{
    return b ? 1 : 0;
}

// Bits hi..lo of a word.
inline int bits(int word, int hi, int lo)
{
    return int((quint32(word) >> lo) & ((quint64(1) << (hi - lo + 1)) - 1));
}

// A bit field into a number parameter.
inline void setField(DMTDouble& value, int word, int hi, int lo)
{
    value.setValue(bits(word, hi, lo));
}

inline bool bit(int word, int n)
{
    return (quint32(word) >> n) & 1;
}

// "0x" and the word's low digits*4 bits in upper-case hexadecimal.
inline QString hexText(int word, int digits)
{
    const quint32 mask = digits >= 8 ? 0xFFFFFFFFu : (1u << (4 * digits)) - 1;
    return QStringLiteral("0x")
        + QString::number(quint32(word) & mask, 16)
              .toUpper()
              .rightJustified(digits, QLatin1Char('0'));
}

// Stores a number that a conversion computed. A division by a zero scale
// gives no number: the parameter then keeps the value it has.
inline void setNumber(DMTDouble& value, double x)
{
    if (std::isfinite(x))
        value.setValue(x);
}

// Revision gates: from X, below X, and [from, below).
inline bool from(const QString& rev, const char* threshold)
{
    return compareRevisions(rev, QLatin1String(threshold)) >= 0;
}

inline bool within(const QString& rev, const char* first, const char* below)
{
    return from(rev, first) && !from(rev, below);
}

// Revisions whose low-input and low-temperature settings are combined words.
inline bool inCombinedWordRange(const QString& rev)
{
    return within(rev, "RevB 00.94.40", "RevB 00.95.00")
        || within(rev, "RevB 00.98.51", "RevB 00.99.00");
}

// Revisions that hold four model words.
inline bool inFourModelWordRange(const QString& rev)
{
    return within(rev, "RevB 00.94.31", "RevB 00.95.00")
        || within(rev, "RevB 00.98.35", "RevB 00.99.00");
}

// A revision text of four characters or fewer names no firmware.
inline QString knownRevisionOr(const QString& revision, const QString& fallback)
{
    return revision.size() > 4 ? revision : fallback;
}

} // namespace belvanta

// What the interpretation derives from the map before it sets anything. A
// scale that would divide by zero is not-a-number, so that nothing derived
// from it reaches the model.
struct SBelvantaReadContext {
    int deviceType = 0;
    QString modelText;
    QString revision;
    int phaseCount = 1;
    bool isRD51xx = false;
    int featureMask = 0;

    double inputScale = 0;
    double outputScale = 0;
    double currentScale = 0;
    double internalSensitivity = 0;
    double externalSensitivity = 0;
    int internalReference = 0;
    int externalReference = 0;
    int secondExternalReference = 0;
    double delayUnit0 = 0; // ms
    double delayUnit1 = 0; // ms
    int sequencerPrescaler = 0;
    int sequencerMultiplier = 0;
    int turnOffCode = 0;
    double vccDivider = 0;
};
