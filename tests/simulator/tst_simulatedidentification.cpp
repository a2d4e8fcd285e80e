#include "Device.h"
#include "DeviceManager.h"
#include "DeviceSecrets.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

using namespace familytest;

// The program's identification, telemetry and OTP reads against the simulated
// Pimo and Belvanta devices: what the program learns is what the scenario says.
class TestSimulatedIdentification : public QObject {
    Q_OBJECT

private:
    QThread m_parked;

    static PmBusManager* pm() { return PmBusManager::instance(); }

    // Lists the device as the slave scan would and identifies it.
    static SDeviceInfo identify(int address, QString& error)
    {
        const SDeviceId id(serial, char(address), 0);
        if (!DeviceManager::instance()->findDevice(id))
            emit SlaveManager::instance()->slaveAdded(serial, char(address));
        SDeviceInfo info;
        pm()->initializeDevice(nullptr, id, info, error, false);
        return info;
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        // Queued requests stay parked; the tests call the workers themselves.
        SlaveManager::instance()->moveToThread(&m_parked);
        pm()->moveToThread(&m_parked);
        DeviceManager::instance()->initialize();
    }

    void init() { QSettings().remove(QStringLiteral("secrets")); }

    void cleanup()
    {
        for (int address : { 0x40, 0x41, int(SimulatedFamilyDevice::bootloaderAddress) })
            emit SlaveManager::instance()->slaveRemoved(serial, char(address));
    }

    void firmwareIdentification_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("revision");
        QTest::newRow("pimo") << pimo(R"("serial": "0A1B2C3D-0001-0002-0003-0004",
            "registers": {"GLUE_TRIM_PSU3": "0x18CF", "CMC_FLT_RETRY0": "0x1234"},
            "otp": {"0x0C13": "0xFFFD"})")
                              << 5 << "RD5401P01"
                              << "RevA 01.02.70";
        QTest::newRow("belvanta") << belvanta(R"("model": "RM6560", "revision": "RevB 00.98.52",
            "serial": "0A1B2C3D-0001-0002-0003-0004",
            "registers": {"GLUE_TRIM_PSU3": "0x18CF"}, "otp": {})",
            0x40) << 4 << "RM6560"
                                  << "RevB 00.98.52";
    }

    void firmwareIdentification()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, deviceType);
        QFETCH(QString, model);
        QFETCH(QString, revision);
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);

        QString error;
        const SDeviceInfo info = identify(0x40, error);
        QCOMPARE(error, QString());
        QVERIFY(info.isFirmware);
        QCOMPARE(info.deviceType, deviceType);
        QCOMPARE(info.mfrId, QStringLiteral("VXAL"));
        QCOMPARE(info.mfrModel, model);
        QCOMPARE(info.mfrRevision, revision);
        QCOMPARE(info.mfrSerial, QStringLiteral("0A1B2C3D-0001-0002-0003-0004"));
        QVERIFY(info.isOtp);

        // The register image holds what the device holds, also the
        // oscillator trim that the start-up fix rewrote.
        QVERIFY(!info.registers.isEmpty());
        for (auto it = info.registers.begin(); it != info.registers.end(); ++it)
            QVERIFY2(sim.registerAddresses().contains(it.key()),
                qPrintable(QString::number(it.key(), 16)));
        // (OTP_DATA answers the OTP word at OTP_ADDR_RD and advances it.)
        QList<int> changed;
        for (const char* prefix : { "OTP_", "OTP1_", "OTP2_" }) {
            for (const char* name : { "DATA", "ADDR_RD" })
                changed << sim.registerAddress(QLatin1String(prefix) + QLatin1String(name));
        }
        for (auto it = info.registers.begin(); it != info.registers.end(); ++it) {
            if (!changed.contains(it.key()))
                QCOMPARE(quint32(it.value()), bench.readRegister(0x40, it.key()));
        }
        if (deviceType == 5)
            QCOMPARE(info.registers.value(sim.registerAddress(QStringLiteral("CMC_FLT_RETRY0"))),
                0x1234);
        QCOMPARE(sim.registerValue(QStringLiteral("GLUE_TRIM_PSU3")), 0x0DFFu);
        QCOMPARE(info.registers.value(sim.registerAddress(QStringLiteral("GLUE_TRIM_PSU3"))),
            0x0DFF);

        // The OTP image holds the device's words.
        QVERIFY(!info.otp.isEmpty());
        for (auto it = info.otp.begin(); it != info.otp.end(); ++it)
            QCOMPARE(it.value(), sim.otp().word(it.key()));
        QCOMPARE(info.romFileLayout.getDeviceModel(), model);
    }

    // The 01.02.44 firmware gets its driver fault bits cleared; the register
    // image follows the write.
    void faultBitsClearedAtFirmware010244()
    {
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        Bench bench(pimo(R"("revision": "RevA 01.02.44",
            "registers": {"CMC_FLT_STATUS_EXT": "0x1300"})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);

        QString error;
        const SDeviceInfo info = identify(0x40, error);
        QCOMPARE(error, QString());
        QCOMPARE(info.mfrRevision, QStringLiteral("RevA 01.02.44"));
        const int address = sim.registerAddress(QStringLiteral("CMC_FLT_STATUS_EXT"));
        QVERIFY(info.registers.contains(address));
        QCOMPARE(sim.registerValue(QStringLiteral("CMC_FLT_STATUS_EXT")), 0x1000u);
        QCOMPARE(info.registers.value(address), 0x1000);
    }

    void bootloaderIdentification_data()
    {
        QTest::addColumn<QByteArray>("device");
        QTest::addColumn<int>("deviceType");
        QTest::newRow("pimo") << pimo(R"("mode": "bootloader")") << 5;
        QTest::newRow("belvanta") << belvanta(R"("mode": "bootloader")", 0x40) << 4;
    }

    void bootloaderIdentification()
    {
        QFETCH(QByteArray, device);
        QFETCH(int, deviceType);
        Bench bench(device);
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        SimulatedFamilyDevice& sim = bench.device(0x40);
        sim.otp().setWord(0x20, 0x1234);

        QString error;
        const SDeviceInfo info = identify(SimulatedFamilyDevice::bootloaderAddress, error);
        QCOMPARE(error, QString());
        QVERIFY(!info.isFirmware);
        QCOMPARE(info.deviceType, deviceType);
        QVERIFY(info.isOtp);
        // The bootloader set the controller clock to 8 MHz.
        QCOMPARE(sim.registerValue(QStringLiteral("GLUE_CLKCNTL")) & 0xF, 3u);
        // Words stored as they are read back as stored (the program's layout
        // for a bootloader decides the inversion of the others).
        QVERIFY(!info.otp.isEmpty());
        for (auto it = info.otp.begin(); it != info.otp.end(); ++it) {
            if (sim.otp().cell(it.key()) == sim.otp().word(it.key()))
                QCOMPARE(it.value(), sim.otp().word(it.key()));
        }
    }

    void lockedDeviceIsUnlocked()
    {
        const QString keyName = DeviceSecrets::pimoUnlockKeyName(QStringLiteral("RevA 01.02.70"));
        setSecret(keyName, QStringLiteral("00112233445566778899aabbccddeeff"));
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        Bench bench(pimo(R"("locked": true)"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        QVERIFY(!bench.device(0x40).isLocked());
    }

    void lockedDeviceWithoutItsKey()
    {
        Bench bench(pimo(R"("locked": true)"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        identify(0x40, error);
        QVERIFY(!error.isEmpty());
        QVERIFY(bench.device(0x40).isLocked());
    }

    void monitorSample()
    {
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        Bench bench(pimo(R"("phases": 2, "status": {"cml": 2, "temperature": 64},
            "telemetry": {"vin": 1707, "vout": 1422, "iout": [300, 150, 150],
                          "temperature1": [30, 31], "temperature2": 29})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QString error;
        identify(0x40, error);
        QCOMPARE(error, QString());
        const SDeviceId id(serial, 0x40, 5);
        QVERIFY(DeviceManager::instance()->findDevice(id));
        DeviceManager::instance()->findDevice(id)->setInitialized(true);

        SDeviceMonitorData data;
        pm()->monitorDevice(nullptr, id, true, data, error);
        QCOMPARE(error, QString());
        QCOMPARE(data.readVin, 1707);
        QCOMPARE(data.readVout, 1422);
        QCOMPARE(data.readIout[0], 300);
        QCOMPARE(data.readIout[1], 150);
        QCOMPARE(data.readIout[2], 150);
        QCOMPARE(data.readTemperature1[0], 30);
        QCOMPARE(data.readTemperature1[1], 31);
        QCOMPARE(data.readTemperature2, 29);
        QCOMPARE(data.statusWord, 0x0006);
        QCOMPARE(data.statusCml, 2);
        QCOMPARE(data.statusTemperature, 64);
        // Identification left its marker in CMC_VOTPCS; a reset clears it.
        QCOMPARE(data.votpStatus & 0x2, 0x2);
        bench.sendByte(0x40, 0xF7);
        pm()->monitorDevice(nullptr, id, false, data, error);
        QCOMPARE(error, QString());
        QCOMPARE(data.votpStatus & 0x2, 0);
        QVERIFY2(bench.failures.isEmpty(), qPrintable(bench.failures.join("; ")));
    }
};

VRC_TEST_MAIN(TestSimulatedIdentification)
#include "tst_simulatedidentification.moc"
