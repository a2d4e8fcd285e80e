// The user "Power Stage" page against a simulated Pimo device: the pin-strap
// registers of the scenario reach the page through discovery. The PmBus
// manager stays on this thread, so discovery runs to its reply at once.
#include "Device.h"
#include "DeviceManager.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PimoPowerTab_user.h"
#include "SimulatedPimoFixture.h"
#include "SlaveManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

class TestPimoPageDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        window = std::make_unique<MainWindow>();
        // The simulated devices' own code, once the window has named the
        // settings.
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
    }

    void cleanupTestCase()
    {
        removeAllDevices();
        window.reset();
    }

    // Stored configuration (parameter status and VRC_FGFREQ2), RVSet at index 5 and RTune
    // at index 3, both E96 and known; the index fields as this firmware places them.
    void discoveredPinStrapsReachThePage()
    {
        const int address = 0x40;
        Bench bench(pimo(R"("registers": {"VRC_FGFREQ2": "0x0100",
            "CMC_MFR_PIN_CONFIG": "0x3C", "CMC_RVSET_RTUNE_INDECES": "0x00A3"})",
            address));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QVERIFY(discoverSimulatedPimo(bench, address));

        auto* page = window->findChild<PimoPowerTab_user*>();
        QVERIFY(page);
        auto* model = qobject_cast<PimoDataModel*>(currentGlobalModel->dataModel);
        QVERIFY(model);
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        QTRY_COMPARE(page->lRVSet->text(),
            QStringLiteral("[Index: 5 (E96)] %1V").arg(model->vOutCmds[5].value()));
        QCOMPARE(page->lRTune->text(),
            QStringLiteral("[Index: 3 (E96)] Comp%1 scaled by %2")
                .arg(model->compSelections[3].value())
                .arg(model->compScalings[3].value()));
    }

private:
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(TestPimoPageDevice)
#include "tst_pimopagedevice.moc"
