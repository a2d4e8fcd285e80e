#include "BatchMode.h"

#include "ConfigFile.h"
#include "DeviceWindowSupport.h"
#include "GlobalModelRecords.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QtTest>

#include <memory>

// Runs that borrow the device manager's selected device.
class tst_BatchDevice : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<vrctest::ScriptedDevices> m_devices;
    QPointer<Device> m_device;

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        m_devices = std::make_unique<vrctest::ScriptedDevices>();
        m_device = vrctest::ScriptedDevices::add(0x40);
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
        QCOMPARE(project.fwVersion(), QString(vrctest::ScriptedDevices::pimoRevision));

        // Without the device the working model's revision is written.
        QCOMPARE(batch.execute(nullptr, script.constData(), nullptr, false), RC_OK);
        QVERIFY(project.readProjectInfo(file));
        QCOMPARE(project.fwVersion(), currentGlobalModel->revision->toString());
        QVERIFY(m_device);
    }

    void cleanupTestCase() { vrctest::ScriptedDevices::removeAll(); }
};

VRC_TEST_MAIN(tst_BatchDevice)
#include "tst_batchdevice.moc"
