#include "SDeviceId.h"
#include "TestEnvironment.h"

#include <QtTest>

class TestSDeviceId : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void construct_data();
    void construct();
    void travelsThroughQueuedSignals();
};

void TestSDeviceId::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<int>("address");

    QTest::newRow("round trip") << "AB12CD:0x4C"
                                << "AB12CD" << 0x4C;
    QTest::newRow("second part is no number") << "AB:CD"
                                              << "AB" << 0;
    QTest::newRow("serial only") << "AB12CD"
                                 << "AB12CD" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
    QTest::newRow("address only") << ":0x10"
                                  << "" << 0x10;
    QTest::newRow("decimal") << ":16"
                             << "" << 0x10;
    QTest::newRow("hexadecimal") << "AB12CD:0x16"
                                 << "AB12CD" << 0x16;
    QTest::newRow("upper-case prefix") << ":0X16"
                                       << "" << 0x16;
    QTest::newRow("not a number") << ":zz"
                                  << "" << 0;
    QTest::newRow("low byte kept") << ":0x1FF"
                                   << "" << 0xFF;
    QTest::newRow("hexadecimal chosen, conversion fails") << ":10x"
                                                          << "" << 0;
    QTest::newRow("third part ignored") << "AB12CD:0x4C:extra"
                                        << "AB12CD" << 0x4C;
    QTest::newRow("high addresses keep 8 bits") << "S:0x80"
                                                << "S" << 0x80;
}

void TestSDeviceId::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, serialNumber);
    QFETCH(int, address);

    SDeviceId id(QStringLiteral("OLD"), 0x33, 5);
    id.fromString(text);
    QCOMPARE(id.serialNumber, serialNumber);
    QCOMPARE(uchar(id.address), uchar(address));
    QCOMPARE(id.deviceType, 5);
}

void TestSDeviceId::construct_data()
{
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("expectedSerial");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "AB12CD" << 0x4C << "AB12CD"
                           << "AB12CD:0x4C";
    QTest::newRow("colon in serial") << "AB:CD" << 0x10 << "AB"
                                     << "AB:0x10";
    QTest::newRow("address 0x80") << "S" << 0x80 << "S"
                                  << "S:0x80";
    QTest::newRow("address 0xFF") << "S" << 0xFF << "S"
                                  << "S:0xFF";
    QTest::newRow("address 0") << "" << 0 << ""
                               << ":0x00";
}

void TestSDeviceId::construct()
{
    QFETCH(QString, serialNumber);
    QFETCH(int, address);
    QFETCH(QString, expectedSerial);
    QFETCH(QString, text);

    const SDeviceId id(serialNumber, char(address), 5);
    QCOMPARE(id.serialNumber, expectedSerial);
    QCOMPARE(uchar(id.address), uchar(address));
    QCOMPARE(id.deviceType, 5);
    QCOMPARE(id.toString(), text);

    SDeviceId parsed;
    parsed.fromString(id.toString());
    QCOMPARE(parsed.serialNumber, id.serialNumber);
    QCOMPARE(parsed.address, id.address);
    QCOMPARE(parsed.deviceType, 0);

    const SDeviceId copy = id;
    QCOMPARE(copy.deviceType, 5);
    const SDeviceId none;
    QCOMPARE(none.toString(), QString(":0x00"));
    QCOMPARE(none.deviceType, 0);
}

// A helper object living on another thread that echoes identifiers back.
class Echo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void echoed(SDeviceId id);
public slots:
    void echo(SDeviceId id) { emit echoed(id); }
};

class Sender : public QObject {
    Q_OBJECT
signals:
    void send(SDeviceId id);
    void received(SDeviceId id);
};

void TestSDeviceId::travelsThroughQueuedSignals()
{
    qRegisterMetaType<SDeviceId>("SDeviceId");
    QThread thread;
    Echo echo;
    echo.moveToThread(&thread);
    thread.start();
    Sender sender;
    connect(&sender, &Sender::send, &echo, &Echo::echo);
    // Back on this thread, queued as well.
    connect(&echo, &Echo::echoed, &sender, &Sender::received);
    QSignalSpy spy(&sender, &Sender::received);
    emit sender.send(SDeviceId(QStringLiteral("RM6COM0001"), 0x4C, 4));
    QTRY_COMPARE(spy.count(), 1);
    const SDeviceId back = spy.at(0).at(0).value<SDeviceId>();
    QCOMPARE(back.toString(), QString("RM6COM0001:0x4C"));
    QCOMPARE(back.deviceType, 4);
    thread.quit();
    thread.wait();
}

VRC_TEST_MAIN(TestSDeviceId)
#include "tst_sdeviceid.moc"
