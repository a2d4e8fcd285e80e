#include "BodeChart.h"
#include "BodeEasyReadValueAxis.h"
#include "BodeFixtures.h"
#include "BodeZoomChartView.h"
#include "LogCapture.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QPieSeries>
#include <QtCharts/QScatterSeries>
#include <QtTest>

#include <memory>

using namespace QtCharts;
using namespace bodetest;

namespace {

const QString seriesName = QStringLiteral("SinglePhaseGraphs.txt");
const QString markerName = QStringLiteral("ZeroPoleLocations_SinglePhase.txt");
const QString paramsName = QStringLiteral("GainPhaseMargins_SinglePhase.txt");

// One curve block: points at the frequencies with magnitude and phase.
QByteArray block(const QByteArray& name, const QList<QVector<double>>& points)
{
    QByteArray text = name + "\nFrequency Magnitude Phase\n";
    for (const QVector<double>& p : points)
        text += QByteArray::number(p[0]) + ' ' + QByteArray::number(p[1]) + ' '
            + QByteArray::number(p[2]) + '\n';
    return text + '\n';
}

const QList<QVector<double>> openLoopPoints { { 50, 60, -10 }, { 100, 40.2, -20 },
    { 1000, 20, -60 }, { 10000, 0.5, -120 }, { 100000, -80.4, -170 }, { 500000, -60, -175 },
    { 600000, -100, -179 } };

QByteArray marginsText(const QByteArray& data)
{
    return "Gain & Phase Margin Values\nGm Fgm Pm Fpm\n" + data + '\n';
}

std::unique_ptr<BodeChart> makeChart(const QString& folder, const QByteArray& series,
    const QByteArray& markers = QByteArray(), const QByteArray& params = QByteArray(),
    BodeChart::eParamFileType kind = BodeResults::GainPhaseMarginFile,
    const QString& paramsFile = paramsName)
{
    writeFile(folder, seriesName, series);
    if (!markers.isNull())
        writeFile(folder, markerName, markers);
    if (!params.isNull())
        writeFile(folder, paramsFile, params);
    return std::unique_ptr<BodeChart>(BodeChart::newBodeChart(QStringLiteral("Steady State"),
        QStringLiteral("Single Phase"), seriesName, markerName, paramsFile, kind, folder));
}

QChart* magnitudeChart(BodeChart* chart)
{
    return chart->charts().at(0);
}

QChart* phaseChart(BodeChart* chart)
{
    return chart->charts().at(1);
}

QXYSeries* seriesNamed(QChart* chart, const QString& name)
{
    for (QAbstractSeries* series : chart->series()) {
        if (series->name() == name)
            return qobject_cast<QXYSeries*>(series);
    }
    return nullptr;
}

QStringList seriesNames(QChart* chart)
{
    QStringList names;
    for (QAbstractSeries* series : chart->series())
        names << series->name();
    return names;
}

QValueAxis* valueAxis(QChart* chart)
{
    return qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
}

QLegendMarker* legendEntry(QChart* chart, const QString& label)
{
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->label() == label)
            return marker;
    }
    return nullptr;
}

// The legend entries a user sees: the legend lays its entries out only in a
// shown window.
QStringList visibleLegend(QChart* chart)
{
    QWidget* window = chart->scene()->views().first()->window();
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return { QStringLiteral("window not exposed") };
    }
    QApplication::processEvents();
    QStringList labels;
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->isVisible())
            labels << marker->label();
    }
    return labels;
}

void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& position, Qt::MouseButton button)
{
    QMouseEvent event(type, position, viewport->mapToGlobal(position), button,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
        Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

class TestBodeChart : public QObject {
    Q_OBJECT
private slots:
    void seriesFileMissingOrUnnamed()
    {
        const QString folder = resultFolder(QStringLiteral("missing"));
        vrctest::LogCapture log;
        QVERIFY(!BodeChart::newBodeChart(QStringLiteral("Steady State"), QStringLiteral("N Phase"),
            QString(), QString(), QString(), BodeResults::GainPhaseMarginFile, folder));
        QCOMPARE(log.texts(QtWarningMsg), QStringList());

        QVERIFY(!BodeChart::newBodeChart(QStringLiteral("Steady State"),
            QStringLiteral("Loop Gain"), QStringLiteral("LoopRelated.txt"), QString(),
            QStringLiteral("AVP_CBC_Parameters.txt"), BodeResults::VoltageLoopGainFile, folder));
        QCOMPARE(log.texts(QtWarningMsg),
            (QStringList { "BodeChart Loop Gain, series LoopRelated.txt does not exist",
                "BodeChart Loop Gain, params AVP_CBC_Parameters.txt does not exist" }));
    }

    void markerAndParamsFilesMissing()
    {
        const QString folder = resultFolder(QStringLiteral("no-markers"));
        vrctest::LogCapture log;
        auto chart = makeChart(folder, block("Open Loop", openLoopPoints));
        QVERIFY(chart);
        QCOMPARE(chart->objectName(), QStringLiteral("Steady State: Single Phase"));
        QCOMPARE(log.texts(QtWarningMsg),
            (QStringList { "BodeChart Single Phase, poles " + markerName + " does not exist",
                "BodeChart Single Phase, params " + paramsName + " does not exist" }));
        QCOMPARE(seriesNames(magnitudeChart(chart.get())), QStringList { "Open Loop" });
        QCOMPARE(chart->headerText(), QString());
    }

    void pointsOutsideTheWindowAreNotDrawn()
    {
        auto chart
            = makeChart(resultFolder(QStringLiteral("window")), block("Open Loop", openLoopPoints));
        for (QChart* shown : chart->charts()) {
            const QVector<QPointF> points = seriesNamed(shown, "Open Loop")->pointsVector();
            QCOMPARE(points.size(), 5);
            QCOMPARE(points.first().x(), 100.0);
            QCOMPARE(points.last().x(), 500000.0);
        }
        QCOMPARE(seriesNamed(magnitudeChart(chart.get()), "Open Loop")->at(1).y(), 20.0);
        QCOMPARE(seriesNamed(phaseChart(chart.get()), "Open Loop")->at(1).y(), -60.0);
    }

    void verticalAxesFitTheDrawnPoints()
    {
        auto chart
            = makeChart(resultFolder(QStringLiteral("fit")), block("Open Loop", openLoopPoints));
        // Magnitude -80.4 to 40.2 plus 1.206 each side; phase -175 to -20 plus 1.55.
        QCOMPARE(valueAxis(magnitudeChart(chart.get()))->min(), -81.0);
        QCOMPARE(valueAxis(magnitudeChart(chart.get()))->max(), 41.0);
        QCOMPARE(valueAxis(phaseChart(chart.get()))->min(), -176.0);
        QCOMPARE(valueAxis(phaseChart(chart.get()))->max(), -18.0);
        auto* frequency = qobject_cast<QLogValueAxis*>(
            magnitudeChart(chart.get())->axes(Qt::Horizontal).value(0));
        QCOMPARE(frequency->min(), 100.0);
        QCOMPARE(frequency->max(), 500000.0);
        QVERIFY(magnitudeChart(chart.get())->legend()->isVisible());
    }

    void marginsFromParameterFile()
    {
        auto chart = makeChart(resultFolder(QStringLiteral("margins")),
            block("Open Loop", openLoopPoints), QByteArray(), marginsText("12.5 1.0E4 60 1000"));
        QCOMPARE(chart->headerText(),
            QStringLiteral("<center><p style=\"font-size:12px\"><b>Gm</b> = 12.50 dB (at "
                           "1.00E+04 Hz), <b>Pm</b> = 60.00 deg (at 1.00E+03 Hz)</p></center>"));
        QChart* magnitude = magnitudeChart(chart.get());
        QChart* phase = phaseChart(chart.get());
        QCOMPARE(seriesNamed(magnitude, "Gain Margin")->pointsVector(),
            (QVector<QPointF> { { 10000, 0.5 }, { 10000, 0 } }));
        QCOMPARE(seriesNamed(phase, "Phase Margin")->pointsVector(),
            (QVector<QPointF> { { 1000, -60 }, { 1000, -180 } }));
        // Two guides on each chart, hidden from the legend; the bars are listed.
        QCOMPARE(seriesNames(magnitude).count(QString()), 2);
        QCOMPARE(seriesNames(phase).count(QString()), 2);
        QCOMPARE(visibleLegend(magnitude), (QStringList { "Open Loop", "Gain Margin" }));
        QCOMPARE(visibleLegend(phase), (QStringList { "Open Loop", "Phase Margin" }));
        QVERIFY(!seriesNamed(magnitude, "Gain Margin")->pointLabelsVisible());
        QCOMPARE(chart->margins().gainMargin, 12.5);
        // The bar reaches -180 on the phase chart, which is fitted again.
        QCOMPARE(valueAxis(phase)->min(), -181.0);
    }

    void noMarginBars_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<int>("warnings");
        QTest::newRow("gain margin frequency 0") << marginsText("12.5 0 60 1000") << true << 0;
        QTest::newRow("title in other letter case")
            << QByteArray("gain & phase margin values\nx\n12.5 1.0E4 60 1000\n") << false << 0;
        QTest::newRow("three fields") << marginsText("12.5 1.0E4 60") << false << 1;
    }
    void noMarginBars()
    {
        QFETCH(QByteArray, params);
        QFETCH(bool, summary);
        QFETCH(int, warnings);
        vrctest::LogCapture log;
        auto chart = makeChart(resultFolder(QStringLiteral("no-bars")),
            block("Open Loop", openLoopPoints), QByteArray(), params);
        QCOMPARE(!chart->headerText().isEmpty(), summary);
        QCOMPARE(log.texts(QtWarningMsg).size(), warnings + 1); // and the missing marker file
        for (QChart* shown : chart->charts())
            QCOMPARE(seriesNames(shown), QStringList { "Open Loop" });
    }

    void loopGainSections_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("gainMargin");
        QTest::newRow("voltage loop") << int(BodeResults::VoltageLoopGainFile) << "= 10.00 dB";
        QTest::newRow("current loop") << int(BodeResults::CurrentLoopGainFile) << "= 20.00 dB";
    }
    void loopGainSections()
    {
        QFETCH(int, kind);
        QFETCH(QString, gainMargin);
        auto chart = makeChart(resultFolder(QStringLiteral("avp")),
            block("Loop Gain", openLoopPoints), QByteArray(),
            "Non-AVP Loop Gain Parameters\nGm Fgm Pm Fpm\n10 1000 50 10000\n\n"
            "Current Loop Gain Parameters\nGm Fgm Pm Fpm\n20 10000 70 1000\n",
            BodeChart::eParamFileType(kind), QStringLiteral("AVP_CBC_Parameters.txt"));
        QVERIFY(chart->headerText().contains(gainMargin));
        // The only curve carries the margins, whatever its name.
        QVERIFY(seriesNamed(magnitudeChart(chart.get()), "Gain Margin"));
    }

    void twoCurvesWithoutOpenLoopGetNoBars()
    {
        vrctest::LogCapture log;
        auto chart = makeChart(resultFolder(QStringLiteral("two-curves")),
            block("Loop A", openLoopPoints) + block("Loop B", openLoopPoints), QByteArray(),
            marginsText("12.5 1.0E4 60 1000"));
        for (QChart* shown : chart->charts())
            QCOMPARE(seriesNames(shown), (QStringList { "Loop A", "Loop B" }));
        const QString noneFound = QStringLiteral(
            "Examined bode chart Single Phase, %1 plot, series Open Loop, for frequencies %2 - "
            "none found");
        const QStringList warnings = log.texts(QtWarningMsg);
        for (const QString& expected :
            { noneFound.arg("Phase", "10000"), noneFound.arg("Magnitude", "10000"),
                noneFound.arg("Phase", "1000"), noneFound.arg("Magnitude", "1000") })
            QVERIFY2(warnings.contains(expected), qPrintable(expected));
    }

    void openLoopAmongSeveralCurvesCarriesTheMargins()
    {
        auto chart = makeChart(resultFolder(QStringLiteral("open-loop")),
            block("Closed Loop", { { 1000, 1, 1 } }) + block("OPEN LOOP", openLoopPoints),
            QByteArray(), marginsText("12.5 1.0E4 60 1000"));
        QCOMPARE(seriesNamed(magnitudeChart(chart.get()), "Gain Margin")->at(0).y(), 0.5);
    }

    void poleAndZeroMarkers()
    {
        auto chart = makeChart(resultFolder(QStringLiteral("markers")),
            block("OPENLOOP", openLoopPoints) + block("Closed", openLoopPoints),
            "OpenLoop_nP Zeros\n1050 10000 1050\n\nClosed P\n90000 20\n\nNoSuchCurve "
            "Poles\n1000\n");
        QChart* magnitude = magnitudeChart(chart.get());
        QChart* phase = phaseChart(chart.get());
        QXYSeries* zeros = seriesNamed(magnitude, "OpenLoop Zeros");
        QVERIFY(zeros);
        QCOMPARE(zeros->type(), QAbstractSeries::SeriesTypeScatter);
        // Exact matches first, then the nearest drawn points.
        QCOMPARE(zeros->pointsVector(), (QVector<QPointF> { { 10000, 0.5 }, { 1000, 20 } }));
        QCOMPARE(seriesNamed(phase, "OpenLoop Zeros")->pointsVector(),
            (QVector<QPointF> { { 10000, -120 }, { 1000, -60 } }));
        // 20 Hz lands on the window's edge point.
        QCOMPARE(seriesNamed(magnitude, "Closed Poles")->pointsVector(),
            (QVector<QPointF> { { 100000, -80.4 }, { 100, 40.2 } }));
        QVERIFY(!seriesNamed(magnitude, "NoSuchCurve Poles"));
        QVERIFY(!legendEntry(magnitude, "OpenLoop Zeros")->isVisible());
        QVERIFY(!zeros->pointLabelsVisible());
        QCOMPARE(zeros->pointLabelsFormat(), QStringLiteral("f=@xPoint, m=@yPoint"));
    }

    void findPointsByTolerance_data()
    {
        QTest::addColumn<QList<double>>("frequencies");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<QList<double>>("found");
        QTest::newRow("exact") << QList<double> { 1000, 1000 } << 0.0 << QList<double> { 1000 };
        QTest::newRow("none by tolerance 0") << QList<double> { 1100 } << 0.0 << QList<double>();
        QTest::newRow("nearest, first on a tie")
            << QList<double> { 550 } << -1.0 << QList<double> { 100 };
        QTest::newRow("within 10 percent")
            << QList<double> { 1050, 10000 } << 10.0 << QList<double> { 10000, 1000 };
        QTest::newRow("outside 1 percent") << QList<double> { 1050 } << 1.0 << QList<double>();
    }
    void findPointsByTolerance()
    {
        QFETCH(QList<double>, frequencies);
        QFETCH(double, tolerance);
        QFETCH(QList<double>, found);
        auto chart = makeChart(resultFolder(QStringLiteral("find")),
            block("Curve", { { 100, 1, 1 }, { 1000, 2, 2 }, { 10000, 3, 3 } }));
        vrctest::LogCapture log;
        QList<double> xs;
        for (const QPointF& point : chart->findPointsAtFrequencies(
                 magnitudeChart(chart.get()), QStringLiteral("curve"), frequencies, tolerance))
            xs << point.x();
        QCOMPARE(xs, found);
        QCOMPARE(log.count(QStringLiteral("none found")), found.isEmpty() ? 1 : 0);
    }

    void axisLabels_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("-180 to 0")
            << -180.0 << 0.0 << QStringList { "-150", "-120", "-90", "-60", "-30", "0" };
        QTest::newRow("0 to 360") << 0.0 << 360.0
                                  << QStringList { "60", "120", "180", "240", "300", "360" };
        QTest::newRow("-81 to 41")
            << -81.0 << 41.0 << QStringList { "-50", "-25", "0", "25", "50" };
        QTest::newRow("0 to 1000")
            << 0.0 << 1000.0 << QStringList { "200", "400", "600", "800", "1000" };
        QTest::newRow("0 to 1e12") << 0.0 << 1e12
                                   << QStringList { "200000000000", "400000000000", "600000000000",
                                          "800000000000", "1000000000000" };
    }
    void axisLabels()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QStringList, labels);
        BodeEasyReadValueAxis axis;
        axis.setLabelFormat(QStringLiteral("%.0f"));
        axis.setTickCount(6);
        axis.setRange(minimum, maximum);
        QCOMPARE(axis.categoriesLabels(), labels);
        for (const QString& label : labels)
            QCOMPARE(axis.endValue(label), label.toDouble());
    }

    void axisLabelCountStaysSmall()
    {
        BodeEasyReadValueAxis axis;
        axis.setLabelFormat(QStringLiteral("%.0f"));
        axis.setTickCount(6);
        for (double maximum = 1; maximum < 1e300; maximum *= 3.7) {
            axis.setRange(-maximum / 3, maximum);
            QVERIFY2(axis.count() >= 1 && axis.count() <= 12, qPrintable(QString::number(maximum)));
        }
    }

    void popOutAndRestore()
    {
        auto chart = makeChart(resultFolder(QStringLiteral("popout")),
            block("Open Loop", openLoopPoints) + block("Plant", openLoopPoints),
            "Plant_nP Poles\n1000\n\n", marginsText("12.5 1.0E4 60 1000"));
        QTabWidget tabs;
        auto* page = new QWidget;
        auto* stack = new QStackedWidget(page);
        tabs.addTab(page, QStringLiteral("Compensator"));
        BodeChart* shown = chart.release(); // the stack owns it
        stack->addWidget(new QLabel(QStringLiteral("first")));
        stack->addWidget(shown);
        stack->addWidget(new QLabel(QStringLiteral("last")));
        QChart* magnitude = magnitudeChart(shown);
        stack->setCurrentWidget(shown);
        QCOMPARE(visibleLegend(magnitude), (QStringList { "Open Loop", "Plant", "Gain Margin" }));
        stack->setCurrentIndex(0);

        shown->onPopout();
        QCOMPARE(shown->parentWidget(), &tabs);
        QVERIFY(shown->isWindow());
        QVERIFY(shown->windowState() & Qt::WindowFullScreen);
        QCOMPARE(shown->windowTitle(), QStringLiteral("Steady State: Single Phase"));
        QCOMPARE(stack->count(), 2);
        QCOMPARE(visibleLegend(magnitude),
            (QStringList { "Open Loop", "Plant", "Plant Poles", "Gain Margin" }));
        QVERIFY(seriesNamed(magnitude, "Plant Poles")->pointLabelsVisible());
        QVERIFY(seriesNamed(magnitude, "Gain Margin")->pointLabelsVisible());

        shown->onPopout();
        QCOMPARE(shown->parentWidget(), stack);
        QVERIFY(!shown->isWindow());
        QCOMPARE(stack->indexOf(shown), 1);
        QCOMPARE(stack->currentWidget(), shown);
        QCOMPARE(shown->options(), BodeChart::defaultOptions);
        QCOMPARE(visibleLegend(magnitude), (QStringList { "Open Loop", "Plant", "Gain Margin" }));
        QVERIFY(!seriesNamed(magnitude, "Plant Poles")->pointLabelsVisible());
    }

    void popOutOutsideAStackDoesNothing()
    {
        QWidget holder;
        auto chart = makeChart(
            resultFolder(QStringLiteral("no-stack")), block("Open Loop", openLoopPoints));
        chart->setParent(&holder);
        chart->onPopout();
        QCOMPARE(chart->parentWidget(), &holder);
        QCOMPARE(chart->options(), BodeChart::defaultOptions);
        chart->setParent(nullptr);
        chart->onPopout();
        QVERIFY(!chart->parentWidget());
        QCOMPARE(chart->options(), BodeChart::defaultOptions);

        // A stack outside any tab widget has no window to host the chart.
        QStackedWidget stack;
        stack.addWidget(chart.get());
        chart->onPopout();
        QCOMPARE(chart->parentWidget(), &stack);
        QVERIFY(!chart->isWindow());
        QCOMPARE(chart->options(), BodeChart::defaultOptions);
        chart->setParent(nullptr);
    }

    void rightClickResetsZoom()
    {
        auto chart
            = makeChart(resultFolder(QStringLiteral("zoom")), block("Open Loop", openLoopPoints));
        chart->resize(800, 800);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        BodeZoomChartView* view = chart->views().at(0);
        QChart* magnitude = view->chart();
        QValueAxis* axisY = valueAxis(magnitude);
        auto* axisX = qobject_cast<QLogValueAxis*>(magnitude->axes(Qt::Horizontal).value(0));
        const QPair<double, double> before(axisY->min(), axisY->max());
        const QPair<double, double> frequencyBefore(axisX->min(), axisX->max());
        const QPair<double, double> phaseBefore(
            valueAxis(phaseChart(chart.get()))->min(), valueAxis(phaseChart(chart.get()))->max());

        const QRectF plot = magnitude->plotArea();
        magnitude->zoomIn(plot.adjusted(plot.width() / 4, plot.height() / 4, 0, 0));
        QVERIFY(magnitude->isZoomed());
        QVERIFY(axisY->max() < before.second);

        const QPoint inside = view->mapFromScene(magnitude->mapToScene(plot.center()));
        sendMouse(view->viewport(), QEvent::MouseButtonPress, inside, Qt::RightButton);
        sendMouse(view->viewport(), QEvent::MouseButtonRelease, inside, Qt::RightButton);
        QVERIFY(!magnitude->isZoomed());
        QCOMPARE(qMakePair(axisY->min(), axisY->max()), before);
        QCOMPARE(qMakePair(axisX->min(), axisX->max()), frequencyBefore);
        QCOMPARE(qMakePair(valueAxis(phaseChart(chart.get()))->min(),
                     valueAxis(phaseChart(chart.get()))->max()),
            phaseBefore);

        sendMouse(view->viewport(), QEvent::MouseMove, inside, Qt::NoButton);
        const QString text = view->infoText()->toPlainText();
        QVERIFY2(text.contains(QRegularExpression("Zoomed\\s+:\\s+no")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Frequency")));
        QVERIFY(text.contains(QStringLiteral("Magnitude")));
        QVERIFY(view->infoBox()->isVisible());

        sendMouse(view->viewport(), QEvent::MouseMove, QPoint(1, 1), Qt::NoButton);
        QVERIFY(!view->infoBox()->isVisible());
        QVERIFY(!view->infoText()->toPlainText().contains(QStringLiteral("Frequency")));
    }

    void spaceCyclesThemes()
    {
        auto chart
            = makeChart(resultFolder(QStringLiteral("themes")), block("Open Loop", openLoopPoints));
        BodeZoomChartView* magnitude = chart->views().at(0);
        BodeZoomChartView* phase = chart->views().at(1);
        QTest::keyClick(magnitude, Qt::Key_Space);
        QCOMPARE(magnitude->chart()->theme(), QChart::ChartThemeBlueCerulean);
        for (int i = 1; i < 8; ++i)
            QTest::keyClick(magnitude, Qt::Key_Space);
        QCOMPARE(magnitude->chart()->theme(), QChart::ChartThemeLight);
        QTest::keyClick(phase, Qt::Key_Space);
        QCOMPARE(phase->chart()->theme(), QChart::ChartThemeBlueCerulean);
        QCOMPARE(magnitude->chart()->theme(), QChart::ChartThemeLight);
    }

    void legendClickHidesAndShows()
    {
        auto chart = makeChart(resultFolder(QStringLiteral("legend")),
            block("Open Loop", openLoopPoints) + block("Closed Loop", openLoopPoints));
        chart->refresh(); // a second refresh must not connect the entries twice
        QChart* magnitude = magnitudeChart(chart.get());
        QLegendMarker* marker = legendEntry(magnitude, "Closed Loop");
        QAbstractSeries* series = marker->series();

        QCOMPARE(visibleLegend(magnitude), (QStringList { "Open Loop", "Closed Loop" }));
        emit marker->clicked();
        QVERIFY(!series->isVisible());
        QVERIFY(marker->isVisible());
        QCOMPARE(marker->labelBrush().color().alpha(), 128);
        QCOMPARE(marker->pen().color().alpha(), 128);

        emit marker->clicked();
        QVERIFY(series->isVisible());
        QVERIFY(marker->isVisible());
        QCOMPARE(marker->labelBrush().color().alphaF(), 1.0);
        QCOMPARE(marker->brush().color().alphaF(), 1.0);
        QCOMPARE(marker->pen().color().alphaF(), 1.0);

        // Entries of other kinds of series are refused.
        auto* pie = new QPieSeries;
        pie->append(QStringLiteral("slice"), 1);
        magnitude->addSeries(pie);
        chart->refresh();
        vrctest::LogCapture log;
        emit magnitude->legend()->markers(pie).first()->clicked();
        QVERIFY(log.contains(QStringLiteral("Unknown marker type")));
        QVERIFY(pie->isVisible());
    }

    void buttonsAndHelp()
    {
        BodeChart chart(nullptr, BodeChart::defaultOptions, QStringLiteral("Transient"),
            QStringLiteral("N Phase"));
        auto* button = chart.findChild<QPushButton*>();
        QVERIFY(!button->isHidden());
        QCOMPARE(button->toolTip(), QStringLiteral("Click to popout/restore"));
        QVERIFY(!button->icon().isNull());
        const QList<QLabel*> labels = chart.findChildren<QLabel*>();
        QStringList tips;
        for (QLabel* label : labels) {
            if (!label->toolTip().isEmpty())
                tips << label->toolTip();
        }
        QCOMPARE(tips,
            QStringList { "<b>Legend:</b><br>  - click to show/hide<br><b>Zoom using "
                          "mouse:</b><br>  - hold left and select<br>  - click right to reset" });
        QVERIFY(labels.first()->text().contains(QStringLiteral("N Phase<br>(Transient)")));

        BodeChart plain(
            nullptr, BodeChart::AutoScaleY, QStringLiteral("Transient"), QStringLiteral("N Phase"));
        QVERIFY(plain.findChild<QPushButton*>()->isHidden());
        for (QLabel* label : plain.findChildren<QLabel*>())
            QVERIFY(label->toolTip().isEmpty());
    }

    void markerImages()
    {
        const QImage pole = BodeChart::createPoleImage(16);
        const QImage zero = BodeChart::createZeroImage(16);
        QCOMPARE(pole.size(), QSize(16, 16));
        QVERIFY(pole.hasAlphaChannel());
        // The cross runs through the centre; the ring leaves it empty.
        QCOMPARE(qAlpha(pole.pixel(8, 8)), 255);
        QCOMPARE(qAlpha(pole.pixel(8, 1)), 0);
        QCOMPARE(qAlpha(zero.pixel(8, 8)), 0);
        QCOMPARE(qAlpha(zero.pixel(8, 1)), 255);
        QCOMPARE(QColor(pole.pixel(8, 8)).rgb() & 0xFFFFFF, QColor(Qt::darkBlue).rgb() & 0xFFFFFF);
    }
};

VRC_TEST_MAIN(TestBodeChart)
#include "tst_bodechart.moc"
