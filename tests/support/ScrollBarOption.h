#pragma once

#include <QScrollBar>
#include <QStyleOptionSlider>

namespace vrctest {

namespace detail {
// Opens the bar's own style option to the tests.
struct OpenScrollBar : QScrollBar {
    using QScrollBar::initStyleOption;
};
} // namespace detail

// The style option the bar paints and hit-tests itself with.
inline QStyleOptionSlider scrollBarOption(const QScrollBar& bar)
{
    QStyleOptionSlider option;
    (bar.*(&detail::OpenScrollBar::initStyleOption))(&option);
    return option;
}

} // namespace vrctest
