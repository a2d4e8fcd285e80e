// The user "Power Stage" page against a simulated Belvanta device: the strap
// registers of the scenario reach the profile through identification, and a
// re-sense of the pins (a virtual OTP sequence) through its reply. The PmBus
// manager stays on this thread, so a request runs to its reply at once.
#include "BelvantaPageFixture.h"
#include "BelvantaPinTab.h"
#include "BelvantaPowerTab_user.h"
#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "MainWindow.h"
#include "SlaveManager.h"
#include "StrapDeviceSupport.h"

#include "TestEnvironment.h"
#include <QMessageBox>

#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

class TestBelvantaPowerDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.94.42"), true);
        window = std::make_unique<MainWindow>();
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
    }

    void cleanupTestCase()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        for (Device* device : DeviceManager::instance()->getDevices(true)) {
            const SDeviceId& id = device->getDeviceId();
            emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
        }
        window.reset();
    }

    void strapsOfTheDiscoveredDevice()
    {
        auto* page = window->findChild<BelvantaPowerTab_user*>();
        QVERIFY(page);
        auto* model = qobject_cast<BelvantaDataModel*>(currentGlobalModel->dataModel);
        QVERIFY(model);
        Bench bench(belvanta(strapDevice));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        Device* device = discoverSelected(0x41);
        QVERIFY(device);
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        QCOMPARE(page->lRVSet->text(),
            QStringLiteral("[Index: 7 (E96)] %1V").arg(model->vOutCmds[7].value()));
        QCOMPARE(page->lRTune->text(),
            QStringLiteral("[Index: 3 (E96)] Comp%1 scaled by %2")
                .arg(model->compSelections[3].value())
                .arg(model->compScalings[3].value()));

        // After a re-sense the indexes come from the VOTP.
        device->loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        auto* pins = window->findChild<BelvantaPinTab*>();
        QVERIFY(pins);
        pins->refreshUi();
        QVERIFY(pins->pbResensePins->isEnabled());
        pins->on_pbResensePins_clicked();
        QCOMPARE(page->lRVSet->text(),
            QStringLiteral("[Index: N/A (VOTP)] %1V").arg(model->vOutCmds[7].value()));
        QVERIFY2(page->lRTune->text().startsWith(QStringLiteral("[Index: N/A (Tuning)] Comp")),
            qPrintable(page->lRTune->text()));
    }

private:
    std::unique_ptr<MainWindow> window;
};

VRC_TEST_MAIN(TestBelvantaPowerDevice)
#include "tst_belvantapowerdevice.moc"
