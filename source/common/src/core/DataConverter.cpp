#include "DataConverter.h"

#include "Bits.h"
#include "Helpers.h"
#include "QFormat.h"

#include <cmath>
#include <limits>

namespace {

// Exponent argument of the encoders: the low byte as a signed number.
int encoderExponent(int exponent)
{
    return qint8(quint8(exponent & 0xFF));
}

// Exponent argument of the decoders: as for the encoders, and 16 to 31 read as
// 5-bit two's-complement codes.
int decoderExponent(int exponent)
{
    int e = encoderExponent(exponent);
    if (e >= 16 && e <= 31)
        e -= 32;
    return e;
}

// trunc(value) as a 64-bit integer, saturated (NaN gives 0).
qint64 truncToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

// A value outside the signed 16-bit range becomes 0x8000.
qint16 toSignedWord(double value)
{
    const double truncated = std::trunc(value);
    if (!(truncated >= -32768.0 && truncated <= 32767.0))
        return qint16(-32768);
    return qint16(truncated);
}

QString formatG(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

DataConverter::DataConverter(QObject* parent) : QObject(parent) { }

int DataConverter::getBit(int value, int bit) const
{
    return isBitSet(value, bit);
}

int DataConverter::getBits(int value, int highBit, int lowBit) const
{
    const quint64 mask = (quint64(1) << (highBit - lowBit + 1)) - 1;
    return int(qint64(value >> lowBit) & qint64(mask));
}

void DataConverter::splitFactors(int value, int& multiplier, int& count) const
{
    if (value <= 0) {
        multiplier = 0;
        count = 1;
        return;
    }
    auto roundedQuotient = [value](int c) { return int(std::floor(double(value) / c + 0.5)); };

    int bestMultiplier = 7;
    int bestCount = 31;
    for (int c = 31; c >= 1; --c) {
        const int m = roundedQuotient(c);
        if (m > 7)
            continue;
        const int error = std::abs(value - c * m);
        const int bestError = std::abs(value - bestCount * qMin(roundedQuotient(bestCount), 7));
        if (error <= bestError) {
            bestMultiplier = m;
            bestCount = c;
        }
    }
    multiplier = bestMultiplier;
    count = bestCount;
}

int DataConverter::encodeTriState(bool enabled, bool first) const
{
    if (!enabled)
        return 0;
    return first ? 1 : 2;
}

uint DataConverter::unpackLow8(int raw) const
{
    return uint(QFormat::decode(raw & 0xFF, 8, 0, false));
}

uint DataConverter::unpackHigh4(int raw) const
{
    return uint(QFormat::decode((raw >> 8) & 0xF, 4, 0, false));
}

int DataConverter::pack8and4(int low, int high) const
{
    return QFormat::encode(low, 8, 0, false) | (QFormat::encode(high, 4, 0, false) << 8);
}

float DataConverter::fromLinearL11(int raw) const
{
    int mantissa = raw & 0x7FF;
    if (mantissa > 1023)
        mantissa -= 2048;
    int exponent = (raw >> 11) & 0x1F;
    if (exponent > 15)
        exponent -= 32;
    return std::ldexp(float(mantissa), exponent);
}

int DataConverter::toLinearL11(float value) const
{
    const double v = value;
    int exponent = -16;
    double mantissa = 0;
    for (; exponent <= 15; ++exponent) {
        mantissa = std::trunc(std::ldexp(v, -exponent));
        if (mantissa >= -1024.0 && mantissa <= 1023.0)
            break;
    }
    int y;
    if (exponent > 15) {
        // Too large even for the largest exponent: saturate.
        exponent = 15;
        y = v > 0 ? 1023 : (v < 0 ? -1024 : 0);
    } else {
        y = int(mantissa);
    }
    if ((y & 0x7FF) == 0)
        return 0;
    return ((exponent & 0x1F) << 11) | (y & 0x7FF);
}

float DataConverter::fromLinearL16(int raw, int exponent) const
{
    return std::ldexp(float(raw & 0xFFFF), decoderExponent(exponent));
}

int DataConverter::toLinearL16(float value, int exponent) const
{
    const double scaled = std::trunc(std::ldexp(double(value), -encoderExponent(exponent)));
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 65535.0)
        return 0xFFFF;
    return int(scaled);
}

float DataConverter::fromLinearL16S(int raw, int exponent) const
{
    return std::ldexp(float(qint16(quint16(raw & 0xFFFF))), decoderExponent(exponent));
}

int DataConverter::toLinearL16S(float value, int exponent) const
{
    const double scaled = std::trunc(std::ldexp(double(value), -encoderExponent(exponent)));
    if (std::isnan(scaled))
        return 0x8000;
    if (scaled > 32767.0)
        return 0x7FFF;
    if (scaled < -32768.0)
        return 0x8000;
    return int(quint16(qint16(scaled)));
}

QString DataConverter::valueToolTip(
    const QString& name, double value, int address, bool fromLinear, int exponent) const
{
    const qint64 rounded = truncToInt64(std::floor(value + 0.5));
    const QString lineStart = QStringLiteral("<br><b>value = </b> ");

    QString tip = QStringLiteral("<center><b>") + name + QStringLiteral("</b></center>");
    if (address > 0) {
        tip += QStringLiteral("<center> <b>@ ") + toHexString(address, 4, true)
            + QStringLiteral("</b></center>");
    }

    if (value == double(rounded)) {
        tip += QStringLiteral("<br><center>Hexadecimal</center><br><b>value = </b> 0x")
            + QString::number(quint64(rounded), 16).toUpper();
        tip += QStringLiteral("<br><center>Decimal</center>") + lineStart
            + QString::number(rounded);
        tip += QStringLiteral("<br><center>Binary</center><br>");
        for (int i = 0; i < 19; ++i)
            tip += QStringLiteral("&nbsp;");
        tip += QStringLiteral("7 6 5 4 - 3 2 1 0");
        for (int k = 32; k >= 1; --k) {
            if (k % 8 == 0) {
                const int byte = int((quint64(rounded) >> (k - 8)) & 0xFF);
                tip += QStringLiteral("<br><b> ") + QString::number(k / 8) + QStringLiteral(") ")
                    + toHexString(byte, 2, true) + QStringLiteral(" = </b>");
            } else if (k % 4 == 0) {
                tip += QStringLiteral("- ");
            }
            tip += ((quint64(rounded) >> (k - 1)) & 1) ? QStringLiteral("1 ")
                                                       : QStringLiteral("0 ");
        }
    }

    const int e = encoderExponent(exponent);
    if (fromLinear) {
        const int signedWord = toSignedWord(value);
        const int lowWord = int(truncToInt64(value) & 0xFFFF);
        tip += QStringLiteral("<br><center>From Linear L11</center>") + lineStart
            + formatG(fromLinearL11(signedWord));
        tip += QStringLiteral("<br><center>From Linear L16</center>") + lineStart
            + formatG(fromLinearL16(lowWord, e));
        tip += QStringLiteral("<br><center>From Linear L16S</center>") + lineStart
            + formatG(fromLinearL16S(signedWord, e));
    } else {
        const float single = float(value);
        tip += QStringLiteral("<br><center>To Linear L11</center>") + lineStart
            + toHexString(toLinearL11(single), 4, true);
        tip += QStringLiteral("<br><center>To Linear L16</center>") + lineStart
            + QString::number(toLinearL16(single, e));
        tip += QStringLiteral("<br><center>To Linear L16S</center>") + lineStart
            + QString::number(qint16(quint16(toLinearL16S(single, e))));
    }
    return tip;
}
