// One change of the scaling factor on the Belvanta "Compensator Tuning" page
// with a simulated, configured device selected: the OTP map regenerated, the
// on-the-fly update list built, the write and the read-back queued, and the
// read-back merged on its reply. The PmBus manager and the simulated bus stay
// on this thread: the figure is the whole round, bus included.
#include "BelvantaCompTuningTab.h"
#include "BelvantaPageFixture.h"
#include "CompensatorRecord.h"
#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "MainWindow.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

class BenchBelvantaCompTuning : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.94.42"), true);
        window = std::make_unique<MainWindow>();
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        connect(PmBusManager::instance(), &PmBusManager::readRegistersDone, this,
            [this](void*, const SDeviceId&, const QList<int>& addresses, const QList<int>& values,
                const QString& error) {
                ++readBacks;
                merged
                    = error.isEmpty() && !addresses.isEmpty() && values.size() == addresses.size();
            });
    }

    void cleanupTestCase() { window.reset(); }

    void scalerChange()
    {
        Bench bench(belvanta(R"("otp": {"0x100A": "6"}, "registers": {"VRC_FGFREQ2": "0x001F"})"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        const SDeviceId id(serial, char(0x41), 0);
        emit SlaveManager::instance()->slaveAdded(id.serialNumber, id.address);
        Device* device = DeviceManager::instance()->findDevice(id);
        QVERIFY(device && device->isInitialized());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                box->reject();
        }
        auto* model = qobject_cast<BelvantaDataModel*>(currentGlobalModel->dataModel);
        QVERIFY(model);
        // A base compensator with coefficients, so that the map has register
        // updates to propose.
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
        device->loadConfiguration(*model, InterpretDeviceCache);
        DeviceManager::instance()->selectDevice(device);
        QVERIFY(device->isConfigurationLoaded());
        QVERIFY(window->findChild<BelvantaCompTuningTab*>());

        readBacks = 0;
        QBENCHMARK {
            // QBENCHMARK runs the function again: start from the value set.
            const double factor = model->BaseCompensatorScaler.value() == 1.5 ? 2.5 : 1.5;
            const int before = readBacks;
            model->BaseCompensatorScaler.setValue(factor);
            // Until the read-back's reply has been merged.
            QElapsedTimer waited;
            waited.start();
            while (readBacks == before && waited.elapsed() < 10000)
                QCoreApplication::processEvents();
        }
        QVERIFY(readBacks > 0);
        QVERIFY(merged);
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
    }

private:
    std::unique_ptr<MainWindow> window;
    int readBacks = 0;
    bool merged = false;
};

VRC_TEST_MAIN(BenchBelvantaCompTuning)
#include "bench_belvantacomptuning.moc"
