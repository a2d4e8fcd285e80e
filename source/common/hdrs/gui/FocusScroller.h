#pragma once

#include <QObject>

class QWidget;

// Scrolls a control that the keyboard gives focus to (Tab, Shift+Tab, a
// mnemonic or a shortcut) into view in every scroll area of the window that
// holds it. A scroll area does so by itself only for moves between its own
// controls; focus that comes from outside it would stay out of sight. Focus
// given by the mouse or by a window's activation scrolls nothing.
class FocusScroller : public QObject {
    Q_OBJECT

public:
    // Watches the widgets of the window, which owns the scroller.
    explicit FocusScroller(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
