#include "BatchMode.h"

#include "ConfigFile.h"
#include "Device.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QThread>
#include <QtTest>

// Runs that borrow the device manager's selected device.
class tst_BatchDevice : public QObject {
    Q_OBJECT

private:
    QThread m_parked;
    const SDeviceId m_id { QStringLiteral("RM6COM0001"), char(0x40), 0 };
    QPointer<Device> m_device;

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        startDeviceListWithParkedWorkers(m_parked);

        SDeviceInfo info;
        info.deviceType = 5;
        info.isFirmware = true;
        info.isOtp = true;
        info.mfrModel = QStringLiteral("RD5401P01");
        info.mfrRevision = QStringLiteral("RevA 01.02.70");
        info.mfrSerial = QStringLiteral("S-1");
        info.initializeForDeviceType();
        emit SlaveManager::instance()->slaveAdded(m_id.serialNumber, m_id.address);
        emit PmBusManager::instance()->discoverDeviceDone(
            DeviceManager::instance(), m_id, info, QString());
        m_device = DeviceManager::instance()->findDevice(m_id);
        QVERIFY(m_device);
        DeviceManager::instance()->selectDevice(m_device.data());
    }

    void failedRunKeepsTheBorrowedDevice()
    {
        {
            BatchMode batch;
            QCOMPARE(batch.execute("/no/such/script.batch", nullptr, nullptr, true),
                RC_ERR_COMMAND_FILE);
        }
        QVERIFY(m_device);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), m_device.data());
    }

    void deviceTypeRefusedWithADevice()
    {
        const QString before = globalDeviceModel.toString();
        BatchMode batch;
        QCOMPARE(
            batch.execute(nullptr, "device_type RD5401P01", nullptr, true), RC_ERR_DEVICE_TYPE_BAD);
        QVERIFY(batch.getOutput().contains(QStringLiteral(
            "The device_type command cannot be used when a device has already been selected")));
        QCOMPARE(globalDeviceModel.toString(), before);
        QVERIFY(m_device);
    }

    void saveWritesTheDeviceRevision()
    {
        const QString file = vrctest::freshDir(QStringLiteral("save")) + QStringLiteral("/d.app");
        const QByteArray script = QStringLiteral("save %1").arg(file).toUtf8();
        BatchMode batch;
        QCOMPARE(batch.execute(nullptr, script.constData(), nullptr, true), RC_OK);
        ConfigFile project;
        QVERIFY(project.readProjectInfo(file));
        QCOMPARE(project.fwVersion(), QStringLiteral("RevA 01.02.70"));

        // Without the device the working model's revision is written.
        QCOMPARE(batch.execute(nullptr, script.constData(), nullptr, false), RC_OK);
        QVERIFY(project.readProjectInfo(file));
        QCOMPARE(project.fwVersion(), currentGlobalModel->revision->toString());
        QVERIFY(m_device);
    }

    void cleanupTestCase()
    {
        emit SlaveManager::instance()->slaveRemoved(m_id.serialNumber, m_id.address);
    }
};

VRC_TEST_MAIN(tst_BatchDevice)
#include "tst_batchdevice.moc"
