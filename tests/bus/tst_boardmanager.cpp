#include "BoardManager.h"
#include "BusTestSupport.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

#include <memory>

using namespace bustest;

namespace {

// The board manager's dump as name -> value.
// Only one capture may run at a time: pass the test's own when it has one.
QMap<QString, QString> dumpOf(BoardManager& manager, vrctest::LogCapture* running = nullptr)
{
    std::unique_ptr<vrctest::LogCapture> own;
    if (!running)
        own = std::make_unique<vrctest::LogCapture>();
    vrctest::LogCapture* log = running ? running : own.get();
    const int before = log->messages().size();
    manager.show();
    QMap<QString, QString> items;
    const QList<vrctest::CapturedMessage> messages = log->messages().mid(before);
    if (messages.size() != 1)
        return items;
    const QStringList lines = messages.first().text.split('\n', Qt::SkipEmptyParts);
    items.insert("title", lines.value(0));
    for (const QString& line : lines.mid(1)) {
        const int equals = line.indexOf(" = ");
        items.insert(line.mid(2, equals - 2).trimmed(), line.mid(equals + 3));
    }
    return items;
}

} // namespace

// The board manager on the test's thread, driven slot by slot. PmBusManager
// is parked on a thread that never runs, so its requests are only recorded.
class TestBoardManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listRequestsOneAtATime();
    void newAdapterIsOpened();
    void openReplies();
    void announcementsFollowTheOpenList();
    void emptyListClosesEverything();
    void adapterGoneRightAfterOpeningIsClosed();
    void adapterInErrorStateIsResetThenClosed();
    void noOpenWithinSevenSecondsOfAReset_data();
    void noOpenWithinSevenSecondsOfAReset();
    void resetOnErrorFlag();
    void tablesCreateEntriesOnRead();
    void dumpListsOpenAdapters();
    void tablesAreSafeAcrossThreads();
    void listsThatChangeNothingWaitForTheTick();

private:
    void list(const QList<QString>& serials, const QString& error = QString())
    {
        m_manager->listBoardsDone(m_manager.get(), serials, error);
    }
    void opened(const QString& serial)
    {
        m_manager->openBoardDone(m_manager.get(), serial, 100000, false, false, "0x00021228",
            "Tarvell-Ver-1.10.0", QString());
    }
    void advanceMs(qint64 ms) { m_bus->sim.clock().advanceUs(ms * 1000); }

    QThread m_parked;
    std::unique_ptr<BusFixture> m_bus;
    std::unique_ptr<BoardManager> m_manager;
    std::unique_ptr<QSignalSpy> m_lists, m_opens, m_resets, m_closes;

    // The simulated boards' serials.
    static inline const QString a = QStringLiteral("RM6COM0001");
    static inline const QString b = QStringLiteral("RM6COM0002");
};

void TestBoardManager::initTestCase()
{
    PmBusManager::instance()->moveToThread(&m_parked);
}

void TestBoardManager::init()
{
    m_bus = std::make_unique<BusFixture>(scenario({ adapter(a), adapter(b) }));
    m_manager = std::make_unique<BoardManager>();
    PmBusManager* pm = PmBusManager::instance();
    m_lists = std::make_unique<QSignalSpy>(pm, &PmBusManager::listBoardsQueue);
    m_opens = std::make_unique<QSignalSpy>(pm, &PmBusManager::openBoardQueue);
    m_resets = std::make_unique<QSignalSpy>(pm, &PmBusManager::resetBoardQueue);
    m_closes = std::make_unique<QSignalSpy>(pm, &PmBusManager::closeBoardQueue);
}

void TestBoardManager::cleanup()
{
    m_lists.reset();
    m_opens.reset();
    m_resets.reset();
    m_closes.reset();
    m_manager.reset();
    m_bus.reset();
}

void TestBoardManager::listRequestsOneAtATime()
{
    m_manager->scanForBoards();
    m_manager->scanForBoards();
    QCOMPARE(m_lists->size(), 1);
    QCOMPARE(m_lists->at(0).at(0).value<void*>(), static_cast<void*>(m_manager.get()));

    // A reply to someone else changes nothing, not even the count.
    int other = 0;
    m_manager->listBoardsDone(&other, { a }, QString());
    m_manager->scanForBoards();
    QCOMPARE(m_lists->size(), 1);
    QCOMPARE(m_opens->size(), 0);
    QCOMPARE(dumpOf(*m_manager).value("LastScan"), QString("0"));

    // A failed list only ends the request and notes the time.
    advanceMs(1234);
    list({ a }, "FT_ListDevices returned FT_IO_ERROR");
    QCOMPARE(m_opens->size(), 0);
    QCOMPARE(dumpOf(*m_manager).value("LastScan"), QString("1234"));
    QCOMPARE(dumpOf(*m_manager).value("DiscoveryTS"), QString("Count 0: List: "));
    m_manager->scanForBoards();
    QCOMPARE(m_lists->size(), 2);
}

void TestBoardManager::newAdapterIsOpened()
{
    m_manager->setI2cSpeed(400000);
    m_manager->setControlPin(b, true);
    m_manager->scanForBoards();
    list({ a, b });
    QCOMPARE(m_opens->size(), 2);
    QCOMPARE(m_opens->at(0),
        (QList<QVariant> { QVariant::fromValue<void*>(m_manager.get()), a, 400000, false, false }));
    QCOMPARE(m_opens->at(1).mid(1), (QList<QVariant> { b, 400000, true, false }));
    // Neither has a handle in the driver yet: their discovery entries go again.
    QCOMPARE(dumpOf(*m_manager).value("DiscoveryTS"), QString("Count 0: List: "));
    QCOMPARE(m_closes->size(), 0);

    // Once open, an adapter is not opened again while it stays listed.
    QCOMPARE(m_bus->open(a), QString());
    const QString openedAt = dumpOf(*m_manager).value("Elapsed");
    opened(a);
    list({ a, b });
    advanceMs(100);
    list({ a, b });
    QCOMPARE(m_opens->size(), 4);
    QCOMPARE(m_opens->at(2).at(1).toString(), b);
    QCOMPARE(m_opens->at(3).at(1).toString(), b);
    QCOMPARE(dumpOf(*m_manager).value("DiscoveryTS"), "Count 1: List: " + openedAt + ";");
}

void TestBoardManager::openReplies()
{
    vrctest::LogCapture log;
    QSignalSpy added(m_manager.get(), &BoardManager::boardAdded);
    opened(a);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0).at(0).toString(), a);
    QCOMPARE(m_manager->openBoards(), QList<QString> { a });
    QCOMPARE(m_manager->driverVersion(a), QString("0x00021228"));
    QCOMPARE(m_manager->dongleVersion(a), QString("Tarvell-Ver-1.10.0"));
    QCOMPARE(log.texts(QtCriticalMsg),
        QStringList { "Board added: serialNumber = RM6COM0001, driverVersion = 0x00021228, "
                      "dongleVersion = Tarvell-Ver-1.10.0" });

    // A failed open: recorded as a reset only when it asked for one.
    log.clear();
    m_manager->openBoardDone(m_manager.get(), b, 100000, false, false, "", "", "failed");
    QVERIFY(log.messages().isEmpty());
    QCOMPARE(dumpOf(*m_manager, &log).value("ResetTS"), QString("Count 0: List: 0;"));
    advanceMs(500);
    m_manager->openBoardDone(m_manager.get(), b, 100000, false, true, "", "", "failed");
    QCOMPARE(log.texts(QtCriticalMsg), QStringList { "Board reset: serialNumber = RM6COM0002" });
    QCOMPARE(dumpOf(*m_manager, &log).value("ResetTS"), QString("Count 1: List: 0;"));
    QCOMPARE(added.size(), 1);

    // Replies to others are ignored.
    int other = 0;
    m_manager->openBoardDone(&other, b, 100000, false, false, "", "", QString());
    m_manager->closeBoardDone(&other, a, QString());
    QCOMPARE(m_manager->openBoards(), QList<QString> { a });
}

// A listener of the announcements (the main window's adapter light) reads the
// open list when its queued call runs, which may be at once.
void TestBoardManager::announcementsFollowTheOpenList()
{
    QList<bool> openWhenAnnounced;
    const auto record = [&](const QString& serial) {
        openWhenAnnounced << m_manager->openBoards().contains(serial);
    };
    connect(m_manager.get(), &BoardManager::boardAdded, this, record);
    connect(m_manager.get(), &BoardManager::boardRemoved, this, record);
    opened(a);
    m_manager->closeBoardDone(m_manager.get(), a, QString());
    QCOMPARE(openWhenAnnounced, (QList<bool> { true, false }));
}

void TestBoardManager::emptyListClosesEverything()
{
    QCOMPARE(m_bus->open(a), QString());
    QCOMPARE(m_bus->open(b), QString());
    opened(a);
    opened(b);
    list({ a, b });
    const QString t = dumpOf(*m_manager).value("Elapsed");
    QCOMPARE(dumpOf(*m_manager).value("DiscoveryTS"), "Count 2: List: " + t + ";" + t + ";");

    list({});
    QCOMPARE(m_closes->size(), 2);
    QCOMPARE(m_closes->at(0).at(1).toString(), a);
    QCOMPARE(m_closes->at(1).at(1).toString(), b);
    QCOMPARE(dumpOf(*m_manager).value("DiscoveryTS"), QString("Count 0: List: 0;0;"));
    // The open list empties only as the close replies arrive.
    QCOMPARE(m_manager->openBoards(), (QList<QString> { a, b }));

    vrctest::LogCapture log;
    QSignalSpy removed(m_manager.get(), &BoardManager::boardRemoved);
    m_manager->closeBoardDone(m_manager.get(), a, QString());
    m_manager->closeBoardDone(m_manager.get(), b, "some failure");
    QCOMPARE(removed.size(), 2);
    QCOMPARE(m_manager->openBoards(), QList<QString>());
    QCOMPARE(log.texts(QtCriticalMsg),
        (QStringList { "Board removed: serialNumber = RM6COM0001",
            "Board removed: serialNumber = RM6COM0002" }));
}

void TestBoardManager::adapterGoneRightAfterOpeningIsClosed()
{
    // The cycle that asks for the open drops the discovery entry (no handle
    // yet); the adapter goes before the next cycle records it again.
    list({ a });
    QCOMPARE(m_opens->size(), 1);
    QCOMPARE(m_bus->open(a), QString());
    opened(a);
    list({});
    QCOMPARE(m_closes->size(), 1);
    QCOMPARE(m_closes->at(0).at(1).toString(), a);
    list({});
    QCOMPARE(m_closes->size(), 2);
    m_manager->closeBoardDone(m_manager.get(), a, QString());
    list({});
    QCOMPARE(m_closes->size(), 2);
}

void TestBoardManager::adapterInErrorStateIsResetThenClosed()
{
    QCOMPARE(m_bus->open(a), QString());
    opened(a);
    list({ a });
    setErrorState(getHandle(a), true);

    QList<QString> order;
    PmBusManager* pm = PmBusManager::instance();
    connect(pm, &PmBusManager::resetBoardQueue, this,
        [&](void*, const QString& s) { order << "reset " + s; });
    connect(pm, &PmBusManager::closeBoardQueue, this,
        [&](void*, const QString& s) { order << "close " + s; });
    list({ a });
    QCOMPARE(order, (QList<QString> { "reset RM6COM0001", "close RM6COM0001" }));
    QCOMPARE(dumpOf(*m_manager).value("DiscoveryTS"), QString("Count 0: List: 0;"));
    disconnect(pm, nullptr, this, nullptr);

    vrctest::LogCapture log;
    const qint64 resetAt = dumpOf(*m_manager, &log).value("Elapsed").toLongLong() + 300;
    advanceMs(300);
    m_manager->resetBoardDone(m_manager.get(), a, "whatever");
    QCOMPARE(log.texts(QtCriticalMsg), QStringList { "Board reset: serialNumber = RM6COM0001" });
    QCOMPARE(dumpOf(*m_manager, &log).value("ResetTS"),
        QStringLiteral("Count 1: List: %1;").arg(resetAt));
}

void TestBoardManager::noOpenWithinSevenSecondsOfAReset_data()
{
    QTest::addColumn<qint64>("resetAtMs");
    QTest::addColumn<qint64>("listAfterMs");
    QTest::addColumn<bool>("opens");

    QTest::newRow("7000 ms") << qint64(5000) << qint64(7000) << false;
    QTest::newRow("7001 ms") << qint64(5000) << qint64(7001) << true;
    // Past 2^31 ms of up-time the times must not wrap.
    const qint64 late = (qint64(1) << 31) + 5000;
    QTest::newRow("after 25 days, 7000 ms") << late << qint64(7000) << false;
    QTest::newRow("after 25 days, 7001 ms") << late << qint64(7001) << true;
    QTest::newRow("after 50 days, 3000 ms") << (qint64(1) << 32) + 100 << qint64(3000) << false;
}

void TestBoardManager::noOpenWithinSevenSecondsOfAReset()
{
    QFETCH(qint64, resetAtMs);
    QFETCH(qint64, listAfterMs);
    QFETCH(bool, opens);

    advanceMs(resetAtMs);
    m_manager->resetBoardDone(m_manager.get(), a, QString());
    advanceMs(listAfterMs);
    list({ a });
    QCOMPARE(m_opens->size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(m_opens->at(0).at(4).toBool(), false);
    QCOMPARE(dumpOf(*m_manager).value("Elapsed"), QString::number(resetAtMs + listAfterMs));
}

void TestBoardManager::resetOnErrorFlag()
{
    // Open in the driver but not (yet) in the manager's list: it stays listed.
    QCOMPARE(m_bus->open(a), QString());
    list({ a });
    advanceMs(10000);
    list({ a });
    QCOMPARE(dumpOf(*m_manager).value("ResetTS"), QString("Count 0: List: "));
    advanceMs(1);
    list({ a });
    QCOMPARE(m_opens->size(), 3);
    QCOMPARE(m_opens->at(0).at(4).toBool(), false);
    QCOMPARE(m_opens->at(1).at(4).toBool(), false);
    QCOMPARE(m_opens->at(2).at(4).toBool(), true);
    // Reading the reset time of an adapter without one recorded 0.
    QCOMPARE(dumpOf(*m_manager).value("ResetTS"), QString("Count 1: List: "));

    // Within 10000 ms of the last reset the flag is off again.
    m_manager->resetBoardDone(m_manager.get(), a, QString());
    advanceMs(7001);
    list({ a });
    advanceMs(2999);
    list({ a });
    advanceMs(1);
    list({ a });
    QCOMPARE(m_opens->size(), 6);
    QCOMPARE(m_opens->at(3).at(4).toBool(), false);
    QCOMPARE(m_opens->at(4).at(4).toBool(), false);
    QCOMPARE(m_opens->at(5).at(4).toBool(), true);
}

void TestBoardManager::tablesCreateEntriesOnRead()
{
    QCOMPARE(m_manager->controlPin(a), false);
    QCOMPARE(dumpOf(*m_manager).value("ControlPin"), QString("Count 1: List: "));
    QCOMPARE(m_manager->driverVersion(b), QString());
    QCOMPARE(m_manager->dongleVersion(b), QString());
    m_manager->setControlPin(a, true);
    QCOMPARE(m_manager->controlPin(a), true);
    QCOMPARE(m_manager->i2cSpeed(), 100000);
}

void TestBoardManager::dumpListsOpenAdapters()
{
    QCOMPARE(m_bus->open(b), QString());
    const qint64 base = dumpOf(*m_manager).value("Elapsed").toLongLong();
    advanceMs(40);
    opened(b);
    m_manager->setControlPin(b, true);
    m_manager->setControlPin("RM6COM0009", false);
    list({ b });
    advanceMs(60);
    m_manager->resetBoardDone(m_manager.get(), a, QString());
    const QMap<QString, QString> dump = dumpOf(*m_manager);
    QCOMPARE(dump.value("title"), QString("--- BOARD MANAGER DUMP ---"));
    QCOMPARE(dump.value("Elapsed"), QString::number(base + 100));
    QCOMPARE(dump.value("LastScan"), QString::number(base + 40));
    QCOMPARE(dump.value("OpenBoards"), QString("Count 1: List: RM6COM0002;"));
    QCOMPARE(dump.value("DiscoveryTS"), QStringLiteral("Count 1: List: %1;").arg(base + 40));
    // Counts cover the whole tables, the lists only the open adapters.
    QCOMPARE(dump.value("ResetTS"), QString("Count 1: List: 0;"));
    QCOMPARE(dump.value("ControlPin"), QString("Count 2: List: 1;"));

    vrctest::LogCapture log;
    m_manager->show();
    QVERIFY(log.texts().first().contains("\n  OpenBoards           = Count 1"));
}

void TestBoardManager::tablesAreSafeAcrossThreads()
{
    // The GUI thread writes and reads the tables while the board manager's
    // replies change them.
    const int rounds = 20000;
    std::unique_ptr<QThread> gui(QThread::create([&] {
        for (int i = 0; i < rounds; ++i) {
            const QString serial = QStringLiteral("GUI%1").arg(i);
            m_manager->setControlPin(serial, i % 2);
            m_manager->controlPin(QStringLiteral("READ%1").arg(i));
            m_manager->driverVersion(QStringLiteral("VER%1").arg(i));
            m_manager->openBoards();
        }
    }));
    gui->start();
    for (int i = 0; i < rounds; ++i) {
        const QString serial = QStringLiteral("BRD%1").arg(i);
        m_manager->openBoardDone(
            m_manager.get(), serial, 100000, false, false, "d", "v", QString());
        m_manager->controlPin(serial);
    }
    QVERIFY(gui->wait(60000));
    QCOMPARE(m_manager->openBoards().size(), rounds);
    const QMap<QString, QString> dump = dumpOf(*m_manager);
    QVERIFY2(dump.value("ControlPin").startsWith(QStringLiteral("Count %1:").arg(3 * rounds)),
        qPrintable(dump.value("ControlPin").left(40)));
    QCOMPARE(m_manager->driverVersion("BRD17"), QString("d"));
}

void TestBoardManager::listsThatChangeNothingWaitForTheTick()
{
    PmBusManager* pm = PmBusManager::instance();
    const auto reply = [&](const QList<QString>& serials) {
        emit pm->listBoardsDone(m_manager.get(), serials, QString());
        QCoreApplication::sendPostedEvents(m_manager.get());
    };
    QueuedCallCounter wakes(m_manager.get());
    m_manager->start();

    // Nothing plugged in and nothing open: the reply waits for the next tick,
    // which takes it (with the time it came) before listing again.
    m_manager->scanForBoards();
    advanceMs(40);
    reply({});
    QCOMPARE(wakes.count, 0);
    advanceMs(60);
    m_manager->scanForBoards();
    QCOMPARE(m_lists->size(), 2);
    QCOMPARE(dumpOf(*m_manager).value("LastScan"), QString("40"));

    // A new adapter is acted on at once; once open, listing it changes nothing.
    reply({ a });
    QCOMPARE(wakes.count, 1);
    QCOMPARE(m_opens->size(), 1);
    QCOMPARE(m_bus->open(a), QString());
    opened(a);
    m_manager->scanForBoards();
    reply({ a });
    QCOMPARE(wakes.count, 1);

    // An open adapter in its error state, or gone, is acted on at once.
    m_manager->scanForBoards();
    setErrorState(getHandle(a), true);
    reply({ a });
    QCOMPARE(wakes.count, 2);
    QCOMPARE(m_resets->size(), 1);
    QCOMPARE(m_closes->size(), 1);
    m_manager->scanForBoards();
    reply({});
    QCOMPARE(wakes.count, 3);
    QCOMPARE(m_closes->size(), 2);
}

VRC_TEST_MAIN(TestBoardManager)
#include "tst_boardmanager.moc"
