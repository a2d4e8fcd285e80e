#pragma once

// Finds captions that their widget shows cut at its present size: labels,
// check boxes, radio buttons, push buttons and group box titles of a widget
// tree, as "name: text (needs N px, has M px)" lines.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace vrctest {

// The font the program shows at under X without a desktop's settings.
inline QFont demoDefaultFont()
{
    return QFont(QStringLiteral("Sans Serif"), 9);
}

namespace detail {

inline QString cutLine(const QWidget& w, const QString& text, int needed, int has)
{
    return QStringLiteral("%1 (%2): \"%3\" needs %4 px, has %5 px")
        .arg(w.objectName(), QString::fromLatin1(w.metaObject()->className()), text)
        .arg(needed)
        .arg(has);
}

inline int groupTitleRight(const QGroupBox& box)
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
    const QRect label
        = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return label.right() + 1;
}

} // namespace detail

inline QString cutCaption(const QWidget& w)
{
    // These show a text too wide for them elided, with the whole text as tool
    // tip (tested on their own).
    if (w.inherits("ElidedLabel") || w.inherits("ElidedComboBox") || w.inherits("ElidedPushButton"))
        return {};
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty() || label->wordWrap() || label->hasScaledContents())
            return {};
        const int needed = label->sizeHint().width();
        return needed > label->width() ? detail::cutLine(w, label->text(), needed, label->width())
                                       : QString();
    }
    if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) {
        auto* button = static_cast<const QAbstractButton*>(&w);
        if (button->text().isEmpty())
            return {};
        const int needed = button->sizeHint().width();
        return needed > button->width() ? detail::cutLine(w, button->text(), needed, w.width())
                                        : QString();
    }
    if (auto* button = qobject_cast<const QPushButton*>(&w)) {
        if (button->text().isEmpty())
            return {};
        // The text may reach into the margins, not over the frame.
        const int frame
            = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int has = button->width() - 2 * frame;
        int needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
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
        const int right = detail::groupTitleRight(*box);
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
        const QString line = cutCaption(*w);
        if (!line.isEmpty())
            cut << line;
    }
    return cut;
}

} // namespace vrctest
