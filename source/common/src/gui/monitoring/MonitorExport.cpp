#include "MonitorExport.h"

#include "Globals.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTextStream>

#include <algorithm>

namespace {

QList<MonitorExport*>& registry()
{
    static QList<MonitorExport*> exporters;
    return exporters;
}

// "%g" as the C library prints it in the C locale, whatever the locale.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

int boundedPhases(int phases)
{
    return std::clamp(phases, 0, MonitorExport::arraySize);
}

// The first `count` entries of a per-phase array, 0 beyond what the sample has.
void appendPhases(QString& row, const double* values, int available, int count)
{
    for (int phase = 0; phase < count; ++phase) {
        row += phase < available ? number(values[phase]) : QStringLiteral("0");
        row += QLatin1Char(',');
    }
}

} // namespace

MonitorExport::MonitorExport(QObject* parent)
    : QObject(parent), path(applicationFolder() + QStringLiteral("/logs/VRCXGui.csv"))
{
    registry().append(this);
}

MonitorExport::~MonitorExport()
{
    close();
    registry().removeAll(this);
}

int MonitorExport::closeAll()
{
    int closed = 0;
    for (MonitorExport* exporter : qAsConst(registry())) {
        if (exporter->file) {
            exporter->close();
            ++closed;
        }
    }
    return closed;
}

bool MonitorExport::isExporting(const QString& filePath)
{
    const QFileInfo target(filePath);
    return std::any_of(registry().cbegin(), registry().cend(),
        [&target](MonitorExport* e) { return e->file && QFileInfo(e->path) == target; });
}

void MonitorExport::open()
{
    if (file || stream || clock)
        return;
    const QString folder = QFileInfo(path).absolutePath();
    auto* opened = new QFile(path);
    QString reason;
    if (!QDir().mkpath(folder))
        reason = QStringLiteral("cannot create the folder %1").arg(folder);
    else if (!opened->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        reason = opened->errorString();
    if (!reason.isEmpty()) {
        if (!openFailed)
            qWarning(
                "Cannot export monitoring data to %s: %s", qPrintable(path), qPrintable(reason));
        openFailed = true;
        delete opened;
        return;
    }
    openFailed = false;
    file = opened;
    stream = new QTextStream(file);
    stream->setCodec("UTF-8");
    clock = new QElapsedTimer();
    clock->start();
    cutDevices.clear();
}

void MonitorExport::close()
{
    if (stream) {
        stream->flush();
        delete stream;
        stream = nullptr;
    }
    if (file) {
        file->close();
        delete file;
        file = nullptr;
    }
    delete clock;
    clock = nullptr;
}

void MonitorExport::writeHeader()
{
    QString header = QStringLiteral("Time,Device,SamplesInAvg,MaxPhases,VIn,VOut,");
    const auto perPhase = [&header, this](const char* name) {
        for (int phase = 0; phase < headerPhases; ++phase)
            header += QString::fromLatin1(name).arg(phase) + QLatin1Char(',');
    };
    perPhase("IOut%1");
    perPhase("ExtTemp%1");
    header += QStringLiteral("IntTemp,VInAvg,VOutAvg,");
    perPhase("IOutAvg%1");
    perPhase("ExtTempAvg%1");
    header += QStringLiteral("IntTempAvg\n");
    *stream << header;
}

void MonitorExport::appendSample(bool exportEnabled, const QString& device, int samplesInAvg,
    int maxPhases, double vIn, double vOut, const double iOut[arraySize],
    const double extTemp[arraySize], double intTemp, double vInAvg, double vOutAvg,
    const double iOutAvg[arraySize], const double extTempAvg[arraySize], double intTempAvg)
{
    const int phases = boundedPhases(maxPhases);
    if (exportEnabled && !file) {
        open();
        if (stream) {
            headerPhases = phases;
            writeHeader();
        }
    }
    if (!exportEnabled) {
        // Switched off: the next opening may warn again.
        openFailed = false;
        if (file)
            close();
    }
    if (!stream || !clock)
        return;

    if (phases > headerPhases && !cutDevices.contains(device)) {
        cutDevices.insert(device);
        qWarning("Monitoring export: %s has %d phases, the file's header %d; its further "
                 "phases are left out",
            qPrintable(device), phases, headerPhases);
    }
    QString row = QString::number(clock->elapsed()) + QLatin1Char(',') + device + QLatin1Char(',')
        + QString::number(samplesInAvg) + QLatin1Char(',') + QString::number(maxPhases)
        + QLatin1Char(',') + number(vIn) + QLatin1Char(',') + number(vOut) + QLatin1Char(',');
    appendPhases(row, iOut, phases, headerPhases);
    appendPhases(row, extTemp, phases, headerPhases);
    row += number(intTemp) + QLatin1Char(',') + number(vInAvg) + QLatin1Char(',') + number(vOutAvg)
        + QLatin1Char(',');
    appendPhases(row, iOutAvg, phases, headerPhases);
    appendPhases(row, extTempAvg, phases, headerPhases);
    row += number(intTempAvg) + QLatin1Char('\n');
    *stream << row;
    // Line by line, so that the file can be read while it grows.
    stream->flush();
}

bool MonitorExport::saveAs(const QString& target)
{
    if (isExporting(path))
        return false;
    if (!QFile::exists(path))
        return false;
    // Removing the target first would delete the export itself.
    if (QFileInfo(target) == QFileInfo(path))
        return true;
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(path, target);
}
