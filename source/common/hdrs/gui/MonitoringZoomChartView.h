#pragma once

#include <QtCharts/QChartView>

class QGraphicsRectItem;
class QGraphicsTextItem;

// The view of a monitoring plot: a left-button drag zooms into a band of
// values (with one more decimal), a right click shows the whole range again,
// the value under the mouse shows in a box at the top left, and the space
// key moves every plot on to the next colour theme.
class MonitoringZoomChartView : public QtCharts::QChartView {
public:
    MonitoringZoomChartView(
        QtCharts::QChart* chart, QChartView::RubberBand rubberBand, bool showValueTip);

    // The read-out's text; empty while the mouse is outside the plot area.
    QString valueTipText() const;
    bool isValueTipShown() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool showValueTip;
    QGraphicsRectItem* valueBox;
    QGraphicsTextItem* valueText;
};
