#include "DMWidgets.h"

#include "DMWCheckable.h"

DMWRadioButton::DMWRadioButton(QWidget* parent, DMTValue* value)
    : QRadioButton(parent), DMWBase(this)
{
    connect(this, &QRadioButton::toggled, this, &DMWRadioButton::writeValue);
    if (value)
        setDMT(value);
}

void DMWRadioButton::refreshValue()
{
    if (!dmt())
        return;
    // Only this button's write is held back: the button that the group
    // unchecks in turn writes "0" into its own value.
    const bool checked = isCheckedValue(dmt());
    if (isChecked() != checked)
        refreshing([&] { setChecked(checked); });
}

void DMWRadioButton::writeValue(bool checked)
{
    if (!canWrite())
        return;
    writeChecked(dmt(), checked);
    refreshValue();
}

void DMWRadioButton::paintEvent(QPaintEvent* event)
{
    QRadioButton::paintEvent(event);
    paintMarkers(this);
}
