#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class QTextStream;
class RomFileLayout;

// The content of one ROM image file (its words and metadata), read and
// written in six line formats chosen by the file-name suffix: "rom", "prod",
// "i8hex", "i8hexc", "srec" and "srecc".
class RomFile {
    Q_DECLARE_TR_FUNCTIONS(RomFile)
public:
    RomFile();

    bool setup(const QString& fileName, const QString& model, const QString& revision,
        const QString& guiExport);
    void setMetadataFormat();
    static QString getFileFilter();
    static int checksum(const QString& line, int from, int to, int type);

    const QString& getError() const { return error; }
    const QString& getMfrRevision() const { return mfrRevision; }
    const QString& getModel() const { return model; }
    const QString& getGuiExport() const { return guiExport; }
    const QString& getFirmwarePackage() const { return fwPackage; }
    const QString& getFirmwarePackageRev() const { return fwPackageRev; }
    const QString& getFirmwareVersion() const { return fwVersion; }
    const QString& getFirmwarePatchLevel() const { return fwPatchLevel; }
    const QString& getFileTag() const { return fileTag; }
    const QString& getFileFormat() const { return fileFormat; }
    const QString& getFileHeader() const { return fileHeader; }
    const QMap<QString, QString>& getMetadata() const { return metadata; }
    const QList<QPair<int, int>>& getRecords() const { return records; }

    bool setOtpData(const QMap<int, int>& otpData, const QString& revision);
    bool getOtpData(QMap<int, int>& otpData) const;
    bool process(const RomFileLayout& layout, const QList<QPair<int, int>>& in,
        QList<QPair<int, int>>& out) const;
    bool readFile(const QString& fileName);
    bool writeStream(QTextStream& stream);
    bool writeFile(const QString& fileName);
    bool writeString(QString& text, const QMap<int, int>& otpData, const QString& model,
        const QString& revision);
    bool load(const QString& fileName, QMap<int, int>& otpData);
    bool load(const QString& fileName);
    bool save(const QString& fileName, const QMap<int, int>& otpData, const QString& model,
        const QString& revision, const QString& guiExport);
    bool save(const QString& fileName);

private:
    bool readRecordLine(const QString& line, QList<QPair<int, int>>& words);
    bool readRomLine(const QString& line, QList<QPair<int, int>>& words) const;
    bool readI8HexLine(const QString& line, QList<QPair<int, int>>& words);
    bool readSRecordLine(const QString& line, QList<QPair<int, int>>& words);
    void buildText(QString& out);
    void parseHeader();
    void deriveFromMetadata();
    QString headerText(const QList<QPair<int, int>>& processed, const QString& mfrId,
        const QString& mfrModel, const QString& mfrConfigId) const;

    QList<QPair<int, int>> records;
    QMap<QString, QString> metadata;
    QString error;
    QString mfrRevision;
    QString model;
    QString guiExport;
    QString fwPackage;
    QString fwPackageRev;
    QString fwVersion;
    QString fwPatchLevel;
    QString fileTag;
    QString fileFormat;
    QString fileHeader;
    QString commentPrefix;
    bool recordComments = false;
    bool headerEnabled = true;
    int chunkSize = -1;
    double maxFileFormat = 2.99;
    int format = 0;

    // Reading state of the current file.
    bool endOfFileSeen = false;
    int sRecordCount = 0;
};
