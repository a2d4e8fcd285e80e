#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "LogCapture.h"
#include "ModelInformation.h"
#include "OtpMap.h"
#include "RomFileLayout.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

// The device list driven by scripted announcements and replies: the slave and
// PmBus managers sit on a thread that never runs, so every reply the list
// sees is one the test sends.
class TestDeviceManager : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    const QString m_serial = QStringLiteral("RM6COM0001");

    static DeviceManager* dm() { return DeviceManager::instance(); }

    static SDeviceInfo record(int deviceType, const QString& model, const QString& revision,
        bool firmware = true)
    {
        SDeviceInfo info;
        info.deviceType = deviceType;
        info.isFirmware = firmware;
        info.isOtp = true;
        info.mfrModel = model;
        info.mfrRevision = revision;
        info.mfrSerial = QStringLiteral("SERIAL-%1").arg(model);
        return info;
    }

    static SDeviceInfo pimo() { return record(5, "RD5401P01", "RevA 01.02.70"); }

    SDeviceId id(int address) const { return SDeviceId(m_serial, char(address), 0); }

    Device* announce(int address)
    {
        emit SlaveManager::instance()->slaveAdded(m_serial, char(address));
        return dm()->findDevice(id(address));
    }

    static void reply(const SDeviceId& deviceId, const SDeviceInfo& info, const QString& error = {})
    {
        emit PmBusManager::instance()->discoverDeviceDone(dm(), deviceId, info, error);
    }

    Device* addDevice(int address, const SDeviceInfo& info)
    {
        announce(address);
        reply(id(address), info);
        return dm()->findDevice(id(address));
    }

    void removeAll()
    {
        for (Device* device : dm()->getDevices(true)) {
            const SDeviceId& deviceId = device->getDeviceId();
            emit SlaveManager::instance()->slaveRemoved(deviceId.serialNumber, deviceId.address);
        }
        QVERIFY(dm()->getDevices(true).isEmpty());
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        startDeviceListWithParkedWorkers(m_parked);
    }

    void cleanup()
    {
        removeAll();
        allowUnsupportedRev.setValue(false);
    }

    // A record handed to a device the caller holds: a listed one is
    // announced; an unlisted one (the batch interpreter's own) is not, and in
    // both the workers read the new record in place of the identification's.
    void recordUpdateOfAHeldDevice_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed") << true;
        QTest::newRow("unlisted") << false;
    }
    void recordUpdateOfAHeldDevice()
    {
        QFETCH(bool, listed);
        Device own(m_serial, 0x30);
        Device* device = listed ? addDevice(0x31, record(5, QString(), QString(), false)) : &own;
        QVERIFY(device);
        if (!listed)
            dm()->addUnlistedDevice(device);
        const SDeviceId deviceId = device->getDeviceId();
        QVERIFY(dm()->storeIdentification(deviceId, record(5, "identifying", QString(), false)));
        QSignalSpy announced(dm(), &DeviceManager::deviceInfoChanged);

        dm()->updateDeviceInfo(*device, pimo());
        QCOMPARE(device->getDeviceInfo().mfrModel, QStringLiteral("RD5401P01"));
        SDeviceInfo seen;
        QVERIFY(dm()->snapshotDevice(deviceId, &seen, nullptr));
        QCOMPARE(seen.mfrModel, QStringLiteral("RD5401P01"));
        QCOMPARE(announced.count(), listed ? 1 : 0);
        if (!listed)
            dm()->removeUnlistedDevice(device);
    }

    void addedSelectedRemoved()
    {
        QSignalSpy added(dm(), &DeviceManager::deviceAdded);
        QSignalSpy selected(dm(), &DeviceManager::deviceSelected);
        QSignalSpy requests(PmBusManager::instance(), &PmBusManager::discoverDeviceQueue);

        Device* device = announce(0x40);
        QVERIFY(device);
        QCOMPARE(requests.size(), 1);
        QVERIFY(dm()->getDevices(false).isEmpty()); // identification under way
        QCOMPARE(dm()->getDevices(true).size(), 1);

        // A reply for another requester changes nothing.
        emit PmBusManager::instance()->discoverDeviceDone(this, id(0x40), pimo(), QString());
        QVERIFY(!device->isInitialized());
        QCOMPARE(added.size(), 0);

        vrctest::LogCapture log;
        reply(id(0x40), pimo());
        QCOMPARE(added.size(), 1);
        QVERIFY(device->isInitialized());
        QVERIFY(device->isFwReleased() && device->isFwSupported());
        QCOMPARE(device->getDeviceId().deviceType, 5);
        QVERIFY(device->getDataModel() && device->getOtpMap());
        QCOMPARE(dm()->getDevices(false), QList<Device*> { device });
        QCOMPARE(dm()->findDeviceBySerial("SERIAL-RD5401P01"), device);
        QVERIFY(log.contains("Device added: mfrSerial = \"SERIAL-RD5401P01\" , serialNumber = "
                             "\"RM6COM0001\" , address = \"0x40\" , type = \"OTP\" , "
                             "application = \"Firmware\" , version = \"RevA 01.02.70\" , "
                             "model =  \"RD5401P01\""));

        dm()->selectDevice(device);
        QCOMPARE(selected.size(), 1);
        QVERIFY(dm()->isSelected(id(0x40)));
        QCOMPARE(dm()->getSelectedDeviceOfType(5), device);
        QVERIFY(!dm()->getSelectedDeviceOfType(4));
        CommonDataModel& working = *currentGlobalModel->dataModel;
        QCOMPARE(working.PMBAddress.value(), 64.0);
        QCOMPARE(working.RAD0.value(), 0.0);
        QCOMPARE(working.RAD1.value(), 2700.0);
        QCOMPARE(working.MfrSerialDevice.toString(), QString("SERIAL-RD5401P01"));
        dm()->selectDevice(device); // again: nothing announced
        QCOMPARE(selected.size(), 1);

        Device* other = addDevice(0x7F, pimo());
        dm()->selectDevice(other->getDeviceId());
        QCOMPARE(working.RAD0.value(), 27000.0);
        QCOMPARE(working.RAD1.value(), 5600.0);
        QCOMPARE(selected.size(), 2);

        // Receivers of the removal still see the device.
        QString seen;
        connect(dm(), &DeviceManager::deviceRemoved, this,
            [&seen](const Device& gone) { seen = gone.getDeviceInfo().mfrRevision; });
        emit SlaveManager::instance()->slaveRemoved(m_serial, char(0x7F));
        disconnect(dm(), &DeviceManager::deviceRemoved, this, nullptr);
        QCOMPARE(seen, QString("RevA 01.02.70"));
        QVERIFY(!dm()->getSelectedDevice());
        QCOMPARE(selected.size(), 2); // no selection signal for a removal
        QVERIFY(!dm()->findDevice(id(0x7F)));
    }

    // Adapters and devices may report a serial in either case.
    void serialsAreFoundInEitherCase()
    {
        SDeviceInfo info = pimo();
        info.mfrSerial = QStringLiteral("5a3c0142-0007-00Ab");
        Device* device = addDevice(0x40, info);
        QVERIFY(device);
        QCOMPARE(dm()->findDeviceBySerial("5A3C0142-0007-00AB"), device);
        QCOMPARE(dm()->findDeviceBySerial("5a3c0142-0007-00ab"), device);
        QVERIFY(!dm()->findDeviceBySerial("5A3C0142-0007-00AC"));
    }

    // A device of another model of the family leaves the record of its type
    // with the model being edited: the maps, layout and facts stay.
    void identificationLeavesTheTypeRecordAlone()
    {
        const SGlobalModel* pimoRecord = getGlobalModel(5, false);
        QCOMPARE(globalDeviceModel.toString(), QString("RD5401P01"));
        const QString revision = pimoRecord->revision->toString();
        QVERIFY(addDevice(0x40, record(5, "RD5401P05", "RevA 01.02.50")));
        QCOMPARE(pimoRecord->otpMap->model(), QString("RD5401P01"));
        QCOMPARE(pimoRecord->otpMap->revision(), revision);
        QCOMPARE(pimoRecord->modelInformation->model, QString("RD5401P01"));
        QCOMPARE(pimoRecord->romFileLayout->getDeviceModel(), QString("RD5401P01"));
        QCOMPARE(pimoRecord->revision->toString(), revision);
    }

    void failedIdentificationDropsTheDevice_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<bool>("rescan");
        QTest::newRow("nak") << "issueCmd: NAK" << 5 << true;
        QTest::newRow("other error") << "Unrecognised device: MFR_ID returned 'X'" << 5 << false;
        QTest::newRow("no family") << "" << 1 << false;
    }
    void failedIdentificationDropsTheDevice()
    {
        QFETCH(QString, error);
        QFETCH(int, deviceType);
        QFETCH(bool, rescan);
        QSignalSpy added(dm(), &DeviceManager::deviceAdded);
        QSignalSpy removals(SlaveManager::instance(), &SlaveManager::removeSlaveRequest);
        QVERIFY(announce(0x41));
        SDeviceInfo info = pimo();
        info.deviceType = deviceType;
        reply(id(0x41), info, error);
        QVERIFY(!dm()->findDevice(id(0x41)));
        QCOMPARE(added.size(), 0);
        QCOMPARE(removals.size(), rescan ? 1 : 0);
    }

    // The device goes before its identification reply and comes back at the
    // same address: the old request's reply is not the new device's.
    void replyOfARemovedDeviceLeavesItsSuccessorAlone_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("identified") << "";
        QTest::newRow("failed") << "Adapter RM6COM0001 is not open";
        QTest::newRow("nak") << "issueCmd: NAK";
    }
    void replyOfARemovedDeviceLeavesItsSuccessorAlone()
    {
        QFETCH(QString, error);
        QSignalSpy added(dm(), &DeviceManager::deviceAdded);
        QSignalSpy removals(SlaveManager::instance(), &SlaveManager::removeSlaveRequest);
        QVERIFY(announce(0x44));
        emit SlaveManager::instance()->slaveRemoved(m_serial, char(0x44));
        Device* successor = announce(0x44);
        QVERIFY(successor);

        reply(id(0x44), pimo(), error);
        QCOMPARE(dm()->getDevices(true), QList<Device*> { successor });
        QVERIFY(!successor->isInitialized());
        QCOMPARE(added.size(), 0);
        QCOMPARE(removals.size(), 0);

        reply(id(0x44), pimo());
        QCOMPARE(added.size(), 1);
        QVERIFY(successor->isInitialized());

        // An identified device leaves no reply behind: the next one's is taken.
        emit SlaveManager::instance()->slaveRemoved(m_serial, char(0x44));
        QVERIFY(announce(0x44));
        reply(id(0x44), pimo());
        QCOMPARE(added.size(), 2);
    }

    void firmwareFlags_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("firmware");
        QTest::addColumn<bool>("allowUnsupported");
        QTest::addColumn<bool>("released");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("warned");
        QTest::newRow("other maker") << 6 << "1.0" << true << false << true << true << false;
        QTest::newRow("released") << 5 << "RevA 01.02.70" << true << false << true << true << false;
        QTest::newRow("unlisted") << 5 << "RevA 01.02.99" << true << false << false << false << true;
        QTest::newRow("unlisted, allowed")
            << 5 << "RevA 01.02.99" << true << true << false << true << true;
        QTest::newRow("no revisions with the prefix")
            << 5 << "RevZ 01.02.99" << true << true << false << false << true;
        QTest::newRow("bootloader") << 5 << "RevA" << false << true << false << false << false;
    }
    void firmwareFlags()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, revision);
        QFETCH(bool, firmware);
        QFETCH(bool, allowUnsupported);
        QFETCH(bool, released);
        QFETCH(bool, supported);
        QFETCH(bool, warned);
        allowUnsupportedRev.setValue(allowUnsupported);
        vrctest::LogCapture log;
        const QString model = deviceType == 6 ? "PM6774" : "RD5401P01";
        Device* device = addDevice(0x42, record(deviceType, model, revision, firmware));
        QVERIFY(device && device->isInitialized());
        QCOMPARE(device->isFwReleased(), released);
        QCOMPARE(device->isFwSupported(), supported);
        QCOMPARE(log.contains("Device discovered with unsupported firmware version " + revision),
            warned);
        QCOMPARE(DeviceManager::isFirmwareSupported(device->getDeviceInfo()),
            deviceType == 5 && released);
    }

    // Two adapters with a device at the same address, the other one
    // selected: each sample lands on the device it was read from.
    void samplesLandOnTheirOwnDevice()
    {
        const QString other = QStringLiteral("RM6COM0002");
        Device* first = addDevice(0x43, pimo());
        emit SlaveManager::instance()->slaveAdded(other, char(0x43));
        reply(SDeviceId(other, 0x43, 0), pimo());
        Device* second = dm()->findDevice(SDeviceId(other, 0x43, 0));
        QVERIFY(first && second && first != second);
        dm()->selectDevice(second);

        SDeviceMonitorData sample;
        sample.votpStatus = 0x3;
        sample.readVout = 0x1111;
        emit PmBusManager::instance()->monitorDeviceDone(
            dm(), first->getDeviceId(), true, sample, QString());
        dm()->selectDevice(first);
        sample.readVout = 0x2222;
        emit PmBusManager::instance()->monitorDeviceDone(
            dm(), SDeviceId(other, 0x43, 5), true, sample, QString());
        QCOMPARE(first->getMonitorData().readVout, 0x1111);
        QCOMPARE(second->getMonitorData().readVout, 0x2222);
        dm()->selectDevice(nullptr);
    }

    void monitorSamples()
    {
        Device* device = addDevice(0x43, pimo());
        QSignalSpy monitored(dm(), &DeviceManager::deviceMonitored);
        QSignalSpy reset(dm(), &DeviceManager::deviceReset);
        QSignalSpy removals(SlaveManager::instance(), &SlaveManager::removeSlaveRequest);
        PmBusManager* pm = PmBusManager::instance();
        SDeviceMonitorData sample;
        sample.readVout = 1234;
        sample.votpStatus = 0x3;

        emit pm->monitorDeviceDone(this, id(0x43), true, sample, QString());
        QCOMPARE(monitored.size(), 0); // another requester's reply

        emit pm->monitorDeviceDone(dm(), id(0x43), true, sample, QString());
        QCOMPARE(device->getMonitorData().readVout, 1234);
        QCOMPARE(monitored.size(), 1);
        QCOMPARE(reset.size(), 0);

        sample.readVout = 99;
        emit pm->monitorDeviceDone(dm(), id(0x43), false, sample, QStringLiteral("issueCmd: NAK"));
        QCOMPARE(device->getMonitorData().readVout, 1234); // not stored
        QCOMPARE(removals.size(), 1);
        QCOMPARE(monitored.size(), 2);
        QCOMPARE(monitored.last().at(2).toString(), QString("issueCmd: NAK"));

        // Without the initialisation marker the device has been reset.
        sample.votpStatus = 0x1;
        QStringList order;
        connect(dm(), &DeviceManager::deviceReset, this, [&order] { order << "reset"; });
        connect(dm(), &DeviceManager::deviceMonitored, this, [&order] { order << "monitored"; });
        emit pm->monitorDeviceDone(dm(), id(0x43), true, sample, QString());
        disconnect(dm(), nullptr, this, nullptr);
        QCOMPARE(order, (QStringList { "reset", "monitored" }));
        QCOMPARE(device->getMonitorData().readVout, 99);
        QCOMPARE(removals.size(), 2);

        // A sample for an unknown device is still relayed.
        emit pm->monitorDeviceDone(dm(), id(0x10), true, sample, QString());
        QCOMPARE(monitored.size(), 4);

        SDeviceAnomalyData anomaly;
        anomaly.empty = false;
        anomaly.unread = 3;
        QSignalSpy anomalies(dm(), &DeviceManager::deviceAnomalyed);
        emit pm->anomalyDeviceDone(dm(), id(0x43), true, anomaly, QString());
        QCOMPARE(device->getAnomalyData().unread, 3);
        QCOMPARE(anomalies.size(), 1);
    }

    void eventLineWithoutDevice()
    {
        vrctest::LogCapture log;
        dm()->logDeviceEvent(QStringLiteral("Device selected"), nullptr);
        QVERIFY(log.contains("Device selected: no device"));
    }
};

VRC_TEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
