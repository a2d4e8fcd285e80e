#include "ConfigFile.h"

#include "BusyState.h"
#include "CommonDataModel.h"
#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "Globals.h"
#include "Helpers.h"
#include "OtpMap.h"
#include "ProjectXmlWriter.h"
#include "Settings.h"
#include "TextRecord.h"
#include "VendorManager.h"

#include <QDebug>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cmath>

namespace {

const QString dataModelTag = QStringLiteral("DATA_MODEL");
const QString otpParamsTag = QStringLiteral("ALL_OTP_PARAMS");

// "yes" and "no" (any case) as "1" and "0"; other texts unchanged.
QString yesNoAsDigit(const QString& text)
{
    if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return text;
}

// An encoded project is one Base64 record (blanks and line ends allowed).
// Text with other characters is no record: read as it is, an XML file of
// another kind gets the format error instead of a checksum complaint.
bool isRecordText(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool base64 = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')
            || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=';
        if (!base64 && u != ' ' && u != '\t' && u != '\r' && u != '\n')
            return false;
    }
    return true;
}

// Decimals a number is written with: two beyond its precision, also for a
// whole-number precision, so a number read from a device in finer steps than
// it shows (an offset of 600.46875 mV shown as 600) keeps them. A negative
// precision (a number shown unrounded) is passed on as it is.
int writtenDecimals(int precision)
{
    return precision >= 0 ? precision + 2 : precision;
}

// Decimals after the point of a number's text.
int decimalsOf(const QString& text)
{
    const int point = text.indexOf(QLatin1Char('.'));
    int digits = 0;
    for (int i = point + 1; point >= 0 && i < text.size() && text.at(i).isDigit(); ++i)
        ++digits;
    return digits;
}

// Projects stay far below this (a dump of every value is some 100 kB, and an
// encoded record carries at most 16 MiB of text); a larger file is no project
// and is refused before it is read, as read whole it would exhaust memory.
constexpr qint64 maxProjectFileBytes = 16 * 1024 * 1024;

// The refusal of a file too large to be a project; empty when it is not.
QString tooLargeError(const QFile& file)
{
    if (file.size() <= maxProjectFileBytes)
        return QString();
    return QObject::tr("File %1 is too large for a project file").arg(file.fileName());
}

// A project nests three deep. The document parser descends once per level on
// the stack, so some ten thousand nested elements (well within the size limit)
// overflow it; deeper texts are refused before they reach it.
constexpr int maxElementDepth = 256;

// As findTooDeep, with the stream parser: for texts with a document type,
// whose entities can hold elements of their own.
bool findTooDeepByParsing(const QString& text, int& line, int& column)
{
    QXmlStreamReader reader(text);
    // As the document is parsed: prefixes are part of the names.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > maxElementDepth) {
            line = int(reader.lineNumber());
            column = int(reader.columnNumber());
            return true;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

// Where the text first nests deeper than maxElementDepth; false when it does
// not (a text that is no XML is left to the document parser to report). Reads
// the tags alone, a fraction of a parse; a document type goes to the parser.
bool findTooDeep(const QString& text, int& line, int& column)
{
    const QStringView view(text);
    const qsizetype size = view.size();
    int depth = 0;
    for (qsizetype at = view.indexOf(u'<'); at >= 0 && at + 1 < size;
         at = view.indexOf(u'<', at + 1)) {
        const QStringView rest = view.mid(at + 1);
        if (rest.startsWith(u"!--") || rest.startsWith(u"![CDATA[") || rest.startsWith(u'?')) {
            const QStringView close = rest.startsWith(u"!--") ? QStringView(u"-->")
                : rest.startsWith(u'?')                       ? QStringView(u"?>")
                                                              : QStringView(u"]]>");
            const qsizetype end = view.indexOf(close, at + 1);
            if (end < 0)
                return false;
            at = end;
            continue;
        }
        if (rest.startsWith(u'!'))
            return findTooDeepByParsing(text, line, column);
        // To the end of the tag, past quoted attribute values.
        qsizetype end = at + 1;
        QChar quote;
        for (; end < size; ++end) {
            const QChar c = view.at(end);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        if (end == size)
            return false;
        if (rest.startsWith(u'/')) {
            --depth;
        } else if (view.at(end - 1) != u'/' && ++depth > maxElementDepth) {
            const QStringView before = view.left(at);
            line = int(before.count(u'\n')) + 1;
            column = int(at - before.lastIndexOf(u'\n'));
            return true;
        }
        at = end;
    }
    return false;
}

// Keeps the whole calling sequence busy, whatever way it leaves.
struct BusyScope {
    BusyScope() { setApplicationBusy(true); }
    ~BusyScope() { setApplicationBusy(false); }
};

} // namespace

const char* const ConfigFile::rootTag = "HKW-VRC-1921";

ConfigFile::ConfigFile()
    : m_fileName(QLatin1String(""))
    , m_fileVersion(QLatin1String(""))
    , m_fwVersion(QLatin1String(""))
    , m_guiVersion(QLatin1String(""))
    , m_deviceModel(QLatin1String(""))
    , m_errorString(QLatin1String(""))
{ }

ConfigFile::~ConfigFile() = default;

bool ConfigFile::isEncodedProjectText(const QString& text)
{
    return !text.contains(QLatin1String(rootTag), Qt::CaseInsensitive);
}

void ConfigFile::prepareWrite(QDomDocument& document, QDomElement& root, const QString& tag,
    CommonDataModel& model, OtpMapBase& otpMap, QStringList& groups, const QString& fwVersion)
{
    m_errorString.clear();
    root = document.createElement(tag);
    document.appendChild(root);
    m_fileVersion = QStringLiteral("1.0");
    m_fwVersion = fwVersion;
    m_guiVersion = getApplicationVersion();
    m_deviceModel = globalDeviceModel.toString();
    m_loading = false;
    m_groups = &groups;
    m_model = &model;
    m_otpMap = &otpMap;
    m_document = &document;
    walkDocument(root);
    m_document = nullptr;
}

bool ConfigFile::save(QString fileName, CommonDataModel& model, OtpMapBase& otpMap,
    QStringList& groups, QString fwVersion)
{
    m_fileName = fileName;
    QDomDocument document;
    QDomElement root;
    prepareWrite(document, root, QLatin1String(rootTag), model, otpMap, groups, fwVersion);
    const QString text = projectXmlText(document);
    qDebug().noquote()
        << QStringLiteral("Dumping raw project file %1 on save:\n%2").arg(fileName, text);

    // Written beside the old file and renamed over it only when complete: a
    // failed write keeps both the old file and the model's edited marks.
    if (!writeTextFile(fileName, text, QObject::tr("Failed to open %1 for writing")))
        return false;

    model.stopHistory();
    model.resetDefaults();
    model.startHistory();
    return true;
}

QString ConfigFile::generateXml(const QString& rootTag, CommonDataModel& model, OtpMapBase& otpMap,
    QStringList& groups, QString fwVersion)
{
    QDomDocument document;
    QDomElement root;
    prepareWrite(document, root, rootTag, model, otpMap, groups, fwVersion);
    return projectXmlText(document);
}

bool ConfigFile::writeTextFile(
    const QString& fileName, const QString& text, const QString& openError)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        m_errorString = openError.arg(fileName);
        return false;
    }
    QTextStream out(&file);
    out << text;
    out.flush();
    if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        m_errorString = QObject::tr("Failed to write %1: %2").arg(fileName, file.errorString());
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        m_errorString = QObject::tr("Failed to write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool ConfigFile::readProjectText(const QString& fileName, QString& text, const QString& openError)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_errorString = openError.arg(fileName);
        return false;
    }
    m_errorString = tooLargeError(file);
    if (!m_errorString.isEmpty())
        return false;
    QTextStream in(&file);
    text = in.readAll();
    file.close();
    if (isEncodedProjectText(text) && isRecordText(text)) {
        QString error;
        text = decryptText(text, 1, error);
        if (!error.isEmpty()) {
            // A damaged record is refused, not parsed.
            m_errorString = error;
            return false;
        }
    }
    return true;
}

bool ConfigFile::parseProjectText(
    const QString& fileName, const QString& text, QDomDocument& document)
{
    QString parseError;
    int line = 0;
    int column = 0;
    if (findTooDeep(text, line, column))
        parseError = QObject::tr("elements nested deeper than %1 levels").arg(maxElementDepth);
    else if (document.setContent(text, false, &parseError, &line, &column))
        return true;
    m_errorString = QObject::tr("Failed to parse %1 at line %2 column %3, reason %4")
                        .arg(fileName)
                        .arg(line)
                        .arg(column)
                        .arg(parseError);
    return false;
}

bool ConfigFile::load(QString fileName, CommonDataModel& model, OtpMapBase& otpMap,
    QStringList& groups, QString deviceModel)
{
    BusyScope busy;
    loadAliases();
    m_errorString.clear();

    QString text;
    if (!readProjectText(fileName, text, QObject::tr("Failed to open %1 for reading")))
        return false;
    // Streamed into the message: the text is the whole file, not copied
    // once more beside it.
    qDebug().noquote().nospace() << "Dumping raw project file " << fileName << " on load:\n"
                                 << text;

    QDomDocument document;
    if (!parseProjectText(fileName, text, document))
        return false;
    QDomElement root = document.documentElement();
    if (root.tagName().compare(QLatin1String(rootTag), Qt::CaseInsensitive) != 0) {
        m_errorString
            = QObject::tr("File %1 is not a power configuration file (unknown root element)")
                  .arg(fileName);
        return false;
    }
    const QString fileModel = root.attribute(QStringLiteral("deviceModel"));
    const QString shortName = QFileInfo(fileName).fileName();
    if (!VendorManager::getModelMap().contains(fileModel)) {
        m_errorString = QObject::tr("File '%1' is for device model %2.\n\nIt is not supported by "
                                    "this application.")
                            .arg(shortName, fileModel);
        return false;
    }
    if (!VendorManager::isModelMatch(deviceModel, fileModel, false)) {
        m_errorString
            = QObject::tr("File '%1' is intended for a %2 device model.\n\nYour device model is "
                          "%3.\n\nPlease use 'New->Project' if you wish to change the device "
                          "model.")
                  .arg(shortName, fileModel, deviceModel);
        return false;
    }

    m_fileName = fileName;
    m_loading = true;
    m_groups = &groups;
    m_model = &model;
    m_otpMap = &otpMap;
    QElapsedTimer timer;
    timer.start();

    m_foundNumbers.clear();
    model.startBulkOperation();
    model.stopHistory();
    model.reinitialize();
    otpMap.unsetValues();
    walkDocument(root);
    const qint64 walkSeconds = timer.elapsed() / 1000;
    // What the file left as it was keeps its validation.
    model.endBulkOperation(DataModelBase::REVALIDATE_CHANGES);
    keepFoundNumbers();
    // The history starts from the values as loaded: attached before the
    // close, it would record the close's recalculation and replay as edits.
    model.startHistory();
    const qint64 totalSeconds = timer.elapsed() / 1000;
    m_loading = false;

    const QString timing = QStringLiteral("ConfigFile::load of %1 was %2. (Seconds: walk=%3, "
                                          "total=%4)");
    if (totalSeconds > 5)
        qWarning().noquote()
            << timing.arg(fileName, QStringLiteral("slow")).arg(walkSeconds).arg(totalSeconds);
    else
        qCritical().noquote()
            << timing.arg(fileName, QStringLiteral("fine")).arg(walkSeconds).arg(totalSeconds);
    return true;
}

bool ConfigFile::readProjectInfo(const QString& fileName)
{
    m_errorString.clear();
    QString text;
    if (!readProjectText(fileName, text, QObject::tr("Failed to open %1 for reading")))
        return false;
    QDomDocument document;
    if (!parseProjectText(fileName, text, document))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName().compare(QLatin1String(rootTag), Qt::CaseInsensitive) != 0) {
        m_errorString
            = QObject::tr("File %1 is not a power configuration file (unknown root element)")
                  .arg(fileName);
        return false;
    }
    const QString fileModel = root.attribute(QStringLiteral("deviceModel"));
    if (!VendorManager::getModelMap().contains(fileModel)) {
        m_errorString = QObject::tr("File '%1' is for device model %2.\n\nIt is not supported by "
                                    "this application.")
                            .arg(QFileInfo(fileName).fileName(), fileModel);
        return false;
    }
    m_fileVersion = root.attribute(QStringLiteral("fileVersion"));
    m_fwVersion = root.attribute(QStringLiteral("fwVersion"));
    m_guiVersion = root.attribute(QStringLiteral("guiVersion"));
    m_deviceModel = fileModel;
    return true;
}

void ConfigFile::loadAliases()
{
    m_aliases.clear();
    for (int i = 0; i <= 4; ++i) {
        const QString ccm = QStringLiteral("C%1CcmReg%2").arg(i);
        const QString trz = QStringLiteral("C%1TrzReg%2").arg(i);
        m_aliases.insert(ccm.arg(QLatin1String("TD1")), ccm.arg(QLatin1String("TD")));
        m_aliases.insert(ccm.arg(QLatin1String("TD1_2")), ccm.arg(QLatin1String("TD_2")));
        m_aliases.insert(trz.arg(QLatin1String("TD1")), trz.arg(QLatin1String("TD")));
        m_aliases.insert(trz.arg(QLatin1String("TD1_2")), trz.arg(QLatin1String("TD_2")));
    }
    m_aliases.insert(QStringLiteral("ExtTempOff0"), QStringLiteral("ExtTempOff"));
    // Earlier name to the first current name (in key order) that lists it.
    m_newerNames.clear();
    for (auto it = m_aliases.constBegin(); it != m_aliases.constEnd(); ++it) {
        if (!m_newerNames.contains(it.value()))
            m_newerNames.insert(it.value(), it.key());
    }

    if (ModeFlags::debug) {
        QString text = QStringLiteral("ConfigFile contains the following aliases (#compensators "
                                      "%1):\n")
                           .arg(CommonDataModel::compensatorCount());
        const QStringList keys = m_aliases.uniqueKeys();
        for (const QString& key : keys)
            text += QStringLiteral("  %1 -> %2\n")
                        .arg(key, -25)
                        .arg(m_aliases.values(key).join(QLatin1String(" | ")));
        qDebug().noquote() << text;
    }
}

QStringList ConfigFile::aliasNames(const QString& name) const
{
    QString current = name;
    for (auto newer = m_newerNames.constFind(current); newer != m_newerNames.cend();
         newer = m_newerNames.constFind(current))
        current = newer.value();
    QStringList result { current };
    while (m_aliases.contains(current)) {
        current = m_aliases.value(current);
        result.append(current);
    }
    return result;
}

void ConfigFile::att1921_ParamValue_Upgrade_(OtpValue& value)
{
    if (m_fwVersion.left(4) == QLatin1String("RevB")
        && value.name() == QLatin1String("MFR_HKADC_ACQDLY_FAST") && value.value() == 3) {
        qDebug().noquote() << QStringLiteral("ConfigFile: Upgrading %1 value from %2 to %3")
                                  .arg(value.name())
                                  .arg(3)
                                  .arg(15);
        value.setValue(15);
    }
}

void ConfigFile::walkDocument(QDomElement& root)
{
    if (root.tagName().compare(QLatin1String(rootTag), Qt::CaseInsensitive) != 0)
        return;
    walkRootAttributes(root);
    const QStringList sections = m_loading ? QStringList { otpParamsTag, dataModelTag }
                                           : QStringList { dataModelTag, otpParamsTag };
    for (const QString& name : sections) {
        QDomElement section
            = m_loading ? root.namedItem(name).toElement() : m_document->createElement(name);
        if (section.tagName().compare(otpParamsTag, Qt::CaseInsensitive) == 0)
            walkOtpParams(section);
        else if (section.tagName().compare(dataModelTag, Qt::CaseInsensitive) == 0)
            walkDataModel(section);
        if (!m_loading)
            root.appendChild(section);
    }
}

void ConfigFile::walkRootAttributes(QDomElement& root)
{
    if (m_loading) {
        m_fileVersion = root.attribute(QStringLiteral("fileVersion"));
        m_fwVersion = root.attribute(QStringLiteral("fwVersion"));
        m_guiVersion = root.attribute(QStringLiteral("guiVersion"));
        m_deviceModel = root.attribute(QStringLiteral("deviceModel"));
        const QString group = root.attribute(QStringLiteral("group")).trimmed();
        *m_groups = group.split(QLatin1Char(','), Qt::SkipEmptyParts);
        return;
    }
    if (!m_fileVersion.isEmpty())
        root.setAttribute(QStringLiteral("fileVersion"), m_fileVersion);
    if (!m_fwVersion.isEmpty())
        root.setAttribute(QStringLiteral("fwVersion"), m_fwVersion);
    if (!m_guiVersion.isEmpty())
        root.setAttribute(QStringLiteral("guiVersion"), m_guiVersion);
    if (!m_deviceModel.isEmpty())
        root.setAttribute(QStringLiteral("deviceModel"), m_deviceModel);
    if (!m_groups->isEmpty())
        root.setAttribute(QStringLiteral("group"), m_groups->join(QLatin1Char(',')));
}

void ConfigFile::walkDataModel(QDomNode& section)
{
    if (m_loading) {
        for (QDomNode node = section.firstChild(); node.isElement(); node = node.nextSibling()) {
            const QStringList names = aliasNames(node.nodeName());
            for (const QString& name : names) {
                if (DMTValue* value = m_model->find(name, true)) {
                    walkValue(node, value);
                    break;
                }
            }
        }
        return;
    }
    const bool includeAll = m_fileName.contains(QLatin1String(".dump"), Qt::CaseInsensitive);
    const QList<DMTValue*> values = m_model->values(true, includeAll);
    for (DMTValue* value : values) {
        QDomElement element
            = m_document->createElement(QString::fromLatin1(value->abbrev().toLatin1()));
        walkValue(element, value);
        section.appendChild(element);
    }
}

void ConfigFile::walkValue(QDomNode& node, DMTValue* value)
{
    QDomElement element = node.toElement();
    const QString attribute = QStringLiteral("value");

    if (!m_loading) {
        QString out;
        if (qobject_cast<DMTString*>(value) || qobject_cast<DMTHexCode*>(value))
            out = value->toString();
        else if (auto* boolean = qobject_cast<DMTBoolean*>(value))
            out = boolean->value() ? QStringLiteral("yes") : QStringLiteral("no");
        else if (auto* number = qobject_cast<DMTDouble*>(value))
            out = number->format(true, writtenDecimals(number->precision()));
        element.setAttribute(attribute, out);
        return;
    }

    const QDomAttr found = element.attributeNode(attribute);
    const bool present = !found.isNull();
    const QString t = found.value();
    if (auto* text = qobject_cast<DMTString*>(value)) {
        text->setFound(present ? t : text->defaultValue());
    } else if (auto* hex = qobject_cast<DMTHexCode*>(value)) {
        hex->setFound(present ? yesNoAsDigit(t) : hex->defaultValue());
    } else if (auto* boolean = qobject_cast<DMTBoolean*>(value)) {
        boolean->setFound(
            present ? yesNoAsDigit(t) == QLatin1String("1") : boolean->defaultValue());
    } else if (auto* number = qobject_cast<DMTDouble*>(value)) {
        if (!present) {
            number->setFound(number->defaultValue());
            return;
        }
        // A point and no grouping: "1,500" is no number, not 1500.
        bool ok = false;
        const double x = yesNoAsDigit(t).toDouble(&ok);
        if (!ok || std::isnan(x)) {
            // Keeps the value it has (its default after the re-initialisation).
            qWarning().noquote() << QStringLiteral(
                "ConfigFile: %1 has the value '%2', which is not a number; "
                "the default is kept")
                                        .arg(value->abbrev(), t);
            return;
        }
        number->setFound(x);
        const int written = writtenDecimals(number->precision());
        const int decimals = decimalsOf(t);
        m_foundNumbers.insert(
            number, FoundText { qMax(written, decimals), written < 0 || decimals < written });
    }
}

void ConfigFile::keepFoundNumbers()
{
    // The close of the load recalculates derived numbers from other numbers
    // of the file, which are written rounded: VoutOVFault from VOut 1.15 and
    // VoutOVFaultPct 127.174 is 1.462501. Where the two agree at the file's
    // decimals, a number the file wrote exactly (1.4625, the device's step)
    // is held as written; one it rounded (VccFbDiv 0.21 of 0.214286) is the
    // recalculated number, which then counts as found.
    QHash<DMTDouble*, bool> moved;
    for (auto it = m_foundNumbers.cbegin(); it != m_foundNumbers.cend(); ++it) {
        DMTDouble* number = it.key();
        if (number->value() != number->valueAsFound() && number->isEdited()
            && number->round(number->value(), it->decimals)
                == number->round(number->valueAsFound(), it->decimals))
            moved.insert(number, it->exact);
    }
    m_foundNumbers.clear();
    if (moved.isEmpty())
        return;

    // A held number's percentage (127.174 of the file) settles on the number
    // (127.173913 of 1.4625 at 1.15 V): the pair agrees, so VOUT set to
    // another value and back gives the held number again.
    m_model->setSettlingPercentages(true);
    for (DMTValue* value : m_model->values(true, true)) {
        auto* number = qobject_cast<DMTDouble*>(value);
        const auto entry = number ? moved.constFind(number) : moved.cend();
        if (entry == moved.cend())
            continue;
        number->setFound(*entry ? number->valueAsFound() : number->value());
        if (*entry)
            number->emitSignalSet();
    }
    m_model->setSettlingPercentages(false);
}

void ConfigFile::walkOtpParams(QDomNode& section)
{
    if (m_loading) {
        for (QDomNode node = section.firstChild(); node.isElement(); node = node.nextSibling()) {
            const QString description
                = node.toElement().attribute(QStringLiteral("description")).trimmed();
            const QStringList names = aliasNames(description);
            for (const QString& name : names) {
                if (OtpValue* value = m_otpMap->findValue(name)) {
                    walkOtpValue(node, *value);
                    break;
                }
            }
        }
        m_otpMap->interpret(*m_model, m_fwVersion, m_deviceModel, InterpretProjectFile);
        return;
    }
    m_otpMap->generate(*m_model, m_fwVersion, false);
    int n = 0;
    const QMap<int, OtpValue*>& values = m_otpMap->values();
    for (OtpValue* value : values) {
        ++n;
        QDomElement element
            = m_document->createElement(QStringLiteral("PARAM%1").arg(n, 3, 10, QLatin1Char('0')));
        walkOtpValue(element, *value);
        section.appendChild(element);
    }
}

void ConfigFile::walkOtpValue(QDomNode& node, OtpValue& value)
{
    QDomElement element = node.toElement();
    if (!m_loading) {
        QString description = value.name().leftJustified(30, QLatin1Char(' '), true);
        description.remove(QLatin1Char('<'));
        description.remove(QLatin1Char('>'));
        element.setAttribute(QStringLiteral("description"), description);
        element.setAttribute(QStringLiteral("value"),
            value.isSet() ? QStringLiteral("0x%1").arg(
                quint32(value.value()), value.bits() / 4, 16, QLatin1Char('0'))
                          : QString());
        if (!value.isSet())
            element.setAttribute(QStringLiteral("invalid"), QStringLiteral("yes"));
        return;
    }

    // A value written as unset stays unset; it must not reach a device as 0.
    if (element.attribute(QStringLiteral("invalid"))
            .compare(QLatin1String("yes"), Qt::CaseInsensitive)
        == 0)
        return;
    const QString text = element.attribute(QStringLiteral("value"));
    bool ok = false;
    const quint32 number = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? text.mid(2).toUInt(&ok, 16)
        : text.toUInt(&ok, 10);
    if (!ok) {
        qWarning().noquote() << QStringLiteral(
            "ConfigFile: OTP value %1 has the value '%2', which is not a "
            "number; it is left unset")
                                    .arg(value.name(), text);
        return;
    }
    value.setValue(int(number));
    att1921_ParamValue_Upgrade_(value);
}

bool ConfigFile::copyFile(const QString& fileName, bool encrypt)
{
    const QString outputName = fileName
        + (encrypt ? QStringLiteral("_encrypted.xml") : QStringLiteral("_decrypted.xml"));
    m_errorString.clear();
    QFile input(fileName);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_errorString = encrypt
            ? QObject::tr("Failed to open %1 for encryption (reading)").arg(fileName)
            : QObject::tr("Failed to open %1 for decryption (reading)").arg(fileName);
        return false;
    }
    m_errorString = tooLargeError(input);
    if (!m_errorString.isEmpty())
        return false;
    QTextStream in(&input);
    QString text = in.readAll();
    input.close();

    QString error;
    if (encrypt) {
        if (!isEncodedProjectText(text))
            text = encryptText(text, 1, error);
    } else if (isEncodedProjectText(text) && isRecordText(text)) {
        text = decryptText(text, 1, error);
        if (!error.isEmpty()) {
            m_errorString = error;
            return false;
        }
    }
    // The output is only touched once the input proved good.
    return writeTextFile(outputName, text,
        encrypt ? QObject::tr("Failed to open %1 for encryption (writing)")
                : QObject::tr("Failed to open %1 for decryption (writing)"));
}

bool ConfigFile::decryptFile(const QString& fileName)
{
    return copyFile(fileName, false);
}

bool ConfigFile::encryptFile(const QString& fileName)
{
    return copyFile(fileName, true);
}

bool ConfigFile::reformatFile(const QString& fileName, QStringList& groups)
{
    m_errorString.clear();
    QString text;
    if (!readProjectText(
            fileName, text, QObject::tr("Failed to open %1 for reformatting (reading)")))
        return false;

    QDomDocument document;
    if (!parseProjectText(fileName, text, document))
        return false;

    // A read-only file stays protected: it is reported, not rewritten.
    const QString writeError = QObject::tr("Failed to open %1 for reformatting (writing)");
    const QFileInfo info(fileName);
    if (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable()) {
        m_errorString = writeError.arg(fileName);
        return false;
    }
    if (!writeTextFile(fileName, projectXmlText(document), writeError))
        return false;

    m_loading = true;
    m_groups = &groups;
    QDomElement root = document.documentElement();
    if (root.tagName().compare(QLatin1String(rootTag), Qt::CaseInsensitive) == 0)
        walkRootAttributes(root);
    m_loading = false;
    return true;
}
