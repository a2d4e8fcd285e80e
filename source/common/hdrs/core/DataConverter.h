#pragma once

#include <QObject>
#include <QString>

// Conversions between device words and engineering values: bit fields, PMBus
// LINEAR11 and LINEAR16 (unsigned and signed), the multiplier/count split of a
// delay field and the register value tooltip. Holds no state; construct a
// local instance and call it from any thread.
class DataConverter : public QObject {
    Q_OBJECT
public:
    explicit DataConverter(QObject* parent = nullptr);

    int getBit(int value, int bit) const;
    int getBits(int value, int highBit, int lowBit) const;

    // Splits value into a 3-bit multiplier and a 5-bit count whose product is
    // nearest to it; ties go to the smaller count.
    void splitFactors(int value, int& multiplier, int& count) const;

    // 0 when not enabled, 1 when enabled and first, 2 when enabled and not first.
    int encodeTriState(bool enabled, bool first) const;

    uint unpackLow8(int raw) const;
    uint unpackHigh4(int raw) const;
    int pack8and4(int low, int high) const;

    // LINEAR11: 5-bit exponent over an 11-bit signed mantissa.
    float fromLinearL11(int raw) const;
    int toLinearL11(float value) const;

    // LINEAR16: a 16-bit mantissa with a separate exponent (-16 to 15).
    float fromLinearL16(int raw, int exponent) const;
    int toLinearL16(float value, int exponent) const;
    float fromLinearL16S(int raw, int exponent) const;
    int toLinearL16S(float value, int exponent) const;

    QString valueToolTip(
        const QString& name, double value, int address, bool fromLinear, int exponent) const;
};
