#include "DMWidgets.h"

#include "DMWScaledSlider.h"

DMWDial::DMWDial(QWidget* parent, DMTValue* value) : QDial(parent), DMWBase(this)
{
    connect(this, &QDial::sliderReleased, this, &DMWDial::writeValue);
    connect(this, &QDial::valueChanged, this, [this] {
        if (!isSliderDown())
            writeValue();
    });
    if (value)
        setDMT(value);
}

void DMWDial::setupFromValue()
{
    setScale(scaledslider::scaleOf(dmt()));
    scaledslider::applyRange(this, dmt(), scale());
}

void DMWDial::refreshValue()
{
    if (!dmt())
        return;
    const int position = scaledslider::positionOf(dmt(), scale());
    if (value() != position)
        refreshing([&] { setValue(position); });
}

void DMWDial::writeValue()
{
    if (!canWrite())
        return;
    scaledslider::write(dmt(), sliderPosition(), scale());
    refreshValue();
}

void DMWDial::paintEvent(QPaintEvent* event)
{
    QDial::paintEvent(event);
    paintMarkers(this);
}
