#include "WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace {

// A control that a wheel steps through values: scroll bars scroll, which is
// what the wheel is for.
QWidget* valueControl(QObject* object)
{
    if (qobject_cast<QAbstractSpinBox*>(object) || qobject_cast<QComboBox*>(object))
        return static_cast<QWidget*>(object);
    if (qobject_cast<QAbstractSlider*>(object) && !qobject_cast<QScrollBar*>(object))
        return static_cast<QWidget*>(object);
    return nullptr;
}

// Click and keyboard focus, without the wheel's.
void keepWheelFocusOff(QWidget* control)
{
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

void WheelGuard::install(QApplication* app)
{
    if (!app->findChild<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly))
        new WheelGuard(app);
}

WheelGuard::WheelGuard(QApplication* app) : QObject(app)
{
    // Controls polished before the guard came; later ones as they are polished.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (QWidget* control = valueControl(widget))
            keepWheelFocusOff(control);
    }
    app->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        if (QWidget* control = valueControl(watched))
            keepWheelFocusOff(control);
        return false;
    case QEvent::Wheel: {
        QWidget* control = valueControl(watched);
        if (!control || control->hasFocus())
            return false;
        // Qt hands a wheel that a widget leaves ignored on to its parent, as
        // one over empty space: the area around the control scrolls.
        event->ignore();
        return true;
    }
    default:
        return false;
    }
}
