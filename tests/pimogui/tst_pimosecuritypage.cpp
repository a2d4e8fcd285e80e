// The developer "Security" page with the PMBus manager parked: the test plays
// the replies and watches the requests the page queues.
#include "DialogAnswerer.h"
#include "Globals.h"
#include "LogCapture.h"
#include "ParkedWorkers.h"
#include "PimoPageFixture.h"
#include "PimoPmBusModel.h"
#include "PimoSecurityEdit.h"
#include "PimoSecurityRights.h"
#include "PimoSecurityTab.h"
#include "PmBusManager.h"
#include "SecurityEditAnswer.h"

#include "TestEnvironment.h"
#include <QHeaderView>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <QApplication>
#include <QtTest>

#include <memory>

using namespace vrctest;

namespace {

const QString securityRevision = QStringLiteral("RevA 01.05.14");
void* const readAll = reinterpret_cast<void*>(quintptr(1));
void* const readOne = reinterpret_cast<void*>(quintptr(2));
void* const writeRights = reinterpret_cast<void*>(quintptr(3));
void* const testRead = reinterpret_cast<void*>(quintptr(4));
void* const testWrite = reinterpret_cast<void*>(quintptr(5));

// A selected-able device of the given type at an address, outside the list.
struct TestDevice {
    TestDevice(int deviceType, int address) : device(QStringLiteral("RM6COM0001"), address)
    {
        SDeviceInfo& info = device.getDeviceInfo();
        info.deviceType = deviceType;
        info.mfrModel = deviceType == 5 ? QStringLiteral("RD5401P01") : QStringLiteral("RM6430L02");
        info.mfrRevision = deviceType == 5 ? securityRevision : QStringLiteral("RevB 00.94.42");
    }
    SDeviceId id() const { return device.getDeviceId(); }
    void select() { DeviceManager::instance()->selectDevice(&device); }
    Device device;
};

QStringList headers(const QTableWidget* table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(column);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

QStringList rowTexts(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 1; column <= 6; ++column)
        texts << table->item(row, column)->text();
    return texts;
}

QPushButton* cellButton(const QTableWidget* table, int row, int column)
{
    return qobject_cast<QPushButton*>(table->cellWidget(row, column));
}

} // namespace

class TestPimoSecurityPage : public QObject {
    Q_OBJECT

private:
    QThread parked;
    std::unique_ptr<PimoSecurityTab> page;
    TestDevice pimo { 5, 0x40 };
    TestDevice otherPimo { 5, 0x42 };
    TestDevice belvanta { 4, 0x41 };

    static PmBusManager* pm() { return PmBusManager::instance(); }

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page.get(), slot)); }

    // The table of the rights the device answered, for the selected device.
    void replyRights(const QList<int>& codes, const QList<int>& rights,
        const QString& error = QString(), void* correlator = readAll,
        const SDeviceId* deviceId = nullptr)
    {
        emit pm()->pmBusAccessRightsReadDone(
            correlator, deviceId ? *deviceId : pimo.id(), codes, rights, error);
    }

    // A table of the presence commands, the rights commands, MFR_SPECIFIC_01 (a
    // variable block) and OPERATION.
    void showTable()
    {
        pimo.select();
        replyRights(
            { 0xB0, 0xB1, 0xB2, 0xB3, 0xD1, 0x01 }, { 0x000F, 0x0005, 0x000F, 0x0001, 0, 7 });
        QCOMPARE(page->twRights->rowCount(), 6);
    }

private slots:
    void initTestCase()
    {
        initGlobalModels();
        setGlobalModel(QStringLiteral("RD5401P01"), securityRevision, true);
        startDeviceListWithParkedWorkers(parked);
        page = std::make_unique<PimoSecurityTab>(nullptr, getGlobalModel(5, false));
    }

    void init() { DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr)); }

    void cleanupTestCase()
    {
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        page.reset();
    }

    void formsAsDesigned()
    {
        PimoSecurityTab fresh(nullptr, getGlobalModel(5, false));
        QCOMPARE(fresh.objectName(), QStringLiteral("Security"));
        QCOMPARE(fresh.widget()->size(), QSize(996, 556));
        QCOMPARE(headers(fresh.twRights),
            (QStringList {
                "Code", "Name", "Write access", "Store access", "Remote access", "No Password" }));
        QCOMPARE(fresh.twRights->rowCount(), 0);
        QCOMPARE(fresh.twRights->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(fresh.twRights->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(
            fresh.pbProvePresence->text(), QStringLiteral("Click to perform local presence check"));
        QCOMPARE(fresh.pbProvePresence->minimumHeight(), 50);
        QVERIFY(fresh.pbProvePresence->font().bold());
        QVERIFY(!fresh.twRights->isEnabled());
        QVERIFY(!fresh.pbProvePresence->isEnabled());
        const QMetaObject* meta = fresh.metaObject();
        QStringList slotList;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            slotList << QString::fromLatin1(meta->method(i).methodSignature());
        QCOMPARE(slotList,
            (QStringList { "refreshUi()", "readAllAccessRights()", "editButtonClicked(int)",
                "readButtonClicked(int)", "writeButtonClicked(int)",
                "pmBusWriteWordDone(void*,SDeviceId,int,int,QString)",
                "pmBusReadDoubleWordDone(void*,SDeviceId,int,int,QString)",
                "pmBusAccessRightsReadDone(void*,SDeviceId,QList<int>,QList<int>,QString)",
                "on_pbProvePresence_clicked()", "getPresenceStatus()" }));

        PimoSecurityEdit dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Security editor"));
        QCOMPARE(dialog.size(), QSize(388, 267));
        QCOMPARE(dialog.groupBox->title(), QStringLiteral("Permissions"));
        QVERIFY(dialog.label_6->text().contains(
            QStringLiteral("Warning</span>: Removed permissions cannot be reinstated.")));
        QVERIFY(dialog.lCode->text().isEmpty());
    }

    // The codes of the supported commands, in the model's order.
    void readsTheRightsOfSupportedCommands()
    {
        QSignalSpy reads(pm(), &PmBusManager::pmBusAccessRightsReadQueue);
        pimo.select();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), readAll);
        QCOMPARE(reads.at(0).at(1).value<SDeviceId>().address, char(0x40));
        const auto codes = reads.at(0).at(2).value<QList<int>>();
        QList<int> expected;
        for (DMTValue* value : getGlobalModel(5, false)->pmBusModel->getCommands()) {
            const auto* command = qobject_cast<DMTHexCode*>(value);
            if (command && command->isSupported())
                expected << command->address();
        }
        QCOMPARE(codes, expected);
        for (int code : { 0xB0, 0xB1, 0xB2, 0xB3, 0xB4 })
            QVERIFY2(codes.contains(code), qPrintable(QString::number(code, 16)));
        // The device's configuration is not known: the controls stay off.
        QVERIFY(!page->twRights->isEnabled());
    }

    // A device of another family is left alone.
    void otherFamilyIsLeftAlone()
    {
        showTable();
        QSignalSpy reads(pm(), &PmBusManager::pmBusAccessRightsReadQueue);
        QSignalSpy sends(pm(), &PmBusWorker::pmBusSendByteQueue);
        belvanta.select();
        QCOMPARE(reads.count(), 0);
        QVERIFY(!page->twRights->isEnabled());
        QVERIFY(!page->pbProvePresence->isEnabled());
        invoke("on_pbProvePresence_clicked");
        QCOMPARE(sends.count(), 0);
        DialogAnswerer answerer;
        QMetaObject::invokeMethod(page.get(), "editButtonClicked", Q_ARG(int, 1));
        QVERIFY(answerer.seen().isEmpty());
    }

    void tableOfRights()
    {
        showTable();
        const QTableWidget* table = page->twRights;
        QCOMPARE(headers(table),
            (QStringList { "Edit", "Code", "Name", "Write access", "Store access", "Remote access",
                "Password Disabled", "Test Read", "Test Write" }));
        QCOMPARE(rowTexts(table, 1),
            (QStringList { "0xB1", "MFR_ACCESS_RIGHTS_WRITE", "Y", "N", "Y", "N" }));
        QCOMPARE(rowTexts(table, 0).mid(2), (QStringList { "Y", "Y", "Y", "Y" }));
        QCOMPARE(rowTexts(table, 5).mid(0, 2), (QStringList { "0x01", "OPERATION" }));
        QVERIFY(table->isColumnHidden(7));
        QVERIFY(!table->isColumnHidden(8));

        struct Buttons {
            int row;
            const char* read;
            bool readEnabled;
            const char* write;
            bool writeEnabled;
        };
        const Buttons expected[] = {
            { 1, "Rd2", false, "Wr2", true }, // MFR_ACCESS_RIGHTS_WRITE, a write-only word
            { 2, "Rd0", false, "Wr0", true }, // MFR_PHYSICAL_PRESENCE
            { 3, "Rd4", true, "Wr4", false }, // MFR_PHYSICAL_PRESENCE_STATUS
            { 4, "Rd*", true, "Wr*", true }, // MFR_SPECIFIC_01, a variable block
        };
        for (const Buttons& row : expected) {
            QPushButton* read = cellButton(table, row.row, 7);
            QPushButton* write = cellButton(table, row.row, 8);
            QCOMPARE(cellButton(table, row.row, 0)->text(), QStringLiteral("Edit"));
            QCOMPARE(read->text(), QLatin1String(row.read));
            QCOMPARE(write->text(), QLatin1String(row.write));
            const QString where = QStringLiteral("row %1").arg(row.row);
            QVERIFY2(read->isEnabledTo(page->twRights) == row.readEnabled, qPrintable(where));
            QVERIFY2(write->isEnabledTo(page->twRights) == row.writeEnabled, qPrintable(where));
        }
    }

    void emptyReplyGivesHeadersOnly()
    {
        showTable();
        replyRights({}, {});
        QCOMPARE(page->twRights->columnCount(), 9);
        QCOMPARE(page->twRights->rowCount(), 0);
        QCOMPARE(headers(page->twRights).last(), QStringLiteral("Test Write"));
    }

    void failedReadLeavesTheTable()
    {
        showTable();
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        replyRights({ 0xB1 }, { 0 }, QStringLiteral("NAK on data"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("PMBus ReadAccessRights Failed"));
        QCOMPARE(answerer.seen().at(0).text, QStringLiteral("PMBus readAccessRights failed"));
        QVERIFY(log.texts(QtWarningMsg)
                    .contains(QStringLiteral(
                        "PMbus readAccessRights failed with error \"NAK on data\"")));
        QCOMPARE(page->twRights->rowCount(), 6);
        QCOMPARE(rowTexts(page->twRights, 1).mid(2), (QStringList { "Y", "N", "Y", "N" }));
    }

    // Replies of a device no longer selected, and the correlators of others.
    void repliesOfOtherDevicesAreIgnored()
    {
        showTable();
        otherPimo.select();
        const SDeviceId first = pimo.id();
        DialogAnswerer answerer;
        replyRights({ 0x01 }, { 0 }, QString(), readAll, &first);
        replyRights({ 0xB1 }, { 0 }, QString(), readOne, &first);
        replyRights({ 0x01 }, { 0 }, QStringLiteral("late failure"), readAll, &first);
        QCOMPARE(page->twRights->rowCount(), 6);
        QCOMPARE(rowTexts(page->twRights, 1).mid(2), (QStringList { "Y", "N", "Y", "N" }));
        QVERIFY(answerer.seen().isEmpty());

        // The table is still the first device's: no edit or test of it goes
        // to the device now selected.
        QSignalSpy writes(pm(), &PmBusWorker::pmBusWriteWordQueue);
        QMetaObject::invokeMethod(page.get(), "editButtonClicked", Q_ARG(int, 1));
        QMetaObject::invokeMethod(page.get(), "writeButtonClicked", Q_ARG(int, 1));
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(writes.count(), 0);

        // Another requester's correlator changes nothing.
        const SDeviceId second = otherPimo.id();
        int other = 0;
        replyRights({ 0x01 }, { 0 }, QString(), &other, &second);
        QCOMPARE(page->twRights->rowCount(), 6);
        replyRights({ 0x01 }, { 0 }, QString(), readAll, &second);
        QCOMPARE(page->twRights->rowCount(), 1);
    }

    void editWritesTheRights_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("asked");
        QTest::newRow("all four") << 0xF << 0x0FB1 << false;
        QTest::newRow("only store") << 0x2 << 0x02B1 << true;
        QTest::newRow("none") << 0x0 << 0x00B1 << true;
        QTest::newRow("unchanged") << 0x5 << 0x05B1 << false;
    }

    void editWritesTheRights()
    {
        QFETCH(int, rights);
        QFETCH(int, word);
        QFETCH(bool, asked);
        showTable();
        QSignalSpy writes(pm(), &PmBusWorker::pmBusWriteWordQueue);
        QSignalSpy reads(pm(), &PmBusManager::pmBusAccessRightsReadQueue);
        LogCapture log;
        QStringList shown;
        DialogAnswerer answerer;
        answerer << editRights(rights, &shown) << DialogAnswer::press(QMessageBox::Yes);
        cellButton(page->twRights, 1, 0)->clicked();
        QCOMPARE(shown, (QStringList { "0xB1", "MFR_ACCESS_RIGHTS_WRITE", "1", "0", "1", "0" }));
        QCOMPARE(answerer.seen().size(), asked ? 2 : 1);
        if (asked) {
            QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Remove Permissions"));
            QVERIFY(answerer.seen().at(1).text.contains(QStringLiteral("MFR_ACCESS_RIGHTS_WRITE")));
            QVERIFY(answerer.seen().at(1).text.contains(QStringLiteral("Local Write Access")));
        }

        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).value<void*>(), writeRights);
        QCOMPARE(writes.at(0).at(2).toInt(), 0xB1);
        QCOMPARE(writes.at(0).at(3).toInt(), word);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), readOne);
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), QList<int> { 0xB1 });
        QVERIFY(log.texts(QtCriticalMsg)
                    .contains(QStringLiteral("\"Edited security for PmBus: code 0xB1, command "
                                             "MFR_ACCESS_RIGHTS_WRITE, write %1, store %2, "
                                             "remote %3, password %4\"")
                                  .arg(rights & 1)
                                  .arg((rights >> 1) & 1)
                                  .arg((rights >> 2) & 1)
                                  .arg((rights >> 3) & 1)));

        // The re-read updates that row only.
        replyRights({ 0xB1 }, { rights }, QString(), readOne);
        QStringList flags;
        for (int right = 0; right < 4; ++right)
            flags << ((rights >> right) & 1 ? "Y" : "N");
        QCOMPARE(rowTexts(page->twRights, 1).mid(2), flags);
        QCOMPARE(rowTexts(page->twRights, 0).mid(2), (QStringList { "Y", "Y", "Y", "Y" }));
        QCOMPARE(rowTexts(page->twRights, 3).mid(2), (QStringList { "Y", "N", "N", "N" }));
    }

    // Cancelled, or a removal not confirmed: nothing sent, nothing logged.
    void editNotConfirmedSendsNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel") << true;
        QTest::newRow("removal refused") << false;
    }

    void editNotConfirmedSendsNothing()
    {
        QFETCH(bool, cancel);
        showTable();
        QSignalSpy writes(pm(), &PmBusWorker::pmBusWriteWordQueue);
        QSignalSpy reads(pm(), &PmBusManager::pmBusAccessRightsReadQueue);
        LogCapture log;
        DialogAnswerer answerer;
        if (cancel)
            answerer << DialogAnswer::call([](QWidget* widget) {
                auto* dialog = qobject_cast<PimoSecurityEdit*>(widget);
                QVERIFY(dialog);
                dialog->cWriteAccess->setChecked(false);
                dialog->buttonBox->button(QDialogButtonBox::Cancel)->click();
            });
        else
            answerer << editRights(0x1) << DialogAnswer::press(QMessageBox::No);
        QMetaObject::invokeMethod(page.get(), "editButtonClicked", Q_ARG(int, 1));
        QCOMPARE(answerer.seen().size(), cancel ? 1 : 2);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(reads.count(), 0);
        QCOMPARE(log.count(QStringLiteral("Edited security")), 0);
    }

    // Test reads go out at once; test writes only after a Yes.
    void testReadsAndWrites()
    {
        showTable();
        QSignalSpy sends(pm(), &PmBusWorker::pmBusSendByteQueue);
        QSignalSpy words(pm(), &PmBusWorker::pmBusWriteWordQueue);
        QSignalSpy doubleWords(pm(), &PmBusWorker::pmBusReadDoubleWordQueue);
        QSignalSpy blocks(pm(), &PmBusWorker::pmBusReadByteArrayQueue);
        QSignalSpy bytes(pm(), &PmBusWorker::pmBusWriteByteQueue);
        DialogAnswerer answerer;

        cellButton(page->twRights, 3, 7)->clicked(); // Rd4 of the presence status
        QCOMPARE(doubleWords.count(), 1);
        QCOMPARE(doubleWords.at(0).at(0).value<void*>(), testRead);
        QCOMPARE(doubleWords.at(0).at(2).toInt(), 0xB3);
        cellButton(page->twRights, 4, 7)->clicked(); // Rd* of MFR_SPECIFIC_01
        QCOMPARE(blocks.count(), 1);
        QCOMPARE(blocks.at(0).at(2).toInt(), 0xD1);
        QCOMPARE(blocks.at(0).at(3).toInt(), 1);
        cellButton(page->twRights, 4, 8)->clicked(); // Wr*: a block is never written
        QVERIFY(answerer.seen().isEmpty());

        answerer << DialogAnswer::press(QMessageBox::No);
        cellButton(page->twRights, 1, 8)->clicked();
        QCOMPARE(words.count(), 0);
        answerer << DialogAnswer::press(QMessageBox::Yes);
        cellButton(page->twRights, 1, 8)->clicked();
        QCOMPARE(words.count(), 1);
        QCOMPARE(words.at(0).at(0).value<void*>(), testWrite);
        QCOMPARE(words.at(0).at(2).toInt(), 0xB1);
        QCOMPARE(words.at(0).at(3).toInt(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Test Write"));
        QVERIFY(answerer.seen().at(1).text.contains(
            QStringLiteral("Write the value 0x0000 to MFR_ACCESS_RIGHTS_WRITE (0xB1)")));

        answerer << DialogAnswer::press(QMessageBox::Yes);
        cellButton(page->twRights, 2, 8)->clicked(); // Wr0: a send byte
        QCOMPARE(sends.count(), 1);
        QCOMPARE(sends.at(0).at(0).value<void*>(), testWrite);
        QCOMPARE(sends.at(0).at(2).toInt(), 0xB2);
        QVERIFY(answerer.seen().at(2).text.contains(
            QStringLiteral("Send the command MFR_PHYSICAL_PRESENCE (0xB2)")));

        answerer << DialogAnswer::press(QMessageBox::Yes);
        cellButton(page->twRights, 5, 8)->clicked(); // OPERATION, a byte
        QCOMPARE(bytes.count(), 1);
        QCOMPARE(bytes.at(0).at(2).toInt(), 0x01);
        QCOMPARE(bytes.at(0).at(3).toInt(), 0);
        QCOMPARE(answerer.pending(), 0);
    }

    // The question defaults to No.
    void testWriteQuestionDefaultsToNo()
    {
        showTable();
        QSignalSpy words(pm(), &PmBusWorker::pmBusWriteWordQueue);
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&defaultButton](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            defaultButton = box->standardButton(box->defaultButton());
            QCOMPARE(box->icon(), QMessageBox::Warning);
            box->defaultButton()->click();
        });
        QMetaObject::invokeMethod(page.get(), "writeButtonClicked", Q_ARG(int, 1));
        QCOMPARE(defaultButton, QMessageBox::No);
        QCOMPARE(words.count(), 0);
    }

    void failedRightsWriteIsReported()
    {
        pimo.select();
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->pmBusWriteWordDone(writeRights, pimo.id(), 0xB1, 0x00B1, QString());
        emit pm()->pmBusWriteWordDone(testWrite, pimo.id(), 0xB1, 0, QStringLiteral("NAK"));
        QVERIFY(answerer.seen().isEmpty());
        emit pm()->pmBusWriteWordDone(writeRights, pimo.id(), 0xB1, 0x00B1, QStringLiteral("NAK"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("PMBus Write Word Failed"));
        QCOMPARE(answerer.seen().at(0).text, QStringLiteral("PMBus write word failed"));
        QVERIFY(log.texts(QtWarningMsg)
                    .contains(QStringLiteral("PMBus write word failed with error \"NAK\"")));
    }

    void presenceCountdown_data()
    {
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("running");
        QTest::newRow("press 2 s") << quint32(4000) << "orange"
                                   << "You have 2 seconds left to press the button on your "
                                      "evaluation kit"
                                   << "value 0x00000FA0, preTimerSecs 2, postTimerSecs 0" << true;
        QTest::newRow("active 3 s") << (quint32(6000) << 16) << "lightGreen"
                                    << "You have 3 seconds left to perform actions requiring "
                                       "local presence"
                                    << "value 0x17700000, preTimerSecs 0, postTimerSecs 3" << true;
        QTest::newRow("both below a second")
            << (quint32(1999) | quint32(1999) << 16) << QString()
            << "Click to perform local presence check"
            << "value 0x07CF07CF, preTimerSecs 0, postTimerSecs 0" << false;
        QTest::newRow("press wins") << (quint32(2000) | quint32(6000) << 16) << "orange"
                                    << "You have 1 seconds left to press the button on your "
                                       "evaluation kit"
                                    << "value 0x177007D0, preTimerSecs 1, postTimerSecs 3" << true;
    }

    void presenceCountdown()
    {
        QFETCH(quint32, status);
        QFETCH(QString, colour);
        QFETCH(QString, caption);
        QFETCH(QString, logged);
        QFETCH(bool, running);
        pimo.select();
        QSignalSpy sends(pm(), &PmBusWorker::pmBusSendByteQueue);
        QSignalSpy polls(pm(), &PmBusWorker::pmBusReadDoubleWordQueue);
        invoke("on_pbProvePresence_clicked");
        QCOMPARE(sends.count(), 1);
        QCOMPARE(sends.at(0).at(0).value<void*>(), static_cast<void*>(page->pbProvePresence));
        QCOMPARE(sends.at(0).at(2).toInt(), 0xB2);
        auto* timer = page->findChild<QTimer*>();
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        invoke("getPresenceStatus");
        QCOMPARE(polls.count(), 1);
        QCOMPARE(polls.at(0).at(2).toInt(), 0xB3);

        LogCapture log;
        emit pm()->pmBusReadDoubleWordDone(
            page->pbProvePresence, pimo.id(), 0xB3, int(status), QString());
        QCOMPARE(page->pbProvePresence->text(), caption);
        QCOMPARE(page->pbProvePresence->styleSheet(),
            colour.isEmpty()
                ? QString()
                : QStringLiteral(" QPushButton { border: 4px solid black; background-color: %1; } ")
                      .arg(colour));
        QCOMPARE(timer->isActive(), running);
        QVERIFY(log.texts(QtCriticalMsg).contains(QLatin1Char('"') + logged + QLatin1Char('"')));
        timer->stop();
    }

    // One report per failed read: the poll holds while it is open.
    void failedStatusHoldsThePoll()
    {
        pimo.select();
        invoke("on_pbProvePresence_clicked");
        emit pm()->pmBusReadDoubleWordDone(page->pbProvePresence, pimo.id(), 0xB3, 4000, QString());
        QSignalSpy polls(pm(), &PmBusWorker::pmBusReadDoubleWordQueue);
        int pollsWhileOpen = -1;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            QMetaObject::invokeMethod(page.get(), "getPresenceStatus");
            // A second failure while the box is open is only logged.
            emit pm()->pmBusReadDoubleWordDone(
                page->pbProvePresence, pimo.id(), 0xB3, 0, QStringLiteral("again"));
            pollsWhileOpen = polls.count();
            box->button(QMessageBox::Ok)->click();
        });
        emit pm()->pmBusReadDoubleWordDone(
            page->pbProvePresence, pimo.id(), 0xB3, 0, QStringLiteral("timeout"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("PMBus Read Double Word Failed"));
        QCOMPARE(pollsWhileOpen, 0);
        // The look stays and the poll goes on.
        QVERIFY(page->pbProvePresence->text().contains(QStringLiteral("2 seconds")));
        invoke("getPresenceStatus");
        QCOMPARE(polls.count(), 1);
        page->findChild<QTimer*>()->stop();
    }

    // Another selection ends the check; a late status of it changes nothing.
    void selectionEndsThePresenceCheck()
    {
        pimo.select();
        invoke("on_pbProvePresence_clicked");
        emit pm()->pmBusReadDoubleWordDone(page->pbProvePresence, pimo.id(), 0xB3, 4000, QString());
        auto* timer = page->findChild<QTimer*>();
        QVERIFY(timer->isActive());
        otherPimo.select();
        QVERIFY(!timer->isActive());
        QCOMPARE(
            page->pbProvePresence->text(), QStringLiteral("Click to perform local presence check"));
        QVERIFY(page->pbProvePresence->styleSheet().isEmpty());
        emit pm()->pmBusReadDoubleWordDone(page->pbProvePresence, pimo.id(), 0xB3, 4000, QString());
        QCOMPARE(
            page->pbProvePresence->text(), QStringLiteral("Click to perform local presence check"));
        QSignalSpy polls(pm(), &PmBusWorker::pmBusReadDoubleWordQueue);
        invoke("getPresenceStatus");
        QCOMPARE(polls.count(), 0);
    }

    void plainWordsOfTheRights()
    {
        using namespace PimoSecurityRights;
        QCOMPARE(writeWord(0xB1, 0xF), 0x0FB1);
        QCOMPARE(writeWord(0x1B1, 0x2), 0x02FF); // the code is held to a byte
        QCOMPARE(rightsOfTexts({ "y", "N", "Y", "x" }), 0x5);
        QCOMPARE(removedRights(0x5, 0x6), QStringList { "Local Write Access" });
        QCOMPARE(sizeText(-1), QStringLiteral("*"));
        QCOMPARE(sizeText(8), QStringLiteral("4"));
        QCOMPARE(presenceSeconds(0xFFFFFFFFu).pre, 32);
        QCOMPARE(presenceSeconds(0xFFFFFFFFu).post, 32);
    }
};

VRC_TEST_MAIN(TestPimoSecurityPage)
#include "tst_pimosecuritypage.moc"
