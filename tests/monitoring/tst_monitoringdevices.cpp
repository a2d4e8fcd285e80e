// Polling end to end: the monitoring manager, the device list and the PmBus
// manager (on this thread, so every request runs to its reply inside the
// tick) against simulated Pimo and Belvanta devices whose scenario entries
// give their telemetry, status and anomaly buffer.
#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "MonitoringTestSupport.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

using namespace familytest;
using namespace monitoringtest;

namespace {

const QString pimoRevision = QStringLiteral("RevA 01.05.14");

// Pre-configured: the configuration marker and a switching frequency.
QByteArray pimoEntry()
{
    const int paramStatus
        = RomFileLayout(QStringLiteral("RD5401P01"), pimoRevision).getParamStatusAddress();
    return QStringLiteral(R"("revision": "%1", "otp": { "0x%2": "0xFFFD" },
        "registers": { "VRC_FGFREQ2": "0x190", "VRC_PHCTL": "0x100" },
        "telemetry": { "vin": 1707, "vout": 1422, "iout": [ 8200, 4100, 4100 ],
                       "temperature1": [ 34, 35 ], "temperature2": 30 },
        "status": { "vout": 128 },
        "anomaly": { "blocks": [ [ [1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12], [13, 14, 15, -1] ] ] })")
        .arg(pimoRevision)
        .arg(paramStatus, 4, 16, QLatin1Char('0'))
        .toLatin1();
}

QByteArray belvantaEntry()
{
    return R"("otp": { "0x100A": "0x0006" }, "registers": { "VRC_FGFREQ2": "0x190" },
        "telemetry": { "vin": 1707, "vout": 1280, "iout": 3100, "temperature1": 38,
                       "temperature2": 31, "temperature3": 29 })";
}

} // namespace

class TestMonitoringDevices : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Bench> bench;

    Device* connect(int address)
    {
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        return dm()->findDevice(SDeviceId(serial, char(address), 0));
    }

private slots:
    void initTestCase()
    {
        startDeviceListForSimulatedFamilies();
        bench = std::make_unique<Bench>(
            pimo(pimoEntry(), 0x40) + ", " + belvanta(belvantaEntry(), 0x41));
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        mm()->start();
    }

    void cleanupTestCase()
    {
        mm()->stop();
        bench.reset();
    }

    void pimoSampleAndAnomalyBuffer()
    {
        Device* device = connect(0x40);
        QVERIFY(device && device->isInitialized());
        QVERIFY(device->hasActiveConfiguration() && device->isConfigurationKnown());
        dm()->selectDevice(device);
        QSignalSpy monitored(mm(), &MonitoringManager::deviceMonitored);
        QSignalSpy anomalyed(mm(), &MonitoringManager::deviceAnomalyed);

        QVERIFY(tickMonitor());
        QCOMPARE(monitored.count(), 1);
        QCOMPARE(monitored.at(0).at(1).toBool(), true);
        const SDeviceMonitorData& sample = device->getMonitorData();
        QCOMPARE(sample.readVin, 1707);
        // The configured device regulates at its loaded VOUT_COMMAND (U3.13),
        // which the direct reading shows in volts.
        const quint32 voutCommand = bench->device(0x40).registerValue(QStringLiteral("CMC_VOUT_CMD"));
        QVERIFY(voutCommand != 0);
        QVERIFY(device->getDeviceInfo().isVoutModeDirect());
        QVERIFY2(qAbs(device->convertVOut(sample.readVout) - voutCommand / 8192.0) < 0.001,
            qPrintable(QString::number(sample.readVout)));
        QCOMPARE(sample.readIout[0], 8200);
        QCOMPARE(sample.readIout[1], 4100);
        QCOMPARE(sample.readTemperature1[1], 35);
        QCOMPARE(sample.statusVout, 128);
        QVERIFY(sample.statusWord & 0x8000);

        QVERIFY(tickAnomaly());
        QCOMPARE(anomalyed.count(), 1);
        const SDeviceAnomalyData& anomaly = device->getAnomalyData();
        QVERIFY(!anomaly.empty);
        QCOMPARE(anomaly.records[0][0], qint16(1));
        QCOMPARE(anomaly.records[3][3], qint16(-1));

        // Polling goes on: the next ticks ask again.
        QVERIFY(tickMonitor());
        QVERIFY(tickMonitor());
        QCOMPARE(monitored.count(), 3);
        QVERIFY(dm()->findDevice(device->getDeviceId()));
    }

    void belvantaSample()
    {
        Device* device = connect(0x41);
        QVERIFY(device && device->isInitialized() && device->isConfigurationKnown());
        dm()->selectDevice(device);
        QSignalSpy monitored(mm(), &MonitoringManager::deviceMonitored);
        QSignalSpy anomalyed(mm(), &MonitoringManager::deviceAnomalyed);
        QVERIFY(tickMonitor());
        QVERIFY(tickAnomaly());
        QCOMPARE(monitored.count(), 1);
        QCOMPARE(device->getMonitorData().readVin, 1707);
        const quint32 voutCommand = bench->device(0x41).registerValue(QStringLiteral("CMC_VOUT_CMD"));
        QVERIFY(voutCommand != 0);
        const int readVout = device->getMonitorData().readVout;
        QVERIFY2(qAbs(device->convertVOut(readVout) - voutCommand / 8192.0) < 0.001,
            qPrintable(QString::number(readVout)));
        QCOMPARE(device->getMonitorData().readIout[0], 3100);
        // Belvanta devices have no anomaly buffer: an empty record.
        QCOMPARE(anomalyed.count(), 1);
        QVERIFY(device->getAnomalyData().empty);
    }
};

VRC_TEST_MAIN(TestMonitoringDevices)
#include "tst_monitoringdevices.moc"
