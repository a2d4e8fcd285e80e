#include "PimoPageFixture.h"

#include "CompTuningPageCore.h"
#include "CompensatorRecord.h"
#include "MonitoringTestSupport.h"
#include "ParkedWorkers.h"
#include "PimoCompTuningTab.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

using namespace vrctest;

// One change of the scaling factor on the "Compensator Tuning" page with a
// selected device whose configuration is loaded: the OTP map regenerated, the
// on-the-fly update list built and the write and read-back queued, all on the
// GUI thread (the PMBus manager is parked, so the bus plays no part).
class BenchPimoCompTuning : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentPimoModel();
        QVERIFY(model);
        startDeviceListWithParkedWorkers(parked);
        connect(PmBusManager::instance(), &PmBusManager::writeRegistersQueue, this,
            [this](void*, const SDeviceId&, const QList<int>& addresses) {
                ++writes;
                updates = addresses.size();
            });
        // A base compensator in use with coefficients, so that the map has
        // register updates to propose.
        model->BaseCompensator.setValue(0);
        SCompComp& base = *model->compensatorList.at(0);
        for (CompensatorRecord* record : { &base.ccmRecord, &base.trzRecord }) {
            record->KP.setValue(1);
            record->RegKP.setValue(1000);
            record->RegKI.setValue(500);
            record->RegKD.setValue(200);
            record->RegTD1.setValue(10);
        }
        model->recalculate();
    }

    void scalerChange()
    {
        const SDeviceId id(QStringLiteral("RM6COM0002"), 0x41, 0);
        emit SlaveManager::instance()->slaveAdded(id.serialNumber, id.address);
        emit PmBusManager::instance()->discoverDeviceDone(
            DeviceManager::instance(), id, monitoringtest::pimoRecord(true, false), QString());
        Device* device = DeviceManager::instance()->findDevice(id);
        QVERIFY(device);
        device->createDataModel();
        device->loadConfiguration(*model, InterpretDeviceCache);
        DeviceManager::instance()->selectDevice(device);

        QTabWidget tabs;
        auto* page = new PimoCompTuningTab(&tabs, getGlobalModel(5, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        writes = 0;
        model->BaseCompensatorScaler.setValue(3);
        qInfo("warm-up: %d writes, loaded %d, selected %d, scaler %g", writes,
            int(device->isConfigurationLoaded()),
            int(DeviceManager::instance()->getSelectedDevice() == device),
            model->BaseCompensatorScaler.value());
        QVERIFY(writes == 1);
        double factor = 1.5;
        QBENCHMARK {
            factor = factor == 1.5 ? 2.5 : 1.5;
            model->BaseCompensatorScaler.setValue(factor);
        }
        QVERIFY(writes > 0);
        qInfo("register updates per change: %d", updates);
        QVERIFY(updates > 0);
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
    }

private:
    QThread parked;
    PimoDataModel* model = nullptr;
    int writes = 0;
    int updates = 0;
};

VRC_TEST_MAIN(BenchPimoCompTuning)
#include "bench_pimocomptuning.moc"
