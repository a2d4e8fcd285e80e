#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QElapsedTimer;
class QFile;
class QTextStream;

// Writes the telemetry samples of a monitor page into logs/VRCXGui.csv
// while the export switch is on: the first sample with the switch on
// truncates the file and writes a header for its phase count, every sample
// then one row; the first sample with the switch off closes the file. The
// file can then be copied elsewhere.
class MonitorExport : public QObject {
public:
    // Entries of each per-phase array.
    static constexpr int arraySize = 5;

    explicit MonitorExport(QObject* parent = nullptr);
    ~MonitorExport() override;

    // Rows keep the header's phase count: phases the sample lacks are 0,
    // phases beyond the header are left out.
    void appendSample(bool exportEnabled, const QString& device, int samplesInAvg, int maxPhases,
        double vIn, double vOut, const double iOut[arraySize], const double extTemp[arraySize],
        double intTemp, double vInAvg, double vOutAvg, const double iOutAvg[arraySize],
        const double extTempAvg[arraySize], double intTempAvg);
    // Copies the export file to the target, replacing it; false while an
    // export writes the file, when there is none or the copy failed.
    bool saveAs(const QString& target);
    // Truncates the file and starts the clock; on failure logs a warning
    // (once until an opening succeeds) and stays closed.
    void open();
    void close();

    bool isOpen() const { return stream != nullptr; }
    QString filePath() const { return path; }

    // Closes every open export; the number closed.
    static int closeAll();
    // Whether any exporter writes the file at that path.
    static bool isExporting(const QString& filePath);

private:
    void writeHeader();

    QFile* file = nullptr;
    QTextStream* stream = nullptr;
    QElapsedTimer* clock = nullptr;
    QString path;
    int headerPhases = 0;
    bool openFailed = false;
    QSet<QString> cutDevices; // devices with more phases than the header, logged once
};
