// The rolling telemetry chart: its series bound, time window, value axis
// (widening, round labels, fitting), limit lines, legend, zoom, read-out and
// the theme key shared by all plots.
#include "LimitLabelChecks.h"
#include "MonitoringEasyReadValueAxis.h"
#include "MonitoringLimitLabels.h"
#include "MonitoringPlot.h"
#include "MonitoringPlotPoints.h"
#include "MonitoringZoomChartView.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace QtCharts;

namespace {

using Limits = QList<QPair<QString, double>>;

QXYSeries* seriesAt(const MonitoringPlot& plot, int index)
{
    return static_cast<QXYSeries*>(plot.series().at(index));
}

QVector<QPointF> points(std::initializer_list<double> xy)
{
    QVector<QPointF> out;
    for (auto it = xy.begin(); it != xy.end(); it += 2)
        out << QPointF(*it, *(it + 1));
    return out;
}

// Equal points, a value that is not a number equal to another.
bool samePoints(const QVector<QPointF>& a, const QVector<QPointF>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const bool bothNan = std::isnan(a.at(i).y()) && std::isnan(b.at(i).y());
        if (a.at(i).x() != b.at(i).x() || (!bothNan && a.at(i).y() != b.at(i).y()))
            return false;
    }
    return true;
}

// Whether a pixel is of the limit lines' wheat, also where a line between
// two rows of pixels lightens it: red well above blue, unlike the grey grid
// and the white background.
bool wheatish(const QColor& colour)
{
    return colour.red() - colour.blue() > 12 && colour.green() > colour.blue();
}

// A plot in a shown view of a fixed size, as a page has it.
struct ShownPlot {
    explicit ShownPlot(double yMin = 0, double yMax = 3.3, int decimals = 1)
        : plot(new MonitoringPlot(nullptr, QStringLiteral("Output Voltage"), yMin, yMax, decimals))
        , view(plot->chartView())
    {
        view->resize(600, 400);
        view->show();
        QCoreApplication::processEvents();
    }
    MonitoringPlot* plot;
    std::unique_ptr<MonitoringZoomChartView> view;

    QPoint plotCentre() const
    {
        return view->mapFromScene(plot->mapToScene(plot->plotArea().center()));
    }
};

} // namespace

class TestMonitoringPlot : public QObject {
    Q_OBJECT

    // The limits in range whose line the view does not show across the
    // plot, and the plot's top edge, where the lines beyond the range lie,
    // when no line is drawn there.
    static QStringList undrawnLimits(ShownPlot& shown)
    {
        const QImage image = shown.view->grab().toImage();
        const QRectF area = shown.plot->plotArea();
        const QValueAxis* axis = shown.plot->valueAxis();
        const auto drawnAt = [&](qreal y) {
            const QPoint centre
                = shown.view->mapFromScene(shown.plot->mapToScene(QPointF(area.center().x(), y)));
            for (int dy = -1; dy <= 1; ++dy) {
                if (wheatish(image.pixelColor(centre + QPoint(0, dy))))
                    return true;
            }
            return false;
        };
        QStringList missing;
        for (const auto& limit : shown.plot->limits()) {
            const double share = (limit.second - axis->min()) / (axis->max() - axis->min());
            if (share > 0 && share < 1 && !drawnAt(area.bottom() - share * area.height()))
                missing << limit.first;
        }
        if (!drawnAt(area.top()))
            missing << QStringLiteral("the plot's top edge");
        return missing;
    }

private slots:
    void construction()
    {
        MonitoringPlot plot(nullptr, QStringLiteral("Load Current"), 0, 60, 1);
        QCOMPARE(plot.title(), QStringLiteral("Load Current"));
        QCOMPARE(plot.theme(), QChart::ChartThemeLight);
        QDateTimeAxis* time = plot.timeAxis();
        QVERIFY(time && !time->isVisible());
        QCOMPARE(time->format(), QStringLiteral("mm:ss"));
        QCOMPARE(time->tickCount(), 10);
        QValueAxis* value = plot.valueAxis();
        QVERIFY(qobject_cast<MonitoringEasyReadValueAxis*>(value));
        QCOMPARE(value->labelFormat(), QStringLiteral("%.1f"));
        QCOMPARE(value->tickCount(), 11);
        QCOMPARE(value->min(), 0.0);
        QCOMPARE(value->max(), 60.0);
        QCOMPARE(plot.seriesCount(), 0);
        QVERIFY(MonitoringPlot::plots().contains(&plot));
    }

    void registryForgetsDestroyedPlots()
    {
        auto* kept = new MonitoringPlot(nullptr, QString(), 0, 1, 1);
        {
            ShownPlot shown;
            QCOMPARE(MonitoringPlot::plots().size(), 2);
        }
        QCOMPARE(MonitoringPlot::plots(), QList<MonitoringPlot*> { kept });
        delete kept;
        QVERIFY(MonitoringPlot::plots().isEmpty());
    }

    void seriesKeepTheirLast1024Points()
    {
        MonitoringPlot plot(nullptr, QString(), 0, 10, 1);
        plot.addSeries(QStringLiteral("VIn"));
        plot.addSeries(QStringLiteral("VInAvg"));
        QCOMPARE(plot.seriesCount(), 2);
        for (int i = 0; i < MonitoringPlot::maxPoints; ++i)
            plot.addSample(0, i);
        QCOMPARE(plot.samples(0).size(), 1024);
        plot.addSample(0, 1024);
        QCOMPARE(plot.samples(0).size(), 923);
        QCOMPARE(plot.samples(0).at(0).y(), 102.0);
        QCOMPARE(plot.samples(1).size(), 0);
        // Out of range: no point, the time window still moves.
        plot.refresh();
        const QDateTime before = plot.timeAxis()->max();
        QTest::qWait(2);
        plot.addSample(2, 1);
        plot.addSample(-1, 1);
        plot.refresh();
        QCOMPARE(plot.samples(0).size() + plot.samples(1).size(), 923);
        QVERIFY(plot.samples(2).isEmpty() && plot.samples(-1).isEmpty());
        QVERIFY(plot.timeAxis()->max() > before);

        plot.clearSeries();
        QCOMPARE(plot.seriesCount(), 2);
        QCOMPARE(plot.samples(0).size(), 0);
        plot.refresh();
        QCOMPARE(seriesAt(plot, 0)->count(), 0);
        plot.removeAllSeries();
        QCOMPARE(plot.seriesCount(), 0);
    }

    void timeWindowFollowsTheSample()
    {
        MonitoringPlot plot(nullptr, QString(), 0, 10, 1);
        plot.addSeries(QStringLiteral("VOut"));
        plot.addSample(0, 1.2);
        const qint64 stamp = qint64(plot.samples(0).at(0).x());
        // The window moves with the next pass of the event loop.
        QTRY_COMPARE(plot.timeAxis()->max().toMSecsSinceEpoch(), stamp + 4000);
        QCOMPARE(plot.timeAxis()->min().toMSecsSinceEpoch(), stamp - 40000);
    }

    // The drawing follows the points once per pass of the event loop, and a
    // hidden view only when it is shown again.
    void drawingFollowsThePoints()
    {
        ShownPlot shown;
        MonitoringPlot* plot = shown.plot;
        plot->addSeries(QStringLiteral("VOut"));
        plot->addSample(0, 1.0);
        QCoreApplication::processEvents();
        const QDateTime first = plot->timeAxis()->max();
        QCOMPARE(first.toMSecsSinceEpoch(), qint64(plot->samples(0).at(0).x()) + 4000);

        shown.view->hide();
        QTest::qWait(2);
        plot->addSample(0, 2.0);
        QCoreApplication::processEvents();
        QCOMPARE(plot->timeAxis()->max(), first);
        QCOMPARE(plot->samples(0).size(), 2);
        QCOMPARE(seriesAt(*plot, 0)->count(), 1);

        shown.view->show();
        QVERIFY(plot->timeAxis()->max() > first);
        QCOMPARE(seriesAt(*plot, 0)->pointsVector(), plot->samples(0));

        // The drawn line holds both points: rendering shows the second one.
        const QImage image = shown.view->grab().toImage();
        const QPointF top = plot->mapToPosition(seriesAt(*plot, 0)->at(1), plot->series().first());
        const QPoint pixel = shown.view->mapFromScene(plot->mapToScene(top));
        bool drawn = false;
        for (int dx = -3; dx <= 0 && !drawn; ++dx)
            for (int dy = -2; dy <= 2 && !drawn; ++dy)
                drawn = image.pixelColor(pixel + QPoint(dx, dy)) != image.pixelColor(5, 5);
        QVERIFY(drawn);
    }

    // The window runs from 0 to 100 in ten columns of 10.
    void drawnPoints_data()
    {
        const double nan = std::nan("");
        QTest::addColumn<QVector<QPointF>>("samples");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QVector<QPointF>>("drawn");
        QTest::newRow("none") << QVector<QPointF>() << 10 << QVector<QPointF>();
        QTest::newRow("sparse: the window's and the last before it") << points(
            { -20, 1, -5, 2, 5, 3, 15, 4, 25, 5 }) << 10 << points({ -5, 2, 5, 3, 15, 4, 25, 5 });
        QTest::newRow("all before the window")
            << points({ -30, 1, -20, 2 }) << 10 << points({ -20, 2 });
        QTest::newRow("four in a column stay") << points({ 10, 4, 11, 3, 12, 2, 13, 1 }) << 10
                                               << points({ 10, 4, 11, 3, 12, 2, 13, 1 });
        QTest::newRow("first, lowest, highest, last")
            << points({ 10, 3, 11, 1, 12, 4, 13, 1, 14, 5, 15, 9, 16, 2, 17, 6, 18, 5, 19, 3 })
            << 10 << points({ 10, 3, 11, 1, 15, 9, 19, 3 });
        QTest::newRow("the first is the lowest")
            << points({ 10, 0, 11, 5, 12, 3, 13, 2, 14, 4, 15, 1 }) << 10
            << points({ 10, 0, 11, 5, 15, 1 });
        QTest::newRow("columns apart")
            << points({ 10, 3, 11, 1, 12, 9, 13, 2, 14, 4, 20, 7, 21, 8, 22, 0, 23, 1, 24, 5 })
            << 10 << points({ 10, 3, 11, 1, 12, 9, 14, 4, 20, 7, 21, 8, 22, 0, 24, 5 });
        QTest::newRow("not a number ends a group")
            << points({ 10, 1, 11, 5, 12, 2, 13, 3, 14, nan, 15, 4, 16, 0, 17, 7, 18, 1, 19, 2 })
            << 10 << points({ 10, 1, 11, 5, 12, 2, 13, 3, 14, nan, 15, 4, 16, 0, 17, 7, 19, 2 });
        QTest::newRow("no columns: every sample")
            << points({ -5, 2, 10, 3, 11, 1, 12, 4, 13, 1, 14, 5 }) << 0
            << points({ -5, 2, 10, 3, 11, 1, 12, 4, 13, 1, 14, 5 });
    }

    void drawnPoints()
    {
        QFETCH(QVector<QPointF>, samples);
        QFETCH(int, columns);
        QFETCH(QVector<QPointF>, drawn);
        const QVector<QPointF> result = MonitoringPlotPoints::drawn(samples, 0, 100, columns);
        QVERIFY2(samePoints(result, drawn), qPrintable(QString::number(result.size())));
    }

    // Many samples in a few pixel columns: the line draws a few of them, and
    // still the last one and the peaks.
    void fullChartDrawsTheLastSampleAndThePeaks()
    {
        ShownPlot shown;
        MonitoringPlot* plot = shown.plot;
        for (int s = 0; s < 10; ++s) {
            plot->addSeries(QStringLiteral("S%1").arg(s));
            for (int i = 0; i < 1000; ++i)
                plot->addSample(s, 50 + s + (i % 20) + (i == 500 ? 100 : 0) - (i == 700 ? 90 : 0));
        }
        QCoreApplication::processEvents();
        QVERIFY(plot->plotArea().width() > 100);
        for (int s = 0; s < 10; ++s) {
            const QVector<QPointF> samples = plot->samples(s);
            QCOMPARE(samples.size(), 1000);
            const QVector<QPointF> line = seriesAt(*plot, s)->pointsVector();
            // 10,000 samples took far less than a column of the 44 s window
            // each.
            QVERIFY2(
                line.size() >= 2 && line.size() < 100, qPrintable(QString::number(line.size())));
            QCOMPARE(line.last(), samples.last());
            double lowest = 1e9;
            double highest = -1e9;
            for (const QPointF& point : line) {
                QVERIFY(samples.contains(point));
                lowest = std::min(lowest, point.y());
                highest = std::max(highest, point.y());
            }
            QCOMPARE(highest, 150.0 + s + 500 % 20);
            QCOMPARE(lowest, -40.0 + s + 700 % 20);
        }
        // The axis widened for the peak.
        QVERIFY(plot->valueAxis()->max() >= 150.0 + 9);

        // A wider view draws from the same samples again.
        shown.view->resize(900, 400);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(seriesAt(*plot, 0)->pointsVector().last(), plot->samples(0).last());
    }

    void valueAxisWidens_data()
    {
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<double>("newMax");
        QTest::newRow("above") << 0.0 << 3.3 << 5.0 << false << 0.0 << 5.5;
        QTest::newRow("below") << 0.0 << 60.0 << -2.0 << false << -2.2 << 60.0;
        QTest::newRow("below a positive minimum") << 1.0 << 10.0 << 0.5 << false << 0.55 << 10.0;
        QTest::newRow("inside") << 0.0 << 3.3 << 3.0 << false << 0.0 << 3.3;
        QTest::newRow("zoomed") << 0.0 << 3.3 << 5.0 << true << 0.0 << 3.3;
        QTest::newRow("infinite") << 0.0 << 3.3 << std::numeric_limits<double>::infinity() << false
                                  << 0.0 << 3.3;
        QTest::newRow("nan") << 0.0 << 3.3 << std::nan("") << false << 0.0 << 3.3;
    }

    void valueAxisWidens()
    {
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        QFETCH(double, value);
        QFETCH(bool, zoomed);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        ShownPlot shown(yMin, yMax);
        shown.plot->addSeries(QStringLiteral("VOut"));
        if (zoomed) {
            const QRectF area = shown.plot->plotArea();
            shown.plot->zoomIn(area.adjusted(0, area.height() / 4, 0, -area.height() / 4));
            QVERIFY(shown.plot->isZoomed());
            newMin = shown.plot->valueAxis()->min();
            newMax = shown.plot->valueAxis()->max();
        }
        shown.plot->addSample(0, value);
        QCOMPARE(shown.plot->valueAxis()->min(), newMin);
        QCOMPARE(shown.plot->valueAxis()->max(), newMax);
    }

    void roundLabels_data()
    {
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("0 to 3.3") << 0.0 << 3.3 << 1
                                  << QStringList { "0.0", "0.5", "1.0", "1.5", "2.0", "2.5",
                                         "3.0" };
        QTest::newRow("0 to 60") << 0.0 << 60.0 << 0
                                 << QStringList { "0", "10", "20", "30", "40", "50" };
        QTest::newRow("0 to 0.01") << 0.0 << 0.01 << 3
                                   << QStringList { "0.000", "0.001", "0.002", "0.003", "0.004",
                                          "0.005", "0.006", "0.007", "0.008", "0.009" };
        QTest::newRow("-2.2 to 60")
            << -2.2 << 60.0 << 1
            << QStringList { "-2.2", "7.8", "17.8", "27.8", "37.8", "47.8", "57.8" };
        QTest::newRow("5 to 5") << 5.0 << 5.0 << 1 << QStringList();
    }

    void roundLabels()
    {
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        QFETCH(int, decimals);
        QFETCH(QStringList, labels);
        MonitoringPlot plot(nullptr, QString(), 0, 1, decimals);
        plot.setYRange(yMin, yMax);
        auto* axis = qobject_cast<QCategoryAxis*>(plot.valueAxis());
        QCOMPARE(axis->categoriesLabels(), labels);
        for (const QString& label : labels)
            QCOMPARE(axis->endValue(label), label.toDouble());
    }

    // Beyond the step table the steps go on by powers of ten.
    void labelsStayBounded_data()
    {
        QTest::addColumn<double>("yMax");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("count");
        QTest::newRow("1e5") << 1e5 << 10000.0 << 10;
        QTest::newRow("2e5") << 2e5 << 1e5 << 2;
        QTest::newRow("1e9") << 1e9 << 1e8 << 10;
        QTest::newRow("1e300") << 1e300 << 1e299 << 10;
    }

    void labelsStayBounded()
    {
        QFETCH(double, yMax);
        QFETCH(double, step);
        QFETCH(int, count);
        QVERIFY(qFuzzyCompare(MonitoringEasyReadValueAxis::stepFor(yMax, 11), step));
        MonitoringPlot plot(nullptr, QString(), 0, 1, 0);
        plot.setYRange(0, yMax);
        auto* axis = qobject_cast<QCategoryAxis*>(plot.valueAxis());
        QCOMPARE(axis->count(), count);
        QCOMPARE(axis->categoriesLabels().first(), QStringLiteral("0"));
    }

    void noLabelsForHugeOrNonFiniteRanges()
    {
        QCOMPARE(
            MonitoringEasyReadValueAxis::stepFor(std::numeric_limits<double>::infinity(), 11), 0.0);
        QCOMPARE(MonitoringEasyReadValueAxis::stepFor(std::nan(""), 11), 0.0);
        // A step that no longer moves a huge position ends the labels.
        MonitoringPlot plot(nullptr, QString(), 0, 1, 0);
        plot.setYRange(1e17, 1e17 + 1000);
        QVERIFY(qobject_cast<QCategoryAxis*>(plot.valueAxis())->count() <= 12);
    }

    void limits()
    {
        MonitoringPlot plot(nullptr, QString(), 0, 3.3, 1);
        plot.addSeries(QStringLiteral("VOut"));
        plot.setLimits({ { "OV_f", 1.5 }, { "UV_w", 0.9 }, { "On", 0.5 } }, true);
        QCategoryAxis* axis = plot.limitsAxis();
        QVERIFY(axis);
        QCOMPARE(plot.axes(Qt::Vertical, plot.series().first()).count(), 2);
        QCOMPARE(plot.axes(Qt::Vertical).last(), axis);
        QCOMPARE(axis->alignment(), Qt::AlignRight);
        QCOMPARE(axis->categoriesLabels(),
            (QStringList { "<span style=\"color: wheat;\">On</span>",
                "<span style=\"color: orange;\">UV_w</span>",
                "<span style=\"color: red;\">OV_f</span>" }));
        QCOMPARE(axis->endValue(axis->categoriesLabels().at(1)), 0.9);
        QCOMPARE(axis->startValue(), 0.5);
        QCOMPARE(axis->gridLinePen().color(), QColor("wheat"));
        QCOMPARE(axis->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);

        plot.setLimits({ { "IOT_f_w", 2 } }, true);
        QVERIFY(plot.limitsAxis() != nullptr);
        QCOMPARE(plot.limitsAxis()->categoriesLabels(),
            QStringList { "<span style=\"color: red;\">IOT_f_w</span>" });
        QCOMPARE(plot.axes(Qt::Vertical).count(), 2);

        plot.setLimits({ { "On", 0.5 } }, false);
        QVERIFY(!plot.limitsAxis());
        QCOMPARE(plot.axes(Qt::Vertical).count(), 1);
        plot.setLimits({ { "On", 0.5 } }, true);
        plot.setLimits({}, true);
        QVERIFY(!plot.limitsAxis());
        QCOMPARE(plot.axes(Qt::Vertical).count(), 1);
    }

    // WCAG contrast of known pairs; the labels' own colours on white fall
    // short of 4.5 : 1.
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("equal") << QColor("wheat") << QColor("wheat") << 1.0;
        QTest::newRow("wheat on white") << QColor("wheat") << QColor(Qt::white) << 1.31;
        QTest::newRow("orange on white") << QColor("orange") << QColor(Qt::white) << 1.97;
        QTest::newRow("red on white") << QColor("red") << QColor(Qt::white) << 4.0;
        QTest::newRow("#767676 on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
    }

    void contrastRatio()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        QCOMPARE(
            std::round(MonitoringLimitLabels::contrastRatio(text, background) * 100) / 100, ratio);
    }

    // A colour that reads is kept; another is shaded toward black (toward
    // white on a dark background) just far enough, its hue kept.
    void readableColour_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("wheat on white") << QColor("wheat") << QColor(Qt::white) << false;
        QTest::newRow("orange on white") << QColor("orange") << QColor(Qt::white) << false;
        QTest::newRow("red on white") << QColor("red") << QColor(Qt::white) << false;
        QTest::newRow("dark red on white") << QColor("#b00000") << QColor(Qt::white) << true;
        QTest::newRow("wheat on dark") << QColor("wheat") << QColor("#121218") << true;
        QTest::newRow("navy on dark") << QColor("navy") << QColor("#121218") << false;
        QTest::newRow("grey on mid grey") << QColor(Qt::gray) << QColor("#777777") << false;
    }

    void readableColour()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor readable = MonitoringLimitLabels::readableColour(colour, background);
        const double ratio = MonitoringLimitLabels::contrastRatio(readable, background);
        QVERIFY2(ratio >= 4.5, qPrintable(readable.name()));
        if (kept) {
            QCOMPARE(readable, colour);
            return;
        }
        QVERIFY2(ratio < 4.6, qPrintable(readable.name()));
        if (colour.hsvSaturation() > 0)
            QVERIFY2(qAbs(readable.hsvHue() - colour.hsvHue()) <= 3, qPrintable(readable.name()));
    }

    // Labels stand at their wanted centres where they fit, move apart as
    // little as they can where they would touch, and stay within the bounds.
    void spread_data()
    {
        QTest::addColumn<QVector<double>>("wanted");
        QTest::addColumn<QVector<double>>("heights");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<QVector<double>>("centres");
        using V = QVector<double>;
        QTest::newRow("apart") << V { 10, 40 } << V { 10, 10 } << 0.0 << 100.0 << V { 10, 40 };
        QTest::newRow("touching") << V { 50, 54 } << V { 10, 10 } << 0.0 << 100.0 << V { 47, 57 };
        QTest::newRow("on one line")
            << V { 50, 50, 50 } << V { 10, 10, 10 } << 0.0 << 100.0 << V { 40, 50, 60 };
        QTest::newRow("taller below")
            << V { 50, 52 } << V { 10, 20 } << 0.0 << 100.0 << V { 43.5, 58.5 };
        QTest::newRow("a pair and one apart")
            << V { 20, 22, 80 } << V { 10, 10, 10 } << 0.0 << 100.0 << V { 16, 26, 80 };
        QTest::newRow("at the bottom")
            << V { 95, 98 } << V { 10, 10 } << 0.0 << 100.0 << V { 85, 95 };
        QTest::newRow("at the top") << V { 1, 2 } << V { 10, 10 } << 0.0 << 100.0 << V { 5, 15 };
        QTest::newRow("too little room")
            << V { 10, 20, 30 } << V { 10, 10, 10 } << 0.0 << 20.0 << V { 5, 10, 15 };
        QTest::newRow("none") << V() << V() << 0.0 << 100.0 << V();
    }

    void spread()
    {
        QFETCH(QVector<double>, wanted);
        QFETCH(QVector<double>, heights);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(QVector<double>, centres);
        QCOMPARE(MonitoringLimitLabels::spread(wanted, heights, top, bottom), centres);
    }

    void limitLabelsNameTheirLines_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("input voltage of the demo")
            << 400 << 14.5
            << Limits { { "Off", 10.44 }, { "On", 10.92 }, { "UV_w", 10.92 }, { "UV_f", 10.44 },
                   { "OV_w", 13.0 }, { "OV_f", 13.5 } }
            << QStringList { "OV_f", "OV_w", "UV_w / On", "UV_f / Off" };
        // More than the plot's height near its top, and more than the whole
        // chart's near its bottom.
        QTest::newRow("six near the top of a small view")
            << 150 << 3.3
            << Limits { { "A_f", 3.3 }, { "B_w", 3.2 }, { "C", 3.1 }, { "D_f", 3.0 },
                   { "E_w", 2.9 }, { "F", 2.8 } }
            << QStringList { "A_f", "B_w", "C", "D_f", "E_w", "F" };
        QTest::newRow("eight near the bottom of a small view")
            << 150 << 3.3
            << Limits { { "A_f", 0.1 }, { "B_w", 0.2 }, { "C", 0.3 }, { "D_f", 0.4 },
                   { "E_w", 0.5 }, { "F", 0.6 }, { "G_f", 0.7 }, { "H_w", 0.8 } }
            << QStringList { "H_w", "G_f", "F", "E_w", "D_f", "C", "B_w", "A_f" };
        QTest::newRow("eight near the top of a small view")
            << 150 << 3.3
            << Limits { { "A_f", 3.3 }, { "B_w", 3.2 }, { "C", 3.1 }, { "D_f", 3.0 },
                   { "E_w", 2.9 }, { "F", 2.8 }, { "G_f", 2.7 }, { "H_w", 2.6 } }
            << QStringList { "A_f", "B_w", "C", "D_f", "E_w", "F", "G_f", "H_w" };
        QTest::newRow("beyond the axis")
            << 400 << 3.3 << Limits { { "OV_f", 5.0 }, { "OV_w", 3.2 } }
            << QStringList { "OV_f", "OV_w" };
        // Values a device's configuration should not hold: infinities lie at
        // the edges beyond them, no number at the bottom edge, lowest.
        QTest::newRow("not a number and infinite")
            << 400 << 3.3
            << Limits { { "OV_f", std::numeric_limits<double>::infinity() }, { "OV_w", 3.0 },
                   { "UV_w", std::nan("") }, { "UV_f", -std::numeric_limits<double>::infinity() } }
            << QStringList { "OV_f", "OV_w", "UV_f", "UV_w" };
    }

    // Each label stands beside its line or is joined to it by a leader,
    // equal limits share one, and none leaves the chart or reads poorly.
    void limitLabelsNameTheirLines()
    {
        QFETCH(int, height);
        QFETCH(double, yMax);
        QFETCH(Limits, limits);
        QFETCH(QStringList, labels);
        ShownPlot shown(0, yMax);
        shown.plot->addSeries(QStringLiteral("VIn"));
        shown.view->resize(600, height);
        shown.plot->setLimits(limits, true);
        QTest::qWait(0);
        const QStringList faults = vrctest::limitLabelFaults(*shown.plot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(vrctest::limitLabelTexts(*shown.plot), labels);
        QCOMPARE(undrawnLimits(shown), QStringList());

        shown.plot->setLimits(limits, false);
        QVERIFY(shown.plot->limitLabels().isEmpty());
        QCOMPARE(undrawnLimits(shown), QStringList { QStringLiteral("the plot's top edge") });
    }

    // Lines that a narrower range parts get labels of their own, and join
    // again when it widens.
    void limitLabelsFollowTheRange()
    {
        ShownPlot shown(0, 3.3);
        shown.plot->addSeries(QStringLiteral("VOut"));
        shown.plot->setLimits({ { "OV_w", 1.5 }, { "OV_f", 1.503 }, { "UV_w", 1.0 } }, true);
        QTest::qWait(0);
        const auto texts = [&] { return vrctest::limitLabelTexts(*shown.plot); };
        QCOMPARE(texts(), (QStringList { "OV_f / OV_w", "UV_w" }));
        shown.plot->setYRange(1.45, 1.55);
        QTest::qWait(0);
        QCOMPARE(texts(), (QStringList { "OV_f", "OV_w", "UV_w" }));
        QStringList faults = vrctest::limitLabelFaults(*shown.plot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        shown.plot->setYRange(0, 3.3);
        QTest::qWait(0);
        QCOMPARE(texts(), (QStringList { "OV_f / OV_w", "UV_w" }));
        faults = vrctest::limitLabelFaults(*shown.plot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Beyond the range, drawn at the plot's top edge, the lines keep
        // their labels apart, stacked beside that edge.
        shown.plot->setYRange(0, 0.5);
        QTest::qWait(0);
        QCOMPARE(texts(), (QStringList { "OV_f / OV_w", "UV_w" }));
        faults = vrctest::limitLabelFaults(*shown.plot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The labels read on the background of every theme the space key brings.
    void limitLabelsReadOnEveryTheme()
    {
        ShownPlot shown(0, 14.5);
        shown.plot->addSeries(QStringLiteral("VIn"));
        shown.plot->setLimits({ { "Off", 10.44 }, { "On", 10.92 }, { "UV_w", 10.92 },
                                  { "UV_f", 10.44 }, { "OV_w", 13.0 }, { "OV_f", 13.5 } },
            true);
        for (int theme = 0; theme < 8; ++theme) {
            QTest::keyClick(shown.view.get(), Qt::Key_Space);
            QTest::qWait(0);
            const QStringList faults = vrctest::limitLabelFaults(*shown.plot);
            QVERIFY2(faults.isEmpty(),
                qPrintable(QString::number(shown.plot->theme()) + '\n' + faults.join('\n')));
        }
    }

    void adjustYaxis_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<double>("newMax");
        QTest::newRow("0.2 to 3.6") << QList<double> { 0.2, 3.6, 1 } << 0.0 << 4.0;
        QTest::newRow("0.01 to 0.02") << QList<double> { 0.01, 0.02 } << -1.0 << 1.0;
        QTest::newRow("-0.2 to -0.1") << QList<double> { -0.2, -0.1 } << -1.0 << 1.0;
        QTest::newRow("-3.7 to -1.2") << QList<double> { -3.7, -1.2 } << -4.0 << 0.0;
        QTest::newRow("non-finite left out")
            << QList<double> { 0.2, std::nan(""), 3.6, -std::numeric_limits<double>::infinity() }
            << 0.0 << 4.0;
    }

    void adjustYaxis()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        MonitoringPlot plot(nullptr, QString(), 0, 60, 1);
        plot.addSeries(QStringLiteral("a"));
        plot.addSeries(QStringLiteral("b"));
        for (int i = 0; i < values.size(); ++i)
            plot.addSample(i % 2, values.at(i));
        plot.adjustYaxis();
        QCOMPARE(plot.valueAxis()->min(), newMin);
        QCOMPARE(plot.valueAxis()->max(), newMax);

        // Without points nothing changes.
        plot.clearSeries();
        plot.setYRange(0, 60);
        plot.adjustYaxis();
        QCOMPARE(plot.valueAxis()->max(), 60.0);
    }

    void startAndStop()
    {
        MonitoringPlot plot(nullptr, QString(), 0, 10, 1);
        plot.addSeries(QStringLiteral("VIn"));
        plot.addSample(0, 1);
        QSignalSpy started(&plot, &MonitoringPlot::started);
        QSignalSpy stopped(&plot, &MonitoringPlot::stopped);
        plot.stop();
        QCOMPARE(stopped.count(), 0);
        plot.start();
        QCOMPARE(started.count(), 1);
        QCOMPARE(plot.samples(0).size(), 0);
        plot.addSample(0, 1);
        plot.start();
        QCOMPARE(started.count(), 1);
        QCOMPARE(plot.samples(0).size(), 1);
        plot.stop();
        plot.stop();
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(plot.samples(0).size(), 1);
    }

    void legendHidesAndShowsASeries()
    {
        ShownPlot shown;
        MonitoringPlot& plot = *shown.plot;
        plot.addSeries(QStringLiteral("IOut"));
        QVERIFY(!plot.legend()->isVisible());
        plot.addSeries(QStringLiteral("Phase 0"));
        QVERIFY(plot.legend()->isVisible());
        QCoreApplication::processEvents();
        QLegendMarker* marker = plot.legend()->markers(plot.series().at(1)).first();

        emit marker->clicked();
        QVERIFY(!plot.series().at(1)->isVisible());
        QVERIFY(plot.series().at(0)->isVisible());
        QVERIFY(marker->isVisible());
        QCOMPARE(marker->labelBrush().color().alpha(), 128);
        QCOMPARE(marker->brush().color().alpha(), 128);
        QCOMPARE(marker->pen().color().alpha(), 128);

        emit marker->clicked();
        QVERIFY(plot.series().at(1)->isVisible());
        QCOMPARE(marker->labelBrush().color().alpha(), 255);
        QCOMPARE(marker->brush().color().alpha(), 255);
        QCOMPARE(marker->pen().color().alpha(), 255);
    }

    void valueLabelsReadInFullAtTheLeastHeight_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("series");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<int>("labels");
        // 0 to 1.1 in steps of 0.1: rounding leaves a twelfth label just
        // below the maximum.
        QTest::newRow("twelve labels") << 9 << 1 << 1.1 << 12;
        QTest::newRow("eleven labels under a legend") << 9 << 5 << 5.5 << 11;
        QTest::newRow("larger font") << 12 << 5 << 1.1 << 12;
    }

    // Asked to, the view keeps the height at which the chart prints every
    // value label in full however low its place, with a legend under the
    // plot too.
    void valueLabelsReadInFullAtTheLeastHeight()
    {
        QFETCH(int, points);
        QFETCH(int, series);
        QFETCH(double, yMax);
        QFETCH(int, labels);
        const QFont font = QApplication::font();
        const auto restore = qScopeGuard([&font] { QApplication::setFont(font); });
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), points));
        ShownPlot shown(0, yMax, 1);
        MonitoringPlot& plot = *shown.plot;
        for (int i = 0; i < series; ++i)
            plot.addSeries(QStringLiteral("Phase %1").arg(i));
        plot.setLimits({ { "UV_w", yMax / 4 }, { "OV_f", yMax / 2 } }, true);
        plot.keepValueLabelsReadable();
        shown.view->resize(425, 100);
        QTest::qWait(0);
        QCOMPARE(qobject_cast<QCategoryAxis*>(plot.valueAxis())->count(), labels);
        const QStringList faults = vrctest::shortenedTextFaults(plot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY(shown.view->height() >= plot.heightForValueLabels());
    }

    // A theme gives every entry its full colours: a hidden series' name and
    // swatch stay dimmed through every theme, and the swatch takes the series'
    // new colour, also once the series is shown again.
    void hiddenEntriesStayDimmedThroughThemes()
    {
        ShownPlot shown;
        MonitoringPlot& plot = *shown.plot;
        plot.addSeries(QStringLiteral("IOut"));
        plot.addSeries(QStringLiteral("Phase 0"));
        QCoreApplication::processEvents();
        QLegendMarker* hidden = plot.legend()->markers(plot.series().at(1)).first();
        QLegendMarker* visible = plot.legend()->markers(plot.series().at(0)).first();
        emit hidden->clicked();
        // The opacities of an entry's name and swatch, and whether the swatch
        // has its series' colour, under the plot's theme.
        const auto entry = [&plot](QLegendMarker* marker) {
            const QColor series = static_cast<QXYSeries*>(marker->series())->color();
            return QStringLiteral("theme %1: name %2, swatch %3 %4")
                .arg(plot.theme())
                .arg(marker->labelBrush().color().alpha())
                .arg(marker->brush().color().alpha())
                .arg(marker->brush().color().rgb() == series.rgb() ? "in its series' colour"
                                                                   : "in another colour");
        };
        const auto expected = [&plot](int alpha) {
            return QStringLiteral("theme %1: name %2, swatch %2 in its series' colour")
                .arg(plot.theme())
                .arg(alpha);
        };
        for (int theme = 0; theme < 9; ++theme) {
            QTest::keyClick(shown.view.get(), Qt::Key_Space);
            QCOMPARE(entry(hidden), expected(128));
            QCOMPARE(entry(visible), expected(255));
            QCOMPARE(hidden->labelBrush().color().rgb(), visible->labelBrush().color().rgb());
        }
        emit hidden->clicked();
        QCOMPARE(entry(hidden), expected(255));
    }

    void legendNamesReadInFull_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<bool>("oneRow");
        const Limits demo { { "EOT_w", 80 }, { "EOT_f", 90 }, { "IOT_w", 90 }, { "IOT_f", 105 } };
        QTest::newRow("wide") << 600 << demo << true;
        QTest::newRow("narrow") << 300 << demo << false;
        const Limits low { { "A_f", 0 }, { "B_w", 3 }, { "C", 6 }, { "D_f", 9 }, { "E_w", 12 },
            { "F", 15 } };
        QTest::newRow("labels near the legend") << 300 << low << false;
        QTest::newRow("narrowest, no limits") << 150 << Limits() << false;
    }

    // The legend of the demo's temperature chart takes as many rows under the
    // plot as its names need, across the chart and below the limit labels:
    // no name is shortened however narrow the chart, and a hidden legend
    // gives its room back to the plot.
    void legendNamesReadInFull()
    {
        QFETCH(int, width);
        QFETCH(Limits, limits);
        QFETCH(bool, oneRow);
        ShownPlot shown(0, 126);
        MonitoringPlot& plot = *shown.plot;
        shown.view->resize(width, 400);
        plot.addSeries(QStringLiteral("CTRL"));
        plot.setLimits(limits, true);
        QTest::qWait(0);
        const QRectF alone = plot.plotArea();
        for (int sensor = 0; sensor < 4; ++sensor)
            plot.addSeries(QStringLiteral("PT_%1%2").arg(QChar(0x00D8)).arg(sensor));
        QTest::qWait(0);
        QStringList faults = vrctest::legendFaults(plot);
        if (!limits.isEmpty())
            faults << vrctest::limitLabelFaults(plot);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QSet<int> rows;
        for (const QGraphicsTextItem* name : vrctest::legendTexts(plot))
            rows << qRound(name->sceneBoundingRect().top());
        QCOMPARE(rows.size() == 1, oneRow);

        plot.legend()->hide();
        QTest::qWait(0);
        QCOMPARE(plot.plotArea(), alone);
    }

    void zoomDecimals()
    {
        ShownPlot shown(0, 3.3, 1);
        shown.plot->addSeries(QStringLiteral("VOut"));
        QWidget* viewport = shown.view->viewport();
        const QPoint centre = shown.plotCentre();

        QTest::mousePress(viewport, Qt::LeftButton, {}, centre - QPoint(0, 50));
        QMouseEvent drag(QEvent::MouseMove, centre + QPoint(0, 50), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(viewport, &drag);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre + QPoint(0, 50));
        QCOMPARE(shown.plot->valueAxis()->labelFormat(), QStringLiteral("%.2f"));
        QVERIFY(shown.plot->isZoomed());
        const QStringList zoomed
            = qobject_cast<QCategoryAxis*>(shown.plot->valueAxis())->categoriesLabels();
        QVERIFY(!zoomed.isEmpty() && zoomed.first().section('.', 1).size() == 2);

        QTest::mouseRelease(viewport, Qt::RightButton, {}, centre);
        QCOMPARE(shown.plot->valueAxis()->labelFormat(), QStringLiteral("%.1f"));
        QVERIFY(!shown.plot->isZoomed());
        QCOMPARE(shown.plot->valueAxis()->min(), 0.0);
        QCOMPARE(shown.plot->valueAxis()->max(), 3.3);
        QCOMPARE(qobject_cast<QCategoryAxis*>(shown.plot->valueAxis())->categoriesLabels().first(),
            QStringLiteral("0.0"));

        // The pages reset the zoom the same way.
        shown.plot->setExtraDecimal(true);
        shown.plot->zoomIn(shown.plot->plotArea().adjusted(0, 20, 0, -20));
        shown.plot->zoomReset();
        QVERIFY(!shown.plot->isZoomed());
        QCOMPARE(shown.plot->valueAxis()->labelFormat(), QStringLiteral("%.1f"));
    }

    void valueReadOut()
    {
        ShownPlot shown(0, 3.3, 1);
        shown.plot->addSeries(QStringLiteral("VOut"));
        const QRectF area = shown.plot->plotArea();
        // A quarter of the height from the top: three quarters of 3.3.
        const QPoint inside = shown.view->mapFromScene(
            shown.plot->mapToScene(QPointF(area.center().x(), area.top() + area.height() / 4)));
        QMouseEvent move(QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shown.view->viewport(), &move);
        QVERIFY(shown.view->isValueTipShown());
        const QString text = shown.view->valueTipText();
        QVERIFY2(text.contains(QLatin1String("Zoomed")) && text.contains(QLatin1String("no")),
            qPrintable(text));
        const QString value = text.section(QLatin1Char(':'), -1).trimmed();
        QCOMPARE(value.section(QLatin1Char('.'), 1).size(), 2);
        QVERIFY2(std::fabs(value.toDouble() - 2.475) < 0.03, qPrintable(text));

        QMouseEvent outside(
            QEvent::MouseMove, QPoint(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shown.view->viewport(), &outside);
        QVERIFY(!shown.view->isValueTipShown());
        QVERIFY(shown.view->valueTipText().isEmpty());
    }

    void spaceMovesEveryPlotToTheNextTheme()
    {
        ShownPlot first;
        ShownPlot second;
        MonitoringPlot unshown(nullptr, QString(), 0, 1, 1);
        second.plot->setTheme(QChart::ChartThemeBlueIcy);
        QTest::keyClick(second.view.get(), Qt::Key_Space);
        for (MonitoringPlot* plot : { first.plot, second.plot, &unshown })
            QCOMPARE(plot->theme(), QChart::ChartThemeQt);
        // The eighth wraps to the first.
        QTest::keyClick(first.view.get(), Qt::Key_Space);
        for (MonitoringPlot* plot : { first.plot, second.plot, &unshown })
            QCOMPARE(plot->theme(), QChart::ChartThemeLight);
        QTest::keyClick(first.view.get(), Qt::Key_A);
        QCOMPARE(first.plot->theme(), QChart::ChartThemeLight);
    }
};

VRC_TEST_MAIN(TestMonitoringPlot)
#include "tst_monitoringplot.moc"
