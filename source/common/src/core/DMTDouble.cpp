#include "DMTDouble.h"

#include "Globals.h"

#include <QDebug>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr double largest = 1e200;

QString generalText(double x)
{
    return QString::number(x, 'g', 6);
}

double clamped(double x)
{
    return std::max(-largest, std::min(x, largest));
}

// x in fixed notation with that many decimals, as Qt's conversion writes it,
// into text; its length, or 0 where only Qt's conversion can write it. Every
// comparison and display of a number runs through here, so the common case
// avoids the heap. to_chars rounds as Qt does except for a tie (exactly
// halfway between two results: to even, where Qt rounds away from zero); a
// tie needs x * 2^(decimals + 1) to be an odd integer. Zero has no sign in
// Qt's text.
int fixedText(double x, int decimals, char* text, int size)
{
    if (decimals < 0 || decimals > 15 || !(std::fabs(x) < 1e15))
        return 0;
    if (x == 0)
        x = 0;
    const double scaled = std::ldexp(x, decimals + 1);
    if (scaled == std::trunc(scaled) && std::fmod(scaled, 2.0) != 0)
        return 0;
    const auto written = std::to_chars(text, text + size, x, std::chars_format::fixed, decimals);
    return written.ec == std::errc() ? int(written.ptr - text) : 0;
}

// x in fixed notation with that many decimals, trailing zeros (and a bare
// point) removed on request.
QString fixedNumberText(double x, bool trimZeros, int decimals)
{
    char buffer[48];
    int length = fixedText(x, decimals, buffer, sizeof buffer);
    if (length == 0) {
        QString text = QString::number(x, 'f', decimals);
        if (trimZeros && text.contains(QLatin1Char('.'))) {
            int end = text.size();
            while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
                --end;
            if (end > 0 && text.at(end - 1) == QLatin1Char('.'))
                --end;
            text.truncate(end);
        }
        return text;
    }
    if (trimZeros && std::find(buffer, buffer + length, '.') != buffer + length) {
        while (length > 0 && buffer[length - 1] == '0')
            --length;
        if (length > 0 && buffer[length - 1] == '.')
            --length;
    }
    return QString::fromLatin1(buffer, length);
}

// x rounded to 12 significant digits: numbers that differ only by the
// binary noise of their arithmetic become one number.
double settledNumber(double x)
{
    if (x == 0 || !std::isfinite(x))
        return x;
    char text[32];
    const auto written
        = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 11);
    double result = x;
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, result);
    return result;
}

} // namespace

DMTDouble::DMTDouble(QObject* parent) : DMTValue(parent)
{
    init(nullptr, QString(), QString(), QString(), QString(), false, 0, 0, 0, 0, -1, -1, -1);
}

void DMTDouble::init(DMTValueList* list, const QString& abbrev, const QString& name,
    const QString& units, const QString& description, bool readOnly, double def, double min,
    double max, int sig, int pre, double wmin, double wmax)
{
    DMTValue::init(list, abbrev, name, units, description, readOnly);
    m_sig = sig;
    m_vaf = -1;
    m_pre = pre;
    m_def = def;
    m_min = min;
    m_max = max;
    m_wmin = wmin;
    m_wmax = wmax;
    m_val = def;
    if (ModeFlags::developer) {
        const double full = reduce(def, 10);
        const double rounded = round(def, -1);
        if (full != rounded) {
            qDebug().noquote() << QStringLiteral(
                "DMTDouble: %1 default value greater than supported precision (default=%2, "
                "rounded=%3)")
                                      .arg(name, generalText(full), generalText(rounded));
        }
    }
}

double DMTDouble::reduce(double x, int decimals)
{
    char text[48];
    const int length = fixedText(x, decimals, text, sizeof text);
    double result = 0;
    if (length > 0 && std::from_chars(text, text + length, result).ec == std::errc())
        return result;
    // Text conversion with a negative count uses 6 decimals.
    return QString::number(x, 'f', decimals).toDouble();
}

double DMTDouble::round(double x, int decimals) const
{
    return reduce(x, decimals < 1 ? m_pre : decimals);
}

bool DMTDouble::matches(double x) const
{
    // Equal numbers round alike: only different ones are rounded to compare.
    return x == m_val || round(m_val, -1) == round(x, -1);
}

double DMTDouble::roundedValue() const
{
    return round(m_val, -1);
}

QString DMTDouble::format(bool trimZeros, int decimals) const
{
    return fixedNumberText(m_val, trimZeros, decimals < 1 ? m_pre : decimals);
}

QString DMTDouble::settledText() const
{
    return fixedNumberText(settledNumber(m_val), true, m_pre);
}

QString DMTDouble::toString() const
{
    return format(true, m_pre);
}

QString DMTDouble::rangeText() const
{
    const QLocale locale;
    const bool hasMin = m_min != -1;
    const bool hasMax = m_max != -1;
    if (hasMin && hasMax)
        return tr("%1 to %2")
            .arg(locale.toString(m_min, 'f', m_pre), locale.toString(m_max, 'f', m_pre));
    if (hasMin)
        return tr(">= %1").arg(locale.toString(m_min, 'f', m_pre));
    if (hasMax)
        return tr("<= %1").arg(locale.toString(m_max, 'f', m_pre));
    return QString();
}

void DMTDouble::setValue(double x)
{
    // NaN is no number: it would pass every range check and never compare
    // equal, so dependent pairs would set each other without end.
    if (std::isnan(x))
        return;
    x = clamped(x);
    if (matches(x))
        return;
    emit signalPreset();
    m_val = x;
    emitValue();
    announceSet();
    revalidate(false);
}

void DMTDouble::setFound(double x)
{
    if (std::isnan(x))
        return;
    setFF(true);
    m_vaf = clamped(x);
    setValue(x);
    // A number read from a file is kept as written even where it differs
    // from the one held only below the precision (a value read before it in
    // device steps), so the file's value and the value found agree.
    m_val = m_vaf;
    revalidate(false);
}

void DMTDouble::setDefaultValue(double x)
{
    if (std::isnan(x) || x == m_def)
        return;
    m_def = x;
    revalidate(false);
}

void DMTDouble::reset(double x)
{
    setDefaultValue(x);
    setValue(x);
}

void DMTDouble::setMinimum(double min)
{
    if (min == m_min)
        return;
    m_min = min;
    revalidate(false);
}

void DMTDouble::setMaximum(double max)
{
    if (max == m_max)
        return;
    m_max = max;
    revalidate(false);
}

void DMTDouble::setRange(double minimum, double maximum)
{
    setMinimum(minimum);
    setMaximum(maximum);
}

void DMTDouble::setPrecision(int pre)
{
    if (pre == m_pre)
        return;
    m_pre = pre;
    revalidate(false);
}

void DMTDouble::setSig(int sig)
{
    if (sig == m_sig)
        return;
    m_sig = sig;
    revalidate(false);
}

void DMTDouble::setWarningMinimum(double wmin)
{
    if (wmin == m_wmin)
        return;
    m_wmin = wmin;
    revalidate(false);
}

void DMTDouble::setWarningMaximum(double wmax)
{
    if (wmax == m_wmax)
        return;
    m_wmax = wmax;
    revalidate(false);
}

int DMTDouble::validate()
{
    const int d = m_pre == -1 ? 10 : m_pre;
    const double min = round(m_min, d);
    const double max = round(m_max, d);
    const double wmin = round(m_wmin, d);
    const double wmax = round(m_wmax, d);
    const double val = round(m_val, d);

    const QLocale locale;
    const auto number = [&](double x) { return locale.toString(x, 'f', d); };
    const auto bounds = [&](double lo, double hi, const QString& both, const QString& upper,
                            const QString& lower) {
        if (lo != -1 && hi != -1)
            return both.arg(number(lo), number(hi));
        if (hi != -1)
            return upper.arg(number(hi));
        return lower.arg(number(lo));
    };

    if ((min != -1 && val < min) || (max != -1 && val > max)) {
        const QString range = bounds(
            min, max, tr("Valid range %1 to %2"), tr("Valid range <= %1"), tr("Valid range >= %1"));
        errors().append(tr("Value %1 out of range (%2)").arg(number(val), range));
        return ERROR;
    }
    if ((wmin != -1 && val < wmin) || (wmax != -1 && val > wmax)) {
        const QString range = bounds(wmin, wmax, tr("Recommended range %1 to %2"),
            tr("Recommended <= %1"), tr("Recommended >= %1"));
        warnings().append(tr("Value %1 out of range (%2)").arg(number(val), range));
        return WARN;
    }
    return OK;
}

bool DMTDouble::isDF() const
{
    return isFF() && round(m_val, -1) != round(m_vaf, -1);
}

bool DMTDouble::isEdited() const
{
    const double reference = isFF() ? m_vaf : m_def;
    return m_val != reference && round(m_val, -1) != round(reference, -1);
}

void DMTDouble::setFromString(QString text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    setValue(ok && !std::isnan(x) ? x : 0);
}

void DMTDouble::show()
{
    writeDump(Q_FUNC_INFO,
        { QStringLiteral("abbrev"), abbrev(), QStringLiteral(", units"), units(),
            QStringLiteral(", readOnly"), boolText(isReadOnly()), QStringLiteral(", state"),
            QString::number(storedState()), QStringLiteral(", isFF"), boolText(isFF()),
            QStringLiteral(", isDF"), boolText(isDF()), QStringLiteral(", val"), generalText(m_val),
            QStringLiteral(", vaf"), generalText(m_vaf), QStringLiteral(", def"),
            generalText(m_def), QStringLiteral(", min"), generalText(m_min),
            QStringLiteral(", max"), generalText(m_max), QStringLiteral(", sig"),
            QString::number(m_sig), QStringLiteral(", pre"), QString::number(m_pre),
            QStringLiteral(", wmin"), generalText(m_wmin), QStringLiteral(", wmax"),
            generalText(m_wmax) });
}

void DMTDouble::emitValue()
{
    emit signalValue(m_val);
}
