// The "PmBus" page of device type 6: command choice, single reads and writes
// against a simulated device, their replies, the scan into a CSV file and the
// number converters, through its widgets found by name.
#include "DialogAnswerer.h"
#include "Globals.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "MonitoringManager.h"
#include "PmBusViewTab.h"
#include "ProgramDialogSupport.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace familytest;
using namespace progtest;
using namespace vrctest;

namespace {

const QString readWordLine = QStringLiteral("iq_4001028b");

// A Pimo device with a block "ABC" and a writable word of the scenario's own.
QByteArray device()
{
    return pimo(R"("commands": {
        "0xD0": { "type": "block", "bytes": "03414243" },
        "0xD1": { "type": "word", "value": "0x0000", "writable": true } })",
        address);
}

struct Page {
    Page()
    {
        page = new PmBusViewTab(&tabs);
        page->setProperty("myOriginalTabIndex", 0);
        tabs.addTab(page, page->objectName());
    }
    template<class W>
    W* find(const char* name) const
    {
        W* widget = page->findChild<W*>(QLatin1String(name));
        if (!widget)
            qWarning("no widget %s", name);
        return widget;
    }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QCheckBox* box(const char* name) const { return find<QCheckBox>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QComboBox* names() const { return find<QComboBox>("cbPmBusNames"); }
    // Types into a field and leaves it, as the user does.
    void enter(const char* name, const QString& text) const
    {
        QLineEdit* field = edit(name);
        field->setText(text);
        emit field->editingFinished();
    }
    void choose(const QString& command) const
    {
        names()->setCurrentIndex(names()->findText(command));
    }

    QTabWidget tabs;
    PmBusViewTab* page = nullptr;
};

QStringList seenTitles(const DialogAnswerer& answerer)
{
    QStringList titles;
    for (const SeenDialog& seen : answerer.seen())
        titles << seen.title;
    return titles;
}

QString fileText(const QString& path)
{
    return QString::fromLatin1(fileContents(path));
}

} // namespace

class TestPmBusViewTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { startDeviceList(); }

    void cleanup()
    {
        ModeFlags::developer = false;
        ModeFlags::advanced = false;
        MonitoringManager::instance()->resume();
    }

    void construction()
    {
        Page p;
        QCOMPARE(p.page->objectName(), QStringLiteral("PmBus"));
        QCOMPARE(p.tabs.tabText(0), QStringLiteral("PmBus"));
        QCOMPARE(p.names()->currentIndex(), 0);
        QCOMPARE(p.names()->currentText(), QStringLiteral("PAGE"));
        QCOMPARE(p.edit("lePmBusCode")->text(), QStringLiteral("0x00"));
        QCOMPARE(p.edit("lePmBusSize")->text(), QStringLiteral("1"));
        for (const char* name : { "cPmBusSzVaries", "cPmBusBlkRd", "cPmBusBlkWr" })
            QVERIFY(!p.box(name)->isChecked());
        QCOMPARE(p.edit("lePmBusScanCodes")->text(), QStringLiteral("0x00:0xae"));
        QCOMPARE(p.edit("lePmBusReadValue")->text(), QStringLiteral("0x"));
        QCOMPARE(p.edit("lePmBusWriteValue")->text(), QStringLiteral("0x0"));
        QVERIFY(p.edit("lePmBusReadValue")->isReadOnly());

        // The standard commands only, in code order; the makers' own are left out.
        QCOMPARE(p.names()->count(), 155);
        QCOMPARE(p.names()->itemData(p.names()->count() - 1).toInt() < 0xC0, true);
        QCOMPARE(p.names()->findText(QStringLiteral("!"), Qt::MatchContains), -1);
        QVERIFY(p.names()->isEditable());
        QCOMPARE(p.names()->insertPolicy(), QComboBox::NoInsert);

        // Both converters start at 0.
        QCOMPARE(p.edit("leLinearCvtNormal")->text(), QStringLiteral("0"));
        QCOMPARE(p.edit("leLinearCvtEncHex")->text(), QStringLiteral("0x0000"));
        QCOMPARE(p.edit("leCompCvtNormal")->text(), QStringLiteral("0"));
        QCOMPARE(p.edit("leCompCvtEncHex")->text(), QStringLiteral("0x0000"));
        QCOMPARE(p.find<QLabel>("lCompCvtExplained")->text(),
            QStringLiteral("Positive number, leading 0's"));
        QCOMPARE(p.find<QComboBox>("cbLinearCvtType")->count(), 3);
        QCOMPARE(
            p.find<QComboBox>("cbCompCvtType")->itemText(0), QStringLiteral("Two's complement"));

        // Rich-text titles over the two device groups.
        auto* access = p.find<QGroupBox>("gbPMBusAccess");
        QCOMPARE(access->title(), QStringLiteral(" "));
        const auto labels = access->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
            // The whole title shows.
            return label->text() == QStringLiteral("PMBus&trade; Command")
                && label->width() >= label->sizeHint().width();
        }));

        // Without a device neither Read nor Write.
        QVERIFY(!p.button("pbPmBusRead")->isEnabled());
        QVERIFY(!p.button("pbPmBusWrite")->isEnabled());
        QVERIFY(p.button("pbPmBusScan")->isEnabled());
    }

    void tabOrder()
    {
        Page p;
        const QStringList expected = { "cbPmBusNames", "pbPmBusRead", "pbPmBusWrite", "lePmBusCode",
            "lePmBusSize", "cPmBusSzVaries", "lePmBusReadValue", "cPmBusBlkRd", "lePmBusWriteValue",
            "cPmBusBlkWr", "cbLinearCvtType", "leLinearCvtNormal", "leLinearCvtEncHex",
            "leLinearCvtEncBin", "cbCompCvtType", "leCompCvtNormal", "leCompCvtEncHex",
            "leCompCvtEncBin" };
        QStringList order;
        QWidget* widget = p.names();
        do {
            if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()))
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget && widget != p.names());
        QCOMPARE(order, expected);
    }

    // With the Developer mode the makers' commands are listed, marked.
    void developerListsUnsupported()
    {
        ModeFlags::developer = true;
        Page p;
        QCOMPARE(p.names()->count(), 173);
        const int index = p.names()->findText(QStringLiteral("    !MFR_OTP_STATUS"));
        QVERIFY(index >= 0);
        p.names()->setCurrentIndex(index);
        QCOMPARE(p.edit("lePmBusCode")->text(), QStringLiteral("0xEF"));
        QCOMPARE(p.edit("lePmBusSize")->text(), QStringLiteral("4"));
    }

    void chooseCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("write");
        QTest::newRow("send only") << "CLEAR_FAULTS"
                                   << "0x03"
                                   << "0" << false << false << false << true;
        QTest::newRow("variable block") << "MFR_ID"
                                        << "0x99"
                                        << "" << true << true << true << true;
        QTest::newRow("read only word") << "READ_VOUT"
                                        << "0x8B"
                                        << "2" << false << false << true << false;
        QTest::newRow("fixed block") << "COEFFICIENTS"
                                     << "0x30"
                                     << "5" << false << true << true << false;
    }
    void chooseCommand()
    {
        QFETCH(QString, command);
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.choose(command);
        QTEST(p.edit("lePmBusCode")->text(), "code");
        QTEST(p.edit("lePmBusSize")->text(), "size");
        QTEST(p.box("cPmBusSzVaries")->isChecked(), "variable");
        QTEST(p.box("cPmBusBlkRd")->isChecked(), "block");
        QTEST(p.box("cPmBusBlkWr")->isChecked(), "block");
        QTEST(p.button("pbPmBusRead")->isEnabled(), "read");
        QTEST(p.button("pbPmBusWrite")->isEnabled(), "write");

        // Selecting no device disables both.
        DeviceManager::instance()->selectDevice(static_cast<Device*>(nullptr));
        QVERIFY(!p.button("pbPmBusRead")->isEnabled());
        QVERIFY(!p.button("pbPmBusWrite")->isEnabled());
    }

    void typedCode()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.choose(QStringLiteral("MFR_ID"));
        p.enter("lePmBusCode", QStringLiteral("0x07"));
        QCOMPARE(p.names()->currentIndex(), -1);
        QCOMPARE(p.edit("lePmBusCode")->text(), QStringLiteral("0x07"));
        QCOMPARE(p.edit("lePmBusSize")->text(), QString());
        QVERIFY(p.box("cPmBusSzVaries")->isChecked());
        QVERIFY(p.box("cPmBusBlkRd")->isChecked());

        p.enter("lePmBusCode", QStringLiteral("0x8b"));
        QCOMPARE(p.names()->currentText(), QStringLiteral("READ_VOUT"));
        QCOMPARE(p.edit("lePmBusCode")->text(), QStringLiteral("0x8B"));
        QCOMPARE(p.edit("lePmBusSize")->text(), QStringLiteral("2"));
        QVERIFY(!p.button("pbPmBusWrite")->isEnabled());

        // An unknown code keeps the buttons until the next refresh enables both.
        p.enter("lePmBusCode", QStringLiteral("0xD1"));
        QVERIFY(!p.button("pbPmBusWrite")->isEnabled());
        p.enter("lePmBusSize", QStringLiteral("2"));
        QVERIFY(p.button("pbPmBusRead")->isEnabled());
        QVERIFY(p.button("pbPmBusWrite")->isEnabled());
    }

    void writeWord_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("logged");
        QTest::newRow("1234") << "0x1234" << QByteArray::fromHex("d13412")
                              << "PmBus write clicked... [command 0xD1, value 0x1234] "
                                 "[pmbus encoding 0xD13412]";
        QTest::newRow("12345 keeps its low word")
            << "0x12345" << QByteArray::fromHex("d14523")
            << "PmBus write clicked... [command 0xD1, value 0x2345] [pmbus encoding 0xD14523]";
    }
    void writeWord()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, sent);
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.enter("lePmBusCode", QStringLiteral("0xD1"));
        p.enter("lePmBusSize", QStringLiteral("2"));
        p.edit("lePmBusWriteValue")->setText(value);
        bench.sim().clearTransactions();
        LogCapture log;
        DialogAnswerer answerer;
        p.button("pbPmBusWrite")->click();
        QCOMPARE(bench.sim().transactions(), QList<QByteArray>({ sent }));
        QCOMPARE(bench.sim().value(0xD1), sent.mid(1));
        QFETCH(QString, logged);
        QVERIFY2(log.texts(QtCriticalMsg).contains(logged), qPrintable(log.texts().join('\n')));
        QTest::qWait(20);
        QVERIFY(answerer.seen().isEmpty());
    }

    // Sizes the transactions cannot carry send nothing and say so.
    void unsupportedSizes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("title");
        QTest::newRow("write 9") << "pbPmBusWrite"
                                 << "9"
                                 << "PMBus Write";
        QTest::newRow("write 3") << "pbPmBusWrite"
                                 << "3"
                                 << "PMBus Write";
        QTest::newRow("read 5") << "pbPmBusRead"
                                << "5"
                                << "PMBus Read";
        QTest::newRow("read 0") << "pbPmBusRead"
                                << "0"
                                << "PMBus Read";
    }
    void unsupportedSizes()
    {
        QFETCH(QString, button);
        QFETCH(QString, size);
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.enter("lePmBusCode", QStringLiteral("0xD1"));
        p.enter("lePmBusSize", size);
        p.edit("lePmBusWriteValue")->setText(QStringLiteral("0x1122334455667788"));
        QSignalSpy writes(PmBusManager::instance(), &PmBusManager::pmBusWriteDoubleWordQueue);
        bench.sim().clearTransactions();
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        p.button(qPrintable(button))->click();
        QCOMPARE(bench.sim().transactions(), QList<QByteArray>());
        QCOMPARE(answerer.seen().size(), 1);
        QTEST(answerer.seen().at(0).title, "title");
        QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral("size %1 ").arg(size)));
        QVERIFY(log.contains(button == "pbPmBusRead"
                ? QStringLiteral("PmBusRead: unsupported GUI read size")
                : QStringLiteral("PmBusWrite: unsupported GUI write size")));
    }

    void readReplies()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        bench.device->getDeviceInfo().pmBusValues.insert(0x20, 0x17); // exponent -9
        Page p;
        QLineEdit* field = p.edit("lePmBusReadValue");
        const SDeviceId id = bench.device->getDeviceId();

        p.page->pmBusReadWordDone(p.button("pbPmBusRead"), id, 0x8B, 0x1234, QString());
        QCOMPARE(field->text(), QStringLiteral("0x1234"));
        QCOMPARE(field->inputMask(), QStringLiteral("\\0\\x>HHHH"));
        QCOMPARE(field->toolTip(), getQuickConversionsToolTip(0x1234, -9));

        p.page->pmBusReadByteDone(p.button("pbPmBusRead"), id, 0x20, 0x117, QString());
        QCOMPARE(field->text(), QStringLiteral("0x17"));
        p.page->pmBusReadDoubleWordDone(
            p.button("pbPmBusRead"), id, 0xE0, int(0x89ABCDEF), QString());
        QCOMPARE(field->text(), QStringLiteral("0x89ABCDEF"));

        p.page->pmBusReadByteArrayDone(
            p.button("pbPmBusRead"), id, 0x99, QByteArray::fromHex("85414243"), QString());
        QCOMPARE(field->text(), QStringLiteral("0x85414243"));
        QCOMPARE(field->toolTip(), QStringLiteral("Block length 133, string value ABC"));
        // An empty block leaves the field.
        p.page->pmBusReadByteArrayDone(p.button("pbPmBusRead"), id, 0x99, QByteArray(), QString());
        QCOMPARE(field->text(), QStringLiteral("0x85414243"));
    }

    // Replies to other requesters, and a read reply with the write button,
    // change nothing and ask nothing.
    void foreignReplies()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        const SDeviceId id = bench.device->getDeviceId();
        int other = 0;
        DialogAnswerer answerer;
        for (void* correlator :
            { static_cast<void*>(&other), static_cast<void*>(p.button("pbPmBusWrite")) }) {
            for (const QString& error : { QString(), QStringLiteral("NAK") }) {
                p.page->pmBusReadWordDone(correlator, id, 0x8B, 0x1234, error);
                p.page->pmBusReadByteArrayDone(
                    correlator, id, 0x99, QByteArray("\x01\x41", 2), error);
            }
        }
        p.page->pmBusWriteWordDone(&other, id, 0x21, 1, QStringLiteral("NAK"));
        p.page->pmBusSendByteDone(p.button("pbPmBusRead"), id, 0x03, QStringLiteral("NAK"));
        p.page->pmBusScanDone(
            p.button("pbPmBusScan"), id, { 0x20 }, { { "0x17" } }, { 0 }, QString());
        QTest::qWait(30);
        QCOMPARE(p.edit("lePmBusReadValue")->text(), QStringLiteral("0x"));
        QCOMPARE(answerer.seen().size(), 0);
    }

    void failedReplies_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("read word") << "pmBusReadWordDone"
                                   << "PMBus Read Word Failed"
                                   << "PMBus read word failed"
                                   << "PMbus read word failed with error \"NAK 33\"";
        QTest::newRow("read block") << "pmBusReadByteArrayDone"
                                    << "PMBus Read Byte Array Failed"
                                    << "PMBus read byte array failed"
                                    << "PMbus read byte array failed with error \"NAK 33\"";
        QTest::newRow("send byte") << "pmBusSendByteDone"
                                   << "PMBus Send Byte Failed"
                                   << "PMBus Send byte failed"
                                   << "PMBus send byte failed with error \"NAK 33\"";
        QTest::newRow("write double word")
            << "pmBusWriteDoubleWordDone"
            << "PMBus Write Double Word Failed"
            << "PMBus write double word failed"
            << "PMBus write double word failed with error \"NAK 33\"";
    }
    void failedReplies()
    {
        QFETCH(QString, slot);
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        const SDeviceId id = bench.device->getDeviceId();
        const QString error = QStringLiteral("NAK 33");
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        if (slot == "pmBusReadWordDone")
            p.page->pmBusReadWordDone(p.button("pbPmBusRead"), id, 0x8B, 0x1234, error);
        else if (slot == "pmBusReadByteArrayDone")
            p.page->pmBusReadByteArrayDone(
                p.button("pbPmBusRead"), id, 0x99, QByteArray("\x01\x41", 2), error);
        else if (slot == "pmBusSendByteDone")
            p.page->pmBusSendByteDone(p.button("pbPmBusWrite"), id, 0x03, error);
        else
            p.page->pmBusWriteDoubleWordDone(p.button("pbPmBusWrite"), id, 0xE0, 1, error);
        QCOMPARE(answerer.seen().size(), 1);
        QTEST(answerer.seen().at(0).title, "title");
        QTEST(answerer.seen().at(0).text, "text");
        QFETCH(QString, logged);
        QVERIFY2(log.texts(QtWarningMsg).contains(logged), qPrintable(log.texts().join('\n')));
        QCOMPARE(p.edit("lePmBusReadValue")->text(), QStringLiteral("0x"));
    }

    // Read and Write against the device: a block read and a word read.
    void readsFromTheDevice()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.enter("lePmBusCode", QStringLiteral("0xD0"));
        p.enter("lePmBusSize", QStringLiteral("3"));
        p.box("cPmBusBlkRd")->setChecked(true);
        LogCapture log;
        p.button("pbPmBusRead")->click();
        QCOMPARE(p.edit("lePmBusReadValue")->text(), QStringLiteral("0x03414243"));
        QCOMPARE(p.edit("lePmBusReadValue")->toolTip(),
            QStringLiteral("Block length 3, string value ABC"));
        QVERIFY(log.texts(QtCriticalMsg)
                    .contains(QStringLiteral("PmBus read clicked... [command 0xD0]")));

        bench.sim().setCommand(
            0xD1, { SimulatedPmBusDevice::Kind::Word, QByteArray::fromHex("3412"), true, {} });
        p.enter("lePmBusCode", QStringLiteral("0xD1"));
        p.enter("lePmBusSize", QStringLiteral("2"));
        p.box("cPmBusBlkRd")->setChecked(false);
        p.button("pbPmBusRead")->click();
        QCOMPARE(p.edit("lePmBusReadValue")->text(), QStringLiteral("0x1234"));
    }

    // READ_IOUT writes PHASE = all phases first, with monitoring paused
    // while both are queued.
    void readIout_data()
    {
        QTest::addColumn<bool>("phaseFails");
        QTest::newRow("PHASE written") << false;
        QTest::newRow("PHASE write fails") << true;
    }
    void readIout()
    {
        QFETCH(bool, phaseFails);
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.choose(QStringLiteral("READ_IOUT"));
        p.enter("lePmBusSize", QStringLiteral("1")); // plays no part
        p.box("cPmBusBlkRd")->setChecked(true);
        PmBusManager* pm = PmBusManager::instance();
        QList<bool> pausedWhenQueued;
        const auto record = [&] { pausedWhenQueued << MonitoringManager::instance()->isPaused(); };
        QMetaObject::Connection a = connect(pm, &PmBusManager::pmBusWriteByteQueue, this, record);
        QMetaObject::Connection b = connect(pm, &PmBusManager::pmBusReadWordQueue, this, record);
        if (phaseFails)
            bench.bench->bus.inject(serial, bustest::nak(33, QStringLiteral("iw_4000204ff"), -1));
        bench.sim().clearTransactions();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        p.button("pbPmBusRead")->click();
        disconnect(a);
        disconnect(b);
        QCOMPARE(pausedWhenQueued, QList<bool>({ true, true }));
        QVERIFY(!MonitoringManager::instance()->isPaused());
        const QList<QByteArray> sent = bench.sim().transactions();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.last(), QByteArray::fromHex("8c"));
        if (!phaseFails) {
            QCOMPARE(sent.first(), QByteArray::fromHex("04ff"));
            QVERIFY(
                p.edit("lePmBusReadValue")->text().contains(QRegularExpression("^0x[0-9A-F]{4}$")));
            QTest::qWait(20);
            QCOMPARE(answerer.seen().size(), 0);
            return;
        }
        // The word of one phase is not shown as the all-phase current.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 5000);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("PMBus Write Byte Failed"));
        QCOMPARE(p.edit("lePmBusReadValue")->text(), QStringLiteral("0x"));
        // The next read shows again.
        bench.bench->bus.sim.adapter(serial)->clearFailures();
        p.button("pbPmBusRead")->click();
        QVERIFY(p.edit("lePmBusReadValue")->text().contains(QRegularExpression("^0x[0-9A-F]{4}$")));
    }

    // With Advanced, READ_IOUT is an ordinary read.
    void readIoutAdvanced()
    {
        ModeFlags::advanced = true;
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.choose(QStringLiteral("READ_IOUT"));
        bench.sim().clearTransactions();
        p.button("pbPmBusRead")->click();
        QCOMPARE(bench.sim().transactions(), QList<QByteArray>({ QByteArray::fromHex("8c") }));
    }

    void scanToCsv()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.edit("lePmBusScanCodes")->setText(QStringLiteral(" 0x20:0x20 "));
        const QString path = freshDir(QStringLiteral("scan")) + QStringLiteral("/vout.csv");
        QSignalSpy queued(PmBusManager::instance(), &PmBusManager::pmBusScanQueue);
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(path);
        p.button("pbPmBusScan")->click();
        QCOMPARE(queued.count(), 1);
        QCOMPARE(queued.at(0).at(2).value<QList<int>>(), QList<int>({ 0x20 }));
        QCOMPARE(queued.at(0).at(3).toInt(), 0);
        QCOMPARE(queued.at(0).at(4).toInt(), 1);
        QCOMPARE(seenTitles(answerer), QStringList({ QStringLiteral("Export scan to file") }));
        const QString csv = fileText(path);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Loop,ElapsedMS,0x20/VOUT_MODE\n0,\\d+,0x[0-9A-F]{2}$"))
                     .match(csv)
                     .hasMatch(),
            qPrintable(csv));
        QCOMPARE(lastExpFile_PmBusScan, path);
        QVERIFY(!p.page->findChild<QProgressDialog*>()->isVisible());
        QVERIFY(log.contains(QStringLiteral("PmBus scan button has been clicked...")));
        QVERIFY(log.contains(QStringLiteral("PmBus scan completed (1 functions):\n1")));
    }

    void scanInputErrors_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("reversed") << "0x30:0x20"
                                  << "PmBus code range input error"
                                  << "PmBus code range input error in 0x30:0x20";
        QTest::newRow("huge range") << "0:0x7FFFFFFF"
                                    << "PmBus code range input error"
                                    << "PmBus code range input error in 0:0x7FFFFFFF";
        QTest::newRow("code above 0xFF") << "0x20,0x100"
                                         << "PmBus code range input error"
                                         << "PmBus code range input error in 0x20,0x100";
        QTest::newRow("empty") << "  "
                               << "No valid PmBus codes"
                               << "No valid PmBus codes supplied for scanning in ";
    }
    void scanInputErrors()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        QFETCH(QString, codes);
        p.edit("lePmBusScanCodes")->setText(codes);
        QSignalSpy queued(PmBusManager::instance(), &PmBusManager::pmBusScanQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        p.button("pbPmBusScan")->click();
        QCOMPARE(queued.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QTEST(answerer.seen().at(0).title, "title");
        QTEST(answerer.seen().at(0).text, "text");
    }

    void scanSaving()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.edit("lePmBusScanCodes")->setText(QStringLiteral("0x99"));
        const QString folder = freshDir(QStringLiteral("saving"));
        lastExpFile_PmBusScan = folder + QStringLiteral("/last.csv");

        // Cancelled: nothing written, the last file kept.
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::reject();
            p.button("pbPmBusScan")->click();
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().at(0).text, folder);
            QCOMPARE(lastExpFile_PmBusScan, folder + QStringLiteral("/last.csv"));
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        }
        // A name without the suffix gets it.
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::file(folder + QStringLiteral("/out"));
            p.button("pbPmBusScan")->click();
            QCOMPARE(lastExpFile_PmBusScan, folder + QStringLiteral("/out.csv"));
            QVERIFY(fileText(folder + QStringLiteral("/out.csv"))
                        .startsWith(QStringLiteral("Loop,ElapsedMS,0x99/MFR_ID\n0,")));
        }
        // A file that cannot be written is named in a box.
        {
            const QString unwritable = folder + QStringLiteral("/missing/scan.csv");
            DialogAnswerer answerer;
            answerer << DialogAnswer::file(unwritable) << DialogAnswer::press(QMessageBox::Ok);
            p.button("pbPmBusScan")->click();
            QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 2, 5000);
            QCOMPARE(answerer.seen().at(1).title, QStringLiteral("PmBus Scan Export Failed"));
            QVERIFY(answerer.seen().at(1).text.contains(QDir::toNativeSeparators(unwritable)));
        }
    }

    // A scan that stops on an error says so before its table is offered.
    void scanFailure()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.edit("lePmBusScanCodes")->setText(QStringLiteral("0x20"));
        bench.bench->bus.inject(serial, bustest::nak(33, QStringLiteral("iq_40010120"), -1));
        const QString path = freshDir(QStringLiteral("failure")) + QStringLiteral("/scan.csv");
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok) << DialogAnswer::file(path);
        p.button("pbPmBusScan")->click();
        QCOMPARE(seenTitles(answerer),
            QStringList(
                { QStringLiteral("PmBus Scan Failed"), QStringLiteral("Export scan to file") }));
        QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral("NAK")));
        QVERIFY(QRegularExpression(QStringLiteral("^Loop,ElapsedMS,0x20/VOUT_MODE\n0,\\d+,$"))
                    .match(fileText(path))
                    .hasMatch());
    }

    // A cancelled scan stops in the manager; its late result closes nothing
    // and asks for no file, while the scan started after it is served.
    void cancelThenScanAgain()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        Page p;
        p.edit("lePmBusScanCodes")->setText(QStringLiteral("0x20,0x99"));
        PmBusManager* pm = PmBusManager::instance();
        // The requests stay queued until the test answers them.
        const char* queue = SIGNAL(pmBusScanQueue(void*, SDeviceId, QList<int>, int, int));
        const char* run = SLOT(pmBusScan(void*, SDeviceId, QList<int>, int, int));
        QVERIFY(QObject::disconnect(pm, &PmBusManager::pmBusScanQueue, pm, nullptr));
        const auto restore = qScopeGuard([&] { QVERIFY(QObject::connect(pm, queue, pm, run)); });
        QSignalSpy queued(pm, &PmBusManager::pmBusScanQueue);
        auto* dialog = p.page->findChild<QProgressDialog*>();
        QVERIFY(dialog);

        p.button("pbPmBusScan")->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->labelText(), QStringLiteral("Performing PmBus scan ..."));
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel);
        cancel->click();
        QVERIFY(!dialog->isVisible());
        void* first = queued.at(0).at(0).value<void*>();
        QCOMPARE(pm->cancelledCorrelator(), first);

        p.button("pbPmBusScan")->click();
        QVERIFY(dialog->isVisible());
        void* second = queued.at(1).at(0).value<void*>();
        QVERIFY(second != first && second != p.button("pbPmBusScan"));

        // Progress of the cancelled scan is not shown; that of the running one is.
        p.page->pmBusScanProgress(first, 1, 1);
        QCOMPARE(dialog->maximum(), 100);
        p.page->pmBusScanProgress(second, 1, 3);
        QCOMPARE(dialog->maximum(), 4);
        QCOMPARE(dialog->value(), 1);

        // Any dialog but the progress dialog is unexpected here.
        QStringList unexpected;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&unexpected] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || qobject_cast<QProgressDialog*>(modal) || !modal->isVisible())
                return;
            unexpected << modal->windowTitle();
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
        });
        watch.start();
        const SDeviceId id = bench.device->getDeviceId();
        p.page->pmBusScanDone(first, id, { 0x20, 0x99 }, { { QString() }, { QString() } }, { 0 },
            QStringLiteral("Operation cancelled"));
        QTest::qWait(30);
        watch.stop();
        QCOMPARE(unexpected, QStringList());
        QVERIFY(dialog->isVisible());
        QCOMPARE(pm->cancelledCorrelator(), nullptr);

        const QString path = freshDir(QStringLiteral("again")) + QStringLiteral("/scan.csv");
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(path);
        p.page->pmBusScanDone(
            second, id, { 0x20, 0x99 }, { { "0x17" }, { "0x03414243" } }, { 4 }, QString());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(fileText(path),
            QStringLiteral("Loop,ElapsedMS,0x20/VOUT_MODE,0x99/MFR_ID\n0,4,0x17,0x03414243"));
        // Answered once only.
        p.page->pmBusScanDone(second, id, { 0x20 }, { { "0x17" } }, { 4 }, QString());
        QTest::qWait(30);
        QCOMPARE(answerer.seen().size(), 1);
    }

    void linearConverter()
    {
        Page p;
        QLabel* explained = p.find<QLabel>("lLinearCvtExplained");
        p.enter("leLinearCvtNormal", QStringLiteral("1.5"));
        QCOMPARE(p.edit("leLinearCvtEncHex")->text(), QStringLiteral("0xBB00"));
        QCOMPARE(
            p.edit("leLinearCvtEncBin")->text(), QStringLiteral("0b N(0b10111) Y(0b01100000000)"));
        QCOMPARE(explained->text(), QStringLiteral("1.5{X} = 768{Y} * pow( 2 , -9{N} )"));
        QCOMPARE(explained->toolTip(), QString());

        p.enter("leLinearCvtNormal", QStringLiteral("7"));
        p.enter("leLinearCvtEncHex", QStringLiteral("0xBB00"));
        QCOMPARE(p.edit("leLinearCvtNormal")->text(), QStringLiteral("1.5"));

        // L16 without a device: exponent 0.
        p.find<QComboBox>("cbLinearCvtType")->setCurrentIndex(1);
        p.enter("leLinearCvtNormal", QStringLiteral("3.7"));
        QCOMPARE(p.edit("leLinearCvtEncHex")->text(), QStringLiteral("0x0003"));
        QCOMPARE(explained->toolTip(), QString());
        p.enter("leLinearCvtNormal", QStringLiteral("100000"));
        QCOMPARE(p.edit("leLinearCvtEncHex")->text(), QStringLiteral("0x86A0"));
        QCOMPARE(explained->toolTip(), QStringLiteral("Real world value cannot be encoded"));
        QVERIFY(explained->styleSheet().contains(QStringLiteral("LightCoral")));

        // Leaving a field unchanged recalculates nothing.
        LogCapture log;
        p.enter("leLinearCvtNormal", QStringLiteral("100000"));
        QVERIFY(!log.contains(QStringLiteral("recalculateLinearCvt")));
        p.enter("leLinearCvtNormal", QStringLiteral("3"));
        QVERIFY(log.contains(
            QStringLiteral("recalculateLinearCvt: sender (leLinearCvtNormal), type (16), "
                           "normal (3), hex encode (0x0003)")));
        QVERIFY(!explained->styleSheet().contains(QStringLiteral("LightCoral")));
    }

    // L16 takes the selected device's VOUT_MODE exponent.
    void linearConverterWithDevice()
    {
        DeviceBench bench(device());
        QVERIFY(bench.device);
        bench.device->getDeviceInfo().pmBusValues.insert(0x20, 0x14); // exponent -12
        Page p;
        p.find<QComboBox>("cbLinearCvtType")->setCurrentIndex(1);
        p.enter("leLinearCvtNormal", QStringLiteral("1.2"));
        QCOMPARE(p.edit("leLinearCvtEncHex")->text(), QStringLiteral("0x1333"));
    }

    void complementConverter()
    {
        Page p;
        QLabel* explained = p.find<QLabel>("lCompCvtExplained");
        p.enter("leCompCvtNormal", QStringLiteral("-1"));
        QCOMPARE(p.edit("leCompCvtEncHex")->text(), QStringLiteral("0xFFFF"));
        QCOMPARE(p.edit("leCompCvtEncBin")->text(), QStringLiteral("0b1111 1111 1111 1111"));
        QCOMPARE(explained->text(), QStringLiteral("Negative number, leading 1's"));

        p.enter("leCompCvtEncHex", QStringLiteral("0x8000"));
        QCOMPARE(p.edit("leCompCvtNormal")->text(), QStringLiteral("-32768"));
        QVERIFY(!explained->styleSheet().contains(QStringLiteral("LightCoral")));

        p.enter("leCompCvtNormal", QStringLiteral("40000"));
        QCOMPARE(p.edit("leCompCvtEncHex")->text(), QStringLiteral("0x9C40"));
        QVERIFY(explained->styleSheet().contains(QStringLiteral("LightCoral")));
        QCOMPARE(explained->toolTip(), QStringLiteral("Real world value cannot be encoded"));
    }
};

VRC_TEST_MAIN(TestPmBusViewTab)
#include "tst_pmbusviewtab.moc"
