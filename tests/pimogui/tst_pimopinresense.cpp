// Re-sensing the strap pins of a simulated Pimo device from the "Pin" page.
// The PmBus manager stays on this thread, so a request runs to its reply
// before the call returns.
#include "BusyState.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "MainWindow.h"
#include "PimoPageFixture.h"
#include "PimoPinTab.h"
#include "PmBusManager.h"
#include "SimulatedPimoFixture.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

namespace {

// Stored configuration, RVSet index 5 and RTune index 3, both E96 and known.
const QByteArray strapRegisters = R"("registers": {"VRC_FGFREQ2": "0x0100",
    "CMC_MFR_PIN_CONFIG": "0x3C", "CMC_RVSET_RTUNE_INDECES": "0x00A3"})";

} // namespace

class TestPimoPinResense : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RD5401P01"), QStringLiteral("RevA 01.02.70"), true);
        // Sees the busy state as the reply arrives, before the page does.
        connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
            [this] { busyAtReply = applicationBusyCount(); });
        window = std::make_unique<MainWindow>();
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        page = window->findChild<PimoPinTab*>();
        QVERIFY(page);
    }

    void cleanup()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        removeAllDevices();
        busyAtReply = -1;
    }

    void cleanupTestCase() { window.reset(); }

    void resenseSucceeds()
    {
        Bench bench(pimo(strapRegisters, 0x40));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        Device* device = discoverSimulatedPimo(bench, 0x40);
        QVERIFY(device);
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>5 (E96)</b>"));
        QVERIFY(!page->pbResensePins->isEnabled());
        device->loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        page->refreshUi();
        QVERIFY(page->pbResensePins->isEnabled());

        DialogAnswerer answerer;
        QSignalSpy requests(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceQueue);
        QTest::mouseClick(page->pbResensePins, Qt::LeftButton);
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.at(0).at(0).value<void*>(), static_cast<void*>(page));
        const auto image = requests.at(0).at(2).value<QMap<int, int>>();
        QVERIFY(!image.isEmpty());
        QCOMPARE(busyAtReply, 1);
        QCOMPARE(applicationBusyCount(), 0);
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>N/A (VOTP)</b>"));
        QCOMPARE(page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>N/A (VOTP)</b>"));
    }

    void resenseFails()
    {
        Bench bench(pimo(strapRegisters + R"(, "votp": {"requests": [0, 1]},
            "faults": [{"kind": "votpStall"}])",
            0x40));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        Device* device = discoverSimulatedPimo(bench, 0x40);
        QVERIFY(device);

        // The device holds a stored configuration, so the offer to read it may
        // come before or after the failure box: decline it.
        const auto answer = DialogAnswer::call([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            const bool offer = box->windowTitle() == QStringLiteral("Read from device storage ?");
            box->button(offer ? QMessageBox::No : QMessageBox::Ok)->click();
        });
        DialogAnswerer answerer;
        answerer << answer << answer;
        page->on_pbResensePins_clicked();
        QCOMPARE(busyAtReply, 1);
        QCOMPARE(applicationBusyCount(), 0);
        QStringList failures;
        for (const auto& seen : answerer.seen()) {
            if (seen.title == QStringLiteral("Re-sense Pins Failed"))
                failures << seen.text;
            else
                QCOMPARE(seen.title, QStringLiteral("Read from device storage ?"));
        }
        QCOMPARE(failures, QStringList { QStringLiteral("Re-sense pins failed") });
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>5 (E96)</b>"));
    }

    void anotherRequestersReplyIsIgnored()
    {
        DialogAnswerer answerer;
        setApplicationBusy(true);
        int other = 0;
        emit PmBusManager::instance()->virtualOtpSequenceDone(&other,
            SDeviceId(serial, char(0x40), 5), {}, {}, SDeviceInfo(),
            QStringLiteral("Virtual OTP sequence timed out!"));
        QCOMPARE(applicationBusyCount(), 1);
        setApplicationBusy(false);
        QVERIFY(answerer.seen().isEmpty());
    }

    // A device whose own configuration cannot give an image: nothing is sent
    // and the box names the reason.
    void nothingSentWithoutAnImage()
    {
        SelectedPimoDevice device;
        device.select();
        QVERIFY(!device.device.getOtpMap());
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        QSignalSpy requests(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceQueue);
        page->on_pbResensePins_clicked();
        QCOMPARE(requests.count(), 0);
        QCOMPARE(applicationBusyCount(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Re-sense Pins Failed"));
        QVERIFY(!answerer.seen().at(0).text.isEmpty());
    }

private:
    std::unique_ptr<MainWindow> window;
    PimoPinTab* page = nullptr;
    int busyAtReply = -1;
};

QTEST_MAIN(TestPimoPinResense)
#include "tst_pimopinresense.moc"
