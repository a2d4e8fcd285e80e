// The widget-free parts of the PMBus command pages: transaction choice, write
// bytes, reply texts, scan target lists, the scan table and the number
// converters, against the standard command table.
#include "DMTHexCode.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"
#include "MemoryDumpRange.h"
#include "NumberConverters.h"
#include "PmBusCommandAccess.h"
#include "PmBusModel.h"
#include "PmBusScanTable.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace PmBusCommandAccess;
using Transfers = QList<Transfer>;
using Codes = QList<int>;

Q_DECLARE_METATYPE(PmBusScanTable::TargetError)
Q_DECLARE_METATYPE(NumberConverters::Source)

class TestPmBusCommandCore : public QObject {
    Q_OBJECT

private:
    static const PmBusModelBase& commands() { return *getGlobalModel(6, true)->pmBusModel; }

private slots:
    void transfersBySize()
    {
        const QList<int> sizes = { 0, 1, 2, 3, 4, 5, 8, 9, 99 };
        const Transfers reads = { Transfer::Unsupported, Transfer::Byte, Transfer::Word,
            Transfer::Unsupported, Transfer::DoubleWord, Transfer::Unsupported,
            Transfer::Unsupported, Transfer::Unsupported, Transfer::Unsupported };
        const Transfers writes = { Transfer::SendByte, Transfer::Byte, Transfer::Word,
            Transfer::Unsupported, Transfer::DoubleWord, Transfer::Unsupported,
            Transfer::Unsupported, Transfer::Unsupported, Transfer::Unsupported };
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(readTransfer(sizes.at(i), false), reads.at(i));
            QCOMPARE(writeTransfer(sizes.at(i), false), writes.at(i));
            QCOMPARE(readTransfer(sizes.at(i), true), Transfer::Block);
            QCOMPARE(writeTransfer(sizes.at(i), true), Transfer::Block);
        }
    }

    void fieldsParse()
    {
        QCOMPARE(parseCode(QStringLiteral("0x8C")), 0x8C);
        QCOMPARE(parseCode(QStringLiteral("0x")), 0);
        QCOMPARE(parseCode(QStringLiteral("zz")), 0);
        QCOMPARE(parseSize(QString()), 0);
        QCOMPARE(parseSize(QStringLiteral("12")), 12);
    }

    void writeEncoding_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("block");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("transfer");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("word");
        QTest::newRow("word") << 2 << false << "0x1234" << int(Transfer::Word) << "1234"
                              << QByteArray::fromHex("213412") << 0x1234;
        QTest::newRow("word keeps its low bytes")
            << 2 << false << "0x12345" << int(Transfer::Word) << "2345"
            << QByteArray::fromHex("214523") << 0x2345;
        QTest::newRow("byte") << 1 << false << "0x1FF" << int(Transfer::Byte) << "FF"
                              << QByteArray::fromHex("21FF") << 0xFF;
        QTest::newRow("double word")
            << 4 << false << "0x89ABCDEF" << int(Transfer::DoubleWord) << "89ABCDEF"
            << QByteArray::fromHex("21EFCDAB89") << int(0x89ABCDEF);
        QTest::newRow("send byte") << 0 << false << "0x1234" << int(Transfer::SendByte) << ""
                                   << QByteArray::fromHex("21") << 0;
        QTest::newRow("unparsable value is 0") << 2 << false << "0x" << int(Transfer::Word)
                                               << "0000" << QByteArray::fromHex("210000") << 0;
        QTest::newRow("block, odd digit count") << 0 << true << "0xABC" << int(Transfer::Block)
                                                << "ABC" << QByteArray::fromHex("21AB0C") << 0;
        QTest::newRow("block, empty")
            << 3 << true << "0x" << int(Transfer::Block) << "" << QByteArray::fromHex("21") << 0;
        // Sizes 9 and above would shift a 64-bit value by 64 bits or more.
        QTest::newRow("size 9") << 9 << false << "0x1122334455667788" << int(Transfer::Unsupported)
                                << "" << QByteArray::fromHex("21") << 0;
        QTest::newRow("size 3") << 3 << false << "0x123456" << int(Transfer::Unsupported) << ""
                                << QByteArray::fromHex("21") << 0;
    }
    void writeEncoding()
    {
        QFETCH(int, size);
        QFETCH(bool, block);
        QFETCH(QString, field);
        QFETCH(int, transfer);
        QFETCH(QString, valueText);
        QFETCH(QByteArray, encoding);
        QFETCH(int, word);
        const Write write = encodeWrite(0x21, size, block, field);
        QCOMPARE(int(write.transfer), transfer);
        QCOMPARE(write.valueText, valueText);
        QCOMPARE(write.encoding.toHex(), encoding.toHex());
        QCOMPARE(write.data(), encoding.mid(1));
        QCOMPARE(write.word(), word);
    }

    void writeLog()
    {
        const Write word = encodeWrite(0x21, 2, false, QStringLiteral("0x1234"));
        QCOMPARE(writeLogDetails(0x21, word, true),
            QStringLiteral("[command 0x21, value 0x1234] [pmbus encoding 0x213412]"));
        QCOMPARE(writeLogDetails(0x03, encodeWrite(0x03, 0, false, QStringLiteral("0x0")), false),
            QStringLiteral("[command 0x03] [pmbus encoding 0x03]"));
    }

    void numberReplies()
    {
        const ReadText byte = valueText(0x1A5, 2, 0);
        QCOMPARE(byte.text, QStringLiteral("0xA5"));
        QCOMPARE(byte.inputMask, QStringLiteral("\\0\\x>HH;"));
        const ReadText word = valueText(0x1234, 4, -9);
        QCOMPARE(word.text, QStringLiteral("0x1234"));
        QCOMPARE(word.inputMask, QStringLiteral("\\0\\x>HHHH;"));
        QCOMPARE(word.toolTip, getQuickConversionsToolTip(0x1234, -9));
        QVERIFY(word.toolTip.startsWith(QStringLiteral("<h3>Quick conversions:</h3>")));
        const ReadText doubleWord = valueText(int(0x89ABCDEF), 8, 0);
        QCOMPARE(doubleWord.text, QStringLiteral("0x89ABCDEF"));
        QCOMPARE(doubleWord.inputMask, QStringLiteral("\\0\\x>HHHHHHHH;"));
    }

    void blockReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("ABC") << QByteArray::fromHex("03414243") << "0x03414243" << 8
                             << "Block length 3, string value ABC";
        QTest::newRow("count above the bytes received") << QByteArray::fromHex(
            "85414243") << "0x85414243" << 8 << "Block length 133, string value ABC";
        QTest::newRow("count below the bytes received") << QByteArray::fromHex(
            "0241424344") << "0x024142" << 6 << "Block length 2, string value AB";
        QTest::newRow("text ends at a zero byte") << QByteArray::fromHex(
            "0441420043") << "0x0441420043" << 10 << "Block length 4, string value AB";
        QTest::newRow("not printable")
            << QByteArray::fromHex("020107") << "0x020107" << 6 << "Block length 2, hex value 0107";
        QTest::newRow("count byte alone")
            << QByteArray::fromHex("05") << "0x05" << 2 << "Block length 5, string value <none>";
    }
    void blockReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(int, digits);
        QFETCH(QString, toolTip);
        const ReadText shown = blockText(reply);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.inputMask, QStringLiteral("\\0\\x>%1;").arg(QString(digits, 'H')));
        QCOMPARE(shown.toolTip, toolTip);
        QCOMPARE(blockText(QByteArray()).text, QString());
    }

    void scanTargets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<PmBusScanTable::TargetError>("error");
        const auto none = PmBusScanTable::TargetError::None;
        const auto reversed = PmBusScanTable::TargetError::ReversedRange;
        const auto outside = PmBusScanTable::TargetError::OutOfBounds;
        QTest::newRow("one code range") << "0x20:0x20" << Codes { 0x20 } << none;
        QTest::newRow("decimal, octal, hex")
            << "32, 040 ,0x20" << Codes { 0x20, 0x20, 0x20 } << none;
        QTest::newRow("trailing comma is 0") << "0x20," << Codes { 0x20, 0x00 } << none;
        QTest::newRow("range takes known codes")
            << "0x05:0x10" << Codes { 0x05, 0x06, 0x10 } << none;
        QTest::newRow("unknown single code kept") << "0xE0" << Codes { 0xE0 } << none;
        QTest::newRow("unparsable is 0") << "zz" << Codes { 0x00 } << none;
        QTest::newRow("reversed") << "0x30:0x20" << Codes {} << reversed;
        QTest::newRow("huge range") << "0:0x7FFFFFFF" << Codes {} << outside;
        QTest::newRow("code above 0xFF") << "0x20,0x100" << Codes {} << outside;
        QTest::newRow("negative") << "-1" << Codes {} << outside;
    }
    void scanTargets()
    {
        QFETCH(QString, text);
        QFETCH(Codes, codes);
        QFETCH(PmBusScanTable::TargetError, error);
        const PmBusScanTable::Targets targets = PmBusScanTable::parsePmBusCodes(text, commands());
        QCOMPARE(targets.error, error);
        QCOMPARE(targets.codes, codes);
    }

    // The default text scans every command of the table up to 0xAE.
    void defaultScanText()
    {
        const PmBusScanTable::Targets targets
            = PmBusScanTable::parsePmBusCodes(QStringLiteral("0x00:0xae"), commands());
        Codes expected;
        for (DMTValue* value : commands().getCommands()) {
            const int code = static_cast<DMTHexCode*>(value)->address();
            if (code <= 0xAE && !expected.contains(code))
                expected << code;
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(targets.codes, expected);
        QVERIFY(targets.codes.size() > 100);
    }

    void scanTable()
    {
        QCOMPARE(PmBusScanTable::pmBusHeading(0x20, &commands()), QStringLiteral("0x20/VOUT_MODE"));
        QCOMPARE(PmBusScanTable::pmBusHeading(0xE0, &commands()), QStringLiteral("0xE0/??"));
        const QStringList headings
            = { QStringLiteral("0x20/VOUT_MODE"), QStringLiteral("0x8B/READ_VOUT") };
        QCOMPARE(PmBusScanTable::buildCsv(headings, { { "0x17" }, { "0x0CCD" } }, { 7 }),
            QStringLiteral("Loop,ElapsedMS,0x20/VOUT_MODE,0x8B/READ_VOUT\n0,7,0x17,0x0CCD"));
        // A column shorter than the passes gets empty cells.
        QCOMPARE(PmBusScanTable::buildCsv(headings, { { "0x17", "0x18" }, { "0x01" } }, { 0, 5 }),
            QStringLiteral(
                "Loop,ElapsedMS,0x20/VOUT_MODE,0x8B/READ_VOUT\n0,0,0x17,0x01\n1,5,0x18,"));
        QCOMPARE(PmBusScanTable::buildCsv(headings, {}, {}),
            QStringLiteral("Loop,ElapsedMS,0x20/VOUT_MODE,0x8B/READ_VOUT"));
    }

    // A single number above the largest target may be told apart from a
    // range that reaches past it.
    void targetsAboveTheLargest()
    {
        using PmBusScanTable::TargetError;
        const auto all = [](int) { return true; };
        QCOMPARE(PmBusScanTable::parseTargets(QStringLiteral("0x12345"), 0xFFFF, all,
                     TargetError::AboveLargest)
                     .error,
            TargetError::AboveLargest);
        QCOMPARE(PmBusScanTable::parseTargets(QStringLiteral("0x10000:0x10001"), 0xFFFF, all,
                     TargetError::AboveLargest)
                     .error,
            TargetError::OutOfBounds);
        QCOMPARE(PmBusScanTable::parseTargets(QStringLiteral("-1"), 0xFFFF, all,
                     TargetError::AboveLargest)
                     .error,
            TargetError::OutOfBounds);
        const PmBusScanTable::Targets fine = PmBusScanTable::parseTargets(
            QStringLiteral("0xFFFE:0xFFFF"), 0xFFFF, all, TargetError::AboveLargest);
        QCOMPARE(fine.codes, (Codes { 0xFFFE, 0xFFFF }));
    }

    void changedLines()
    {
        using PmBusScanTable::changedLine;
        QCOMPARE(changedLine(QList<QList<QString>> { { "0x1", "0x1" }, { "0x1", "0x2", "0x1" }, {} }),
            QStringLiteral("==,CHANGED?,FIXED,VARIED,FIXED"));
        QCOMPARE(changedLine(QList<QList<int>> { { 5, 5 }, { 5, 6 } }, 2),
            QStringLiteral("==,CHANGED?,FIXED,FIXED,VARIED,VARIED"));
        QCOMPARE(changedLine(QList<QList<int>> {}, 2), QStringLiteral("==,CHANGED?"));
    }

    void scanTables()
    {
        // Every code has its column, also when the reply has fewer lists.
        QCOMPARE(PmBusScanTable::pmBusScanCsv({ 0x20, 0xE0 }, { { "0x17", "0x17" } }, { 0, 9 },
                     &commands()),
            QStringLiteral("Loop,ElapsedMS,0x20/VOUT_MODE,0xE0/??\n0,0,0x17,\n1,9,0x17,\n"
                           "==,CHANGED?,FIXED,FIXED"));
        QCOMPARE(PmBusScanTable::pmBusScanCsv({ 0x20 }, {}, {}, &commands()),
            QStringLiteral("Loop,ElapsedMS,0x20/VOUT_MODE\n==,CHANGED?,FIXED"));

        const auto names = [](int address) {
            return address == 0x80 ? QStringLiteral("VRC_A") : QString();
        };
        // A failed last pass has no values: its row keeps empty columns.
        QCOMPARE(PmBusScanTable::registerScanCsv(
                     { 0x80, 0x12 }, { { 0x1234, 0x1235 }, { -1, -1 } }, { 0, 10, 20 }, names),
            QStringLiteral("Loop,ElapsedMS,0x0080/VRC_A,0x0080/VRC_A,0x0012/,0x0012/\n"
                           "0,0,0x00001234,4660,0xFFFFFFFF,-1\n"
                           "1,10,0x00001235,4661,0xFFFFFFFF,-1\n"
                           "2,20,,,,\n"
                           "==,CHANGED?,VARIED,VARIED,FIXED,FIXED"));
        QCOMPARE(PmBusScanTable::registerScanCsv({ 0x80 }, {}, {}, names),
            QStringLiteral("Loop,ElapsedMS,0x0080/VRC_A,0x0080/VRC_A\n==,CHANGED?,FIXED,FIXED"));
    }

    void csvFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString error;
        const QString name = dir.filePath(QStringLiteral("scan.csv"));
        QVERIFY(PmBusScanTable::writeCsvFile(name, QStringLiteral("a,b\n1,2"), error));
        QVERIFY(error.isEmpty());
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a,b\n1,2"));
        file.close();
        // A shorter table replaces the file's whole content.
        QVERIFY(PmBusScanTable::writeCsvFile(name, QStringLiteral("x"), error));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("x"));
        QVERIFY(!PmBusScanTable::writeCsvFile(
            dir.filePath(QStringLiteral("missing/scan.csv")), QStringLiteral("x"), error));
        QVERIFY(!error.isEmpty());
    }

    void linearConverter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<NumberConverters::Source>("source");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<QString>("realWorld");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("error");
        const auto real = NumberConverters::Source::RealWorld;
        const auto hex = NumberConverters::Source::Hex;
        QTest::newRow("L11 1.5") << 11 << real << "1.5" << 0 << "1.5"
                                 << "0xBB00"
                                 << "0b N(0b10111) Y(0b01100000000)"
                                 << "1.5{X} = 768{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L11 from 0xBB00") << 11 << hex << "0xBB00" << 0 << "1.5"
                                         << "0xBB00"
                                         << "0b N(0b10111) Y(0b01100000000)"
                                         << "1.5{X} = 768{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L11 3.3") << 11 << real << "3.3" << 0 << "3.3"
                                 << "0xC34C"
                                 << "0b N(0b11000) Y(0b01101001100)"
                                 << "3.29688{X} = 844{Y} * pow( 2 , -8{N} )" << false;
        QTest::newRow("L11 -1.5") << 11 << real << "-1.5" << 0 << "-1.5"
                                  << "0xBD00"
                                  << "0b N(0b10111) Y(0b10100000000)"
                                  << "-1.5{X} = -768{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L11 unparsable") << 11 << real << "volts" << 0 << "0"
                                        << "0x0000"
                                        << "0b N(0b00000) Y(0b00000000000)"
                                        << "0{X} = 0{Y} * pow( 2 , 0{N} )" << false;
        QTest::newRow("L16 3.7, no exponent") << 16 << real << "3.7" << 0 << "3.7"
                                              << "0x0003"
                                              << "0b N(0b00000) Y(0b0000000000000011)"
                                              << "3{X} = 3{Y} * pow( 2 , 0{N} )" << false;
        QTest::newRow("L16 100000 keeps its low bits")
            << 16 << real << "100000" << 0 << "100000"
            << "0x86A0"
            << "0b N(0b00000) Y(0b1000011010100000)"
            << "34464{X} = 34464{Y} * pow( 2 , 0{N} )" << true;
        QTest::newRow("L16 negative") << 16 << real << "-1" << 0 << "-1"
                                      << "0xFFFF"
                                      << "0b N(0b00000) Y(0b1111111111111111)"
                                      << "65535{X} = 65535{Y} * pow( 2 , 0{N} )" << true;
        QTest::newRow("L16 1.2 at -12") << 16 << real << "1.2" << -12 << "1.2"
                                        << "0x1333"
                                        << "0b N(0b10100) Y(0b0001001100110011)"
                                        << "1.19995{X} = 4915{Y} * pow( 2 , -12{N} )" << false;
        QTest::newRow("L16S from 0x8000 at -12")
            << 161 << hex << "0x8000" << -12 << "-8"
            << "0x8000"
            << "0b N(0b10100) Y(0b1000000000000000)"
            << "-8{X} = -32768{Y} * pow( 2 , -12{N} )" << false;
        QTest::newRow("L16S 10 at -12 does not fit")
            << 161 << real << "10" << -12 << "10"
            << "0x7FFF"
            << "0b N(0b10100) Y(0b0111111111111111)"
            << "7.99976{X} = 32767{Y} * pow( 2 , -12{N} )" << true;
    }
    void linearConverter()
    {
        QFETCH(int, type);
        QFETCH(NumberConverters::Source, source);
        QFETCH(QString, input);
        QFETCH(int, exponent);
        const bool fromHex = source == NumberConverters::Source::Hex;
        const NumberConverters::Result result
            = NumberConverters::convertLinear(type, source, fromHex ? QStringLiteral("99") : input,
                fromHex ? input : QStringLiteral("0x1234"), exponent);
        QTEST(result.realWorld, "realWorld");
        QTEST(result.hex, "hex");
        QTEST(result.binary, "binary");
        QTEST(result.explanation, "explanation");
        QTEST(result.error, "error");
    }

    void complementConverter_data()
    {
        QTest::addColumn<NumberConverters::Source>("source");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("realWorld");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("error");
        const auto real = NumberConverters::Source::RealWorld;
        const auto hex = NumberConverters::Source::Hex;
        const QString positive = QStringLiteral("Positive number, leading 0's");
        const QString negative = QStringLiteral("Negative number, leading 1's");
        QTest::newRow("-1") << real << "-1"
                            << "-1"
                            << "0xFFFF"
                            << "0b1111 1111 1111 1111" << negative << false;
        QTest::newRow("0x8000") << hex << "0x8000"
                                << "-32768"
                                << "0x8000"
                                << "0b1000 0000 0000 0000" << negative << false;
        QTest::newRow("0x7FFF") << hex << "0x7FFF"
                                << "32767"
                                << "0x7FFF"
                                << "0b0111 1111 1111 1111" << positive << false;
        QTest::newRow("empty") << real << ""
                               << "0"
                               << "0x0000"
                               << "0b0000 0000 0000 0000" << positive << false;
        QTest::newRow("-32768") << real << "-32768"
                                << "-32768"
                                << "0x8000"
                                << "0b1000 0000 0000 0000" << negative << false;
        // Outside the 16-bit range only the low bits are shown: flagged.
        QTest::newRow("40000") << real << "40000"
                               << "40000"
                               << "0x9C40"
                               << "0b1001 1100 0100 0000" << positive << true;
        QTest::newRow("-32769") << real << "-32769"
                                << "-32769"
                                << "0x7FFF"
                                << "0b0111 1111 1111 1111" << negative << true;
        QTest::newRow("beyond int") << real << "4294967296"
                                    << "4294967296"
                                    << "0x0000"
                                    << "0b0000 0000 0000 0000" << positive << true;
    }
    void complementConverter()
    {
        QFETCH(NumberConverters::Source, source);
        QFETCH(QString, input);
        const bool fromHex = source == NumberConverters::Source::Hex;
        const NumberConverters::Result result = NumberConverters::convertComplement(2, source,
            fromHex ? QStringLiteral("99") : input, fromHex ? input : QStringLiteral("0x1234"));
        QTEST(result.realWorld, "realWorld");
        QTEST(result.hex, "hex");
        QTEST(result.binary, "binary");
        QTEST(result.explanation, "explanation");
        QTEST(result.error, "error");
    }

    void dumpFields_data()
    {
        QTest::addColumn<int>("edited"); // 0 start, 1 end, 2 length
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("endOrLength");
        QTest::addColumn<int>("newStart");
        QTest::addColumn<int>("newEnd");
        QTest::addColumn<int>("length");
        QTest::newRow("start below end") << 0 << 0x10 << 0x1F << 0x10 << 0x1F << 16;
        QTest::newRow("start above end") << 0 << 0x20 << 0x1F << 0x20 << 0x20 << 1;
        QTest::newRow("end below start") << 1 << 0x20 << 0x1F << 0x1F << 0x1F << 1;
        QTest::newRow("end equal start") << 1 << 0x20 << 0x20 << 0x20 << 0x20 << 1;
        QTest::newRow("length 0") << 2 << 0x100 << 0 << 0x100 << 0x100 << 1;
        QTest::newRow("negative length") << 2 << 0x100 << -5 << 0x100 << 0x100 << 1;
        QTest::newRow("length 16") << 2 << 0x100 << 16 << 0x100 << 0x10F << 16;
        QTest::newRow("length past the top keeps 16 bits")
            << 2 << 0xFFF0 << 32 << 0xFFF0 << 0x000F << 32;
    }

    void dumpFields()
    {
        QFETCH(int, edited);
        QFETCH(int, start);
        QFETCH(int, endOrLength);
        const MemoryDumpRange::Fields fields = edited == 0
            ? MemoryDumpRange::startEdited(start, endOrLength)
            : edited == 1 ? MemoryDumpRange::endEdited(start, endOrLength)
                          : MemoryDumpRange::lengthEdited(start, endOrLength);
        QTEST(fields.start, "newStart");
        QTEST(fields.end, "newEnd");
        QTEST(fields.length, "length");
    }

    void dumpAddresses()
    {
        using MemoryDumpRange::Problem;
        MemoryDumpRange::Addresses range = MemoryDumpRange::addresses(0x10, 0x12, 0x2FFF);
        QCOMPARE(range.addresses, (QList<int> { 0x10, 0x11, 0x12 }));
        QCOMPARE(range.problem, Problem::None);
        range = MemoryDumpRange::addresses(0x2FFE, 0xFFFF, 0x2FFF);
        QCOMPARE(range.addresses, (QList<int> { 0x2FFE, 0x2FFF }));
        range = MemoryDumpRange::addresses(0x0100, 0x0100, 0x2FFF);
        QCOMPARE(range.addresses, QList<int> { 0x0100 });
        range = MemoryDumpRange::addresses(0xFFF0, 0x000F, 0x2FFF);
        QCOMPARE(range.problem, Problem::Wrapped);
        QVERIFY(range.addresses.isEmpty());
        range = MemoryDumpRange::addresses(0x3000, 0x3010, 0x2FFF);
        QCOMPARE(range.problem, Problem::OutsideMemory);
        QVERIFY(range.addresses.isEmpty());
    }
};

VRC_TEST_MAIN(TestPmBusCommandCore)
#include "tst_pmbuscommandcore.moc"
