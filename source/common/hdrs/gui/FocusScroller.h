#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QScrollArea;
class QWidget;

// Scrolls a control that the keyboard gives focus to (Tab, Shift+Tab, a
// mnemonic or a shortcut) whole into view in every scroll area of the window
// that holds it. A scroll area does so by itself only for moves between its
// own controls, and then keeps only a control's text cursor in view; focus
// that comes from outside it would stay out of sight. Only the control where
// the focus comes to rest scrolls: Qt passes the focus on with the Tab reason
// while a page hides, before the next page takes it. Focus given by the
// mouse, a popup, a window's activation or code scrolls nothing. A scroll
// area that hides while it holds the focus, such as a page left by a tab
// switch, stays where it was: Qt passes the focus on and would scroll the
// hidden area to the control that had it.
class FocusScroller : public QObject {
    Q_OBJECT

public:
    // Watches the widgets of the window, which owns the scroller.
    explicit FocusScroller(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void revealAtRest();
    void keepInPlaceWhileHiding(QObject* watched, QEvent::Type type);

    // The control the keyboard focused last, until the events of that move
    // are done; null when the last move was not the keyboard's.
    QPointer<QWidget> focusedByKeys;
    bool revealPosted = false;
    // The area being hidden with the focus inside, and where its bars were.
    QPointer<QScrollArea> hiding;
    QPoint hidingAt;
};
