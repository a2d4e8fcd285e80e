#include "BatchMode.h"

#include "BoardManager.h"
#include "DeviceSecrets.h"
#include "Ftdi_i2c.h"
#include "SimulatedAdapter.h"
#include "Simulation.h"
#include "SimulationScenario.h"

#include "ConfigFile.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "DeviceWindowSupport.h"
#include "GlobalModelRecords.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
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

    // The borrowed device's adapter belongs to the board manager: a run never
    // closes it and gives it back at the board manager's speed.
    void adapterStaysWithTheBoardManager()
    {
        QString error;
        QFile scenario(QStringLiteral(VRC_BATCH_SCENARIO));
        QVERIFY(scenario.open(QIODevice::ReadOnly));
        const QByteArray text = scenario.readAll();
        SimulationFixture sim(text);
        QVERIFY2(sim.isValid(), qPrintable(sim.error()));
        SimulationScenario parsed;
        QVERIFY(SimulationScenario::fromJson(text, parsed, error));
        DeviceSecrets::setRunValues(parsed.secrets);
        const QString serial = QString::fromLatin1(vrctest::ScriptedDevices::adapter);
        BoardManager::instance()->setI2cSpeed(100000);
        ftdiI2cOpenDevice(serial, 100000, false, error, false);
        QVERIFY(error.isEmpty());
        const int boardSpeed = sim.adapter(serial)->i2cSpeedCode();
        const int listed = DeviceManager::instance()->getDevices(true).size();

        BatchMode batch;
        QCOMPARE(batch.execute(nullptr, "pmbus_write VOUT_COMMAND 0x0200 word; device_unselect",
                     nullptr, true),
            RC_OK);
        QVERIFY(ftdiI2cIsDeviceOpen(serial));
        QCOMPARE(sim.adapter(serial)->i2cSpeedCode(), boardSpeed);

        // A device the script selects is the run's own: released at the end,
        // never listed, and the adapter is given back.
        QCOMPARE(batch.execute(nullptr, "device_select RM6COM0001:0x41; "
                                        "pmbus_write VOUT_COMMAND 0x0100 word",
                     nullptr, true),
            RC_OK);
        QVERIFY(ftdiI2cIsDeviceOpen(serial));
        QCOMPARE(sim.adapter(serial)->i2cSpeedCode(), boardSpeed);
        QCOMPARE(DeviceManager::instance()->getDevices(true).size(), listed);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), m_device.data());
        ftdiI2cCloseDevice(serial, error);
        DeviceSecrets::setRunValues({});
    }

    // Events run during a long computation may remove the borrowed device;
    // the next device command then fails instead of using it.
    void removedDeviceFailsTheNextCommand()
    {
        QPointer<Device> doomed = vrctest::ScriptedDevices::add(0x42);
        QVERIFY(doomed);
        DeviceManager::instance()->selectDevice(doomed.data());
        QTimer::singleShot(0, [] { vrctest::ScriptedDevices::remove(0x42); });
        BatchMode batch;
        const eBatchRC code = batch.execute(nullptr,
            "stop_on_error false; "
            "print_value (function(t){while(Date.now()-t<500){} return 1})(Date.now()); "
            "pmbus_write VOUT_COMMAND 0x0200 word",
            nullptr, true);
        QVERIFY(doomed.isNull());
        QCOMPARE(code, RC_ERR_REQUIRES_DEVICE);
        QVERIFY(batch.getOutput().contains(QStringLiteral("This command requires a current device")));
        QVERIFY(m_device);
        DeviceManager::instance()->selectDevice(m_device.data());
    }

    // A borrowed device in its bootloader takes the image's identity through
    // the list's update of its record (the PMBus thread reads records under
    // the list's lock), which announces the change.
    void borrowedBootloaderDeviceTakesTheImagesIdentity()
    {
        QFile scenario(QStringLiteral(VRC_BATCH_SCENARIO));
        QVERIFY(scenario.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(scenario.readAll()).object();
        QJsonArray adapters = root.value(QLatin1String("adapters")).toArray();
        QJsonObject first = adapters.at(0).toObject();
        QJsonArray devices = first.value(QLatin1String("devices")).toArray();
        QJsonObject pimo = devices.at(1).toObject();
        pimo.insert(QStringLiteral("mode"), QStringLiteral("bootloader"));
        devices.replace(1, pimo);
        first.insert(QStringLiteral("devices"), devices);
        adapters.replace(0, first);
        root.insert(QStringLiteral("adapters"), adapters);
        const QByteArray text = QJsonDocument(root).toJson();
        SimulationFixture sim(text);
        QVERIFY2(sim.isValid(), qPrintable(sim.error()));
        SimulationScenario parsed;
        QString error;
        QVERIFY(SimulationScenario::fromJson(text, parsed, error));
        DeviceSecrets::setRunValues(parsed.secrets);
        const QString serial = QString::fromLatin1(vrctest::ScriptedDevices::adapter);
        ftdiI2cOpenDevice(serial, 100000, false, error, false);
        QVERIFY(error.isEmpty());

        // In its bootloader the device names only its family.
        const int bootloader = 0x0F;
        SDeviceInfo loader = vrctest::ScriptedDevices::pimo(bootloader);
        loader.isFirmware = false;
        loader.mfrModel.clear();
        loader.mfrRevision.clear();
        loader.registers.clear();
        QPointer<Device> device = vrctest::ScriptedDevices::add(bootloader, loader);
        QVERIFY(device);
        DeviceManager::instance()->selectDevice(device.data());

        const QString model = QStringLiteral("RD5401P01");
        const QString revision = QString::fromLatin1(vrctest::ScriptedDevices::pimoRevision);
        const int word = RomFileLayout(model, revision).firmware.value(0).first + 0x10;
        const QString file = vrctest::freshDir(QStringLiteral("rom")) + QStringLiteral("/f.rom");
        RomFile rom;
        QVERIFY2(rom.save(file, { { word, 0x1234 } }, model, revision, QString()),
            qPrintable(rom.getError()));
        QList<const Device*> announced;
        const QMetaObject::Connection watch = connect(DeviceManager::instance(),
            &DeviceManager::deviceInfoChanged, this,
            [&announced](const Device& changed) { announced << &changed; });
        BatchMode batch;
        const QByteArray script
            = QStringLiteral("skip_reset true; program_firmware %1").arg(file).toUtf8();
        const eBatchRC code = batch.execute(nullptr, script.constData(), nullptr, true);
        disconnect(watch);
        QVERIFY2(code == RC_OK, qPrintable(batch.getOutput()));
        QVERIFY(device);
        QCOMPARE(device->getDeviceInfo().mfrModel, model);
        QCOMPARE(device->getDeviceInfo().mfrRevision, revision);
        QCOMPARE(announced, QList<const Device*> { device.data() });

        vrctest::ScriptedDevices::remove(bootloader);
        DeviceManager::instance()->selectDevice(m_device.data());
        ftdiI2cCloseDevice(serial, error);
        DeviceSecrets::setRunValues({});
    }

    void cleanupTestCase() { vrctest::ScriptedDevices::removeAll(); }
};

VRC_TEST_MAIN(tst_BatchDevice)
#include "tst_batchdevice.moc"
