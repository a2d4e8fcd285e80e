#include "TestEnvironment.h"
#include "TextRecord.h"

#include <QtTest>

namespace {

// A project-like XML text of about 100 kB with varied numbers, so that it
// compresses as a real project does rather than as a repeated line.
QString projectText(int targetSize)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<HKW-VRC-1921 version=\"3\">\n <DATA_MODEL version=\"12\">\n");
    quint32 seed = 12345;
    int index = 0;
    while (text.size() < targetSize) {
        seed = seed * 1103515245u + 12345u;
        const double value = double(seed % 1000000) / 1000.0;
        text += QStringLiteral("  <param name=\"param_%1\" value=\"%2\" state=\"%3\"/>\n")
                    .arg(index++)
                    .arg(value, 0, 'f', 3)
                    .arg((seed >> 8) % 5);
    }
    text += QStringLiteral(" </DATA_MODEL>\n</HKW-VRC-1921>\n");
    return text;
}

} // namespace

class BenchTextRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_text = projectText(100 * 1024);
        QString error;
        m_record = encryptText(m_text, 1, error);
        qInfo("project text: %d characters, %d UTF-8 bytes; record: %d characters",
            int(m_text.size()), int(m_text.toUtf8().size()), int(m_record.size()));
        QCOMPARE(decryptText(m_record, 1, error), m_text);
        QVERIFY(error.isEmpty());
    }

    void encode()
    {
        QString error;
        QString record;
        QBENCHMARK {
            record = encryptText(m_text, 1, error);
        }
        QVERIFY(!record.isEmpty());
    }

    void decode()
    {
        QString error;
        QString text;
        QBENCHMARK {
            text = decryptText(m_record, 1, error);
        }
        QCOMPARE(text.size(), m_text.size());
    }

private:
    QString m_text;
    QString m_record;
};

VRC_TEST_MAIN(BenchTextRecord)
#include "bench_textrecord.moc"
