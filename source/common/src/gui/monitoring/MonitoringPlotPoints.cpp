#include "MonitoringPlotPoints.h"

#include <algorithm>
#include <cmath>

namespace MonitoringPlotPoints {

namespace {

// Appends the group samples[begin, end) of one column: all of them when they
// are four at most, else the first, the lowest, the highest and the last in
// their order.
void appendGroup(QVector<QPointF>& out, const QVector<QPointF>& samples, int begin, int end)
{
    if (end - begin <= 4) {
        for (int i = begin; i < end; ++i)
            out << samples.at(i);
        return;
    }
    int lowest = begin;
    int highest = begin;
    for (int i = begin + 1; i < end; ++i) {
        if (samples.at(i).y() < samples.at(lowest).y())
            lowest = i;
        if (samples.at(i).y() > samples.at(highest).y())
            highest = i;
    }
    int kept[4] = { begin, lowest, highest, end - 1 };
    std::sort(kept, kept + 4);
    for (int k = 0; k < 4; ++k) {
        if (k == 0 || kept[k] != kept[k - 1])
            out << samples.at(kept[k]);
    }
}

} // namespace

QVector<QPointF> drawn(const QVector<QPointF>& samples, double from, double to, int columns)
{
    if (samples.isEmpty())
        return {};
    // The last sample before the window, or the first one.
    const auto firstInside = std::lower_bound(samples.begin(), samples.end(), from,
        [](const QPointF& sample, double x) { return sample.x() < x; });
    const int start = std::max(0, int(firstInside - samples.begin()) - 1);
    const double width = columns > 0 && to > from ? (to - from) / columns : 0;
    if (!(width > 0))
        return samples.mid(start);

    QVector<QPointF> out;
    out.reserve(std::min(samples.size() - start, 4 * (columns + 2)));
    int groupStart = start;
    double groupColumn = std::floor((samples.at(start).x() - from) / width);
    for (int i = start; i < samples.size(); ++i) {
        const QPointF& sample = samples.at(i);
        if (!std::isfinite(sample.y())) {
            appendGroup(out, samples, groupStart, i);
            out << sample;
            groupStart = i + 1;
            if (i + 1 < samples.size())
                groupColumn = std::floor((samples.at(i + 1).x() - from) / width);
            continue;
        }
        const double column = std::floor((sample.x() - from) / width);
        if (column != groupColumn) {
            appendGroup(out, samples, groupStart, i);
            groupStart = i;
            groupColumn = column;
        }
    }
    appendGroup(out, samples, groupStart, samples.size());
    return out;
}

} // namespace MonitoringPlotPoints
