// The diagnostics collection shared by the program pages and the device dump,
// and the test that decides whether a calibration fits a device.
#include "CalibrationApplicability.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceRecords.h"
#include "DiagnosticsCollector.h"
#include "GlobalModelRecords.h"
#include "OtpMap.h"
#include "ParkedWorkers.h"
#include "PimoOtpMap.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

class TestDiagnosticsCollector : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    const QString m_serial = QStringLiteral("RM6COM0001");
    int m_context = 0;
    int m_other = 0;

    static DeviceManager* dm() { return DeviceManager::instance(); }

    SDeviceId id(int address) const { return SDeviceId(m_serial, char(address), 5); }

    Device* addDevice(int address)
    {
        SDeviceInfo info = vrctest::identifiedDevice(5, QStringLiteral("RD5401P01"),
            QStringLiteral("RevA 01.02.70"), QStringLiteral("S-%1").arg(address));
        info.otp.insert(0x10, address);
        info.registers.insert(0x20, address);
        emit SlaveManager::instance()->slaveAdded(m_serial, char(address));
        emit PmBusManager::instance()->discoverDeviceDone(dm(), id(address), info, QString());
        return dm()->findDevice(id(address));
    }

    void removeDevice(int address)
    {
        emit SlaveManager::instance()->slaveRemoved(m_serial, char(address));
    }

    static QMap<int, int> image(int seed) { return { { 1, seed }, { 2, seed + 1 } }; }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        startDeviceListWithParkedWorkers(m_parked);
    }

    void cleanup()
    {
        removeDevice(0x40);
        removeDevice(0x44);
    }

    // ---- Collector ------------------------------------------------------------------

    void freshRunCountsOnlyItsOwnReplies()
    {
        Device* first = addDevice(0x40);
        Device* second = addDevice(0x44);
        QVERIFY(first && second);
        DiagnosticsCollector collector(&m_context);
        QCOMPARE(collector.run(), 0);
        QVERIFY(collector.start({ first, second }, true));
        QCOMPARE(collector.run(), 1);
        QCOMPARE(collector.remaining(), 2);
        QCOMPARE(collector.outstandingIds().size(), 2);
        QCOMPARE(collector.outstandingIds().at(1).toString(), id(0x44).toString());
        // The serial number noted at the start.
        QCOMPARE(collector.entries().at(0).info.mfrSerial, QStringLiteral("S-64"));

        // Another requester, a device outside the run: not counted.
        QCOMPARE(collector.take(&m_other, id(0x40), image(1), {}, QString()),
            DiagnosticsCollector::Ignored);
        QCOMPARE(collector.take(&m_context, id(0x48), image(1), {}, QString()),
            DiagnosticsCollector::Ignored);
        // A second click while replies are due starts nothing.
        QVERIFY(!collector.start({ first }, true));
        QCOMPARE(collector.run(), 1);

        // The adapter serial compares without case.
        SDeviceId lower = id(0x44);
        lower.serialNumber = lower.serialNumber.toLower();
        QCOMPARE(collector.take(&m_context, lower, image(7), image(8), QString()),
            DiagnosticsCollector::Counted);
        // The same device again does not complete the run.
        QCOMPARE(collector.take(&m_context, id(0x44), image(9), {}, QString()),
            DiagnosticsCollector::Ignored);
        QCOMPARE(collector.remaining(), 1);
        QCOMPARE(collector.take(&m_context, id(0x40), image(3), {}, QString()),
            DiagnosticsCollector::Complete);
        QVERIFY(!collector.isRunning());
        // A late reply after the run changes nothing.
        QCOMPARE(collector.take(&m_context, id(0x40), image(5), {}, QString()),
            DiagnosticsCollector::Ignored);

        const SDiagnosticsEntry* entry = collector.entry(id(0x44));
        QVERIFY(entry);
        QCOMPARE(entry->state, SDiagnosticsEntry::Collected);
        QCOMPARE(entry->otpData, image(7));
        QCOMPARE(entry->regData, image(8));
        QCOMPARE(collector.entry(id(0x40))->otpData, image(3));
        QVERIFY(collector.failures().isEmpty());
        // The next run starts afresh.
        QVERIFY(collector.start({ second }, true));
        QCOMPARE(collector.run(), 2);
        QCOMPARE(collector.entries().size(), 1);
        QCOMPARE(collector.entry(id(0x44))->state, SDiagnosticsEntry::Outstanding);
    }

    void failedAndGoneDevices()
    {
        Device* first = addDevice(0x40);
        Device* second = addDevice(0x44);
        DiagnosticsCollector collector(&m_context);
        QVERIFY(collector.start({ first, second }, true));
        QCOMPARE(
            collector.take(&m_context, id(0x40), image(1), {}, QStringLiteral("issueCmd: NAK")),
            DiagnosticsCollector::Counted);
        removeDevice(0x44);
        QCOMPARE(collector.take(&m_context, id(0x44), image(2), image(3), QString()),
            DiagnosticsCollector::Complete);
        QCOMPARE(collector.entry(id(0x40))->state, SDiagnosticsEntry::Failed);
        QCOMPARE(collector.entry(id(0x40))->error, QStringLiteral("issueCmd: NAK"));
        QCOMPARE(collector.failures(), QStringList { "RM6COM0001:0x40: issueCmd: NAK" });
        // A device that left keeps its start record and nothing of the reply.
        const SDiagnosticsEntry* gone = collector.entry(id(0x44));
        QCOMPARE(gone->state, SDiagnosticsEntry::Gone);
        QVERIFY(gone->otpData.isEmpty() && gone->regData.isEmpty());
        QCOMPARE(gone->info.mfrModel, QStringLiteral("RD5401P01"));
    }

    void cachedRunTakesTheRecords()
    {
        Device* device = addDevice(0x40);
        DiagnosticsCollector collector(&m_context);
        QVERIFY(collector.start({ device, nullptr }, false));
        QVERIFY(!collector.isRunning());
        QCOMPARE(collector.entries().size(), 1);
        const SDiagnosticsEntry& entry = collector.entries().first();
        QCOMPARE(entry.state, SDiagnosticsEntry::Collected);
        QCOMPARE(entry.otpData, device->getDeviceInfo().otp);
        QCOMPARE(entry.regData.value(0x20), 0x40);
        QVERIFY(collector.outstandingIds().isEmpty());
    }

    void clearGivesUpTheRun()
    {
        Device* device = addDevice(0x40);
        DiagnosticsCollector collector(&m_context);
        QVERIFY(collector.start({ device }, true));
        collector.clear();
        QVERIFY(!collector.isRunning());
        QCOMPARE(collector.take(&m_context, id(0x40), image(1), {}, QString()),
            DiagnosticsCollector::Ignored);
        QVERIFY(collector.start({ device }, true));
    }

    // ---- Calibration applicability ------------------------------------------------------

    void applicability_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("deviceWord"); // -1: not in the device's image
        QTest::addColumn<int>("mapWord");
        QTest::addColumn<bool>("applicable");
        for (const char* word : { "MFR_IOUT_RD_FACTOR", "MFR_TSENSE_EXT_SEN" }) {
            const QString name = QLatin1String(word);
            QTest::addRow("%s equal", word) << name << 0x1234 << 0x1234 << true;
            QTest::addRow("%s device 0", word) << name << 0 << 0 << false;
            QTest::addRow("%s differ", word) << name << 0x1234 << 0x1235 << false;
            QTest::addRow("%s missing", word) << name << -1 << 0x1234 << false;
        }
    }

    void applicability()
    {
        QFETCH(QString, word);
        QFETCH(int, deviceWord);
        QFETCH(int, mapWord);
        QFETCH(bool, applicable);
        PimoOtpMap* map = qobject_cast<PimoOtpMap*>(getGlobalModel(5, false)->otpMap);
        QVERIFY(map);
        OtpValue* value = map->findValue(word);
        QVERIFY(value);
        const int before = value->value();
        value->setValue(mapWord);
        QMap<int, int> otp { { value->startAddress() + 1, 0x1234 } };
        if (deviceWord >= 0)
            otp.insert(value->startAddress(), deviceWord);
        const SCalibrationApplicability fit = CalibrationApplicability::check(otp, map, word);
        value->setValue(before);
        QVERIFY(fit.found);
        QCOMPARE(fit.deviceWord, qMax(deviceWord, 0));
        QCOMPARE(fit.mapWord, mapWord);
        QCOMPARE(fit.applicable(), applicable);
    }

    void withoutTheWord()
    {
        OtpMapBase empty;
        const SCalibrationApplicability fit = CalibrationApplicability::check(
            QMap<int, int> { { 0, 5 } }, &empty, QStringLiteral("MFR_IOUT_RD_FACTOR"));
        QVERIFY(!fit.found && !fit.applicable());
        QVERIFY(!CalibrationApplicability::check(
            QMap<int, int>(), nullptr, QStringLiteral("MFR_IOUT_RD_FACTOR"))
                     .applicable());
    }

    void calibrationWordsOfTheMap()
    {
        PimoOtpMap* map = qobject_cast<PimoOtpMap*>(getGlobalModel(5, false)->otpMap);
        QList<const OtpValue*> values;
        for (const SOtpIoutCal* cal : map->ioutCals)
            values << &cal->gain << &cal->offset;
        QCOMPARE(values.size(), 8);
        const QMap<int, int> words = CalibrationApplicability::calibrationWords(values);
        QCOMPARE(words.size(), 8);
        for (const OtpValue* value : values) {
            QVERIFY(words.contains(value->startAddress()));
            QCOMPARE(words.value(value->startAddress()), value->value() & 0xFFFF);
        }
    }
};

QTEST_MAIN(TestDiagnosticsCollector)
#include "tst_diagnosticscollector.moc"
