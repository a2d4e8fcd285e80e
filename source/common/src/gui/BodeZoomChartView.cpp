#include "BodeZoomChartView.h"

#include "FocusMark.h"

#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QMouseEvent>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {

const int themeCount = 8;

QString infoRow(const QString& name, const QString& value)
{
    return QStringLiteral("<b><font color=blue>%1 :</font></b>  <font color=black>%2</font>  <br>")
        .arg(name.leftJustified(10, QLatin1Char(' ')), value);
}

} // namespace

BodeZoomChartView::BodeZoomChartView(QChart* chart, QChartView::RubberBands rubberBand, bool hover)
    : QChartView(chart), m_hover(hover)
{
    setRubberBand(rubberBand);
    m_infoBox = new QGraphicsRectItem(0, 0, 120, 50, chart);
    m_infoBox->setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    m_infoBox->hide();
    m_infoText = new QGraphicsTextItem(m_infoBox);
    m_infoText->hide();
    // The space key acts on a focused chart: the chart shows its focus.
    new FocusMark(this);
}

void BodeZoomChartView::mouseMoveEvent(QMouseEvent* event)
{
    QChart* shown = chart();
    if (m_hover && shown) {
        const QPoint position = event->pos();
        const QPointF chartPosition = shown->mapFromScene(mapToScene(position));
        const bool inside = shown->plotArea().contains(chartPosition);
        QString text = infoRow(tr("Zoomed"), shown->isZoomed() ? tr("yes") : tr("no"));
        if (inside && !shown->series().isEmpty()) {
            const QPointF value = shown->mapToValue(chartPosition, shown->series().first());
            const bool magnitude
                = shown->objectName().contains(QLatin1String("Magnitude"), Qt::CaseInsensitive);
            text += infoRow(tr("Frequency"), QString::number(value.x(), 'e', 2));
            text += infoRow(
                magnitude ? tr("Magnitude") : tr("Phase"), QString::number(value.y(), 'f', 1));
        }
        m_infoText->setHtml(text);
        m_infoBox->setBrush(
            inside ? QBrush(Qt::lightGray, Qt::SolidPattern) : QBrush(Qt::transparent));
        m_infoBox->setVisible(inside);
        m_infoText->setVisible(inside);
    }
    QChartView::mouseMoveEvent(event);
}

void BodeZoomChartView::mouseReleaseEvent(QMouseEvent* event)
{
    QChartView::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton || !chart())
        return;
    const QList<QAbstractAxis*> vertical = chart()->axes(Qt::Vertical);
    if (!vertical.isEmpty() && qobject_cast<QValueAxis*>(vertical.first()))
        chart()->zoomReset();
}

void BodeZoomChartView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && chart()) {
        chart()->setTheme(QChart::ChartTheme((chart()->theme() + 1) % themeCount));
    }
    QChartView::keyPressEvent(event);
}
