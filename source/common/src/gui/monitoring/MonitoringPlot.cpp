#include "MonitoringPlot.h"

#include "MonitoringEasyReadValueAxis.h"
#include "MonitoringLimitLabels.h"
#include "MonitoringPlotPoints.h"
#include "MonitoringZoomChartView.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsTextItem>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

#include <algorithm>
#include <cmath>

using namespace QtCharts;
using MonitoringLimitLabels::readableColour;

namespace {

// Every plot, for the theme key of the views.
QList<QPointer<MonitoringPlot>>& livePlots()
{
    static QList<QPointer<MonitoringPlot>> plots;
    return plots;
}

// Between the plot's right edge and the limit labels: the axis's tick, then
// room for a leader to a label moved off its line.
const int labelGap = 14;
const qreal tickLength = 4;
// Limit lines this close (pixels) share one label.
const qreal sameLine = 2;
// Where the chart draws its grid lines and its axes: under the series.
const qreal gridZ = 2;
const qreal axisZ = 3;
// Between the limit labels and the right edge of the chart's background.
const int cardGap = 4;
// Qt Charts gives each label of a vertical axis an equal share of the height
// from the chart's top to the plot's bottom, and shortens a label whose share
// is less than a line of its font and this much for its margins and padding.
const int labelShareExtra = 11;

// A graphics layout's contents margins; none without a layout.
QMarginsF layoutMargins(const QGraphicsLayout* layout)
{
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
    if (layout)
        layout->getContentsMargins(&left, &top, &right, &bottom);
    return QMarginsF(left, top, right, bottom);
}

QString labelFormatFor(int decimals)
{
    return QStringLiteral("%.%1f").arg(decimals);
}

// 0 for a fault level, 1 for a warning level, 2 for another mark.
int limitKind(const QString& name)
{
    if (name.contains(QLatin1String("_f")))
        return 0;
    if (name.contains(QLatin1String("_w")))
        return 1;
    return 2;
}

QString limitColour(const QString& name)
{
    static const QString colours[]
        = { QStringLiteral("red"), QStringLiteral("orange"), QStringLiteral("wheat") };
    return colours[limitKind(name)];
}

// A colour of the limit labels, shaded until it reads on each colour of the
// background (a gradient's stops).
QColor labelColour(QColor colour, const QBrush& background)
{
    if (const QGradient* gradient = background.gradient()) {
        for (const QGradientStop& stop : gradient->stops())
            colour = readableColour(colour, stop.second);
        return colour;
    }
    return readableColour(colour, background.color());
}

} // namespace

MonitoringPlot::MonitoringPlot(
    QWidget* owner, const QString& title, double yMin, double yMax, int decimals)
    : m_decimals(decimals)
{
    Q_UNUSED(owner)
    livePlots().append(this);
    setTitle(title);
    setTheme(QChart::ChartThemeLight);

    auto* time = new QDateTimeAxis();
    time->setFormat(QStringLiteral("mm:ss"));
    time->setTickCount(windowSeconds / 5 + 1);
    addAxis(time, Qt::AlignBottom);
    time->setVisible(timeAxisVisible);
    connect(time, &QDateTimeAxis::rangeChanged, this, [this] {
        if (!settingTimeRange)
            timeRangeKept = false;
    });

    auto* value = new MonitoringEasyReadValueAxis();
    value->setLabelFormat(labelFormatFor(m_decimals));
    value->setTickCount(11);
    value->setRange(yMin, yMax);
    addAxis(value, Qt::AlignLeft);
    connect(value, &QValueAxis::rangeChanged, this, &MonitoringPlot::placeLimitLabels);
    connect(this, &QChart::plotAreaChanged, this, &MonitoringPlot::placeLimitLabels);
    baseMargins = margins();

    // Laid out by placeLegend(): attached, the legend would share the plot's
    // width less the limit labels' room, in one row that shortens every name.
    legend()->detachFromChart();
    connect(legend(), &QGraphicsObject::visibleChanged, this, &MonitoringPlot::placeLegend);
    connect(this, &QChart::plotAreaChanged, this, &MonitoringPlot::placeLegend);

    // A new width draws with another number of columns.
    connect(this, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        const int columns = int(std::ceil(area.width()));
        if (columns == drawnColumns)
            return;
        for (QAbstractSeries* s : series())
            changedSeries.insert(s);
        scheduleRefresh();
    });
}

MonitoringPlot::~MonitoringPlot()
{
    QList<QPointer<MonitoringPlot>>& plots = livePlots();
    plots.erase(std::remove_if(plots.begin(), plots.end(),
                    [this](const QPointer<MonitoringPlot>& plot) {
                        return plot.isNull() || plot.data() == this;
                    }),
        plots.end());
}

QList<MonitoringPlot*> MonitoringPlot::plots()
{
    QList<MonitoringPlot*> plots;
    for (const QPointer<MonitoringPlot>& plot : qAsConst(livePlots())) {
        if (plot)
            plots << plot.data();
    }
    return plots;
}

MonitoringZoomChartView* MonitoringPlot::chartView()
{
    if (!view) {
        view = new MonitoringZoomChartView(this, QChartView::VerticalRubberBand, true);
        view->setRenderHint(QPainter::Antialiasing);
    }
    return view;
}

QDateTimeAxis* MonitoringPlot::timeAxis() const
{
    const QList<QAbstractAxis*> horizontal = axes(Qt::Horizontal);
    return horizontal.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis*>(horizontal.first());
}

QValueAxis* MonitoringPlot::valueAxis() const
{
    const QList<QAbstractAxis*> vertical = axes(Qt::Vertical);
    return vertical.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(vertical.first());
}

void MonitoringPlot::addSeries(const QString& name)
{
    auto* line = new QLineSeries();
    line->setName(name);
    QChart::addSeries(line);
    if (QDateTimeAxis* time = timeAxis())
        line->attachAxis(time);
    if (QValueAxis* value = valueAxis())
        line->attachAxis(value);
    kept.insert(line, {});
    legend()->setVisible(series().count() > 1);
    for (QLegendMarker* marker : legend()->markers(line))
        connect(marker, &QLegendMarker::clicked, this, &MonitoringPlot::handleMarkerClicked);
    placeLegend();
}

void MonitoringPlot::addSample(int seriesIndex, double value)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<QAbstractSeries*> all = series();
    if (seriesIndex >= 0 && seriesIndex < all.size()) {
        // The line catches up with the samples once per event-loop pass.
        QAbstractSeries* line = all.at(seriesIndex);
        QVector<QPointF>& points = kept[line];
        points.append(QPointF(double(now), value));
        if (points.size() > maxPoints)
            points.remove(0, trimPoints);
        changedSeries.insert(line);
    }
    latestSampleMs = now;
    scheduleRefresh();

    QValueAxis* axis = valueAxis();
    if (!axis || isZoomed() || !std::isfinite(value))
        return;
    if (value > axis->max())
        axis->setMax(value * 1.1);
    if (value < axis->min())
        axis->setMin(value * 1.1);
}

void MonitoringPlot::scheduleRefresh()
{
    if (refreshPending)
        return;
    refreshPending = true;
    QMetaObject::invokeMethod(this, &MonitoringPlot::refreshIfShown, Qt::QueuedConnection);
}

void MonitoringPlot::refreshIfShown()
{
    // A hidden view catches up when it is shown again.
    if (view && !view->isVisible())
        return;
    refresh();
}

void MonitoringPlot::refresh()
{
    if (!refreshPending)
        return;
    refreshPending = false;
    QDateTimeAxis* time = timeAxis();
    if (time && latestSampleMs >= 0) {
        const qint64 from = latestSampleMs + qint64(int(-0.9 * windowSeconds)) * 1000;
        const qint64 to = latestSampleMs + qint64(int(0.1 * windowSeconds)) * 1000;
        if (!timeRangeKept || double(from) != windowFrom || double(to) != windowTo) {
            // A new time window recomputes every series from its points: they
            // take their new points quietly first.
            windowFrom = double(from);
            windowTo = double(to);
            updateDrawnPoints(true, true);
            const QScopedValueRollback<bool> setting(settingTimeRange, true);
            time->setRange(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC),
                QDateTime::fromMSecsSinceEpoch(to, Qt::UTC));
            timeRangeKept = true;
            return;
        }
    }
    updateDrawnPoints(false, false);
}

void MonitoringPlot::updateDrawnPoints(bool allSeries, bool quiet)
{
    const int columns = int(std::ceil(plotArea().width()));
    drawnColumns = columns;
    for (QAbstractSeries* s : series()) {
        if (!allSeries && !changedSeries.contains(s))
            continue;
        auto* line = static_cast<QXYSeries*>(s);
        const QVector<QPointF> points = latestSampleMs >= 0
            ? MonitoringPlotPoints::drawn(kept.value(s), windowFrom, windowTo, columns)
            : kept.value(s);
        const QSignalBlocker blocker(quiet ? line : nullptr);
        line->replace(points);
    }
    changedSeries.clear();
}

QVector<QPointF> MonitoringPlot::samples(int seriesIndex) const
{
    const QList<QAbstractSeries*> all = series();
    if (seriesIndex < 0 || seriesIndex >= all.size())
        return {};
    return kept.value(all.at(seriesIndex));
}

int MonitoringPlot::seriesCount() const
{
    return series().count();
}

void MonitoringPlot::clearSeries()
{
    for (QAbstractSeries* s : series()) {
        kept[s].clear();
        const QSignalBlocker quiet(s);
        static_cast<QXYSeries*>(s)->clear();
        changedSeries.insert(s);
    }
    scheduleRefresh();
}

void MonitoringPlot::removeAllSeries()
{
    clearSeries();
    changedSeries.clear();
    kept.clear();
    QChart::removeAllSeries();
    placeLegend();
}

void MonitoringPlot::setYRange(double min, double max)
{
    if (QValueAxis* axis = valueAxis())
        axis->setRange(min, max);
}

void MonitoringPlot::setLimits(QList<QPair<QString, double>> limits, bool show)
{
    // A value that is not a number sorts lowest, as its line lies at the
    // plot's bottom edge; compared as it is, it would leave the order undone.
    std::stable_sort(limits.begin(), limits.end(),
        [](const QPair<QString, double>& a, const QPair<QString, double>& b) {
            if (std::isnan(a.second) || std::isnan(b.second))
                return std::isnan(a.second) && !std::isnan(b.second);
            return a.second < b.second;
        });
    if (limitAxis) {
        removeAxis(limitAxis);
        delete limitAxis;
        limitAxis = nullptr;
    }
    delete limitGrid;
    limitGrid = nullptr;
    delete limitTicks;
    limitTicks = nullptr;
    qDeleteAll(limitTexts);
    limitTexts.clear();
    shownLimits.clear();
    labelRoom = 0;
    applyMargins();
    if (!show || limits.isEmpty())
        return;

    limitAxis = new QCategoryAxis();
    limitAxis->setGridLinePen(QPen(
        QBrush(QColor(QStringLiteral("wheat"))), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    limitAxis->setLabelsColor(QColor(QStringLiteral("wheat")));
    limitAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    limitAxis->setLabelsAngle(0);
    limitAxis->setStartValue(limits.first().second);
    for (const auto& limit : qAsConst(limits)) {
        limitAxis->append(QStringLiteral("<span style=\"color: %1;\">%2</span>")
                              .arg(limitColour(limit.first), limit.first),
            limit.second);
    }
    addAxis(limitAxis, Qt::AlignRight);
    if (!series().isEmpty())
        series().first()->attachAxis(limitAxis);
    // The plot draws the axis's lines and labels itself. Shown, the axis
    // would keep room at the right for its labels, and as a second vertical
    // axis halve the share of the width that the value axis's numbers may
    // take, so that a narrow plot shortens them.
    limitAxis->setVisible(false);
    limitGrid = new QGraphicsPathItem(this);
    limitGrid->setZValue(gridZ);
    limitTicks = new QGraphicsPathItem(this);
    limitTicks->setZValue(axisZ);
    shownLimits = limits;
    placeLimitLabels();
}

void MonitoringPlot::placeLimitLabels()
{
    QValueAxis* axis = valueAxis();
    if (shownLimits.isEmpty() || !axis || plotArea().isEmpty() || placingLabels)
        return;
    const QScopedValueRollback<bool> placing(placingLabels, true);
    const double span = axis->max() - axis->min();
    // A limit's share of the value axis's range, below 0 or above 1 when
    // out of range.
    const auto shareOf = [&](int limit) {
        const double value = shownLimits.at(limit).second;
        return span > 0 ? (value - axis->min()) / span : 0;
    };
    // Where its line lies in the plot's scale, beyond the plot when out of
    // range.
    const auto levelOf = [&](int limit) {
        const QRectF area = plotArea();
        return area.bottom() - shareOf(limit) * area.height();
    };
    // Where it is drawn: a line out of range at the plot's edge.
    const auto lineOf = [&](int limit) {
        const QRectF area = plotArea();
        return area.bottom() - qBound(0.0, shareOf(limit), 1.0) * area.height();
    };

    // From the top down, the limits whose lines lie within a pixel or two of
    // one another, named together by one label. Those beyond the shown range
    // share one only where their values do, each other label stacked beside
    // the edge where they are drawn.
    QVector<QVector<int>> groups;
    for (int i = shownLimits.size() - 1; i >= 0; --i) {
        if (!groups.isEmpty() && levelOf(i) - levelOf(groups.last().first()) <= sameLine)
            groups.last().append(i);
        else
            groups.append(QVector<int> { i });
    }
    while (limitTexts.size() > groups.size())
        delete limitTexts.takeLast();
    while (limitTexts.size() < groups.size()) {
        auto* text = new QGraphicsTextItem(this);
        text->document()->setDocumentMargin(0);
        text->setFont(limitAxis->labelsFont());
        auto* leader = new QGraphicsLineItem(text);
        leader->hide();
        limitTexts.append(text);
    }

    const QBrush background = backgroundBrush();
    QVector<double> wanted;
    QVector<double> heights;
    QVector<QColor> leaderColours;
    qreal widest = 0;
    for (int g = 0; g < groups.size(); ++g) {
        QVector<int> names = groups.at(g);
        // Faults first, then warnings, then the other marks.
        std::stable_sort(names.begin(), names.end(), [this](int a, int b) {
            return limitKind(shownLimits.at(a).first) < limitKind(shownLimits.at(b).first);
        });
        QStringList parts;
        QColor first;
        for (int limit : qAsConst(names)) {
            const QString& name = shownLimits.at(limit).first;
            const QColor colour = labelColour(QColor(limitColour(name)), background);
            if (!first.isValid())
                first = colour;
            parts << QStringLiteral("<span style=\"color: %1;\">%2</span>")
                         .arg(colour.name(), name.toHtmlEscaped());
        }
        const QString joiner = QStringLiteral("<span style=\"color: %1;\"> / </span>")
                                   .arg(labelColour(QColor(Qt::gray), background).name());
        QGraphicsTextItem* text = limitTexts.at(g);
        text->setHtml(parts.join(joiner));
        leaderColours.append(first);
        wanted.append((lineOf(groups.at(g).first()) + lineOf(groups.at(g).last())) / 2);
        heights.append(text->boundingRect().height());
        widest = std::max(widest, text->boundingRect().width());
    }

    // Room at the right for the widest label, which may end in the chart's
    // own margin.
    labelRoom = std::max(0, int(std::ceil(widest)) + labelGap + cardGap - baseMargins.right());
    applyMargins();

    // Inside the chart's background above the legend, clear of one another
    // and as near their lines as that allows.
    const QRectF bounds = card();
    const QVector<double> centres = MonitoringLimitLabels::spread(
        wanted, heights, bounds.top(), bounds.bottom() - legendRoom);
    const QRectF area = plotArea();
    QVector<qreal> lines;
    for (int limit = 0; limit < shownLimits.size(); ++limit)
        lines.append(lineOf(limit));
    drawLimitLines(lines);
    const qreal x = area.right() + labelGap;
    for (int g = 0; g < groups.size(); ++g) {
        QGraphicsTextItem* text = limitTexts.at(g);
        text->setPos(x, centres.at(g) - heights.at(g) / 2);
        // A label moved off its line is joined to it from the tick's end.
        auto* leader = static_cast<QGraphicsLineItem*>(text->childItems().first());
        const bool moved = qAbs(centres.at(g) - wanted.at(g)) > 1;
        leader->setVisible(moved);
        if (moved) {
            leader->setPen(QPen(leaderColours.at(g), 1));
            leader->setLine(
                QLineF(text->mapFromParent(QPointF(area.right() + tickLength, wanted.at(g))),
                    text->mapFromParent(QPointF(x - 2, centres.at(g)))));
        }
    }
}

void MonitoringPlot::drawLimitLines(const QVector<qreal>& lines)
{
    // As the axis draws them: a line across the plot at each limit in range
    // and at the plot's top and bottom edges, where the lines out of range
    // lie, and at the right the axis line with a tick at each limit.
    const QRectF area = plotArea();
    QPainterPath grid;
    QPainterPath ticks;
    const auto across = [&grid, &area](qreal y) {
        grid.moveTo(area.left(), y);
        grid.lineTo(area.right(), y);
    };
    across(area.top());
    across(area.bottom());
    for (const qreal y : lines) {
        if (y > area.top() && y < area.bottom())
            across(y);
        ticks.moveTo(area.right(), y);
        ticks.lineTo(area.right() + tickLength, y);
    }
    ticks.moveTo(area.topRight());
    ticks.lineTo(area.bottomRight());
    limitGrid->setPen(limitAxis->gridLinePen());
    limitGrid->setPath(grid);
    limitTicks->setPen(limitAxis->linePen());
    limitTicks->setPath(ticks);
}

void MonitoringPlot::placeLegend()
{
    QLegend* key = legend();
    const QRectF background = card();
    if (placingLegend || background.isEmpty())
        return;
    const QScopedValueRollback<bool> placing(placingLegend, true);
    int room = 0;
    if (key->isVisible()) {
        // A legend of its own lays its entries out in rows as wide as it is:
        // the chart's width. Entries of new series wait for its next layout
        // pass unless it runs now.
        QRectF place = key->geometry();
        place.setWidth(background.width());
        key->setGeometry(place);
        key->layout()->activate();
        QRectF entries;
        for (QGraphicsItem* group : key->childItems()) {
            for (QGraphicsItem* entry : group->childItems()) {
                if (entry->isVisible())
                    entries |= entry->mapRectToItem(key, entry->boundingRect());
            }
        }
        if (!entries.isEmpty()) {
            const QMarginsF pad = layoutMargins(key->layout());
            room = int(std::ceil(entries.height() + pad.top() + pad.bottom()));
            // At the bottom of the chart, the widest row centred on it.
            place = QRectF(
                background.left() + (background.width() - entries.width()) / 2 - entries.left(),
                background.bottom() - room, background.width(), room);
            key->setGeometry(place);
        }
    }
    if (room != legendRoom) {
        legendRoom = room;
        applyMargins();
    }
}

QRectF MonitoringPlot::card() const
{
    return rect().marginsRemoved(layoutMargins(layout()));
}

void MonitoringPlot::applyMargins()
{
    QMargins room = baseMargins;
    room.setRight(room.right() + labelRoom);
    room.setBottom(room.bottom() + legendRoom);
    if (room != margins())
        setMargins(room);
    keepValueLabelsHeight();
}

int MonitoringPlot::heightForValueLabels() const
{
    const QValueAxis* axis = valueAxis();
    if (!axis)
        return 0;
    // Up to one label more than ticks, where rounding leaves the last
    // position just below the maximum, and the share of the axis's start.
    const int shares = axis->tickCount() + 2;
    const int share = QFontMetrics(axis->labelsFont()).lineSpacing() + labelShareExtra;
    return shares * share + margins().bottom() + int(std::ceil(layoutMargins(layout()).bottom()));
}

void MonitoringPlot::keepValueLabelsReadable()
{
    holdLabelsHeight = true;
    keepValueLabelsHeight();
}

void MonitoringPlot::keepValueLabelsHeight()
{
    if (holdLabelsHeight)
        chartView()->setMinimumHeight(heightForValueLabels());
}

void MonitoringPlot::start()
{
    if (running)
        return;
    clearSeries();
    running = true;
    emit started();
}

void MonitoringPlot::stop()
{
    if (!running)
        return;
    running = false;
    emit stopped();
}

void MonitoringPlot::adjustYaxis()
{
    QValueAxis* axis = valueAxis();
    if (!axis)
        return;
    double lowest = 9999;
    double highest = -9999;
    int count = 0;
    for (QAbstractSeries* s : series()) {
        const QVector<QPointF> points = kept.value(s);
        for (const QPointF& point : points) {
            if (!std::isfinite(point.y()))
                continue;
            lowest = std::min(lowest, point.y());
            highest = std::max(highest, point.y());
            ++count;
        }
    }
    if (count == 0)
        return;
    // Whole numbers around the points; truncating toward zero can leave out
    // points or empty the range near 0.
    double bottom = std::trunc(lowest - 0.5);
    double top = std::trunc(highest + 0.5);
    if (bottom > lowest || top < highest || bottom >= top) {
        bottom = std::floor(lowest - 0.5);
        top = std::ceil(highest + 0.5);
    }
    axis->setRange(bottom, top);
}

void MonitoringPlot::handleMarkerClicked()
{
    auto* marker = qobject_cast<QLegendMarker*>(sender());
    if (!marker || marker->type() != QLegendMarker::LegendMarkerTypeXY) {
        qWarning("Unknown marker type");
        return;
    }
    QAbstractSeries* series = marker->series();
    series->setVisible(!series->isVisible());
    marker->setVisible(true);
    showEntryState(marker);
}

void MonitoringPlot::showEntryState(QLegendMarker* marker)
{
    const qreal alpha = marker->series()->isVisible() ? 1.0 : 0.5;
    const auto faded = [alpha](QColor colour) {
        colour.setAlphaF(alpha);
        return colour;
    };
    QBrush label = marker->labelBrush();
    label.setColor(faded(label.color()));
    marker->setLabelBrush(label);

    // The swatch in the series' colour, which a new theme changes.
    QBrush swatch = marker->brush();
    const auto* line = qobject_cast<const QXYSeries*>(marker->series());
    swatch.setColor(faded(line ? line->color() : swatch.color()));
    marker->setBrush(swatch);

    QPen pen = marker->pen();
    pen.setColor(faded(pen.color()));
    marker->setPen(pen);
}

void MonitoringPlot::changeTheme(QChart::ChartTheme theme)
{
    setTheme(theme);
    for (QLegendMarker* marker : legend()->markers())
        showEntryState(marker);
    placeLimitLabels();
    keepValueLabelsHeight();
}

void MonitoringPlot::setExtraDecimal(bool extra)
{
    if (QValueAxis* axis = valueAxis())
        axis->setLabelFormat(labelFormatFor(m_decimals + (extra ? 1 : 0)));
}

void MonitoringPlot::zoomReset()
{
    setExtraDecimal(false);
    QChart::zoomReset();
}
