#include "DMWOverlay.h"

#include "DMTValue.h"
#include "DMWidgets.h"

#include <QEvent>
#include <QPixmap>

DMWOverlay::DMWOverlay() : QLabel(nullptr)
{
    hide();
}

void DMWOverlay::init(const QString& content, const QString& toolTip, QWidget* target,
    DMTValue* overlaid, DMTValue* enabler, const QString& enablerTexts, QWidget* extendTo)
{
    if (!target)
        return;
    m_content = content;
    m_toolTip = toolTip;
    m_target = target;
    m_extendTo = extendTo;
    m_overlaid = overlaid;
    m_enabler = enabler;
    m_enablerTexts = enablerTexts.split(QLatin1Char(';'));

    setParent(target->parentWidget());
    setAutoFillBackground(true);
    const auto* label = qobject_cast<const QLabel*>(target);
    setAlignment(label ? label->alignment() : Qt::AlignLeft | Qt::AlignVCenter);
    if (content.contains(QLatin1String(":/output/images/")))
        setPixmap(QPixmap(content));
    else if (content != QLatin1String(mirror))
        setText(content);

    target->installEventFilter(this);
    if (extendTo)
        extendTo->installEventFilter(this);
    followTarget();

    if (overlaid) {
        connect(overlaid, &DMTValue::signalSet, this, [this] {
            whenOverlaidChanged();
            // A value that checks itself after the set signals nothing when
            // only its messages change: look again once the set is done.
            if (m_overlaid && m_overlaid->isSelfValidating())
                QMetaObject::invokeMethod(
                    this, &DMWOverlay::whenOverlaidChanged, Qt::QueuedConnection);
        });
        connect(overlaid, &DMTValue::signalState, this, &DMWOverlay::whenOverlaidChanged);
    }
    if (enabler)
        connect(enabler, &DMTValue::signalSet, this, &DMWOverlay::whenEnablerChanged);
    whenOverlaidChanged();
    whenEnablerChanged();
}

void DMWOverlay::whenOverlaidChanged()
{
    const QString messages = m_overlaid ? m_overlaid->toolTipText(true) : QString();
    setToolTip(messages.isEmpty() ? m_toolTip : m_toolTip + QLatin1Char('\n') + messages);
    if (!m_overlaid)
        return;
    if (m_content == QLatin1String(mirror))
        setText(DMWBase::valueText(m_overlaid));
    const QString style = DMTValue::stateStyleSheet(m_overlaid->state(), false, false);
    if (styleSheet() != style)
        setStyleSheet(style);
}

void DMWOverlay::whenEnablerChanged()
{
    bool covered = false;
    if (m_enabler && m_target) {
        const QString text = m_enabler->toString();
        for (const QString& part : qAsConst(m_enablerTexts)) {
            if (part.compare(text, Qt::CaseInsensitive) == 0) {
                covered = true;
                break;
            }
        }
    }
    coverTarget(covered);
}

void DMWOverlay::coverTarget(bool covered)
{
    // Without a parent the overlay would open as a window of its own.
    covered = covered && parentWidget();
    setVisible(covered);
    if (covered)
        raise();
    if (!m_target || covered == m_covering)
        return;
    m_covering = covered;
    // Tab must not reach a field that cannot be seen or edited.
    if (covered) {
        m_targetFocus = m_target->focusPolicy();
        m_target->setFocusPolicy(Qt::NoFocus);
        if (m_target->hasFocus())
            m_target->clearFocus();
    } else {
        m_target->setFocusPolicy(m_targetFocus);
    }
}

void DMWOverlay::followTarget()
{
    if (!m_target)
        return;
    QRect rect = m_target->geometry();
    if (m_extendTo)
        rect.setWidth(rect.width() + m_extendTo->width() + 5);
    setGeometry(rect);
}

bool DMWOverlay::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        followTarget();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}
