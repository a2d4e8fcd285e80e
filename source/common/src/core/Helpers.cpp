#include "Helpers.h"

#include "DataConverter.h"

#include <QDebug>
#include <QRegularExpression>
#include <QThread>

#include <cmath>
#include <vector>

namespace {

const QString imageFolder = QStringLiteral(":/output/images/");
const QChar infinitySign(0x221E);

// 1e200 in fixed-point notation: the text that stands for infinity.
const QString& infinityNumberText()
{
    static const QString text = QString::number(1e200, 'f', 0);
    return text;
}

// Series from E24 up are kept with the values on E12 positions first: the
// positions 0, m, 2m, ... then 1, m + 1, ... with m = n / 12.
std::vector<int> interleaved(const std::vector<int>& ascending)
{
    const size_t m = ascending.size() / 12;
    std::vector<int> ordered;
    ordered.reserve(ascending.size());
    for (size_t start = 0; start < m; ++start) {
        for (size_t p = start; p < ascending.size(); p += m)
            ordered.push_back(ascending[p]);
    }
    return ordered;
}

const std::vector<int>* seriesTable(int series)
{
    static const std::vector<int> e6 { 10, 15, 22, 33, 47, 68 };
    static const std::vector<int> e12 { 10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82 };
    static const std::vector<int> e24 = interleaved({ 10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27,
        30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91 });
    static const std::vector<int> e48
        = interleaved({ 100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196,
            205, 215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
            464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953 });
    static const std::vector<int> e96 = interleaved({ 100, 102, 105, 107, 110, 113, 115, 118, 121,
        124, 127, 130, 133, 137, 140, 143, 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187,
        191, 196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287,
        294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442,
        453, 464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681,
        698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976 });
    switch (series) {
    case 6:
        return &e6;
    case 12:
        return &e12;
    case 24:
        return &e24;
    case 48:
        return &e48;
    case 96:
        return &e96;
    default:
        return nullptr;
    }
}

} // namespace

QString getImagePath(const QString& name)
{
    if (name.contains(imageFolder))
        return name;
    return imageFolder + name;
}

QString getImageTag(const QString& name)
{
    return QStringLiteral("<img src=\"") + getImagePath(name) + QStringLiteral("\" />");
}

QString getCompanyName()
{
    return QStringLiteral("Vexal");
}

QString getProductName()
{
    return QStringLiteral("Quorvant Pelmora");
}

QString getApplicationVersion()
{
    return QStringLiteral("1.2.0 (Build 2337,5)");
}

QString getApplicationName()
{
    const QString product = getProductName();
    const QString maker = getCompanyName();
    if (!product.contains(maker))
        return QStringLiteral("%1 %2").arg(maker, product);
    return product;
}

QString getCalcTypeText(int calcType)
{
    switch (calcType) {
    case 2:
        return QStringLiteral("Steady State");
    case 3:
        return QStringLiteral("Transient");
    default:
        return QStringLiteral("unexpected-calcType");
    }
}

QString getCalcModeText(int calcType, bool calculate)
{
    return QStringLiteral("%1 %2").arg(getCalcTypeText(calcType),
        calculate ? QStringLiteral("calculate") : QStringLiteral("analyze"));
}

bool removeFile(QFile& file)
{
    if (!file.exists())
        return true;
#ifdef Q_OS_WIN
    // A read-only file cannot be deleted on Windows: lift the flag first.
    const QFileDevice::Permissions previous = file.permissions();
    file.setPermissions(previous | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (file.remove())
        return true;
    file.setPermissions(previous);
    return false;
#else
    // On POSIX, removal depends on the folder, not on the file's mode.
    return file.remove();
#endif
}

QString getProjectFileExtension()
{
    return QStringLiteral("app");
}

QString getFilterSeparator()
{
    return QStringLiteral(";;");
}

QFileDialog::Options getFileDialogOptions()
{
    return QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog;
}

QString appendFilterExtension(const QString& fileName, const QString& selectedFilter)
{
    if (fileName.isEmpty() || selectedFilter.isEmpty())
        return fileName;
    static const QRegularExpression pattern(QStringLiteral(".*\\(\\*(.*)\\)"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    if (!match.hasMatch())
        return fileName;
    const QString extension = match.captured(1);
    if (!extension.contains(QLatin1Char('*')) && !fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName + extension;
    return fileName;
}

QString getSelectedFilter(const QString& filters, const QString& suffix)
{
    const QString wanted
        = suffix.isEmpty() ? QStringLiteral("(*)") : QStringLiteral("(*.%1)").arg(suffix);
    const QStringList pieces = filters.simplified().split(getFilterSeparator(), Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        if (piece.contains(wanted))
            return piece;
    }
    return pieces.first();
}

void sleep_msecs(unsigned long msecs)
{
    if (msecs > 20)
        qCritical().noquote() << QStringLiteral("Performing sleep for %1 miliseconds").arg(msecs);
    QThread::msleep(msecs);
}

double nonZeroOr(double value, double fallback)
{
    return value == 0 ? fallback : value;
}

int getSignedByteCount(int value)
{
    if (value >= -128 && value <= 127)
        return 1;
    if (value >= -32768 && value <= 32767)
        return 2;
    if (value >= -8388608 && value <= 8388607)
        return 3;
    return 4;
}

int twosComplementToInt(const QString& number, int width)
{
    width &= 0xFF;
    bool ok = false;
    const qlonglong value = number.toLongLong(&ok, 0);
    if (!ok)
        return 0;

    QString binary = QString::number(qulonglong(value), 2).rightJustified(width, QLatin1Char('0'));
    if (binary.startsWith(QLatin1Char('1'))) {
        for (QChar& digit : binary)
            digit = digit == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
        return int(~binary.toULongLong(nullptr, 2));
    }
    return int(binary.toULongLong(nullptr, 2));
}

QString toHexString(int value, int digits, bool prefix)
{
    const QString hex = QString::number(qulonglong(qlonglong(value)), 16)
                            .toUpper()
                            .rightJustified(digits, QLatin1Char('0'));
    const QString cut = hex.right(qMax(digits, 0));
    return prefix ? QStringLiteral("0x") + cut : cut;
}

QString toDecHexString(int value, int digits, bool decimalFirst)
{
    const QString decimal = QString::number(value);
    const QString hex = toHexString(value, digits, true);
    return decimalFirst ? QStringLiteral("%1 (%2)").arg(decimal, hex)
                        : QStringLiteral("%1 (%2)").arg(hex, decimal);
}

QString toBinaryString(int value, int digits, bool grouping)
{
    const QString binary = QString::number(qulonglong(qlonglong(value)), 2)
                               .rightJustified(digits, QLatin1Char('0'))
                               .right(qMax(digits, 0));
    if (!grouping)
        return QStringLiteral("0b") + binary;

    QString grouped;
    for (int i = 0; i < binary.size(); ++i) {
        grouped += binary.at(i);
        if ((i + 1) % 4 == 0 && i + 1 < binary.size())
            grouped += QLatin1Char(' ');
    }
    return QStringLiteral("0b") + grouped;
}

int decodeLinearExponent(int value)
{
    return twosComplementToInt(toHexString(value & 0x1F, 2, true), 5);
}

QString getQuickConversionsToolTip(int raw, int exponent)
{
    const DataConverter converter;
    return QStringLiteral("<h3>Quick conversions:</h3><ul><pre>"
                          "<li><b>decimal    </b> = %1</li>"
                          "<li><b>hexadecimal</b> = %2</li>"
                          "<li><b>Linear L11 </b> = %3</li>"
                          "<li><b>Linear L16 </b> = %4</li>"
                          "<li><b>Linear L16S</b> = %5</li></pre></ul>")
        .arg(QString::number(raw), toHexString(raw, 4, true),
            QString::number(converter.fromLinearL11(qint16(quint16(raw & 0xFFFF))), 'g', 6),
            QString::number(converter.fromLinearL16(raw, exponent), 'g', 6),
            QString::number(converter.fromLinearL16S(raw, exponent), 'g', 6));
}

QString replaceInfinity(const QString& text, bool toNumber)
{
    QString result = text;
    if (toNumber)
        result.replace(infinitySign, infinityNumberText());
    else
        result.replace(infinityNumberText(), QString(infinitySign));
    return result;
}

double roundToESeries(int series, double value)
{
    const std::vector<int>* table = seriesTable(series);
    if (!table || !(value > 0))
        return 0;

    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    const double base = table->front();
    const double scaled = value * base / decade;

    double kept = 10 * base;
    for (int candidate : *table) {
        if (std::abs(candidate - scaled) < std::abs(kept - scaled))
            kept = candidate;
    }
    return kept * decade / base;
}
