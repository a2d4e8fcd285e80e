#pragma once

#include "DMTValue.h"

// A number with a valid range, a recommended range and a precision. The
// precision (decimals) is the tolerance of every comparison, validation and
// display; the stored number keeps what was set. A bound of -1 is no bound.
class DMTDouble : public DMTValue {
    Q_OBJECT

public:
    explicit DMTDouble(QObject* parent = nullptr);

    void init(DMTValueList* list, const QString& abbrev, const QString& name, const QString& units,
        const QString& description, bool readOnly, double def, double min, double max, int sig,
        int pre, double wmin, double wmax);

    double value() const { return m_val; }
    double roundedValue() const;
    double valueAsFound() const { return m_vaf; }
    double defaultValue() const { return m_def; }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    int sig() const { return m_sig; }
    int precision() const { return m_pre; }
    double warningMinimum() const { return m_wmin; }
    double warningMaximum() const { return m_wmax; }

    // Reduces x to the given decimals (below 1: the precision) by way of text.
    double round(double x, int decimals) const;
    // Whether the value is x at its precision: setting x would change nothing.
    bool matches(double x) const;
    QString format(bool trimZeros, int decimals) const;
    // The value at its precision as it is compared with another: rounded to
    // 12 significant digits first, so that binary noise at a decimal tie
    // (1.4625 held as 1.46249999999999991 or as 1.46250000000000013) gives
    // one text.
    QString settledText() const;
    QString rangeText() const;

    // NaN is refused: the value, its found value and its default stay as
    // they are. Beyond +-1e200 numbers are clamped.
    void setValue(double x);
    void setFound(double x);
    void setDefaultValue(double x);
    void reset(double x);

    void setMinimum(double min);
    void setMaximum(double max);
    void setRange(double minimum, double maximum);
    void setPrecision(int pre);
    void setSig(int sig);
    void setWarningMinimum(double wmin);
    void setWarningMaximum(double wmax);

    int validate() override;
    bool isDF() const override;
    bool isEdited() const override;
    void setFromString(QString text) override;
    QString toString() const override;
    void show() override;
    void emitValue() override;

signals:
    void signalValue(double value);

private:
    static double reduce(double x, int decimals);

    double m_val = 0;
    double m_vaf = -1;
    double m_def = 0;
    double m_min = 0;
    double m_max = 0;
    int m_sig = 0;
    int m_pre = -1;
    double m_wmin = -1;
    double m_wmax = -1;
};
