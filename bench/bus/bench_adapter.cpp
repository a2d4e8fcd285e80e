#include "AdapterClock.h"
#include "AdapterSerial.h"
#include "Ftdi_i2cInternal.h"
#include "Simulation.h"
#include "TestEnvironment.h"

#include <QtTest>

#include <memory>

using vrctest::serial;

namespace {

const QByteArray scenarioJson = R"({ "adapters": [ { "serialNumber": "RM6COM0001",
    "version": "Tarvell-Ver-1.10.0",
    "devices": [ { "address": "0x40", "commands": {
        "0x8B": { "type": "word", "value": "0x1234" } } } ] } ] })";

} // namespace

// Host-side cost of adapter exchanges through the simulated adapter, on the
// system clock with the inter-command gap set to 0.
class BenchAdapter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<SimulationFixture>(scenarioJson);
        QVERIFY(m_sim->isValid());
        setAdapterClock(nullptr);
        QList<QString> serials;
        QString error;
        ftdiI2cListDevices(serials, error);
        ftdiI2cOpenDevice(serial, 100000, false, error, false);
        QCOMPARE(error, QString());
        setInterCommandGapUs(0);
    }

    void cleanupTestCase()
    {
        QString error;
        ftdiI2cCloseDevice(serial, error);
        m_sim.reset();
    }

    void issueCmdRoundTrip()
    {
        const FT_HANDLE handle = getHandle(serial);
        char answer = 0;
        QString error;
        QBENCHMARK {
            issueCmd(handle, "ip_q", &answer, 1, error, true);
        }
        QCOMPARE(error, QString());
    }

    void wordRead()
    {
        int value = 0;
        QString error;
        QBENCHMARK {
            ftdiI2cPmBusReadWord(serial, 0x40, 0x8B, value, error, true);
        }
        QCOMPARE(error, QString());
        QCOMPARE(value, 0x1234);
    }

    void blockRead64WordsCommands()
    {
        int words[64];
        QString error;
        m_sim->adapter(serial)->clearReceivedLines();
        ftdiI2cPmBusReadBlock(serial, 0x40, 0x8B, words, 64, error, false);
        QCOMPARE(error, QString());
        const QList<QByteArray> lines = m_sim->adapter(serial)->receivedLines();
        qInfo("adapter commands for a 64-word block read: %d (%s)", lines.size(),
            lines.join(' ').constData());
        QCOMPARE(lines.size(), 1);
    }

    void blockRead64Words()
    {
        int words[64];
        QString error;
        QBENCHMARK {
            ftdiI2cPmBusReadBlock(serial, 0x40, 0x8B, words, 64, error, false);
        }
        QCOMPARE(words[63], 0x1234);
    }

private:
    std::unique_ptr<SimulationFixture> m_sim;
};

VRC_TEST_MAIN(BenchAdapter)
#include "bench_adapter.moc"
