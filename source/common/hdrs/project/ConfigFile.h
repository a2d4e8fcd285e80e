#pragma once

#include <QDomElement>
#include <QDomNode>
#include <QMultiMap>
#include <QString>
#include <QHash>
#include <QStringList>

class CommonDataModel;
class DMTDouble;
class DMTValue;
class OtpMapBase;
class OtpValue;

// Reads and writes project files: one XML document with the values of a
// parameter model and of its OTP map. Writing and reading share one walk of
// the document whose direction is set by `loading`. Encoded copies hold the
// whole text as one text record of type 1.
class ConfigFile {
public:
    ConfigFile();
    ~ConfigFile();

    static const char* const rootTag; // "HKW-VRC-1921"

    // Writes the models to the file through a temporary file; the saved values
    // become the model's baseline only once the file is committed.
    bool save(QString fileName, CommonDataModel& model, OtpMapBase& otpMap, QStringList& groups,
        QString fwVersion);
    QString generateXml(const QString& rootTag, CommonDataModel& model, OtpMapBase& otpMap,
        QStringList& groups, QString fwVersion);
    bool load(QString fileName, CommonDataModel& model, OtpMapBase& otpMap, QStringList& groups,
        QString deviceModel);
    // Reads only the root attributes of a project file (device model and
    // versions), leaving every model alone. False with errorString set when
    // the file cannot be read, is not a project or is for a model the
    // catalogue does not know.
    bool readProjectInfo(const QString& fileName);

    bool decryptFile(const QString& fileName);
    bool encryptFile(const QString& fileName);
    bool reformatFile(const QString& fileName, QStringList& groups);

    void loadAliases();
    QStringList aliasNames(const QString& name) const;
    void att1921_ParamValue_Upgrade_(OtpValue& value);
    static bool isEncodedProjectText(const QString& text);

    QString fileName() const { return m_fileName; }
    QString fileVersion() const { return m_fileVersion; }
    QString fwVersion() const { return m_fwVersion; }
    QString guiVersion() const { return m_guiVersion; }
    QString deviceModel() const { return m_deviceModel; }
    QString errorString() const { return m_errorString; }
    const QMultiMap<QString, QString>& aliases() const { return m_aliases; }

private:
    void prepareWrite(QDomDocument& document, QDomElement& root, const QString& tag,
        CommonDataModel& model, OtpMapBase& otpMap, QStringList& groups, const QString& fwVersion);
    // Reads a whole text file; an encoded project is decoded. False with
    // errorString set when the file cannot be read or the record is damaged.
    bool readProjectText(const QString& fileName, QString& text, const QString& openError);
    // Parses project text; false with errorString set on a syntax error.
    bool parseProjectText(const QString& fileName, const QString& text, QDomDocument& document);
    // Writes text to fileName through a temporary file renamed on success.
    bool writeTextFile(const QString& fileName, const QString& text, const QString& openError);
    bool copyFile(const QString& fileName, bool encrypt);

    void walkDocument(QDomElement& root);
    void walkRootAttributes(QDomElement& root);
    void walkDataModel(QDomNode& section);
    void walkValue(QDomNode& element, DMTValue* value);
    void walkOtpParams(QDomNode& section);
    void walkOtpValue(QDomNode& element, OtpValue& value);
    // After a load: a found number that the recalculation moved only below
    // the file's own decimals is the file's number where the file wrote it
    // exactly, else the recalculated one.
    void keepFoundNumbers();

    QString m_fileName;
    QString m_fileVersion;
    QString m_fwVersion;
    QString m_guiVersion;
    QString m_deviceModel;
    QString m_errorString;
    QStringList* m_groups = nullptr;
    CommonDataModel* m_model = nullptr;
    OtpMapBase* m_otpMap = nullptr;
    bool m_loading = false;
    QMultiMap<QString, QString> m_aliases;
    QHash<QString, QString> m_newerNames; // aliasNames()' way up the table
    QDomDocument* m_document = nullptr; // the document being written
    // Numbers read by the running load, with the decimals of their text.
    // A number's text in the file: its decimals, and whether it was written
    // exactly (with fewer decimals than the writer gives, zeros trimmed).
    struct FoundText {
        int decimals;
        bool exact;
    };
    QHash<DMTDouble*, FoundText> m_foundNumbers;
};
