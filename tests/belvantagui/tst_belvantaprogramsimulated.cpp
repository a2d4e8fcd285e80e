// The Belvanta program page's device utilities against simulated devices
// through the whole driver stack: diagnostics with a device that NAKs, the
// software reset that fails, and Empty RAM on a RAM part whose memory holds
// random data. The PMBus manager stays on this thread and serves each
// request when the event loop runs.
#include "BelvantaPageFixture.h"

#include "BelvantaOtpMap.h"
#include "BelvantaProgramTab.h"
#include "BusTestSupport.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "LogCapture.h"
#include "PmBusManager.h"
#include "ProgramPageCore.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const QString model = QStringLiteral("RM6430L02");
const QString simulatedRevision = QStringLiteral("RevB 00.94.42");

// Answers message boxes only, in order, noting their titles and texts: the
// page's progress dialog is modal too and stays up while the device works.
class NotingBoxAnswerer : public QObject {
public:
    explicit NotingBoxAnswerer(QList<QMessageBox::StandardButton> answers = {})
        : script(std::move(answers))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            texts << box->text();
            const auto button = script.isEmpty() ? QMessageBox::No : script.takeFirst();
            if (QAbstractButton* pressed = box->button(button))
                pressed->click();
            else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        });
        timer.start(5);
    }

    QStringList titles;
    QStringList texts;

private:
    QList<QMessageBox::StandardButton> script;
    QTimer timer;
};

// Every adapter command addressed to the device fails from now on.
SimFailure nakFor(int address)
{
    SimFailure f = bustest::nak(33, QString(), -1);
    f.pattern = QRegularExpression(QStringLiteral("^(i[wrq]_|icd|ius)(%1|%2)")
                                       .arg(address, 2, 16, QLatin1Char('0'))
                                       .arg(address << 1, 2, 16, QLatin1Char('0')),
        QRegularExpression::CaseInsensitiveOption);
    return f;
}

} // namespace

class TestBelvantaProgramSimulated : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;

    static Device* discover(int address)
    {
        DialogAnswerer declines;
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        Device* device = DeviceManager::instance()->findDevice(SDeviceId(serial, char(address), 0));
        return device && device->isInitialized() ? device : nullptr;
    }

    static void forget(int address)
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(address));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(currentBelvantaModel(model));
        familytest::setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        familytest::setSecret(QStringLiteral("softwareResetTrigger"), QStringLiteral("C0DE"));
        DeviceManager::instance()->initialize();
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), getGlobalModel(4, false));
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
    }

    void cleanup()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        for (int address : { 0x41, 0x44, 15 })
            forget(address);
        page->core()->hideProgress();
    }

    void cleanupTestCase() { tabs.reset(); }

    // One device NAKs its diagnostics reads: its images stay out of the
    // dump, and the report names it.
    void diagnosticsWithAFailingDevice()
    {
        bustest::BusFixture bus(bustest::scenario({ bustest::adapter(serial, "Tarvell-Ver-1.10.0",
            familytest::belvanta({}, 0x41) + ", " + familytest::belvanta({}, 0x44),
            R"(, "responseDelayUs": 0)") }));
        QVERIFY(bus.open(serial).isEmpty());
        QVERIFY(discover(0x41));
        QVERIFY(discover(0x44));
        bus.inject(serial, nakFor(0x44));

        NotingBoxAnswerer answerer;
        LogCapture log;
        page->pbLogDiagnostics->click();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.titles.size(), 1, 60000);
        QVERIFY(answerer.titles.at(0).startsWith(QStringLiteral("Diagnostics information logged")));
        QVERIFY2(answerer.texts.at(0).contains(
                     QStringLiteral("Diagnostics could not be collected from:\nRM6COM0001:0x44: ")),
            qPrintable(answerer.texts.at(0)));
        QVERIFY(!answerer.texts.at(0).contains(QStringLiteral("RM6COM0001:0x41")));
        QCOMPARE(log.count(QStringLiteral("--- DEVICE ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 1);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE REGISTER DATA ---")), 1);
        QVERIFY(page->core()->progressDialog()->isHidden());
    }

    void softwareReset_data()
    {
        QTest::addColumn<bool>("naked");
        QTest::newRow("answered") << false;
        QTest::newRow("NAKed") << true;
    }

    // Success shows nothing; a failure is logged and shown.
    void softwareReset()
    {
        QFETCH(bool, naked);
        bustest::BusFixture bus(bustest::scenario({ bustest::adapter(
            serial, "Tarvell-Ver-1.10.0", familytest::belvanta(), R"(, "responseDelayUs": 0)") }));
        QVERIFY(bus.open(serial).isEmpty());
        Device* device = discover(0x41);
        QVERIFY(device);
        DeviceManager::instance()->selectDevice(device);
        if (naked)
            bus.inject(serial, nakFor(0x41));

        NotingBoxAnswerer answerer;
        LogCapture log;
        QSignalSpy done(PmBusManager::instance(), &PmBusManager::softwareResetDone);
        QVERIFY(QMetaObject::invokeMethod(page, "on_pbSoftwareReset_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000);
        QCOMPARE(done.at(0).at(4).toString().isEmpty(), !naked);
        // The page takes the reply before the spy does: any box has been answered.
        QCOMPARE(answerer.titles.size(), naked ? 1 : 0);
        if (naked) {
            QCOMPARE(answerer.titles.at(0), QStringLiteral("Software Reset Failed"));
            QCOMPARE(answerer.texts.at(0), QStringLiteral("Software reset failed"));
            QVERIFY(log.contains(QStringLiteral("Software reset failed with error")));
        }
    }

    void calibrateCurrentNeedsPowerGood_data()
    {
        QTest::addColumn<bool>("powerGood");
        QTest::newRow("power good") << true;
        QTest::newRow("PGOOD off") << false;
    }

    // The STATUS_WORD the device answers decides whether the wizard opens.
    void calibrateCurrentNeedsPowerGood()
    {
        QFETCH(bool, powerGood);
        const BelvantaOtpMap* map = qobject_cast<BelvantaOtpMap*>(getGlobalModel(4, false)->otpMap);
        QVERIFY(map);
        // A stored configuration: the parameter status and a programmed
        // switching frequency.
        const QByteArray fields
            = QStringLiteral(
                R"("otp": { "0x%1": "0x0006" }, "registers": {"VRC_FGFREQ2": "0x0100"})")
                  .arg(map->PARAM_STATUS.startAddress(), 4, 16, QLatin1Char('0'))
                  .toLatin1();
        bustest::BusFixture bus(bustest::scenario({ bustest::adapter(serial, "Tarvell-Ver-1.10.0",
            familytest::belvanta(fields), R"(, "responseDelayUs": 0)") }));
        QVERIFY(bus.open(serial).isEmpty());
        auto& sim = static_cast<SimulatedFamilyDevice&>(*bus.sim.adapter(serial)->device(0x41));
        Device* device = discover(0x41);
        QVERIFY(device && device->getDataModel());
        QVERIFY(device->isConfigurationKnown());
        device->setFwSupported(true);
        device->getDataModel()->ExtTempSenEnable.setValue(0);
        getGlobalModel(4, false)->dataModel->TcmpSource.setValue(-1);
        DeviceManager::instance()->selectDevice(device);
        sim.setPowerGood(powerGood);

        int wizards = 0;
        BelvantaProgramTab::setCalibrationWizardFactory(
            [&wizards](bool current, QWidget* parent, QObject*) -> QDialog* {
                wizards += current ? 1 : 100;
                auto* wizard = new QDialog(parent);
                QTimer::singleShot(0, wizard, &QDialog::reject);
                return wizard;
            });
        NotingBoxAnswerer answerer;
        QSignalSpy reads(PmBusManager::instance(), &PmBusManager::pmBusReadWordDone);
        QVERIFY(QMetaObject::invokeMethod(page, "on_pbCalibrateCurrent_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(reads.count(), 1, 20000);
        BelvantaProgramTab::setCalibrationWizardFactory({});
        QCOMPARE(reads.at(0).at(4).toString(), QString());
        QCOMPARE(bool(reads.at(0).at(3).toInt() & 0x0800), !powerGood);
        QCOMPARE(wizards, powerGood ? 1 : 0);
        QCOMPARE(answerer.titles, powerGood ? QStringList() : QStringList { "Device Not Running" });
    }

    // A RAM part with random jump words: firmware programming is refused
    // until Empty RAM has written the blank image.
    void emptyRamOnRandomMemory()
    {
        const RomFileLayout layout(model, simulatedRevision);
        const int jump = layout.getApplicationJumpAddress();
        QVERIFY(jump >= 0 && !layout.firmware.isEmpty());
        const QByteArray fields = QStringLiteral(R"("memory": "ram", "otp": { "0x%1": "0x1234" })")
                                      .arg(jump, 4, 16, QLatin1Char('0'))
                                      .toLatin1();
        bustest::BusFixture bus(bustest::scenario({ bustest::adapter(serial, "Tarvell-Ver-1.10.0",
            familytest::belvanta(fields), R"(, "responseDelayUs": 0)") }));
        QVERIFY(bus.open(serial).isEmpty());
        auto& sim = static_cast<SimulatedFamilyDevice&>(*bus.sim.adapter(serial)->device(0x41));
        Device* device = discover(0x41);
        QVERIFY(device);
        QVERIFY(!device->getDeviceInfo().isOtp);
        QVERIFY(device->getDeviceInfo().isOtpRandom());
        DeviceManager::instance()->selectDevice(device);

        {
            NotingBoxAnswerer answerer;
            page->pbProgramFirmware->setEnabled(true);
            QVERIFY(QMetaObject::invokeMethod(page, "on_pbProgramFirmware_clicked"));
            QTRY_COMPARE_WITH_TIMEOUT(answerer.titles.size(), 1, 5000);
            QCOMPARE(
                answerer.titles.at(0), QStringLiteral("Device memory initialization required"));
        }

        NotingBoxAnswerer answerer({ QMessageBox::Yes, QMessageBox::Ok });
        QSignalSpy done(PmBusManager::instance(), &PmBusManager::programFirmwareDone);
        QVERIFY(QMetaObject::invokeMethod(page, "on_pbEmptyRAM_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 120000);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.titles.size(), 2, 10000);
        QCOMPARE(answerer.titles.at(0), QStringLiteral("Empty RAM Warning"));
        QCOMPARE(answerer.titles.at(1), QStringLiteral("Programmed"));
        QCOMPARE(done.at(0).at(5).toString(), QString());
        // The blank image: firmware words erased, the others 0.
        QCOMPARE(sim.otp().word(jump), 0xFFFF);
        const int status = layout.getParamStatusAddress();
        QVERIFY(!layout.isFirmwareAddress(status));
        QCOMPARE(sim.otp().word(status), 0);
    }
};

QTEST_MAIN(TestBelvantaProgramSimulated)
#include "tst_belvantaprogramsimulated.moc"
