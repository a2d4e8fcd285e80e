#include "MonitoringZoomChartView.h"

#include "FocusMark.h"
#include "MonitoringPlot.h"

#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

const int themeCount = 8;

QString valueRow(const QString& name, const QString& value)
{
    return QStringLiteral("<b><font color=blue>%1 :</font></b>  <font color=black>%2</font>  <br>")
        .arg(name, -10)
        .arg(value);
}

} // namespace

MonitoringZoomChartView::MonitoringZoomChartView(
    QChart* chart, QChartView::RubberBand rubberBand, bool showValueTip)
    : QChartView(chart), showValueTip(showValueTip)
{
    setRubberBand(rubberBand);
    valueBox = new QGraphicsRectItem(0, 0, 100, 40, chart);
    valueBox->setBrush(QBrush(Qt::lightGray));
    valueBox->hide();
    valueText = new QGraphicsTextItem(valueBox);
    valueText->hide();
    // The space key acts on a focused chart: the chart shows its focus.
    new FocusMark(this);
}

QString MonitoringZoomChartView::valueTipText() const
{
    return valueText->toPlainText();
}

bool MonitoringZoomChartView::isValueTipShown() const
{
    return valueBox->isVisible();
}

void MonitoringZoomChartView::mouseMoveEvent(QMouseEvent* event)
{
    auto* plot = qobject_cast<MonitoringPlot*>(chart());
    QValueAxis* axis = plot ? plot->valueAxis() : nullptr;
    if (plot && showValueTip) {
        const QPointF position = plot->mapFromScene(mapToScene(event->pos()));
        const QPointF pixel(qRound(position.x()), qRound(position.y()));
        const QRectF area = plot->plotArea();
        const bool inside = axis && area.contains(pixel) && area.height() > 0;
        QString text;
        if (inside) {
            // Every series shares the value axis, so its range maps the pixel.
            const double y = axis->max()
                - (pixel.y() - area.top()) / area.height() * (axis->max() - axis->min());
            text = valueRow(QStringLiteral("Zoomed"),
                       plot->isZoomed() ? QStringLiteral("yes") : QStringLiteral("no"))
                + valueRow(QStringLiteral("Value"), QString::number(y, 'f', plot->decimals() + 1));
        }
        valueText->setHtml(text);
        // At least 100 x 40, and wide enough for the text in the plot's font.
        const QRectF textRect = valueText->boundingRect();
        valueBox->setRect(
            0, 0, std::max(100.0, textRect.width()), std::max(40.0, textRect.height()));
        valueBox->setBrush(inside ? QBrush(Qt::lightGray) : QBrush(Qt::transparent));
        valueBox->setVisible(inside);
        valueText->setVisible(inside);
    }
    QChartView::mouseMoveEvent(event);
}

void MonitoringZoomChartView::mouseReleaseEvent(QMouseEvent* event)
{
    auto* plot = qobject_cast<MonitoringPlot*>(chart());
    if (!plot || !plot->valueAxis()) {
        QChartView::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        plot->setExtraDecimal(true);
        QChartView::mouseReleaseEvent(event);
    } else if (event->button() == Qt::RightButton) {
        plot->setExtraDecimal(false);
        QChartView::mouseReleaseEvent(event);
        plot->zoomReset();
    } else {
        QChartView::mouseReleaseEvent(event);
    }
}

void MonitoringZoomChartView::showEvent(QShowEvent* event)
{
    // Samples that came while hidden.
    if (auto* plot = qobject_cast<MonitoringPlot*>(chart()))
        plot->refresh();
    QChartView::showEvent(event);
}

void MonitoringZoomChartView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        const auto next = QChart::ChartTheme((chart()->theme() + 1) % themeCount);
        for (MonitoringPlot* plot : MonitoringPlot::plots())
            plot->changeTheme(next);
    }
    QGraphicsView::keyPressEvent(event);
}
