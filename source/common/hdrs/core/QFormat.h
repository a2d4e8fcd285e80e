#pragma once

#include <QObject>

// Fixed-point fields Qm.n: m integer bits and n fraction bits; a signed field
// has one more bit on top for the sign (two's complement). A field holds at
// most 32 bits.
class QFormat : public QObject {
    Q_OBJECT
public:
    // round(value * 2^n), halves away from zero, saturated to the field's range
    // and masked to its width.
    static int encode(double value, int m, int n, bool isSigned);

    // The field's value; a signed field with its sign bit set is negative.
    static double decode(int raw, int m, int n, bool isSigned);
};
