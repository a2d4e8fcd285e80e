#include "DMWidgets.h"

DMWLCDNumber::DMWLCDNumber(QWidget* parent, DMTValue* value) : QLCDNumber(parent), DMWBase(this)
{
    if (value)
        setDMT(value);
}

void DMWLCDNumber::refreshValue()
{
    if (!dmt())
        return;
    const QString text = valueText(dmt());
    if (digitCount() < text.size())
        setDigitCount(text.size());
    display(text);
}

void DMWLCDNumber::paintEvent(QPaintEvent* event)
{
    QLCDNumber::paintEvent(event);
    paintMarkers(this);
}
