#pragma once

#include <QCoreApplication>
#include <QtCharts/QChartView>

class QGraphicsRectItem;
class QGraphicsTextItem;

// A chart view that zooms with a rubber band and resets with a right click,
// shows the value under the cursor in a small box, and cycles the chart's
// theme with the Space key.
class BodeZoomChartView : public QtCharts::QChartView {
    Q_DECLARE_TR_FUNCTIONS(BodeZoomChartView)

public:
    BodeZoomChartView(QtCharts::QChart* chart, QChartView::RubberBands rubberBand, bool hover);

    QGraphicsRectItem* infoBox() const { return m_infoBox; }
    QGraphicsTextItem* infoText() const { return m_infoText; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_hover = false;
    QGraphicsRectItem* m_infoBox = nullptr;
    QGraphicsTextItem* m_infoText = nullptr;
};
