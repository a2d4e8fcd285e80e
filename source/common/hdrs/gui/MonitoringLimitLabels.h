#pragma once

#include <QColor>
#include <QVector>

// What the limit labels beside a strip chart need: readable text colours and
// label places that keep them apart.
namespace MonitoringLimitLabels {

// The relative luminance of a colour (0 for black, 1 for white), from its
// linearised sRGB channels.
double relativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05) of the two luminances: 1 for equal
// colours, 21 for black on white.
double contrastRatio(const QColor& a, const QColor& b);
// The colour when it reaches the ratio on the background; else the colour
// mixed toward black (toward white on a dark background) just far enough.
QColor readableColour(const QColor& colour, const QColor& background, double ratio = 4.5);

// The centres for labels of the given heights that want to stand at the
// given centres (ascending): no two overlap and every label lies within
// [top, bottom], with the least sum of squared moves. Labels that need more
// than bottom - top share it evenly, overlapping alike.
QVector<double> spread(
    const QVector<double>& wanted, const QVector<double>& heights, double top, double bottom);

} // namespace MonitoringLimitLabels
