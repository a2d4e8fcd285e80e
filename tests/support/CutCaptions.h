#pragma once

// Finds captions that their widget shows cut at its present size, as
// "name: text (needs N px, has M px)" lines: labels (wrapped ones by their
// longest word and their height; any shortened by hand with an ellipsis),
// check boxes, radio buttons, push buttons, combo boxes and group box titles
// of a widget tree that are clipped; texts that our elided widgets shorten
// and line edits whose content runs past their box, where the widget's row
// has room to show them whole; check boxes and radio buttons drawn over their
// group box's frame or title.

#include "ElidedCaptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace vrctest {

// The font the program shows at under X without a desktop's settings.
inline QFont demoDefaultFont()
{
    return QFont(QStringLiteral("Sans Serif"), 9);
}

// The look of the program under X without a desktop's settings: the Fusion
// style (the offscreen platform would choose another) at the default font.
inline void useDemoLook()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(demoDefaultFont());
}

namespace detail {

inline QString cutLine(const QWidget& w, const QString& text, int needed, int has)
{
    return QStringLiteral("%1 (%2): \"%3\" needs %4 px, has %5 px")
        .arg(w.objectName(), QString::fromLatin1(w.metaObject()->className()), text)
        .arg(needed)
        .arg(has);
}

inline QStyleOptionGroupBox groupOption(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(box.alignment());
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box.title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

inline QRect groupPart(const QGroupBox& box, QStyle::SubControl part)
{
    const QStyleOptionGroupBox option = groupOption(box);
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, part, &box);
}

// A widget that draws nothing of its own where it has no children: a plain
// container or a frame without a shape.
inline bool drawsNothing(const QWidget& w)
{
    if (w.autoFillBackground())
        return false;
    if (w.metaObject() == &QWidget::staticMetaObject)
        return true;
    auto* frame = qobject_cast<const QFrame*>(&w);
    return frame && frame->metaObject() == &QFrame::staticMetaObject
        && frame->frameShape() == QFrame::NoFrame;
}

// Whether w could be extra pixels wider to its right within root: the band
// beside it is inside root and no other widget draws there.
inline bool roomBeside(const QWidget& w, const QWidget& root, int extra)
{
    const QRect band(w.mapTo(&root, QPoint(w.width(), 0)), QSize(extra, w.height()));
    if (!root.rect().contains(band))
        return false;
    for (const QWidget* other : root.findChildren<QWidget*>()) {
        if (other == &w || !other->isVisibleTo(&root) || other->isAncestorOf(&w)
            || w.isAncestorOf(other) || drawsNothing(*other))
            continue;
        if (QRect(other->mapTo(&root, QPoint(0, 0)), other->size()).intersects(band))
            return false;
    }
    return true;
}

inline QString elidedWhereRoom(
    const QWidget& w, const QWidget& root, const QString& text, int needed, int has)
{
    if (needed <= has || !roomBeside(w, root, needed - has))
        return {};
    return cutLine(w, text, needed, has);
}

inline int withoutMnemonics(const QFontMetrics& metrics, const QString& text)
{
    return metrics.size(Qt::TextShowMnemonic, text).width();
}

// The room a push button's style gives its caption.
inline int buttonTextRoom(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.isFlat())
        option.features |= QStyleOptionButton::Flat;
    int room
        = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
    if (!button.icon().isNull())
        room -= button.iconSize().width() + 4;
    return room;
}

// The room a line edit gives its text (QLineEdit keeps 2 px on either side).
inline int lineEditTextRoom(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.contentsRect();
    option.lineWidth = edit.hasFrame()
        ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
        : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect contents
        = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

// A check box or radio button whose indicator and text reach over the frame
// or the title of the group box it sits in (those that fill their background
// sit on the title line on purpose).
inline QString overGroupFrame(const QAbstractButton& button)
{
    if (button.autoFillBackground())
        return {};
    const QGroupBox* box = nullptr;
    for (QWidget* p = button.parentWidget(); p && !box; p = p->parentWidget())
        box = qobject_cast<const QGroupBox*>(p);
    if (!box)
        return {};
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const bool radio = qobject_cast<const QRadioButton*>(&button);
    const QRect drawn = button.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &option, &button);
    const QRect inBox(button.mapTo(box, drawn.topLeft()), drawn.size());
    const QRect title = groupPart(*box, QStyle::SC_GroupBoxLabel);
    // Where the style puts the contents: below the frame's top line.
    const QRect inside = groupPart(*box, QStyle::SC_GroupBoxContents);
    if (!box->title().isEmpty() && inBox.intersects(title))
        return QStringLiteral("%1 (%2): \"%3\" lies over the title of %4")
            .arg(button.objectName(), QString::fromLatin1(button.metaObject()->className()),
                button.text(), box->objectName());
    if (!inside.contains(inBox))
        return QStringLiteral("%1 (%2): \"%3\" lies over the frame of %4 (%5,%6 %7x%8)")
            .arg(button.objectName(), QString::fromLatin1(button.metaObject()->className()),
                button.text(), box->objectName())
            .arg(inBox.x())
            .arg(inBox.y())
            .arg(inBox.width())
            .arg(inBox.height());
    return {};
}

} // namespace detail

inline QString cutCaption(const QWidget& w, const QWidget& root)
{
    // Our elided widgets show a text too wide for them shortened, with the
    // whole text as tool tip: cut where their row has room for the whole.
    if (auto* label = qobject_cast<const ElidedLabel*>(&w)) {
        if (label->shownText() == label->text())
            return {};
        const int has
            = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        return detail::elidedWhereRoom(w, root, label->text(), needed, has);
    }
    if (auto* combo = qobject_cast<const ElidedComboBox*>(&w)) {
        if (combo->shownText() == combo->currentText())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        option.frame = combo->hasFrame();
        const int has = ElidedCaptions::comboTextWidth(*combo, option);
        const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
        return detail::elidedWhereRoom(w, root, combo->currentText(), needed, has);
    }
    if (auto* button = qobject_cast<const ElidedPushButton*>(&w)) {
        if (button->shownText() == button->text())
            return {};
        const int needed = detail::withoutMnemonics(button->fontMetrics(), button->text());
        return detail::elidedWhereRoom(
            w, root, button->text(), needed, detail::buttonTextRoom(*button));
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(&w)) {
        const QString text = edit->displayText();
        if (text.isEmpty())
            return {};
        const int needed = edit->fontMetrics().horizontalAdvance(text);
        return detail::elidedWhereRoom(w, root, text, needed, detail::lineEditTextRoom(*edit));
    }
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty() || label->hasScaledContents())
            return {};
        // A text shortened by hand ends its shown part with an ellipsis.
        if (label->text().contains(QChar(0x2026)))
            return QStringLiteral("%1 (%2): \"%3\" is shown shortened")
                .arg(w.objectName(), QString::fromLatin1(w.metaObject()->className()),
                    label->text());
        if (label->wordWrap()) {
            // Its longest unbroken piece must fit the width, its lines the
            // height.
            const int widest = label->minimumSizeHint().width();
            if (widest > label->width())
                return detail::cutLine(w, label->text(), widest, label->width());
            const int tall = label->heightForWidth(label->width());
            return tall > label->height()
                ? detail::cutLine(w, label->text(), tall, label->height()) + QStringLiteral(" high")
                : QString();
        }
        const int needed = label->sizeHint().width();
        return needed > label->width() ? detail::cutLine(w, label->text(), needed, label->width())
                                       : QString();
    }
    if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) {
        auto* button = static_cast<const QAbstractButton*>(&w);
        if (button->text().isEmpty())
            return {};
        const int needed = button->sizeHint().width();
        if (needed > button->width())
            return detail::cutLine(w, button->text(), needed, w.width());
        return detail::overGroupFrame(*button);
    }
    if (auto* button = qobject_cast<const QPushButton*>(&w)) {
        if (button->text().isEmpty())
            return {};
        // The text may reach into the margins, not over the frame.
        const int frame
            = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int has = button->width() - 2 * frame;
        int needed = detail::withoutMnemonics(button->fontMetrics(), button->text());
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        return needed > has ? detail::cutLine(w, button->text(), needed, has) : QString();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
        if (combo->currentText().isEmpty() || combo->isEditable())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        option.editable = false;
        option.frame = combo->hasFrame();
        const int has = combo->style()
                            ->subControlRect(
                                QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                            .width();
        int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
        if (!combo->itemIcon(combo->currentIndex()).isNull())
            needed += combo->iconSize().width() + 4;
        return needed > has ? detail::cutLine(w, combo->currentText(), needed, has) : QString();
    }
    if (auto* box = qobject_cast<const QGroupBox*>(&w)) {
        if (box->title().isEmpty())
            return {};
        const int right = detail::groupPart(*box, QStyle::SC_GroupBoxLabel).right() + 1;
        return right > box->width() ? detail::cutLine(w, box->title(), right, box->width())
                                    : QString();
    }
    return {};
}

// The cut captions of the widgets of root that are shown.
inline QStringList cutCaptions(const QWidget& root)
{
    QStringList cut;
    for (const QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root) || w->width() <= 0)
            continue;
        const QString line = cutCaption(*w, root);
        if (!line.isEmpty())
            cut << line;
    }
    return cut;
}

} // namespace vrctest
