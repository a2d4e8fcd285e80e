#pragma once

#include <QtCharts/QCategoryAxis>

// A value axis whose labels sit on round values (steps of 1, 2, 5, 10, 20,
// 25, 30, 40, 50, 60, 100 and on by decades), laid out again whenever the
// range changes.
class BodeEasyReadValueAxis : public QtCharts::QCategoryAxis {
    Q_OBJECT

public:
    explicit BodeEasyReadValueAxis(QObject* parent = nullptr);
    ~BodeEasyReadValueAxis() override;

    // The label step for a range shown with the given number of ticks.
    static double labelStep(double range, int tickCount);

public slots:
    void layoutLabels();
};
