#pragma once

// Captions in a place of fixed size: a text too wide for its widget is shown
// elided, and the whole text becomes the first line of the tool tip. (A
// combo box's list opens as wide as its longest item by itself.)

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionComboBox>

class QHelpEvent;

namespace ElidedCaptions {

// The text as it fits into width pixels of the font.
QString fitted(const QFontMetrics& metrics, const QString& text, int width);
// The room a combo box gives its current text.
int comboTextWidth(const QComboBox& combo, const QStyleOptionComboBox& option);
// The current text of the option elided to the combo box's room; true when cut.
bool elideComboText(const QComboBox& combo, QStyleOptionComboBox& option);
// Shows the whole text (and the widget's own tip below it) for a tool-tip
// event; false when the text is not elided and the widget handles the event.
bool showWholeText(QWidget& widget, QHelpEvent& event, const QString& text, bool elided);

} // namespace ElidedCaptions

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as painted: elided when a plain single-line text is too wide.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class ElidedComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ElidedComboBox(QWidget* parent = nullptr);

    // The current text as painted: elided where the box is too narrow.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Room kept clear left of the text (a subclass paints there).
    virtual int textIndent() const { return 0; }

private:
    QStyleOptionComboBox textOption() const;
};

class ElidedPushButton : public QPushButton {
    Q_OBJECT

public:
    explicit ElidedPushButton(QWidget* parent = nullptr);

    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
