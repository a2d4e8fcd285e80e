// Re-sensing the strap pins of a simulated Belvanta device from the "Pin"
// page. The PmBus manager stays on this thread, so a request runs to its
// reply before the call returns.
#include "BelvantaPageFixture.h"
#include "BelvantaPinTab.h"
#include "BusyState.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "MainWindow.h"
#include "PmBusManager.h"
#include "SlaveManager.h"
#include "StrapDeviceSupport.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

namespace {

void removeAllDevices()
{
    for (Device* device : DeviceManager::instance()->getDevices(true)) {
        const SDeviceId& id = device->getDeviceId();
        emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
    }
}

} // namespace

class TestBelvantaPinResense : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RM6430L02"), QStringLiteral("RevB 00.94.42"), true);
        // Sees the busy state as the reply arrives, before the page does.
        connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
            [this] { busyAtReply = applicationBusyCount(); });
        window = std::make_unique<MainWindow>();
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        page = window->findChild<BelvantaPinTab*>();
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
        Bench bench(belvanta(strapDevice));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        Device* device = discoverSelected(0x41);
        QVERIFY(device);
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>7 (E96)</b>"));
        QCOMPARE(page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>3 (E96)</b>"));
        QVERIFY(!page->pbResensePins->isEnabled());
        device->loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        page->refreshUi();
        QVERIFY(page->pbResensePins->isEnabled());

        DialogAnswerer answerer;
        QSignalSpy requests(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceQueue);
        QTest::mouseClick(page->pbResensePins, Qt::LeftButton);
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.at(0).at(0).value<void*>(), static_cast<void*>(page));
        QCOMPARE(requests.at(0).at(1).value<SDeviceId>().address, char(0x41));
        const auto image = requests.at(0).at(2).value<QMap<int, int>>();
        QVERIFY(!image.isEmpty());
        QCOMPARE(busyAtReply, 1);
        QCOMPARE(applicationBusyCount(), 0);
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>N/A (VOTP)</b>"));
        QCOMPARE(page->lDetectedConfig1->text(), QStringLiteral("RTune Index: <b>N/A (Tuning)</b>"));
    }

    void resenseFails()
    {
        Bench bench(belvanta(strapDevice + R"(, "votp": {"requests": [0, 1]},
            "faults": [{"kind": "votpStall"}])"));
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        Device* device = discoverSelected(0x41);
        QVERIFY(device);
        device->loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        QTest::ignoreMessage(QtWarningMsg,
            "Re-sense pins failed with error: Virtual OTP sequence timed out!");
        page->on_pbResensePins_clicked();
        QCOMPARE(busyAtReply, 1);
        QCOMPARE(applicationBusyCount(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Re-sense Pins Failed"));
        QCOMPARE(answerer.seen().at(0).text, QStringLiteral("Re-sense pins failed"));
        QCOMPARE(page->lDetectedConfig0->text(), QStringLiteral("RVSet Index: <b>7 (E96)</b>"));
    }

    void withoutDeviceNothingIsSent()
    {
        QVERIFY(!page->pbResensePins->isEnabled());
        QSignalSpy requests(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceQueue);
        page->on_pbResensePins_clicked();
        QCOMPARE(requests.count(), 0);
        QCOMPARE(applicationBusyCount(), 0);
    }

    void anotherRequestersReplyIsIgnored()
    {
        DialogAnswerer answerer;
        setApplicationBusy(true);
        int other = 0;
        emit PmBusManager::instance()->virtualOtpSequenceDone(&other,
            SDeviceId(serial, char(0x41), 4), {}, {}, SDeviceInfo(),
            QStringLiteral("Virtual OTP sequence timed out!"));
        QCOMPARE(applicationBusyCount(), 1);
        setApplicationBusy(false);
        QVERIFY(answerer.seen().isEmpty());
    }

private:
    std::unique_ptr<MainWindow> window;
    BelvantaPinTab* page = nullptr;
    int busyAtReply = -1;
};

QTEST_MAIN(TestBelvantaPinResense)
#include "tst_belvantapinresense.moc"
