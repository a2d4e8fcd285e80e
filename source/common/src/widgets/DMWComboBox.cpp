#include "DMWidgets.h"

#include "DMTDouble.h"
#include "DMTString.h"
#include "ElidedCaptions.h"

#include <QHelpEvent>

#include <QStyleOptionComboBox>
#include <QStylePainter>

DMWComboBox::DMWComboBox(QWidget* parent, DMTValue* value) : QComboBox(parent), DMWBase(this)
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

QString DMWComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = option.rect.marginsRemoved(QMargins(markerMargins().left(), 0, 0, 0));
    ElidedCaptions::elideComboText(*this, option);
    return option.currentText;
}

bool DMWComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip
        && ElidedCaptions::showWholeText(
            *this, *static_cast<QHelpEvent*>(event), currentText(), shownText() != currentText()))
        return true;
    return QComboBox::event(event);
}

void DMWComboBox::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, with the text kept clear of the marker and
    // elided where the box is too narrow for it.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.rect = option.rect.marginsRemoved(QMargins(markerMargins().left(), 0, 0, 0));
    ElidedCaptions::elideComboText(*this, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    paintMarkers(this);
}
