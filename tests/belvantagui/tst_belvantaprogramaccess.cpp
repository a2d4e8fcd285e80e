// The direct access, scans and converters of the Belvanta "Control &&
// Program" page against the catalogue's RM6430L02 tables: the lists, PMBus
// reads and writes with their replies and failures, the register panel, the
// scan targets and their errors, the end of a scan, and both converters. The
// PMBus manager is parked: requests stay queued signals the tests read, and
// every reply is one the test plays.
#include "BelvantaPageFixture.h"
#include "BelvantaPart.h"
#include "DeviceRecords.h"

#include "BelvantaProgramTab.h"
#include "ConnectionCount.h"
#include "DMTHexCode.h"
#include "DMTValue.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "Settings.h"
#include "SlaveManager.h"

#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

using belvantatest::deviceId;

namespace {

const QString nak = QStringLiteral("issueCmd: NAK");

QString readFile(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

QStringList titlesOf(const DialogAnswerer& answerer)
{
    QStringList titles;
    for (const SeenDialog& seen : answerer.seen())
        titles << seen.title;
    return titles;
}

} // namespace

class TestBelvantaProgramAccess : public QObject {
    Q_OBJECT

private:
    QThread parked;
    SGlobalModel* record = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;
    QTemporaryDir dir;

    ProgramPageCore* core() const { return page->core(); }
    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page, slot)); }
    const DMTHexCode* command(int code) const { return record->pmBusModel->findCommand(code); }

    Device* addDevice()
    {
        SDeviceInfo info
            = identifiedDevice(4, QStringLiteral("RM6430L02"), record->revision->toString());
        DialogAnswerer declines; // any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(0x41));
        emit pm()->discoverDeviceDone(dm(), deviceId, info, QString());
        Device* device = dm()->findDevice(deviceId);
        if (!device)
            return nullptr;
        device->setFwSupported(true);
        device->getDeviceInfo().pmBusValues.remove(0x20);
        dm()->selectDevice(device);
        return device;
    }

    static QStringList listed(const QComboBox* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // The list entry of a command name, with or without the unsupported marker.
    int entryOf(const QString& name) const
    {
        for (int i = 0; i < page->cbPmBusNames->count(); ++i) {
            if (page->cbPmBusNames->itemText(i).endsWith(QLatin1Char('!') + name)
                || page->cbPmBusNames->itemText(i) == name)
                return i;
        }
        return -1;
    }

    // Picks a command of the list by code, as typing the code does.
    void chooseCode(int code)
    {
        page->lePmBusCode->setText(toHexString(code, 2, true));
        emit page->lePmBusCode->editingFinished();
    }

    // The model's codes from..to, rising.
    QList<int> modelCodes(int from, int to) const
    {
        QList<int> codes;
        for (int code = from; code <= to; ++code) {
            if (command(code))
                codes << code;
        }
        return codes;
    }

    struct ReadSpies {
        QSignalSpy bytes { pm(), &PmBusManager::pmBusReadByteQueue };
        QSignalSpy words { pm(), &PmBusManager::pmBusReadWordQueue };
        QSignalSpy doubles { pm(), &PmBusManager::pmBusReadDoubleWordQueue };
        QSignalSpy blocks { pm(), &PmBusManager::pmBusReadByteArrayQueue };
        int total() const
        {
            return bytes.count() + words.count() + doubles.count() + blocks.count();
        }
    };
    struct WriteSpies {
        QSignalSpy sends { pm(), &PmBusManager::pmBusSendByteQueue };
        QSignalSpy bytes { pm(), &PmBusManager::pmBusWriteByteQueue };
        QSignalSpy words { pm(), &PmBusManager::pmBusWriteWordQueue };
        QSignalSpy doubles { pm(), &PmBusManager::pmBusWriteDoubleWordQueue };
        QSignalSpy blocks { pm(), &PmBusManager::pmBusWriteByteArrayQueue };
        int total() const
        {
            return sends.count() + bytes.count() + words.count() + doubles.count() + blocks.count();
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(currentBelvantaModel());
        record = getGlobalModel(4, false);
        QVERIFY(record->pmBusModel && record->registerModel && record->revision);
        startDeviceListWithParkedWorkers(parked);
        // The family's command model marks few commands supported; the
        // developer mode lists every command of its table.
        ModeFlags::developer = true;
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        invoke("refreshUi");
    }

    void init() { QVERIFY(addDevice()); }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x41));
        core()->hideProgress();
        pm()->clearCancelled(page->pbPmBusScan);
        pm()->clearCancelled(page->pbRegisterScan);
        ModeFlags::developer = true;
        ModeFlags::advanced = false;
    }

    void cleanupTestCase()
    {
        tabs.reset();
        ModeFlags::developer = false;
    }

    // ---- Lists ------------------------------------------------------------------

    void lists()
    {
        // Commands: the model's in its order; the unsupported ones marked,
        // and left out without the developer mode.
        QStringList all;
        QStringList supported;
        for (DMTValue* value : record->pmBusModel->getCommands()) {
            auto* code = qobject_cast<DMTHexCode*>(value);
            if (!code)
                continue;
            all << (code->isSupported() ? QString() : QStringLiteral("    !")) + code->name();
            if (code->isSupported())
                supported << code->name();
        }
        QVERIFY(all.size() > 50);
        QCOMPARE(listed(page->cbPmBusNames), all);
        QVERIFY(page->cbPmBusNames->isEditable());
        QCOMPARE(page->cbPmBusNames->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(page->cbPmBusNames->maxVisibleItems(), 20);
        ModeFlags::developer = false;
        invoke("init_dropdowns");
        QCOMPARE(listed(page->cbPmBusNames), supported);
        ModeFlags::developer = true;
        invoke("init_dropdowns");

        // Registers: supported, "name (description)", each block's first gray.
        int row = 0;
        QString block;
        for (DMTValue* value : record->registerModel->getRegisters()) {
            auto* reg = qobject_cast<DMTHexCode*>(value);
            if (!reg || !reg->isSupported())
                continue;
            const QString owner = reg->list() ? reg->list()->name() : QString();
            const QString text = reg->description().isEmpty()
                ? reg->name()
                : QStringLiteral("%1 (%2)").arg(reg->name(), reg->description());
            QCOMPARE(page->cbRegisterNames->itemText(row), text);
            QCOMPARE(page->cbRegisterNames->itemData(row).toInt(), reg->address());
            const bool gray
                = page->cbRegisterNames->itemData(row, Qt::BackgroundRole).value<QColor>()
                == QColor(Qt::gray);
            QCOMPARE(gray, row == 0 || owner != block);
            block = owner;
            ++row;
        }
        QVERIFY(row > 10);
        QCOMPARE(page->cbRegisterNames->count(), row);

        // Scan types and formats, not editable.
        for (QComboBox* list : { page->cbPmBusScanType, page->cbRegisterScanType }) {
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->itemText(0), QStringLiteral("Loops"));
            QCOMPARE(list->itemData(1).toInt(), 1);
            QVERIFY(!list->isEditable());
        }
        QCOMPARE(page->cbLinearCvtType->count(), 3);
        QCOMPARE(
            page->cbLinearCvtType->itemText(0), QStringLiteral("L11  [Misc] (N 5b:2c, Y 11b:2c)"));
        QCOMPARE(page->cbLinearCvtType->itemData(1).toInt(), 16);
        QCOMPARE(page->cbLinearCvtType->itemData(2).toInt(), 161);
        QCOMPARE(page->cbCompCvtType->itemText(0), QStringLiteral("Two's complement"));
        QCOMPARE(page->cbCompCvtType->itemData(0).toInt(), 2);
    }

    // A refill shows the first entries again and connects nothing twice.
    void refill()
    {
        const auto count = connectionCount;
        const int names = count(page->cbPmBusNames, SIGNAL(currentIndexChanged(int)));
        const int address = count(page->leRegisterAddress, SIGNAL(editingFinished()));
        const int linear = count(page->leLinearCvtEncHex, SIGNAL(editingFinished()));
        page->cbPmBusNames->setCurrentIndex(3);
        page->cbRegisterNames->setCurrentIndex(2);
        page->cbLinearCvtType->setCurrentIndex(2);
        invoke("init_dropdowns");
        invoke("init_dropdowns");
        QCOMPARE(count(page->cbPmBusNames, SIGNAL(currentIndexChanged(int))), names);
        QCOMPARE(count(page->leRegisterAddress, SIGNAL(editingFinished())), address);
        QCOMPARE(count(page->leLinearCvtEncHex, SIGNAL(editingFinished())), linear);
        QVERIFY(names >= 1 && address >= 1 && linear >= 1);
        QCOMPARE(page->cbPmBusNames->currentIndex(), 0);
        QCOMPARE(page->lePmBusCode->text(),
            toHexString(page->cbPmBusNames->itemData(0).toInt(), 2, true));
        QCOMPARE(page->leRegisterAddress->text(),
            toHexString(page->cbRegisterNames->itemData(0).toInt(), 4, true));
        QCOMPARE(page->cbLinearCvtType->currentIndex(), 0);
    }

    // ---- PMBus command panel ---------------------------------------------------

    void chooseCommand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("block");
        QTest::newRow("word") << "READ_VOUT"
                              << "0x8B"
                              << "2" << false;
        QTest::newRow("variable block") << "MFR_ID"
                                        << "0x99"
                                        << "" << true;
    }

    void chooseCommand()
    {
        QFETCH(QString, name);
        QFETCH(bool, block);
        const int index = entryOf(name);
        QVERIFY2(index >= 0, qPrintable(name));
        const auto* entry = qobject_cast<const DMTHexCode*>(record->pmBusModel->findCommand(name));
        QVERIFY(entry);
        QCOMPARE(bool(entry->flags() & DMTHexCode::BLOCK), block);
        // The other state first, so that every box has to change.
        page->cPmBusSzVaries->setChecked(!block);
        page->cPmBusBlkRd->setChecked(!block);
        page->cPmBusBlkWr->setChecked(!block);
        page->cbPmBusNames->setCurrentIndex(index == 0 ? 1 : 0);
        page->cbPmBusNames->setCurrentIndex(index);
        QTEST(page->lePmBusCode->text(), "code");
        QTEST(page->lePmBusSize->text(), "size");
        QCOMPARE(page->cPmBusSzVaries->isChecked(), block);
        QCOMPARE(page->cPmBusBlkRd->isChecked(), block);
        QCOMPARE(page->cPmBusBlkWr->isChecked(), block);
        // Read only: Read on, Write off.
        if (name == QLatin1String("READ_VOUT")) {
            QVERIFY(page->pbPmBusRead->isEnabled());
            QVERIFY(!page->pbPmBusWrite->isEnabled());
        }
    }

    // A typed code selects its command; one the model lacks empties the list
    // text, keeps the rest, and Read takes the typed code.
    void typedCode()
    {
        chooseCode(0x8B);
        QCOMPARE(page->cbPmBusNames->currentIndex(), entryOf(QStringLiteral("READ_VOUT")));
        int unknown = 0xFE;
        while (command(unknown))
            --unknown;
        page->lePmBusSize->setText(QStringLiteral("1"));
        page->cPmBusBlkRd->setChecked(false);
        chooseCode(unknown);
        QCOMPARE(page->cbPmBusNames->currentIndex(), -1);
        QCOMPARE(page->cbPmBusNames->currentText(), QString());
        QCOMPARE(page->lePmBusSize->text(), QStringLiteral("1"));
        QCOMPARE(page->lePmBusCode->text(), toHexString(unknown, 2, true));
        ReadSpies reads;
        page->pbPmBusRead->click();
        QCOMPARE(reads.bytes.count(), 1);
        QCOMPARE(reads.bytes.at(0).at(2).toInt(), unknown);
    }

    void unsupportedReadSize_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("named");
        QTest::newRow("empty, Block off") << ""
                                          << "size 0";
        QTest::newRow("3") << "3"
                           << "size 3";
    }

    void unsupportedReadSize()
    {
        QFETCH(QString, size);
        QFETCH(QString, named);
        chooseCode(0x8B);
        page->lePmBusSize->setText(size);
        page->cPmBusBlkRd->setChecked(false);
        ReadSpies reads;
        DialogAnswerer answerer;
        LogCapture log;
        page->pbPmBusRead->click();
        QCOMPARE(reads.total(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).className, QStringLiteral("QMessageBox"));
        QVERIFY2(
            answerer.seen().at(0).text.contains(named), qPrintable(answerer.seen().at(0).text));
        QVERIFY(log.contains(QStringLiteral("PmBusRead: unsupported GUI read size")));
    }

    // READ_IOUT: PHASE 0xFF, then a word whatever the size, with monitoring
    // paused around both.
    void readIout()
    {
        chooseCode(0x8C);
        page->lePmBusSize->setText(QStringLiteral("4"));
        page->cPmBusBlkRd->setChecked(true);
        MonitoringManager* monitoring = MonitoringManager::instance();
        QStringList order;
        const auto note = [&](const QString& what) {
            order << what + (monitoring->isPaused() ? QStringLiteral(" paused") : QString());
        };
        QMetaObject::Connection phase = connect(pm(), &PmBusManager::pmBusWriteByteQueue, this,
            [&](void* correlator, const SDeviceId&, int code, int value) {
                QCOMPARE(correlator, static_cast<void*>(page->pbPmBusRead));
                note(QStringLiteral("write %1=%2").arg(code).arg(value));
            });
        QMetaObject::Connection word = connect(pm(), &PmBusManager::pmBusReadWordQueue, this,
            [&](void*, const SDeviceId&, int code) { note(QStringLiteral("word %1").arg(code)); });
        ReadSpies reads;
        page->pbPmBusRead->click();
        disconnect(phase);
        disconnect(word);
        QCOMPARE(order, (QStringList { "write 4=255 paused", "word 140 paused" }));
        QCOMPARE(reads.total(), 1);
        QVERIFY(!monitoring->isPaused());
    }

    // A failed PHASE write is reported like a failed write, and the word of
    // that read (one phase only) is not shown.
    void failedPhaseWrite()
    {
        page->lePmBusReadValue->setInputMask(QString());
        page->lePmBusReadValue->setText(QStringLiteral("0x1111"));
        DialogAnswerer answerer;
        LogCapture log;
        emit pm()->pmBusWriteByteDone(page->pbPmBusRead, deviceId, 0x04, 0xFF, nak);
        emit pm()->pmBusReadWordDone(page->pbPmBusRead, deviceId, 0x8C, 0x2345, QString());
        QCOMPARE(titlesOf(answerer), QStringList { "PMBus Write Byte Failed" });
        QVERIFY(
            log.contains(QStringLiteral("PMBus write byte failed with error \"issueCmd: NAK\"")));
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x1111"));
        // The next pair, its PHASE write fine, shows its word.
        emit pm()->pmBusWriteByteDone(page->pbPmBusRead, deviceId, 0x04, 0xFF, QString());
        emit pm()->pmBusReadWordDone(page->pbPmBusRead, deviceId, 0x8C, 0x2345, QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x2345"));
        QCOMPARE(answerer.seen().size(), 1);
    }

    void readReplies_data()
    {
        QTest::addColumn<int>("kind"); // 1, 2, 4 bytes, 0 block
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("word") << 2 << 0x10C00 << QByteArray() << "0x0C00"
                              << getQuickConversionsToolTip(0x10C00, 0);
        QTest::newRow("double word") << 4 << int(0x89ABCDEF) << QByteArray() << "0x89ABCDEF"
                                     << getQuickConversionsToolTip(int(0x89ABCDEF), 0);
        QTest::newRow("string up to a zero byte")
            << 0 << 0 << QByteArray::fromHex("0441420043") << "0x0441420043"
            << "Block length 4, string value AB";
        QTest::newRow("control character") << 0 << 0 << QByteArray::fromHex("02410A") << "0x02410A"
                                           << "Block length 2, hex value 410a";
        QTest::newRow("count above the bytes, count 0x90")
            << 0 << 0 << QByteArray::fromHex("904142") << "0x904142"
            << "Block length 144, string value AB";
    }

    void readReplies()
    {
        QFETCH(int, kind);
        QFETCH(int, value);
        QFETCH(QByteArray, block);
        void* read = page->pbPmBusRead;
        if (kind == 2)
            emit pm()->pmBusReadWordDone(read, deviceId, 0x8B, value, QString());
        else if (kind == 4)
            emit pm()->pmBusReadDoubleWordDone(read, deviceId, 0x99, value, QString());
        else
            emit pm()->pmBusReadByteArrayDone(read, deviceId, 0x99, block, QString());
        QFETCH(QString, text);
        QCOMPARE(page->lePmBusReadValue->text().toUpper(), text.toUpper());
        QTEST(page->lePmBusReadValue->toolTip(), "toolTip");
        // Another requester's reply and an empty block change nothing.
        emit pm()->pmBusReadWordDone(page->pbPmBusWrite, deviceId, 0x8B, 1, QString());
        emit pm()->pmBusReadByteArrayDone(read, deviceId, 0x99, QByteArray(), QString());
        QCOMPARE(page->lePmBusReadValue->text().toUpper(), text.toUpper());
    }

    // The device's VOUT_MODE gives the exponent of the tool tips.
    void exponentOfTheDevice()
    {
        dm()->getSelectedDevice()->getDeviceInfo().pmBusValues.insert(0x20, 0x17);
        emit pm()->pmBusReadByteDone(page->pbPmBusRead, deviceId, 0x20, 0x1A5, QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0xA5"));
        QCOMPARE(page->lePmBusReadValue->toolTip(), getQuickConversionsToolTip(0x1A5, -9));
        page->lePmBusWriteValue->setInputMask(QString());
        page->lePmBusWriteValue->setText(QStringLiteral("0x0200"));
        QCOMPARE(page->lePmBusWriteValue->toolTip(), getQuickConversionsToolTip(0x200, -9));
        // Beyond the 32-bit signed range: the conversions of 0.
        page->lePmBusWriteValue->setText(QStringLiteral("0xFFFFFFFF"));
        QCOMPARE(page->lePmBusWriteValue->toolTip(), getQuickConversionsToolTip(0, -9));
        QVERIFY(getQuickConversionsToolTip(0x200, -9) != getQuickConversionsToolTip(0x200, 0));
    }

    void failedReplies_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("read byte") << 0 << "PMbus read byte failed with error"
                                   << "PMBus Read Byte Failed"
                                   << "PMBus read byte failed";
        QTest::newRow("read word") << 1 << "PMbus read word failed with error"
                                   << "PMBus Read Word Failed"
                                   << "PMBus read word failed";
        QTest::newRow("read double word") << 2 << "PMbus read double word failed with error"
                                          << "PMBus Read Double Word Failed"
                                          << "PMBus read double word failed";
        QTest::newRow("read block") << 3 << "PMbus read byte array failed with error"
                                    << "PMBus Read Byte Array Failed"
                                    << "PMBus read byte array failed";
        QTest::newRow("send byte") << 4 << "PMBus send byte failed with error"
                                   << "PMBus Send Byte Failed"
                                   << "PMBus Send byte failed";
        QTest::newRow("write byte") << 5 << "PMBus write byte failed with error"
                                    << "PMBus Write Byte Failed"
                                    << "PMBus write byte failed";
        QTest::newRow("write word") << 6 << "PMBus write word failed with error"
                                    << "PMBus Write Word Failed"
                                    << "PMBus write word failed";
        QTest::newRow("write double word") << 7 << "PMBus write double word failed with error"
                                           << "PMBus Write Double Word Failed"
                                           << "PMBus write double word failed";
        QTest::newRow("write block") << 8 << "PMBus write byte array failed with error"
                                     << "PMBus Write Byte Array Failed"
                                     << "PMBus write byte array failed";
    }

    // A failed reply: its log line and box, the read value unchanged; the
    // same failure of another requester shows nothing.
    void failedReplies()
    {
        QFETCH(int, reply);
        QFETCH(QString, log);
        QFETCH(QString, title);
        QFETCH(QString, text);
        page->lePmBusReadValue->setInputMask(QString());
        page->lePmBusReadValue->setText(QStringLiteral("0x5555"));
        const auto play = [&](void* read, void* write) {
            switch (reply) {
            case 0:
                emit pm()->pmBusReadByteDone(read, deviceId, 0x20, 1, nak);
                break;
            case 1:
                emit pm()->pmBusReadWordDone(read, deviceId, 0x8B, 1, nak);
                break;
            case 2:
                emit pm()->pmBusReadDoubleWordDone(read, deviceId, 0x99, 1, nak);
                break;
            case 3:
                emit pm()->pmBusReadByteArrayDone(read, deviceId, 0x99, "\x01\x41", nak);
                break;
            case 4:
                emit pm()->pmBusSendByteDone(write, deviceId, 0x03, nak);
                break;
            case 5:
                emit pm()->pmBusWriteByteDone(write, deviceId, 0x01, 1, nak);
                break;
            case 6:
                emit pm()->pmBusWriteWordDone(write, deviceId, 0x21, 1, nak);
                break;
            case 7:
                emit pm()->pmBusWriteDoubleWordDone(write, deviceId, 0x21, 1, nak);
                break;
            default:
                emit pm()->pmBusWriteByteArrayDone(write, deviceId, 0x21, "\x01", nak);
                break;
            }
        };
        DialogAnswerer answerer;
        LogCapture captured;
        play(page->pbRegisterRead, page->pbRegisterWrite);
        QCOMPARE(answerer.seen().size(), 0);
        play(page->pbPmBusRead, page->pbPmBusWrite);
        QVERIFY(captured.contains(log + QStringLiteral(" \"issueCmd: NAK\"")));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, text);
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x5555"));
    }

    void writes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("block");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind"); // -1 none, 0 send, 1, 2, 4, 5 block
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("log");
        QTest::newRow("word keeps its low bytes")
            << "2" << false << "0x12345" << 2 << QByteArray::fromHex("4523")
            << "PmBus write clicked... [command 0x21, value 0x2345] [pmbus encoding 0x214523]";
        QTest::newRow("block of an odd digit count")
            << "" << true << "0x01020" << 5 << QByteArray::fromHex("010200")
            << "PmBus write clicked... [command 0x21] [pmbus encoding 0x21010200]";
        QTest::newRow("empty block")
            << "" << true << "0x" << 5 << QByteArray()
            << "PmBus write clicked... [command 0x21] [pmbus encoding 0x21]";
        QTest::newRow("send byte") << "0" << false << "0x12" << 0 << QByteArray()
                                   << "PmBus write clicked... [command 0x21] [pmbus encoding 0x21]";
        QTest::newRow("size 9") << "9" << false << "0x1122334455667788" << -1 << QByteArray()
                                << "PmBusWrite: unsupported GUI write size";
    }

    void writes()
    {
        QFETCH(QString, size);
        QFETCH(bool, block);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(QString, log);
        chooseCode(0x21);
        page->lePmBusSize->setText(size);
        page->cPmBusBlkWr->setChecked(block);
        page->lePmBusWriteValue->setInputMask(QString());
        page->lePmBusWriteValue->setText(value);
        WriteSpies writes;
        DialogAnswerer answerer;
        LogCapture captured;
        invoke("on_pbPmBusWrite_clicked");
        QVERIFY2(captured.contains(log), qPrintable(captured.texts().join(QLatin1Char('\n'))));
        QCOMPARE(writes.total(), kind < 0 ? 0 : 1);
        QCOMPARE(answerer.seen().size(), kind < 0 ? 1 : 0);
        if (kind < 0) {
            QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral("size 9")));
            QVERIFY(!captured.contains(QStringLiteral("write clicked")));
            return;
        }
        QSignalSpy& spy = kind == 0 ? writes.sends : kind == 2 ? writes.words : writes.blocks;
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<void*>(), static_cast<void*>(page->pbPmBusWrite));
        QCOMPARE(spy.at(0).at(2).toInt(), 0x21);
        if (kind == 2)
            QCOMPARE(spy.at(0).at(3).toInt(), 0x2345);
        if (kind == 5)
            QCOMPARE(spy.at(0).at(3).toByteArray(), data);
    }

    // ---- Register panel ---------------------------------------------------------

    void registerPanel()
    {
        // The list and the address field follow each other.
        page->cbRegisterNames->setCurrentIndex(3);
        const int chosen = page->cbRegisterNames->itemData(3).toInt();
        QCOMPARE(page->leRegisterAddress->text(), toHexString(chosen, 4, true));
        page->leRegisterAddress->setText(
            QString::number(page->cbRegisterNames->itemData(5).toInt(), 16));
        emit page->leRegisterAddress->editingFinished();
        QCOMPARE(page->cbRegisterNames->currentIndex(), 5);
        QCOMPARE(page->leRegisterAddress->text(),
            toHexString(page->cbRegisterNames->itemData(5).toInt(), 4, true));
        int unknown = 0xFFFE;
        while (!record->registerModel->getRegisterName(unknown).isEmpty())
            --unknown;
        page->leRegisterAddress->setText(toHexString(unknown, 4, true));
        emit page->leRegisterAddress->editingFinished();
        QCOMPARE(page->cbRegisterNames->currentIndex(), -1);

        // Read and write take the typed address.
        page->leRegisterWriteValue->setText(QStringLiteral("0x12345678"));
        page->leRegisterWriteMask->setText(QStringLiteral("0x0000FFFF"));
        QSignalSpy reads(pm(), &PmBusManager::readRegisterQueue);
        QSignalSpy writes(pm(), &PmBusManager::writeRegisterQueue);
        LogCapture log;
        page->pbRegisterRead->click();
        page->pbRegisterWrite->click();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbRegisterRead));
        QCOMPARE(reads.at(0).at(2).toInt(), unknown);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(2).toInt(), unknown);
        QCOMPARE(writes.at(0).at(3).toInt(), 0x12345678);
        QCOMPARE(writes.at(0).at(4).toInt(), 0xFFFF);
        QVERIFY(log.contains(QStringLiteral("Register Access write clicked... [regAddress %1, "
                                            "regValue 0x12345678, regMask 0x0000FFFF]")
                                 .arg(toHexString(unknown, 4, true))));

        // Replies: eight digits; failures boxed, the value kept.
        emit pm()->readRegisterDone(page->pbRegisterRead, deviceId, 0x10, 0x1234, QString());
        QCOMPARE(page->leRegisterReadValue->text(), QStringLiteral("0x00001234"));
        DialogAnswerer answerer;
        emit pm()->writeRegisterDone(page->pbRegisterWrite, deviceId, 0x10, 1, -1, QString());
        emit pm()->readRegisterDone(page->pbRegisterWrite, deviceId, 0x10, 7, nak);
        emit pm()->readRegisterDone(
            page->pbRegisterRead, deviceId, 0x10, 7, QStringLiteral("Register not accessible"));
        emit pm()->writeRegisterDone(page->pbRegisterWrite, deviceId, 0x10, 1, -1, nak);
        QCOMPARE(
            titlesOf(answerer), (QStringList { "Register Read Failed", "Register Write Failed" }));
        QCOMPARE(answerer.seen().at(0).text, QStringLiteral("Register read failed"));
        QCOMPARE(page->leRegisterReadValue->text(), QStringLiteral("0x00001234"));
        QVERIFY(log.contains(
            QStringLiteral("Register read failed with error \"Register not accessible\"")));
    }

    // ---- Scans ------------------------------------------------------------------

    void scanTargets_data()
    {
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("targets");
        QTest::newRow("single and range")
            << false << "0x20, 0x79:0x7B" << (QList<int> { 0x20 } + modelCodes(0x79, 0x7B));
        QTest::newRow("octal") << false << "010" << QList<int> { 0x08 };
        QTest::newRow("hexadecimal") << false << "0x10" << QList<int> { 0x10 };
        QTest::newRow("decimal") << false << "16" << QList<int> { 0x10 };
        QTest::newRow("empty item is 0") << false << "0x20," << QList<int> { 0x20, 0x00 };
        QList<int> registers { 0x7E, 0x7F };
        for (int address = 0x80; address <= 0x82; ++address) {
            if (!record->registerModel->getRegisterName(address).isEmpty())
                registers << address;
        }
        QTest::newRow("registers") << true << "0x7E:0x82" << registers;
        QList<int> space;
        for (int address = 0; address <= 0xFFFF; ++address) {
            if (address < 0x80 || !record->registerModel->getRegisterName(address).isEmpty())
                space << address;
        }
        QTest::newRow("whole register space") << true << "0x0000:0xFFFF" << space;
    }

    void scanTargets()
    {
        QFETCH(bool, registers);
        QFETCH(QString, text);
        QFETCH(QList<int>, targets);
        QVERIFY(!targets.isEmpty());
        QSignalSpy scans(
            pm(), registers ? &PmBusManager::registerScanQueue : &PmBusManager::pmBusScanQueue);
        DialogAnswerer answerer;
        if (registers) {
            page->leRegisterScanAddresses->setText(text);
            page->pbRegisterScan->click();
        } else {
            page->lePmBusScanCodes->setText(text);
            page->pbPmBusScan->click();
        }
        QCOMPARE(scans.count(), 1);
        QCOMPARE(scans.at(0).at(2).value<QList<int>>(), targets);
        QCOMPARE(answerer.seen().size(), 0);
        QPushButton* scan = registers ? page->pbRegisterScan : page->pbPmBusScan;
        QCOMPARE(scans.at(0).at(0).value<void*>(), static_cast<void*>(scan));
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(scan));
        QVERIFY(core()->progressDialog()->isVisible());
        QCOMPARE(core()->progressLabel()->text(),
            registers ? QStringLiteral("Performing register scan ...")
                      : QStringLiteral("Performing PmBus scan ..."));
    }

    void scanInputErrors_data()
    {
        QTest::addColumn<bool>("registers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed codes") << false << "0x21:0x20"
                                        << "PmBus code range input error"
                                        << "PmBus code range input error in 0x21:0x20";
        QTest::newRow("huge code range") << false << "0:0x7FFFFFFF"
                                         << "PmBus code range input error"
                                         << "PmBus code range input error in 0:0x7FFFFFFF";
        QTest::newRow("code above 0xFF") << false << "0x100"
                                         << "PmBus code range input error"
                                         << "PmBus code range input error in 0x100";
        QTest::newRow("no codes") << false << " "
                                  << "No valid PmBus codes"
                                  << "No valid PmBus codes supplied for scanning in ";
        QTest::newRow("reversed registers") << true << "0x82:0x7E"
                                            << "Register address range input error"
                                            << "Register address range input error in 0x82:0x7E";
        QTest::newRow("huge register range")
            << true << "0:0x7FFFFFFF"
            << "Register address range input error"
            << "Register address range input error in 0:0x7FFFFFFF";
        QTest::newRow("register above 16 bits")
            << true << "0x10000"
            << "Register address greater than 16 bits"
            << "Register addresses greater than 16 bits in 0x10000";
        QTest::newRow("no registers") << true << ""
                                      << "No valid register addresses"
                                      << "No valid register addresses supplied for scanning in ";
    }

    // An input error: its box, nothing queued, no progress, and fast.
    void scanInputErrors()
    {
        QFETCH(bool, registers);
        QFETCH(QString, text);
        QSignalSpy pmBusScans(pm(), &PmBusManager::pmBusScanQueue);
        QSignalSpy registerScans(pm(), &PmBusManager::registerScanQueue);
        DialogAnswerer answerer;
        if (registers) {
            page->leRegisterScanAddresses->setText(text);
            page->pbRegisterScan->click();
        } else {
            page->lePmBusScanCodes->setText(text);
            page->pbPmBusScan->click();
        }
        QCOMPARE(pmBusScans.count() + registerScans.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QTEST(answerer.seen().at(0).title, "title");
        QTEST(answerer.seen().at(0).text, "message");
        QVERIFY(core()->progressDialog()->isHidden());
        QVERIFY(!core()->progressCorrelator());
    }

    void scanParameters_data()
    {
        QTest::addColumn<bool>("registers");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("requested");
        // The manager runs a register scan's "Loops" once more than asked.
        QTest::newRow("register loops 10") << true << 0 << "10" << 9;
        QTest::newRow("register loops 1") << true << 0 << "1" << 0;
        QTest::newRow("register loops 0") << true << 0 << "0" << 0;
        QTest::newRow("register loops empty") << true << 0 << "" << 0;
        QTest::newRow("register seconds 5") << true << 1 << "5" << 5;
        QTest::newRow("pmbus loops 10") << false << 0 << "10" << 10;
        QTest::newRow("pmbus seconds 0") << false << 1 << "0" << 0;
    }

    void scanParameters()
    {
        QFETCH(bool, registers);
        QFETCH(int, type);
        QFETCH(QString, parameter);
        QSignalSpy scans(
            pm(), registers ? &PmBusManager::registerScanQueue : &PmBusManager::pmBusScanQueue);
        if (registers) {
            page->leRegisterScanAddresses->setText(QStringLiteral("0x10"));
            page->cbRegisterScanType->setCurrentIndex(type);
            page->leRegisterScanParam->setText(parameter);
            page->pbRegisterScan->click();
        } else {
            page->lePmBusScanCodes->setText(QStringLiteral("0x8B"));
            page->cbPmBusScanType->setCurrentIndex(type);
            page->lePmBusScanParam->setText(parameter);
            page->pbPmBusScan->click();
        }
        page->cbRegisterScanType->setCurrentIndex(0);
        page->cbPmBusScanType->setCurrentIndex(0);
        QCOMPARE(scans.count(), 1);
        QCOMPARE(scans.at(0).at(3).toInt(), type);
        QTEST(scans.at(0).at(4).toInt(), "requested");
    }

    // The end of a scan: an error (not a cancel) is shown before the part
    // read is offered; the table goes where the user says.
    void scanEnds_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("stopped by a NAK")
            << nak << QStringList { "Register Scan Failed", "Export scan to file" };
        QTest::newRow("cancelled")
            << "Operation cancelled" << QStringList { "Export scan to file" };
        QTest::newRow("complete") << "" << QStringList { "Export scan to file" };
    }

    void scanEnds()
    {
        QFETCH(QString, error);
        QFETCH(QStringList, titles);
        page->leRegisterScanAddresses->setText(QStringLiteral("0x10,0x11"));
        page->pbRegisterScan->click();
        DialogAnswerer answerer;
        if (titles.size() == 2)
            answerer << DialogAnswer::press(QMessageBox::Ok);
        answerer << DialogAnswer::file(dir.filePath(QStringLiteral("scan1")));
        // The second pass failed: it has an elapsed time but no values.
        emit pm()->registerScanDone(page->pbRegisterScan, deviceId, { 0x10, 0x11 },
            { { 0x1234 }, { -2 } }, { 0, 20 }, error);
        QCOMPARE(titlesOf(answerer), titles);
        if (titles.size() == 2)
            QVERIFY(answerer.seen().at(0).text.contains(nak));
        QVERIFY(core()->progressDialog()->isHidden());
        const QString saved = dir.filePath(QStringLiteral("scan1.csv"));
        QCOMPARE(lastExpFile_RegScan, saved);
        const QString name10 = record->registerModel->getRegisterName(0x10);
        const QString name11 = record->registerModel->getRegisterName(0x11);
        QCOMPARE(readFile(saved),
            QStringLiteral("Loop,ElapsedMS,0x0010/%1,0x0010/%1,0x0011/%2,0x0011/%2\n"
                           "0,0,0x00001234,4660,0xFFFFFFFE,-2\n"
                           "1,20,,,,\n"
                           "==,CHANGED?,FIXED,FIXED,FIXED,FIXED")
                .arg(name10, name11));
    }

    // An unwritable file is named in a critical box; a cancelled file
    // dialog keeps the last path and writes nothing.
    void scanExportFailures()
    {
        const QString blocked = dir.filePath(QStringLiteral("missing/scan.csv"));
        const QList<QList<QString>> values { { QStringLiteral("0x0C00") } };
        page->lePmBusScanCodes->setText(QStringLiteral("0x8B"));
        page->pbPmBusScan->click();
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(blocked) << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->pmBusScanDone(page->pbPmBusScan, deviceId, { 0x8B }, values, { 0 }, QString());
        QCOMPARE(titlesOf(answerer), (QStringList { "Export scan to file", "Scan Export Failed" }));
        QCOMPARE(answerer.seen().at(1).className, QStringLiteral("QMessageBox"));
        QVERIFY(answerer.seen().at(1).text.contains(QDir::toNativeSeparators(blocked)));
        QCOMPARE(lastExpFile_PmBusScan, blocked);

        answerer.clear();
        page->pbPmBusScan->click();
        answerer << DialogAnswer::reject();
        emit pm()->pmBusScanDone(page->pbPmBusScan, deviceId, { 0x8B }, values, { 0 }, QString());
        QCOMPARE(titlesOf(answerer), QStringList { "Export scan to file" });
        QCOMPARE(lastExpFile_PmBusScan, blocked);
        // Another requester's scan reply is not offered.
        emit pm()->pmBusScanDone(
            page->pbRegisterScan, deviceId, { 0x8B }, values, { 0 }, QString());
        QCOMPARE(answerer.seen().size(), 1);
    }

    // ---- Converters -------------------------------------------------------------

    void linearConverter_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("voutMode"); // -1: no device
        QTest::addColumn<bool>("fromHex");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("L16 with VOUT_MODE 0x17")
            << 1 << 0x17 << false << "1.2"
            << "1.2"
            << "0x0266"
            << "1.19922{X} = 614{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L16 without a device") << 1 << -1 << false << "1.2"
                                              << "1.2"
                                              << "0x0001"
                                              << "1{X} = 1{Y} * pow( 2 , 0{N} )" << false;
        QTest::newRow("L11 word 0x7BFF") << 0 << -1 << true << "0x7BFF"
                                         << "3.35217e+07"
                                         << "0x7BFF"
                                         << "3.35217e+07{X} = 1023{Y} * pow( 2 , 15{N} )" << true;
        QTest::newRow("L11 1.5") << 0 << -1 << false << "1.5"
                                 << "1.5"
                                 << "0xBB00"
                                 << "1.5{X} = 768{Y} * pow( 2 , -9{N} )" << false;
        QTest::newRow("L16 70000") << 1 << -1 << false << "70000"
                                   << "70000"
                                   << "0x1170"
                                   << "4464{X} = 4464{Y} * pow( 2 , 0{N} )" << true;
    }

    void linearConverter()
    {
        QFETCH(int, format);
        QFETCH(int, voutMode);
        QFETCH(bool, fromHex);
        QFETCH(QString, input);
        QFETCH(bool, flagged);
        if (voutMode < 0)
            dm()->selectDevice(static_cast<Device*>(nullptr));
        else
            dm()->getSelectedDevice()->getDeviceInfo().pmBusValues.insert(0x20, voutMode);
        page->cbLinearCvtType->setCurrentIndex(format);
        QLineEdit* field = fromHex ? page->leLinearCvtEncHex : page->leLinearCvtNormal;
        field->setText(input);
        emit field->editingFinished();
        QTEST(page->leLinearCvtNormal->text(), "normal");
        QTEST(page->leLinearCvtEncHex->text(), "hex");
        QTEST(page->lLinearCvtExplained->text(), "explanation");
        // The read-only binary field shows the start of its value.
        QVERIFY(page->leLinearCvtEncBin->text().startsWith(QLatin1String("0b N(")));
        QCOMPARE(page->leLinearCvtEncBin->cursorPosition(), 0);
        QCOMPARE(page->lLinearCvtExplained->toolTip(),
            flagged ? QStringLiteral("Real world value cannot be encoded") : QString());
        QCOMPARE(page->lLinearCvtExplained->styleSheet(),
            DMTValue::stateStyleSheet(flagged ? DMTValue::ERROR : DMTValue::OK, false, false));
        page->cbLinearCvtType->setCurrentIndex(0);
    }

    void complementConverter_data()
    {
        QTest::addColumn<bool>("fromHex");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("-1") << false << "-1"
                            << "-1"
                            << "0xFFFF"
                            << "0b1111 1111 1111 1111"
                            << "Negative number, leading 1's" << false;
        QTest::newRow("0x8000") << true << "0x8000"
                                << "-32768"
                                << "0x8000"
                                << "0b1000 0000 0000 0000"
                                << "Negative number, leading 1's" << false;
        QTest::newRow("70000") << false << "70000"
                               << "70000"
                               << "0x1170"
                               << "0b0001 0001 0111 0000"
                               << "Positive number, leading 0's" << true;
        QTest::newRow("not a number") << false << "abc"
                                      << "0"
                                      << "0x0000"
                                      << "0b0000 0000 0000 0000"
                                      << "Positive number, leading 0's" << false;
    }

    void complementConverter()
    {
        QFETCH(bool, fromHex);
        QFETCH(QString, input);
        QFETCH(bool, flagged);
        QLineEdit* field = fromHex ? page->leCompCvtEncHex : page->leCompCvtNormal;
        field->setText(input);
        emit field->editingFinished();
        QTEST(page->leCompCvtNormal->text(), "normal");
        QTEST(page->leCompCvtEncHex->text(), "hex");
        QTEST(page->leCompCvtEncBin->text(), "binary");
        QCOMPARE(page->leCompCvtEncBin->cursorPosition(), 0);
        QTEST(page->lCompCvtExplained->text(), "explanation");
        QCOMPARE(page->lCompCvtExplained->toolTip(),
            flagged ? QStringLiteral("Real world value cannot be encoded") : QString());
        QCOMPARE(page->lCompCvtExplained->styleSheet(),
            DMTValue::stateStyleSheet(flagged ? DMTValue::ERROR : DMTValue::OK, false, false));
    }
};

QTEST_MAIN(TestBelvantaProgramAccess)
#include "tst_belvantaprogramaccess.moc"
