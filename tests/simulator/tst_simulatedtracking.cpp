#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace familytest;

// The device manager's picture of a simulated Pimo device, end to end: the
// PmBus manager runs on its own thread against the simulator; the slave
// manager stays parked and the test announces what its scan would.
class TestSimulatedTracking : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    QThread m_pmBusThread;
    const SDeviceId m_id { serial, 0x40, 0 };

    static DeviceManager* dm() { return DeviceManager::instance(); }
    static PmBusManager* pm() { return PmBusManager::instance(); }

    Device* announce()
    {
        emit SlaveManager::instance()->slaveAdded(serial, char(0x40));
        Device* device = dm()->findDevice(m_id);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(device->isInitialized(), 30000); }();
        return device;
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        SlaveManager::instance()->moveToThread(&m_parked);
        m_pmBusThread.setObjectName(QStringLiteral("PmBus Manager Thread"));
        pm()->moveToThread(&m_pmBusThread);
        m_pmBusThread.start();
        dm()->initialize();
    }

    void cleanupTestCase()
    {
        pm()->requestStop();
        QVERIFY(m_pmBusThread.wait(30000));
    }

    void writeReadRestartAdopt()
    {
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        Bench bench(pimo(R"("serial": "0A1B2C3D-0001-0002-0003-0004",
            "registers": {"CMC_FLT_RETRY0": "0x1234"})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        Device* device = announce();
        QVERIFY(device);
        const int address = bench.device(0x40).registerAddress(QStringLiteral("CMC_FLT_RETRY0"));
        QCOMPARE(device->getDeviceInfo().registers.value(address), 0x1234);
        dm()->selectDevice(device);

        // A masked write: the device and its image agree when the requester
        // hears of it.
        int imageSeen = -1;
        connect(dm(), &DeviceManager::deviceWriteDone, this,
            [&](void* correlator, SDeviceId, QString error) {
                if (correlator == this && error.isEmpty())
                    imageSeen = dm()->findDevice(m_id)->getDeviceInfo().registers.value(address);
            });
        pm()->requestWriteRegister(this, m_id, address, 0x55A5, 0x00FF);
        QTRY_COMPARE_WITH_TIMEOUT(imageSeen, 0x12A5, 30000);
        disconnect(dm(), &DeviceManager::deviceWriteDone, this, nullptr);
        QCOMPARE(bench.device(0x40).registerValue(QStringLiteral("CMC_FLT_RETRY0")), 0x12A5u);

        // Heard on this thread: the manager emits on its own.
        QList<QPair<int, QString>> reads;
        connect(pm(), &PmBusManager::readRegisterDone, this,
            [&](void*, const SDeviceId&, int, int value, const QString& error) {
                reads.append({ value, error });
            });
        pm()->requestReadRegister(this, m_id, address);
        QTRY_COMPARE_WITH_TIMEOUT(reads.size(), 1, 30000);
        disconnect(pm(), &PmBusManager::readRegisterDone, this, nullptr);
        QCOMPARE(reads.at(0).first, 0x12A5);
        QCOMPARE(reads.at(0).second, QString());

        // The main window's write to the chip succeeded: the configuration
        // becomes the device's own and is cached.
        dm()->writeToChipDone(m_id, QString());
        QVERIFY(device->isConfigurationLoaded());
        QVERIFY(dm()->isCached(device));
        QPointer<Device> cached(device);

        // The device restarts, still running a virtual configuration it cannot
        // report: the next sample lacks the initialisation marker.
        std::shared_ptr<SimulatedAdapter> adapter = bench.bus.sim.adapter(serial);
        SimDeviceSetup setup = adapter->setup().devices.at(0);
        QJsonObject registers = setup.config.value(QStringLiteral("registers")).toObject();
        registers.insert(QStringLiteral("CMC_VOTPCS"), QStringLiteral("0x1"));
        setup.config.insert(QStringLiteral("registers"), registers);
        adapter->removeDevice(0x40);
        QString error;
        QVERIFY2(adapter->addDevice(setup, error), qPrintable(error));

        QSignalSpy resets(dm(), &DeviceManager::deviceReset);
        QSignalSpy removals(SlaveManager::instance(), &SlaveManager::removeSlaveRequest);
        dm()->monitorDevice(m_id, true);
        QTRY_COMPARE_WITH_TIMEOUT(resets.size(), 1, 30000);
        QCOMPARE(removals.size(), 1);

        // The slave manager drops the slave and its scan finds it again.
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
        QVERIFY(cached); // kept by the cache
        vrctest::LogCapture log;
        Device* again = announce();
        QVERIFY(again);
        QVERIFY(!cached);
        QVERIFY(again->getDeviceInfo().isVirtualOtpLoaded());
        QVERIFY(log.contains("Found match in device cache for mfrId = \"VXAL\" , mfrModel = "
                             "\"RD5401P01\""));
        QVERIFY(again->isConfigurationLoaded());
        QVERIFY(again->isConfigurationKnown());
        QVERIFY(dm()->isCached(again));
        QCOMPARE(again->getDeviceInfo().registers.value(address), 0x1234); // as it restarted
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
    }
};

VRC_TEST_MAIN(TestSimulatedTracking)
#include "tst_simulatedtracking.moc"
