#include "DMWidgets.h"

#include "DMTErrorString.h"
#include "Helpers.h"

DMWIcon::DMWIcon(QWidget* parent, DMTValue* value) : QLabel(parent), DMWBase(this)
{
    if (value)
        setDMT(value);
}

void DMWIcon::setupFromValue()
{
    if (pixmap(Qt::ReturnByValue).isNull()) {
        setPixmap(QPixmap(getImagePath(QStringLiteral("information-icon-mini.png"))));
    }
}

void DMWIcon::refreshValue()
{
    // The text is carried by the tool tip.
    refreshDisplayState();
}

QString DMWIcon::toolTipFor(const QString& rangeLine) const
{
    const auto* error = qobject_cast<const DMTErrorString*>(dmt());
    const QString text = error ? error->displayText() : valueText(dmt());
    const QString rest = DMWBase::toolTipFor(rangeLine);
    if (rest.isEmpty())
        return text;
    return text + QLatin1Char('\n') + rest;
}

void DMWIcon::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    paintMarkers(this);
}
