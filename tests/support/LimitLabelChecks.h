#pragma once

// Finds what keeps a reader from telling which limit line each label of a
// strip chart names, as one line per fault: a limit named by no label or by
// two, equal limits apart, a label neither beside each of its lines nor
// joined to it by a leader, labels out of their lines' order, a label over
// another (where the chart has room for all), outside the chart's background
// or over the plot or the legend, text under 4.5 : 1 contrast with the
// chart's background, and a label expected to name limits together that is
// not there. Also what keeps the legend's names, the axis numbers and the
// title from reading in full.

#include "MonitoringLimitLabels.h"
#include "MonitoringPlot.h"

#include <QDebug>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QValueAxis>

namespace vrctest {

namespace detail {

inline QString rectText(const QRectF& rect)
{
    QString text;
    QDebug(&text).nospace() << rect;
    return text;
}

// The colours of a text item's characters.
inline QList<QColor> textColours(const QGraphicsTextItem& text)
{
    QList<QColor> colours;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            colours << (format.hasProperty(QTextFormat::ForegroundBrush)
                    ? format.foreground().color()
                    : text.defaultTextColor());
        }
    }
    return colours;
}

// The chart's background in scene coordinates: the chart within its
// layout's margins.
inline QRectF cardOf(const MonitoringPlot& plot)
{
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
    plot.layout()->getContentsMargins(&left, &top, &right, &bottom);
    return plot.mapRectToScene(plot.rect().adjusted(left, top, -right, -bottom));
}

} // namespace detail

// The texts of a chart's legend that a reader sees.
inline QList<const QGraphicsTextItem*> legendTexts(const MonitoringPlot& plot)
{
    QList<const QGraphicsTextItem*> texts;
    for (const QGraphicsItem* item : plot.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text && text->isVisible() && plot.legend()->isAncestorOf(text))
            texts << text;
    }
    return texts;
}

// A label stands beside its line when its centre lies within this many
// pixels of it.
constexpr qreal besideLine = 2;

// The texts of a plot's limit labels, from the top down.
inline QStringList limitLabelTexts(const MonitoringPlot& plot)
{
    QStringList texts;
    for (const QGraphicsTextItem* label : plot.limitLabels())
        texts << label->toPlainText();
    return texts;
}

inline QStringList limitLabelFaults(const MonitoringPlot& plot, const QStringList& shared = {})
{
    QStringList faults;
    const QList<QPair<QString, double>> limits = plot.limits();
    const QtCharts::QValueAxis* axis = plot.valueAxis();
    if (limits.isEmpty() || !axis)
        return { QStringLiteral("no limits shown") };
    const QRectF area = plot.mapRectToScene(plot.plotArea());
    const QRectF card = detail::cardOf(plot);
    // The chart's background: a gradient's stops, or one colour.
    QList<QColor> backgrounds;
    const QBrush brush = plot.backgroundBrush();
    if (brush.gradient()) {
        for (const QGradientStop& stop : brush.gradient()->stops()) {
            if (!backgrounds.contains(stop.second))
                backgrounds << stop.second;
        }
    } else {
        backgrounds << brush.color();
    }
    // A line out of the axis's range lies at the plot's edge.
    const auto lineOf = [&](double value) {
        const double share = (value - axis->min()) / (axis->max() - axis->min());
        return area.bottom() - qBound(0.0, share, 1.0) * area.height();
    };

    QHash<QString, int> labelOf;
    const QList<QGraphicsTextItem*> labels = plot.limitLabels();
    qreal needed = 0;
    for (const QGraphicsTextItem* text : labels)
        needed += text->boundingRect().height();
    for (int i = 0; i < labels.size(); ++i) {
        const QGraphicsTextItem* text = labels.at(i);
        const QRectF rect = text->sceneBoundingRect();
        const QString where = text->toPlainText() + ' ' + detail::rectText(rect);
        if (!text->isVisible())
            faults << where + QStringLiteral(" hidden");
        if (!card.contains(rect))
            faults << where + QStringLiteral(" outside the chart ") + detail::rectText(card);
        if (rect.left() < area.right())
            faults << where + QStringLiteral(" over the plot ") + detail::rectText(area);
        for (const QGraphicsTextItem* name : legendTexts(plot)) {
            if (rect.intersects(name->sceneBoundingRect()))
                faults << where + QStringLiteral(" over the legend's ") + name->toPlainText();
        }
        for (int j = i + 1; j < labels.size(); ++j) {
            const QRectF other = labels.at(j)->sceneBoundingRect();
            if (other.center().y() <= rect.center().y())
                faults << where + QStringLiteral(" below ") + labels.at(j)->toPlainText();
            // Text items keep a pixel of their own below the text.
            if (needed <= card.height() && rect.adjusted(0, 1, 0, -1).intersects(other))
                faults << where + QStringLiteral(" over ") + labels.at(j)->toPlainText();
        }
        for (const QColor& colour : detail::textColours(*text)) {
            for (const QColor& background : qAsConst(backgrounds)) {
                const double ratio = MonitoringLimitLabels::contrastRatio(colour, background);
                if (ratio < 4.5)
                    faults << where
                            + QStringLiteral(" in %1 on %2: %3 : 1")
                                  .arg(colour.name(), background.name())
                                  .arg(ratio, 0, 'f', 2);
            }
        }
        const QGraphicsLineItem* leader = nullptr;
        for (QGraphicsItem* child : text->childItems()) {
            if (child->isVisible() && child->type() == QGraphicsLineItem::Type)
                leader = static_cast<QGraphicsLineItem*>(child);
        }
        for (const QString& name : text->toPlainText().split(QStringLiteral(" / "))) {
            if (labelOf.contains(name))
                faults << name + QStringLiteral(" named twice");
            labelOf.insert(name, i);
            const auto limit = std::find_if(limits.cbegin(), limits.cend(),
                [&](const QPair<QString, double>& l) { return l.first == name; });
            if (limit == limits.cend()) {
                faults << where + QStringLiteral(" names no limit");
                continue;
            }
            const qreal line = lineOf(limit->second);
            if (qAbs(rect.center().y() - line) <= besideLine)
                continue;
            // A leader from the line's end at the plot's edge to the label's
            // left side.
            bool joined = false;
            if (leader) {
                const QPointF from = leader->mapToScene(leader->line().p1());
                const QPointF to = leader->mapToScene(leader->line().p2());
                joined = qAbs(from.y() - line) <= 1 && from.x() >= area.right()
                    && from.x() < rect.left() && to.x() <= rect.left() && to.x() > rect.left() - 4
                    && qAbs(to.y() - rect.center().y()) <= 1;
            }
            if (!joined)
                faults << where
                        + QStringLiteral(" apart from the %1 line at %2").arg(name).arg(line);
        }
    }
    for (const auto& limit : limits) {
        if (!labelOf.contains(limit.first))
            faults << limit.first + QStringLiteral(" not named");
    }
    const QStringList texts = limitLabelTexts(plot);
    for (const QString& label : shared) {
        if (!texts.contains(label))
            faults << label + QStringLiteral(" not a label of ") + texts.join(QStringLiteral(", "));
    }
    for (const auto& a : limits) {
        for (const auto& b : limits) {
            if (a.first < b.first && a.second == b.second
                && labelOf.value(a.first, -1) != labelOf.value(b.first, -2))
                faults
                    << QStringLiteral("%1 and %2 on one line, named apart").arg(a.first, b.first);
        }
    }
    return faults;
}

// What keeps a reader from telling the lines of a chart apart by its legend,
// one line per fault: names shortened ("...") or missing, and a name outside
// the chart's background or over the plot.
inline QStringList legendFaults(const MonitoringPlot& plot)
{
    QStringList faults;
    QStringList names;
    if (plot.legend()->isVisible()) {
        for (const QtCharts::QLegendMarker* marker : plot.legend()->markers()) {
            if (marker->isVisible())
                names << marker->label();
        }
    }
    const QRectF card = detail::cardOf(plot);
    const QRectF area = plot.mapRectToScene(plot.plotArea());
    QStringList shown;
    for (const QGraphicsTextItem* text : legendTexts(plot)) {
        const QRectF rect = text->sceneBoundingRect();
        const QString where = text->toPlainText() + ' ' + detail::rectText(rect);
        shown << text->toPlainText();
        if (!card.contains(rect))
            faults << where + QStringLiteral(" outside the chart ") + detail::rectText(card);
        if (rect.intersects(area))
            faults << where + QStringLiteral(" over the plot ") + detail::rectText(area);
    }
    std::sort(names.begin(), names.end());
    std::sort(shown.begin(), shown.end());
    if (shown != names)
        faults << QStringLiteral("legend reads \"%1\" for \"%2\"")
                      .arg(shown.join(QStringLiteral(" | ")), names.join(QStringLiteral(" | ")));
    return faults;
}

// The other texts of a chart that do not read in full, one line per fault:
// an axis number or the title shortened ("..."), or outside the chart's
// background.
inline QStringList shortenedTextFaults(const MonitoringPlot& plot)
{
    QStringList faults;
    const QRectF card = detail::cardOf(plot);
    const QList<QGraphicsTextItem*> labels = plot.limitLabels();
    for (const QGraphicsItem* item : plot.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || !plot.isAncestorOf(text)
            || plot.legend()->isAncestorOf(text)
            || labels.contains(const_cast<QGraphicsTextItem*>(text)))
            continue;
        const QString plain = text->toPlainText();
        // An axis without a title keeps an empty one.
        if (plain.isEmpty())
            continue;
        const QRectF rect = text->sceneBoundingRect();
        if (!card.contains(rect))
            faults << plain + ' ' + detail::rectText(rect) + QStringLiteral(" outside the chart ")
                    + detail::rectText(card);
        bool number = false;
        plain.toDouble(&number);
        if (!number && plain != plot.title())
            faults << QStringLiteral("\"%1\" shortened").arg(plain);
    }
    return faults;
}

// A monitor page's chart with its limits laid out, in a window shown at a
// size where the charts have room; null when the window is not shown.
template<class Page, class Chart>
MonitoringPlot* plotWithLimits(QWidget& window, Page& page, Chart chart)
{
    window.resize(1300, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    page.initializePlots();
    QTest::qWait(0);
    return page.core()->plot(chart);
}

} // namespace vrctest
