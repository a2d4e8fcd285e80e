#include "PmBusScanTable.h"

#include "DMTHexCode.h"
#include "Helpers.h"
#include "PmBusModel.h"
#include "RegisterModel.h"

#include <QFile>

namespace PmBusScanTable {

namespace {

qint64 parsedNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 0);
    return ok ? value : 0;
}

template <typename T> bool varies(const QList<T>& column)
{
    for (const T& value : column) {
        if (!(value == column.first()))
            return true;
    }
    return false;
}

template <typename T> QString changedLineOf(const QList<QList<T>>& values, int repeat)
{
    QString line = QStringLiteral("==,CHANGED?");
    for (const QList<T>& column : values) {
        const QString verdict = varies(column) ? QStringLiteral(",VARIED") : QStringLiteral(",FIXED");
        for (int i = 0; i < repeat; ++i)
            line += verdict;
    }
    return line;
}

// "0x" and 8 upper-case hex digits of the value's 32 bits; past the end.
QChar* writeHex32(QChar* out, int value)
{
    static const char digits[] = "0123456789ABCDEF";
    const quint32 bits = quint32(value);
    *out++ = QLatin1Char('0');
    *out++ = QLatin1Char('x');
    for (int shift = 28; shift >= 0; shift -= 4)
        *out++ = QLatin1Char(digits[(bits >> shift) & 0xF]);
    return out;
}

// The value in signed decimal; past the end.
QChar* writeDecimal(QChar* out, int value)
{
    char text[12];
    int at = 12;
    qint64 rest = value;
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    do {
        text[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (negative)
        text[--at] = '-';
    while (at < 12)
        *out++ = QLatin1Char(text[at++]);
    return out;
}

} // namespace

Targets parseTargets(const QString& text, int maxTarget, const std::function<bool(int)>& inRange,
    TargetError singleAbove)
{
    Targets targets;
    const auto outside = [maxTarget](qint64 value) { return value < 0 || value > maxTarget; };
    for (const QString& entry : text.split(QLatin1Char(','))) {
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            const qint64 code = parsedNumber(entry);
            if (outside(code)) {
                targets.error = code > maxTarget ? singleAbove : TargetError::OutOfBounds;
                break;
            }
            targets.codes << int(code);
            continue;
        }
        const qint64 first = parsedNumber(entry.left(colon));
        const qint64 last = parsedNumber(entry.mid(colon + 1));
        if (outside(first) || outside(last)) {
            targets.error = TargetError::OutOfBounds;
            break;
        }
        if (last < first) {
            targets.error = TargetError::ReversedRange;
            break;
        }
        for (int code = int(first); code <= int(last); ++code) {
            if (!inRange || inRange(code))
                targets.codes << code;
        }
    }
    if (targets.error != TargetError::None)
        targets.codes.clear();
    return targets;
}

Targets parsePmBusCodes(const QString& text, const PmBusModelBase& model)
{
    return parseTargets(
        text, 0xFF, [&model](int code) { return model.findCommand(code) != nullptr; });
}

Targets parseRegisterAddresses(const QString& text, const RegisterModelBase& model)
{
    // The named addresses are looked up once: a range may cover the whole
    // 16-bit space.
    QSet<int> named;
    bool looked = false;
    return parseTargets(
        text, 0xFFFF,
        [&](int address) {
            if (address < 0x80)
                return true;
            if (!looked) {
                named = model.getNamedAddresses();
                looked = true;
            }
            return named.contains(address);
        },
        TargetError::AboveLargest);
}

QString pmBusHeading(int code, const PmBusModelBase* model)
{
    const DMTHexCode* command = model ? model->findCommand(code) : nullptr;
    return toHexString(code, 2, true) + QLatin1Char('/')
        + (command ? command->name() : QStringLiteral("??"));
}

QString buildCsv(
    const QStringList& headings, const QList<QList<QString>>& values, const QList<int>& elapsedMs)
{
    int size = 16 + 24 * headings.size();
    for (const QList<QString>& column : values) {
        for (const QString& value : column)
            size += value.size() + 1;
    }
    QString csv;
    csv.reserve(size + 16 * elapsedMs.size());
    csv += QStringLiteral("Loop,ElapsedMS");
    for (const QString& heading : headings) {
        csv += QLatin1Char(',');
        csv += heading;
    }
    for (int pass = 0; pass < elapsedMs.size(); ++pass) {
        csv += QLatin1Char('\n');
        csv += QString::number(pass);
        csv += QLatin1Char(',');
        csv += QString::number(elapsedMs.at(pass));
        for (int column = 0; column < headings.size(); ++column) {
            csv += QLatin1Char(',');
            if (column < values.size() && pass < values.at(column).size())
                csv += values.at(column).at(pass);
        }
    }
    return csv;
}

QString changedLine(const QList<QList<QString>>& values, int repeat)
{
    return changedLineOf(values, repeat);
}

QString changedLine(const QList<QList<int>>& values, int repeat)
{
    return changedLineOf(values, repeat);
}

QString pmBusScanCsv(const QList<int>& codes, const QList<QList<QString>>& values,
    const QList<int>& elapsedMs, const PmBusModelBase* model)
{
    QStringList headings;
    for (int code : codes)
        headings << pmBusHeading(code, model);
    // Every code has its column, whatever the reply holds.
    QList<QList<QString>> columns = values.mid(0, codes.size());
    while (columns.size() < codes.size())
        columns << QList<QString>();
    return buildCsv(headings, columns, elapsedMs) + QLatin1Char('\n') + changedLine(columns);
}

QString registerScanCsv(const QList<int>& addresses, const QList<QList<int>>& values,
    const QList<int>& elapsedMs, const std::function<QString(int)>& registerName)
{
    QList<QList<int>> columns = values.mid(0, addresses.size());
    while (columns.size() < addresses.size())
        columns << QList<int>();

    // Rows are written in place: at most 24 characters of pass and time, at
    // most 23 per register ("," 10 hex "," 11 decimal).
    const int rowBound = 24 + 23 * columns.size();
    QString csv;
    csv.reserve(int(qMin<qint64>(
        64 + 48 * qint64(addresses.size()) + qint64(elapsedMs.size()) * rowBound, 1 << 28)));
    csv += QStringLiteral("Loop,ElapsedMS");
    for (int address : addresses) {
        const QString heading = toHexString(address, 4, true) + QLatin1Char('/')
            + (registerName ? registerName(address) : QString());
        csv += QLatin1Char(',');
        csv += heading;
        csv += QLatin1Char(',');
        csv += heading;
    }
    for (int pass = 0; pass < elapsedMs.size(); ++pass) {
        const int at = csv.size();
        csv.resize(at + rowBound);
        QChar* const row = csv.data() + at;
        QChar* out = row;
        *out++ = QLatin1Char('\n');
        out = writeDecimal(out, pass);
        *out++ = QLatin1Char(',');
        out = writeDecimal(out, elapsedMs.at(pass));
        for (const QList<int>& column : qAsConst(columns)) {
            *out++ = QLatin1Char(',');
            if (pass >= column.size()) {
                // A pass that failed on the way has no values.
                *out++ = QLatin1Char(',');
                continue;
            }
            const int value = column.at(pass);
            out = writeHex32(out, value);
            *out++ = QLatin1Char(',');
            out = writeDecimal(out, value);
        }
        csv.resize(at + int(out - row));
    }
    csv += QLatin1Char('\n');
    csv += changedLine(columns, 2);
    return csv;
}

bool writeCsvFile(const QString& fileName, const QString& csv, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = csv.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    error = written ? QString() : file.errorString();
    file.close();
    return written;
}

} // namespace PmBusScanTable
