#include "AdapterClock.h"
#include "AdapterSerial.h"
#include "Ftdi_i2cInternal.h"
#include "PmBusManager.h"
#include "Simulation.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using vrctest::serial;

namespace {

const QByteArray twoDeviceScenario = R"({ "adapters": [ { "serialNumber": "RM6COM0001",
    "version": "Tarvell-Ver-1.10.0",
    "devices": [ { "address": "0x40", "commands": {
        "0x8B": { "type": "word", "value": "0x1234" } } },
                 { "address": "0x60" } ] } ] })";

qint64 percentile(QList<qint64> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, int(values.size() * p)));
}

} // namespace

// Requests through the PmBus Manager thread against the simulated adapter, on
// the system clock.
class BenchPmBusManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<SimulationFixture>(twoDeviceScenario);
        QVERIFY(m_sim->isValid());
        setAdapterClock(nullptr);
        QList<QString> serials;
        QString error;
        ftdiI2cListDevices(serials, error);
        ftdiI2cOpenDevice(serial, 100000, false, error, false);
        QCOMPARE(error, QString());

        m_pmBusThread.setObjectName(QStringLiteral("PmBus Manager Thread"));
        PmBusManager::instance()->moveToThread(&m_pmBusThread);
        m_pmBusThread.start();
    }

    void cleanupTestCase()
    {
        PmBusManager::instance()->requestStop();
        m_pmBusThread.wait();
        QString error;
        ftdiI2cCloseDevice(serial, error);
        m_sim.reset();
    }

    // Queue on the GUI thread, slot on the PmBus thread, done signal back on
    // the GUI thread, for a word read with the pacing gap at 0: the median of
    // single round trips, then QBENCHMARK's mean.
    void wordReadRoundTripMedian()
    {
        QList<qint64> samples;
        QElapsedTimer timer;
        roundTrips([&](const std::function<void()>& roundTrip) {
            for (int i = 0; i < 3000; ++i) {
                timer.start();
                roundTrip();
                samples << timer.nsecsElapsed();
            }
        });
        qInfo("word read round trip over %d requests: median %.1f us, 90th percentile %.1f us",
            int(samples.size()), percentile(samples, 0.5) / 1000.0,
            percentile(samples, 0.9) / 1000.0);
    }

    void wordReadRoundTrip()
    {
        roundTrips([&](const std::function<void()>& roundTrip) {
            QBENCHMARK {
                roundTrip();
            }
        });
    }

    // One full pass of the 10 ms tick over the 107 scan addresses of one
    // adapter, after the sweep that follows its addition, with the default gap.
    void fullSlaveScan()
    {
        setInterCommandGapUs(2500);
        SlaveManager* slaves = SlaveManager::instance();
        QThread slaveThread;
        slaves->moveToThread(&slaveThread);
        slaveThread.start();

        QMutex mutex;
        QList<QPair<qint64, int>> probes; // time, address
        QElapsedTimer clock;
        clock.start();
        const auto record = [&](void* correlator, const QList<SDeviceId>& ids) {
            if (correlator != slaves)
                return;
            QMutexLocker lock(&mutex);
            for (const SDeviceId& id : ids)
                probes.append({ clock.nsecsElapsed(), uchar(id.address) });
        };
        // The sweep sends probes one by one, ticks as one request per tick.
        const auto connection = connect(
            PmBusManager::instance(), &PmBusManager::scanSlaveQueue, this,
            [&](void* correlator, const SDeviceId& id, bool) { record(correlator, { id }); },
            Qt::DirectConnection);
        const auto tickConnection = connect(
            PmBusManager::instance(), &PmBusManager::scanSlavesQueue, this,
            [&](void* correlator, const QList<SDeviceId>& ids, const QList<bool>&) {
                record(correlator, ids);
            },
            Qt::DirectConnection);
        const auto count = [&] {
            QMutexLocker lock(&mutex);
            return probes.size();
        };

        QMetaObject::invokeMethod(slaves, "start");
        QMetaObject::invokeMethod(slaves, "boardAdded", Q_ARG(QString, serial));
        // The sweep, then one full pass and the first probe of the next.
        QTRY_VERIFY_WITH_TIMEOUT(count() >= 107 + 108, 10000);
        slaves->requestStop();
        slaveThread.wait();
        disconnect(connection);
        disconnect(tickConnection);

        QMutexLocker lock(&mutex);
        const qint64 sweepNs = probes.at(106).first - probes.at(0).first;
        const int first = probes.at(107).second;
        int again = 108;
        while (probes.at(again).second != first)
            ++again;
        const qint64 passNs = probes.at(again).first - probes.at(107).first;
        qInfo("sweep after the adapter was added: 107 probes in %.1f ms", sweepNs / 1e6);
        qInfo("full scan pass: %d ticks in %.1f ms (limit %.1f ms)", again - 107, passNs / 1e6,
            107 * 10 * 1.1);
        QCOMPARE(again - 107, 107);
    }

private:
    void roundTrips(const std::function<void(const std::function<void()>&)>& measure)
    {
        setInterCommandGapUs(0);
        PmBusManager* pm = PmBusManager::instance();
        QEventLoop loop;
        int value = 0;
        QString error;
        const auto connection = connect(pm, &PmBusManager::pmBusReadWordDone, &loop,
            [&](void* correlator, const SDeviceId&, int, int v, const QString& e) {
                if (correlator != this)
                    return;
                value = v;
                error = e;
                loop.quit();
            });
        const SDeviceId id(serial, 0x40, 0);
        measure([&] {
            pm->requestPmBusReadWord(this, id, 0x8B);
            loop.exec();
        });
        disconnect(connection);
        QCOMPARE(error, QString());
        QCOMPARE(value, 0x1234);
    }

    std::unique_ptr<SimulationFixture> m_sim;
    QThread m_pmBusThread;
};

VRC_TEST_MAIN(BenchPmBusManager)
#include "bench_pmbusmanager.moc"
