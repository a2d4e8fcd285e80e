// The developer "Security" page against a simulated Pimo device whose
// firmware keeps command access rights. The PmBus manager stays on this
// thread, so a request runs to its reply before the call returns; the
// presence countdown runs on the simulator's clock.
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "PimoSecurityEdit.h"
#include "PimoSecurityTab.h"
#include "PmBusManager.h"
#include "SecurityEditAnswer.h"
#include "SimulatedPimoFixture.h"

#include "TestEnvironment.h"
#include <QTimer>

#include <QApplication>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace vrctest;

namespace {

const QString securedRevision = QStringLiteral("RevA 01.05.14");

// A Pimo device running a stored configuration, with rights for
// MFR_ACCESS_RIGHTS_WRITE (write and remote) and OPERATION (all); every other
// command answers all four rights.
QByteArray securityDevice(const QByteArray& extra = QByteArray())
{
    return QStringLiteral(R"({ "address": 64, "family": "pimo", "model": "RD5401P01",
        "revision": "%1", "commands": { "0xB0": { "type": "process", "value": "0x000F",
        "responses": { "0x00B1": "0x0005", "0x0001": "0x000F" } } },
        "registers": { "VRC_FGFREQ2": "0x0100" } %2 })")
        .arg(securedRevision, QString::fromLatin1(extra))
        .toLatin1();
}

QStringList rights(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 3; column <= 6; ++column)
        texts << table->item(row, column)->text();
    return texts;
}

int rowOf(const QTableWidget* table, const QString& code)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 1)->text() == code)
            return row;
    }
    return -1;
}

} // namespace

class TestPimoSecurityBus : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PimoSecurityTab> page;

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page.get(), slot)); }
    QTimer* timer() const { return page->findChild<QTimer*>(); }

private slots:
    void initTestCase()
    {
        // The page and the firmware with access rights are the developer's.
        ModeFlags::developer = true;
        initGlobalModels();
        DeviceManager::instance()->initialize();
        setGlobalModel(QStringLiteral("RD5401P01"), securedRevision, true);
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        page = std::make_unique<PimoSecurityTab>(nullptr, getGlobalModel(5, false));
    }

    void cleanup()
    {
        if (timer())
            timer()->stop();
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        removeAllDevices();
    }

    void cleanupTestCase() { page.reset(); }

    // Selecting the device reads every supported command's rights; an edit
    // writes and re-reads one, and a removed right cannot come back.
    void rightsReadEditedAndKept()
    {
        Bench bench(securityDevice());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QVERIFY(discoverSimulatedPimo(bench, 0x40));
        QVERIFY(page->twRights->isEnabled());
        QVERIFY(page->pbProvePresence->isEnabled());
        const QTableWidget* table = page->twRights;
        QCOMPARE(table->columnCount(), 9);
        const int row = rowOf(table, QStringLiteral("0xB1"));
        QVERIFY(row >= 0);
        QCOMPARE(rights(table, row), (QStringList { "Y", "N", "Y", "N" }));
        const int operation = rowOf(table, QStringLiteral("0x01"));
        QCOMPARE(rights(table, operation), (QStringList { "Y", "Y", "Y", "Y" }));

        // Remove the remote access.
        DialogAnswerer answerer;
        answerer << editRights(0x1) << DialogAnswer::press(QMessageBox::Yes);
        QMetaObject::invokeMethod(page.get(), "editButtonClicked", Q_ARG(int, row));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(rights(table, row), (QStringList { "Y", "N", "N", "N" }));
        QCOMPARE(rights(table, operation), (QStringList { "Y", "Y", "Y", "Y" }));
        QVERIFY(bench.device(0x40).transactions().contains(QByteArray::fromHex("b1b101")));

        // Asking for it back writes the word, but the device keeps it off.
        answerer << editRights(0xF);
        QMetaObject::invokeMethod(page.get(), "editButtonClicked", Q_ARG(int, row));
        QCOMPARE(answerer.seen().size(), 3);
        QVERIFY(bench.device(0x40).transactions().contains(QByteArray::fromHex("b1b10f")));
        QCOMPARE(rights(table, row), (QStringList { "Y", "N", "N", "N" }));
        QCOMPARE(answerer.pending(), 0);
    }

    // The check counts down the button press, then the presence, on the
    // simulator's clock; the poll ends with both counters run out.
    void presenceCheckCountsDown()
    {
        Bench bench(securityDevice());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QVERIFY(discoverSimulatedPimo(bench, 0x40));
        SimulatedFamilyDevice& device = bench.device(0x40);

        invoke("on_pbProvePresence_clicked");
        QVERIFY(timer()->isActive());
        bench.clock().advanceUs(4500000);
        invoke("getPresenceStatus");
        QCOMPARE(page->pbProvePresence->text(),
            QStringLiteral("You have 25 seconds left to press the button on your evaluation kit"));
        QVERIFY(page->pbProvePresence->styleSheet().contains(QStringLiteral("orange")));

        device.setPresenceButton(true);
        bench.clock().advanceUs(10500000);
        invoke("getPresenceStatus");
        QCOMPARE(page->pbProvePresence->text(),
            QStringLiteral("You have 19 seconds left to perform actions requiring local presence"));
        QVERIFY(page->pbProvePresence->styleSheet().contains(QStringLiteral("lightGreen")));

        bench.clock().advanceUs(20000000);
        invoke("getPresenceStatus");
        QVERIFY(!timer()->isActive());
        QCOMPARE(
            page->pbProvePresence->text(), QStringLiteral("Click to perform local presence check"));
    }

    // A rights read that fails leaves the table of the last good read.
    void failedReadIsReported()
    {
        Bench bench(securityDevice());
        QVERIFY2(bench.isValid(), qPrintable(bench.problem()));
        QVERIFY(discoverSimulatedPimo(bench, 0x40));
        const int rows = page->twRights->rowCount();
        QVERIFY(rows > 0);
        bench.bus.sim.adapter(serial)->removeDevice(0x40);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("readAllAccessRights");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("PMBus ReadAccessRights Failed"));
        QCOMPARE(page->twRights->rowCount(), rows);
    }
};

VRC_TEST_MAIN(TestPimoSecurityBus)
#include "tst_pimosecuritybus.moc"
