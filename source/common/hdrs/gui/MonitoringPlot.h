#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QVector>
#include <QtCharts/QChart>

namespace QtCharts {
class QCategoryAxis;
class QDateTimeAxis;
class QLegendMarker;
class QValueAxis;
} // namespace QtCharts
class MonitoringZoomChartView;
class QGraphicsPathItem;
class QGraphicsTextItem;

// The rolling strip chart of live telemetry: named line series over a hidden
// time axis that scrolls with the wall clock (the last 45 s), a value axis
// labelled with round numbers, optional limit lines held by a second axis at
// the right (hidden: the plot draws its lines and labels), and legend entries
// under the plot that hide and show their series.
// Each series keeps its last 1024 samples at most; its line draws the samples
// the time window shows, at most four per pixel column (the first, lowest,
// highest and last), so peaks and the last sample stay in sight.
class MonitoringPlot : public QtCharts::QChart {
    Q_OBJECT

public:
    static constexpr int maxPoints = 1024;
    static constexpr int trimPoints = 102;

    // The owner is not used: the plot belongs to its view once chartView()
    // has made it.
    MonitoringPlot(QWidget* owner, const QString& title, double yMin, double yMax, int decimals);
    ~MonitoringPlot() override;

    // Every plot that exists, oldest first.
    static QList<MonitoringPlot*> plots();

    // The plot's view, made on the first call; it owns the plot from then on.
    MonitoringZoomChartView* chartView();

    void addSeries(const QString& name);
    // Appends (now, value) to the series and scrolls the time window; unless
    // zoomed, a value beyond the value axis widens it to value x 1.1. The
    // drawing (the series' geometry and the time window) follows once per
    // event-loop pass, and only while the view is shown.
    void addSample(int seriesIndex, double value);
    int seriesCount() const;
    // The samples a series keeps, oldest first: (milliseconds since the
    // epoch, value). Its line series holds what of them is drawn.
    QVector<QPointF> samples(int seriesIndex) const;
    // Removes every point; the series stay.
    void clearSeries();
    void removeAllSeries();
    void setYRange(double min, double max);
    // Replaces the limit lines: sorted by value, labelled in red for names
    // containing "_f", orange for "_w", wheat otherwise. None when show is
    // false or the list is empty. Beside the plot each line has its label, in
    // its colour shaded until it reads on the chart's background: limits
    // on one line share a label ("UV_w / On"), and labels that would touch
    // move apart, inside the chart, each joined to its line by a leader.
    void setLimits(QList<QPair<QString, double>> limits, bool show);
    void noSample() { }

    int decimals() const { return m_decimals; }
    bool isRunning() const { return running; }
    // The value axis with one more decimal (while zoomed in) or with the
    // plot's own.
    void setExtraDecimal(bool extra);
    QtCharts::QDateTimeAxis* timeAxis() const;
    QtCharts::QValueAxis* valueAxis() const;
    QtCharts::QCategoryAxis* limitsAxis() const { return limitAxis; }
    // The limits of the lines shown, lowest first.
    QList<QPair<QString, double>> limits() const { return shownLimits; }
    // The labels of the limit lines, from the top down; a label's child line
    // is its leader, shown while the label stands off its line.
    QList<QGraphicsTextItem*> limitLabels() const { return limitTexts; }
    // Names each limit line by a label beside it, apart from the others, in
    // colours that read on the chart's background. A new plot area, value
    // range or theme (changeTheme) places them again.
    void placeLimitLabels();
    // Lays the legend out under the plot across the chart's whole width, also
    // below the limit labels, in as many rows as its names need, so no name
    // is shortened. A new size, new series or a shown or hidden legend place
    // it again.
    void placeLegend();
    // Sets the colour theme, keeping hidden series' legend entries dimmed and
    // the limit labels readable on the new background.
    void changeTheme(QtCharts::QChart::ChartTheme theme);
    // The least height of the chart at which every label of the value axis
    // reads in full, with the legend's room as it is.
    int heightForValueLabels() const;
    // Keeps the view at least that high from now on, also as the legend's
    // room changes.
    void keepValueLabelsReadable();

signals:
    void started();
    void stopped();

public slots:
    // Clears the points when starting from stopped.
    void start();
    void stop();
    // Fits the value axis to all points.
    void adjustYaxis();
    void handleMarkerClicked();
    // Shows the whole range again with the plot's own decimals.
    void zoomReset();
    // Brings the drawing up to date with the points now.
    void refresh();

private:
    // A hidden series' legend entry at half opacity, a shown one's at full:
    // its name, and its swatch in the series' colour.
    static void showEntryState(QtCharts::QLegendMarker* marker);
    void scheduleRefresh();
    void refreshIfShown();
    // Hands every changed series (all with allSeries) the points it draws.
    void updateDrawnPoints(bool allSeries, bool quiet);

    MonitoringZoomChartView* view = nullptr;
    QtCharts::QCategoryAxis* limitAxis = nullptr;
    // The limits and their labels. The axis's own labels would hide every
    // label that touches the one below it.
    QList<QPair<QString, double>> shownLimits;
    QList<QGraphicsTextItem*> limitTexts;
    // The limit axis's lines, which the axis, hidden, does not draw: its grid
    // lines, and its axis line with ticks.
    QGraphicsPathItem* limitGrid = nullptr;
    QGraphicsPathItem* limitTicks = nullptr;
    // Draws them in the plot area as it is, the limits' lines at the heights
    // given, lowest limit first.
    void drawLimitLines(const QVector<qreal>& lines);
    // The chart's background: its rectangle within the layout's margins.
    QRectF card() const;
    // The margins around the plot: the chart's own, with the room of the
    // limit labels at the right and of the legend at the bottom.
    void applyMargins();
    void keepValueLabelsHeight();
    bool holdLabelsHeight = false;
    QMargins baseMargins;
    int labelRoom = 0;
    int legendRoom = 0;
    bool placingLabels = false;
    bool placingLegend = false;
    int m_decimals;
    int windowSeconds = 45;
    bool timeAxisVisible = false;
    bool running = false;
    bool refreshPending = false;
    // The series whose points changed since the drawing was last brought up
    // to date.
    QSet<QtCharts::QAbstractSeries*> changedSeries;
    QHash<QtCharts::QAbstractSeries*, QVector<QPointF>> kept;
    // Milliseconds since the epoch, -1 before the first sample. Kept apart
    // from local time: each local conversion asks the C library for the
    // time zone, which reads the zone file's status again.
    qint64 latestSampleMs = -1;
    // The time window of the drawn points (milliseconds since the epoch) and
    // the pixel columns they were reduced to.
    double windowFrom = 0;
    double windowTo = 0;
    // The time axis shows the window above (no zoom or other range since).
    bool timeRangeKept = false;
    bool settingTimeRange = false;
    int drawnColumns = 0;
};
