#include "BodeResultFiles.h"

#include "Helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace BodeResults {

// Plot names are shown on the pages: translate them under "BodeChart".
const std::array<FileSet, 5> fileSets = { {
    { QT_TRANSLATE_NOOP("BodeChart", "OpenLoop and ClosedLoop"), "Output Impedance Curves.txt", "",
        "", GainPhaseMarginFile },
    { QT_TRANSLATE_NOOP("BodeChart", "Loop Gain"), "LoopRelated.txt", "", "AVP_CBC_Parameters.txt",
        VoltageLoopGainFile },
    { QT_TRANSLATE_NOOP("BodeChart", "CBC Loop Gain"), "CBC-Loop Gain.txt", "",
        "AVP_CBC_Parameters.txt", CurrentLoopGainFile },
    { QT_TRANSLATE_NOOP("BodeChart", "Single Phase"), "SinglePhaseGraphs.txt",
        "ZeroPoleLocations_SinglePhase.txt", "GainPhaseMargins_SinglePhase.txt",
        GainPhaseMarginFile },
    { QT_TRANSLATE_NOOP("BodeChart", "N Phase"), "nPhaseGraphs.txt", "ZeroPoleLocations_nPhase.txt",
        "GainPhaseMargins_nPhase.txt", GainPhaseMarginFile },
} };

namespace {

QStringList splitFields(const QString& line)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return line.split(whiteSpace, Qt::SkipEmptyParts);
}

QString malformedLine(const QString& path, const QString& line)
{
    return QStringLiteral("Filename %1, incorrectly formatted line (%2)").arg(path, line);
}

QString conversionFailed(const QString& path, const QString& line)
{
    return QStringLiteral("Filename %1, conversion to numeric failed (%2)").arg(path, line);
}

// The first non-empty line from the index on, or the line count.
int firstNonEmpty(const QStringList& lines, int index)
{
    while (index < lines.size() && lines.at(index).isEmpty())
        ++index;
    return index;
}

void addWarning(QStringList* warnings, const QString& text)
{
    if (warnings)
        warnings->append(text);
}

QString titlePattern(ParamFileType kind)
{
    switch (kind) {
    case GainPhaseMarginFile:
        return QStringLiteral("Gain & Phase Margin Values");
    case VoltageLoopGainFile:
        return QStringLiteral("(Non-AVP|AVP) Loop Gain Parameters");
    case CurrentLoopGainFile:
        return QStringLiteral("Current Loop Gain Parameters");
    }
    return QString();
}

} // namespace

bool removeResultFiles(const QString& folder)
{
    QSet<QString> names;
    for (const FileSet& set : fileSets) {
        for (const char* name : { set.seriesFile, set.markerFile, set.paramsFile }) {
            if (*name)
                names.insert(QString::fromLatin1(name));
        }
    }
    const QDir dir(folder);
    bool removed = true;
    for (const QString& name : qAsConst(names)) {
        QFile file(dir.filePath(name));
        removed = removeFile(file) && removed;
    }
    return removed;
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        const int nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        lines.append(QString::fromUtf8(raw).trimmed());
    }
    return lines;
}

bool readNumber(const QString& field, double* value)
{
    bool ok = false;
    const double number = field.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

QList<SBodeSeries> readSeries(const QString& path, int warningLimit, QStringList* warnings)
{
    const QStringList lines = readLines(path);
    QList<SBodeSeries> blocks;
    const int count = lines.size();
    for (int i = firstNonEmpty(lines, 0); i < count; i = firstNonEmpty(lines, i)) {
        SBodeSeries block;
        block.name = lines.at(i++);
        if (i < count)
            block.header = lines.at(i++);
        int allowance = warningLimit;
        for (; i < count && !lines.at(i).isEmpty(); ++i) {
            const QString& line = lines.at(i);
            const QStringList fields = splitFields(line);
            if (fields.size() != 3) {
                if (--allowance > 0)
                    addWarning(warnings, malformedLine(path, line));
                continue;
            }
            SBodePoint point;
            if (!readNumber(fields.at(0), &point.frequency)
                || !readNumber(fields.at(1), &point.magnitude)
                || !readNumber(fields.at(2), &point.phase)) {
                if (--allowance > 0)
                    addWarning(warnings, conversionFailed(path, line));
                continue;
            }
            block.points.append(point);
        }
        blocks.append(block);
    }
    return blocks;
}

QList<SBodeMarkers> readMarkers(const QString& path, QStringList* warnings)
{
    const QStringList lines = readLines(path);
    QList<SBodeMarkers> groups;
    const int count = lines.size();
    for (int i = firstNonEmpty(lines, 0); i < count; i = firstNonEmpty(lines, i + 3)) {
        SBodeMarkers group;
        const QStringList header = splitFields(lines.at(i));
        if (header.size() == 2) {
            group.name = header.at(0);
            group.name.remove(QStringLiteral("_nP"));
            group.kind = header.at(1).contains(QLatin1String("zero"), Qt::CaseInsensitive)
                ? SBodeMarkers::Zero
                : SBodeMarkers::Pole;
        } else {
            addWarning(warnings, malformedLine(path, lines.at(i)));
        }
        if (i + 1 < count) {
            for (const QString& field : splitFields(lines.at(i + 1))) {
                double frequency = 0;
                if (readNumber(field, &frequency) && !group.frequencies.contains(frequency))
                    group.frequencies.append(frequency);
            }
        }
        groups.append(group);
    }
    return groups;
}

SBodeMargins readMargins(const QString& path, ParamFileType kind, QStringList* warnings)
{
    const QString pattern = titlePattern(kind);
    if (pattern.isEmpty())
        return {};
    const QRegularExpression title(QRegularExpression::anchoredPattern(pattern));
    const QStringList lines = readLines(path);
    int titleLine = 0;
    while (titleLine < lines.size() && !title.match(lines.at(titleLine)).hasMatch())
        ++titleLine;
    const int dataLine = titleLine + 2;
    if (dataLine >= lines.size())
        return {};

    const QStringList fields = splitFields(lines.at(dataLine));
    if (fields.size() != 4) {
        addWarning(warnings, malformedLine(path, lines.at(dataLine)));
        return {};
    }
    double values[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (!readNumber(fields.at(k), &values[k]))
            values[k] = 0;
    }
    SBodeMargins margins;
    margins.valid = true;
    margins.gainMargin = values[0];
    margins.gainMarginFrequency = values[1];
    margins.phaseMargin = values[2];
    margins.phaseMarginFrequency = values[3];
    return margins;
}

QString marginSummary(const SBodeMargins& margins)
{
    return QCoreApplication::translate("BodeChart",
        "<center><p style=\"font-size:12px\"><b>Gm</b> = %1 dB (at %2 Hz), <b>Pm</b> = %3 deg "
        "(at %4 Hz)</p></center>")
        .arg(QString::number(margins.gainMargin, 'f', 2),
            QString::number(margins.gainMarginFrequency, 'E', 2),
            QString::number(margins.phaseMargin, 'f', 2),
            QString::number(margins.phaseMarginFrequency, 'E', 2));
}

} // namespace BodeResults
