#include "AdapterClock.h"
#include "DeviceManager.h"
#include "Ftdi_i2cInternal.h"
#include "GlobalModelRecords.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"
#include "SimulatedAdapter.h"
#include "Simulation.h"
#include "SimulationScenario.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A simulated Pimo running its firmware (adapter 1) and one in its bootloader
// (adapter 2, answering at 15).
const QByteArray scenarioJson = R"({ "adapters": [
    { "serialNumber": "RM6COM0001", "version": "Tarvell-Ver-1.10.0", "devices": [
        { "address": "0x40", "family": "pimo", "model": "RD5401P01", "revision": "RevA 01.02.70" } ] },
    { "serialNumber": "RM6COM0002", "version": "Tarvell-Ver-1.10.0", "devices": [
        { "address": "0x40", "family": "pimo", "model": "RD5401P01", "revision": "RevA 01.02.70",
          "mode": "bootloader" } ] } ] })";

const double pacingMs = 5.0;

} // namespace

// Writing a full Pimo configuration (every configuration word outside the
// reconfiguration area) through the firmware and through the bootloader,
// with the pacing gap at 0: host time per write, and the adapter commands per
// written word (each costs the 5 ms pacing gap on a real adapter, which is
// the floor of a real write).
class BenchOtpWrite : public QObject {
    Q_OBJECT

private:
    SimulationScenario m_scenario;
    std::unique_ptr<SimulationFixture> m_sim;
    QThread m_parked;
    // QBENCHMARK runs a test function again while it calibrates: the figures
    // are reported once per path.
    QSet<QString> m_reported;

    void write(const QString& serial, int address)
    {
        QString error;
        ftdiI2cOpenDevice(serial, 100000, false, error, false);
        QCOMPARE(error, QString());
        setInterCommandGapUs(0);
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        SDeviceId id(serial, char(address), 0);
        SDeviceInfo info;
        PmBusManager::instance()->initializeDevice(nullptr, id, info, error, false);
        QCOMPARE(error, QString());
        id.deviceType = info.deviceType;

        const RomFileLayout& layout = info.romFileLayout;
        QList<int> addresses = RomFileLayout::rangesToAddresses(layout.configuration);
        for (int a : RomFileLayout::rangesToAddresses(layout.reconfiguration))
            addresses.removeOne(a);
        QList<int> values;
        for (int i = 0; i < addresses.size(); ++i)
            values << ((0x5A5A ^ (i * 0x0101)) & 0xFFFF);

        const std::shared_ptr<SimulatedAdapter> adapter = m_sim->adapter(serial);
        for (bool verify : { false, true }) {
            if (m_reported.contains(serial)) {
                break;
            }
            adapter->clearReceivedLines();
            QElapsedTimer timer;
            timer.start();
            int bitErrors = 0;
            PmBusManager::instance()->writeOtp(
                this, id, addresses, values, verify, bitErrors, error);
            const double hostMs = timer.nsecsElapsed() / 1e6;
            QCOMPARE(error, QString());
            const int commands = adapter->receivedLines().size();
            const double floorMs = commands * pacingMs;
            qInfo("%s write of %d words%s: %d adapter commands (%.3f per word), floor %.0f ms at "
                  "5 ms pacing; host time %.1f ms at pacing 0 (%.2f %% above the floor)",
                info.isFirmware ? "firmware" : "bootloader", int(addresses.size()),
                verify ? " with verification" : "", commands, double(commands) / addresses.size(),
                floorMs, hostMs, 100.0 * hostMs / floorMs);
        }
        m_reported.insert(serial);

        QBENCHMARK {
            int bitErrors = 0;
            PmBusManager::instance()->writeOtp(
                this, id, addresses, values, false, bitErrors, error);
        }
        QCOMPARE(error, QString());
    }

private slots:
    void initTestCase()
    {
        // The per-run trace lines would use up the test log's message limit.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        QString error;
        QVERIFY2(SimulationScenario::fromJson(scenarioJson, m_scenario, error), qPrintable(error));
        QSettings settings;
        settings.setValue(QStringLiteral("secrets/otpAccessCode"), QStringLiteral("3C5A"));
        initializeGlobalModels();
        startDeviceListWithParkedWorkers(m_parked);
        m_sim = std::make_unique<SimulationFixture>(m_scenario);
        QVERIFY(m_sim->isValid());
        setAdapterClock(nullptr);
        QList<QString> serials;
        ftdiI2cListDevices(serials, error);
    }

    void cleanupTestCase()
    {
        for (const SimAdapterSetup& adapter : m_scenario.adapters) {
            QString error;
            ftdiI2cCloseDevice(adapter.serialNumber, error);
        }
        m_sim.reset();
    }

    void throughTheFirmware() { write(QStringLiteral("RM6COM0001"), 0x40); }
    void throughTheBootloader() { write(QStringLiteral("RM6COM0002"), 15); }
};

VRC_TEST_MAIN(BenchOtpWrite)
#include "bench_otpwrite.moc"
