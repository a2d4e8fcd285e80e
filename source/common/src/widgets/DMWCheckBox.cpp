#include "DMWidgets.h"

#include "DMWCheckable.h"

DMWCheckBox::DMWCheckBox(QWidget* parent, DMTValue* value) : QCheckBox(parent), DMWBase(this)
{
    connect(this, &QCheckBox::stateChanged, this, &DMWCheckBox::writeValue);
    if (value)
        setDMT(value);
}

void DMWCheckBox::refreshValue()
{
    if (!dmt())
        return;
    const bool checked = isCheckedValue(dmt());
    if (isChecked() != checked)
        refreshing([&] { setChecked(checked); });
}

void DMWCheckBox::writeValue(int state)
{
    if (!canWrite())
        return;
    writeChecked(dmt(), state != Qt::Unchecked);
    refreshValue();
}

void DMWCheckBox::paintEvent(QPaintEvent* event)
{
    QCheckBox::paintEvent(event);
    paintMarkers(this);
}
