#include "BelvantaPowerFixture.h"

#include "BelvantaCompensatorTab.h"
#include "BelvantaPowerTab.h"
#include "BelvantaPowerTab_user.h"
#include "Globals.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace vrctest;

// The Belvanta "Power Stage" pages and the compensation page: the user
// page's refresh on a device's new information, and building the expert
// page and the page that stacks the five compensator editors.
class BenchBelvantaPower : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel();
        QVERIFY(model);
        // The first build loads the forms' pictures; the program pays it once.
        QElapsedTimer timer;
        timer.start();
        BelvantaCompensatorTab page(nullptr, getGlobalModel(4, false));
        BelvantaPowerTab expert(nullptr, model);
        qInfo("first build: %.1f ms", timer.nsecsElapsed() / 1e6);
    }

    void userRefreshOnDeviceInfoChanged()
    {
        model->VOutPinConfig.setValue(1);
        model->CompPinConfig.setValue(2);
        model->compScalings[5].setValue(1.5);
        PageInTabs<BelvantaPowerTab_user> fixture(model);
        SelectedBelvantaDevice device;
        device.setPreConfigured(true);
        device.setStraps((1 << 4) | (1 << 5), 3, 5);
        device.select();
        QBENCHMARK {
            emit DeviceManager::instance()->deviceInfoChanged(device.device);
        }
        QVERIFY(fixture.page->lCapacitorDetails->text().contains(QStringLiteral("Scaling")));
    }

    void constructExpertPage()
    {
        QBENCHMARK {
            BelvantaPowerTab page(nullptr, model);
            QCOMPARE(page.swCapacitors->count(), 5);
        }
    }

    void constructCompensationPage()
    {
        QBENCHMARK {
            BelvantaCompensatorTab page(nullptr, getGlobalModel(4, false));
            QCOMPARE(page.swCompensators->count(), 5);
        }
    }

private:
    BelvantaDataModel* model = nullptr;
};

VRC_TEST_MAIN(BenchBelvantaPower)
#include "bench_belvantapower.moc"
