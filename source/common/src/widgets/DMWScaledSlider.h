#pragma once

#include "DMTDouble.h"

#include <QAbstractSlider>

#include <cmath>
#include <limits>

// Slider and dial positions are value × scale, the scale 10^precision, so a
// number keeps its decimals on the way to an integer position and back.
namespace scaledslider {

inline double scaleOf(const DMTValue* value)
{
    const auto* number = qobject_cast<const DMTDouble*>(value);
    return number && number->precision() > 0 ? std::pow(10.0, number->precision()) : 1.0;
}

inline int toPosition(double x, double scale)
{
    const double scaled = std::round(x * scale);
    if (!(scaled == scaled))
        return 0;
    return int(qBound(double(std::numeric_limits<int>::min()), scaled,
        double(std::numeric_limits<int>::max())));
}

// The value's limits, where it has them, become the slider's range.
inline void applyRange(QAbstractSlider* slider, const DMTValue* value, double scale)
{
    const auto* number = qobject_cast<const DMTDouble*>(value);
    if (!number)
        return;
    if (number->minimum() != -1)
        slider->setMinimum(toPosition(number->minimum(), scale));
    if (number->maximum() != -1)
        slider->setMaximum(toPosition(number->maximum(), scale));
}

inline int positionOf(const DMTValue* value, double scale)
{
    const auto* number = qobject_cast<const DMTDouble*>(value);
    return toPosition(number ? number->value() : value->toString().toDouble(), scale);
}

inline void write(DMTValue* value, int position, double scale)
{
    const double x = position / scale;
    if (auto* number = qobject_cast<DMTDouble*>(value))
        number->setValue(x);
    else
        value->setFromString(QString::number(x, 'g', 17));
}

} // namespace scaledslider
