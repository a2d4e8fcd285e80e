#include "Device.h"
#include "DeviceImageServices.h"
#include "DeviceManager.h"
#include "GlobalModelRecords.h"
#include "ParkedWorkers.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PmBusManager.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QThread>
#include <QtTest>

// What the device layer tells the family read roads: a device's record and
// whether a model is a listed device's own model with its configuration
// loaded. The slave and PmBus managers sit on a thread that never runs.
class TestDeviceReadRoads : public QObject {
    Q_OBJECT

    QThread m_parked;
    const QString m_serial = QStringLiteral("RM6COM0001");

    static DeviceManager* dm() { return DeviceManager::instance(); }

    static SDeviceInfo pimo()
    {
        SDeviceInfo info;
        info.deviceType = 5;
        info.isFirmware = true;
        info.isOtp = true;
        info.mfrModel = QStringLiteral("RD5401P01");
        info.mfrRevision = QStringLiteral("RevA 01.02.70");
        info.mfrSerial = QStringLiteral("AB12-CD-EF-GH-IJ");
        return info;
    }

    Device* addDevice(int address, const SDeviceInfo& info)
    {
        const SDeviceId id(m_serial, char(address), 0);
        emit SlaveManager::instance()->slaveAdded(m_serial, char(address));
        emit PmBusManager::instance()->discoverDeviceDone(dm(), id, info, QString());
        return dm()->findDevice(id);
    }

private slots:
    void initTestCase()
    {
        initializeGlobalModels();
        globalDeviceModel.setValue(QStringLiteral("RD5401P01"));
        startDeviceListWithParkedWorkers(m_parked);
    }

    void deviceFacts()
    {
        SDeviceInfo info = pimo();
        info.registers.insert(0x1234, 7);
        const ImageServices& services = ImageServices::instance();
        const SImageDeviceFacts facts = services.deviceFacts(info);
        QCOMPARE(facts.deviceType, 5);
        QCOMPARE(facts.revision, info.mfrRevision);
        QCOMPARE(facts.serial, info.mfrSerial);
        QCOMPARE(facts.phaseCount, info.getPhaseCount());
        QCOMPARE(services.registerImage(info).value(0x1234), 7);
    }

    // Only a listed device's own model counts, once its configuration is
    // loaded, whichever device is selected.
    void loadedDeviceModel()
    {
        Device* first = addDevice(0x40, pimo());
        Device* second = addDevice(0x41, pimo());
        QVERIFY(first && second);
        first->createDataModel();
        second->createDataModel();
        CommonDataModel* own = first->getDataModel();
        QVERIFY(own);
        // The device's own model is set up for its catalogue model.
        QCOMPARE(own->modelName(), QStringLiteral("RD5401P01"));
        const ImageServices& services = ImageServices::instance();
        QVERIFY(!services.isLoadedDeviceModel(*own, 5));

        PimoDataModel working(DEVICE_MODEL);
        working.setup(QStringLiteral("RD5401P01"));
        first->loadConfiguration(working, InterpretDeviceCache);
        dm()->selectDevice(second);
        QVERIFY(services.isLoadedDeviceModel(*own, 5));
        QVERIFY(!services.isLoadedDeviceModel(working, 5));
        QVERIFY(!services.isLoadedDeviceModel(*second->getDataModel(), 5));
    }
};

VRC_TEST_MAIN(TestDeviceReadRoads)
#include "tst_devicereadroads.moc"
