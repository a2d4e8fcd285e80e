#pragma once

#include "BodeResultFiles.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QtCharts/QChartGlobal>

class BodeZoomChartView;
class QLabel;
class QPushButton;
class QStackedWidget;

QT_CHARTS_BEGIN_NAMESPACE
class QChart;
QT_CHARTS_END_NAMESPACE

// The frequency response of one compensator calculation: magnitude over
// frequency above phase over frequency, read from the calculation's result
// files, with pole and zero markers, gain and phase margin bars and a summary
// line. A chart sits in a page's stacked widget and pops out to a full-screen
// window of the page's tab widget and back.
class BodeChart : public QWidget {
    Q_OBJECT

public:
    enum eChartOption {
        AutoScaleX = 1,
        AutoScaleY = 2,
        ShowPopout = 4,
        RubberBandZoom = 8,
        ClickableLegend = 16,
        HoverInfo = 32,
        ShowMarginLegend = 64,
        ShowMarginLabels = 128,
        ShowZeroPoleLegend = 256,
        ShowZeroPoleLabels = 512,
    };
    using eParamFileType = BodeResults::ParamFileType;

    // The options every chart of the factory gets.
    static constexpr int defaultOptions
        = AutoScaleY | ShowPopout | RubberBandZoom | ClickableLegend | HoverInfo | ShowMarginLegend;
    // Added while a chart is popped out.
    static constexpr int popoutOptions
        = ShowMarginLegend | ShowMarginLabels | ShowZeroPoleLegend | ShowZeroPoleLabels;

    // A chart of the files of one set in the folder (which ends with "/"), or
    // null when the series file is not named or missing.
    static BodeChart* newBodeChart(const QString& title, const QString& name,
        const QString& seriesFile, const QString& markerFile, const QString& paramsFile,
        eParamFileType type, const QString& directory);

    BodeChart(QWidget* parent, int options, const QString& title, const QString& plotName);
    ~BodeChart() override;

    void addSeriesFile(const QString& fileName);
    void addMarkerFile(const QString& fileName);
    // Read the margins into the chart and return the summary; empty when the
    // section or its data are missing.
    QString getGainPhaseMarginsHeader(const QString& fileName);
    QString getAvpCbcParametersHeader(const QString& fileName, bool currentLoop);

    // The points of the curve of that name on the chart at the frequencies:
    // exact matches, then by tolerance in percent (a negative tolerance takes
    // the nearest point).
    QList<QPointF> findPointsAtFrequencies(QtCharts::QChart* chart, const QString& seriesName,
        QList<double> frequencies, double tolerance);
    void addMarginLines();

    void setHeaderText(const QString& text);
    QString headerText() const;
    QList<QtCharts::QChart*> charts() const;
    QList<BodeZoomChartView*> views() const;
    void refresh();

    int options() const { return m_options; }
    QString title() const { return m_title; }
    QString plotName() const { return m_plotName; }
    SBodeMargins margins() const { return m_margins; }

    static QImage createPoleImage(int size);
    static QImage createZeroImage(int size);

public slots:
    void onPopout();
    void handleMarkerClicked();

private:
    QPushButton* createPopoutButton();
    QLabel* createHelpLabel();
    BodeZoomChartView* createView(
        const QString& name, const QString& valueTitle, double minimum, double maximum);
    QString readMarginsHeader(const QString& fileName, eParamFileType type);
    void addLine(QtCharts::QChart* chart, const QString& name, const QPointF& from,
        const QPointF& to, const QPen& pen);
    void autoScale();
    void updateLegendMarkers();
    void updateSeriesLabels();
    void logWarnings(const QStringList& warnings) const;

    int m_options = 0;
    QString m_title;
    QString m_plotName;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_headerLabel = nullptr;
    QLabel* m_helpLabel = nullptr;
    QPushButton* m_popoutButton = nullptr;
    BodeZoomChartView* m_magnitudeView = nullptr;
    BodeZoomChartView* m_phaseView = nullptr;
    SBodeMargins m_margins;
    const int m_warningLimit = 5;

    // While popped out: where the chart came from and how it looked.
    QPointer<QStackedWidget> m_savedParent;
    Qt::WindowFlags m_savedWindowFlags;
    int m_savedOptions = 0;
    QSize m_savedSize;
    int m_savedIndex = -1;
};
