#include "ElidedCaptions.h"

#include <QHelpEvent>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>
#include <QToolTip>

namespace ElidedCaptions {

QString fitted(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, qMax(0, width));
}

int comboTextWidth(const QComboBox& combo, const QStyleOptionComboBox& option)
{
    const QRect field = combo.style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // The label is drawn one pixel in from each side of the field.
    int width = field.width() - 2;
    if (!option.currentIcon.isNull())
        width -= option.iconSize.width() + 4;
    return width;
}

bool elideComboText(const QComboBox& combo, QStyleOptionComboBox& option)
{
    if (combo.isEditable() || option.currentText.isEmpty())
        return false;
    const QString shown
        = fitted(combo.fontMetrics(), option.currentText, comboTextWidth(combo, option));
    const bool elided = shown != option.currentText;
    option.currentText = shown;
    return elided;
}

bool showWholeText(QWidget& widget, QHelpEvent& event, const QString& text, bool elided)
{
    if (!elided)
        return false;
    const QString own = widget.toolTip();
    QToolTip::showText(
        event.globalPos(), own.isEmpty() ? text : text + QLatin1Char('\n') + own, &widget);
    return true;
}

} // namespace ElidedCaptions

namespace {

bool plainSingleLine(const QLabel& label)
{
    return !label.wordWrap() && label.pixmap(Qt::ReturnByValue).isNull()
        && !label.text().contains(QLatin1Char('\n'))
        && (label.textFormat() == Qt::PlainText
            || (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text())));
}

QRect labelTextRect(const QLabel& label)
{
    const int margin = label.margin();
    QRect rect = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const int indent = label.indent() < 0 ? 0 : label.indent();
    return rect.adjusted(indent, 0, 0, 0);
}

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { }

QString ElidedLabel::shownText() const
{
    if (!plainSingleLine(*this))
        return text();
    return ElidedCaptions::fitted(fontMetrics(), text(), labelTextRect(*this).width());
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip
        && ElidedCaptions::showWholeText(
            *this, *static_cast<QHelpEvent*>(event), text(), shownText() != text()))
        return true;
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, labelTextRect(*this),
        QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), shown,
        foregroundRole());
}

ElidedComboBox::ElidedComboBox(QWidget* parent) : QComboBox(parent) { }

QStyleOptionComboBox ElidedComboBox::textOption() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = option.rect.marginsRemoved(QMargins(textIndent(), 0, 0, 0));
    ElidedCaptions::elideComboText(*this, option);
    return option;
}

QString ElidedComboBox::shownText() const
{
    return textOption().currentText;
}

bool ElidedComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip
        && ElidedCaptions::showWholeText(
            *this, *static_cast<QHelpEvent*>(event), currentText(), shownText() != currentText()))
        return true;
    return QComboBox::event(event);
}

void ElidedComboBox::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, with the current text elided.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, textOption());
}

ElidedPushButton::ElidedPushButton(QWidget* parent) : QPushButton(parent) { }

QString ElidedPushButton::shownText() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    int room = contents.width();
    if (!icon().isNull())
        room -= iconSize().width() + 4;
    // A mnemonic's ampersand takes no room.
    const QString plain = QString(text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (fontMetrics().horizontalAdvance(plain) <= room)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, room, Qt::TextShowMnemonic);
}

bool ElidedPushButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QString whole = QString(text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (ElidedCaptions::showWholeText(
                *this, *static_cast<QHelpEvent*>(event), whole, shownText() != text()))
            return true;
    }
    return QPushButton::event(event);
}

void ElidedPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}
