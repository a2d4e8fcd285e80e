#include "TextRecord.h"

#include <QDateTime>
#include <QtEndian>

#include <zlib.h>

#include <atomic>

namespace {

const char* const checksumError
    = "Checksum-error: The calculated checksum does not match the received checksum";
const char* const sizeError = "Record-error: The stated text size exceeds the limit";

// The largest text a record may carry. Log lines and projects (dump files
// included) stay far below it; a larger size header is damage or an attack
// and is refused before any memory is reserved for it.
constexpr quint32 maxRecordTextBytes = 16u * 1024 * 1024;

enum RecordFlag : quint8 {
    FlagCompressed = 0x01,
    FlagChecksum = 0x02,
    FlagPlain = 0x04,
};

// Record format keys. They only need to stay the same for reading and writing.
struct KeyText {
    int type;
    int version;
    const char* hex;
};

const KeyText keyTexts[] = {
    { 0, 3, "3A91C46E0B7F25D8" },
    { 0, 5, "E25B0C97D4183FA6" },
    { 1, 3, "7DC2814F9E36A05B" },
    { 1, 5, "C6094BE371DA582F" },
};

// Pseudo-random source of the record's random byte; lock-free so that any
// thread can encode.
std::atomic<quint32> randomState { 1 };

quint8 nextRandomByte()
{
    quint32 current = randomState.load(std::memory_order_relaxed);
    quint32 next;
    do {
        next = current * 1103515245u + 12345u;
    } while (!randomState.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return quint8(next >> 16);
}

QMap<quint16, QByteArray> buildKeyTable()
{
    randomState.store(quint32(QDateTime::currentMSecsSinceEpoch()), std::memory_order_relaxed);
    QMap<quint16, QByteArray> table;
    for (const KeyText& key : keyTexts)
        table.insert(quint16((key.type << 8) | key.version), QByteArray::fromHex(key.hex));
    return table;
}

// c[i] = p[i] ^ k[i % m] ^ c[i - 1]
void applyKey(QByteArray& body, const QByteArray& key)
{
    if (key.isEmpty() || body.isEmpty())
        return;
    const int m = key.size();
    char previous = 0;
    for (int i = 0; i < body.size(); ++i) {
        body[i] = char(body[i] ^ key[i % m] ^ previous);
        previous = body[i];
    }
}

// p[i] = c[i] ^ k[i % m] ^ c[i - 1], chaining the stored bytes
void removeKey(QByteArray& body, const QByteArray& key)
{
    if (key.isEmpty() || body.isEmpty())
        return;
    const int m = key.size();
    char previous = 0;
    for (int i = 0; i < body.size(); ++i) {
        const char stored = body[i];
        body[i] = char(stored ^ key[i % m] ^ previous);
        previous = stored;
    }
}

// One deflate stream per thread, reset for every record: setting up the
// level-9 state (about 256 kB) for each log line costs far more than
// compressing the line itself.
class Deflater {
public:
    Deflater() { m_ok = deflateInit(&m_stream, 9) == Z_OK; }
    ~Deflater()
    {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // qCompress framing: the uncompressed size as 4 bytes big-endian, then
    // the zlib stream; an empty input gives the 4 zero bytes alone.
    QByteArray compress(const QByteArray& data)
    {
        QByteArray out(4, '\0');
        if (data.isEmpty())
            return out;
        if (!m_ok || deflateReset(&m_stream) != Z_OK)
            return qCompress(data, 9);
        const uLong bound = deflateBound(&m_stream, uLong(data.size()));
        out.resize(4 + int(bound));
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data() + 4);
        m_stream.avail_out = uInt(bound);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return qCompress(data, 9);
        out.resize(4 + int(m_stream.total_out));
        return out;
    }

private:
    z_stream m_stream {};
    bool m_ok = false;
};

QByteArray compressPayload(const QByteArray& data)
{
    thread_local Deflater deflater;
    return deflater.compress(data);
}

// Undoes compressPayload. Unlike qUncompress it warns about nothing (records
// are outside input; a damaged one is no program error) and never inflates
// beyond maxRecordTextBytes. An empty result for data that does not inflate.
QByteArray uncompressPayload(const QByteArray& payload, bool& tooLarge)
{
    tooLarge = false;
    if (payload.size() <= 4)
        return QByteArray();
    const quint32 stated = qFromBigEndian<quint32>(payload.constData());
    if (stated > maxRecordTextBytes) {
        tooLarge = true;
        return QByteArray();
    }
    const auto* source = reinterpret_cast<const Bytef*>(payload.constData() + 4);
    const uLong sourceSize = uLong(payload.size() - 4);
    // The size header is a hint, as for qUncompress: a short one grows.
    uLong capacity = qMax<uLong>(stated, 1);
    for (;;) {
        QByteArray out(int(capacity), Qt::Uninitialized);
        uLongf size = capacity;
        const int result
            = ::uncompress(reinterpret_cast<Bytef*>(out.data()), &size, source, sourceSize);
        if (result == Z_OK) {
            out.resize(int(size));
            return out;
        }
        if (result != Z_BUF_ERROR)
            return QByteArray();
        if (capacity >= maxRecordTextBytes) {
            tooLarge = true;
            return QByteArray();
        }
        capacity = qMin<uLong>(capacity * 2, maxRecordTextBytes);
    }
}

} // namespace

quint16 textRecordChecksum(const QByteArray& bytes)
{
    return qChecksum(bytes.constData(), uint(bytes.size()), Qt::ChecksumIso3309);
}

const QMap<quint16, QByteArray>& getKeyTable()
{
    // Filled once, thread-safely, on first use; never changed afterwards.
    static const QMap<quint16, QByteArray> table = buildKeyTable();
    return table;
}

int getNewestKeyVersion(int type)
{
    int newest = 0;
    const auto& table = getKeyTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if ((it.key() >> 8) == type)
            newest = qMax(newest, int(it.key() & 0xFF));
    }
    return newest;
}

QByteArray getKey(int type, int version)
{
    return getKeyTable().value(quint16(((type & 0xFF) << 8) | (version & 0xFF)));
}

QString encryptText(const QString& text, int type, QString& error)
{
    error.clear();
    const int version = getNewestKeyVersion(type);
    const quint8 flags = type <= 99 ? (FlagCompressed | FlagChecksum | FlagPlain)
                                    : (FlagCompressed | FlagChecksum);

    const QByteArray payload = compressPayload(text.toUtf8());
    const quint16 crc = textRecordChecksum(payload);

    QByteArray body;
    body.reserve(payload.size() + 3);
    body.append(char(nextRandomByte()));
    body.append(char(crc >> 8));
    body.append(char(crc & 0xFF));
    body.append(payload);

    if (!(flags & FlagPlain))
        applyKey(body, getKey(type, version));

    QByteArray record;
    record.reserve(body.size() + 2);
    record.append(char(version));
    record.append(char(flags));
    record.append(body);
    return QString::fromLatin1(record.toBase64());
}

QString decryptText(const QString& record, int type, QString& error)
{
    error.clear();
    const QByteArray bytes = QByteArray::fromBase64(record.toLatin1());
    if (bytes.size() < 2)
        return QString();

    const int version = quint8(bytes[0]);
    const quint8 flags = quint8(bytes[1]);
    QByteArray body = bytes.mid(2);

    if (!(flags & FlagPlain))
        removeKey(body, getKey(type, version));

    QByteArray payload;
    if (flags & FlagChecksum) {
        if (body.size() < 3) {
            // Ends before the checksum it announces.
            error = QString::fromLatin1(checksumError);
            return QString();
        }
        const quint16 stored = quint16((quint8(body[1]) << 8) | quint8(body[2]));
        payload = body.mid(3);
        if (textRecordChecksum(payload) != stored)
            error = QString::fromLatin1(checksumError);
    } else {
        payload = body.mid(1);
    }

    if (flags & FlagCompressed) {
        bool tooLarge = false;
        payload = uncompressPayload(payload, tooLarge);
        if (tooLarge && error.isEmpty())
            error = QString::fromLatin1(sizeError);
    }

    return QString::fromUtf8(payload);
}
