#include "BusTestSupport.h"
#include "Globals.h"
#include "SimulatedPmBusDevice.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

#include <functional>

using namespace bustest;

namespace {

QByteArray le(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

class TestAdapterTransfers : public QObject {
    Q_OBJECT

private slots:
    void pmbusTransfersSendExactLines();
    void probeOfEmptyAddress();
    void invalidHexAnswer();
    void lengthLimitsAreRefused();
    void readByteArray_data();
    void readByteArray();
    void writeByteArray();
    void readString();
    void wordBlocksAndSequences();
    void registerSequenceRead_data();
    void registerSequenceRead();
    void registerSequenceWrite_data();
    void registerSequenceWrite();
    void registerSequenceErrors();
    void adapterVersionComparesNumbers_data();
    void adapterVersionComparesNumbers();
    void commandStatistics();
    void commandStatisticsAcrossThreads();
    void base64_data();
    void base64();

private:
    // Clears the adapter's line log, runs the transfer and returns the lines it sent.
    QList<QByteArray> linesOf(BusFixture& bus, const std::function<void()>& transfer)
    {
        bus.clearLines(serial);
        transfer();
        return bus.lines(serial);
    }
};

void TestAdapterTransfers::pmbusTransfersSendExactLines()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    QString error;

    int word = 0;
    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusReadWord(serial, 0x40, 0x8B, word, error, true); }),
        QList<QByteArray> { "iq_4001028b" });
    QCOMPARE(word, 0x1234);

    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusWriteWord(serial, 0x40, 0x21, 0x1234, error, true); }),
        QList<QByteArray> { "iw_40003213412" });
    QCOMPARE(device40(bus).value(0x21), le(0x1234, 2));

    char rx[2] = { 1, 1 };
    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusTxRx(serial, 0x40, nullptr, 0, rx, 2, error, true); }),
        QList<QByteArray> { "ir_40002" });
    QCOMPARE(QByteArray(rx, 2), le(0x1234, 2));

    char byte = 0;
    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusReadByte(serial, 0x40, 0x98, byte, error, true); }),
        QList<QByteArray> { "iq_40010198" });
    QCOMPARE(int(byte), 0x22);

    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusSendByte(serial, 0x40, 0x03, error, true); }),
        QList<QByteArray> { "iw_4000103" });
    QCOMPARE(device40(bus).sendCount(0x03), 1);

    int dword = 0;
    QCOMPARE(linesOf(bus,
                 [&] {
                     ftdiI2cPmBusWriteDoubleWord(serial, 0x40, 0xE0, int(0x89112233), error, true);
                     ftdiI2cPmBusReadDoubleWord(serial, 0x40, 0xE0, dword, error, true);
                 }),
        (QList<QByteArray> { "iw_40005e033221189", "iq_400104e0" }));
    QCOMPARE(quint32(dword), quint32(0x89112233));

    qint64 qword = 0;
    ftdiI2cPmBusWriteQuadWord(serial, 0x40, 0xE1, Q_INT64_C(-2), error, true);
    ftdiI2cPmBusReadQuadWord(serial, 0x40, 0xE1, qword, error, true);
    QCOMPARE(qword, Q_INT64_C(-2));

    const char call[3] = { char(0xD0), 0x01, 0x00 };
    char answer[2] = {};
    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusTxRx(serial, 0x40, call, 3, answer, 2, error, true); }),
        QList<QByteArray> { "iq_400302d00100" });
    QCOMPARE(QByteArray(answer, 2), le(0x0100, 2));

    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusWriteByte(serial, 0x40, 0x1A5, 0x1FF, error, false); }),
        QList<QByteArray> { "iw_40002a5ff" });
    QCOMPARE(error, QString("issueCmd: NAK"));
}

void TestAdapterTransfers::probeOfEmptyAddress()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    QString error;
    char byte = 0x11;
    QCOMPARE(linesOf(bus, [&] { ftdiI2cPmBusReadByte(serial, 0x22, 0x98, byte, error, false); }),
        QList<QByteArray> { "iq_22010198" });
    QCOMPARE(error, QString("issueCmd: NAK"));
    QCOMPARE(int(byte), 0x11);
    QVERIFY(!getErrorState(getHandle(serial)));

    error.clear();
    QCOMPARE(
        linesOf(bus, [&] { ftdiI2cPmBusReadByte(serial, 0x22, 0x98, byte, error, true); }).size(),
        5);
    QCOMPARE(error, QString("issueCmd: NAK"));
}

void TestAdapterTransfers::invalidHexAnswer()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    bus.inject(serial, failure(SimFailure::BadHex, "iq_"));
    QString error;
    int word = 77;
    ftdiI2cPmBusReadWord(serial, 0x40, 0x8B, word, error, true);
    QCOMPARE(error, QString("ftdiI2cPmBusTxRx: Response invalid"));
    QCOMPARE(word, 77);
    char rx[2] = { 1, 1 };
    const char tx = char(0x8B);
    bus.inject(serial, failure(SimFailure::BadHex, "iq_"));
    error.clear();
    ftdiI2cPmBusTxRx(serial, 0x40, &tx, 1, rx, 2, error, true);
    QCOMPARE(QByteArray(rx, 2), QByteArray(2, '\0'));
    // The adapter stays usable.
    error.clear();
    ftdiI2cPmBusReadWord(serial, 0x40, 0x8B, word, error, true);
    QCOMPARE(error, QString());
    QCOMPARE(word, 0x1234);
}

void TestAdapterTransfers::lengthLimitsAreRefused()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    QString error;
    const char tx = char(0x8B);
    QByteArray rx(127, '\1');
    QVERIFY(linesOf(bus, [&] {
        ftdiI2cPmBusTxRx(serial, 0x40, &tx, 1, rx.data(), 127, error, true);
    }).isEmpty());
    QCOMPARE(error, QString("ftdiI2cPmBusTxRx: read length (127) exceeds the maximum (126)"));
    QCOMPARE(rx, QByteArray(127, '\0'));

    error.clear();
    const QByteArray big(256, '\x55');
    QVERIFY(linesOf(bus, [&] {
        ftdiI2cPmBusTxRx(serial, 0x40, big.constData(), 256, nullptr, 0, error, true);
    }).isEmpty());
    QCOMPARE(error, QString("ftdiI2cPmBusTxRx: write length (256) exceeds the maximum (255)"));

    error.clear();
    QByteArray ok(126, '\0');
    ftdiI2cPmBusTxRx(serial, 0x40, &tx, 1, ok.data(), 126, error, true);
    QCOMPARE(error, QString());
    QCOMPARE(ok.left(2), le(0x1234, 2));
}

void TestAdapterTransfers::readByteArray_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("stored"); // raw block with its length byte; empty: as configured
    QTest::addColumn<int>("initialSize");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");

    QTest::newRow("length first") << 0x99 << QByteArray() << 0
                                  << QList<QByteArray> { "iq_40010199", "iq_40010599" }
                                  << QByteArray("\x04"
                                                "ACME")
                                  << "";
    QTest::newRow("length byte 3 reads 4 bytes")
        << 0x9A << QByteArray() << 1 << QList<QByteArray> { "iq_4001019a", "iq_4001049a" }
        << QByteArray("\x03"
                      "AB\xFF")
        << "";
    QTest::newRow("unsupported") << 0xEE << QByteArray() << 0 << QList<QByteArray> { "iq_400101ee" }
                                 << QByteArray()
                                 << "Invalid readByteArray. This can be the result of sending "
                                    "an unsupported command to the firmware.";
    QTest::newRow("MFR_ID with 0x80") << 0x99
                                      << QByteArray("\x80"
                                                    "ABCD")
                                      << 0 << QList<QByteArray> { "iq_40010199", "iq_40010599" }
                                      << QByteArray("\x80"
                                                    "ABCD")
                                      << "";
    QTest::newRow("0x80 elsewhere")
        << 0x9A
        << QByteArray("\x80"
                      "ABCD")
        << 0 << QList<QByteArray> { "iq_4001019a" } << QByteArray(129, '\0')
        << "ftdiI2cPmBusTxRx: read length (129) exceeds the maximum "
           "(126)";
    QTest::newRow("empty block") << 0xE2 << QByteArray() << 0 << QList<QByteArray> { "iq_400101e2" }
                                 << QByteArray(1, '\0') << "";
    QTest::newRow("size known") << 0x99 << QByteArray() << 3 << QList<QByteArray> { "iq_40010399" }
                                << QByteArray("\x04"
                                              "AC")
                                << "";
}

void TestAdapterTransfers::readByteArray()
{
    QFETCH(int, command);
    QFETCH(QByteArray, stored);
    QFETCH(int, initialSize);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, data);
    QFETCH(QString, error);

    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    if (!stored.isEmpty()) {
        SimulatedPmBusDevice::Command block = device40(bus).command(quint8(command));
        block.kind = SimulatedPmBusDevice::Kind::Block;
        block.value = stored;
        device40(bus).setCommand(quint8(command), block);
    }
    QByteArray array(initialSize, '\0');
    QString actual;
    QCOMPARE(linesOf(bus,
                 [&] { ftdiI2cPmBusReadByteArray(serial, 0x40, command, array, actual, true); }),
        lines);
    QCOMPARE(actual, error);
    QCOMPARE(array, data);
}

void TestAdapterTransfers::writeByteArray()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    QString error;
    QCOMPARE(linesOf(bus,
                 [&] {
                     ftdiI2cPmBusWriteByteArray(
                         serial, 0x40, 0xE2, QByteArray("\x01\x02\x03"), error, true);
                 }),
        QList<QByteArray> { "iw_40005e203010203" });
    QCOMPARE(device40(bus).value(0xE2), QByteArray("\x03\x01\x02\x03"));

    ftdiI2cPmBusWriteByteArray(serial, 0x40, 0xE2, QByteArray(253, 'a'), error, true);
    QCOMPARE(error, QString());
    QCOMPARE(device40(bus).value(0xE2), char(253) + QByteArray(253, 'a'));

    QVERIFY(linesOf(bus, [&] {
        ftdiI2cPmBusWriteByteArray(serial, 0x40, 0xE2, QByteArray(254, 'b'), error, true);
    }).isEmpty());
    QCOMPARE(
        error, QString("ftdiI2cPmBusWriteByteArray: data length (254) exceeds the maximum (253)"));
}

void TestAdapterTransfers::readString()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    QString error;
    char text[5] = "....";
    ftdiI2cPmBusReadString(serial, 0x40, 0x99, text, 4, error, true);
    QCOMPARE(error, QString());
    QCOMPARE(QByteArray(text), QByteArray("ACME"));
    char other[4] = "...";
    ftdiI2cPmBusReadString(serial, 0x40, 0x99, other, 3, error, true);
    QCOMPARE(error,
        QString("ftdiI2cPmBusReadString: response length indicator (4) not as "
                "expected (3)"));
    QCOMPARE(QByteArray(other), QByteArray("..."));
}

void TestAdapterTransfers::wordBlocksAndSequences()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    QString error;

    int words[94] = {};
    QCOMPARE(
        linesOf(bus, [&] { ftdiI2cPmBusReadBlock(serial, 0x40, 0x8B, words, 3, error, true); }),
        QList<QByteArray> { "icd408b06" });
    QCOMPARE(error, QString());
    QCOMPARE(QList<int>(words, words + 3), (QList<int> { 0x1234, 0x1234, 0x1234 }));

    ftdiI2cPmBusReadBlock(serial, 0x40, 0x8B, words, 94, error, true);
    QCOMPARE(error, QString());
    QCOMPARE(words[93], 0x1234);
    QVERIFY(linesOf(bus, [&] {
        ftdiI2cPmBusReadBlock(serial, 0x40, 0x8B, words, 95, error, true);
    }).isEmpty());
    QCOMPARE(error, QString("ftdiI2cPmBusReadBlock: word count (95) exceeds the maximum (94)"));

    error.clear();
    bus.inject(serial, failure(SimFailure::NoTerminator, "icd"));
    words[0] = 5;
    ftdiI2cPmBusReadBlock(serial, 0x40, 0x8B, words, 2, error, true);
    QCOMPARE(error, QString("ftdiI2cPmBusReadBlock: response not properly terminated"));
    QCOMPARE(words[0], 5);

    error.clear();
    const int sequence[2] = { 0x1234, 0xABCD };
    QCOMPARE(linesOf(bus,
                 [&] {
                     ftdiI2cPmBusWriteCommandSequence(
                         serial, 0x40, 0x21, sequence, 2, error, false);
                 }),
        QList<QByteArray> { "ics4021NBLNqw=" });
    QCOMPARE(device40(bus).value(0x21), le(0xABCD, 2));

    // Data sequences go to MFR_WRITE_DATA of the selected register.
    ftdiI2cPmBusWriteWord(serial, 0x40, 0xF9, 0x0008, error, true);
    ftdiI2cPmBusWriteWord(serial, 0x40, 0xF8, 0x0020, error, true);
    QCOMPARE(
        linesOf(bus,
            [&] { ftdiI2cPmBusWriteDataSequence(serial, 0x40, sequence, 2, 0x78, error, false); }),
        QList<QByteArray> { "ius4078NBLNqw=" });
    QCOMPARE(error, QString());
    QCOMPARE(device40(bus).registerValue(0x10), quint32(0xABCD));
}

void TestAdapterTransfers::registerSequenceRead_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("noBulk");
    QTest::addColumn<QList<int>>("registers");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<int>>("values");

    const QList<int> two { 0x10, 0x90 };
    const QList<int> twoValues { 0x1234, int(0xCAFEF00D) };
    const QList<QByteArray> olderTwo { "iw_40003f90800", "iw_40003f82000", "iq_400102fb",
        "iad4001kAA=" };
    QTest::newRow("current adapter") << QByteArray("Tarvell-Ver-1.2.1") << false << two
                                     << QList<QByteArray> { "ibd4002EIBIAA=" } << twoValues;
    QTest::newRow("1.10 is after 1.2.1") << QByteArray("Tarvell-Ver-1.10.0") << false << two
                                         << QList<QByteArray> { "ibd4002EIBIAA=" } << twoValues;
    QTest::newRow("older adapter")
        << QByteArray("Tarvell-Ver-1.2.0") << false << two << olderTwo << twoValues;
    QTest::newRow("no version") << QByteArray("") << false << two << olderTwo << twoValues;
    QTest::newRow("register by register")
        << QByteArray("Tarvell-Ver-1.10.0") << true << two
        << QList<QByteArray> { "iw_40003f90800", "iw_40003f82000", "iq_400102fb", "iw_40003f90200",
               "iw_40003f89000", "iq_400104fb" }
        << twoValues;
    QTest::newRow("runs on older adapters")
        << QByteArray("Tarvell-Ver-1.1.9") << false << QList<int> { 0x10, 0x11, 0x90, 0x94, 0x12 }
        << QList<QByteArray> { "iw_40003f90800", "iw_40003f82000", "iq_400102fb", "iw_40003f82200",
               "iq_400102fb", "iad4002kACUAA=", "iw_40003f90800", "iw_40003f82400", "iq_400102fb" }
        << QList<int> { 0x1234, 0x5678, int(0xCAFEF00D), 1, 0 };
}

void TestAdapterTransfers::registerSequenceRead()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, noBulk);
    QFETCH(QList<int>, registers);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<int>, values);

    BusFixture bus(scenario({ adapter(serial, version) }));
    QCOMPARE(bus.open(serial), QString());
    ModeFlags::noBulk = noBulk;
    const QVector<int> regs = registers.toVector();
    QVector<int> read(regs.size(), -1);
    QString error;
    const QList<QByteArray> sent = linesOf(bus, [&] {
        ftdiI2cPmBusReadRegisterSequenceInternal(
            serial, 0x40, regs.constData(), read.data(), regs.size(), error, true);
    });
    ModeFlags::noBulk = false;
    QCOMPARE(error, QString());
    QCOMPARE(sent, lines);
    QCOMPARE(read.toList(), values);
}

void TestAdapterTransfers::registerSequenceWrite_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("noBulk");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("current adapter") << QByteArray("Tarvell-Ver-1.10.0") << false
                                     << QList<QByteArray> { "ibs4002EIDvvgAASAB4VjQS=" };
    QTest::newRow("older adapter") << QByteArray("Tarvell-Ver-1.2.0") << false
                                   << QList<QByteArray> { "iw_40003f90800", "iw_40003f82000",
                                          "iw_40003faefbe", "ias4001kAB4VjQS=" };
    QTest::newRow("register by register")
        << QByteArray("Tarvell-Ver-1.10.0") << true
        << QList<QByteArray> { "iw_40003f90800", "iw_40003f82000", "iw_40003faefbe",
               "iw_40003f90200", "iw_40003f89000", "iw_40005fa78563412" };
}

void TestAdapterTransfers::registerSequenceWrite()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, noBulk);
    QFETCH(QList<QByteArray>, lines);

    BusFixture bus(scenario({ adapter(serial, version) }));
    QCOMPARE(bus.open(serial), QString());
    ModeFlags::noBulk = noBulk;
    const int registers[2] = { 0x10, 0x90 };
    const int values[2] = { 0xBEEF, 0x12345678 };
    QString error;
    const QList<QByteArray> sent = linesOf(bus, [&] {
        ftdiI2cPmBusWriteRegisterSequenceInternal(serial, 0x40, registers, values, 2, error, true);
    });
    ModeFlags::noBulk = false;
    QCOMPARE(error, QString());
    QCOMPARE(sent, lines);
    QCOMPARE(device40(bus).registerValue(0x10), quint32(0xBEEF));
    QCOMPARE(device40(bus).registerValue(0x90), quint32(0x12345678));

    int value = 0;
    ftdiI2cPmBusReadRegisterSequence(serial, 0x40, 0x90, value, error, true);
    QCOMPARE(value, 0x12345678);
    ftdiI2cPmBusWriteRegisterSequence(serial, 0x40, 0x11, 0x4321, error, true);
    QCOMPARE(device40(bus).registerValue(0x11), quint32(0x4321));
}

void TestAdapterTransfers::registerSequenceErrors()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    QString error;
    QVector<int> registers, values(48, -1);
    for (int i = 0; i < 48; ++i)
        registers.append(i);
    QVERIFY(linesOf(bus, [&] {
        ftdiI2cPmBusReadRegisterSequenceInternal(
            serial, 0x40, registers.constData(), values.data(), 48, error, true);
    }).isEmpty());
    QCOMPARE(error,
        QString("ftdiI2cPmBusReadRegisterSequenceInternal: register count (48) "
                "exceeds the maximum (47)"));

    error.clear();
    ftdiI2cPmBusReadRegisterSequenceInternal(
        serial, 0x40, registers.constData(), values.data(), 47, error, true);
    QCOMPARE(error, QString());
    QCOMPARE(values.at(0x10), 0x1234);

    bus.inject(serial, failure(SimFailure::NoTerminator, "ibd"));
    int value = 99;
    ftdiI2cPmBusReadRegisterSequence(serial, 0x40, 0x10, value, error, true);
    QCOMPARE(error,
        QString("ftdiI2cPmBusReadRegisterSequenceInternal: response not properly "
                "terminated"));
    QCOMPARE(value, 99);

    // A device that has gone: the adapter's NAK is passed on.
    error.clear();
    bus.sim.adapter(serial)->removeDevice(0x40);
    ftdiI2cPmBusReadRegisterSequence(serial, 0x40, 0x10, value, error, false);
    QCOMPARE(error, QString("issueCmd: NAK"));
}

void TestAdapterTransfers::adapterVersionComparesNumbers_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("current");
    QTest::newRow("same") << "Tarvell-Ver-1.2.1" << true;
    QTest::newRow("two-digit minor") << "Tarvell-Ver-1.10.0" << true;
    QTest::newRow("two-digit patch") << "Tarvell-Ver-1.2.10" << true;
    QTest::newRow("major") << "Tarvell-Ver-2" << true;
    QTest::newRow("older patch") << "Tarvell-Ver-1.2.0" << false;
    QTest::newRow("shorter") << "Tarvell-Ver-1.2" << false;
    QTest::newRow("older minor") << "Tarvell-Ver-1.1.99" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAdapterTransfers::adapterVersionComparesNumbers()
{
    QFETCH(QString, version);
    QFETCH(bool, current);
    QCOMPARE(isCurrentAdapterVersion(version), current);
}

void TestAdapterTransfers::commandStatistics()
{
    BusFixture bus(scenario({ adapter(serial) }));
    QCOMPARE(bus.open(serial), QString());
    const QMap<uchar, int> before = ftdiI2cCommandsUsed();
    QString error;
    int word = 0;
    ftdiI2cPmBusReadWord(serial, 0x40, 0x8B, word, error, true);
    ftdiI2cPmBusReadWord(serial, 0x40, 0x8B, word, error, true);
    ftdiI2cPmBusReadWord("NOPE", 0x40, 0xC7, word, error, true);
    const QMap<uchar, int> after = ftdiI2cCommandsUsed();
    QCOMPARE(after.value(0x8B), before.value(0x8B) + 2);
    QCOMPARE(after.value(0xC7), before.value(0xC7) + 1);
    const QList<char> order = ftdiI2cCommandsUsedOrder();
    QVERIFY(order.indexOf(char(0x8B)) < order.indexOf(char(0xC7)));
    QCOMPARE(order.count(char(0x8B)), 1);
}

void TestAdapterTransfers::commandStatisticsAcrossThreads()
{
    // Transfers on adapters that are not open are counted and end at once,
    // so the threads meet mostly in the statistics.
    const int threadCount = 4;
    const int transfers = 20000;
    const int before = ftdiI2cCommandsUsed().value(0x03);
    QList<QThread*> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.append(QThread::create([t] {
            const QString serial = QStringLiteral("GONE%1").arg(t);
            for (int i = 0; i < transfers; ++i) {
                QString error;
                ftdiI2cPmBusSendByte(serial, 0x40, 0x03, error, true);
                ftdiI2cPmBusSendByte(serial, 0x40, 0xA0 + t, error, true);
                if (i % 1000 == 0)
                    ftdiI2cCommandsUsedOrder();
            }
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    const QMap<uchar, int> used = ftdiI2cCommandsUsed();
    QCOMPARE(used.value(0x03), before + transfers * threadCount);
    const QList<char> order = ftdiI2cCommandsUsedOrder();
    for (int t = 0; t < threadCount; ++t) {
        QCOMPARE(used.value(uchar(0xA0 + t)), transfers);
        QCOMPARE(order.count(char(0xA0 + t)), 1);
    }
}

void TestAdapterTransfers::base64_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("3 bytes") << QByteArray("\x01\x02\x03") << QByteArray("AQID");
    QTest::newRow("2 bytes") << QByteArray("\x01\x02") << QByteArray("AQI");
    QTest::newRow("1 byte") << QByteArray("\x01") << QByteArray("AQ");
    QTest::newRow("none") << QByteArray() << QByteArray();
    QTest::newRow("plus and slash") << QByteArray("\xfb\xff") << QByteArray("+/8");
    QTest::newRow("register words") << QByteArray("\x10\x80\x48\x00", 4) << QByteArray("EIBIAA");
}

void TestAdapterTransfers::base64()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    char encoded[16] = {};
    const int n = base64Encode(bytes.constData(), bytes.size(), encoded);
    QCOMPARE(QByteArray(encoded, n), text);
    QVERIFY(!QByteArray(encoded).contains('='));

    char decoded[16] = {};
    const char* end = ftdiI2cBase64Decode(text.constData(), text.size(), decoded);
    QCOMPARE(end, text.constData() + text.size());
    QCOMPARE(QByteArray(decoded, bytes.size()), bytes);

    // A single final character yields nothing.
    char single[4] = { 'x', 'x', 'x', 'x' };
    base64Decode("AQIDB", 5, single);
    QCOMPARE(QByteArray(single, 4), QByteArray("\x01\x02\x03x"));
}

VRC_TEST_MAIN(TestAdapterTransfers)
#include "tst_adaptertransfers.moc"
