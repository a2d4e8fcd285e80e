#include "Globals.h"
#include "ImageTestServices.h"
#include "LogCapture.h"
#include "OtpMap.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace vrctest;

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromLatin1(file.readAll());
}

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toLatin1());
}

// The lines of a text that are not comments (";" or "//").
QStringList recordLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1Char(';')) && !line.startsWith(QLatin1String("//")))
            lines << line;
    }
    return lines;
}

// Names a 32-bit value at 0x0D00 and a 16-bit value at 0x0D02.
class NamingMap : public OtpMapBase {
public:
    void initialize() override
    {
        OtpMapBase::initialize();
        init(section, QStringLiteral("Config"), QStringLiteral("L_OTP_CFG"), 0x0D00);
        init(wide, QStringLiteral("CFG_WIDE"), section, 32, false, -1);
        init(narrow, QStringLiteral("CFG_A"), section, 16, false, -1);
    }
    OtpSection section;
    OtpValue wide;
    OtpValue narrow;
};

const QString expectedEmptyHeader
    = QStringLiteral("//FileName=\n"
                     "//FileFormat=1.3\n"
                     "//\n"
                     "// Gui name:              \"Quorvant Pelmora\"\n"
                     "// Gui version:           \"Version 1.2.0 (Build 2337,5)\"\n"
                     "// Gui export:            \"\"\n"
                     "// Gui exported ranges:   \"\"\n"
                     "//\n"
                     "// Firmware package:      \"\"\n"
                     "// Firmware package rev:  \"0\"\n"
                     "// Firmware version:      \"\"\n"
                     "// Firmware patch level:  \"0\"\n"
                     "//\n"
                     "// Manufacturer id:       \"\"\n"
                     "// Manufacturer model:    \"\"\n"
                     "// Manufacturer configId: \"\"\n"
                     "//\n");

} // namespace

class TestRomFile : public QObject {
    Q_OBJECT
    ImageTestServices services;

    QString path(const QString& name)
    {
        return freshDir(QStringLiteral("rom")) + QLatin1Char('/') + name;
    }

private slots:
    void records_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("i8hex word")
            << "i8hex" << QList<int> { 0x2C00 } << QStringList { ":022C000012348C", ":00000001FF" };
        QTest::newRow("i8hex empty") << "i8hex" << QList<int> {} << QStringList { ":00000001FF" };
        QTest::newRow("i8hexc empty") << "i8hexc" << QList<int> {} << QStringList { ":00000001FF" };
        QTest::newRow("srecc two words")
            << "srecc" << QList<int> { 0x2C00, 0x2C01 }
            << QStringList { "S1072C001234FFFF88", "S5030001FB", "S9030000FC" };
        QTest::newRow("srecc empty")
            << "srecc" << QList<int> {} << QStringList { "S5030000FC", "S9030000FC" };
        QTest::newRow("rom word") << "rom" << QList<int> { 0x2C00 }
                                  << QStringList { "@2C00 1234 " };
    }

    void records()
    {
        QFETCH(QString, suffix);
        QFETCH(QList<int>, addresses);
        QFETCH(QStringList, lines);
        QMap<int, int> image;
        const QList<int> values { 0x1234, 0xFFFF };
        for (int i = 0; i < addresses.size(); ++i)
            image.insert(addresses[i], values[i]);
        RomFile rom;
        const QString file = path(QStringLiteral("image.") + suffix);
        QVERIFY(rom.save(
            file, image, QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"), QString()));
        const QString text = readText(file);
        QCOMPARE(recordLines(text), lines);
        QVERIFY(text.endsWith(lines.last() + QLatin1Char('\n')));
    }

    void sRecordRuns()
    {
        QMap<int, int> image;
        for (int i = 0; i < 18; ++i)
            image.insert(0x3000 + i, i);
        image.insert(0x3100, 0xABCD);
        RomFile rom;
        const QString file = path(QStringLiteral("runs.srecc"));
        QVERIFY(rom.save(file, image, QStringLiteral("RD5401P01"), QString(), QString()));
        const QStringList lines = recordLines(readText(file));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0].mid(2, 6), QStringLiteral("233000")); // 16 words: 2 + 32 + 1 bytes
        QCOMPARE(lines[0].size(), 8 + 64 + 2);
        QCOMPARE(lines[1].left(8), QStringLiteral("S1073010"));
        QCOMPARE(lines[2],
            QStringLiteral("S1053100ABCD")
                + QString::number((~(0x05 + 0x31 + 0x00 + 0xAB + 0xCD)) & 0xFF, 16).toUpper());
        QCOMPARE(lines[3], QStringLiteral("S5030003F9"));
        QCOMPARE(lines[4], QStringLiteral("S9030000FC"));
        QCOMPARE(RomFile::checksum(QStringLiteral("S5030003XX"), 2, 6, 1), 0xF9);
        QCOMPARE(RomFile::checksum(QStringLiteral(":022C000012348C"), 1, 12, 2), 0x8C);
        QCOMPARE(RomFile::checksum(QStringLiteral(":022C000012348C"), 1, 12, 0), 0x74);
    }

    // Image to file to image for every kind, for both families.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<QString>("readModel");
        QTest::addColumn<QString>("readRevision");
        const QString pimo = QStringLiteral("RD5401P01");
        const QString belvanta = QStringLiteral("RM6430L02");
        const QString defaultModel = RomFile().getModel();
        const QString revA = QStringLiteral("RevA 01.05.05");
        const QString revB = QStringLiteral("RevB 00.98.48");
        for (const char* kind : { "rom", "prod", "i8hex", "i8hexc", "srec", "srecc" }) {
            const QString suffix = QString::fromLatin1(kind);
            // Without a header the file names no model or revision.
            const bool header = suffix != QLatin1String("i8hex");
            QTest::newRow(qPrintable(suffix + QStringLiteral(" Pimo")))
                << suffix << pimo << revA << (header ? pimo : defaultModel)
                << (header ? revA : QStringLiteral("RevA 0.00"));
            QTest::newRow(qPrintable(suffix + QStringLiteral(" Belvanta")))
                << suffix << belvanta << revB << (header ? belvanta : defaultModel)
                << (header ? revB : QStringLiteral("RevA 0.00"));
        }
    }

    void roundTrip()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        QFETCH(QString, readModel);
        QFETCH(QString, readRevision);
        QMap<int, int> image;
        for (int a = 0x0CF0; a < 0x0D30; ++a)
            image.insert(a, (a * 37) & 0xFFFF);
        image.insert(0x0100, 0x0000);
        image.insert(0x0D40, 0x0000);
        image.insert(0x1009, 0xFFFF);
        image.insert(PatchMarker::address, ~PatchMarker::value & 0xFFFF);
        const QString file = path(QStringLiteral("trip.") + suffix);
        RomFile writer;
        QVERIFY(writer.save(file, image, model, revision, QStringLiteral("Memory dump")));

        RomFile reader;
        QMap<int, int> back { { 1, 1 } };
        QVERIFY2(reader.load(file, back), qPrintable(reader.getError()));
        QCOMPARE(back, image);
        QCOMPARE(reader.getModel(), readModel);
        QCOMPARE(reader.getMfrRevision(), readRevision);
        if (suffix != QLatin1String("i8hex")) {
            QCOMPARE(reader.getGuiExport(), QStringLiteral("Memory dump"));
            QCOMPARE(reader.getFileTag(), QStringLiteral("trip.") + suffix);
            QCOMPARE(reader.getFileFormat(),
                suffix == QLatin1String("prod") ? QStringLiteral("2.0") : QStringLiteral("1.3"));
        }
    }

    // A production file of an inverting family stores non-firmware words
    // complemented; a Belvanta model that is not offered is no exception.
    void belvantaProductionInverts()
    {
        const QMap<int, int> image { { 0x0100, 0x0000 }, { 0x0D00, 0x0000 }, { 0x0D01, 0x1234 } };
        const QString prod = path(QStringLiteral("b.prod"));
        RomFile rom;
        LogCapture capture;
        QVERIFY(rom.save(
            prod, image, QStringLiteral("RM6330L01"), QStringLiteral("RevB 00.98.48"), QString()));
        QCOMPARE(recordLines(readText(prod)),
            (QStringList { "@0100 0000 ", "@0D00 FFFF ", "@0D01 EDCB " }));
        QVERIFY(
            capture.contains(QStringLiteral("ROM processing :- Inverting non-firmware sections")));
        QMap<int, int> back;
        QVERIFY(rom.load(prod, back));
        QCOMPARE(back, image);

        // Format 1.3 files and Pimo files hold the image unchanged.
        const QString plain = path(QStringLiteral("b.rom"));
        QVERIFY(rom.save(
            plain, image, QStringLiteral("RM6330L01"), QStringLiteral("RevB 00.98.48"), QString()));
        QCOMPARE(recordLines(readText(plain)),
            (QStringList { "@0100 0000 ", "@0D00 0000 ", "@0D01 1234 " }));
        const QString pimo = path(QStringLiteral("p.prod"));
        QVERIFY(rom.save(pimo, image, QStringLiteral("RD5401P01"), QString(), QString()));
        QCOMPARE(recordLines(readText(pimo)),
            (QStringList { "@0100 0000 ", "@0D00 0000 ", "@0D01 1234 " }));
        // A model the catalogue does not know is never inverted.
        const QString unknown = path(QStringLiteral("u.prod"));
        QVERIFY(rom.save(unknown, image, QStringLiteral("XY9999"), QString(), QString()));
        QCOMPARE(recordLines(readText(unknown)),
            (QStringList { "@0100 0000 ", "@0D00 0000 ", "@0D01 1234 " }));
    }

    // The patch-marker word is stored as it is both ways, so an image holding
    // the marker's complement no longer reads back as the marker.
    void patchMarkerStoredRaw_data()
    {
        QTest::addColumn<int>("word");
        QTest::newRow("marker") << PatchMarker::value;
        QTest::newRow("complement") << (~PatchMarker::value & 0xFFFF);
        QTest::newRow("other") << 0x0001;
    }

    void patchMarkerStoredRaw()
    {
        QFETCH(int, word);
        const QMap<int, int> image { { PatchMarker::address, word }, { 0x0D00, 0x0001 } };
        const QString prod = path(QStringLiteral("m.prod"));
        RomFile rom;
        QVERIFY(rom.save(prod, image, QStringLiteral("RM6430L02"), QString(), QString()));
        QVERIFY(recordLines(readText(prod))
                    .contains(QStringLiteral("@%1 %2 ")
                                  .arg(PatchMarker::address, 4, 16, QLatin1Char('0'))
                                  .arg(word, 4, 16, QLatin1Char('0'))
                                  .toUpper()));
        QMap<int, int> back;
        QVERIFY(rom.load(prod, back));
        QCOMPARE(back, image);

        // The layout's own marker address is the one the file code honours.
        RomFile direct;
        direct.setup(QStringLiteral("x.prod"), QStringLiteral("RM6430L02"), QString(), QString());
        const RomFileLayout layout(QStringLiteral("RM6430L02"), QString());
        QList<QPair<int, int>> out;
        direct.process(layout, { { layout.getPatchMarkerAddress(), word } }, out);
        QCOMPARE(out.first().second, word);
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("line3");
        QTest::addColumn<int>("wordsBefore");

        QTest::newRow("rom address alone") << "rom"
                                           << "@2C00 1234"
                                           << "@2C01" << 1;
        QTest::newRow("rom without @") << "rom"
                                       << ""
                                       << "2C00 1234" << 0;
        QTest::newRow("rom bad digit") << "rom"
                                       << ""
                                       << "@2C00 12G4" << 0;
        QTest::newRow("rom negative address") << "rom"
                                              << ""
                                              << "@-001 1234" << 0;
        QTest::newRow("rom word above 16 bits") << "rom"
                                                << ""
                                                << "@2C00 12345" << 0;
        QTest::newRow("rom negative word") << "rom"
                                           << ""
                                           << "@2C00 -1" << 0;
        QTest::newRow("rom address too wide") << "rom"
                                              << ""
                                              << "@FFFFFFFF 1234" << 0;
        // Writing the image again would count past the largest int.
        QTest::newRow("rom address 0x7FFFFFFF") << "rom"
                                                << "@2C00 1234"
                                                << "@7FFFFFFF 1234" << 1;
        QTest::newRow("rom address past four digits") << "rom"
                                                      << ""
                                                      << "@10000 0001" << 0;
        QTest::newRow("i8hex type 02") << "i8hex"
                                       << ""
                                       << ":020000021000EC" << 0;
        QTest::newRow("i8hex type 04") << "i8hex"
                                       << ""
                                       << ":020000040001F9" << 0;
        QTest::newRow("i8hex checksum") << "i8hex"
                                        << ":022C000012348C"
                                        << ":022C010012348C" << 1;
        QTest::newRow("i8hex odd count") << "i8hex"
                                         << ""
                                         << ":012C000012348D" << 0;
        QTest::newRow("i8hex data after eof") << "i8hexc"
                                              << ":00000001FF"
                                              << ":022C000012348C" << 0;
        QTest::newRow("i8hex eof with count") << "i8hex"
                                              << ""
                                              << ":01000001FE" << 0;
        QTest::newRow("i8hex signed address") << "i8hex"
                                              << ""
                                              << ":02-00100012348C" << 0;
        // Words counted on past the last four-digit address would be written
        // back at the start of the memory.
        QTest::newRow("i8hex words past four digits") << "i8hex"
                                                      << ":02FFFF001234BA"
                                                      << ":04FFFF0012345678EA" << 1;
        QTest::newRow("srec words past four digits") << "srecc"
                                                     << "S107FFFE12345678E7"
                                                     << "S107FFFF12345678E6" << 2;
        QTest::newRow("srec S3") << "srec"
                                 << ""
                                 << "S3072C001234FFFF88" << 0;
        QTest::newRow("srec checksum") << "srecc"
                                       << "S1072C001234FFFF88"
                                       << "S1072C021234FFFF89" << 2;
        QTest::newRow("srec S5 count") << "srecc"
                                       << "S1072C001234FFFF88"
                                       << "S5030002FA" << 2;
        QTest::newRow("srec S5 length") << "srecc"
                                        << ""
                                        << "S503000000FC" << 0;
        QTest::newRow("srec S9 count") << "srecc"
                                       << ""
                                       << "S9040000FB" << 0;
        QTest::newRow("srec S0 count") << "srec"
                                       << ""
                                       << "S0060000414276" << 0;
        QTest::newRow("srec short") << "srecc"
                                    << ""
                                    << "S1032C" << 0;
    }

    void badInput()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, line2);
        QFETCH(QString, line3);
        QFETCH(int, wordsBefore);
        const QString prefix
            = suffix.startsWith(QLatin1String("i8")) || suffix.startsWith(QLatin1String("s"))
            ? QStringLiteral(";")
            : QStringLiteral("//");
        const QString file = path(QStringLiteral("bad.") + suffix);
        writeText(file,
            prefix + QStringLiteral(" comment\n") + line2 + QStringLiteral("\n") + line3
                + QStringLiteral("\n@0000 0000\n"));
        RomFile rom;
        QMap<int, int> image { { 7, 7 } };
        QVERIFY(!rom.load(file, image));
        QCOMPARE(rom.getError(), QStringLiteral("Bad input in file %1 at line 3").arg(file));
        QCOMPARE(image, (QMap<int, int> { { 7, 7 } }));
        QCOMPARE(rom.getRecords().size(), wordsBefore);
        QVERIFY(rom.getMetadata().isEmpty());
    }

    void goodInput_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("addresses");
        QTest::newRow("rom highest address") << "rom"
                                             << "@FFFF 0001\n"
                                             << QList<int> { 0xFFFF };
        QTest::newRow("rom lower case") << "rom"
                                        << "@2c00 ffff\r\n\r\n  @2C01   0001 trailing words\n"
                                        << QList<int> { 0x2C00, 0x2C01 };
        QTest::newRow("srec two words") << "srec"
                                        << "S107300000010002C5\nS5030001FB\nS9030000FC\n"
                                        << QList<int> { 0x3000, 0x3001 };
        QTest::newRow("i8hex eof address") << "i8hex"
                                           << ":022C000012348C\n:00FFFF0101\n; end\n"
                                           << QList<int> { 0x2C00 };
        QTest::newRow("i8hex two words") << "i8hex"
                                         << ":042C00001234FFFF8C\n"
                                         << QList<int> { 0x2C00, 0x2C01 };
    }

    void goodInput()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, text);
        QFETCH(QList<int>, addresses);
        const QString file = path(QStringLiteral("good.") + suffix);
        writeText(file, text);
        RomFile rom;
        QMap<int, int> image;
        QVERIFY2(rom.load(file, image), qPrintable(rom.getError()));
        QCOMPARE(image.keys(), addresses);
    }

    void fileFormat_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("3.0") << "3.0" << false;
        QTest::newRow("2.99") << "2.99" << true;
        QTest::newRow("2.0") << "2.0" << true;
        QTest::newRow("1.3") << "1.3" << true;
        QTest::newRow("text") << "abc" << true;
    }

    void fileFormat()
    {
        QFETCH(QString, version);
        QFETCH(bool, accepted);
        const QString file = path(QStringLiteral("f.rom"));
        writeText(file, QStringLiteral("//FileFormat=%1\n@0D00 1234\n").arg(version));
        RomFile rom;
        QMap<int, int> image;
        QCOMPARE(rom.load(file, image), accepted);
        QCOMPARE(rom.getFileFormat(), version);
        QCOMPARE(rom.getRecords().size(), 1);
        if (!accepted) {
            QCOMPARE(rom.getError(),
                QStringLiteral("File %1, uses FileFormat '%2' and this is unsupported")
                    .arg(file, version));
            QVERIFY(image.isEmpty());
            QCOMPARE(rom.getMfrRevision(), QStringLiteral("RevA 0.00"));
        }
    }

    void headerKeys()
    {
        const QString file = path(QStringLiteral("h.rom"));
        writeText(file,
            QStringLiteral("//FileName=a=b.rom\n"
                           "// Gui export:   \"Device configured: \"yes\"\" \n"
                           "//  Firmware version :  \"01.05.05\"\n"
                           "//Custom = 1\n"));
        RomFile rom;
        QVERIFY(rom.load(file));
        QCOMPARE(rom.getMetadata().value(QStringLiteral("FileName=a")), QStringLiteral("b.rom"));
        QCOMPARE(rom.getMetadata().value(QStringLiteral("Gui export:   \"Device configured")),
            QStringLiteral("yes"));
        QCOMPARE(rom.getMetadata().value(QStringLiteral("Custom")), QStringLiteral("1"));
        QCOMPARE(rom.getFileTag(), QStringLiteral("h.rom"));
        QCOMPARE(rom.getFirmwareVersion(), QStringLiteral("01.05.05"));
        // No package rev: the revision line defaults to A, the package rev to B0.
        QCOMPARE(rom.getMfrRevision(), QStringLiteral("RevA 01.05.05"));
        QCOMPARE(rom.getFirmwarePackageRev(), QStringLiteral("B0"));
        QCOMPARE(rom.getMetadata().value(QStringLiteral("->fwPackagRev")), QStringLiteral("B0"));
        QCOMPARE(rom.getFileHeader().count(QLatin1Char('\n')), 3);
    }

    void expertModeListsMetadata()
    {
        const QString file = path(QStringLiteral("e.rom"));
        writeText(file, QStringLiteral("//FileFormat=1.3\n@0100 0001\n"));
        ModeFlags::expert = true;
        RomFile rom;
        const bool loaded = rom.load(file);
        ModeFlags::expert = false;
        QVERIFY(loaded);
        QCOMPARE(rom.getFileHeader(),
            QStringLiteral("//FileFormat=1.3\n\n---Meta Data---\n"
                           "  metaData(->fwPackagRev,B0)\n"
                           "  metaData(->mfrRevision,RevA 0.00)\n"
                           "  metaData(FileFormat,1.3)"));
    }

    void firmwareVersion_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("fwVersion");
        QTest::addColumn<QString>("revision");
        QTest::newRow("raw revision A")
            << "// Firmware version:  \"01.05.05 [MFR_REVISION = 0x30313035]\"\n"
            << "01.05.05 "
            << "RevA 1.0.5";
        QTest::newRow("raw revision B 0.0.5")
            << "// Firmware version:  \"00.00.05[MFR_REVISION=0x31303035]\"\n"
            << "00.00.05"
            << "RevB 0.0.0.0.5";
        QTest::newRow("raw revision short") << "// Firmware package rev: \"B0\"\n// Firmware "
                                               "version: \"00.98.48 [MFR_REVISION=0x3130]\"\n"
                                            << "00.98.48 "
                                            << "RevB 00.98.48 ";
        QTest::newRow("missing") << "// Firmware package rev: \"B0\"\n"
                                 << "0.00"
                                 << "RevB 0.00";
        QTest::newRow("empty") << "// Firmware version: \"\"\n"
                               << ""
                               << "";

        QTest::newRow("last of two raw revisions")
            << "// Firmware version: \"a [MFR_REVISION=0x30313035] b [MFR_REVISION=0x31303035]\"\n"
            << "a [MFR_REVISION=0x30313035] b "
            << "RevB 0.0.0.0.5";
        // A megabyte of blanks took the reading of the raw form many minutes.
        const QString blanks(1 << 20, QLatin1Char(' '));
        QTest::newRow("enormous, no raw revision")
            << "// Firmware version: \"MFR_REVISION" + blanks + "x\"\n"
            << "MFR_REVISION" + blanks + "x"
            << "RevA MFR_REVISION" + blanks + "x";
        QTest::newRow("enormous raw revision")
            << "// Firmware version: \"x" + blanks + "[MFR_REVISION=" + blanks + "0x30313035]\"\n"
            << "x" + blanks
            << "RevA 1.0.5";
    }

    void firmwareVersion()
    {
        QFETCH(QString, lines);
        QFETCH(QString, fwVersion);
        QFETCH(QString, revision);
        const QString file = path(QStringLiteral("v.rom"));
        writeText(file, lines);
        RomFile rom;
        QVERIFY(rom.load(file));
        QCOMPARE(rom.getFirmwareVersion(), fwVersion);
        QCOMPARE(rom.getMfrRevision(), revision);
    }

    void modelDerivation_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("model");
        QTest::newRow("from file tag") << "RD5401P03_FW_3.rom"
                                       << ""
                                       << "RD5401P03";
        QTest::newRow("from file tag with underscores") << "x.rom"
                                                        << "//FileName=RD5401P03__FW_3.rom\n"
                                                        << "RD5401P03";
        QTest::newRow("not in the catalogue") << "RD5102P01_FW_3.rom"
                                              << ""
                                              << "RD5102P01";
        QTest::newRow("catalogue model")
            << "a.rom"
            << "// Manufacturer id: \"VXAL\"\n// Manufacturer model: \"5102\"\n"
            << "VXAL5102";
        QTest::newRow("catalogue model with config id")
            << "a.rom"
            << "// Manufacturer id: \"VXAL\"\n// Manufacturer model: \"5401P01\"\n"
               "// Manufacturer configId: \"0x0001\"\n"
            << "RD5401P01";
        QTest::newRow("unknown maker")
            << "a.rom"
            << "// Manufacturer id: \"ACME\"\n// Manufacturer model: \"X1\"\n"
            << "unknown-ACMEX1";
        QTest::newRow("nothing") << "a.rom"
                                 << ""
                                 << "RD5102";
    }

    void modelDerivation()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, lines);
        QFETCH(QString, model);
        const QString file = path(fileName);
        writeText(file, lines + QStringLiteral("@0D00 0000\n"));
        RomFile rom;
        QVERIFY(rom.load(file));
        QCOMPARE(rom.getModel(), model);
        if (fileName.startsWith(QLatin1String("RD5401P03"))) {
            QCOMPARE(rom.getMetadata().value(QStringLiteral("->mfrId")), QStringLiteral("VXAL"));
            QCOMPARE(
                rom.getMetadata().value(QStringLiteral("->mfrModel")), QStringLiteral("5401P03"));
        }
    }

    // An unknown manufacturer switches the inversion off.
    void unknownModelIsNotInverted()
    {
        const QString file = path(QStringLiteral("u.prod"));
        writeText(file,
            QStringLiteral("//FileFormat=2.0\n// Manufacturer id: \"ACME\"\n"
                           "// Manufacturer model: \"X1\"\n@0D00 FFFF\n"));
        RomFile rom;
        QMap<int, int> image;
        QVERIFY(rom.load(file, image));
        QCOMPARE(image.value(0x0D00), 0xFFFF);
    }

    void duplicates()
    {
        const QString file = path(QStringLiteral("d.rom"));
        writeText(file, QStringLiteral("@0100 0001\n@0100 0001\n@0100 0002\n"));
        RomFile rom;
        QMap<int, int> image;
        LogCapture capture;
        QVERIFY(rom.load(file, image));
        QCOMPARE(capture.texts(QtWarningMsg),
            QStringList { "RomFile: Duplicate value for address 0x0100, latest value 0x0002 "
                          "replacing previous value 0x0001" });
        QCOMPARE(image, (QMap<int, int> { { 0x0100, 2 } }));
        QCOMPARE(rom.getRecords().size(), 3);
    }

    void suffixChoosesKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("ROM") << "image.ROM"
                             << "//FileName=image.ROM";
        QTest::newRow("Srec") << "image.Srec"
                              << "S0";
        QTest::newRow("txt") << "image.txt"
                             << "//FileName=image.txt";
        QTest::newRow("none") << "image"
                              << "//FileName=image";
        QTest::newRow("i8hex") << "image.i8hex"
                               << ":02";
        QTest::newRow("srecc") << "image.SRECC"
                               << ";FileName=image.SRECC";
    }

    void suffixChoosesKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, firstLine);
        const QString file = path(name);
        RomFile rom;
        QVERIFY(
            rom.save(file, { { 0x0C00, 1 } }, QStringLiteral("RD5401P01"), QString(), QString()));
        QVERIFY2(readText(file).startsWith(firstLine), qPrintable(readText(file).left(40)));
        QMap<int, int> image;
        QVERIFY(rom.load(file, image));
        QCOMPARE(image, (QMap<int, int> { { 0x0C00, 1 } }));
    }

    void sRecordHeader()
    {
        const QString file = path(QStringLiteral("h.srec"));
        RomFile rom;
        QVERIFY(rom.save(file, { { 0x2C00, 0x1234 } }, QStringLiteral("RD5401P01"),
            QStringLiteral("RevA 01.05.05"), QStringLiteral("Memory dump")));
        const QStringList lines = readText(file).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // "S0" byte count "0000" then 32 characters as lower-case pairs.
        QVERIFY(lines.first().startsWith(QStringLiteral("S0230000")));
        QCOMPARE(lines.first().mid(8, 20), QString::fromLatin1(QByteArray(";FileName=").toHex()));
        QCOMPARE(lines.first().size(), 8 + 64 + 2);
        RomFile back;
        QVERIFY(back.load(file));
        QVERIFY(
            back.getFileHeader().startsWith(QStringLiteral(";FileName=h.srec\n;FileFormat=1.3\n")));
        QVERIFY(back.getFileHeader().contains(
            QStringLiteral("; Gui exported ranges:   \"[0x2C00-0x2C00]\"\n")));
        QCOMPARE(back.getGuiExport(), QStringLiteral("Memory dump"));
        QCOMPARE(back.getMfrRevision(), QStringLiteral("RevA 01.05.05"));
    }

    void emptyImageHeader()
    {
        RomFile rom;
        QCOMPARE(rom.getModel(), QStringLiteral("RD5102"));
        QString text;
        QVERIFY(rom.writeString(text, {}, rom.getModel(), QString()));
        QCOMPARE(text, expectedEmptyHeader);
        QCOMPARE(rom.getFirmwarePackageRev(), QStringLiteral("0"));
        QCOMPARE(rom.getFirmwareVersion(), QString());
    }

    void exportedRanges()
    {
        QMap<int, int> image;
        for (int a = 0x2C00; a <= 0x2FFF; ++a)
            image.insert(a, 0);
        image.insert(0x3400, 0);
        image.insert(0x3401, 0);
        RomFile rom;
        QString text;
        rom.writeString(text, image, QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.05.05"));
        QVERIFY(text.contains(
            QStringLiteral("// Gui exported ranges:   \"[0x2C00-0x2FFF],[0x3400-0x3401]\"\n")));
        QVERIFY(text.contains(QStringLiteral("// Firmware package rev:  \"A0\"\n")));
        QVERIFY(text.contains(QStringLiteral("// Firmware version:      \"01.05.05\"\n")));
        QVERIFY(text.contains(QStringLiteral("// Manufacturer id:       \"VXAL\"\n")));
        QVERIFY(text.contains(QStringLiteral("// Manufacturer model:    \"5401P01\"\n")));
        QVERIFY(text.contains(QStringLiteral("// Manufacturer configId: \"\"\n")));
        QCOMPARE(rom.getFirmwareVersion(), QStringLiteral("01.05.05"));
    }

    // The metadata export: kind 1 whatever the name, per-word names and the cell map.
    void metadataExport()
    {
        services.mapFactory
            = [](int type) -> OtpMapBase* { return type == 4 ? new NamingMap : nullptr; };
        const QString source = path(QStringLiteral("src.rom"));
        RomFile writer;
        QVERIFY(writer.save(source,
            { { 0x0100, 0x0001 }, { 0x0D00, 0x1111 }, { 0x0D01, 0x2222 }, { 0x0D02, 0x0000 },
                { 0x0D03, 0x0005 } },
            QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.98.48"),
            QStringLiteral("Memory dump")));
        RomFile rom;
        QVERIFY(rom.load(source));
        rom.setMetadataFormat();
        const QString output = path(QStringLiteral("src_metadata.rom"));
        QVERIFY(rom.save(output));
        services.mapFactory = nullptr;
        const QString text = readText(output);
        QVERIFY(text.startsWith(QStringLiteral("//FileName=src.rom\n//FileFormat=2.0\n")));
        QStringList expected { "@0100 0001 // ADDRESS_0x0100            ",
            "@0D00 EEEE // CFG_WIDE[0]               Inverted 1111",
            "@0D01 DDDD // CFG_WIDE[1]               Inverted 2222",
            "@0D02 FFFF // CFG_A                     Inverted 0000",
            "@0D03 FFFA // ADDRESS_0x0D03            Inverted 0005" };
        QCOMPARE(recordLines(text), expected);
        QVERIFY(
            text.endsWith(QStringLiteral("//\n//\n// Printing a sorted CELL MAP to make "
                                         "comparisons across firmwares easier\n//\n"
                                         "// ADDRESS_0x0100                           0x0001\n"
                                         "// ADDRESS_0x0D03                           0x0005\n"
                                         "// CFG_A                                    0x0000\n"
                                         "// CFG_WIDE[0]                              0x1111\n"
                                         "// CFG_WIDE[1]                              0x2222\n")));
        RomFile back;
        QMap<int, int> image;
        QVERIFY(back.load(output, image));
        QCOMPARE(image.value(0x0D00), 0x1111);
        QCOMPARE(image.value(0x0D02), 0x0000);
    }

    void fileFilter()
    {
        QCOMPARE(RomFile::getFileFilter(), QStringLiteral("ROM/ROMv1 (*.rom)"));
        ModeFlags::advanced = true;
        const QString advanced = RomFile::getFileFilter();
        ModeFlags::advanced = false;
        QCOMPARE(
            advanced, QStringLiteral("ROM/ROMv1 (*.rom);;Production/ROMv2 (*.prod);;Other (*)"));
    }

    // Every catalogue model writes and reads its own family's production file:
    // Belvanta models store non-firmware words inverted, whether offered or not.
    void everyCatalogueModel()
    {
        const QMap<int, int> image { { 0x0100, 0x0000 }, { 0x0D00, 0x0000 }, { 0x0D01, 0x1234 } };
        for (const SVendorModel& record : VendorManager::getModelMap()) {
            const QString file = path(record.name + QStringLiteral(".prod"));
            RomFile writer;
            QVERIFY(writer.save(file, image, record.name, QString(), QString()));
            const QString expected = record.deviceType == 4 ? QStringLiteral("@0D00 FFFF ")
                                                            : QStringLiteral("@0D00 0000 ");
            QVERIFY2(recordLines(readText(file)).contains(expected), qPrintable(record.name));
            QVERIFY2(recordLines(readText(file)).contains(QStringLiteral("@0100 0000 ")),
                qPrintable(record.name));
            RomFile reader;
            QMap<int, int> back;
            QVERIFY(reader.load(file, back));
            QVERIFY2(back == image, qPrintable(record.name));
            QCOMPARE(reader.getModel(), record.name);
        }
    }

    // A write that fails half-way (here: the file size limit) is reported and
    // leaves the old file as it was, with no temporary file behind.
    void failedWriteKeepsTheOldFile()
    {
        const QString folder = freshDir(QStringLiteral("full"));
        const QString file = folder + QStringLiteral("/kept.rom");
        writeText(file, QStringLiteral("@0100 0001\n"));
        QMap<int, int> image;
        for (int a = 0; a < 0x3000; ++a)
            image.insert(a, a);

        rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 4096;
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        RomFile rom;
        const bool saved = rom.save(file, image, QStringLiteral("RD5401P01"), QString(), QString());
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!saved);
        QVERIFY2(rom.getError().startsWith(QStringLiteral("Failed to write %1: ").arg(file)),
            qPrintable(rom.getError()));
        QCOMPARE(readText(file), QStringLiteral("@0100 0001\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "kept.rom" });

        // Without the limit the same save replaces the file.
        QVERIFY(rom.save(file, image, QStringLiteral("RD5401P01"), QString(), QString()));
        RomFile back;
        QMap<int, int> read;
        QVERIFY(back.load(file, read));
        QCOMPARE(read, image);
    }

    void openFailures()
    {
        RomFile rom;
        const QString missing = path(QStringLiteral("missing.rom"));
        QVERIFY(!rom.load(missing));
        QCOMPARE(rom.getError(), QStringLiteral("Failed to open %1 for reading").arg(missing));
        const QString folder = freshDir(QStringLiteral("folder"));
        QVERIFY(!rom.save(folder, { { 1, 1 } }, QStringLiteral("RM6430L02"), QString(), QString()));
        QCOMPARE(rom.getError(), QStringLiteral("Failed to open %1 for writing").arg(folder));
    }
};

VRC_TEST_MAIN(TestRomFile)
#include "tst_romfile.moc"
