#include "BodeEasyReadValueAxis.h"

#include <cmath>

using namespace QtCharts;

BodeEasyReadValueAxis::BodeEasyReadValueAxis(QObject* parent) : QCategoryAxis(parent)
{
    setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    connect(this, &QValueAxis::rangeChanged, this, &BodeEasyReadValueAxis::layoutLabels);
    connect(this, &QValueAxis::maxChanged, this, &BodeEasyReadValueAxis::layoutLabels);
    connect(this, &QValueAxis::minChanged, this, &BodeEasyReadValueAxis::layoutLabels);
}

BodeEasyReadValueAxis::~BodeEasyReadValueAxis() = default;

double BodeEasyReadValueAxis::labelStep(double range, int tickCount)
{
    static const double steps[] = { 1, 2, 5, 10, 20, 25, 30, 40, 50, 60, 100 };
    const double wanted = range / qMax(tickCount, 1);
    for (double step : steps) {
        if (step >= wanted)
            return step;
    }
    // Beyond the list, the last decade's steps again, one decade up at a time.
    static const double decadeSteps[] = { 2, 2.5, 3, 4, 5, 6, 10 };
    for (double decade = 100; std::isfinite(decade); decade *= 10) {
        for (double factor : decadeSteps) {
            if (factor * decade >= wanted)
                return factor * decade;
        }
    }
    return 1;
}

void BodeEasyReadValueAxis::layoutLabels()
{
    const QStringList labels = categoriesLabels();
    for (const QString& label : labels)
        remove(label);

    const double minimum = min();
    const double maximum = max();
    const double range = std::abs(maximum - minimum);
    if (!std::isfinite(range))
        return;
    const double step = labelStep(range, tickCount());
    const double start = step * std::trunc((minimum - step / 2) / step);
    const double end = step * std::trunc((maximum + step / 2) / step);
    const QByteArray format = labelFormat().toLatin1();
    const int count = int(std::floor((end - start) / step + 1e-9));
    for (int k = 1; k <= count; ++k) {
        const double value = start + k * step;
        append(QString::asprintf(format.constData(), value), value);
    }
}
