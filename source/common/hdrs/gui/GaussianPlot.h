#pragma once

#include <QString>
#include <QVector>
#include <QtCharts/QChart>

namespace QtCharts {
class QCategoryAxis;
class QChartView;
class QSplineSeries;
} // namespace QtCharts

// The normal-distribution curve of a reported minimum, maximum, mean and
// standard deviation: one smoothed curve sampled every 5 units over the set
// range, a category axis whose title carries the four statistics and a
// hidden density axis from 0 to 0.15.
class GaussianPlot : public QtCharts::QChart {
    Q_OBJECT

public:
    static constexpr double step = 5;
    // A wider range spreads its positions further apart (still multiples of
    // the step) so that the curve never has more points than this.
    static constexpr int maxPositions = 1000;
    // Ends of the range beyond this are taken as this.
    static constexpr double rangeLimit = 1e9;

    // The owner is not used: the plot belongs to its view once chartView()
    // has made it.
    GaussianPlot(QWidget* owner, const QString& title);

    // The plot's view, made on the first call.
    QtCharts::QChartView* chartView();

    // Rebuilds the axes and the curve for a new range; the same range again
    // changes nothing.
    void setRange(double min, double max);
    // Redraws the curve and the axis title. A standard deviation that is not
    // positive, or any statistic that is not finite, leaves no curve.
    void update(double min, double max, double mean, double sd);

    // Where the curve is sampled for the current range.
    const QVector<double>& positions() const { return samplePositions; }
    QtCharts::QSplineSeries* curve() const { return curveSeries; }
    QtCharts::QCategoryAxis* positionAxis() const { return xAxis; }

    // The normal probability density at x.
    static double density(double x, double mean, double sd);
    // The sample positions of a range: from min truncated toward zero, in
    // steps of 5 (or a multiple of 5, see maxPositions), while not above max.
    static QVector<double> samplePositionsFor(double min, double max);

private:
    QtCharts::QChartView* view = nullptr;
    double rangeMin = 0;
    double rangeMax = 0;
    double shownMin = 0;
    double shownMax = 0;
    double shownMean = 0;
    double shownSd = 0;
    QVector<double> samplePositions;
    QtCharts::QSplineSeries* curveSeries = nullptr;
    QtCharts::QCategoryAxis* xAxis = nullptr;
};
