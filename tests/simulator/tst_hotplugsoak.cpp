#include "BoardManager.h"
#include "BusTestSupport.h"
#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace familytest;

namespace {

// Worker threads answer within milliseconds; the bound only matters on a
// heavily loaded machine.
constexpr int kSlowMachine = 30000;

int openFileCount()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs)
        .size();
}

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::NoDotAndDotDot | QDir::Dirs).size();
}

SimDeviceSetup setupOf(const QByteArray& json)
{
    const QJsonObject config = QJsonDocument::fromJson(json).object();
    return { config.value(QStringLiteral("address")).toInt(),
        config.value(QStringLiteral("family")).toString(), config };
}

} // namespace

// A long session in which adapters are unplugged and plugged back, and
// devices restart or leave the bus and come back, with the board, slave and
// PmBus managers on their own threads and the device list here. The test
// drives the managers' ticks instead of their timers. What the managers keep
// must come back to the same size after every cycle.
class TestHotplugSoak : public QObject {
    Q_OBJECT

private:
    static BoardManager* boards() { return BoardManager::instance(); }
    static SlaveManager* slaves() { return SlaveManager::instance(); }
    static DeviceManager* dm() { return DeviceManager::instance(); }

    // The workers finish what they were sent, then their announcements are
    // delivered.
    void flush()
    {
        bustest::flushWorkers();
        QCoreApplication::processEvents();
    }
    void tickBoards()
    {
        bustest::tickBoardScan();
        QCoreApplication::processEvents();
    }
    void tickSlaves()
    {
        bustest::tickSlaveScan();
        QCoreApplication::processEvents();
    }
    // Ticks the scan until the list holds `count` devices, all identified
    // (at most two passes over the scan list).
    bool tickUntilListed(int count)
    {
        for (int tick = 0; tick < 2 * 107; ++tick) {
            QCoreApplication::processEvents();
            if (dm()->getDevices(true).size() == count && dm()->getDevices(false).size() == count)
                return true;
            tickSlaves();
        }
        return false;
    }
    // The lines of the board and slave managers' dumps.
    QStringList dumps()
    {
        vrctest::LogCapture log;
        QMetaObject::invokeMethod(slaves(), &SlaveManager::show, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(boards(), &BoardManager::show, Qt::BlockingQueuedConnection);
        return log.texts(QtDebugMsg).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    }
    static QString dumpLine(const QString& name, int count)
    {
        return QStringLiteral("  %1 = Count %2: List: ").arg(name.leftJustified(20)).arg(count);
    }
    static bool hasLine(const QStringList& lines, const QString& start)
    {
        for (const QString& line : lines)
            if (line.startsWith(start))
                return true;
        return false;
    }

    bustest::WorkerThreads m_workers;

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        m_workers.start();
        dm()->initialize();
    }

    void cleanupTestCase()
    {
        QVERIFY(m_workers.stop());
    }

    // The adapter with two devices is plugged in, a device selected, and the
    // adapter unplugged, again and again.
    void adapterPlugCycles()
    {
        bustest::BusFixture bus(bustest::scenario({ bustest::adapter(serial,
            "Tarvell-Ver-1.10.0", pimo() + ", " + belvanta(), R"(, "plugged": false)") }));
        QVERIFY2(bus.sim.isValid(), qPrintable(bus.sim.error()));
        setInterCommandGapUs(0);

        int files = 0, threads = 0;
        for (int cycle = 0; cycle < 30; ++cycle) {
            QVERIFY(bus.sim.board().plug(serial));
            tickBoards();
            QTRY_COMPARE_WITH_TIMEOUT(dm()->getDevices(false).size(), 2, kSlowMachine);
            QCOMPARE(dm()->getDevices(true).size(), 2);
            dm()->selectDevice(dm()->getDevices(false).at(cycle % 2));
            QVERIFY(bus.sim.board().unplug(serial));
            tickBoards();
            QTRY_COMPARE_WITH_TIMEOUT(dm()->getDevices(true).size(), 0, kSlowMachine);
            QCOMPARE(dm()->getSelectedDevice(), nullptr);
            if (cycle == 2) {
                files = openFileCount();
                threads = threadCount();
            }
        }
        QCOMPARE(openFileCount(), files);
        QCOMPARE(threadCount(), threads);
        const QStringList lines = dumps();
        for (const QString& line : { dumpLine("Boards", 0), dumpLine("Slaves", 0),
                 dumpLine("DeviceIdsQueued", 0), dumpLine("OpenBoards", 0),
                 dumpLine("DiscoveryTS", 0) })
            QVERIFY2(hasLine(lines, line), qPrintable(line));
    }

    // The device at 0x40 restarts (the telemetry poll finds it uninitialised)
    // and the one at 0x41 leaves the bus and comes back, while the adapter
    // stays.
    void deviceCycles()
    {
        bustest::BusFixture bus(bustest::scenario(
            { bustest::adapter(serial, "Tarvell-Ver-1.10.0", pimo() + ", " + belvanta()) }));
        QVERIFY2(bus.sim.isValid(), qPrintable(bus.sim.error()));
        setInterCommandGapUs(0);
        tickBoards();
        QVERIFY(tickUntilListed(2));

        const SDeviceId id40(serial, 0x40, 0);
        QSignalSpy resets(dm(), &DeviceManager::deviceReset);
        QSignalSpy polls(dm(), &DeviceManager::deviceMonitored);
        int files = 0;
        for (int cycle = 0; cycle < 12; ++cycle) {
            QString error;
            bus.sim.adapter(serial)->removeDevice(0x40);
            QVERIFY2(bus.sim.adapter(serial)->addDevice(setupOf(pimo()), error), qPrintable(error));
            QVERIFY(dm()->findDevice(id40));
            dm()->monitorDevice(dm()->findDevice(id40)->getDeviceId(), true);
            QTRY_COMPARE_WITH_TIMEOUT(polls.size(), cycle + 1, kSlowMachine);
            QCOMPARE(resets.size(), cycle + 1);
            flush();
            QVERIFY(tickUntilListed(2));

            bus.sim.adapter(serial)->removeDevice(0x41);
            QVERIFY(tickUntilListed(1));
            QVERIFY2(
                bus.sim.adapter(serial)->addDevice(setupOf(belvanta()), error), qPrintable(error));
            QVERIFY(tickUntilListed(2));
            dm()->selectDevice(dm()->getDevices(false).at(cycle % 2));
            QVERIFY(dm()->getSelectedDevice());
            if (cycle == 2)
                files = openFileCount();
        }
        QCOMPARE(openFileCount(), files);
        const QStringList lines = dumps();
        for (const QString& line : { dumpLine("Boards", 1), dumpLine("Slaves", 2),
                 dumpLine("DeviceIdsQueued", 0), dumpLine("OpenBoards", 1) })
            QVERIFY2(hasLine(lines, line), qPrintable(line));
    }
};

VRC_TEST_MAIN(TestHotplugSoak)
#include "tst_hotplugsoak.moc"
