#include "FocusMark.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

const int focusFrameWidth = 2;

// A scroll area's bars lie above its view: the mark goes on the view, whose
// children the area leaves in their order.
QWidget* surfaceOf(QWidget* target)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(target);
    return area ? area->viewport() : target;
}

} // namespace

FocusMark::FocusMark(QWidget* target) : QWidget(surfaceOf(target)), target(target)
{
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
    if (parentWidget() != target)
        parentWidget()->installEventFilter(this);
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == target) {
            setGeometry(parentWidget()->rect());
            // Above the children added since, such as a page's form.
            raise();
            show();
        }
        break;
    case QEvent::FocusOut:
        if (watched == target)
            hide();
        break;
    case QEvent::Resize:
        if (watched == parentWidget())
            setGeometry(parentWidget()->rect());
        break;
    default:
        break;
    }
    return false;
}

void FocusMark::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(target);
    // Shown only while the target has the focus; as on buttons and check
    // boxes, drawn only once the keyboard moved the focus in the window.
    if (!(option.state & QStyle::State_KeyboardFocusChange))
        return;
    // The outline of a focused field or button.
    const QColor outline = option.palette.color(QPalette::Highlight).darker(125);
    const QRect whole = rect();
    const QRect inner
        = whole.adjusted(focusFrameWidth, focusFrameWidth, -focusFrameWidth, -focusFrameWidth);
    QPainter painter(this);
    painter.setClipRegion(QRegion(whole) - inner);
    painter.fillRect(whole, outline);
}
