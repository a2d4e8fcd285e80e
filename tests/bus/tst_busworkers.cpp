#include "BoardManager.h"
#include "BusTestSupport.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace bustest;

namespace {

// Worker threads answer within milliseconds; the bound only matters on a
// heavily loaded machine.
constexpr int kSlowMachine = 30000;

QByteArray twoDevices()
{
    return R"({ "address": "0x40", "commands": { "0x8B": { "type": "word", "value": 1 } } },
              { "address": "0x41", "commands": { "0x8B": { "type": "word", "value": 2 } } })";
}

// The announcements of adapters and devices among the logged information.
QStringList announcements(const vrctest::LogCapture& log)
{
    return log.texts(QtCriticalMsg).filter(QRegularExpression("^(Board|Slave) "));
}

} // namespace

// The board, slave and PmBus managers on threads of their own, as in the
// program; the test drives their ticks instead of their timers.
class TestBusWorkers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void adaptersAndDevicesAreAnnounced();
    void listingAfterCommsReenabledForgetsUnpluggedAdapters();
    void boardManagerClosesAdaptersUnpluggedWhileCommsWereOff();

private:
    PmBusManager* pm() const { return PmBusManager::instance(); }
    BoardManager* boards() const { return BoardManager::instance(); }
    SlaveManager* slaves() const { return SlaveManager::instance(); }

    void tickBoards() { bustest::tickBoardScan(); }
    void tickSlaves() { bustest::tickSlaveScan(); }
    // Ticks until the log holds the text (at most `ticks` times).
    bool tickUntil(const vrctest::LogCapture& log, const QString& text,
        const std::function<void()>& tick, int ticks)
    {
        for (int i = 0; i < ticks && !log.contains(text); ++i)
            tick();
        return log.contains(text);
    }

    bustest::WorkerThreads m_workers;
};

void TestBusWorkers::initTestCase()
{
    m_workers.start();
}

// Nothing plugged in: the managers close and forget what an earlier case left.
void TestBusWorkers::init()
{
    BusFixture empty(scenario({}));
    tickBoards();
    tickBoards();
    QCOMPARE(boards()->openBoards(), QList<QString>());
}

void TestBusWorkers::cleanupTestCase()
{
    QVERIFY(m_workers.stop());
}

void TestBusWorkers::adaptersAndDevicesAreAnnounced()
{
    BusFixture bus(
        scenario({ adapter(serial, "Tarvell-Ver-1.10.0", twoDevices(), R"(, "plugged": false)") }));
    vrctest::LogCapture log;
    tickBoards();
    QCOMPARE(announcements(log), QStringList());

    // Plugged in: the adapter, then both devices.
    QVERIFY(bus.sim.board().plug(serial));
    tickBoards();
    const QString added40 = "Slave added: serialNumber = RM6COM0001 , address = 0x40";
    const QString added41 = "Slave added: serialNumber = RM6COM0001 , address = 0x41";
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(added41), kSlowMachine);
    bustest::flushWorkers();
    QStringList announced = announcements(log);
    QCOMPARE(announced.size(), 3);
    QVERIFY2(QRegularExpression("^Board added: serialNumber = RM6COM0001, driverVersion = "
                                "[0-9.]+, dongleVersion = Tarvell-Ver-1.10.0$")
                 .match(announced.at(0))
                 .hasMatch(),
        qPrintable(announced.at(0)));
    QCOMPARE(announced.mid(1), (QStringList { added40, added41 }));
    QCOMPARE(boards()->openBoards(), QList<QString> { serial });

    // A device leaves the bus: the scan finds it gone.
    log.clear();
    bus.sim.adapter(serial)->removeDevice(0x41);
    const QString removed41 = "Slave removed: serialNumber = RM6COM0001 , address = 0x41";
    QVERIFY(tickUntil(
        log, removed41, [this] { tickSlaves(); }, 120));
    QCOMPARE(announcements(log), QStringList { removed41 });

    // ... and comes back.
    log.clear();
    QString error;
    QVERIFY(bus.sim.adapter(serial)->addDevice(
        { 0x41, "generic", QJsonObject { { "address", 0x41 } } }, error));
    QVERIFY(tickUntil(
        log, added41, [this] { tickSlaves(); }, 120));

    // Unplugged: its device and the adapter are announced as removed.
    log.clear();
    QVERIFY(bus.sim.board().unplug(serial));
    tickBoards();
    const QString removed40 = "Slave removed: serialNumber = RM6COM0001 , address = 0x40";
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(removed40) && log.contains(removed41), kSlowMachine);
    bustest::flushWorkers();
    announced = announcements(log);
    QCOMPARE(announced.size(), 3);
    QVERIFY(announced.contains("Board removed: serialNumber = RM6COM0001"));
    QCOMPARE(boards()->openBoards(), QList<QString>());

    // Later ticks leave the adapter alone.
    log.clear();
    tickSlaves();
    tickBoards();
    QCOMPARE(announcements(log), QStringList());
}

void TestBusWorkers::listingAfterCommsReenabledForgetsUnpluggedAdapters()
{
    BusFixture bus(scenario({ adapter(serial), adapter("RM6COM0002") }));
    QCOMPARE(bus.open(serial), QString());
    QList<QString> listed;
    QString error;
    ftdiI2cListDevices(listed, error);
    QCOMPARE(listed, (QList<QString> { serial, "RM6COM0002" }));

    ftdiI2cDisable();
    ftdiI2cListDevices(listed, error);
    QCOMPARE(listed, QList<QString>());
    QVERIFY(bus.sim.board().unplug(serial));
    QVERIFY(bus.sim.board().unplug("RM6COM0002"));
    ftdiI2cEnable();
    ftdiI2cListDevices(listed, error);
    QCOMPARE(error, QString());
    QCOMPARE(listed, QList<QString>());

    // And one that stays plugged is listed again.
    QVERIFY(bus.sim.board().plug("RM6COM0002"));
    ftdiI2cDisable();
    ftdiI2cListDevices(listed, error);
    ftdiI2cEnable();
    ftdiI2cListDevices(listed, error);
    QCOMPARE(listed, QList<QString> { "RM6COM0002" });
}

void TestBusWorkers::boardManagerClosesAdaptersUnpluggedWhileCommsWereOff()
{
    BusFixture bus(scenario({ adapter(serial, "Tarvell-Ver-1.10.0", "") }));
    vrctest::LogCapture log;
    tickBoards();
    QTRY_VERIFY2_WITH_TIMEOUT(log.contains("Board added: serialNumber = RM6COM0001"),
        qPrintable(log.texts().join("\n")), kSlowMachine);
    // Listed while open: from now on it is closed when it goes.
    tickBoards();

    ftdiI2cDisable();
    tickBoards();
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("Board removed: serialNumber = RM6COM0001"), kSlowMachine);
    QVERIFY(bus.sim.board().unplug(serial));
    ftdiI2cEnable();

    std::atomic<int> opens { 0 };
    auto counter = connect(
        pm(), &PmBusManager::openBoardQueue, this,
        [&](void*, const QString&, int, bool, bool) { ++opens; }, Qt::DirectConnection);
    log.clear();
    for (int i = 0; i < 3; ++i)
        tickBoards();
    disconnect(counter);
    QCOMPARE(opens.load(), 0);
    QCOMPARE(log.texts(QtWarningMsg), QStringList());
    QCOMPARE(boards()->openBoards(), QList<QString>());
}

VRC_TEST_MAIN(TestBusWorkers)
#include "tst_busworkers.moc"
