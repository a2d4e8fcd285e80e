// The program page's STATUS_WORD check against a simulated Pimo device. The PMBus manager stays on
// this thread, so every request runs to its reply at once.
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "PimoDataModel.h"
#include "PimoProgramTab.h"
#include "SimulatedPimoFixture.h"

#include <QWizard>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

class TestPimoProgramSimulated : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        window = std::make_unique<MainWindow>();
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        page = window->findChild<PimoProgramTab*>();
        QVERIFY(page);
    }

    void cleanup() { removeAllDevices(); }

    void cleanupTestCase() { window.reset(); }

    void powerGoodLostRefusesTheWizard()
    {
        Bench bench(pimo(R"("registers": {"VRC_FGFREQ2": "0x0100"})", 0x40));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        Device* device = discoverSimulatedPimo(bench, 0x40);
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(0);
        currentGlobalModel->dataModel->TcmpMode.setValue(0);
        bench.device(0x40).setPowerGood(false);
        // The offer to read the device's stored configuration may come too.
        const auto answer = DialogAnswer::call([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            box->button(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok)->click();
        });
        DialogAnswerer answerer;
        answerer << answer << answer;
        page->pbCalibrateCurrent->click();
        const auto refusals = [&answerer] {
            int count = 0;
            for (const SeenDialog& seen : answerer.seen())
                count += seen.title == QLatin1String("Device Not Running");
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(refusals(), 1, 10000);
        QVERIFY(page->findChildren<QWizard*>().isEmpty());
    }

private:
    std::unique_ptr<MainWindow> window;
    PimoProgramTab* page = nullptr;
};

QTEST_MAIN(TestPimoProgramSimulated)
#include "tst_pimoprogramsimulated.moc"
