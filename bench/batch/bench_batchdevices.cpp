#include "BatchMode.h"

#include "DeviceSecrets.h"
#include "GlobalModelRecords.h"
#include "Settings.h"
#include "SimulatedAdapter.h"
#include "Simulation.h"
#include "SimulationScenario.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// The test scenario with answers that come at once.
QByteArray scenario()
{
    QFile file(QStringLiteral(VRC_BATCH_SCENARIO));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray adapters = root.value(QLatin1String("adapters")).toArray();
    for (int i = 0; i < adapters.size(); ++i) {
        QJsonObject adapter = adapters.at(i).toObject();
        adapter.insert(QStringLiteral("responseDelayUs"), 0);
        adapters.replace(i, adapter);
    }
    root.insert(QStringLiteral("adapters"), adapters);
    return QJsonDocument(root).toJson();
}

} // namespace

// Host time of device scripts against the simulator: selection with
// identification, and the volatile programming of a whole Pimo image.
class bench_BatchDevices : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SimulationFixture> m_sim;

    // Runs the script once more outside the benchmark and reports the host
    // time per adapter command line.
    void report(const QByteArray& script)
    {
        SimulatedAdapter& adapter = *m_sim->adapter(QStringLiteral("RM6COM0001"));
        adapter.clearReceivedLines();
        BatchMode batch;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(batch.execute(nullptr, script.constData(), nullptr, false), RC_OK);
        const qint64 ns = timer.nsecsElapsed();
        const int lines = adapter.receivedLines().size();
        QVERIFY(lines > 0);
        qInfo().noquote() << QStringLiteral("%1 adapter command lines, %2 ms host time, %3 us per line")
                                 .arg(lines)
                                 .arg(ns / 1e6, 0, 'f', 2)
                                 .arg(ns / 1e3 / lines, 0, 'f', 1);
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        const QByteArray text = scenario();
        m_sim = std::make_unique<SimulationFixture>(text);
        QVERIFY2(m_sim->isValid(), qPrintable(m_sim->error()));
        SimulationScenario parsed;
        QString error;
        QVERIFY(SimulationScenario::fromJson(text, parsed, error));
        DeviceSecrets::setRunValues(parsed.secrets);
        updateModel(QStringLiteral("RD5401P01"));
    }

    void cleanupTestCase()
    {
        m_sim.reset();
        DeviceSecrets::setRunValues({});
    }

    void selectWithIdentification()
    {
        const QByteArray script = "device_select RM6COM0001:0x41";
        QBENCHMARK {
            BatchMode batch;
            QCOMPARE(batch.execute(nullptr, script.constData(), nullptr, false), RC_OK);
        }
        report(script);
    }

    void volatileProgrammingOfAPimoImage()
    {
        const QByteArray script
            = "device_select RM6COM0001:0x41; gen_otp_map; skip_reset true; program_config_volatile";
        QBENCHMARK {
            BatchMode batch;
            QCOMPARE(batch.execute(nullptr, script.constData(), nullptr, false), RC_OK);
        }
        report(script);
    }
};

VRC_TEST_MAIN(bench_BatchDevices)
#include "bench_batchdevices.moc"
