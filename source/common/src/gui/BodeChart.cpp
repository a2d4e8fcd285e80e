#include "BodeChart.h"

#include "BodeEasyReadValueAxis.h"
#include "BodeZoomChartView.h"
#include "Helpers.h"
#include "Util.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// Frequency window of the charts, in Hz.
const double lowestFrequency = 100;
const double highestFrequency = 500000;

// What a series is, told by its name (its legend label).
enum class SeriesClass { Curve, ZeroPole, Margin, Guide };

SeriesClass classify(const QString& label)
{
    if (label.isEmpty())
        return SeriesClass::Guide;
    if (label.contains(QLatin1String("zero"), Qt::CaseInsensitive)
        || label.contains(QLatin1String("pole"), Qt::CaseInsensitive))
        return SeriesClass::ZeroPole;
    if (label.contains(QLatin1String("margin"), Qt::CaseInsensitive))
        return SeriesClass::Margin;
    return SeriesClass::Curve;
}

bool isMagnitudeChart(const QChart* chart)
{
    return chart->objectName().contains(QLatin1String("Magnitude"), Qt::CaseInsensitive);
}

QString pointLabelsFormat(const QChart* chart)
{
    return isMagnitudeChart(chart) ? QStringLiteral("f=@xPoint, m=@yPoint")
                                   : QStringLiteral("f=@xPoint, p=@yPoint");
}

QAbstractAxis* firstAxis(const QChart* chart, Qt::Orientation orientation)
{
    return chart->axes(orientation).value(0);
}

QValueAxis* valueAxis(const QChart* chart)
{
    return qobject_cast<QValueAxis*>(firstAxis(chart, Qt::Vertical));
}

void attachToFirstAxes(QChart* chart, QAbstractSeries* series)
{
    if (QAbstractAxis* axis = firstAxis(chart, Qt::Horizontal))
        series->attachAxis(axis);
    if (QAbstractAxis* axis = firstAxis(chart, Qt::Vertical))
        series->attachAxis(axis);
}

// Shows the series' legend entry when asked, drawn like its series.
void setLegendEntry(QChart* chart, QAbstractSeries* series, bool visible)
{
    for (QLegendMarker* marker : chart->legend()->markers(series)) {
        marker->setVisible(visible);
        marker->setShape(QLegend::MarkerShapeFromSeries);
    }
}

QImage createMarkerImage(int size, bool zero)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, size, size);
    painter.setPen(QPen(Qt::darkBlue, zero ? 6 : 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (zero) {
        painter.drawEllipse(bounds);
    } else {
        painter.drawLine(bounds.topLeft(), bounds.bottomRight());
        painter.drawLine(bounds.bottomLeft(), bounds.topRight());
    }
    return image;
}

// The range of a logarithmic or linear value axis.
bool axisRange(const QAbstractAxis* axis, double* minimum, double* maximum)
{
    if (const auto* log = qobject_cast<const QLogValueAxis*>(axis)) {
        *minimum = log->min();
        *maximum = log->max();
        return true;
    }
    if (const auto* value = qobject_cast<const QValueAxis*>(axis)) {
        *minimum = value->min();
        *maximum = value->max();
        return true;
    }
    return false;
}

// The range of the points plus 1 % of their span, at least one unit, with
// whole-number limits.
std::pair<double, double> paddedRange(double minimum, double maximum)
{
    const double margin = std::max(std::abs(maximum - minimum) / 100, 1.0);
    return { std::trunc(minimum - margin), std::trunc(maximum + margin) };
}

} // namespace

BodeChart* BodeChart::newBodeChart(const QString& title, const QString& name,
    const QString& seriesFile, const QString& markerFile, const QString& paramsFile,
    eParamFileType type, const QString& directory)
{
    const QString seriesPath = directory + seriesFile;
    const QString markerPath = directory + markerFile;
    const QString paramsPath = directory + paramsFile;
    auto available = [&name](const QString& file, const QString& path, const char* what) {
        if (file.isEmpty())
            return false;
        if (QFileInfo::exists(path))
            return true;
        qWarning().noquote() << QStringLiteral("BodeChart %1, %2 %3 does not exist")
                                    .arg(name, QLatin1String(what), file);
        return false;
    };
    const bool haveSeries = available(seriesFile, seriesPath, "series");
    const bool haveMarkers = available(markerFile, markerPath, "poles");
    const bool haveParams = available(paramsFile, paramsPath, "params");
    if (!haveSeries)
        return nullptr;

    qDebug().noquote() << QStringLiteral("Producing bode plot for series %1").arg(seriesPath);
    auto* chart = new BodeChart(nullptr, defaultOptions, title, name);
    chart->addSeriesFile(seriesPath);
    if (haveMarkers)
        chart->addMarkerFile(markerPath);
    if (haveParams) {
        QString header;
        switch (type) {
        case BodeResults::GainPhaseMarginFile:
            header = chart->getGainPhaseMarginsHeader(paramsPath);
            break;
        case BodeResults::VoltageLoopGainFile:
            header = chart->getAvpCbcParametersHeader(paramsPath, false);
            break;
        case BodeResults::CurrentLoopGainFile:
            header = chart->getAvpCbcParametersHeader(paramsPath, true);
            break;
        }
        chart->setHeaderText(header);
        if (chart->m_margins.gainMarginFrequency != 0 && chart->m_margins.phaseMarginFrequency != 0)
            chart->addMarginLines();
    }
    return chart;
}

BodeChart::BodeChart(QWidget* parent, int options, const QString& title, const QString& plotName)
    : QWidget(parent), m_options(options), m_title(title), m_plotName(plotName)
{
    setObjectName(QStringLiteral("%1: %2").arg(title, plotName));
    setGeometry(100, 100, 100, 100);

    m_magnitudeView = createView(QStringLiteral("Magnitude"), tr("Magnitude (dB)"), -180, 0);
    m_phaseView = createView(QStringLiteral("Phase"), tr("Phase (deg)"), 0, 360);

    m_titleLabel
        = new QLabel(QStringLiteral("<font size=3>%1<br>(%2)</font>").arg(plotName, title), this);
    m_headerLabel = new QLabel(this);
    m_popoutButton = createPopoutButton();
    m_helpLabel = createHelpLabel();

    auto* header = new QHBoxLayout;
    header->addWidget(m_titleLabel, 0, Qt::AlignLeft);
    header->addWidget(m_headerLabel, 1, Qt::AlignCenter);
    header->addWidget(m_popoutButton, 0, Qt::AlignLeft);
    header->addWidget(m_helpLabel, 0, Qt::AlignLeft);
    auto* column = new QVBoxLayout(this);
    column->addLayout(header);
    column->addWidget(m_magnitudeView);
    column->addWidget(m_phaseView);

    connect(m_popoutButton, &QPushButton::clicked, this, &BodeChart::onPopout);
}

BodeChart::~BodeChart()
{
    delete m_magnitudeView;
    delete m_phaseView;
}

BodeZoomChartView* BodeChart::createView(
    const QString& name, const QString& valueTitle, double minimum, double maximum)
{
    auto* chart = new QChart;
    auto* view = new BodeZoomChartView(chart,
        (m_options & RubberBandZoom) ? QChartView::RectangleRubberBand : QChartView::NoRubberBand,
        m_options & HoverInfo);
    chart->setObjectName(name);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setAnimationOptions(QChart::SeriesAnimations);

    auto* frequency = new QLogValueAxis;
    frequency->setTitleText(tr("Frequency (Hz)"));
    frequency->setLabelFormat(QStringLiteral("%.0E"));
    frequency->setBase(10);
    frequency->setRange(lowestFrequency, highestFrequency);
    frequency->setMinorTickCount(8);
    chart->addAxis(frequency, Qt::AlignBottom);

    auto* value = new BodeEasyReadValueAxis;
    value->setTitleText(valueTitle);
    value->setLabelFormat(QStringLiteral("%.0f"));
    value->setTickCount(6);
    value->setRange(minimum, maximum);
    chart->addAxis(value, Qt::AlignLeft);

    chart->legend()->hide();
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QPushButton* BodeChart::createPopoutButton()
{
    auto* button = new QPushButton(this);
    button->setFlat(true);
    button->setIcon(QIcon(getImagePath(QStringLiteral("exit.png"))));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tr("Click to popout/restore"));
    if (!(m_options & ShowPopout))
        button->hide();
    return button;
}

QLabel* BodeChart::createHelpLabel()
{
    auto* label = new QLabel(this);
    label->setPixmap(QPixmap(getImagePath(QStringLiteral("help-icon-small.png"))));
    QString tip;
    if (m_options & ClickableLegend)
        tip += tr("<b>Legend:</b><br>  - click to show/hide<br>");
    if (m_options & RubberBandZoom)
        tip += tr(
            "<b>Zoom using mouse:</b><br>  - hold left and select<br>  - click right to reset");
    label->setToolTip(tip);
    if (tip.isEmpty())
        label->hide();
    return label;
}

void BodeChart::logWarnings(const QStringList& warnings) const
{
    for (const QString& warning : warnings)
        qWarning().noquote() << warning;
}

void BodeChart::addSeriesFile(const QString& fileName)
{
    QStringList warnings;
    const QList<SBodeSeries> blocks = BodeResults::readSeries(fileName, m_warningLimit, &warnings);
    logWarnings(warnings);

    for (QChart* chart : charts()) {
        const bool magnitude = isMagnitudeChart(chart);
        double minimum = -HUGE_VAL;
        double maximum = HUGE_VAL;
        if (!(m_options & AutoScaleX))
            axisRange(firstAxis(chart, Qt::Horizontal), &minimum, &maximum);
        for (const SBodeSeries& block : blocks) {
            QVector<QPointF> points;
            points.reserve(block.points.size());
            for (const SBodePoint& point : block.points) {
                if (point.frequency >= minimum && point.frequency <= maximum)
                    points.append(
                        QPointF(point.frequency, magnitude ? point.magnitude : point.phase));
            }
            auto* series = new QLineSeries;
            series->setName(block.name);
            series->replace(points);
            chart->addSeries(series);
            attachToFirstAxes(chart, series);
        }
    }
    refresh();
}

void BodeChart::addMarkerFile(const QString& fileName)
{
    QStringList warnings;
    const QList<SBodeMarkers> groups = BodeResults::readMarkers(fileName, &warnings);
    logWarnings(warnings);

    for (const SBodeMarkers& group : groups) {
        if (group.frequencies.isEmpty())
            continue;
        const bool zero = group.kind == SBodeMarkers::Zero;
        for (QChart* chart : charts()) {
            const QList<QPointF> points
                = findPointsAtFrequencies(chart, group.name, group.frequencies, -1);
            if (points.isEmpty())
                continue;
            auto* markers = new QScatterSeries;
            markers->setName(QStringLiteral("%1 %2").arg(
                group.name, zero ? QStringLiteral("Zeros") : QStringLiteral("Poles")));
            markers->setBrush(QBrush(zero ? createZeroImage(16) : createPoleImage(16)));
            markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
            markers->setMarkerSize(16);
            markers->setPointLabelsVisible(m_options & ShowZeroPoleLabels);
            markers->setPointLabelsFormat(pointLabelsFormat(chart));
            markers->append(points);
            chart->addSeries(markers);
            attachToFirstAxes(chart, markers);
            setLegendEntry(chart, markers, m_options & ShowZeroPoleLegend);
        }
    }
    refresh();
}

QString BodeChart::readMarginsHeader(const QString& fileName, eParamFileType type)
{
    QStringList warnings;
    const SBodeMargins margins = BodeResults::readMargins(fileName, type, &warnings);
    logWarnings(warnings);
    if (!margins.valid)
        return QString();
    m_margins = margins;
    return BodeResults::marginSummary(margins);
}

QString BodeChart::getGainPhaseMarginsHeader(const QString& fileName)
{
    return readMarginsHeader(fileName, BodeResults::GainPhaseMarginFile);
}

QString BodeChart::getAvpCbcParametersHeader(const QString& fileName, bool currentLoop)
{
    return readMarginsHeader(fileName,
        currentLoop ? BodeResults::CurrentLoopGainFile : BodeResults::VoltageLoopGainFile);
}

QList<QPointF> BodeChart::findPointsAtFrequencies(
    QChart* chart, const QString& seriesName, QList<double> frequencies, double tolerance)
{
    QList<double> wanted;
    for (double frequency : qAsConst(frequencies)) {
        if (!wanted.contains(frequency))
            wanted.append(frequency);
    }

    QVector<QPointF> points;
    if (chart && !seriesName.isEmpty()) {
        const QList<QAbstractSeries*> all = chart->series();
        for (QAbstractSeries* series : all) {
            if (series->type() == QAbstractSeries::SeriesTypeLine
                && series->name().compare(seriesName, Qt::CaseInsensitive) == 0) {
                points = static_cast<QLineSeries*>(series)->pointsVector();
                break;
            }
        }
    }

    QList<QPointF> found;
    QList<double> missing;
    for (double frequency : qAsConst(wanted)) {
        bool hit = false;
        for (const QPointF& point : qAsConst(points)) {
            if (point.x() == frequency) {
                found.append(point);
                hit = true;
            }
        }
        if (!hit)
            missing.append(frequency);
    }
    for (double frequency : qAsConst(missing)) {
        if (tolerance < 0 && !points.isEmpty()) {
            const auto nearest = std::min_element(
                points.cbegin(), points.cend(), [frequency](const QPointF& a, const QPointF& b) {
                    return std::abs(a.x() - frequency) < std::abs(b.x() - frequency);
                });
            found.append(*nearest);
        } else if (tolerance > 0) {
            const double low = frequency * (100 - tolerance) / 100;
            const double high = frequency * (100 + tolerance) / 100;
            for (const QPointF& point : qAsConst(points)) {
                if (point.x() >= low && point.x() <= high)
                    found.append(point);
            }
        }
    }

    if (found.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
            "Examined bode chart %1, %2 plot, series %3, for frequencies %4 - "
            "none found")
                                    .arg(m_plotName,
                                        chart ? chart->objectName() : QStringLiteral("unknown"),
                                        seriesName, QString::number(wanted.value(0), 'g', 6));
    }
    return found;
}

void BodeChart::addMarginLines()
{
    QChart* magnitude = m_magnitudeView->chart();
    QChart* phase = m_phaseView->chart();
    const QList<QAbstractSeries*> curves = magnitude->series();
    const QString curve = curves.size() == 1 ? curves.first()->name() : QStringLiteral("Open Loop");

    const QPen guide(QColor(Qt::lightGray), 2, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen gainBar(QColor(Qt::green), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen phaseBar(QColor(Qt::magenta), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const double magnitudeBottom = valueAxis(magnitude) ? valueAxis(magnitude)->min() : 0;
    const double phaseTop = valueAxis(phase) ? valueAxis(phase)->max() : 0;

    // The phase and the magnitude of the curve at a frequency, on both charts.
    auto curveAt = [&](double frequency, double* phaseValue, double* magnitudeValue) {
        const QList<QPointF> onPhase = findPointsAtFrequencies(phase, curve, { frequency }, -1);
        const QList<QPointF> onMagnitude
            = findPointsAtFrequencies(magnitude, curve, { frequency }, -1);
        if (onPhase.isEmpty() || onMagnitude.isEmpty())
            return false;
        *phaseValue = onPhase.first().y();
        *magnitudeValue = onMagnitude.first().y();
        return true;
    };

    double p = 0;
    double m = 0;
    double f = m_margins.gainMarginFrequency;
    if (curveAt(f, &p, &m)) {
        addLine(phase, QString(), QPointF(f, p), QPointF(f, phaseTop), guide);
        addLine(magnitude, QString(), QPointF(f, magnitudeBottom), QPointF(f, m), guide);
        addLine(magnitude, QStringLiteral("Gain Margin"), QPointF(f, m), QPointF(f, 0), gainBar);
    }
    f = m_margins.phaseMarginFrequency;
    if (curveAt(f, &p, &m)) {
        addLine(magnitude, QString(), QPointF(f, m), QPointF(f, magnitudeBottom), guide);
        addLine(phase, QString(), QPointF(f, phaseTop), QPointF(f, p), guide);
        addLine(phase, QStringLiteral("Phase Margin"), QPointF(f, p), QPointF(f, -180), phaseBar);
    }
    refresh();
}

void BodeChart::addLine(
    QChart* chart, const QString& name, const QPointF& from, const QPointF& to, const QPen& pen)
{
    const QPointF origin(0, 0);
    if (!chart || from == origin || to == origin)
        return;
    const bool bar = !name.isEmpty();
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPen(pen);
    line->setPointLabelsVisible(bar && (m_options & ShowMarginLabels));
    line->setPointLabelsFormat(pointLabelsFormat(chart));
    line->append(from);
    line->append(to);
    chart->addSeries(line);
    attachToFirstAxes(chart, line);
    setLegendEntry(chart, line, bar && (m_options & ShowMarginLegend));
}

void BodeChart::setHeaderText(const QString& text)
{
    m_headerLabel->setText(text);
    m_headerLabel->show();
}

QString BodeChart::headerText() const
{
    return m_headerLabel->text();
}

QList<QChart*> BodeChart::charts() const
{
    return { m_magnitudeView->chart(), m_phaseView->chart() };
}

QList<BodeZoomChartView*> BodeChart::views() const
{
    return { m_magnitudeView, m_phaseView };
}

void BodeChart::refresh()
{
    if (m_options & (AutoScaleX | AutoScaleY))
        autoScale();
    updateLegendMarkers();
    updateSeriesLabels();
}

void BodeChart::autoScale()
{
    const bool scaleX = m_options & AutoScaleX;
    const bool scaleY = m_options & AutoScaleY;
    for (QChart* chart : charts()) {
        auto* axisX = qobject_cast<QLogValueAxis*>(firstAxis(chart, Qt::Horizontal));
        auto* axisY = valueAxis(chart);
        if (!axisX || !axisY)
            continue;
        double minX = HUGE_VAL;
        double maxX = -HUGE_VAL;
        double minY = HUGE_VAL;
        double maxY = -HUGE_VAL;
        const QList<QAbstractSeries*> all = chart->series();
        for (QAbstractSeries* series : all) {
            const auto* xy = qobject_cast<QXYSeries*>(series);
            if (!xy)
                continue;
            for (const QPointF& point : xy->pointsVector()) {
                if (!scaleX && (point.x() < axisX->min() || point.x() > axisX->max()))
                    continue;
                if (!scaleY && (point.y() < axisY->min() || point.y() > axisY->max()))
                    continue;
                minX = std::min(minX, point.x());
                maxX = std::max(maxX, point.x());
                minY = std::min(minY, point.y());
                maxY = std::max(maxY, point.y());
            }
        }
        if (minX > maxX)
            continue;
        if (scaleX) {
            const auto range = paddedRange(minX, maxX);
            axisX->setRange(range.first, range.second);
        }
        if (scaleY) {
            const auto range = paddedRange(minY, maxY);
            axisY->setRange(range.first, range.second);
        }
    }
}

void BodeChart::updateLegendMarkers()
{
    for (QChart* chart : charts()) {
        QLegend* legend = chart->legend();
        const QList<QLegendMarker*> markers = legend->markers();
        for (QLegendMarker* marker : markers) {
            switch (classify(marker->label())) {
            case SeriesClass::Curve:
                marker->setVisible(true);
                break;
            case SeriesClass::ZeroPole:
                marker->setVisible(m_options & ShowZeroPoleLegend);
                break;
            case SeriesClass::Margin:
                marker->setVisible(m_options & ShowMarginLegend);
                break;
            case SeriesClass::Guide:
                marker->setVisible(false);
                break;
            }
            disconnect(marker, &QLegendMarker::clicked, this, &BodeChart::handleMarkerClicked);
            if (m_options & ClickableLegend)
                connect(marker, &QLegendMarker::clicked, this, &BodeChart::handleMarkerClicked);
        }
        // Hiding and showing makes the legend lay out its visible entries again.
        legend->hide();
        legend->show();
    }
}

void BodeChart::updateSeriesLabels()
{
    for (QChart* chart : charts()) {
        const QList<QLegendMarker*> markers = chart->legend()->markers();
        for (QLegendMarker* marker : markers) {
            auto* series = qobject_cast<QXYSeries*>(marker->series());
            if (!series)
                continue;
            switch (classify(marker->label())) {
            case SeriesClass::ZeroPole:
                series->setPointLabelsVisible(m_options & ShowZeroPoleLabels);
                break;
            case SeriesClass::Margin:
                series->setPointLabelsVisible(m_options & ShowMarginLabels);
                break;
            case SeriesClass::Curve:
            case SeriesClass::Guide:
                series->setPointLabelsVisible(false);
                break;
            }
        }
    }
}

void BodeChart::handleMarkerClicked()
{
    auto* marker = qobject_cast<QLegendMarker*>(sender());
    if (!marker || marker->type() != QLegendMarker::LegendMarkerTypeXY) {
        qWarning() << "Unknown marker type";
        return;
    }
    QAbstractSeries* series = marker->series();
    series->setVisible(!series->isVisible());
    // Hiding a series hides its entry too; the entry stays to bring it back.
    marker->setVisible(true);

    const qreal alpha = series->isVisible() ? 1.0 : 0.5;
    auto faded = [alpha](QColor color) {
        color.setAlphaF(alpha);
        return color;
    };
    QBrush labelBrush = marker->labelBrush();
    labelBrush.setColor(faded(labelBrush.color()));
    marker->setLabelBrush(labelBrush);
    QBrush brush = marker->brush();
    brush.setColor(faded(brush.color()));
    marker->setBrush(brush);
    QPen pen = marker->pen();
    pen.setColor(faded(pen.color()));
    marker->setPen(pen);
}

void BodeChart::onPopout()
{
    if (QStackedWidget* stack = m_savedParent) {
        m_options = m_savedOptions;
        setWindowState(Qt::WindowNoState);
        setParent(stack, m_savedWindowFlags);
        resize(m_savedSize);
        stack->insertWidget(m_savedIndex, this);
        stack->setCurrentWidget(this);
        show();
        m_savedParent = nullptr;
        m_savedWindowFlags = Qt::WindowFlags();
        m_savedOptions = 0;
        m_savedSize = QSize();
        m_savedIndex = -1;
    } else if (auto* stack = qobject_cast<QStackedWidget*>(parentWidget())) {
        QTabWidget* host = findParentTabWidget(stack);
        if (!host)
            return;
        m_savedParent = stack;
        m_savedIndex = stack->indexOf(this);
        m_savedWindowFlags = windowFlags();
        m_savedOptions = m_options;
        m_savedSize = QSize(100, 100);
        setParent(host, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        setWindowTitle(QStringLiteral("%1: %2").arg(m_title, m_plotName));
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            setGeometry(QStyle::alignedRect(
                Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
        }
        m_options |= popoutOptions;
        showFullScreen();
    } else {
        return;
    }
    refresh();
}

QImage BodeChart::createPoleImage(int size)
{
    return createMarkerImage(size, false);
}

QImage BodeChart::createZeroImage(int size)
{
    return createMarkerImage(size, true);
}
