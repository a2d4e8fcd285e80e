#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// The text files a compensator calculation leaves in the logs folder, read
// without any chart: curves (series files), pole and zero groups (marker
// files) and the loop-gain figures (parameter files). Each reader returns
// plain records and appends its log messages to a list; the caller logs them.

struct SBodePoint {
    double frequency = 0;
    double magnitude = 0;
    double phase = 0;
};

struct SBodeSeries {
    QString name;
    QString header;
    QVector<SBodePoint> points;
};

struct SBodeMarkers {
    enum Kind { Pole = 0, Zero = 1 };
    QString name;
    int kind = Pole;
    QList<double> frequencies;
};

// The margins of a parameter file; valid when its data line had four fields.
struct SBodeMargins {
    bool valid = false;
    double gainMargin = 0;
    double gainMarginFrequency = 0;
    double phaseMargin = 0;
    double phaseMarginFrequency = 0;
};

namespace BodeResults {

// Layout of a parameter file. Any int converts to it; a value outside the
// list below names no layout.
enum ParamFileType : int {
    GainPhaseMarginFile = 0, // "Gain & Phase Margin Values"
    VoltageLoopGainFile = 1, // "(Non-AVP|AVP) Loop Gain Parameters"
    CurrentLoopGainFile = 2, // "Current Loop Gain Parameters"
};

// One chart's file set; an empty name means the set has no such file.
struct FileSet {
    const char* plotName;
    const char* seriesFile;
    const char* markerFile;
    const char* paramsFile;
    ParamFileType kind;
};

// Every file set a calculation may leave, in the order the pages chart them.
extern const std::array<FileSet, 5> fileSets;

// Deletes the files of every set from the folder and nothing else. True when
// none of them is left.
bool removeResultFiles(const QString& folder);

// The lines of a file, trimmed, each decoded as UTF-8 up to its first NUL;
// none when the file is missing or cannot be opened.
QStringList readLines(const QString& path);

// A field as a C-locale number; false for text, NaN and infinities.
bool readNumber(const QString& field, double* value);

// The curves of a series file. Each block reports at most warningLimit - 1
// malformed lines.
QList<SBodeSeries> readSeries(const QString& path, int warningLimit, QStringList* warnings);

// The pole and zero groups of a marker file.
QList<SBodeMarkers> readMarkers(const QString& path, QStringList* warnings);

// The first section of the kind's title in a parameter file.
SBodeMargins readMargins(const QString& path, ParamFileType kind, QStringList* warnings);

// The one-line summary of valid margins.
QString marginSummary(const SBodeMargins& margins);

} // namespace BodeResults
