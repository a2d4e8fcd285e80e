#include "NumberConverters.h"

#include "DataConverter.h"
#include "Helpers.h"

#include <QCoreApplication>

#include <cmath>

namespace NumberConverters {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("NumberConverters", text);
}

int signExtend(int value, int bits)
{
    const int sign = 1 << (bits - 1);
    value &= (1 << bits) - 1;
    return (value & sign) ? value - (1 << bits) : value;
}

// The LINEAR16 word of a value: the low 16 bits of the truncated mantissa,
// so that a value that does not fit shows up as a word that decodes to
// something else.
int linear16Word(const DataConverter& converter, float value, int exponent)
{
    const double scaled = std::trunc(std::ldexp(double(value), -exponent));
    if (std::isfinite(scaled) && std::fabs(scaled) < 9.0e18)
        return int(qint64(scaled) & 0xFFFF);
    return converter.toLinearL16(value, exponent) & 0xFFFF;
}

QString hexWithoutPrefix(const QString& text)
{
    QString digits = text;
    return digits.remove(QStringLiteral("0x")).trimmed();
}

} // namespace

QString errorToolTip()
{
    return tr("Real world value cannot be encoded");
}

Result convertLinear(
    int type, Source source, const QString& realWorldText, const QString& hexText, int exponent)
{
    const DataConverter converter;
    Result result;
    int word = 0;
    if (source == Source::RealWorld) {
        bool ok = false;
        float value = realWorldText.trimmed().toFloat(&ok);
        if (!ok)
            value = 0;
        if (type == L11)
            word = converter.toLinearL11(value);
        else if (type == L16)
            word = linear16Word(converter, value, exponent);
        else
            word = converter.toLinearL16S(value, exponent);
        result.realWorld = QString::number(value, 'g', 6);
    } else {
        bool ok = false;
        word = hexWithoutPrefix(hexText).toInt(&ok, 16);
        if (!ok)
            word = 0;
        float value = 0;
        if (type == L11)
            value = converter.fromLinearL11(qint16(quint16(word)));
        else if (type == L16)
            value = converter.fromLinearL16(word & 0xFFFF, exponent);
        else
            value = converter.fromLinearL16S(qint16(quint16(word)), exponent);
        result.realWorld = QString::number(value, 'g', 6);
    }
    word &= 0xFFFF;
    result.hex = toHexString(word, 4, true);
    result.binary = toBinaryString(word, 16, true);

    if (type != L11 && type != L16 && type != L16S)
        return result;
    int n = exponent;
    int y = 0;
    if (type == L11) {
        n = signExtend(word >> 11, 5);
        y = signExtend(word, 11);
        result.binary = QStringLiteral("0b N(%1) Y(%2)")
                            .arg(toBinaryString(n, 5, false), toBinaryString(y, 11, false));
    } else {
        y = type == L16 ? word : signExtend(word, 16);
        result.binary = QStringLiteral("0b N(%1) Y(%2)")
                            .arg(toBinaryString(n, 5, false), toBinaryString(y, 16, false));
    }
    const double x = std::ldexp(double(y), n);
    result.explanation = QStringLiteral("%1{X} = %2{Y} * pow( %3 , %4{N} )")
                             .arg(QString::number(x, 'g', 6), QString::number(y),
                                 QString::number(2), QString::number(n));
    result.error = !(std::fabs(result.realWorld.toDouble() - x) <= 1);
    return result;
}

Result convertComplement(
    int type, Source source, const QString& realWorldText, const QString& hexText)
{
    Result result;
    qint64 n = 0;
    if (source == Source::RealWorld) {
        bool ok = false;
        n = realWorldText.trimmed().toLongLong(&ok, 10);
        if (!ok)
            n = 0;
    } else {
        n = twosComplementToInt(hexText, 16);
    }
    const int word = int(n & 0xFFFF);
    result.realWorld = QString::number(n);
    result.hex = toHexString(word, 4, true);
    result.binary = toBinaryString(word, 16, true);
    if (type == TwosComplement) {
        result.explanation
            = n >= 0 ? tr("Positive number, leading 0's") : tr("Negative number, leading 1's");
    }
    result.error = n < -32768 || n > 32767;
    return result;
}

} // namespace NumberConverters
