#pragma once

#include <QtCharts/QCategoryAxis>

// A value axis labelled with round numbers: on every range change its labels
// are laid out anew at multiples of a step from a table of round steps, so
// that about as many labels as ticks show.
class MonitoringEasyReadValueAxis : public QtCharts::QCategoryAxis {
    Q_OBJECT

public:
    explicit MonitoringEasyReadValueAxis(QObject* parent = nullptr);

    // The first round step not smaller than range / ticks; beyond the table,
    // the next power of ten that is. 0 for a range that is not finite.
    static double stepFor(double range, int ticks);

public slots:
    void layoutLabels();
};
