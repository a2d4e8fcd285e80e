#include "MonitoringLimitLabels.h"

#include <algorithm>
#include <cmath>

namespace MonitoringLimitLabels {

namespace {

double linearChannel(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
        channel(from.blue(), to.blue()), from.alpha());
}

} // namespace

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
        + 0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readableColour(const QColor& colour, const QColor& background, double ratio)
{
    const QColor rgb = colour.toRgb();
    if (contrastRatio(rgb, background) >= ratio)
        return rgb;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor target
        = contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
    // The least share of the target that reaches the ratio; the target itself
    // reaches at least the square root of 21 on any background.
    double low = 0;
    double high = 1;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        if (contrastRatio(mixed(rgb, target, middle), background) >= ratio)
            high = middle;
        else
            low = middle;
    }
    return mixed(rgb, target, high);
}

QVector<double> spread(
    const QVector<double>& wanted, const QVector<double>& heights, double top, double bottom)
{
    const int count = wanted.size();
    if (count == 0 || heights.size() != count)
        return wanted;
    // Each centre's least distance from the first: label i stands at
    // offset[i] + shift[i] with the shifts ascending. The shifts closest to
    // wanted - offset are their running means over the blocks that would
    // otherwise descend (pool-adjacent-violators).
    QVector<double> offset(count, 0);
    for (int i = 1; i < count; ++i)
        offset[i] = offset.at(i - 1) + (heights.at(i - 1) + heights.at(i)) / 2;
    struct Block {
        double sum;
        int size;
        double mean() const { return sum / size; }
    };
    QVector<Block> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.append({ wanted.at(i) - offset.at(i), 1 });
        while (blocks.size() > 1 && blocks.at(blocks.size() - 2).mean() >= blocks.last().mean()) {
            const Block last = blocks.takeLast();
            blocks.last().sum += last.sum;
            blocks.last().size += last.size;
        }
    }
    const double lowest = top + heights.first() / 2;
    const double highest = bottom - heights.last() / 2 - offset.last();
    QVector<double> centres;
    centres.reserve(count);
    if (lowest <= highest) {
        for (const Block& block : qAsConst(blocks)) {
            const double shift = qBound(lowest, block.mean(), highest);
            for (int k = 0; k < block.size; ++k)
                centres.append(shift + offset.at(centres.size()));
        }
        return centres;
    }
    // Too little room: the labels close up evenly from the top.
    const double room = bottom - top - heights.first() / 2 - heights.last() / 2;
    if (room <= 0 || offset.last() <= 0)
        return QVector<double>(count, (top + bottom) / 2);
    const double scale = room / offset.last();
    for (int i = 0; i < count; ++i)
        centres.append(lowest + offset.at(i) * scale);
    return centres;
}

} // namespace MonitoringLimitLabels
