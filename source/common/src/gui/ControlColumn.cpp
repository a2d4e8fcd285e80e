#include "ControlColumn.h"

#include <QEvent>
#include <QScrollBar>

ControlColumn::ControlColumn(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // Tabbing to a control scrolls it into view; the column takes no focus.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int min, int max) {
        if ((max > min) != scrolls) {
            scrolls = max > min;
            updateGeometry();
        }
    });
}

int ControlColumn::columnWidth() const
{
    int width = 2 * frameWidth();
    if (const QWidget* content = widget())
        width += content->sizeHint().expandedTo(content->minimumSizeHint()).width();
    if (scrolls)
        width += verticalScrollBar()->sizeHint().width();
    return width;
}

QSize ControlColumn::sizeHint() const
{
    const int height = widget() ? widget()->sizeHint().height() + 2 * frameWidth()
                                : QScrollArea::sizeHint().height();
    return QSize(columnWidth(), height);
}

QSize ControlColumn::minimumSizeHint() const
{
    return QSize(columnWidth(), QScrollArea::minimumSizeHint().height());
}

bool ControlColumn::eventFilter(QObject* watched, QEvent* event)
{
    // Content with new size hints asks the window for a new width.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
