#include "BusTestSupport.h"
#include "Globals.h"
#include "LogCapture.h"
#include "Logger.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "SimulatedPmBusDevice.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

#include <functional>

using namespace bustest;

namespace {

const QByteArray device = R"({ "address": "0x40",
    "commands": {
        "0x8B": { "type": "word", "value": "0x1234" },
        "0x21": { "type": "word", "value": 0, "writable": true },
        "0x01": { "type": "byte", "value": "0xA5", "writable": true },
        "0x98": { "type": "byte", "value": "0x22" },
        "0x99": { "type": "block", "text": "ACME" },
        "0xE2": { "type": "block", "text": "", "writable": true },
        "0xE0": { "type": "dword", "value": "0x89ABCDEF", "writable": true },
        "0x03": { "type": "send" } } })";

// The arguments of one reply, as received on the test's thread.
struct Reply {
    bool received = false;
    void* correlator = nullptr;
    QThread* thread = nullptr;
    QVariantList args;
    QString error;
};

} // namespace

class TestPmBusManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void requestIsServedOnThePmBusThread();
    void requestOnThePmBusThreadRunsAtOnce();
    void repliesKeepTheOrderOfRequests();
    void adapterRequests();
    void byteReadIsSignExtended();
    void failedWordReadRepliesZero();
    void byteArrays();
    void writesSendTheLowByte();
    void scanSlaveLogsOnlyKnownDevices();
    void requestsToAClosedAdapter();
    void openFailureIsLoggedOnceUntilItChanges();
    void delayUsesTheAdapterClock();
    void deviceOperationsAlwaysAnswer();
    void logErrorLevels_data();
    void logErrorLevels();
    void cancelRecordsTheMarker();
    void dump();
    void criticalOperationsAtExit();

private:
    PmBusManager* pm() const { return PmBusManager::instance(); }
    // Runs f on the PmBus Manager thread and waits for it.
    void onPmBusThread(const std::function<void()>& f)
    {
        QMetaObject::invokeMethod(pm(), f, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    std::unique_ptr<BusFixture> m_bus;
};

void TestPmBusManager::initTestCase()
{
    qRegisterMetaType<SDeviceInfo>("SDeviceInfo");
    m_thread.setObjectName(QStringLiteral("PmBus Manager Thread"));
    pm()->moveToThread(&m_thread);
    m_thread.start();
}

void TestPmBusManager::cleanupTestCase()
{
    // stop() with no dump timer running still ends the thread's event loop.
    pm()->requestStop();
    QVERIFY(m_thread.wait(5000));
    m_bus.reset();
}

void TestPmBusManager::init()
{
    m_bus.reset();
    m_bus
        = std::make_unique<BusFixture>(scenario({ adapter(serial, "Tarvell-Ver-1.10.0", device) }));
    QCOMPARE(m_bus->open(serial), QString());
    setInterCommandGapUs(0);
}

void TestPmBusManager::requestIsServedOnThePmBusThread()
{
    Reply reply;
    QThread* servedOn = nullptr;
    connect(
        pm(), &PmBusManager::pmBusReadWordDone, this,
        [&](void*, const SDeviceId&, int, int, const QString&) {
            servedOn = QThread::currentThread();
        },
        Qt::DirectConnection);
    connect(pm(), &PmBusManager::pmBusReadWordDone, this,
        [&](void* correlator, const SDeviceId& id, int command, int value, const QString& error) {
            reply.received = true;
            reply.correlator = correlator;
            reply.thread = QThread::currentThread();
            reply.args = { id.toString(), id.deviceType, command, value };
            reply.error = error;
        });

    int tag = 0;
    SDeviceId id(serial, 0x40, 5);
    pm()->requestPmBusReadWord(&tag, id, 0x8B);
    // The caller's copy may change at once.
    id.address = 0x41;
    QVERIFY(!reply.received);
    QTRY_VERIFY(reply.received);
    QCOMPARE(servedOn, &m_thread);
    QCOMPARE(reply.thread, QThread::currentThread());
    QCOMPARE(reply.correlator, static_cast<void*>(&tag));
    QCOMPARE(reply.args, (QVariantList { "RM6COM0001:0x40", 5, 0x8B, 0x1234 }));
    QCOMPARE(reply.error, QString());
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::requestOnThePmBusThreadRunsAtOnce()
{
    int value = -1;
    onPmBusThread([&] {
        auto connection = connect(pm(), &PmBusManager::pmBusReadWordDone,
            [&](void*, const SDeviceId&, int, int v, const QString&) { value = v; });
        pm()->requestPmBusReadWord(nullptr, SDeviceId(serial, 0x40, 0), 0x8B);
        // Answered before the request function returned.
        QCOMPARE(value, 0x1234);
        disconnect(connection);
    });
    QCOMPARE(value, 0x1234);
}

void TestPmBusManager::repliesKeepTheOrderOfRequests()
{
    QList<int> order;
    connect(pm(), &PmBusManager::pmBusWriteWordDone, this,
        [&](void*, const SDeviceId&, int, int value, const QString&) { order.append(value); });
    connect(pm(), &PmBusManager::delayDone, this,
        [&](void*, int delayMs, const QString&) { order.append(-delayMs); });
    const SDeviceId id(serial, 0x40, 0);
    for (int i = 1; i <= 20; ++i) {
        if (i % 5 == 0)
            pm()->requestDelay(this, i);
        else
            pm()->requestPmBusWriteWord(this, id, 0x21, i);
    }
    QTRY_COMPARE(order.size(), 20);
    QCOMPARE(order,
        (QList<int> { 1, 2, 3, 4, -5, 6, 7, 8, 9, -10, 11, 12, 13, 14, -15, 16, 17, 18, 19, -20 }));
    QCOMPARE(device40(*m_bus).value(0x21), QByteArray("\x13\x00", 2));
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::adapterRequests()
{
    QList<QString> listed { "stale" };
    QString listError = "unset";
    QStringList done;
    connect(pm(), &PmBusManager::listBoardsDone, this,
        [&](void*, const QList<QString>& serials, const QString& error) {
            listed = serials;
            listError = error;
        });
    connect(pm(), &PmBusManager::setI2cSpeedDone, this,
        [&](void*, const QString& s, int hz, const QString& error) {
            done << QStringLiteral("speed %1 %2 [%3]").arg(s).arg(hz).arg(error);
        });
    connect(pm(), &PmBusManager::setControlPinDone, this,
        [&](void*, const QString& s, bool on, const QString& error) {
            done << QStringLiteral("pin %1 %2 [%3]").arg(s).arg(on).arg(error);
        });
    connect(pm(), &PmBusManager::closeBoardDone, this,
        [&](void*, const QString& s, const QString& error) {
            done << QStringLiteral("close %1 [%2]").arg(s, error);
        });
    connect(pm(), &PmBusManager::openBoardDone, this,
        [&](void*, const QString& s, int hz, bool pin, bool reset, const QString& driver,
            const QString& dongle, const QString& error) {
            done << QStringLiteral("open %1 %2 %3 %4 %5 %6 [%7]")
                        .arg(s)
                        .arg(hz)
                        .arg(pin)
                        .arg(reset)
                        .arg(driver, dongle, error);
        });

    pm()->requestListBoards(this);
    QTRY_COMPARE(listError, QString());
    QCOMPARE(listed, QList<QString> { serial });

    pm()->requestSetI2cSpeed(this, serial, 400000);
    pm()->requestSetControlPin(this, serial, true);
    QTRY_COMPARE(done.size(), 2);
    QVERIFY(m_bus->sim.adapter(serial)->controlPin());
    pm()->requestCloseBoard(this, serial);
    pm()->requestCloseBoard(this, serial);
    pm()->requestOpenBoard(this, serial, 100000, false, true);
    QTRY_COMPARE(done.size(), 5);
    QCOMPARE(done.mid(0, 4),
        (QStringList { "speed RM6COM0001 400000 []", "pin RM6COM0001 1 []", "close RM6COM0001 []",
            "close RM6COM0001 []" }));
    QVERIFY2(done.at(4).startsWith("open RM6COM0001 100000 0 1 ") && done.at(4).endsWith(" []"),
        qPrintable(done.at(4)));
    QVERIFY(done.at(4).contains("Tarvell-Ver-1.10.0"));

    // No adapter attached: an empty list and no error.
    m_bus->sim.board().unplug(serial);
    listError = "unset";
    pm()->requestListBoards(this);
    QTRY_COMPARE(listError, QString());
    QCOMPARE(listed, QList<QString>());
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::byteReadIsSignExtended()
{
    QVariantList got;
    connect(pm(), &PmBusManager::pmBusReadByteDone, this,
        [&](void*, const SDeviceId&, int command, int value, const QString& error) {
            got = { command, value, error };
        });
    pm()->requestPmBusReadByte(this, SDeviceId(serial, 0x40, 0), 0x101);
    QTRY_VERIFY(!got.isEmpty());
    // 0x101 goes out as 0x01 and comes back unchanged in the reply.
    QCOMPARE(got, (QVariantList { 0x101, -91, QString() }));
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::failedWordReadRepliesZero()
{
    vrctest::LogCapture log;
    QVariantList got;
    connect(pm(), &PmBusManager::pmBusReadWordDone, this,
        [&](void*, const SDeviceId&, int, int value, const QString& error) {
            got = { value, error };
        });
    m_bus->inject(serial, nak(33, "iq_40", -1));
    pm()->requestPmBusReadWord(this, SDeviceId(serial, 0x40, 0), 0x8B);
    QTRY_VERIFY(!got.isEmpty());
    QCOMPARE(got.at(0).toInt(), 0);
    QVERIFY(!got.at(1).toString().isEmpty());
    QCOMPARE(log.texts(QtWarningMsg),
        QStringList { "PmBus read word failed with error: " + got.at(1).toString() });
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::byteArrays()
{
    QList<QByteArray> read;
    QStringList errors;
    connect(pm(), &PmBusManager::pmBusReadByteArrayDone, this,
        [&](void*, const SDeviceId&, int, const QByteArray& value, const QString& error) {
            read << value;
            errors << error;
        });
    QByteArray written;
    connect(pm(), &PmBusManager::pmBusWriteByteArrayDone, this,
        [&](void*, const SDeviceId&, int, const QByteArray& value, const QString& error) {
            written = value;
            errors << error;
        });
    const SDeviceId id(serial, 0x40, 0);
    m_bus->clearLines(serial);
    // A negative size hands an empty array to the driver, which reads the length first.
    pm()->requestPmBusReadByteArray(this, id, 0x99, -3);
    pm()->requestPmBusReadByteArray(this, id, 0x99, 5);
    const QByteArray block("XYZ");
    pm()->requestPmBusWriteByteArray(this, id, 0xE2, block);
    QTRY_COMPARE(errors.size(), 3);
    QCOMPARE(errors, (QStringList { QString(), QString(), QString() }));
    QCOMPARE(read.at(0),
        QByteArray("\x04"
                   "ACME"));
    QCOMPARE(read.at(1),
        QByteArray("\x04"
                   "ACME"));
    QCOMPARE(written, block);
    QCOMPARE(device40(*m_bus).value(0xE2), QByteArray("\x03XYZ"));
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::writesSendTheLowByte()
{
    QVariantList got;
    connect(pm(), &PmBusManager::pmBusWriteByteDone, this,
        [&](void*, const SDeviceId&, int command, int value, const QString& error) {
            got = { command, value, error };
        });
    pm()->requestPmBusWriteByte(this, SDeviceId(serial, 0x40, 0), 0x101, 0x1FF);
    QTRY_VERIFY(!got.isEmpty());
    QCOMPARE(got, (QVariantList { 0x101, 0x1FF, QString() }));
    QCOMPARE(device40(*m_bus).value(0x01), QByteArray("\xFF"));

    got.clear();
    connect(pm(), &PmBusManager::pmBusWriteDoubleWordDone, this,
        [&](void*, const SDeviceId&, int command, int value, const QString& error) {
            got = { command, value, error };
        });
    pm()->requestPmBusWriteDoubleWord(this, SDeviceId(serial, 0x40, 0), 0xE0, 0x01020304);
    QTRY_VERIFY(!got.isEmpty());
    QCOMPARE(got, (QVariantList { 0xE0, 0x01020304, QString() }));
    QCOMPARE(device40(*m_bus).value(0xE0), QByteArray("\x04\x03\x02\x01"));

    int sends = -1;
    connect(pm(), &PmBusManager::pmBusSendByteDone, this,
        [&](void*, const SDeviceId&, int, const QString& error) { sends = error.isEmpty(); });
    pm()->requestPmBusSendByte(this, SDeviceId(serial, 0x40, 0), 0x03);
    QTRY_COMPARE(sends, 1);
    QCOMPARE(device40(*m_bus).sendCount(0x03), 1);
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::scanSlaveLogsOnlyKnownDevices()
{
    vrctest::LogCapture log;
    QStringList got;
    connect(pm(), &PmBusManager::scanSlaveDone, this,
        [&](void*, const SDeviceId& id, bool present, const QString& error) {
            got << QStringLiteral("%1 %2 [%3]").arg(id.toString()).arg(present).arg(error);
        });
    pm()->requestScanSlave(this, SDeviceId(serial, 0x40, 0), false);
    pm()->requestScanSlave(this, SDeviceId(serial, 0x22, 0), false);
    QTRY_COMPARE(got.size(), 2);
    QCOMPARE(got, (QStringList { "RM6COM0001:0x40 0 []", "RM6COM0001:0x22 0 [issueCmd: NAK]" }));
    QVERIFY(log.messages().isEmpty());

    m_bus->clearLines(serial);
    pm()->requestScanSlave(this, SDeviceId(serial, 0x22, 0), true);
    QTRY_COMPARE(got.size(), 3);
    QCOMPARE(got.at(2), QString("RM6COM0001:0x22 1 [issueCmd: NAK]"));
    QCOMPARE(log.texts(QtWarningMsg),
        QStringList { "Scan discovered slave failed with error: issueCmd: NAK" });
    // The probe of a known device retries.
    QVERIFY(m_bus->lines(serial).size() > 1);

    // Several probes in one request: each answered on its own, in order.
    pm()->requestScanSlaves(
        this, { SDeviceId(serial, 0x22, 0), SDeviceId(serial, 0x40, 0) }, { false, true });
    QTRY_COMPARE(got.size(), 5);
    QCOMPARE(
        got.mid(3), (QStringList { "RM6COM0001:0x22 0 [issueCmd: NAK]", "RM6COM0001:0x40 1 []" }));
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::requestsToAClosedAdapter()
{
    const QString absent = QStringLiteral("RM6COM0009");
    const QString expected = QStringLiteral("Failed to find handle for serial number 'RM6COM0009'");
    QStringList errors;
    auto record = [&](const QString& error) { errors << error; };
    connect(pm(), &PmBusManager::pmBusReadWordDone, this,
        [=](void*, const SDeviceId&, int, int, const QString& e) { record(e); });
    connect(pm(), &PmBusManager::setI2cSpeedDone, this,
        [=](void*, const QString&, int, const QString& e) { record(e); });
    connect(pm(), &PmBusManager::resetBoardDone, this,
        [=](void*, const QString&, const QString& e) { record(e); });
    connect(pm(), &PmBusManager::closeBoardDone, this,
        [=](void*, const QString&, const QString& e) { record(e); });
    pm()->requestPmBusReadWord(this, SDeviceId(absent, 0x40, 0), 0x8B);
    pm()->requestSetI2cSpeed(this, absent, 100000);
    pm()->requestResetBoard(this, absent);
    pm()->requestCloseBoard(this, absent);
    QTRY_COMPARE(errors.size(), 4);
    QCOMPARE(errors, (QStringList { expected, expected, expected, QString() }));
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::openFailureIsLoggedOnceUntilItChanges()
{
    SimulatedBoard& board = m_bus->sim.board();
    const auto open = [&] {
        onPmBusThread([&] { pm()->requestOpenBoard(this, serial, 100000, false, false); });
    };
    const auto list = [&] { onPmBusThread([&] { pm()->requestListBoards(this); }); };
    const QString held = "Open device failed with error: FT_OpenEx returned FT_DEVICE_NOT_OPENED";
    const QString broken = "Open device failed with error: FT_OpenEx returned FT_IO_ERROR";
    vrctest::LogCapture log;

    board.injectD2xxFailure(d2xx("FT_OpenEx", FT_DEVICE_NOT_OPENED, -1));
    for (int i = 0; i < 3; ++i)
        open();
    QCOMPARE(log.count(held), 1);

    // Another failure is news.
    board.clearD2xxFailures();
    board.injectD2xxFailure(d2xx("FT_OpenEx", FT_IO_ERROR, -1));
    open();
    open();
    QCOMPARE(log.count(broken), 1);

    // So is the same failure after the adapter left the list and came back.
    QVERIFY(board.unplug(serial));
    list();
    QVERIFY(board.plug(serial));
    list();
    open();
    QCOMPARE(log.count(broken), 2);

    // And after the adapter opened once.
    board.clearD2xxFailures();
    open();
    QVERIFY(ftdiI2cIsDeviceOpen(serial));
    board.injectD2xxFailure(d2xx("FT_OpenEx", FT_IO_ERROR, 1));
    open();
    QCOMPARE(log.count(broken), 3);
    QCOMPARE(log.count("Open device failed"), 4);
}

void TestPmBusManager::delayUsesTheAdapterClock()
{
    const qint64 before = m_bus->sim.clock().nowUs();
    QStringList got;
    connect(pm(), &PmBusManager::delayDone, this, [&](void*, int ms, const QString& error) {
        got << QStringLiteral("%1 [%2]").arg(ms).arg(error);
    });
    pm()->requestDelay(this, 0);
    pm()->requestDelay(this, 250);
    QTRY_COMPARE(got.size(), 2);
    QCOMPARE(got, (QStringList { "0 []", "250 []" }));
    QCOMPARE(m_bus->sim.clock().nowUs() - before, qint64(250000));
    disconnect(pm(), nullptr, this, nullptr);
}

void TestPmBusManager::deviceOperationsAlwaysAnswer()
{
    const SDeviceId id(serial, 0x40, 5);
    const QList<int> list { 1, 2 };
    const QMap<int, int> image { { 1, 2 } };
    struct Operation {
        const char* done;
        QString name;
        std::function<void()> request;
    };
    void* tag = this;
    PmBusManager* m = pm();
    const QList<Operation> operations {
        { SIGNAL(virtualOtpSequenceDone(
              void*, SDeviceId, QMap<int, int>, QList<int>, SDeviceInfo, QString)),
            "Virtual OTP sequence", [=] { m->requestVirtualOtpSequence(tag, id, image); } },
        { SIGNAL(programFirmwareDone(void*, SDeviceId, QMap<int, int>, bool, int, QString)),
            "Program firmware", [=] { m->requestProgramFirmware(tag, id, image, true); } },
        { SIGNAL(jumpToBootloaderDone(void*, SDeviceId, QString)), "Jump to bootloader",
            [=] { m->requestJumpToBootloader(tag, id); } },
        { SIGNAL(jumpToApplicationDone(void*, SDeviceId, QString)), "Jump to application",
            [=] { m->requestJumpToApplication(tag, id); } },
        { SIGNAL(softwareResetDone(void*, SDeviceId, bool, bool, QString)), "Software reset",
            [=] { m->requestSoftwareReset(tag, id, true, false); } },
        { SIGNAL(powerDownDeviceDone(void*, SDeviceId, QString)), "Power down device",
            [=] { m->requestPowerDownDevice(tag, id); } },
        { SIGNAL(writeOtpDone(void*, SDeviceId, QList<int>, QList<int>, bool, int, QString)),
            "Write OTP", [=] { m->requestWriteOtp(tag, id, list, list, true); } },
        { SIGNAL(collectDiagnosticsDone(void*, SDeviceId, QMap<int, int>, QMap<int, int>, QString)),
            "Collect diagnostics", [=] { m->requestCollectDiagnostics(tag, id); } },
        { SIGNAL(pmBusAccessRightsReadDone(void*, SDeviceId, QList<int>, QList<int>, QString)),
            "pmBusAccessRightsRead", [=] { m->requestPmBusAccessRightsRead(tag, id, list); } },
        { SIGNAL(pmBusScanDone(
              void*, SDeviceId, QList<int>, QList<QList<QString>>, QList<int>, QString)),
            "pmBusScan", [=] { m->requestPmBusScan(tag, id, list, 0, 0); } },
        { SIGNAL(registerScanDone(
              void*, SDeviceId, QList<int>, QList<QList<int>>, QList<int>, QString)),
            "registerScan", [=] { m->requestRegisterScan(tag, id, list, 0, 0); } },
        { SIGNAL(writeOtpConfigDone(
              void*, SDeviceId, QList<int>, QList<int>, bool, bool, int, QString)),
            "WriteOTPConfig", [=] { m->requestWriteOtpConfig(tag, id, list, list, false, true); } },
        { SIGNAL(writeOtpMfrStoreDone(
              void*, SDeviceId, QList<int>, QList<int>, bool, bool, int, QString)),
            "WriteOTPMfrStore",
            [=] { m->requestWriteOtpMfrStore(tag, id, list, list, false, true); } },
    };
    QCOMPARE(operations.size(), 13);

    for (const Operation& op : operations) {
        vrctest::LogCapture log;
        QSignalSpy spy(m, op.done);
        QVERIFY2(spy.isValid(), op.done);
        onPmBusThread(op.request);
        QVERIFY2(spy.size() == 1, op.done);
        const QList<QVariant> args = spy.at(0);
        QCOMPARE(args.first().value<void*>(), tag);
        QCOMPARE(args.at(1).value<SDeviceId>().toString(), id.toString());
        // The generic device answers none of them as a family device would;
        // a failure is logged under the operation's name.
        const QString error = args.last().toString();
        if (!error.isEmpty())
            QVERIFY2(log.texts(QtWarningMsg).contains(op.name + " failed with error: " + error),
                qPrintable(log.texts().join('\n')));
    }
    // The default record of the device layer travels in the replies.
    QSignalSpy spy(m, &PmBusManager::virtualOtpSequenceDone);
    onPmBusThread([=] { m->requestVirtualOtpSequence(tag, id, image); });
    QCOMPARE(spy.at(0).at(4).value<SDeviceInfo>().otpCfg0, -1);
}

void TestPmBusManager::logErrorLevels_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("type");

    QTest::newRow("empty error") << "Discover device"
                                 << "" << -1;
    QTest::newRow("absent device") << "Discover device"
                                   << "issueCmd: NAK" << int(QtCriticalMsg);
    QTest::newRow("other discovery failure") << "Discover device"
                                             << "issueCmd: NAK 33" << int(QtWarningMsg);
    QTest::newRow("NAK of another operation") << "Read OTP"
                                              << "issueCmd: NAK" << int(QtWarningMsg);
}

void TestPmBusManager::logErrorLevels()
{
    QFETCH(QString, operation);
    QFETCH(QString, error);
    QFETCH(int, type);
    vrctest::LogCapture log;
    PmBusManager::logError(operation, error);
    if (type < 0) {
        QVERIFY(log.messages().isEmpty());
        return;
    }
    QCOMPARE(log.messages().size(), 1);
    QCOMPARE(int(log.messages().first().type), type);
    QCOMPARE(log.messages().first().text, operation + " failed with error: " + error);
}

void TestPmBusManager::cancelRecordsTheMarker()
{
    int a = 0;
    QCOMPARE(pm()->cancelledCorrelator(), nullptr);
    pm()->cancel(&a);
    QCOMPARE(pm()->cancelledCorrelator(), static_cast<void*>(&a));
    pm()->setCancelledCorrelator(nullptr);
    QCOMPARE(pm()->cancelledCorrelator(), nullptr);
}

void TestPmBusManager::dump()
{
    QString error;
    int word = 0;
    ftdiI2cPmBusReadWord(serial, 0x40, 0x8B, word, error, true);
    // The commands-used block comes from the logger's dump hook, on the PmBus thread.
    QThread* dumpThread = nullptr;
    Logger::setCommandsUsedDump([&dumpThread] {
        dumpThread = QThread::currentThread();
        qDebug("--- FtdiI2C commands used ---\n");
    });
    vrctest::LogCapture log;
    onPmBusThread([this] { pm()->show(); });
    Logger::setCommandsUsedDump(nullptr);
    const QStringList texts = log.texts(QtDebugMsg);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(dumpThread, pm()->thread());
    const QStringList lines = texts.at(0).split('\n');
    QCOMPARE(lines.at(0), QString("--- PMBUS MANAGER DUMP ---"));
    QVERIFY2(QRegularExpression("^  Elapsed              = \\d+$").match(lines.at(1)).hasMatch(),
        qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QString("  FtdiI2cEnabled       = 1"));
    QVERIFY(texts.at(1).startsWith("--- FtdiI2C commands used ---\n"));
}

// Kept last: it gives the thread up for termination, which is final.
void TestPmBusManager::criticalOperationsAtExit()
{
    int writer = 0;
    QCOMPARE(pm()->cancelCriticalOperation(), false);

    QString error;
    {
        PmBusManager::CriticalScope scope(&writer, error);
        QCOMPARE(error, QString());
        QVERIFY(pm()->cancelCriticalOperation());
        QCOMPARE(pm()->cancelledCorrelator(), static_cast<void*>(&writer));
        pm()->setCancelledCorrelator(nullptr);
        // Not terminated while it runs; the marker is set again.
        QVERIFY(!pm()->prepareForTermination());
        QCOMPARE(pm()->cancelledCorrelator(), static_cast<void*>(&writer));
    }
    QVERIFY(pm()->prepareForTermination());

    // Once given up, no programming starts.
    QSignalSpy spy(pm(), &PmBusManager::writeOtpDone);
    onPmBusThread(
        [&] { pm()->requestWriteOtp(&writer, SDeviceId(serial, 0x40, 5), { 1 }, { 2 }, false); });
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).last().toString(), QString("Operation cancelled"));
    PmBusManager::CriticalScope late(&writer, error);
    QCOMPARE(error, QString("Operation cancelled"));
}

VRC_TEST_MAIN(TestPmBusManager)
#include "tst_pmbusmanager.moc"
