#include "BusTestSupport.h"
#include "Globals.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace bustest;

namespace {

// Every probe PmBusManager is asked for, alone or among a tick's probes, in
// order, each as (correlator, SDeviceId, alreadyPresent); `requests` counts
// the requests that carried them.
class ProbeLog : public QList<QList<QVariant>> {
public:
    ProbeLog()
    {
        PmBusManager* pm = PmBusManager::instance();
        m_connections << QObject::connect(pm, &PmBusManager::scanSlaveQueue,
            [this](void* correlator, const SDeviceId& id, bool present) {
                ++requests;
                record(correlator, id, present);
            });
        m_connections << QObject::connect(pm, &PmBusManager::scanSlavesQueue,
            [this](void* correlator, const QList<SDeviceId>& ids, const QList<bool>& present) {
                ++requests;
                QCOMPARE(ids.size(), present.size());
                for (int i = 0; i < ids.size(); ++i)
                    record(correlator, ids.at(i), present.at(i));
            });
    }
    ~ProbeLog()
    {
        for (const QMetaObject::Connection& connection : qAsConst(m_connections))
            QObject::disconnect(connection);
    }
    int requests = 0;

private:
    void record(void* correlator, const SDeviceId& id, bool present)
    {
        append({ QVariant::fromValue(correlator), QVariant::fromValue(id), present });
    }
    QList<QMetaObject::Connection> m_connections;
};

} // namespace

// The slave manager on the test's thread, driven slot by slot. PmBusManager
// is parked on a thread that never runs, so its probes are only recorded.
class TestSlaveManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scanList();
    void fixedAddressSetting_data();
    void fixedAddressSetting();
    void addedAdapterIsSweptBackToBack();
    void secondAdapterDuringASweep();
    void ticksWalkTheList();
    void answersAddAndRemoveDevices();
    void removeSlaveAlwaysAnnounces();
    void removedAdapterTakesItsDevices();
    void suspended();
    void queuedProbes();
    void exclusion();
    void dumpListsTheState();
    void scanTimerRunsOnlyWithAnAdapter();
    void repliesThatChangeNothingWaitForTheTick();

private:
    // Probes sent so far, as "serial:0xAA present".
    QStringList probes() const
    {
        QStringList out;
        for (const QList<QVariant>& args : *m_probes)
            out << QStringLiteral("%1 %2")
                       .arg(args.at(1).value<SDeviceId>().toString())
                       .arg(args.at(2).toBool());
        return out;
    }
    SDeviceId lastProbe() const { return m_probes->last().at(1).value<SDeviceId>(); }
    // Drops the record of probes, all of which have been answered.
    void forgetProbes()
    {
        QCOMPARE(m_answered, m_probes->size());
        m_probes->clear();
        m_answered = 0;
    }
    // Answers the oldest unanswered probe.
    void answerNext(const QString& error = QString())
    {
        const SDeviceId id = m_probes->at(m_answered++).at(1).value<SDeviceId>();
        m_manager->scanSlaveDone(m_manager.get(), id, false, error);
    }
    // Answers every probe until none is left, with the devices at `present`.
    void answerAll(const QMap<QString, QList<int>>& present)
    {
        while (m_answered < m_probes->size()) {
            const SDeviceId id = m_probes->at(m_answered).at(1).value<SDeviceId>();
            const bool there = present.value(id.serialNumber).contains(uchar(id.address));
            answerNext(there ? QString() : QStringLiteral("issueCmd: NAK"));
        }
    }
    // Answers the oldest unanswered probe as PmBusManager does, then lets the
    // manager take what was queued to it.
    void replyThroughPmBus(const QString& error = QString())
    {
        const QList<QVariant>& args = m_probes->at(m_answered++);
        emit PmBusManager::instance()->scanSlaveDone(
            m_manager.get(), args.at(1).value<SDeviceId>(), args.at(2).toBool(), error);
        QCoreApplication::sendPostedEvents(m_manager.get());
    }
    // Only one capture may run at a time: pass the test's own when it has one.
    QMap<QString, QString> dumpItems(vrctest::LogCapture* running = nullptr)
    {
        std::unique_ptr<vrctest::LogCapture> own;
        if (!running)
            own = std::make_unique<vrctest::LogCapture>();
        vrctest::LogCapture* log = running ? running : own.get();
        const int before = log->messages().size();
        m_manager->show();
        QMap<QString, QString> items;
        const QStringList lines
            = log->messages().mid(before).value(0).text.split('\n', Qt::SkipEmptyParts);
        items.insert("title", lines.value(0));
        for (const QString& line : lines.mid(1)) {
            const int equals = line.indexOf(" = ");
            items.insert(line.mid(2, equals - 2).trimmed(), line.mid(equals + 3));
        }
        return items;
    }
    // One tick after answering all outstanding probes.
    void tick(const QMap<QString, QList<int>>& present = {})
    {
        answerAll(present);
        m_manager->scanForSlaves();
    }

    QThread m_parked;
    std::unique_ptr<SimulationFixture> m_sim;
    std::unique_ptr<SlaveManager> m_manager;
    std::unique_ptr<ProbeLog> m_probes;
    int m_answered = 0;

private:
    // The simulated boards' serials.
    static inline const QString a = QStringLiteral("RM6COM0001");
    static inline const QString b = QStringLiteral("RM6COM0002");
    static inline const QString c = QStringLiteral("RM6COM0003");
};

void TestSlaveManager::initTestCase()
{
    PmBusManager::instance()->moveToThread(&m_parked);
}

void TestSlaveManager::init()
{
    m_sim = std::make_unique<SimulationFixture>(scenario({}));
    m_manager = std::make_unique<SlaveManager>();
    m_probes = std::make_unique<ProbeLog>();
    m_answered = 0;
}

void TestSlaveManager::cleanup()
{
    m_probes.reset();
    m_manager.reset();
    m_sim.reset();
}

void TestSlaveManager::scanList()
{
    const QList<char> list = SlaveManager::scanAddresses();
    QCOMPARE(list.size(), 107);
    QCOMPARE(list.mid(0, 4), (QList<char> { 9, 10, 11, 13 }));
    QCOMPARE(list.mid(105), (QList<char> { 118, 119 }));
    QVERIFY(list.contains(15));
    for (char excluded : { 12, 40, 55, 97, 8, 120 })
        QVERIFY(!list.contains(excluded));
    QCOMPARE(int(SlaveManager::bootloaderAddress()), 15);
}

void TestSlaveManager::fixedAddressSetting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("address");
    QTest::newRow("hexadecimal") << QByteArray("0x40") << 0x40;
    QTest::newRow("octal") << QByteArray("010") << 8;
    QTest::newRow("decimal") << QByteArray("20") << 20;
}

void TestSlaveManager::fixedAddressSetting()
{
    QFETCH(QByteArray, text);
    QFETCH(int, address);
    startupValues().scanAddressText = text;
    const QList<char> list = SlaveManager::scanAddresses();
    startupValues().scanAddressText.clear();
    QCOMPARE(list, (QList<char> { char(address), 15 }));
}

void TestSlaveManager::addedAdapterIsSweptBackToBack()
{
    m_manager->boardAdded(a);
    QCOMPARE(probes(), QStringList { "RM6COM0001:0x09 0" });
    QCOMPARE(dumpItems().value("DeviceIdsQueued").left(10), QString("Count 106:"));

    // Each reply sends the next probe; ticks meanwhile send nothing.
    answerNext("issueCmd: NAK");
    m_manager->scanForSlaves();
    QCOMPARE(probes().size(), 2);
    QCOMPARE(probes().last(), QString("RM6COM0001:0x0A 0"));
    QCOMPARE(dumpItems().value("DeviceIdsQueued").left(10), QString("Count 105:"));

    QSignalSpy added(m_manager.get(), &SlaveManager::slaveAdded);
    answerAll({ { a, { 0x40, 0x77 } } });
    QCOMPARE(probes().size(), 107);
    QCOMPARE(probes().last(), QString("RM6COM0001:0x77 0"));
    QCOMPARE(added.size(), 2);
    QCOMPARE(added.at(0), (QList<QVariant> { a, QVariant::fromValue(char(0x40)) }));
    QCOMPARE(dumpItems().value("DeviceIdsQueued"), QString("Count 0: List: "));
}

void TestSlaveManager::secondAdapterDuringASweep()
{
    m_manager->boardAdded(a);
    for (int i = 0; i < 100; ++i)
        answerNext("issueCmd: NAK");
    m_manager->boardAdded(b);
    // Two chains now: the first probe of b's sweep takes a's next address.
    QCOMPARE(probes().size(), 102);
    QCOMPARE(probes().at(100), QString("RM6COM0001:0x71 0"));
    QCOMPARE(probes().at(101), QString("RM6COM0001:0x72 0"));
    QCOMPARE(dumpItems().value("DeviceIdsQueued").left(10), QString("Count 112:"));

    answerAll({});
    QCOMPARE(probes().size(), 107 + 107);
    QCOMPARE(probes().last(), QString("RM6COM0002:0x77 0"));
    QCOMPARE(dumpItems().value("DeviceIdsQueued"), QString("Count 0: List: "));
    // Both chains have ended: the next tick probes both adapters.
    m_manager->scanForSlaves();
    QCOMPARE(probes().mid(214), (QStringList { "RM6COM0001:0x09 0", "RM6COM0002:0x09 0" }));
}

void TestSlaveManager::ticksWalkTheList()
{
    m_manager->scanForSlaves();
    QCOMPARE(probes().size(), 0);

    m_manager->boardAdded(b);
    m_manager->boardAdded(a);
    answerAll({ { a, { 0x0A } } });
    forgetProbes();

    m_sim->clock().advanceUs(25000);
    const int requests = m_probes->requests;
    m_manager->scanForSlaves();
    QCOMPARE(probes(), (QStringList { "RM6COM0001:0x09 0", "RM6COM0002:0x09 0" }));
    // Both probes of a tick go in one request.
    QCOMPARE(m_probes->requests, requests + 1);
    // A tick while probes are outstanding sends nothing and keeps its place.
    m_sim->clock().advanceUs(10000);
    m_manager->scanForSlaves();
    QCOMPARE(probes().size(), 2);
    QCOMPARE(dumpItems().value("LastScan"), QString("35"));
    QCOMPARE(dumpItems().value("CurrentAddress"), QString("0x0A"));

    // A known device is probed with retries.
    tick();
    QCOMPARE(probes().mid(2), (QStringList { "RM6COM0001:0x0A 1", "RM6COM0002:0x0A 0" }));

    // Ticks walk 9 .. 119 and start again at 9, skipping 12, 40, 55 and 97.
    QList<int> walked;
    for (int i = 0; i < 107; ++i) {
        tick({ { a, { 0x0A } } });
        walked << uchar(lastProbe().address);
    }
    QCOMPARE(walked.first(), 11);
    QCOMPARE(walked.at(1), 13);
    QCOMPARE(walked.mid(104), (QList<int> { 119, 9, 10 }));
    QVERIFY(!walked.contains(12) && !walked.contains(40));
    QVERIFY(!walked.contains(55) && !walked.contains(97));
}

void TestSlaveManager::answersAddAndRemoveDevices()
{
    QSignalSpy added(m_manager.get(), &SlaveManager::slaveAdded);
    QSignalSpy removed(m_manager.get(), &SlaveManager::slaveRemoved);
    vrctest::LogCapture log;
    m_manager->boardAdded(a);
    answerAll({ { a, { 0x40 } } });
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.at(0), (QList<QVariant> { a, QVariant::fromValue(char(0x40)) }));
    QCOMPARE(log.texts(QtCriticalMsg),
        QStringList { "Slave added: serialNumber = RM6COM0001 , address = 0x40" });

    // Probes of 0x40 queued behind a tick: known now, so sent with retries.
    const SDeviceId id(a, 0x40, 0);
    for (int i = 0; i < 4; ++i)
        m_manager->requestScanSlave(id);
    m_manager->scanForSlaves();
    answerNext("issueCmd: NAK");
    QCOMPARE(probes().last(), QString("RM6COM0001:0x40 1"));
    answerNext();
    QCOMPARE(added.size(), 1);

    log.clear();
    answerNext("issueCmd: NAK");
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0), (QList<QVariant> { a, QVariant::fromValue(char(0x40)) }));
    QCOMPARE(log.texts(QtCriticalMsg),
        QStringList { "Slave removed: serialNumber = RM6COM0001 , address = 0x40" });
    QCOMPARE(probes().last(), QString("RM6COM0001:0x40 0"));
    answerNext("issueCmd: NAK");
    QCOMPARE(removed.size(), 1);

    // Replies to someone else change nothing, not even the outstanding count.
    int other = 0;
    m_manager->scanForSlaves();
    const int sent = m_probes->size();
    m_manager->scanSlaveDone(&other, SDeviceId(a, 0x0A, 0), false, QString());
    m_manager->scanForSlaves();
    QCOMPARE(m_probes->size(), sent);
    QCOMPARE(added.size(), 1);
}

void TestSlaveManager::removeSlaveAlwaysAnnounces()
{
    m_manager->boardAdded(a);
    answerAll({ { a, { 0x20 } } });
    QSignalSpy removed(m_manager.get(), &SlaveManager::slaveRemoved);
    vrctest::LogCapture log;
    m_manager->requestRemoveSlave(SDeviceId(a, 0x20, 5));
    m_manager->requestRemoveSlave(SDeviceId(a, 0x21, 0));
    QCOMPARE(removed.size(), 2);
    QCOMPARE(log.texts(QtCriticalMsg),
        (QStringList { "Slave removed: serialNumber = RM6COM0001 , address = 0x20",
            "Slave removed: serialNumber = RM6COM0001 , address = 0x21" }));
    // Still in the scan: answering again adds it again.
    QSignalSpy added(m_manager.get(), &SlaveManager::slaveAdded);
    m_manager->requestScanSlave(SDeviceId(a, 0x20, 0));
    m_manager->scanForSlaves();
    answerAll({ { a, { 0x20 } } });
    QCOMPARE(probes().last(), QString("RM6COM0001:0x20 0"));
    QCOMPARE(added.size(), 1);
}

void TestSlaveManager::removedAdapterTakesItsDevices()
{
    m_manager->boardAdded(a);
    m_manager->boardAdded(b);
    answerAll({ { a, { 0x10, 0x20, 0x30 } }, { b, { 0x10 } } });
    QSignalSpy removed(m_manager.get(), &SlaveManager::slaveRemoved);
    vrctest::LogCapture log;
    m_manager->boardRemoved(a);
    QCOMPARE(removed.size(), 3);
    QCOMPARE(log.count("Slave removed: serialNumber = RM6COM0001 , address = 0x"), 3);

    forgetProbes();
    tick({ { b, { 0x10 } } });
    tick({ { b, { 0x10 } } });
    QCOMPARE(probes(), (QStringList { "RM6COM0002:0x09 0", "RM6COM0002:0x0A 0" }));
    QCOMPARE(dumpItems(&log).value("Boards"), QString("Count 1: List: RM6COM0002;"));
}

void TestSlaveManager::suspended()
{
    m_manager->boardAdded(a);
    m_manager->suspend();
    QVERIFY(m_manager->isSuspended());
    QSignalSpy added(m_manager.get(), &SlaveManager::slaveAdded);
    // Replies only end their probe.
    answerNext();
    QCOMPARE(added.size(), 0);
    QCOMPARE(m_probes->size(), 1);
    m_manager->scanForSlaves();
    QCOMPARE(m_probes->size(), 1);
    // A new adapter is registered without a sweep.
    m_manager->boardAdded(b);
    QCOMPARE(m_probes->size(), 1);
    QCOMPARE(dumpItems().value("Boards"), QString("Count 2: List: RM6COM0001;RM6COM0002;"));
    QCOMPARE(dumpItems().value("Suspended"), QString("1"));

    m_manager->resume();
    // The chain of a's sweep ended with the discarded reply; ticks go on.
    m_manager->scanForSlaves();
    QCOMPARE(probes().mid(1), (QStringList { "RM6COM0001:0x09 0", "RM6COM0002:0x09 0" }));
}

void TestSlaveManager::queuedProbes()
{
    m_manager->boardAdded(a);
    answerAll({});
    m_manager->requestScanSlave(SDeviceId(c, 15, 5));
    QCOMPARE(dumpItems().value("DeviceIdsQueued"), QString("Count 1: List: RM6COM0003:0x0F;"));
    // Sent only when the next probe reply arrives.
    m_manager->scanForSlaves();
    QCOMPARE(probes().last(), QString("RM6COM0001:0x09 0"));
    answerNext("issueCmd: NAK");
    QCOMPARE(probes().last(), QString("RM6COM0003:0x0F 0"));
    QCOMPARE(lastProbe().deviceType, 5);
}

void TestSlaveManager::exclusion()
{
    vrctest::LogCapture log;
    m_manager->doNotScanDevice(SDeviceId(a, 0x09, 0));
    m_manager->boardAdded(a);
    answerAll({});
    m_manager->doNotScanDevice(SDeviceId(a, 15, 0));
    QVERIFY(log.messages().isEmpty());

    m_manager->doNotScanDevice(SDeviceId(a, 0x09, 0));
    QCOMPARE(log.texts(QtCriticalMsg),
        QStringList {
            "Removing PMBus address RM6COM0001:0x09 from the list of addresses being scanned" });
    forgetProbes();
    m_manager->scanForSlaves();
    QCOMPARE(m_probes->size(), 0);
    m_manager->scanForSlaves();
    QCOMPARE(probes(), QStringList { "RM6COM0001:0x0A 0" });
}

void TestSlaveManager::dumpListsTheState()
{
    m_manager->boardAdded(b);
    m_manager->boardAdded(a);
    answerAll({ { b, { 0x41 } } });
    m_manager->requestScanSlave(SDeviceId(a, 0x22, 0));
    m_sim->clock().advanceUs(7000);
    m_manager->scanForSlaves();
    const QMap<QString, QString> items = dumpItems();
    QCOMPARE(items.value("title"), QString("--- SLAVE MANAGER DUMP ---"));
    QCOMPARE(items.value("Elapsed"), QString("7"));
    QCOMPARE(items.value("LastScan"), QString("7"));
    QCOMPARE(items.value("Suspended"), QString("0"));
    QCOMPARE(items.value("CurrentAddress"), QString("0x0A"));
    QVERIFY(items.value("ScanAddresses").startsWith("Count 107: List: :0x09:0x0A:0x0B:0x0D"));
    QVERIFY(items.value("ScanAddresses").endsWith(":0x76:0x77"));
    QCOMPARE(items.value("Boards"), QString("Count 2: List: RM6COM0001;RM6COM0002;"));
    QCOMPARE(items.value("Slaves"), QString("Count 1: List: RM6COM0002:0x41;"));
    QCOMPARE(items.value("DeviceIdsQueued"), QString("Count 1: List: RM6COM0001:0x22;"));
}

// No 10 ms wake-ups while there is no adapter to probe.
void TestSlaveManager::scanTimerRunsOnlyWithAnAdapter()
{
    const auto timers = [this] {
        QList<int> intervals;
        for (const auto& timer :
            QAbstractEventDispatcher::instance()->registeredTimers(m_manager.get()))
            intervals << timer.interval;
        std::sort(intervals.begin(), intervals.end());
        return intervals;
    };
    const QList<int> dumpOnly { 180000 };
    const QList<int> scanning { 10, 180000 };

    m_manager->boardAdded(a);
    m_manager->boardRemoved(a);
    m_manager->start();
    QCOMPARE(timers(), dumpOnly);
    m_manager->boardAdded(a);
    QCOMPARE(timers(), scanning);
    m_manager->boardAdded(b);
    m_manager->boardRemoved(a);
    QCOMPARE(timers(), scanning);
    m_manager->boardRemoved(b);
    QCOMPARE(timers(), dumpOnly);

    // A suspended scan keeps its tick rule: the timer runs, ticks send nothing.
    m_manager->suspend();
    m_manager->boardAdded(c);
    QCOMPARE(timers(), scanning);
    answerAll({});
    const int sent = m_probes->size();
    m_manager->scanForSlaves();
    QCOMPARE(m_probes->size(), sent);
    m_manager->resume();
    m_manager->scanForSlaves();
    QCOMPARE(m_probes->size(), sent + 1);
}

void TestSlaveManager::repliesThatChangeNothingWaitForTheTick()
{
    const QString nak = QStringLiteral("issueCmd: NAK");
    QSignalSpy added(m_manager.get(), &SlaveManager::slaveAdded);
    QSignalSpy removed(m_manager.get(), &SlaveManager::slaveRemoved);
    QueuedCallCounter wakes(m_manager.get());
    m_manager->start();
    m_manager->boardAdded(a);
    answerAll({ { a, { 9 } } });
    forgetProbes();
    QCOMPARE(added.size(), 1);

    // A known device still answering, an empty address still silent: no
    // wake-up; the next tick takes the reply first, so it is not skipped.
    m_manager->scanForSlaves();
    replyThroughPmBus();
    QCOMPARE(wakes.count, 0);
    m_manager->scanForSlaves();
    QCOMPARE(probes(), (QStringList { "RM6COM0001:0x09 1", "RM6COM0001:0x0A 0" }));
    replyThroughPmBus(nak);
    QCOMPARE(wakes.count, 0);

    // A device found, or lost, is announced as its reply comes.
    m_manager->scanForSlaves();
    replyThroughPmBus();
    QCOMPARE(wakes.count, 1);
    QCOMPARE(added.size(), 2);
    QCOMPARE(added.last().at(1).value<char>(), char(11));
    do {
        tick({ { a, { 9, 11 } } });
    } while (lastProbe().address != 11);
    replyThroughPmBus(nak);
    QCOMPARE(wakes.count, 2);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.last().at(1).value<char>(), char(11));

    // Without a tick to wait for, every reply is taken at once.
    m_manager->scanForSlaves();
    m_manager->boardRemoved(a);
    replyThroughPmBus(nak);
    QCOMPARE(wakes.count, 3);

    // While probes are queued each reply sends the next one at once.
    m_manager->boardAdded(b);
    const int sent = m_probes->size();
    replyThroughPmBus(nak);
    QCOMPARE(wakes.count, 4);
    QCOMPARE(m_probes->size(), sent + 1);
}

VRC_TEST_MAIN(TestSlaveManager)
#include "tst_slavemanager.moc"
