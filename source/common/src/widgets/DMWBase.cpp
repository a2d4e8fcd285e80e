#include "DMWidgets.h"

#include "DMTDouble.h"
#include "Helpers.h"
#include "TabIconizer.h"
#include "WidgetResources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace {

// The markers are the main window legend's asterisks: red in the top left
// corner for modified since the last write, black in the top right corner for
// configurable on the fly.
constexpr int markerPixelSize = 14;
// Distance of a marker from the widget's edges.
constexpr int markerInset = 2;
const QColor modifiedColor(Qt::red);
const QColor onTheFlyColor(Qt::black);

QFont markerFont(QFont font)
{
    font.setPixelSize(markerPixelSize);
    // Crisp strokes: a blended edge would read as neither colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Draws an asterisk whose ink touches the given top corner of the rectangle,
// ringed by the widget's background so it reads over the widget's text.
void drawAsterisk(QPainter& painter, const QRect& rect, Qt::Alignment corner, const QColor& color,
    const QColor& background)
{
    const QString asterisk = QStringLiteral("*");
    const QRect ink = painter.fontMetrics().tightBoundingRect(asterisk);
    const int x = corner & Qt::AlignRight ? rect.right() - ink.right() : rect.left() - ink.left();
    const QPoint origin(x, rect.top() - ink.top());
    painter.setPen(background);
    for (const QPoint& step : { QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1) })
        painter.drawText(origin + step, asterisk);
    painter.setPen(color);
    painter.drawText(origin, asterisk);
}

// The on-the-fly marker of a value field: a small mark in the field's parent,
// just right of the field's top right corner, following the field.
class SideMarker : public QWidget {
public:
    explicit SideMarker(QWidget* field) : QWidget(field->parentWidget()), m_field(field)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        field->installEventFilter(this);
        follow();
    }

    void follow()
    {
        if (parentWidget() != m_field->parentWidget())
            setParent(m_field->parentWidget());
        const QRect ink = QFontMetrics(markerFont(font())).tightBoundingRect(QStringLiteral("*"));
        const QRect field = m_field->geometry();
        // One pixel of ring around the ink, which ends just below the field's top.
        setGeometry(
            field.right() + 1, field.top() + 2 - ink.height(), ink.width() + 2, ink.height() + 2);
        setVisible(parentWidget() && !m_field->isHidden());
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            follow();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(markerFont(font()));
        const QColor background = parentWidget()->palette().color(parentWidget()->backgroundRole());
        drawAsterisk(
            painter, rect().adjusted(1, 1, -1, -1), Qt::AlignLeft, onTheFlyColor, background);
    }

private:
    QWidget* m_field;
};

QString withUnits(const QString& range, const QString& units)
{
    if (range.isEmpty())
        return units;
    if (units.isEmpty())
        return range;
    return range + QLatin1Char(' ') + units;
}

} // namespace

DMWBase::DMWBase(QWidget* widget) : m_widget(widget)
{
    // Forms and pages with bound widgets use the layer's pictures.
    ensureWidgetResources();
}

DMWBase::~DMWBase()
{
    release();
    delete m_sideMarker.data();
}

void DMWBase::release()
{
    for (QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    if (m_value)
        m_value->setAttachedWidgets(m_value->attachedWidgets() - 1);
    m_value.clear();
}

bool DMWBase::setDMT(DMTValue* value)
{
    if (!value)
        return false;
    if (value != m_value) {
        release();
        m_value = value;
        value->setAttachedWidgets(value->attachedWidgets() + 1);
        if (!m_formStyleTaken) {
            m_formStyleSheet = m_widget->styleSheet();
            m_formStyleTaken = true;
        }
        // signalSet first: slots that a page connects later see the widget
        // already showing the new value. A set changes the text and may change
        // the italics of an edited value; messages, range and state come with
        // signalState.
        m_connections[0] = QObject::connect(value, &DMTValue::signalSet, m_widget, [this] {
            refreshValue();
            refreshStyleSheet();
            followSelfValidation();
        });
        m_connections[1] = QObject::connect(
            value, &DMTValue::signalState, m_widget, [this] { refreshDisplayState(); });
        m_connections[2] = QObject::connect(
            value, &DMTValue::signalOptions, m_widget, [this] { optionsChanged(); });
        m_connections[3] = QObject::connect(
            value, &DMTValue::signalModified, m_widget, [this] { updateMarkers(); });
        refreshing([this] { setupFromValue(); });
    }
    refreshValue();
    refreshDisplayState();
    updateMarkers();
    return true;
}

bool DMWBase::onTheFlyBeside() const
{
    return m_onTheFlyBeside && m_widget->parentWidget();
}

void DMWBase::updateMarkers()
{
    markersChanged();
    m_widget->update();
    const bool beside = m_value && m_value->isOnTheFly() && onTheFlyBeside();
    if (beside && !m_sideMarker)
        m_sideMarker = new SideMarker(m_widget);
    else if (!beside && m_sideMarker)
        delete m_sideMarker.data();
}

void DMWBase::followSelfValidation()
{
    // A value that checks itself after the set signals nothing when only its
    // messages change (its state stays): look again once the set is done.
    if (!m_value->isSelfValidating() || m_tipsPending)
        return;
    m_tipsPending = true;
    QMetaObject::invokeMethod(
        m_widget,
        [this] {
            m_tipsPending = false;
            refreshDisplayState();
        },
        Qt::QueuedConnection);
}

int DMWBase::displayState()
{
    if (m_value && m_value->state() == DMTValue::UNDEFINED)
        refreshDisplayState();
    return m_displayState;
}

void DMWBase::refreshDisplayState()
{
    if (!m_value)
        return;
    // A value about to be shown is validated first; its state signal brings
    // us back here once, so do not recurse again.
    if (m_value->state() == DMTValue::UNDEFINED && !m_revalidating) {
        m_revalidating = true;
        m_value->revalidate(false);
        m_revalidating = false;
        if (!m_value)
            return;
    }
    const int state = m_value->state();

    // The range text formats two numbers by locale: once for both tips.
    const auto* number = qobject_cast<const DMTDouble*>(m_value.data());
    const QString range = number ? number->rangeText() : QString();
    const QString rangeAndUnits = withUnits(range, m_value->units());
    const QString toolTip = toolTipFor(range.isEmpty()
            ? QString()
            : QCoreApplication::translate("DMWBase", "Range: %1").arg(rangeAndUnits));
    if (m_widget->toolTip() != toolTip)
        m_widget->setToolTip(toolTip);
    const QString statusTip = QStringList { m_value->description(), m_value->abbrev(),
        rangeAndUnits, DMTValue::stateToString(state) }
                                  .join(QStringLiteral("|||"));
    if (m_widget->statusTip() != statusTip)
        m_widget->setStatusTip(statusTip);
    refreshStyleSheet();
    setDisplayState(state);
}

void DMWBase::refreshStyleSheet()
{
    if (!m_value)
        return;
    const QString style = m_formStyleSheet + m_value->styleSheet();
    if (m_widget->styleSheet() != style)
        m_widget->setStyleSheet(style);
}

void DMWBase::setDisplayState(int state)
{
    if (state == m_displayState)
        return;
    m_displayState = state;
    TabIconizerManager::displayStateChanged(m_widget);
}

QString DMWBase::toolTipFor(const QString& rangeLine) const
{
    QString text = m_value->toolTipText(false);
    if (!rangeLine.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += rangeLine;
    }
    return text;
}

QString DMWBase::valueText(const DMTValue* value)
{
    return replaceInfinity(value->toString(), false);
}

void DMWBase::paintMarkers(QWidget* target) const
{
    if (!m_value || !(m_value->isWriteRequired() || m_value->isOnTheFly()))
        return;
    QPainter painter(target);
    painter.setFont(markerFont(painter.font()));
    const QColor background = target->palette().color(target->backgroundRole());
    const QRect corners
        = target->rect().adjusted(markerInset, markerInset, -markerInset, -markerInset);
    if (m_value->isWriteRequired())
        drawAsterisk(painter, corners, Qt::AlignLeft, modifiedColor, background);
    if (m_value->isOnTheFly() && !onTheFlyBeside())
        drawAsterisk(painter, corners, Qt::AlignRight, onTheFlyColor, background);
}

QMargins DMWBase::markerMargins() const
{
    if (!m_value)
        return {};
    const QFontMetrics metrics(markerFont(m_widget->font()));
    const int room = markerInset + metrics.tightBoundingRect(QStringLiteral("*")).width() + 1;
    const bool right = m_value->isOnTheFly() && !onTheFlyBeside();
    return QMargins(m_value->isWriteRequired() ? room : 0, 0, right ? room : 0, 0);
}
