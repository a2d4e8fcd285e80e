#include "GaussianPlot.h"

#include "FocusMark.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

using namespace QtCharts;

namespace {

double clampToLimit(double value)
{
    return qBound(-GaussianPlot::rangeLimit, value, GaussianPlot::rangeLimit);
}

} // namespace

GaussianPlot::GaussianPlot(QWidget* owner, const QString& title)
{
    Q_UNUSED(owner)
    setTitle(title);
    setTheme(QChart::ChartThemeLight);
}

QChartView* GaussianPlot::chartView()
{
    if (!view) {
        view = new QChartView(this);
        view->setRubberBand(QChartView::NoRubberBand);
        view->setRenderHint(QPainter::Antialiasing);
        new FocusMark(view);
    }
    return view;
}

double GaussianPlot::density(double x, double mean, double sd)
{
    const double d = x - mean;
    return std::exp(-(d * d) / (2 * sd * sd)) / (sd * 2.5066282746310002);
}

QVector<double> GaussianPlot::samplePositionsFor(double min, double max)
{
    QVector<double> positions;
    if (!std::isfinite(min) || !std::isfinite(max))
        return positions;
    const double first = std::trunc(clampToLimit(min));
    const double last = clampToLimit(max);
    if (first > last)
        return positions;
    const double span = last - first;
    const double spacing = step * std::max(1.0, std::ceil(span / (step * (maxPositions - 1))));
    const int count = int(std::floor(span / spacing)) + 1;
    positions.reserve(count);
    for (int i = 0; i < count; ++i)
        positions.append(first + i * spacing);
    return positions;
}

void GaussianPlot::setRange(double min, double max)
{
    if (min == rangeMin && max == rangeMax)
        return;
    rangeMin = min;
    rangeMax = max;
    shownMean = 0;
    shownSd = 0;

    removeAllSeries();
    const QList<QAbstractAxis*> oldAxes = axes();
    for (QAbstractAxis* axis : oldAxes) {
        removeAxis(axis);
        delete axis;
    }

    samplePositions = samplePositionsFor(min, max);
    xAxis = new QCategoryAxis();
    for (double x : qAsConst(samplePositions))
        xAxis->append(QString::number(qlonglong(x)), x);
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setRange(clampToLimit(min), clampToLimit(max));

    auto* yAxis = new QValueAxis();
    yAxis->setRange(0, 0.15);
    yAxis->setVisible(false);

    curveSeries = new QSplineSeries();
    addSeries(curveSeries);
    addAxis(xAxis, Qt::AlignBottom);
    addAxis(yAxis, Qt::AlignLeft);
    curveSeries->attachAxis(xAxis);
    curveSeries->attachAxis(yAxis);
}

void GaussianPlot::update(double min, double max, double mean, double sd)
{
    if (min == shownMin && max == shownMax && mean == shownMean && sd == shownSd)
        return;
    shownMin = min;
    shownMax = max;
    shownMean = mean;
    shownSd = sd;
    if (!curveSeries || samplePositions.isEmpty())
        return;

    if (view)
        view->setUpdatesEnabled(false);
    QVector<QPointF> points;
    const bool drawable = sd > 0 && std::isfinite(sd) && std::isfinite(mean) && std::isfinite(min)
        && std::isfinite(max);
    if (drawable) {
        points.reserve(samplePositions.size());
        for (double x : qAsConst(samplePositions))
            points.append(QPointF(x, density(x, mean, sd)));
    }
    curveSeries->replace(points);
    curveSeries->setPointsVisible(true);
    xAxis->setTitleText(QStringLiteral("min %1, max %2, mean %3, SD %4")
                            .arg(min, 0, 'f', 2)
                            .arg(max, 0, 'f', 2)
                            .arg(mean, 0, 'f', 2)
                            .arg(sd, 0, 'f', 2));
    legend()->setVisible(series().size() > 1);
    if (view)
        view->setUpdatesEnabled(true);
}
