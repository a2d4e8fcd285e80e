#include "DMWidgets.h"

#include "DMWScaledSlider.h"

DMWSlider::DMWSlider(QWidget* parent, DMTValue* value) : QSlider(parent), DMWBase(this)
{
    connect(this, &QSlider::sliderReleased, this, &DMWSlider::writeValue);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!isSliderDown())
            writeValue();
    });
    if (value)
        setDMT(value);
}

void DMWSlider::setupFromValue()
{
    setScale(scaledslider::scaleOf(dmt()));
    scaledslider::applyRange(this, dmt(), scale());
}

void DMWSlider::refreshValue()
{
    if (!dmt())
        return;
    const int position = scaledslider::positionOf(dmt(), scale());
    if (value() != position)
        refreshing([&] { setValue(position); });
}

void DMWSlider::writeValue()
{
    if (!canWrite())
        return;
    scaledslider::write(dmt(), sliderPosition(), scale());
    refreshValue();
}

void DMWSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    paintMarkers(this);
}
