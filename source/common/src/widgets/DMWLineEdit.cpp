#include "DMWidgets.h"

#include "DMTDouble.h"
#include "DMTHexCode.h"
#include "Helpers.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// A number in the C locale (point, no grouping), with an exponent, or the
// infinity sign with an optional sign.
const QRegularExpression& numberPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("[+-]?(\u221E|([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?)"));
    return pattern;
}

// One validator serves every number field: each validator compiles its own
// anchored copy of the pattern, which costs more than the field itself.
QValidator* numberValidator()
{
    static QPointer<QRegularExpressionValidator> validator;
    if (!validator)
        validator = new QRegularExpressionValidator(numberPattern(), QCoreApplication::instance());
    return validator;
}

} // namespace

DMWLineEdit::DMWLineEdit(QWidget* parent, DMTValue* value) : QLineEdit(parent), DMWBase(this)
{
    setOnTheFlyBeside();
    connect(this, &QLineEdit::editingFinished, this, &DMWLineEdit::writeValue);
    if (value)
        setDMT(value);
}

void DMWLineEdit::setupFromValue()
{
    DMTValue* value = dmt();
    if (m_ownValidator) {
        if (validator() == m_ownValidator)
            setValidator(nullptr);
        m_ownValidator = nullptr;
    }
    m_maskDigits = 0;
    if (qobject_cast<DMTDouble*>(value)) {
        m_ownValidator = numberValidator();
        setValidator(m_ownValidator);
    } else if (auto* hex = qobject_cast<DMTHexCode*>(value)) {
        applyHexMask(hex->size());
    }
    setReadOnly(value->isReadOnly());
}

void DMWLineEdit::applyHexMask(int digits)
{
    m_maskDigits = qMax(digits, 0);
    if (m_maskDigits == 0)
        setInputMask(QString());
    else
        setInputMask(QStringLiteral("\\0\\x") + QString(m_maskDigits, QLatin1Char('H')));
}

void DMWLineEdit::refreshValue()
{
    if (dmt())
        showValue();
}

void DMWLineEdit::showValue()
{
    const QString text = valueText(dmt());
    // A code wider than its declared size still shows whole.
    if (m_maskDigits > 0 && text.size() - 2 > m_maskDigits)
        refreshing([&] { applyHexMask(text.size() - 2); });
    if (this->text() != text)
        refreshing([&] { setText(text); });
    m_shownText = this->text();
}

void DMWLineEdit::writeValue()
{
    if (!canWrite() || text() == m_shownText)
        return;
    DMTValue* value = dmt();
    QString text = this->text();
    // The code shown, typed in another case, is the same code.
    if (qobject_cast<DMTHexCode*>(value) && text.compare(m_shownText, Qt::CaseInsensitive) == 0) {
        showValue();
        return;
    }
    if (qobject_cast<DMTDouble*>(value)) {
        text = replaceInfinity(text, true);
        bool ok = false;
        text.toDouble(&ok);
        // Out of the double range: refused rather than read as 0.
        if (!ok) {
            showValue();
            return;
        }
    }
    value->setFromString(text);
    // An edit the value absorbed (below its precision) shows the value again.
    if (dmt())
        showValue();
}

void DMWLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Input the validator or mask did not accept is given up, not kept in
    // view as if it were the value. A context menu keeps the edit.
    if (event->reason() != Qt::PopupFocusReason && dmt() && text() != m_shownText)
        showValue();
}

void DMWLineEdit::markersChanged()
{
    setTextMargins(markerMargins());
}

void DMWLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    paintMarkers(this);
}
