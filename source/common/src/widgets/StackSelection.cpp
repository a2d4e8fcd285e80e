#include "StackSelection.h"

#include <QStackedWidget>

#include <cmath>

int selectedStackPage(double value, int count)
{
    if (!std::isfinite(value))
        return -1;
    const double page = std::trunc(value);
    return page >= 0 && page < count ? int(page) : -1;
}

void showSelectedStackPage(QStackedWidget* stack, double value)
{
    const int page = selectedStackPage(value, stack->count());
    if (page >= 0)
        stack->setCurrentIndex(page);
}
