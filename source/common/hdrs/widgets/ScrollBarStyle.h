#pragma once

#include <QProxyStyle>

class QApplication;

// Fusion draws a scroll bar's thumb lighter than its track: a thumb that
// fills most of the track then reads as the track, and the short rest of the
// track as the thumb, so a page at its top seems scrolled to its end. This
// style draws the thumb darker than the track.
class ScrollBarStyle : public QProxyStyle {
public:
    // Takes ownership of the base style.
    explicit ScrollBarStyle(QStyle* base);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
        QPainter* painter, const QWidget* widget = nullptr) const override;

    // Wraps the application's style when it is Fusion; other styles draw
    // their thumbs apart from the track already.
    static void install(QApplication* app);
};
