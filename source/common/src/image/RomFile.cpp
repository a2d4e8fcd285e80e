#include "RomFile.h"

#include "Globals.h"
#include "Helpers.h"
#include "ImageServices.h"
#include "OtpMap.h"
#include "Revision.h"
#include "RomFileLayout.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <memory>

namespace {

// The highest word address a record can name.
constexpr int maxWordAddress = 0xFFFF;

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// A fixed-width hexadecimal field: hexadecimal digits only, so never negative.
bool parseHex(const QStringRef& text, int& value)
{
    if (text.isEmpty() || text.size() > 7)
        return false;
    value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return false;
        value = value * 16 + digit;
    }
    return true;
}

// Whether a record's words, counted on from its address, keep to addresses
// of four hexadecimal digits.
bool wordsFitAddresses(int address, int words)
{
    return address + words - 1 <= maxWordAddress;
}

// Writes a long text (a whole file) to the log as one debug message, without
// the copies a QDebug stream makes.
void logDebugText(const QString& text, const char* file, int line, const char* function)
{
    if (!QLoggingCategory::defaultCategory()->isDebugEnabled())
        return;
    const QMessageLogContext context(file, line, function, "default");
    qt_message_output(QtDebugMsg, context, text);
}

// Appends the value's last digits (at most 8) hexadecimal digits in upper
// case, as toHexString(value, digits, false) writes them.
void appendHex(QString& out, int value, int digits)
{
    static const char digitChars[] = "0123456789ABCDEF";
    const quint32 bits = quint32(value);
    for (int i = digits - 1; i >= 0; --i)
        out += QLatin1Char(digitChars[i < 8 ? (bits >> (4 * i)) & 0xF : 0]);
}

} // namespace

RomFile::RomFile()
{
    setup(QString(), QStringLiteral("RD5102"), QString(), QString());
}

bool RomFile::setup(const QString& fileName, const QString& model, const QString& revision,
    const QString& guiExport)
{
    records.clear();
    metadata.clear();
    error.clear();
    mfrRevision = revision;
    this->model = model;
    this->guiExport = guiExport;
    fwPackage.clear();
    fwPackageRev.clear();
    fwVersion = formatRevision(revision, false, false);
    fwPatchLevel = QStringLiteral("0");
    const QFileInfo info(fileName);
    fileTag = info.fileName();
    fileFormat = QStringLiteral("1.3");
    fileHeader.clear();
    commentPrefix = QStringLiteral("//");
    recordComments = false;
    headerEnabled = true;
    chunkSize = -1;
    maxFileFormat = 2.99;
    format = 0;

    const QString suffix = info.suffix();
    if (suffix.compare(QLatin1String("rom"), Qt::CaseInsensitive) == 0) {
        format = 0;
    } else if (suffix.compare(QLatin1String("prod"), Qt::CaseInsensitive) == 0) {
        format = 1;
        fileFormat = QStringLiteral("2.0");
    } else if (suffix.compare(QLatin1String("i8hex"), Qt::CaseInsensitive) == 0) {
        format = 2;
        commentPrefix = QStringLiteral(";");
        headerEnabled = false;
        chunkSize = 2;
    } else if (suffix.compare(QLatin1String("i8hexc"), Qt::CaseInsensitive) == 0) {
        format = 3;
        commentPrefix = QStringLiteral(";");
        chunkSize = 2;
    } else if (suffix.compare(QLatin1String("srec"), Qt::CaseInsensitive) == 0) {
        format = 4;
        commentPrefix = QStringLiteral(";");
        chunkSize = 32;
    } else if (suffix.compare(QLatin1String("srecc"), Qt::CaseInsensitive) == 0) {
        format = 5;
        commentPrefix = QStringLiteral(";");
        chunkSize = 32;
    }
    return true;
}

void RomFile::setMetadataFormat()
{
    format = 1;
    recordComments = true;
    headerEnabled = true;
    commentPrefix = QStringLiteral("//");
    fileFormat = QStringLiteral("2.0");
    chunkSize = -1;
}

QString RomFile::getFileFilter()
{
    QStringList entries;
    entries << QStringLiteral("ROM/ROMv1           (*.%1)").arg(QStringLiteral("rom"));
    if (ModeFlags::advanced) {
        entries << QStringLiteral("Production/ROMv2    (*.%1)").arg(QStringLiteral("prod"));
        entries << QStringLiteral("Other               (*)");
    }
    return entries.join(getFilterSeparator())
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

int RomFile::checksum(const QString& line, int from, int to, int type)
{
    int sum = 0;
    for (int i = qMax(from, 0); i <= to && i + 2 <= line.size(); i += 2) {
        int pair = 0;
        if (parseHex(line.midRef(i, 2), pair))
            sum += pair;
    }
    sum &= 0xFF;
    if (type == 1)
        return ~sum & 0xFF;
    if (type == 2)
        return (0x100 - sum) & 0xFF;
    return sum;
}

bool RomFile::setOtpData(const QMap<int, int>& otpData, const QString& revision)
{
    mfrRevision = revision;
    records.clear();
    records.reserve(otpData.size());
    for (auto it = otpData.cbegin(); it != otpData.cend(); ++it)
        records.append({ it.key(), it.value() });
    return true;
}

bool RomFile::getOtpData(QMap<int, int>& otpData) const
{
    otpData.clear();
    for (const auto& record : records) {
        // Records in ascending order (the usual case) are appended at the end.
        if (otpData.isEmpty() || record.first > otpData.lastKey())
            otpData.insert(otpData.constEnd(), record.first, record.second);
        else
            otpData.insert(record.first, record.second);
    }
    return true;
}

bool RomFile::process(const RomFileLayout& layout, const QList<QPair<int, int>>& in,
    QList<QPair<int, int>>& out) const
{
    if (&out != &in)
        out = in;
    if (model.isEmpty() || model.contains(QLatin1String("unknown")))
        return true;
    if (layout.getFwInvertsNonFw() && fileFormat.toDouble() >= 2.0) {
        qCritical("ROM processing :- Inverting non-firmware sections");
        // The patch-marker word is kept as it is both ways, so that neither
        // the marker nor its complement can turn into the other.
        const int markerAddress = layout.getPatchMarkerAddress();
        for (auto& entry : out) {
            if (entry.first == markerAddress)
                continue;
            if (!layout.isFirmwareAddress(entry.first))
                entry.second = ~entry.second & 0xFFFF;
        }
    }
    return true;
}

bool RomFile::readRomLine(const QString& line, QList<QPair<int, int>>& words) const
{
    if (!line.startsWith(QLatin1Char('@')))
        return false;
    // The first two parts between runs of white space; the rest is ignored.
    QStringRef parts[2];
    int count = 0;
    int i = 0;
    const int size = line.size();
    while (count < 2) {
        while (i < size && line.at(i).isSpace())
            ++i;
        if (i >= size)
            break;
        const int start = i;
        while (i < size && !line.at(i).isSpace())
            ++i;
        parts[count++] = line.midRef(start, i - start);
    }
    if (count < 2)
        return false;
    bool addressOk = false;
    bool valueOk = false;
    const int address = parts[0].mid(1).toInt(&addressOk, 16);
    const int value = parts[1].toInt(&valueOk, 16);
    // A word address has four hexadecimal digits, as every kind writes it,
    // and a word holds 16 bits.
    if (!addressOk || !valueOk || address < 0 || address > maxWordAddress || value < 0
        || value > 0xFFFF)
        return false;
    words.append({ address, value });
    return true;
}

bool RomFile::readI8HexLine(const QString& line, QList<QPair<int, int>>& words)
{
    if (!line.startsWith(QLatin1Char(':')) || line.size() < 11)
        return false;
    // Nothing may follow the end-of-file record.
    if (endOfFileSeen)
        return false;
    const int size = line.size();
    int count = 0;
    int address = 0;
    int sum = 0;
    const QStringRef type = line.midRef(7, 2);
    if (type == QLatin1String("01")) {
        if (size != 11 || !parseHex(line.midRef(1, 2), count) || count != 0
            || !parseHex(line.rightRef(2), sum) || checksum(line, 1, size - 3, 2) != sum)
            return false;
        endOfFileSeen = true;
        return true;
    }
    if (type != QLatin1String("00") || size < 15)
        return false;
    if (!parseHex(line.midRef(1, 2), count) || !parseHex(line.midRef(3, 4), address)
        || !parseHex(line.rightRef(2), sum) || count % 2 != 0)
        return false;
    const QStringRef data = line.midRef(9, size - 11);
    if (data.size() % 4 != 0 || checksum(line, 1, size - 3, 2) != sum
        || !wordsFitAddresses(address, data.size() / 4))
        return false;
    QList<QPair<int, int>> parsed;
    for (int i = 0; i < data.size(); i += 4) {
        int value = 0;
        if (!parseHex(data.mid(i, 4), value))
            return false;
        parsed.append({ address + i / 4, value });
    }
    words.append(parsed);
    return true;
}

bool RomFile::readSRecordLine(const QString& line, QList<QPair<int, int>>& words)
{
    if (!line.startsWith(QLatin1Char('S')) || line.size() < 10)
        return false;
    const int size = line.size();
    int count = 0;
    int address = 0;
    int sum = 0;
    const bool fieldsOk = parseHex(line.midRef(2, 2), count) && parseHex(line.rightRef(2), sum);
    const bool checksumOk = fieldsOk && checksum(line, 2, size - 4, 1) == sum;
    const QStringRef data = line.midRef(8, size - 10);
    switch (line.at(1).unicode()) {
    case '0': {
        if (!checksumOk || !parseHex(line.midRef(4, 4), address) || data.size() % 2 != 0
            || count != data.size() / 2 + 3)
            return false;
        QByteArray text;
        for (int i = 0; i < data.size(); i += 2) {
            int byte = 0;
            if (!parseHex(data.mid(i, 2), byte))
                return false;
            text.append(char(byte));
        }
        fileHeader += QString::fromLatin1(text);
        return true;
    }
    case '1': {
        if (size < 14 || !checksumOk || !parseHex(line.midRef(4, 4), address) || count < 3
            || data.size() % 4 != 0 || !wordsFitAddresses(address, data.size() / 4))
            return false;
        QList<QPair<int, int>> parsed;
        for (int i = 0; i < data.size(); i += 4) {
            int value = 0;
            if (!parseHex(data.mid(i, 4), value))
                return false;
            parsed.append({ address + i / 4, value });
        }
        words.append(parsed);
        ++sRecordCount;
        return true;
    }
    case '5': {
        int recordCount = 0;
        // The count must match the data records read so far.
        return size == 10 && checksumOk && count == 3 && parseHex(line.midRef(4, 4), recordCount)
            && recordCount == sRecordCount;
    }
    case '9':
        return size == 10 && checksumOk && count == 3;
    default:
        return false;
    }
}

bool RomFile::readRecordLine(const QString& line, QList<QPair<int, int>>& words)
{
    switch (format) {
    case 2:
    case 3:
        return readI8HexLine(line, words);
    case 4:
    case 5:
        return readSRecordLine(line, words);
    default:
        return readRomLine(line, words);
    }
}

void RomFile::parseHeader()
{
    const QString prefix = QRegularExpression::escape(commentPrefix);
    const QRegularExpression keyEquals(QStringLiteral("^%1(.*)=(.*)$").arg(prefix));
    const QRegularExpression keyColon(QStringLiteral("^%1(.*):(.*)$").arg(prefix));
    const QStringList lines = fileHeader.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString& line : lines) {
        QRegularExpressionMatch match = keyEquals.match(line);
        if (match.hasMatch())
            metadata.insert(match.captured(1).trimmed(), match.captured(2).trimmed());
        match = keyColon.match(line);
        if (match.hasMatch()) {
            QString value = match.captured(2);
            value.remove(QLatin1Char('"'));
            metadata.insert(match.captured(1).trimmed(), value.trimmed());
        }
    }
}

void RomFile::deriveFromMetadata()
{
    const auto take = [this](const char* key, QString& field) {
        const auto it = metadata.constFind(QLatin1String(key));
        if (it != metadata.constEnd())
            field = it.value();
    };
    take("FileName", fileTag);
    take("FileFormat", fileFormat);
    take("Gui export", guiExport);
    take("Firmware package", fwPackage);
    take("Firmware package rev", fwPackageRev);
    take("Firmware version", fwVersion);
    take("Firmware patch level", fwPatchLevel);
    QString mfrId = metadata.value(QStringLiteral("Manufacturer id"));
    QString mfrModel = metadata.value(QStringLiteral("Manufacturer model"));
    QString mfrConfigId = metadata.value(QStringLiteral("Manufacturer configId"));
    const ImageServices& services = ImageServices::instance();

    if (!fwVersion.isEmpty() && fwVersion.contains(QLatin1String("MFR_REVISION"))) {
        // The text before the last bracket that completes the form (blanks
        // included). Anchored and without backtracking into runs of blanks:
        // "(.+)\\s*\\[" tried every start against every run of blanks, and a
        // long value took minutes.
        static const QRegularExpression raw(
            QStringLiteral("^(.+)\\[MFR_REVISION\\s*+=\\s*+0x([0-9A-Fa-f]*+)\\]"));
        const QRegularExpressionMatch match = raw.match(fwVersion);
        if (match.hasMatch()) {
            fwVersion = match.captured(1);
            metadata.insert(QStringLiteral("->fwVersion"), fwVersion);
            const QString digits = match.captured(2);
            if (digits.size() == 8) {
                int c[4];
                for (int i = 0; i < 4; ++i)
                    parseHex(digits.midRef(2 * i, 2), c[i]);
                QString revision = QStringLiteral("Rev%1 %2.%3.%4")
                                       .arg(QChar(c[0] + 17))
                                       .arg(QChar(c[1]))
                                       .arg(QChar(c[2]))
                                       .arg(QChar(c[3]));
                revision.replace(QRegularExpression(QStringLiteral("RevB 0.0.([57])")),
                    QStringLiteral("RevB 0.0.0.0.\\1"));
                mfrRevision = revision;
                metadata.insert(QStringLiteral("->mfrRevision"), mfrRevision);
            }
        }
    }

    if (mfrId.isEmpty() && mfrModel.isEmpty() && mfrConfigId.isEmpty() && !fileTag.isEmpty()) {
        static const QRegularExpression tagModel(QStringLiteral("([0-9A-Za-z]+)_*FW_"));
        const QRegularExpressionMatch match = tagModel.match(fileTag);
        if (match.hasMatch()) {
            model = match.captured(1);
            services.getMfrIds(model, mfrId, mfrModel, mfrConfigId);
            metadata.insert(QStringLiteral("->mfrId"), mfrId);
            metadata.insert(QStringLiteral("->mfrModel"), mfrModel);
            metadata.insert(QStringLiteral("->mfrConfigId"), mfrConfigId);
        }
    }

    if (mfrRevision.isEmpty() && !fwVersion.isEmpty()) {
        const QString line = fwPackageRev.isEmpty() ? QStringLiteral("A") : fwPackageRev.left(1);
        mfrRevision = QStringLiteral("Rev%1 %2").arg(line, fwVersion);
        metadata.insert(QStringLiteral("->mfrRevision"), mfrRevision);
    }

    if (fwPackageRev.isEmpty()) {
        fwPackageRev = QStringLiteral("B0");
        metadata.insert(QStringLiteral("->fwPackagRev"), fwPackageRev);
    }

    if (ModeFlags::expert) {
        fileHeader += QStringLiteral("\n\n---Meta Data---");
        for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
            fileHeader += QStringLiteral("\n  metaData(%1,%2)").arg(it.key(), it.value());
    }

    if (!mfrId.isEmpty() && !mfrModel.isEmpty()) {
        QString key = mfrId + mfrModel;
        if (services.fwDeviceTypeMap().contains(key))
            key += mfrConfigId.isEmpty() ? QStringLiteral("0x0000") : mfrConfigId;
        model = services.fwModelMap().value(key, QStringLiteral("unknown-%1").arg(key));
    }
}

bool RomFile::readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = tr("Failed to open %1 for reading").arg(fileName);
        return false;
    }
    // The whole file is read once: its lines are parsed and its text is dumped.
    const QByteArray content = file.readAll();
    file.close();
    endOfFileSeen = false;
    sRecordCount = 0;
    QHash<int, int> latest;
    latest.reserve(content.size() / 12);
    QList<QPair<int, int>> words;
    int lineNumber = 0;
    int position = 0;
    while (position < content.size()) {
        int end = content.indexOf('\n', position);
        if (end < 0)
            end = content.size();
        const QString line
            = QString::fromLatin1(content.constData() + position, end - position).trimmed();
        position = end + 1;
        ++lineNumber;
        if (line.isEmpty())
            continue;
        if (line.startsWith(commentPrefix)) {
            if (!fileHeader.isEmpty())
                fileHeader += QLatin1Char('\n');
            fileHeader += line;
            continue;
        }
        words.clear();
        if (!readRecordLine(line, words)) {
            error = tr("Bad input in file %1 at line %2").arg(fileName).arg(lineNumber);
            return false;
        }
        for (const auto& word : words) {
            const auto it = latest.constFind(word.first);
            if (it != latest.constEnd() && it.value() != word.second)
                qWarning().noquote()
                    << QStringLiteral("RomFile: Duplicate value for address %1, "
                                      "latest value %2 replacing previous value %3")
                           .arg(toHexString(word.first, 4, true), toHexString(word.second, 4, true),
                               toHexString(it.value(), 4, true));
            records.append(word);
            latest.insert(word.first, word.second);
        }
    }

    parseHeader();
    deriveFromMetadata();

    const RomFileLayout layout(model, mfrRevision);
    process(layout, records, records);

    qDebug().noquote() << QStringLiteral(
        "Read ROM mfrRevision %1, model %2, fileTag %3, fileFormat %4")
                              .arg(mfrRevision, model, fileTag, fileFormat);
    const QString prefix
        = QStringLiteral("Dumping ROM file ") + fileName + QStringLiteral(" on load:\n");
    QString dump;
    dump.reserve(prefix.size() + content.size());
    dump += prefix;
    dump += QLatin1String(content);
    logDebugText(dump, QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC);

    if (!fileFormat.isEmpty() && fileFormat.toDouble() > maxFileFormat) {
        error
            = tr("File %1, uses FileFormat '%2' and this is unsupported").arg(fileName, fileFormat);
        return false;
    }
    return true;
}

QString RomFile::headerText(const QList<QPair<int, int>>& processed, const QString& mfrId,
    const QString& mfrModel, const QString& mfrConfigId) const
{
    QList<int> addresses;
    addresses.reserve(processed.size());
    for (const auto& word : processed)
        addresses.append(word.first);
    const QString ranges = RomFileLayout::rangesToText(RomFileLayout::addressesToRanges(addresses),
        QStringLiteral("[%1-%2]"), QStringLiteral(","), true);

    const QString& p = commentPrefix;
    const auto labelled = [&p](const char* label, const QString& value) -> QString {
        return p
            + QString(QLatin1Char(' ') + QLatin1String(label) + QLatin1Char(':')).leftJustified(24)
            + QLatin1Char('"') + value + QStringLiteral("\"\n");
    };
    QString text;
    text += p + QStringLiteral("FileName=") + fileTag + QLatin1Char('\n');
    text += p + QStringLiteral("FileFormat=") + fileFormat + QLatin1Char('\n');
    text += p + QLatin1Char('\n');
    text += labelled("Gui name", getProductName());
    text += labelled("Gui version", QStringLiteral("Version ") + getApplicationVersion());
    text += labelled("Gui export", guiExport);
    text += labelled("Gui exported ranges", ranges);
    text += p + QLatin1Char('\n');
    text += labelled("Firmware package", fwPackage);
    text += labelled("Firmware package rev", fwPackageRev);
    text += labelled("Firmware version", fwVersion);
    text += labelled("Firmware patch level", fwPatchLevel);
    text += p + QLatin1Char('\n');
    text += labelled("Manufacturer id", mfrId);
    text += labelled("Manufacturer model", mfrModel);
    text += labelled("Manufacturer configId", mfrConfigId);
    text += p + QLatin1Char('\n');
    return text;
}

namespace {

// One I8HEX (":LLAAAA00DD..CC") or S1 ("S1LLAAAADD..CC") data record of
// consecutive words, its byte count and checksum computed from the fields.
void appendDataRecord(
    QString& out, bool i8hex, int address, const QList<QPair<int, int>>& words, int from, int count)
{
    const int byteCount = i8hex ? 2 * count : 2 + 2 * count + 1;
    int sum = byteCount + ((address >> 8) & 0xFF) + (address & 0xFF);
    out += i8hex ? QLatin1String(":") : QLatin1String("S1");
    appendHex(out, byteCount, 2);
    appendHex(out, address, 4);
    if (i8hex)
        out += QLatin1String("00");
    for (int k = from; k < from + count; ++k) {
        const int word = words[k].second;
        sum += ((word >> 8) & 0xFF) + (word & 0xFF);
        appendHex(out, word, 4);
    }
    appendHex(out, i8hex ? (0x100 - (sum & 0xFF)) & 0xFF : ~sum & 0xFF, 2);
    out += QLatin1Char('\n');
}

// A record without data ("S0" header, "S5", "S9", I8HEX end of file).
QString controlRecord(const QString& type, int address, const QByteArray& data, bool i8hex)
{
    const int byteCount = i8hex ? data.size() : data.size() + 3;
    int sum = byteCount + ((address >> 8) & 0xFF) + (address & 0xFF) + (i8hex ? 1 : 0);
    for (char c : data)
        sum += uchar(c);
    QString line = type.left(i8hex ? 1 : 2);
    appendHex(line, byteCount, 2);
    appendHex(line, address, 4);
    if (i8hex)
        line += QLatin1String("01");
    line += QString::fromLatin1(data.toHex());
    appendHex(line, i8hex ? (0x100 - (sum & 0xFF)) & 0xFF : ~sum & 0xFF, 2);
    return line;
}

} // namespace

void RomFile::buildText(QString& out)
{
    const ImageServices& services = ImageServices::instance();
    QString mfrId;
    QString mfrModel;
    QString mfrConfigId;
    services.getMfrIds(model, mfrId, mfrModel, mfrConfigId);

    const RomFileLayout layout(model, mfrRevision);
    QList<QPair<int, int>> processed;
    process(layout, records, processed);

    // The OTP map only names the words, which only the record comments show.
    std::unique_ptr<OtpMapBase> map;
    if (recordComments) {
        const int deviceType = services.deviceTypeOfModel(model);
        if (deviceType == 4 || deviceType == 5)
            map.reset(services.createOtpMap(deviceType));
        if (!map)
            map.reset(new OtpMapBase(nullptr));
        map->setRevisionAndModel(mfrRevision, model);
    }

    fwPackage.clear();
    fwPackageRev = mfrRevision.mid(3, 1) + QLatin1Char('0');
    fwVersion = mfrRevision.mid(5);
    fwPatchLevel = QStringLiteral("0");

    out.reserve(out.size() + processed.size() * (recordComments ? 60 : 20) + 2048);
    const QString header = headerText(processed, mfrId, mfrModel, mfrConfigId);
    if (headerEnabled && !header.isEmpty()) {
        if (format == 4) {
            for (int i = 0; i < header.size(); i += chunkSize)
                out += controlRecord(
                           QStringLiteral("S0"), 0, header.mid(i, chunkSize).toLatin1(), false)
                    + QLatin1Char('\n');
        } else {
            out += header;
        }
    }

    const bool i8hex = (format == 2 || format == 3);
    const bool romLines = !(format >= 2 && format <= 5);
    const int wordsPerRecord = qMax(chunkSize / 2, 1);
    int sRecords = 0;
    int i = 0;
    while (i < processed.size()) {
        const int address = processed[i].first;
        const int value = processed[i].second;
        if (romLines) {
            out += QLatin1Char('@');
            appendHex(out, address, 4);
            out += QLatin1Char(' ');
            appendHex(out, value, 4);
            out += QLatin1Char(' ');
            if (recordComments) {
                const int original
                    = records.value(i).first == address ? records.value(i).second : value;
                out += commentPrefix;
                out += QLatin1Char(' ');
                out += map->getAddressName(address).leftJustified(25, QLatin1Char(' '));
                out += QLatin1Char(' ');
                if (original != value) {
                    out += QLatin1String("Inverted ");
                    appendHex(out, original, 4);
                }
            }
            out += QLatin1Char('\n');
            ++i;
            continue;
        }
        int n = 1;
        while (n < wordsPerRecord && i + n < processed.size()
            && processed[i + n].first == processed[i + n - 1].first + 1)
            ++n;
        appendDataRecord(out, i8hex, address, processed, i, n);
        if (!i8hex)
            ++sRecords;
        i += n;
    }

    if (i8hex) {
        out += controlRecord(QStringLiteral(":"), 0, QByteArray(), true) + QLatin1Char('\n');
    } else if (!romLines) {
        out += controlRecord(QStringLiteral("S5"), sRecords, QByteArray(), false)
            + QLatin1Char('\n');
        out += controlRecord(QStringLiteral("S9"), 0, QByteArray(), false) + QLatin1Char('\n');
    }

    if (recordComments && !records.isEmpty()) {
        QMap<QString, int> cells;
        for (const auto& record : records)
            cells.insert(map->getAddressName(record.first), record.second);
        if (!cells.isEmpty()) {
            out += commentPrefix + QLatin1Char('\n') + commentPrefix + QLatin1Char('\n');
            out += commentPrefix
                + QLatin1String(" Printing a sorted CELL MAP to make comparisons across firmwares "
                                "easier\n");
            out += commentPrefix + QLatin1Char('\n');
            // One append per part: an appended concatenation would reserve
            // exactly its own length, once per line.
            for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
                out += commentPrefix;
                out += QLatin1Char(' ');
                out += it.key().leftJustified(40, QLatin1Char(' '));
                out += QLatin1Char(' ');
                out += toHexString(it.value(), 4, true);
                out += QLatin1Char('\n');
            }
        }
    }
}

bool RomFile::writeStream(QTextStream& stream)
{
    QString text;
    buildText(text);
    stream << text;
    return true;
}

bool RomFile::writeFile(const QString& fileName)
{
    // Written to a temporary file that replaces the target only when complete:
    // a failed write leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = tr("Failed to open %1 for writing").arg(fileName);
        return false;
    }
    // The text is built behind the dump's title, written, and dumped as written.
    QString dump = QStringLiteral("Dumping ROM file ") + fileName + QStringLiteral(" on save:\n");
    const int start = dump.size();
    buildText(dump);
    const QByteArray bytes = dump.midRef(start).toLatin1();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error = tr("Failed to write %1: %2").arg(fileName, file.errorString());
        file.cancelWriting();
        return false;
    }
    logDebugText(dump, QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC);
    return true;
}

bool RomFile::writeString(
    QString& text, const QMap<int, int>& otpData, const QString& model, const QString& revision)
{
    setup(QString(), model, revision, QString());
    setOtpData(otpData, revision);
    buildText(text);
    return true;
}

bool RomFile::load(const QString& fileName, QMap<int, int>& otpData)
{
    if (!load(fileName))
        return false;
    getOtpData(otpData);
    return true;
}

bool RomFile::load(const QString& fileName)
{
    setup(fileName, model, QString(), QString());
    return readFile(fileName);
}

bool RomFile::save(const QString& fileName, const QMap<int, int>& otpData, const QString& model,
    const QString& revision, const QString& guiExport)
{
    setup(fileName, model, revision, guiExport);
    setOtpData(otpData, revision);
    return writeFile(fileName);
}

bool RomFile::save(const QString& fileName)
{
    return writeFile(fileName);
}
