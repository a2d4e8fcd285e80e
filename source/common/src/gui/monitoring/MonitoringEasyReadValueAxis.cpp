#include "MonitoringEasyReadValueAxis.h"

#include <cmath>
#include <iterator>

using namespace QtCharts;

namespace {

const double steps[] = { 0.001, 0.005, 0.01, 0.05, 0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10, 20, 25,
    50, 100, 1000, 10000 };

// Range / ticks never exceeds one step, so ticks + 1 positions hold every
// label; the bound also ends the loop where adding the step no longer moves
// a huge position.
const int maxLabels = 12;

} // namespace

MonitoringEasyReadValueAxis::MonitoringEasyReadValueAxis(QObject* parent) : QCategoryAxis(parent)
{
    setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    connect(this, &QValueAxis::rangeChanged, this, &MonitoringEasyReadValueAxis::layoutLabels);
    connect(this, &QValueAxis::maxChanged, this, &MonitoringEasyReadValueAxis::layoutLabels);
    connect(this, &QValueAxis::minChanged, this, &MonitoringEasyReadValueAxis::layoutLabels);
    // The zoom changes the decimals before the range; labels follow either.
    connect(
        this, &QValueAxis::labelFormatChanged, this, &MonitoringEasyReadValueAxis::layoutLabels);
}

double MonitoringEasyReadValueAxis::stepFor(double range, int ticks)
{
    if (!std::isfinite(range) || ticks <= 0)
        return 0;
    const double wanted = range / ticks;
    for (double step : steps) {
        if (step >= wanted)
            return step;
    }
    double step = steps[std::size(steps) - 1];
    while (step < wanted)
        step *= 10;
    return step;
}

void MonitoringEasyReadValueAxis::layoutLabels()
{
    const QStringList labels = categoriesLabels();
    for (const QString& label : labels)
        remove(label);

    const double minimum = min();
    const double maximum = max();
    const double step = stepFor(std::fabs(maximum - minimum), tickCount());
    if (step <= 0)
        return;
    const QByteArray format = labelFormat().toLatin1();
    setStartValue(minimum);
    int count = 0;
    for (double position = minimum; position < maximum && count < maxLabels; position += step) {
        append(QString::asprintf(format.constData(), position), position);
        ++count;
    }
}
