#include "QFormat.h"

#include <cmath>

int QFormat::encode(double value, int m, int n, bool isSigned)
{
    const int width = m + n;
    const qint64 maximum = (qint64(1) << width) - 1;
    const qint64 minimum = isSigned ? -(qint64(1) << width) : 0;

    const double scaled = std::round(std::ldexp(value, n));
    qint64 raw;
    if (!(scaled >= double(minimum)))
        raw = minimum;
    else if (scaled >= double(maximum))
        raw = maximum;
    else
        raw = qint64(scaled);

    const int bits = isSigned ? width + 1 : width;
    const quint64 mask = bits >= 64 ? ~quint64(0) : (quint64(1) << bits) - 1;
    return int(quint32(quint64(raw) & mask));
}

double QFormat::decode(int raw, int m, int n, bool isSigned)
{
    const int width = m + n;
    const quint64 field = quint32(raw);
    qint64 value;
    if (isSigned && ((field >> width) & 1))
        value = qint64(field | (~quint64(0) << width));
    else
        value = qint64(field & ((quint64(1) << width) - 1));
    return std::ldexp(double(value), -n);
}
