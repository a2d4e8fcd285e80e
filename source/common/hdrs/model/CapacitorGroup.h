#pragma once

#include "DMTDouble.h"

#include <QList>
#include <QString>

// One output stage: a number of identical capacitors in parallel and the
// group's totals.
struct CapacitorGroup {
    CapacitorGroup() = default;
    CapacitorGroup(const CapacitorGroup&) = delete;
    CapacitorGroup& operator=(const CapacitorGroup&) = delete;

    DMTDouble Units, Cx, Rx, CxTotal, RxTotal;

    // "1 * (78 µF capacitors, 1900 µΩ resistors)"
    QString toString() const;
};

// The output capacitor bank of one compensator: two ceramic groups and one
// polymer aluminium group.
struct SCompCap {
    SCompCap();
    SCompCap(const SCompCap&) = delete;
    SCompCap& operator=(const SCompCap&) = delete;

    CapacitorGroup mlccGroup1, mlccGroup2, polyalGroup;
    QList<CapacitorGroup*> groupList;

    // Totals of the three groups, the capacitance multiplied and the
    // resistance divided by the scale, each cut to an integer.
    QString toString(double scale) const;
};
