#pragma once

#include <QString>

// What the write checks need to know of a model's compensation calculator.
// The calculator implements it; nothing is pending while MATLAB is off.
class CalculationStatus {
public:
    virtual ~CalculationStatus() = default;

    // True while any calculation is running or still has a request
    // outstanding; busyId then names it ("Comp%1_%2_%3").
    virtual bool isAnyCalculationPending(QString& busyId) const = 0;
};
