#include "DMWidgets.h"

#include "DMTDouble.h"
#include "DMTString.h"

DMWComboBox::DMWComboBox(QWidget* parent, DMTValue* value) : ElidedComboBox(parent), DMWBase(this)
{
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &DMWComboBox::writeValue);
    if (value)
        setDMT(value);
}

void DMWComboBox::setupFromValue()
{
    rebuildItems();
}

void DMWComboBox::optionsChanged()
{
    rebuildItems();
    refreshValue();
}

void DMWComboBox::rebuildItems()
{
    // Clearing and refilling moves the current index; none of it is a choice.
    refreshing([this] {
        clear();
        for (const DMTOption& option : dmt()->options())
            addItem(option.first, option.second);
    });
}

int DMWComboBox::indexOfValue() const
{
    const DMTValue* value = dmt();
    if (qobject_cast<const DMTString*>(value))
        return findText(value->toString(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (const auto* number = qobject_cast<const DMTDouble*>(value)) {
        const double shown = number->roundedValue();
        for (int i = 0; i < count(); ++i) {
            if (number->round(itemData(i).toDouble(), -1) == shown)
                return i;
        }
        return -1;
    }
    bool ok = false;
    const double shown = value->toString().toDouble(&ok);
    if (!ok)
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toDouble() == shown)
            return i;
    }
    return -1;
}

void DMWComboBox::refreshValue()
{
    if (!dmt())
        return;
    const int index = indexOfValue();
    if (currentIndex() != index)
        refreshing([&] { setCurrentIndex(index); });
}

void DMWComboBox::writeValue(int index)
{
    if (!canWrite() || index < 0)
        return;
    DMTValue* value = dmt();
    if (qobject_cast<DMTString*>(value))
        value->setFromString(itemText(index));
    else if (auto* number = qobject_cast<DMTDouble*>(value))
        number->setValue(itemData(index).toDouble());
    else
        value->setFromString(QString::number(itemData(index).toDouble(), 'g', 17));
    refreshValue();
}

int DMWComboBox::textIndent() const
{
    return markerMargins().left();
}

void DMWComboBox::paintEvent(QPaintEvent* event)
{
    ElidedComboBox::paintEvent(event);
    paintMarkers(this);
}
