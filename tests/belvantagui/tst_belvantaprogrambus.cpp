// "Program Configuration" of the Belvanta program page against a simulated
// device through the whole driver stack: what reaches the device's OTP and
// what the user is told, also when programming fails.
#include "BelvantaPageFixture.h"

#include "BelvantaProgramTab.h"
#include "BusTestSupport.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using namespace vrctest;

namespace {

// Answers message boxes only, in order: the page's progress dialog is modal
// too and stays up while the device is programmed.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers) : script(std::move(answers))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            const auto button = script.isEmpty() ? QMessageBox::Ok : script.takeFirst();
            if (QAbstractButton* pressed = box->button(button))
                pressed->click();
            else
                box->reject();
        });
        timer.start(5);
    }

    QStringList titles;

private:
    QList<QMessageBox::StandardButton> script;
    QTimer timer;
};

} // namespace

class TestBelvantaProgramBus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(currentBelvantaModel());
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        DeviceManager::instance()->initialize();
    }

    void programConfiguration_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("written");

        QTest::newRow("otp part") << QByteArray() << "Configuration Programmed" << true;
        QTest::newRow("ram part") << QByteArray(R"("memory": "ram")")
                                  << "Configuration Programmed" << true;
        QTest::newRow("programming fails")
            << QByteArray(R"("faults": [ { "kind": "otpProgramFail", "after": 0, "times": 9 } ])")
            << "Configuration Programming Failed" << false;
    }

    // The configuration goes into the device with its status word last; the
    // reset is declined, so nothing else is sent.
    void programConfiguration()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, title);
        QFETCH(bool, written);
        const QString serial = familytest::serial;
        bustest::BusFixture bus(bustest::scenario({ bustest::adapter(serial,
            "Tarvell-Ver-1.10.0", familytest::belvanta(fields), R"(, "responseDelayUs": 0)") }));
        QVERIFY(bus.open(serial).isEmpty());
        auto& sim = static_cast<SimulatedFamilyDevice&>(*bus.sim.adapter(serial)->device(0x41));

        QTabWidget tabs;
        auto* page = new BelvantaProgramTab(&tabs, getGlobalModel(4, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
        {
            DialogAnswerer declines;
            emit SlaveManager::instance()->slaveAdded(serial, char(0x41));
        }
        Device* device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(0x41), 0));
        QVERIFY(device && device->isInitialized());
        device->setFwSupported(true);
        DeviceManager::instance()->selectDevice(device);
        QVERIFY(page->pbProgramConfiguration->isEnabled());
        const SDeviceInfo info = device->getDeviceInfo();
        const RomFileLayout layout(info.mfrModel, info.mfrRevision);
        const int status = layout.getParamStatusAddress();

        BoxAnswerer answerer({ QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok });
        QSignalSpy writes(PmBusManager::instance(), &PmBusManager::writeOtpConfigQueue);
        QSignalSpy resets(PmBusManager::instance(), &PmBusManager::softwareResetQueue);
        page->pbProgramConfiguration->click();
        QTRY_VERIFY_WITH_TIMEOUT(answerer.titles.size() >= 2, 20000);
        QCOMPARE(answerer.titles.at(0), QStringLiteral("Configuration Programming Warning"));
        QCOMPARE(answerer.titles.at(1), title);
        QCOMPARE(writes.count(), 1);
        const auto addresses = writes.at(0).at(2).value<QList<int>>();
        const auto values = writes.at(0).at(3).value<QList<int>>();
        QVERIFY(addresses.size() > 1);
        QCOMPARE(addresses.last(), status);
        if (written) {
            for (int i = 0; i < addresses.size(); ++i)
                QCOMPARE(sim.otp().word(addresses.at(i)), values.at(i));
            QVERIFY(page->core()->pendingOtpData.isEmpty());
        } else {
            QVERIFY(sim.otp().word(status) != values.last());
            QVERIFY(!page->core()->pendingOtpData.isEmpty());
        }
        QCOMPARE(resets.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(page->core()->progressDialog()->isHidden(), 5000);
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x41));
    }
};

QTEST_MAIN(TestBelvantaProgramBus)
#include "tst_belvantaprogrambus.moc"
