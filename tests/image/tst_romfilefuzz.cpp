#include "Globals.h"
#include "ImageTestServices.h"
#include "LogCapture.h"
#include "RomFile.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QtTest>

using namespace vrctest;

// Image files as written, then damaged every way: each load ends, reports a
// refusal with the message of its kind, and what it accepts are words.
class TestRomFileFuzz : public QObject {
    Q_OBJECT
    ImageTestServices services;


    static QList<QByteArray> lines(const QByteArray& text) { return text.split('\n'); }

    // One damage of a written file, chosen by the generator.
    static QByteArray damage(const QByteArray& original, QRandomGenerator& random)
    {
        QByteArray text = original;
        const int size = text.size();
        switch (random.bounded(8)) {
        case 0: // cut short
            return text.left(random.bounded(size));
        case 1: { // a bit flipped
            const int at = random.bounded(size);
            text[at] = char(text[at] ^ (1 << random.bounded(8)));
            return text;
        }
        case 2: // any byte, line ends and NUL included
            text[random.bounded(size)] = char(random.bounded(256));
            return text;
        case 3: { // a line twice
            QList<QByteArray> parts = lines(text);
            const int at = random.bounded(parts.size());
            parts.insert(at, parts.at(at));
            return parts.join('\n');
        }
        case 4: { // a line missing
            QList<QByteArray> parts = lines(text);
            parts.removeAt(random.bounded(parts.size()));
            return parts.join('\n');
        }
        case 5: { // two lines swapped
            QList<QByteArray> parts = lines(text);
            parts.swapItemsAt(random.bounded(parts.size()), random.bounded(parts.size()));
            return parts.join('\n');
        }
        case 6: { // a piece of the file copied elsewhere
            const int from = random.bounded(size);
            const int length = random.bounded(qMin(64, size - from) + 1);
            return text.insert(random.bounded(size), text.mid(from, length));
        }
        default: { // a digit changed: fields and checksums no longer agree
            const int at = random.bounded(size);
            if (isxdigit(uchar(text[at])))
                text[at] = "0123456789ABCDEFabcdef"[random.bounded(22)];
            return text;
        }
        }
    }

private slots:
    // Every load and save dumps the whole file at debug level.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }

    void damagedFiles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("model");
        // One model of each family: Belvanta production files store words inverted.
        QStringList models;
        QSet<int> types;
        for (const SVendorModel& record : VendorManager::getModelMap()) {
            if (!types.contains(record.deviceType)) {
                types.insert(record.deviceType);
                models << record.name;
            }
        }
        QVERIFY(models.size() >= 2);
        for (const char* suffix : { "rom", "prod", "i8hex", "i8hexc", "srec", "srecc" }) {
            for (const QString& model : models)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(suffix, model)))
                    << suffix << model;
        }
    }

    void damagedFiles()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, model);
        // Runs of words (S-records group up to 16) and single words far apart.
        QMap<int, int> image;
        for (int a = 0; a < 40; ++a)
            image.insert(0x0D00 + a, (a * 0x1357) & 0xFFFF);
        image.insert(0x0100, 0xFFFF);
        image.insert(0x2C00, 0x0000);
        const QString folder = freshDir(QStringLiteral("fuzz"));
        const QString original = folder + QStringLiteral("/original.") + suffix;
        RomFile writer;
        QVERIFY(writer.save(original, image, model, QStringLiteral("RevA 01.05.05"),
            QStringLiteral("Memory dump")));
        const QByteArray written = vrctest::fileContents(original);
        QVERIFY(!written.isEmpty());

        LogCapture log;
        QRandomGenerator random(quint32(qHash(suffix + model)));
        const QString file = folder + QStringLiteral("/damaged.") + suffix;
        int accepted = 0;
        for (int round = 0; round < 200; ++round) {
            const QByteArray text = damage(written, random);
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(text);
            out.close();

            RomFile rom;
            QMap<int, int> words;
            const QByteArray context = "round " + QByteArray::number(round) + ":\n" + text;
            if (!rom.load(file, words)) {
                const QString error = rom.getError();
                QVERIFY2(error.startsWith(QStringLiteral("Bad input in file %1 at line ").arg(file))
                        || error.startsWith(QStringLiteral("File %1, uses FileFormat").arg(file)),
                    context.constData());
                continue;
            }
            ++accepted;
            QVERIFY2(rom.getError().isEmpty(), context.constData());
            for (auto it = words.cbegin(); it != words.cend(); ++it) {
                QVERIFY2(it.key() >= 0 && it.key() <= 0xFFFF, context.constData());
                QVERIFY2(it.value() >= 0 && it.value() <= 0xFFFF, context.constData());
            }
            // What was accepted is written and read back as it was read; a
            // model the catalogue lacks is written without its name, and read
            // back as the reader's own model, which may store words inverted.
            if (rom.getModel().contains(QLatin1String("unknown")))
                continue;
            const QString again = folder + QStringLiteral("/again.") + suffix;
            QString rewritten;
            QTextStream stream(&rewritten);
            QVERIFY(rom.writeStream(stream));
            stream.flush();
            QFile rewrite(again);
            QVERIFY(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
            rewrite.write(rewritten.toLatin1());
            rewrite.close();
            RomFile back;
            QMap<int, int> backWords;
            QVERIFY2(back.load(again, backWords), qPrintable(back.getError()));
            QVERIFY2(backWords == words, context.constData());
        }
        // Damage that a reader cannot see (a blank added, a comment changed)
        // and damage it must refuse both occur.
        QVERIFY(accepted > 0 && accepted < 200);
    }

    // Lines far longer than any record, with and without line ends.
    void enormousLines_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("loads");
        const QByteArray many(4 << 20, 'F');
        QTest::newRow("rom value") << "rom"
                                   << "@0100 " + many + "\n"
                                   << false;
        QTest::newRow("rom address") << "rom"
                                     << "@" + many + " 0001\n"
                                     << false;
        QTest::newRow("rom comment") << "rom"
                                     << "//" + many + "\n@0100 0001 " + many << true;
        QTest::newRow("i8hex data") << "i8hex"
                                    << ":02010000" + many + "00\n"
                                    << false;
        QTest::newRow("srec data") << "srec"
                                   << "S1FF0100" + many + "00" << false;
        QTest::newRow("srec header") << "srec"
                                     << "S0FF0000" + many + "00" << false;
        QTest::newRow("no line end") << "rom" << QByteArray(4 << 20, ' ') << true;
        QTest::newRow("line ends only") << "srecc" << QByteArray(4 << 20, '\n') << true;
    }

    void enormousLines()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, text);
        QFETCH(bool, loads);
        const QString file
            = freshDir(QStringLiteral("enormous")) + QStringLiteral("/big.") + suffix;
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        out.close();
        RomFile rom;
        QCOMPARE(rom.load(file), loads);
        if (!loads)
            QCOMPARE(rom.getError(), QStringLiteral("Bad input in file %1 at line 1").arg(file));
    }
};

VRC_TEST_MAIN(TestRomFileFuzz)
#include "tst_romfilefuzz.moc"
