#include "FocusScroller.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// As QScrollArea::ensureWidgetVisible keeps around a control.
const int revealMargin = 50;

// The bar's value that brings the span [first, first + size) into the view
// [shown, shown + view): unchanged when it is in view, with up to the margin
// beside it when it fits, its start at the view's start when it does not.
int valueShowing(const QScrollBar& bar, int first, int size, int shown, int view)
{
    if (first >= shown && first + size <= shown + view)
        return bar.value();
    if (size > view)
        return first;
    const int margin = qMin(revealMargin, (view - size) / 2);
    if (first < shown)
        return first - margin;
    return first + size + margin - view;
}

// Scrolls the part of a control at the rectangle, in the area's widget's
// coordinates, into view.
void reveal(QScrollArea& area, const QRect& part)
{
    const QRect shown(-area.widget()->pos(), area.viewport()->size());
    QScrollBar* across = area.horizontalScrollBar();
    QScrollBar* down = area.verticalScrollBar();
    across->setValue(valueShowing(*across, part.x(), part.width(), shown.x(), shown.width()));
    down->setValue(valueShowing(*down, part.y(), part.height(), shown.y(), shown.height()));
}

} // namespace

FocusScroller::FocusScroller(QWidget* window) : QObject(window)
{
    // Focus events go to the focused widget alone, whichever of the window's
    // widgets that is.
    qApp->installEventFilter(this);
}

bool FocusScroller::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent) {
        keepInPlaceWhileHiding(watched, event->type());
        return false;
    }
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    auto* focused = static_cast<QWidget*>(watched);
    if (focused->window() != parent())
        return false;
    switch (static_cast<QFocusEvent*>(event)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        focusedByKeys = focused;
        break;
    default:
        focusedByKeys = nullptr;
        return false;
    }
    // Once the move that gave the focus is done, wherever it ended.
    if (!revealPosted) {
        revealPosted = true;
        QMetaObject::invokeMethod(this, &FocusScroller::revealAtRest, Qt::QueuedConnection);
    }
    return false;
}

// A widget that hides while it holds the focus passes the focus on between
// its Hide and HideToParent events; a scroll area then scrolls to the
// control that had the focus. Its bars go back to where they were.
void FocusScroller::keepInPlaceWhileHiding(QObject* watched, QEvent::Type type)
{
    auto* area = qobject_cast<QScrollArea*>(watched);
    if (!area || area->window() != parent())
        return;
    if (type == QEvent::HideToParent) {
        if (area == hiding) {
            area->horizontalScrollBar()->setValue(hidingAt.x());
            area->verticalScrollBar()->setValue(hidingAt.y());
            hiding = nullptr;
        }
        return;
    }
    // Only the widget hidden itself passes the focus on, not its children.
    QWidget* focused = QApplication::focusWidget();
    if (area->isHidden() && focused && area->isAncestorOf(focused)) {
        hiding = area;
        hidingAt = QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    }
}

void FocusScroller::revealAtRest()
{
    revealPosted = false;
    QWidget* focused = focusedByKeys;
    focusedByKeys = nullptr;
    if (!focused || QApplication::focusWidget() != focused)
        return;
    // The innermost area first; each outer one shows the part of the control
    // that the inner ones leave in view.
    QWidget* holder = focused;
    QRect part = focused->rect();
    for (QWidget* above = focused->parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(holder))
            continue;
        reveal(*area, QRect(holder->mapTo(area->widget(), part.topLeft()), part.size()));
        QWidget* view = area->viewport();
        part = QRect(holder->mapTo(view, part.topLeft()), part.size()) & view->rect();
        holder = view;
        if (part.isEmpty())
            return;
    }
}
