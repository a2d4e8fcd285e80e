#include "DMWidgets.h"

#include "DMTDouble.h"
#include "DMTErrorString.h"

namespace {

// What a label shows: an error text's display text, the matching option's
// text, else the value's text.
QString labelText(const DMTValue* value)
{
    if (const auto* error = qobject_cast<const DMTErrorString*>(value))
        return error->displayText();
    if (!value->options().isEmpty()) {
        bool ok = true;
        const auto* number = qobject_cast<const DMTDouble*>(value);
        const double x = number ? number->value() : value->toString().toDouble(&ok);
        const QString option = ok ? value->optionText(x) : QString();
        if (!option.isEmpty())
            return option;
    }
    return DMWBase::valueText(value);
}

} // namespace

DMWLabel::DMWLabel(QWidget* parent, DMTValue* value) : QLabel(parent), DMWBase(this)
{
    if (value)
        setDMT(value);
}

void DMWLabel::setupFromValue()
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void DMWLabel::refreshValue()
{
    if (!dmt())
        return;
    const QString shown = labelText(dmt());
    if (text() != shown)
        setText(shown);
}

void DMWLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    paintMarkers(this);
}
