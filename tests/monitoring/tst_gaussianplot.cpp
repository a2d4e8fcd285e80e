// The distribution plot: sample positions, the density curve, the axis title,
// when the axes are rebuilt, and statistics that give no curve.
#include "GaussianPlot.h"
#include "TestEnvironment.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace QtCharts;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A plot with its view, as the anomaly dock has it.
struct Plot {
    Plot()
        : plot(new GaussianPlot(nullptr, QStringLiteral("Power Normal Distribution")))
        , view(plot->chartView())
    { }
    GaussianPlot* plot;
    std::unique_ptr<QChartView> view;
};

bool hasNonFinitePoint(const QSplineSeries* curve)
{
    for (const QPointF& point : curve->pointsVector()) {
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return true;
    }
    return false;
}

} // namespace

class TestGaussianPlot : public QObject {
    Q_OBJECT

private slots:
    void samplePositions_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QVector<double>>("expected");
        QTest::newRow("0 to 50") << 0.0 << 50.0
                                 << QVector<double> { 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50 };
        QTest::newRow("-10 to 50")
            << -10.0 << 50.0
            << QVector<double> { -10, -5, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50 };
        QTest::newRow("start truncated toward zero")
            << -7.5 << 10.2 << QVector<double> { -7, -2, 3, 8 };
        QTest::newRow("end not on a position") << 0.0 << 12.0 << QVector<double> { 0, 5, 10 };
        QTest::newRow("min above max") << 20.0 << 10.0 << QVector<double>();
        QTest::newRow("NaN end") << 0.0 << notANumber << QVector<double>();
        QTest::newRow("infinite start") << -inf << 50.0 << QVector<double>();
    }

    void samplePositions()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QVector<double>, expected);
        QCOMPARE(GaussianPlot::samplePositionsFor(min, max), expected);
    }

    // A huge range keeps round positions but no more than the cap.
    void hugeRangeIsCapped_data()
    {
        QTest::addColumn<double>("max");
        QTest::newRow("1e6") << 1e6;
        QTest::newRow("beyond int") << 1e12;
        QTest::newRow("just over the cap") << 5.0 * GaussianPlot::maxPositions;
    }

    void hugeRangeIsCapped()
    {
        QFETCH(double, max);
        const QVector<double> positions = GaussianPlot::samplePositionsFor(0, max);
        QVERIFY(positions.size() <= GaussianPlot::maxPositions);
        QVERIFY(positions.size() > GaussianPlot::maxPositions / 2);
        QCOMPARE(positions.first(), 0.0);
        QVERIFY(positions.last() <= std::min(max, GaussianPlot::rangeLimit));
        const double spacing = positions.at(1) - positions.at(0);
        QCOMPARE(std::fmod(spacing, 5.0), 0.0);

        Plot p;
        p.plot->setRange(0, max);
        QCOMPARE(p.plot->positionAxis()->count(), positions.size());
        p.plot->update(0, max, max / 2, max / 10);
        QCOMPARE(p.plot->curve()->count(), positions.size());
        QVERIFY(!hasNonFinitePoint(p.plot->curve()));
    }

    void curveOfMean25Sd5()
    {
        Plot p;
        QVERIFY(!p.plot->curve());
        p.plot->setRange(0, 50);
        p.plot->update(10, 40, 25, 5);
        const QVector<QPointF> points = p.plot->curve()->pointsVector();
        QCOMPARE(points.size(), 11);
        int highest = 0;
        for (int i = 0; i < points.size(); ++i) {
            QCOMPARE(points.at(i).x(), 5.0 * i);
            if (points.at(i).y() > points.at(highest).y())
                highest = i;
            QCOMPARE(points.at(i).y(), points.at(points.size() - 1 - i).y());
        }
        QCOMPARE(points.at(highest).x(), 25.0);
        QCOMPARE(qRound(points.at(highest).y() * 10000), 798);
        QVERIFY(p.plot->curve()->pointsVisible());
        QVERIFY(!p.plot->legend()->isVisible());

        // The axes: categories on their values, a hidden density axis.
        QCategoryAxis* x = p.plot->positionAxis();
        QCOMPARE(x->categoriesLabels().first(), QStringLiteral("0"));
        QCOMPARE(x->categoriesLabels().last(), QStringLiteral("50"));
        QCOMPARE(x->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
        const auto vertical = p.plot->axes(Qt::Vertical);
        QCOMPARE(vertical.size(), 1);
        auto* y = qobject_cast<QValueAxis*>(vertical.first());
        QVERIFY(y && !y->isVisible());
        QCOMPARE(y->min(), 0.0);
        QCOMPARE(y->max(), 0.15);
    }

    void axisTitleCarriesStatistics()
    {
        Plot p;
        p.plot->setRange(0, 50);
        p.plot->update(10.5, 20.25, 15, 2.5);
        QCOMPARE(p.plot->positionAxis()->titleText(),
            QStringLiteral("min 10.50, max 20.25, mean 15.00, SD 2.50"));
    }

    // Until a range is set, updates only record the statistics.
    void noCurveBeforeRange()
    {
        Plot p;
        p.plot->update(10, 40, 25, 5);
        QVERIFY(p.plot->series().isEmpty());
        QVERIFY(p.plot->axes().isEmpty());
        p.plot->setRange(0, 0);
        QVERIFY(p.plot->series().isEmpty());
    }

    void sameRangeKeepsAxesAndCurve()
    {
        Plot p;
        p.plot->setRange(0, 50);
        p.plot->update(10, 40, 25, 5);
        QCategoryAxis* axis = p.plot->positionAxis();
        QSplineSeries* curve = p.plot->curve();
        p.plot->setRange(0, 50);
        QCOMPARE(p.plot->positionAxis(), axis);
        QCOMPARE(p.plot->curve(), curve);
        QCOMPARE(curve->count(), 11);

        // A new range: new axes and curve; the same statistics draw again.
        p.plot->setRange(-10, 50);
        QCOMPARE(p.plot->curve()->count(), 0);
        QCOMPARE(p.plot->axes().size(), 2);
        QCOMPARE(p.plot->series().size(), 1);
        p.plot->update(10, 40, 25, 5);
        QCOMPARE(p.plot->curve()->count(), 13);
        QCOMPARE(p.plot->positionAxis()->min(), -10.0);
        QCOMPARE(p.plot->positionAxis()->max(), 50.0);
    }

    // Statistics without a density: no curve, the title still follows.
    void noCurveWithoutDensity_data()
    {
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("sd");
        QTest::addColumn<QString>("title");
        QTest::newRow("sd 0") << 25.0 << 0.0 << "min 1.00, max 2.00, mean 25.00, SD 0.00";
        QTest::newRow("sd negative") << 25.0 << -3.0 << "min 1.00, max 2.00, mean 25.00, SD -3.00";
        QTest::newRow("sd NaN") << 25.0 << notANumber << "min 1.00, max 2.00, mean 25.00, SD nan";
        QTest::newRow("mean infinite") << inf << 5.0 << "min 1.00, max 2.00, mean inf, SD 5.00";
    }

    void noCurveWithoutDensity()
    {
        QFETCH(double, mean);
        QFETCH(double, sd);
        QFETCH(QString, title);
        Plot p;
        p.plot->setRange(0, 50);
        p.plot->update(10, 40, 25, 5);
        QCOMPARE(p.plot->curve()->count(), 11);
        p.plot->update(1, 2, mean, sd);
        QCOMPARE(p.plot->curve()->count(), 0);
        QCOMPARE(p.plot->positionAxis()->titleText(), title);
    }
};

VRC_TEST_MAIN(TestGaussianPlot)
#include "tst_gaussianplot.moc"
