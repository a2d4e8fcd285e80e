#include "FocusScroller.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

FocusScroller::FocusScroller(QWidget* window) : QObject(window)
{
    // Focus events go to the focused widget alone, whichever of the window's
    // widgets that is.
    qApp->installEventFilter(this);
}

bool FocusScroller::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    switch (static_cast<QFocusEvent*>(event)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        break;
    default:
        return false;
    }
    auto* focused = static_cast<QWidget*>(watched);
    if (focused->window() != parent())
        return false;
    // The innermost area first, so each outer one shows the part that the
    // inner one scrolled to.
    for (QWidget* above = focused->parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        if (area && area->widget() && area->widget()->isAncestorOf(focused))
            area->ensureWidgetVisible(focused);
    }
    return false;
}
