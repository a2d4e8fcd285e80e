#pragma once

#include <QList>

// The moving average of one telemetry reading: the latest samples, oldest
// first, and a restart when a reading jumps.
class MonitorAveragingWindow {
public:
    // Adds the value and returns the mean of the window. A value further
    // from the last one than skipPercent of its own size (of 1 for 0)
    // restarts the window first; skipPercent 0 never restarts. The window
    // keeps the last `length` values (at least the new one).
    double add(double value, double skipPercent, int length);
    void clear() { samples.clear(); }

    int size() const { return samples.size(); }
    const QList<double>& values() const { return samples; }

    // How far the value lies from the last one, in percent of the value's
    // size (of 1 for 0).
    static double jumpPercent(double last, double value);

private:
    QList<double> samples;
};
