#include "ScrollBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

ScrollBarStyle::ScrollBarStyle(QStyle* base) : QProxyStyle(base) { }

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
    QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider)
        || bar->minimum == bar->maximum || !(bar->state & State_Enabled))
        return;
    const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (thumb.width() < 3 || thumb.height() < 3)
        return;

    // The track is the button colour a little darker; the thumb goes well
    // below it, and darker still while it is held.
    const QColor button = bar->palette.button().color();
    const bool held = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    const bool hovered
        = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_MouseOver);
    const QColor fill = button.darker(held ? 135 : hovered ? 118 : 125);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(button.darker(160));
    painter->setBrush(fill);
    painter->drawRect(thumb.adjusted(1, 1, -2, -2));
    painter->restore();
}

void ScrollBarStyle::install(QApplication* app)
{
    QStyle* current = app->style();
    if (!current
        || current->objectName().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    app->setStyle(new ScrollBarStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}
