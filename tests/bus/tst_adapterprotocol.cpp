#include "BusTestSupport.h"
#include "LogCapture.h"
#include "Logger.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

using namespace bustest;

Q_DECLARE_METATYPE(SimFailure)
Q_DECLARE_METATYPE(QList<SimFailure>)

namespace {

QByteArray oneAdapter()
{
    return scenario({ adapter(serial) });
}

class WritingThread : public QThread {
protected:
    void run() override
    {
        char byte = 0;
        DWORD written = 0;
        _FTDI_FT_Write(nullptr, &byte, 1, &written);
    }
};

} // namespace

class TestAdapterProtocol : public QObject {
    Q_OBJECT

private slots:
    void openConfiguresAndSendsStartCommands_data();
    void openConfiguresAndSendsStartCommands();
    void unsupportedSpeedSendsNothing();
    void failedOpenReleasesAdapter_data();
    void failedOpenReleasesAdapter();
    void speedTableFollowsSerialNumber();
    void openTwiceClosesFirst();
    void bySerialFunctionsWithoutHandle();
    void controlPin();
    void issueCmd_data();
    void issueCmd();
    void errorStateRefusesUntilReopened();
    void loggedCommandLeavesOutWrittenData_data();
    void loggedCommandLeavesOutWrittenData();
    void failedWriteKeepsItsDataOutOfTheLog_data();
    void failedWriteKeepsItsDataOutOfTheLog();
    void timeoutPurgesQueues();
    void overfullAnswerEndsAtOnce();
    void retriesAreLogged();
    void nakTextIsBounded_data();
    void nakTextIsBounded();
    void pacingKeepsTheGap();
    void exchangesReachCommunicationLog();
    void d2xxExceptionBecomesOtherError();
    void terminatedCallEndsItsThread();
    void resetCyclesPort();
    void namesAndVersions();
};

void TestAdapterProtocol::openConfiguresAndSendsStartCommands_data()
{
    QTest::addColumn<bool>("controlPin");
    QTest::addColumn<QByteArray>("pinCommand");
    QTest::newRow("pin off") << false << QByteArray("ip_0");
    QTest::newRow("pin on") << true << QByteArray("ip_1");
}

void TestAdapterProtocol::openConfiguresAndSendsStartCommands()
{
    QFETCH(bool, controlPin);
    QFETCH(QByteArray, pinCommand);
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;

    QString driverVersion, dongleVersion, error;
    ftdiI2cOpenDevice(serial, 100000, controlPin, driverVersion, dongleVersion, error, false);
    QCOMPARE(error, QString());
    QCOMPARE(
        bus.lines(serial), (QList<QByteArray> { "t11001", "t_020", "v", "is_09", pinCommand }));
    QCOMPARE(dongleVersion, QString("Tarvell-Ver-1.10.0"));
    QCOMPARE(driverVersion, QString("00.02.12.28"));
    QVERIFY(ftdiI2cIsDeviceOpen(serial));
    QCOMPARE(bus.sim.adapter(serial)->controlPin(), controlPin);

    const auto usb = bus.sim.adapter(serial)->usbSettings();
    QCOMPARE(usb.baudRate, ULONG(1000000));
    QCOMPARE(int(usb.wordLength), 8);
    QCOMPARE(int(usb.stopBits), 0);
    QCOMPARE(int(usb.parity), 0);
    QCOMPARE(usb.readTimeoutMs, ULONG(1000));
    QCOMPARE(usb.writeTimeoutMs, ULONG(500));
    QCOMPARE(int(usb.bitMask), 0xFF);
    QCOMPARE(int(usb.bitMode), 0x40);
    QCOMPARE(int(usb.flowControl), 0);
    QCOMPARE(int(usb.eventChar), 0x0A);
    QCOMPARE(int(usb.eventCharEnabled), 0x7F);
    QCOMPARE(interCommandGapUs(), 5000);

    int speed = 0;
    ftdiI2cGetI2cSpeed(serial, speed, error);
    QCOMPARE(speed, 100000);
    QVERIFY(log.contains("SerialNumber RM6COM0001, baudRate 1000000, i2cSpeed 100000"));
    QVERIFY(log.contains("SerialNumber RM6COM0001, speed set to 100000 Hz, command is_09"));
    QVERIFY(log.contains("FTDI I2C Comms: Opened device RM6COM0001 (dongle version = "
                         "Tarvell-Ver-1.10.0)"));
}

void TestAdapterProtocol::unsupportedSpeedSendsNothing()
{
    BusFixture bus(oneAdapter());
    QCOMPARE(bus.open(serial), QString());
    bus.clearLines(serial);

    QString error;
    ftdiI2cSetI2cSpeed(serial, 800000, error);
    QCOMPARE(error, QString("Unsupported I2C speed 800000 Hz"));
    QVERIFY(bus.lines(serial).isEmpty());
    int speed = -1;
    error.clear();
    ftdiI2cGetI2cSpeed(serial, speed, error);
    QCOMPARE(speed, 100000);

    ftdiI2cSetI2cSpeed(serial, 400000, error);
    QCOMPARE(error, QString());
    QCOMPARE(bus.lines(serial), QList<QByteArray> { "is_04" });
    ftdiI2cGetI2cSpeed(serial, speed, error);
    QCOMPARE(speed, 400000);
}

void TestAdapterProtocol::failedOpenReleasesAdapter_data()
{
    QTest::addColumn<bool>("resetOnError");
    QTest::newRow("kept on the bus") << false;
    QTest::newRow("reset") << true;
}

void TestAdapterProtocol::failedOpenReleasesAdapter()
{
    QFETCH(bool, resetOnError);
    BusFixture bus(oneAdapter());
    QList<QString> serials;
    QString error;
    ftdiI2cListDevices(serials, error);
    QCOMPARE(serials, QList<QString> { serial });

    QCOMPARE(
        bus.open(serial, 800000, false, resetOnError), QString("Unsupported I2C speed 800000 Hz"));
    QCOMPARE(bus.lines(serial), (QList<QByteArray> { "t11001", "t_020", "v" }));
    QVERIFY(!ftdiI2cIsDeviceOpen(serial));
    QVERIFY(!bus.sim.board().isOpen(serial));
    QCOMPARE(bus.sim.board().isPresent(serial), !resetOnError);
    QCOMPARE(bus.sim.board().callCount("FT_CyclePort"), resetOnError ? 1 : 0);
    // Still listed, just not open.
    QVERIFY(getOpenHandles().isEmpty());
}

void TestAdapterProtocol::speedTableFollowsSerialNumber()
{
    const QString other = QStringLiteral("XYZ0001");
    BusFixture bus(scenario({ adapter(other) }));
    QCOMPARE(bus.open(other, 800000), QString());
    QCOMPARE(bus.lines(other).value(3), QByteArray("is_04"));
    QCOMPARE(bus.sim.adapter(other)->usbSettings().baudRate, ULONG(2000000));
    QCOMPARE(interCommandGapUs(), 2500);
    QString error;
    ftdiI2cSetI2cSpeed(other, 250, error);
    QCOMPARE(error, QString("Unsupported I2C speed 250 Hz"));
    error.clear();
    ftdiI2cSetI2cSpeed(other, 500, error);
    QCOMPARE(error, QString());
    QCOMPARE(bus.lines(other).last(), QByteArray("is_17"));
}

void TestAdapterProtocol::openTwiceClosesFirst()
{
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;
    QString error;
    ftdiI2cCloseDevice(serial, error);
    QCOMPARE(error, QString());
    QVERIFY(!log.contains("Closed device"));

    QCOMPARE(bus.open(serial), QString());
    const FT_HANDLE first = getHandle(serial);
    QCOMPARE(bus.open(serial), QString());
    QVERIFY(getHandle(serial) != first);
    QCOMPARE(log.count("FTDI I2C Comms: Closed device RM6COM0001"), 1);

    bus.sim.board().injectD2xxFailure(d2xx("FT_Close", FT_IO_ERROR));
    QCOMPARE(bus.open(serial), QString("FT_Close returned FT_IO_ERROR"));
    QVERIFY(ftdiI2cIsDeviceOpen(serial));
}

void TestAdapterProtocol::bySerialFunctionsWithoutHandle()
{
    BusFixture bus(oneAdapter());
    const QString expected = QStringLiteral("Failed to find handle for serial number 'NOPE'");
    QString error;
    bool flag = true;
    int value = 7;
    ftdiI2cResetDevice("NOPE", error);
    QCOMPARE(error, expected);
    error.clear();
    ftdiI2cIsDeviceInErrorState("NOPE", flag, error);
    QCOMPARE(error, expected);
    error.clear();
    ftdiI2cSetI2cSpeed("NOPE", 100000, error);
    QCOMPARE(error, expected);
    error.clear();
    ftdiI2cGetI2cSpeed("NOPE", value, error);
    QCOMPARE(error, expected);
    QCOMPARE(value, 7);
    error.clear();
    ftdiI2cSetControlPin("NOPE", true, error);
    QCOMPARE(error, expected);
    error.clear();
    ftdiI2cGetControlPin("NOPE", flag, error);
    QCOMPARE(error, expected);
    error.clear();
    ftdiI2cPmBusReadWord("NOPE", 0x40, 0x8B, value, error, true);
    QCOMPARE(error, expected);
    QVERIFY(!ftdiI2cIsDeviceOpen("NOPE"));
}

void TestAdapterProtocol::controlPin()
{
    BusFixture bus(oneAdapter());
    QCOMPARE(bus.open(serial), QString());
    bus.clearLines(serial);
    QString error;
    bool on = false;
    ftdiI2cSetControlPin(serial, true, error);
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString());
    QVERIFY(on);
    QCOMPARE(bus.lines(serial), (QList<QByteArray> { "ip_1", "ip_q" }));

    bus.inject(serial, nak(16, "ip_q", 2));
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString("issueCmd: NAK error code = 16"));
    QVERIFY(on);
}

void TestAdapterProtocol::issueCmd_data()
{
    QTest::addColumn<QList<SimFailure>>("failures");
    QTest::addColumn<int>("responseLen");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("sends");
    QTest::addColumn<bool>("errorState");
    QTest::addColumn<QByteArray>("response");

    const QByteArray untouched("..");
    auto nakText = [](int times, qint64 delayUs) {
        SimFailure f = failure(SimFailure::NakText, "ip_q", times);
        f.text = "bad line";
        f.textDelayUs = delayUs;
        return f;
    };
    auto timed = [](SimFailure::Kind kind, qint64 delayUs, int count = 2) {
        SimFailure f = failure(kind, "ip_q");
        f.delayUs = delayUs;
        f.count = count;
        return f;
    };
    auto partial = [](const QString& call, int transferred) {
        SimFailure f = d2xx(call, FT_OK);
        f.transferred = transferred;
        return f;
    };
    SimFailure readThrows = d2xx("FT_Read", FT_OK);
    readThrows.throws = true;

    QTest::newRow("ack") << QList<SimFailure>() << 1 << true << "" << 1 << false
                         << QByteArray("0.");
    QTest::newRow("empty ack when 2 expected")
        << QList<SimFailure> { raw("\x06\r\n") } << 2 << true
        << "issueCmd: ACK response length (0) not as expected (2)" << 1 << true << untouched;
    QTest::newRow("plain answer") << QList<SimFailure> { raw("12\r\n") } << 2 << true << "" << 1
                                  << false << QByteArray("12");
    QTest::newRow("plain answer too long")
        << QList<SimFailure> { raw("123\r\n") } << 2 << true
        << "issueCmd: response length (3) not as expected (2)" << 1 << true << untouched;
    QTest::newRow("plain answer with trailing bytes")
        << QList<SimFailure> { raw("12\r\nXY") } << 2 << true
        << "issueCmd: response followed by 2 unexpected bytes" << 1 << true << untouched;
    QTest::newRow("ack with trailing bytes")
        << QList<SimFailure> { failure(SimFailure::Trailing, "ip_q") } << 1 << true
        << "issueCmd: ACK followed by 2 unexpected bytes" << 1 << true << untouched;
    QTest::newRow("ack one byte short")
        << QList<SimFailure> { timed(SimFailure::Short, 0, 1) } << 1 << true
        << "issueCmd: ACK response length (0) not as expected (1)" << 1 << true << untouched;
    QTest::newRow("nak 16 once") << QList<SimFailure> { nak(16) } << 1 << true << "" << 2 << false
                                 << QByteArray("0.");
    QTest::newRow("nak 16 twice") << QList<SimFailure> { nak(16, "ip_q", 2) } << 1 << false
                                  << "issueCmd: NAK error code = 16" << 2 << false << untouched;
    QTest::newRow("nak 33 five times") << QList<SimFailure> { nak(33, "ip_q", 5) } << 1 << true
                                       << "issueCmd: NAK" << 5 << false << untouched;
    QTest::newRow("nak 33 four times") << QList<SimFailure> { nak(33, "ip_q", 4) } << 1 << true
                                       << "" << 5 << false << QByteArray("0.");
    QTest::newRow("nak 33 without retry") << QList<SimFailure> { nak(33, "ip_q", 5) } << 1 << false
                                          << "issueCmd: NAK" << 1 << false << untouched;
    QTest::newRow("nak 1") << QList<SimFailure> { nak(1) } << 1 << true
                           << "issueCmd: NAK error code = 1" << 1 << true << untouched;
    QTest::newRow("nak 231 with text twice")
        << QList<SimFailure> { nakText(2, 0) } << 1 << true
        << "issueCmd: NAK error code = 231, command='bad line\r\n'" << 2 << false << untouched;
    QTest::newRow("nak 231 with text after the pause")
        << QList<SimFailure> { nakText(2, 1000) } << 1 << false
        << "issueCmd: NAK error code = 231, command='bad line\r\n'" << 2 << false << untouched;
    QTest::newRow("nak 16 with trailing bytes") << QList<SimFailure> { raw("\x15"
                                                                           "016\r\nXY",
        "ip_q", 2) } << 1 << true << "issueCmd: NAK followed by 2 unexpected bytes"
                                                << 2 << false << untouched;
    QTest::newRow("nak 33 with trailing bytes")
        << QList<SimFailure> { raw("\x15"
                                   "033\r\nXY") }
        << 1 << false << "issueCmd: NAK followed by 2 unexpected bytes" << 1 << false << untouched;
    QTest::newRow("nak 7 with trailing bytes")
        << QList<SimFailure> { raw("\x15"
                                   "007\r\nXY") }
        << 1 << true << "issueCmd: NAK followed by 2 unexpected bytes" << 1 << true << untouched;
    QTest::newRow("nak line too short")
        << QList<SimFailure> { raw("\x15"
                                   "01\r\n") }
        << 1 << true << "issueCmd: NAK response length (2) not as expected (3)" << 1 << true
        << untouched;
    QTest::newRow("nak code not decimal")
        << QList<SimFailure> { raw("\x15"
                                   "0A1\r\n") }
        << 1 << true << "issueCmd: NAK error code invalid" << 1 << true << untouched;
    QTest::newRow("no answer") << QList<SimFailure> { failure(SimFailure::Timeout, "ip_q") } << 1
                               << true << "issueCmd: Timed out waiting for command response" << 1
                               << true << untouched;
    QTest::newRow("late answer") << QList<SimFailure> { timed(SimFailure::Delay, 400000) } << 1
                                 << true << "" << 1 << false << QByteArray("0.");
    QTest::newRow("too late answer")
        << QList<SimFailure> { timed(SimFailure::Delay, 600000) } << 1 << true
        << "issueCmd: Timed out waiting for command response" << 1 << true << untouched;
    QTest::newRow("answer in pieces") << QList<SimFailure> { timed(SimFailure::Split, 100, 1) } << 1
                                      << true << "" << 1 << false << QByteArray("0.");
    QTest::newRow("response length above 255")
        << QList<SimFailure> { raw("\x06\r\n") } << 300 << true
        << "issueCmd: ACK response length (0) not as expected (255)" << 1 << true << untouched;
    QTest::newRow("write fails") << QList<SimFailure> { d2xx("FT_Write", FT_IO_ERROR) } << 1 << true
                                 << "FT_Write returned FT_IO_ERROR" << 0 << true << untouched;
    QTest::newRow("write status 25")
        << QList<SimFailure> { d2xx("FT_Write", 25) } << 1 << true
        << "FT_Write returned <unknown error>" << 0 << true << untouched;
    QTest::newRow("short write") << QList<SimFailure> { partial("FT_Write", 3) } << 1 << true
                                 << "FT_Write only wrote 3 of 6 bytes" << 0 << true << untouched;
    QTest::newRow("queue status fails")
        << QList<SimFailure> { d2xx("FT_GetQueueStatus", FT_IO_ERROR) } << 1 << true
        << "FT_GetQueueStatus returned FT_IO_ERROR" << 1 << true << untouched;
    QTest::newRow("read throws") << QList<SimFailure> { readThrows } << 1 << true
                                 << "FT_Read returned FT_OTHER_ERROR" << 1 << true << untouched;
    QTest::newRow("short read") << QList<SimFailure> { partial("FT_Read", 1) } << 1 << true
                                << "FT_Read only read 1 of 4 bytes" << 1 << true << untouched;
}

void TestAdapterProtocol::issueCmd()
{
    QFETCH(QList<SimFailure>, failures);
    QFETCH(int, responseLen);
    QFETCH(bool, retry);
    QFETCH(QString, error);
    QFETCH(int, sends);
    QFETCH(bool, errorState);
    QFETCH(QByteArray, response);

    BusFixture bus(oneAdapter());
    QCOMPARE(bus.open(serial), QString());
    bus.clearLines(serial);
    const FT_HANDLE handle = getHandle(serial);
    for (const SimFailure& f : failures) {
        if (f.kind == SimFailure::D2xx)
            bus.sim.board().injectD2xxFailure(f);
        else
            bus.inject(serial, f);
    }

    QByteArray buffer(qMax(responseLen, 2), '.');
    QString actual;
    ::issueCmd(handle, "ip_q", buffer.data(), responseLen, actual, retry);
    QCOMPARE(actual, error);
    QCOMPARE(bus.lines(serial).size(), sends);
    QCOMPARE(getErrorState(handle), errorState);
    QCOMPARE(buffer.left(2), response);

    bool inErrorState = !errorState;
    QString stateError;
    ftdiI2cIsDeviceInErrorState(serial, inErrorState, stateError);
    QCOMPARE(inErrorState, errorState);

    // The adapter keeps working unless the error state was entered.
    bus.sim.board().clearD2xxFailures();
    bus.sim.adapter(serial)->clearFailures();
    bus.clearLines(serial);
    char pin = 0;
    actual.clear();
    ::issueCmd(handle, "ip_q", &pin, 1, actual, true);
    QCOMPARE(actual,
        errorState ? QString("issueCmd: aborting command, device is in an error state")
                   : QString());
    QCOMPARE(bus.lines(serial).size(), errorState ? 0 : 1);
}

void TestAdapterProtocol::errorStateRefusesUntilReopened()
{
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;
    QCOMPARE(bus.open(serial), QString());
    bus.inject(serial, nak(1, "ip_q"));
    QString error;
    bool on = false;
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString("issueCmd: NAK error code = 1"));
    QVERIFY(log.contains("FTDI I2C Comms: Unrecoverable error 'issueCmd: NAK error code = 1' "
                         "occurred, device is now in an error state (command ip_q)"));
    bool inErrorState = false;
    ftdiI2cIsDeviceInErrorState(serial, inErrorState, error);
    QVERIFY(inErrorState);

    QCOMPARE(bus.open(serial), QString());
    error.clear();
    ftdiI2cIsDeviceInErrorState(serial, inErrorState, error);
    QVERIFY(!inErrorState);
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString());
}

void TestAdapterProtocol::loggedCommandLeavesOutWrittenData_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("control") << QByteArray("ip_q") << QByteArray("ip_q");
    QTest::newRow("speed") << QByteArray("is_07") << QByteArray("is_07");
    QTest::newRow("read") << QByteArray("ir_40002") << QByteArray("ir_40002");
    QTest::newRow("register read") << QByteArray("iXd4002AAAA=") << QByteArray("iXd4002AAAA=");
    QTest::newRow("pmbus write keeps its code")
        << QByteArray("iw_40003D03412") << QByteArray("iw_40003D0<4 characters not logged>");
    QTest::newRow("write of a code alone") << QByteArray("iw_40001D0") << QByteArray("iw_40001D0");
    QTest::newRow("write and read")
        << QByteArray("iq_400302D03412") << QByteArray("iq_400302D0<4 characters not logged>");
    QTest::newRow("register write")
        << QByteArray("iXs4001AAB4EgAAA==") << QByteArray("iXs4001<11 characters not logged>");
    QTest::newRow("data sequence")
        << QByteArray("ius4002NBI=") << QByteArray("ius4002<4 characters not logged>");
    QTest::newRow("command sequence")
        << QByteArray("icsD0D0NBI=") << QByteArray("icsD0D0<4 characters not logged>");
}

void TestAdapterProtocol::loggedCommandLeavesOutWrittenData()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, logged);
    QCOMPARE(loggedCommand(command.constData()), logged);
}

void TestAdapterProtocol::failedWriteKeepsItsDataOutOfTheLog_data()
{
    QTest::addColumn<SimFailure>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("logged");
    QTest::newRow("refused") << nak(1, "iw_") << "issueCmd: NAK error code = 1"
                             << "device is now in an error state (command iw_40003d0<4 "
                                "characters not logged>)";
    QTest::newRow("no answer") << failure(SimFailure::Timeout, "iw_")
                               << "issueCmd: Timed out waiting for command response"
                               << "Timed out waiting for response to command 'iw_40003d0<4 "
                                  "characters not logged>'";
    // The adapter echoes a line it could not take after its NAK 231.
    QTest::newRow("echoed back")
        << raw("\x15" "231\r\n" "iw_40003d03c5a\r\n", "iw_", 2)
        << "issueCmd: NAK error code = 231, command='iw_40003d0<4 characters not logged>\r\n'"
        << "Retrying command 'iw_40003d0<4 characters not logged>' following error "
           "'issueCmd: NAK error code = 231, command='iw_40003d0<4 characters not logged>";
}

void TestAdapterProtocol::failedWriteKeepsItsDataOutOfTheLog()
{
    QFETCH(SimFailure, fault);
    QFETCH(QString, error);
    QFETCH(QString, logged);
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;
    QCOMPARE(bus.open(serial), QString());
    bus.inject(serial, fault);
    QString result;
    ftdiI2cPmBusWriteWord(serial, 0x40, 0xD0, 0x5A3C, result, true);
    QCOMPARE(result, error);
    QVERIFY(log.contains(logged));
    QVERIFY(!log.contains("3c5a"));
    QVERIFY(!log.contains("3C5A"));
}

void TestAdapterProtocol::timeoutPurgesQueues()
{
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;
    QCOMPARE(bus.open(serial), QString());
    SimFailure late = failure(SimFailure::Delay, "ip_q");
    late.delayUs = 700000;
    bus.inject(serial, late);
    const int purges = bus.sim.board().callCount("FT_Purge");
    QString error;
    bool on = false;
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString("issueCmd: Timed out waiting for command response"));
    QCOMPARE(bus.sim.board().callCount("FT_Purge"), purges + 1);
    QVERIFY(log.contains("FTDI I2C Comms: Timed out waiting for response to command 'ip_q' !!"));
    // The late answer was thrown away with the queue.
    bus.sim.clock().advanceUs(1000000);
    QCOMPARE(bus.sim.adapter(serial)->readyBytes(bus.sim.clock().nowUs()), 0);
}

void TestAdapterProtocol::overfullAnswerEndsAtOnce()
{
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;
    QCOMPARE(bus.open(serial), QString());
    // More than the receive buffer holds, with no line end in it.
    bus.inject(serial, raw(QByteArray(300, 'x'), "ip_q"));
    const int purges = bus.sim.board().callCount("FT_Purge");
    const qint64 start = bus.sim.clock().nowUs();
    QString error;
    bool on = false;
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString("issueCmd: Timed out waiting for command response"));
    QCOMPARE(bus.sim.board().callCount("FT_Purge"), purges + 1);
    QCOMPARE(log.count("rxBytesQueued("), 1);
    QVERIFY(bus.sim.clock().nowUs() - start < 500000);
    bool inErrorState = false;
    ftdiI2cIsDeviceInErrorState(serial, inErrorState, error);
    QVERIFY(inErrorState);
}

void TestAdapterProtocol::retriesAreLogged()
{
    BusFixture bus(oneAdapter());
    QCOMPARE(bus.open(serial), QString());
    {
        vrctest::LogCapture log;
        bus.inject(serial, nak(33, "ip_q", 5));
        QString error;
        bool on = false;
        ftdiI2cGetControlPin(serial, on, error);
        QCOMPARE(log.count("FTDI I2C Comms: Retrying command 'ip_q' following error "
                           "'issueCmd: NAK' [33]"),
            4);
        QVERIFY(log.contains("FTDI I2C Comms: Command 'ip_q' failed with error 'issueCmd: NAK', "
                             "code [33], attempts [0], nakRetryAttempts [4]"));
    }
    {
        vrctest::LogCapture log;
        bus.inject(serial, nak(16, "ip_q", 2));
        QString error;
        bool on = false;
        ftdiI2cGetControlPin(serial, on, error);
        QCOMPARE(log.count("FTDI I2C Comms: Retrying command 'ip_q'"), 1);
        QVERIFY(log.contains("FTDI I2C Comms: Command 'ip_q' failed with error 'issueCmd: NAK "
                             "error code = 16', code [16], attempts [2], nakRetryAttempts [-1]"));
    }
}

void TestAdapterProtocol::nakTextIsBounded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("shown");
    // 250 bytes fill the receive buffer: no zero byte follows them.
    QTest::newRow("buffer full") << QByteArray(250, 'x') << QString(250, 'x');
    QTest::newRow("zero inside") << QByteArray("ab\0cd\r\n", 7) << QString("ab");
}

void TestAdapterProtocol::nakTextIsBounded()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    BusFixture bus(oneAdapter());
    QCOMPARE(bus.open(serial), QString());
    bus.inject(serial,
        raw(QByteArray("\x15"
                       "231\r\n")
                + text,
            "ip_q", 2));
    QString error;
    bool on = false;
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString("issueCmd: NAK error code = 231, command='%1'").arg(shown));
}

void TestAdapterProtocol::pacingKeepsTheGap()
{
    BusFixture bus(oneAdapter());
    QCOMPARE(bus.open(serial), QString());
    ManualAdapterClock& clock = bus.sim.clock();
    QString error;
    bool on = false;
    ftdiI2cGetControlPin(serial, on, error);

    qint64 slept = clock.sleptUs();
    int sleeps = clock.sleepCount();
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(clock.sleptUs() - slept, qint64(5000));
    // One sleep for the whole gap, not a poll per millisecond.
    QCOMPARE(clock.sleepCount() - sleeps, 1);

    // Only what is left of the gap.
    clock.advanceUs(3200);
    slept = clock.sleptUs();
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(clock.sleptUs() - slept, qint64(1800));

    // A command sent long after the last answer does not wait.
    clock.advanceUs(6000);
    slept = clock.sleptUs();
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(clock.sleptUs() - slept, qint64(0));

    // NAK 16: a pause of gap / 1000 ms before the retry, which then needs no pacing.
    bus.inject(serial, nak(16, "ip_q"));
    slept = clock.sleptUs();
    ftdiI2cGetControlPin(serial, on, error);
    QCOMPARE(error, QString());
    QCOMPARE(clock.sleptUs() - slept, qint64(5000 + 5000));
}

void TestAdapterProtocol::exchangesReachCommunicationLog()
{
    BusFixture bus(oneAdapter());
    QCOMPARE(bus.open(serial), QString());
    struct Exchange {
        QByteArray command, response;
        int responseLen, errorCode, timeoutUs;
        QString error;
    };
    QList<Exchange> exchanges;
    QObject receiver;
    QObject::connect(Logger::instance(), &Logger::signalCmd, &receiver,
        [&](void*, QByteArray command, QByteArray response, int responseLen, QString error,
            int errorCode, int timeoutUs) {
            exchanges.append({ command, response, responseLen, errorCode, timeoutUs, error });
        });
    viewComms.setValue(true);

    QString error;
    bool on = true;
    ftdiI2cGetControlPin(serial, on, error);
    bus.inject(serial, nak(33, "ip_q", 5));
    ftdiI2cGetControlPin(serial, on, error);
    error.clear();
    bus.sim.board().injectD2xxFailure(d2xx("FT_Write", FT_IO_ERROR));
    ftdiI2cGetControlPin(serial, on, error);
    viewComms.setValue(false);

    QCOMPARE(exchanges.size(), 6);
    QCOMPARE(exchanges.first().command, QByteArray("ip_q"));
    QCOMPARE(exchanges.first().response, QByteArray("0"));
    QCOMPARE(exchanges.first().responseLen, 1);
    QCOMPARE(exchanges.first().errorCode, 0);
    QCOMPARE(exchanges.first().timeoutUs, 500000);
    for (int i = 1; i < 6; ++i) {
        QCOMPARE(exchanges.at(i).errorCode, 33);
        QCOMPARE(exchanges.at(i).error, QString("issueCmd: NAK"));
    }
}

void TestAdapterProtocol::d2xxExceptionBecomesOtherError()
{
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;
    SimFailure f = d2xx("FT_OpenEx", FT_OK);
    f.throws = true;
    bus.sim.board().injectD2xxFailure(f);
    QCOMPARE(bus.open(serial), QString("FT_OpenEx returned FT_OTHER_ERROR"));
    bool critical = false;
    for (const auto& message : log.messages())
        critical
            |= message.type == QtCriticalMsg && message.text == "FTDI I2C Comms: Unknown exception";
    QVERIFY(critical);
    QVERIFY(!ftdiI2cIsDeviceOpen(serial));
}

void TestAdapterProtocol::terminatedCallEndsItsThread()
{
    auto backend = std::make_shared<BlockingBackend>();
    const auto previous = setD2xxBackend(backend);
    vrctest::LogCapture log;
    WritingThread thread;
    thread.start();
    QTRY_VERIFY(backend->entered);
    // The thread unwinds out of the call; the program goes on.
    thread.terminate();
    QVERIFY(thread.wait(5000));
    QVERIFY(!log.contains("FTDI I2C Comms: Unknown exception"));
    // The lock of the interrupted call was released.
    DWORD version = 0;
    QCOMPARE(_FTDI_FT_GetLibraryVersion(&version), FT_STATUS(FT_OK));
    QCOMPARE(version, DWORD(0x00010203));
    setD2xxBackend(previous);
}

void TestAdapterProtocol::resetCyclesPort()
{
    BusFixture bus(oneAdapter());
    vrctest::LogCapture log;
    QCOMPARE(bus.open(serial), QString());
    bus.sim.board().injectD2xxFailure(d2xx("FT_CyclePort", FT_IO_ERROR));
    QString error;
    ftdiI2cResetDevice(serial, error);
    QCOMPARE(error, QString("FT_CyclePort returned FT_IO_ERROR"));
    QVERIFY(log.contains("FTDI I2C Comms: Reset device failed with error 'FT_CyclePort returned "
                         "FT_IO_ERROR' !!"));
    QVERIFY(bus.sim.board().isPresent(serial));

    error.clear();
    ftdiI2cResetDevice(serial, error);
    QCOMPARE(error, QString());
    QVERIFY(!bus.sim.board().isPresent(serial));
    // The handle stays registered until the adapter is closed.
    QVERIFY(ftdiI2cIsDeviceOpen(serial));
    bus.sim.clock().advanceUs(1000000);
    QVERIFY(bus.sim.board().isPresent(serial));
}

void TestAdapterProtocol::namesAndVersions()
{
    QCOMPARE(ftStatusName(0), QString("FT_OK"));
    QCOMPARE(ftStatusName(19), QString("FT_DEVICE_LIST_NOT_READY"));
    QCOMPARE(ftStatusName(20), QString("<unknown error>"));
    QCOMPARE(ftDeviceName(5), QString("FT_DEVICE_232R"));
    QCOMPARE(ftDeviceName(12), QString("<unknown device>"));

    BusFixture bus(oneAdapter());
    QCOMPARE(ftdiI2cGetLibraryVersion(), QString("3.2.21.0"));
    bus.sim.board().injectD2xxFailure(d2xx("FT_GetLibraryVersion", FT_IO_ERROR));
    QCOMPARE(ftdiI2cGetLibraryVersion(), QString());
}

VRC_TEST_MAIN(TestAdapterProtocol)
#include "tst_adapterprotocol.moc"
