#include "TestEnvironment.h"

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "ConfigFile.h"
#include "DataModelRules.h"
#include "DeviceImageServices.h"
#include "Globals.h"
#include "LogCapture.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "Settings.h"
#include "TextRecord.h"
#include "VendorManager.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

// Projects of both families as saved, plain and encoded, then damaged every
// way: a load either succeeds or is refused with its message and leaves the
// model, the OTP map and the group list as they were.
class TestProjectFuzz : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;


    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Texts an attribute may be given.
    static QByteArray oddText(QRandomGenerator& random)
    {
        static const QByteArray texts[] = { "", "nan", "-inf", "1e400", "0x", "0xFFFFFFFFF", "-1",
            "yes", "\xC3\x28\xFF\xFE", "&amp;&#0;", "1,5", " 0x12 " };
        const int n = int(sizeof(texts) / sizeof(texts[0]));
        const int choice = random.bounded(n + 1);
        return choice < n ? texts[choice] : QByteArray(1 << 20, '7');
    }

    // One damage of the plain XML text.
    static QByteArray damageXml(const QByteArray& original, QRandomGenerator& random)
    {
        QByteArray text = original;
        QList<QByteArray> lines = text.split('\n');
        const int line = random.bounded(lines.size());
        switch (random.bounded(9)) {
        case 0:
            return text.left(random.bounded(text.size()));
        case 1: {
            const int at = random.bounded(text.size());
            text[at] = char(text[at] ^ (1 << random.bounded(8)));
            return text;
        }
        case 2: // an element twice
            lines.insert(line, lines.at(line));
            break;
        case 3: // an element missing
            lines.removeAt(line);
            break;
        case 4: { // an attribute twice
            const int at = lines[line].indexOf(" value=");
            if (at >= 0)
                lines[line].insert(at, " value=\"1\"");
            break;
        }
        case 5: { // an attribute's text replaced
            const int at = lines[line].indexOf("value=\"");
            const int end = lines[line].indexOf('"', at + 7);
            if (at >= 0 && end > at)
                lines[line].replace(at + 7, end - at - 7, oddText(random));
            break;
        }
        case 6: // an attribute missing
            lines[line].replace(" value=", " other=");
            break;
        case 7: // elements and other nodes where none belong
            lines.insert(line,
                random.bounded(2) ? QByteArray("<!-- note --><x><y><z/></y></x>")
                                  : QByteArray("<VOutCmd0 value=\"1\"><VOutCmd0 value=\"2\"/>"
                                               "</VOutCmd0>"));
            break;
        default: // the root's attributes emptied
            lines[line].replace("deviceModel=\"", "deviceModel=\"\" x=\"");
            break;
        }
        return lines.join('\n');
    }

    // One damage of an encoded record: its Base64 text or the bytes inside.
    static QByteArray damageRecord(const QByteArray& original, QRandomGenerator& random)
    {
        QByteArray bytes = QByteArray::fromBase64(original);
        switch (random.bounded(4)) {
        case 0:
            return original.left(random.bounded(original.size()));
        case 1: {
            const int at = random.bounded(bytes.size());
            bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
            break;
        }
        case 2: // cut inside the record
            bytes = bytes.left(2 + random.bounded(bytes.size() - 2));
            break;
        default: { // a key version that gives garbage
            bytes[0] = char(random.bounded(256));
            bytes[1] = char(bytes[1] & ~0x04);
            break;
        }
        }
        return bytes.toBase64();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        globalDeviceModel.setOptions(VendorManager::getDeviceModelOptions());
        DeviceImageServices::install();
        DataModelRules::setFeatureMaskSource([](int) { return 0x8000; });
    }

    void cleanupTestCase() { DataModelRules::setFeatureMaskSource(nullptr); }

    void damagedProjects_data()
    {
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("encoded");
        for (bool encoded : { false, true }) {
            const char* form = encoded ? "encoded" : "plain";
            QTest::addRow("pimo %s", form) << "RD5401P01"
                                           << "RevA 01.02.70" << encoded;
            QTest::addRow("belvanta %s", form) << "RM6560"
                                               << "RevB 00.99.00" << encoded;
        }
    }

    void damagedProjects()
    {
        QFETCH(QString, deviceModel);
        QFETCH(QString, revision);
        QFETCH(bool, encoded);
        globalDeviceModel.setValue(deviceModel);
        const bool pimo = VendorManager::getModelMap().value(deviceModel).deviceType == 5;
        std::unique_ptr<CommonDataModel> model;
        std::unique_ptr<OtpMapBase> map;
        if (pimo) {
            model = std::make_unique<PimoDataModel>(WORKING_MODEL);
            map = std::make_unique<PimoOtpMap>();
        } else {
            model = std::make_unique<BelvantaDataModel>(WORKING_MODEL);
            map = std::make_unique<BelvantaOtpMap>();
        }
        model->setup(deviceModel);
        map->setRevisionAndModel(revision, deviceModel);

        const QString file = QDir(m_tmp.path()).filePath(QStringLiteral("project.xml"));
        QStringList groups { QStringLiteral("a"), QStringLiteral("b") };
        ConfigFile writer;
        QVERIFY2(
            writer.save(file, *model, *map, groups, revision), qPrintable(writer.errorString()));
        QByteArray written = vrctest::fileContents(file);
        if (encoded) {
            QString error;
            written = encryptText(QString::fromUtf8(written), 1, error).toLatin1();
        }
        DMTValue* marker = model->find(QStringLiteral("VOutCmd0"), true);
        QVERIFY(marker);

        vrctest::LogCapture log;
        QRandomGenerator random(quint32(qHash(deviceModel)) + uint(encoded));
        int loaded = 0;
        const int rounds = 150;
        for (int round = 0; round < rounds; ++round) {
            const QByteArray text
                = encoded ? damageRecord(written, random) : damageXml(written, random);
            writeFile(file, text);
            marker->setFromString(QStringLiteral("0.5"));
            const QString markerText = marker->toString();
            QStringList kept { QStringLiteral("kept") };
            ConfigFile reader;
            const QByteArray context = "round " + QByteArray::number(round);
            if (reader.load(file, *model, *map, kept, deviceModel)) {
                ++loaded;
                continue;
            }
            QVERIFY2(!reader.errorString().isEmpty(), context.constData());
            QCOMPARE(marker->toString(), markerText);
            QCOMPARE(kept, QStringList { QStringLiteral("kept") });
            QCOMPARE(reader.fileName(), QString());
        }
        QVERIFY(loaded > 0 && loaded < rounds);
    }
};

VRC_TEST_MAIN(TestProjectFuzz)
#include "tst_projectfuzz.moc"
