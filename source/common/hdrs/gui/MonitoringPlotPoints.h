#pragma once

#include <QPointF>
#include <QVector>

// What a strip chart hands its line series: the samples a line across the
// time window needs, at most four per pixel column.
namespace MonitoringPlotPoints {

// The samples (oldest first) from the last one before the window [from, to]
// on: the line enters from the left edge. Where a column of (to - from) /
// columns holds more than four of them, its first, lowest, highest and last
// sample, in time order, draw the same pixels; a sample whose value is not
// finite is kept and ends its column's group. With no column, or an empty
// window, every sample from the last one before the window on.
QVector<QPointF> drawn(const QVector<QPointF>& samples, double from, double to, int columns);

} // namespace MonitoringPlotPoints
