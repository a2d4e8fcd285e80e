#include "AdapterClock.h"
#include "DeviceManager.h"
#include "DeviceSecrets.h"
#include "Ftdi_i2cInternal.h"
#include "GlobalModelRecords.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "SimulatedAdapter.h"
#include "Simulation.h"
#include "SimulationScenario.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QSettings>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Generic devices that answer the identity, lock and register commands as a
// Pimo (0x40) and a Belvanta (0x41) firmware do, with a blank OTP.
const QByteArray pimoAnsweringAdapter = R"({ "adapters": [ { "serialNumber": "RM6COM0009",
    "version": "Tarvell-Ver-1.10.0", "devices": [ { "address": "0x40", "commands": {
        "0x99": { "type": "block", "text": "VXAL" },
        "0x9A": { "type": "block", "text": "5401P01" },
        "0x9B": { "type": "block", "text": "01.02.70" },
        "0xAE": { "type": "block", "text": "0" },
        "0x9E": { "type": "block", "hex": "0D0C0B0A0201040306050807" },
        "0xD6": { "type": "byte", "value": 0 } } },
      { "address": "0x41", "commands": {
        "0x99": { "type": "block", "text": "VXAL" },
        "0x9A": { "type": "block", "text": "6430L02" },
        "0x9B": { "type": "block", "text": "00.98.52" },
        "0xAE": { "type": "block", "text": "1" },
        "0x9E": { "type": "block", "hex": "0D0C0B0A0201040306050807" } } } ] } ] })";

struct SSimulatedDevice {
    QString serialNumber;
    int address = -1;
};

// The first device of a family in a scenario.
SSimulatedDevice findFamily(const SimulationScenario& scenario, const QString& family)
{
    for (const SimAdapterSetup& adapter : scenario.adapters) {
        for (const SimDeviceSetup& device : adapter.devices) {
            if (device.family == family) {
                return { adapter.serialNumber, device.address };
            }
        }
    }
    return {};
}

// Values of the device secrets for this run; the simulated devices read the
// same settings.
void configureSecrets()
{
    QSettings settings;
    for (const char* revision : { "RevA 01.02.44", "RevA 01.02.61", "RevA 01.02.63",
             "RevA 01.02.65", "RevA 01.02.66", "RevA 01.02.70", "RevA 01.05.14" }) {
        settings.setValue(
            QStringLiteral("secrets/") + DeviceSecrets::pimoUnlockKeyName(QLatin1String(revision)),
            QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0"));
    }
    settings.setValue(QStringLiteral("secrets/belvantaUnlockConstant"), QStringLiteral("5A17C3E9"));
    settings.setValue(QStringLiteral("secrets/otpAccessCode"), QStringLiteral("3C5A"));
    settings.setValue(QStringLiteral("secrets/softwareResetTrigger"), QStringLiteral("A55A"));
}

} // namespace

// Identification of the demo scenario's simulated Pimo and Belvanta devices,
// with the pacing gap at 0: host time per identification, and the adapter
// commands one identification needs (each costs the 5 ms pacing gap on a real
// adapter).
class BenchIdentification : public QObject {
    Q_OBJECT

private:
    SimulationScenario m_scenario;
    std::unique_ptr<SimulationFixture> m_sim;
    QThread m_parked;

    void identify(const QString& family)
    {
        const SSimulatedDevice found = findFamily(m_scenario, family);
        if (found.address < 0) {
            QSKIP(qPrintable(QStringLiteral("the demo scenario has no \"%1\" device").arg(family)));
        }
        identifyAt(found, family);
    }

    void identifyAt(const SSimulatedDevice& found, const QString& family)
    {
        QString error;
        ftdiI2cOpenDevice(found.serialNumber, 100000, false, error, false);
        QCOMPARE(error, QString());
        setInterCommandGapUs(0);
        emit SlaveManager::instance()->slaveAdded(found.serialNumber, char(found.address));
        const SDeviceId id(found.serialNumber, char(found.address), 0);
        QVERIFY(DeviceManager::instance()->findDevice(id));

        const std::shared_ptr<SimulatedAdapter> adapter = m_sim->adapter(found.serialNumber);
        adapter->clearReceivedLines();
        SDeviceInfo info;
        PmBusManager::instance()->initializeDevice(nullptr, id, info, error, false);
        QCOMPARE(error, QString());
        const int commands = adapter->receivedLines().size();
        qInfo("%s identification (%s, %s): %d adapter commands, %.0f ms at 5 ms pacing",
            qPrintable(family), qPrintable(info.mfrModel), qPrintable(info.mfrRevision), commands,
            commands * 5.0);

        QBENCHMARK {
            SDeviceInfo again;
            PmBusManager::instance()->initializeDevice(nullptr, id, again, error, false);
        }
        QCOMPARE(error, QString());
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(SimulationScenario::fromFile(
                     QStringLiteral(VRC_SOURCE_DIR "/resources/scenarios/demo.json"), m_scenario,
                     error),
            qPrintable(error));
        SimulationScenario generic;
        QVERIFY2(SimulationScenario::fromJson(pimoAnsweringAdapter, generic, error),
            qPrintable(error));
        m_scenario.adapters << generic.adapters;
        configureSecrets();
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

    void pimo() { identify(QStringLiteral("pimo")); }

    // A generic device that answers the identity, lock and register commands
    // as a Pimo firmware does, with a blank OTP: the identification's own
    // traffic without a family simulation.
    void pimoAnsweringGenericDevice()
    {
        identifyAt({ QStringLiteral("RM6COM0009"), 0x40 }, QStringLiteral("pimo-like generic"));
    }
    void belvanta() { identify(QStringLiteral("belvanta")); }

    void belvantaAnsweringGenericDevice()
    {
        identifyAt({ QStringLiteral("RM6COM0009"), 0x41 }, QStringLiteral("belvanta-like generic"));
    }
};

VRC_TEST_MAIN(BenchIdentification)
#include "bench_identification.moc"
