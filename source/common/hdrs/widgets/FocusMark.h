#pragma once

#include <QWidget>

// Draws a focus frame along the edges of a widget that shows no focus of its
// own (a page's scroll area, a chart view) while the widget has the focus, in
// the outline colour of a focused field. On a scroll area the frame goes
// round its view, inside its bars. The mark is a child laid over what it
// frames; it takes no mouse events and leaves the rest as it is. As with
// buttons and check boxes, the frame shows only once the keyboard has moved
// the focus in the window.
class FocusMark : public QWidget {
    Q_OBJECT

public:
    // Marks the target, which owns the mark.
    explicit FocusMark(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* target;
};
