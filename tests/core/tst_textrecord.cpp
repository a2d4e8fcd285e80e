#include "LogCapture.h"
#include "TestEnvironment.h"
#include "TextRecord.h"

#include <QRandomGenerator>
#include <QtConcurrent>
#include <QtTest>

namespace {

const QString checksumMessage = QStringLiteral(
    "Checksum-error: The calculated checksum does not match the received checksum");
const QString sizeMessage
    = QStringLiteral("Record-error: The stated text size exceeds the limit");

QByteArray recordBytes(const QString& record)
{
    return QByteArray::fromBase64(record.toLatin1());
}

QString toRecord(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// The keyed step written out from its definition: c[i] = p[i] ^ k[i % m] ^ c[i - 1].
QByteArray scramble(const QByteArray& body, const QByteArray& key)
{
    QByteArray out(body.size(), '\0');
    char previous = 0;
    for (int i = 0; i < body.size(); ++i) {
        out[i] = char(body[i] ^ key[i % key.size()] ^ previous);
        previous = out[i];
    }
    return out;
}

// Body of a checksummed, compressed record: random byte, CRC (high first), payload.
QByteArray checkedBody(const QString& text, char random = 0x5A)
{
    const QByteArray payload = qCompress(text.toUtf8(), 9);
    const quint16 crc = textRecordChecksum(payload);
    return QByteArray(1, random) + char(crc >> 8) + char(crc & 0xFF) + payload;
}

// Round trip on the calling thread, with the type taken from the text.
bool roundTrips(const QString& text)
{
    const int type = int(text.size() % 2);
    QString error;
    const QString record = encryptText(text, type, error);
    return decryptText(record, type, error) == text && error.isEmpty();
}

} // namespace

class TestTextRecord : public QObject {
    Q_OBJECT
private slots:
    // First, so that the key table is filled while several threads encode.
    void anyThreadEncodesAndDecodes()
    {
        QVector<QString> texts;
        for (int i = 0; i < 64; ++i)
            texts.append(QStringLiteral("line %1 \u00b5s \u221E").arg(i).repeated(i + 1));
        const QVector<bool> ok = QtConcurrent::blockingMapped(texts, roundTrips);
        QVERIFY(!ok.contains(false));
    }

    void checksum_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("check value") << QByteArray("123456789") << 0x906E;
        QTest::newRow("no bytes") << QByteArray() << 0x0000;
        QTest::newRow("empty text payload") << QByteArray(4, '\0') << 0xFCDE;
    }
    void checksum()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(textRecordChecksum(bytes)), crc);
    }

    void emptyText_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("log lines") << 0;
        QTest::newRow("project files") << 1;
    }
    void emptyText()
    {
        QFETCH(int, type);
        QString error = QStringLiteral("stale");
        const QString record = encryptText(QString(), type, error);
        QVERIFY(error.isEmpty());
        QCOMPARE(record.size(), 12);

        const QByteArray bytes = recordBytes(record);
        QCOMPARE(bytes.size(), 9);
        QCOMPARE(quint8(bytes[0]), quint8(5));
        QCOMPARE(quint8(bytes[1]), quint8(7));
        QCOMPARE(bytes.mid(3), QByteArray::fromHex("FCDE00000000"));

        error = QStringLiteral("stale");
        QCOMPARE(decryptText(record, type, error), QString());
        QVERIFY(error.isEmpty());
    }

    void header_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("flags");
        QTest::newRow("0") << 0 << 5 << 7;
        QTest::newRow("1") << 1 << 5 << 7;
        QTest::newRow("2 has no key") << 2 << 0 << 7;
        QTest::newRow("99 is still plain") << 99 << 0 << 7;
        QTest::newRow("100 is keyed") << 100 << 0 << 3;
        QTest::newRow("256 does not alias type 0") << 256 << 0 << 3;
    }
    void header()
    {
        QFETCH(int, type);
        QFETCH(int, version);
        QFETCH(int, flags);
        QCOMPARE(getNewestKeyVersion(type), version);
        QString error;
        const QByteArray bytes = recordBytes(encryptText(QStringLiteral("abc"), type, error));
        QCOMPARE(int(quint8(bytes[0])), version);
        QCOMPARE(int(quint8(bytes[1])), flags);
    }

    void keyTable()
    {
        const auto& table = getKeyTable();
        QCOMPARE(table.keys(), (QList<quint16> { 0x0003, 0x0005, 0x0103, 0x0105 }));
        for (const QByteArray& key : table)
            QCOMPARE(key.size(), 8);
        QCOMPARE(getKey(1, 5), table.value(0x0105));
        QCOMPARE(getKey(0x101, 0x105), table.value(0x0105)); // only the low bytes count
        QVERIFY(getKey(0, 4).isEmpty());
        QVERIFY(getKey(0, 3) != getKey(0, 5));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("ascii log line") << QStringLiteral("Adapter RM6COM0001 opened") << 0;
        QTest::newRow("latin-1") << QStringLiteral("Gr\u00fc\u00dfe, 25 \u00b0C") << 0;
        QTest::newRow("outside latin-1")
            << QStringLiteral("\u221E \u03A9 \u4E2D\u6587 \U0001F600") << 1;
        QTest::newRow("lines and tabs") << QStringLiteral("<a>\n\t<b x=\"1\"/>\r\n</a>\n") << 1;
        QTest::newRow("long repetitive")
            << QStringLiteral("VOUT_COMMAND=0x0266;").repeated(2000) << 1;
        QTest::newRow("type without key") << QStringLiteral("forty-two") << 42;
        QTest::newRow("keyed type without key") << QStringLiteral("one hundred") << 100;
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QString error;
        const QString record = encryptText(text, type, error);
        QVERIFY(error.isEmpty());
        for (QChar c : record)
            QVERIFY(c.unicode() < 128 && c != QLatin1Char('\n'));
        QCOMPARE(record.size() % 4, 0);
        QCOMPARE(decryptText(record, type, error), text);
        QVERIFY(error.isEmpty());
    }

    // The payload keeps the framing and level of qCompress at level 9, also
    // when one thread encodes many records in a row.
    void payloadIsLevelNineCompression()
    {
        const QStringList texts = { QString(), QStringLiteral("a"), QStringLiteral("second line"),
            QString(100000, QLatin1Char('x')), QStringLiteral("Ω µF") };
        for (int round = 0; round < 2; ++round) {
            for (const QString& text : texts) {
                QString error;
                const QByteArray bytes
                    = QByteArray::fromBase64(encryptText(text, 0, error).toLatin1());
                QCOMPARE(bytes.mid(5), qCompress(text.toUtf8(), 9));
            }
        }
    }

    void typeFromHundredHasNoKey()
    {
        // Flag 3 asks for the keyed step, but no key exists, so the body stays plain.
        QString error;
        const QByteArray bytes = recordBytes(encryptText(QStringLiteral("payload"), 150, error));
        const QByteArray payload = qCompress(QStringLiteral("payload").toUtf8(), 9);
        QCOMPARE(bytes.mid(5), payload);
        const quint16 crc = textRecordChecksum(payload);
        QCOMPARE(bytes.mid(3, 2), QByteArray(1, char(crc >> 8)) + char(crc & 0xFF));
    }

    void encodingsDifferOnlyInRandomByte()
    {
        QString error;
        const QByteArray first = recordBytes(encryptText(QStringLiteral("same text"), 0, error));
        QByteArray other;
        for (int i = 0; i < 50 && (other.isEmpty() || other[2] == first[2]); ++i)
            other = recordBytes(encryptText(QStringLiteral("same text"), 0, error));
        QVERIFY(other[2] != first[2]);
        other[2] = first[2];
        QCOMPARE(other, first);
    }

    void keyedRecords_data()
    {
        QTest::addColumn<int>("writeType");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("readType");
        QTest::addColumn<bool>("readable");
        QTest::newRow("type 0 version 3") << 0 << 3 << 0 << true;
        QTest::newRow("type 0 version 5") << 0 << 5 << 0 << true;
        QTest::newRow("type 1 version 3") << 1 << 3 << 1 << true;
        QTest::newRow("read with the wrong type") << 0 << 5 << 1 << false;
    }
    void keyedRecords()
    {
        QFETCH(int, writeType);
        QFETCH(int, version);
        QFETCH(int, readType);
        QFETCH(bool, readable);

        const QString text = QStringLiteral("<HKW-VRC-1921 version=\"3\"/>");
        const QByteArray body = checkedBody(text);
        const QByteArray keyed = scramble(body, getKey(writeType, version));
        QVERIFY(keyed.mid(1) != body.mid(1)); // the chain covers the whole body

        const QByteArray bytes = QByteArray(1, char(version)) + char(3) + keyed;
        QString error;
        const QString decoded = decryptText(toRecord(bytes), readType, error);
        if (readable) {
            QCOMPARE(decoded, text);
            QVERIFY(error.isEmpty());
        } else {
            QCOMPARE(error, checksumMessage);
        }
    }

    void changedByte_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("textSurvives");
        QTest::newRow("stored checksum") << 3 << true;
        QTest::newRow("length hint of the payload") << 8 << true;
        QTest::newRow("compressed stream") << 12 << false;
        QTest::newRow("last byte") << -1 << false;
    }
    void changedByte()
    {
        QFETCH(int, offset);
        QFETCH(bool, textSurvives);
        const QString text = QStringLiteral("PMBus address 0x40, VOUT 1.2 V; ").repeated(8);
        QString error;
        QByteArray bytes = recordBytes(encryptText(text, 1, error));
        const int at = offset < 0 ? bytes.size() - 1 : offset;
        bytes[at] = char(bytes[at] ^ 0x01);

        const QString decoded = decryptText(toRecord(bytes), 1, error);
        QCOMPARE(error, checksumMessage);
        QCOMPARE(decoded, textSurvives ? text : QString());
    }

    void ignoresBlanksAndLineEnds()
    {
        QString error;
        const QString record = encryptText(QStringLiteral("Logger started"), 0, error);
        QString spread = record;
        spread.insert(10, QStringLiteral("\r\n"));
        spread.insert(4, QLatin1Char(' '));
        spread.append(QLatin1Char('\n'));
        QCOMPARE(decryptText(spread, 0, error), QStringLiteral("Logger started"));
        QVERIFY(error.isEmpty());
    }

    void flagCombinationsAndShortRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checksumError");
        const QByteArray ab("ab");
        const quint16 crc = textRecordChecksum(ab);
        const QByteArray crcBytes = QByteArray(1, char(crc >> 8)) + char(crc & 0xFF);
        const QByteArray packed = qCompress(ab, 9);

        QTest::newRow("no bytes") << QByteArray() << QString() << false;
        QTest::newRow("version only") << QByteArray(1, 5) << QString() << false;
        QTest::newRow("flag 4: plain text") << QByteArray("\x00\x04\x11"
                                                          "ab",
            5) << "ab" << false;
        QTest::newRow("flag 6: checksum, not compressed")
            << QByteArray("\x00\x06\x11", 3) + crcBytes + ab << "ab" << false;
        QTest::newRow("flag 6: wrong checksum")
            << QByteArray("\x00\x06\x11\x00\x00", 5) + ab << "ab" << true;
        QTest::newRow("flag 5: compressed, no checksum")
            << QByteArray("\x00\x05\x11", 3) + packed << "ab" << false;
        QTest::newRow("flag 7 ends before checksum")
            << QByteArray("\x05\x07\x11\xFC", 4) << QString() << true;
        QTest::newRow("flag 4 ends before random byte")
            << QByteArray("\x05\x04", 2) << QString() << false;
        QTest::newRow("upper flag bits ignored") << QByteArray("\x00\xFC\x11"
                                                               "ab",
            5) << "ab" << false;
    }
    void flagCombinationsAndShortRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, checksumError);
        QString error = QStringLiteral("stale");
        QCOMPARE(decryptText(toRecord(bytes), 5, error), text);
        QCOMPARE(error, checksumError ? checksumMessage : QString());
    }

    // Records are outside input: a size header is checked before anything is
    // reserved for it, and a payload that does not inflate logs nothing.
    void damagedPayloads_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QByteArray stream = qCompress(QByteArray("abc"), 9).mid(4);
        QTest::newRow("1 GB stated, 24 characters")
            << QByteArray::fromHex("40000000") + QByteArray::fromHex("78da4b040000620062")
            << QString() << sizeMessage;
        QTest::newRow("4 GB stated") << QByteArray::fromHex("ffffffff") + stream << QString()
                                     << sizeMessage;
        QTest::newRow("size too small still inflates")
            << QByteArray::fromHex("00000001") + stream << "abc" << QString();
        QTest::newRow("stream cut short")
            << QByteArray::fromHex("00000003") + stream.left(stream.size() - 3) << QString()
            << QString();
        QTest::newRow("not a zlib stream")
            << QByteArray::fromHex("00000003") + QByteArray("garbage") << QString() << QString();
        QTest::newRow("size header only, not zero") << QByteArray::fromHex("00000003")
                                                    << QString() << QString();
        QTest::newRow("size header cut") << QByteArray::fromHex("0000") << QString() << QString();
    }
    void damagedPayloads()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const quint16 crc = textRecordChecksum(payload);
        const QByteArray bytes
            = QByteArray("\x05\x07\x11", 3) + char(crc >> 8) + char(crc & 0xFF) + payload;
        vrctest::LogCapture log;
        QString error;
        QCOMPARE(decryptText(toRecord(bytes), 1, error), text);
        QCOMPARE(error, message);
        QCOMPARE(log.texts(), QStringList());
    }

    // A stream that inflates beyond the limit is refused however small its
    // stated size.
    void inflatingBeyondTheLimitIsRefused()
    {
        const QByteArray big(17 * 1024 * 1024, 'x');
        QByteArray payload = qCompress(big, 9);
        payload[0] = 0;
        payload[1] = 0;
        payload[2] = 0;
        payload[3] = 16;
        const quint16 crc = textRecordChecksum(payload);
        const QByteArray bytes
            = QByteArray("\x05\x07\x11", 3) + char(crc >> 8) + char(crc & 0xFF) + payload;
        QString error;
        QCOMPARE(decryptText(toRecord(bytes), 1, error), QString());
        QCOMPARE(error, sizeMessage);
    }

    // Real records of both types damaged at random: cut, bits flipped, bytes
    // changed, and the version byte turned into one without a key. Decoding
    // ends, logs nothing and never yields more than a record may carry.
    void damagedRecords()
    {
        QString text;
        for (int i = 0; i < 400; ++i)
            text += QStringLiteral("<Line n=\"%1\" value=\"%2\"/>\n").arg(i).arg(i * 0.37);
        vrctest::LogCapture log;
        QRandomGenerator random(11);
        int refused = 0;
        for (int type : { 0, 1, 100 }) {
            QString error;
            const QByteArray record = recordBytes(encryptText(text, type, error));
            for (int round = 0; round < 500; ++round) {
                QByteArray bytes = record;
                const int at = random.bounded(bytes.size());
                switch (round % 4) {
                case 0:
                    bytes.truncate(at);
                    break;
                case 1:
                    bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
                    break;
                case 2:
                    bytes[at] = char(random.bounded(256));
                    break;
                default:
                    bytes[0] = char(random.bounded(256));
                    break;
                }
                const QString decoded = decryptText(toRecord(bytes), type, error);
                QVERIFY(decoded.size() <= 16 * 1024 * 1024);
                if (!error.isEmpty())
                    ++refused;
                else if (bytes.size() > 2 && bytes[1] == record[1])
                    // A record that passes its checksum had damage only where
                    // the text does not depend on it (random byte, version).
                    QVERIFY2(decoded == text, qPrintable(decoded.left(200)));
            }
        }
        QVERIFY(refused > 0);
        QCOMPARE(log.texts(), QStringList());
    }
};

VRC_TEST_MAIN(TestTextRecord)
#include "tst_textrecord.moc"
