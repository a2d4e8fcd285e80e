#include "MonitorAveragingWindow.h"

#include "Helpers.h"

#include <cmath>

double MonitorAveragingWindow::jumpPercent(double last, double value)
{
    // Measured against the size of the value, so that negative readings
    // restart as positive ones do.
    return std::abs(last - value) / nonZeroOr(std::abs(value), 1) * 100;
}

double MonitorAveragingWindow::add(double value, double skipPercent, int length)
{
    if (!samples.isEmpty() && skipPercent > 0 && jumpPercent(samples.last(), value) > skipPercent)
        samples.clear();
    while (!samples.isEmpty() && samples.size() >= length)
        samples.removeFirst();
    samples.append(value);
    double sum = 0;
    for (double sample : samples)
        sum += sample;
    return sum / samples.size();
}
