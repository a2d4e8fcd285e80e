// The direct access groups of the Pimo "Control && Program" page against the
// catalogue's RD5401P01: the command, register and memory lists, PMBus reads
// and writes with their replies, register access, memory word read and write,
// and the memory dump. The PMBus manager is parked: every request stays a
// queued signal the tests read, every reply is one the test plays.
#include "DeviceRecords.h"
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "ConnectionCount.h"
#include "DMTHexCode.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "MonitoringManager.h"
#include "OtpMap.h"
#include "ParkedWorkers.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageCore.h"
#include "RegisterModel.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "SlaveManager.h"

#include <QLabel>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

using pimotest::deviceId;
using pimotest::revision;

namespace {

SDeviceInfo pimoInfo(bool isOtp)
{
    SDeviceInfo info = identifiedDevice(5, QStringLiteral("RD5401P01"), revision, QString(), isOtp);
    return info;
}

} // namespace

class TestPimoProgramAccess : public QObject {
    Q_OBJECT

private:
    QThread parked;
    SGlobalModel* record = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* page = nullptr;

    ProgramPageCore* core() const { return page->core(); }

    Device* addDevice(const SDeviceInfo& info)
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(0x40));
        emit pm()->discoverDeviceDone(dm(), deviceId, info, QString());
        Device* device = dm()->findDevice(deviceId);
        if (!device)
            return nullptr;
        device->setFwSupported(info.isFirmware);
        dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page, slot)); }

    // Picks a command by its code, as typing the code does.
    void chooseCode(int code)
    {
        page->lePmBusCode->setText(toHexString(code, 2, true));
        invoke("when_lePmBusCode_changed");
        invoke("when_cbPmBusNames_changed");
    }

    const DMTHexCode* command(int code) const { return record->pmBusModel->findCommand(code); }

    // Every read request of the page's command panel.
    struct ReadSpies {
        QSignalSpy bytes { pm(), &PmBusManager::pmBusReadByteQueue };
        QSignalSpy words { pm(), &PmBusManager::pmBusReadWordQueue };
        QSignalSpy doubles { pm(), &PmBusManager::pmBusReadDoubleWordQueue };
        QSignalSpy blocks { pm(), &PmBusManager::pmBusReadByteArrayQueue };
        int total() const { return bytes.count() + words.count() + doubles.count() + blocks.count(); }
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
        QVERIFY(currentPimoModel());
        record = getGlobalModel(5, false);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new PimoProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        invoke("refreshUi");
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
        core()->hideProgress();
        core()->pendingOtpData.clear();
        ModeFlags::developer = false;
    }

    void cleanupTestCase() { tabs.reset(); }

    // ---- Lists -----------------------------------------------------------------

    void commandList()
    {
        QStringList expected;
        for (DMTValue* value : record->pmBusModel->getCommands()) {
            auto* code = qobject_cast<DMTHexCode*>(value);
            if (code && code->isSupported())
                expected << code->name();
        }
        QVERIFY(expected.size() > 20);
        QStringList listed;
        for (int i = 0; i < page->cbPmBusNames->count(); ++i)
            listed << page->cbPmBusNames->itemText(i);
        QCOMPARE(listed, expected);
        QVERIFY(page->cbPmBusNames->isEditable());
        QCOMPARE(page->cbPmBusNames->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(page->cbPmBusNames->maxVisibleItems(), 20);
        // The rebuild selects the first command and shows it.
        QCOMPARE(page->cbPmBusNames->currentIndex(), 0);
        QCOMPARE(page->lePmBusCode->text(),
            toHexString(page->cbPmBusNames->itemData(0).toInt(), 2, true));
    }

    void registerAndMemoryLists()
    {
        // Registers: supported ones, "name (description)", each block's first gray.
        int expected = 0;
        QString block;
        QList<int> grays;
        for (DMTValue* value : record->registerModel->getRegisters()) {
            auto* reg = qobject_cast<DMTHexCode*>(value);
            if (!reg || !reg->isSupported())
                continue;
            const QString list = reg->list() ? reg->list()->name() : QString();
            if (expected == 0 || list != block)
                grays << expected;
            block = list;
            const QString text = reg->description().isEmpty()
                ? reg->name()
                : QStringLiteral("%1 (%2)").arg(reg->name(), reg->description());
            QCOMPARE(page->cbRegisterNames->itemText(expected), text);
            QCOMPARE(page->cbRegisterNames->itemData(expected).toInt(), reg->address());
            ++expected;
        }
        QCOMPARE(page->cbRegisterNames->count(), expected);
        QVERIFY(grays.size() > 1);
        for (int i = 0; i < expected; ++i) {
            const bool gray = page->cbRegisterNames->itemData(i, Qt::BackgroundRole).value<QColor>()
                == QColor(Qt::gray);
            QCOMPARE(gray, grays.contains(i));
        }

        // Memory: the firmware entries, then the OTP values by address.
        const RomFileLayout layout(QStringLiteral("RD5401P01"), record->revision->toString());
        int row = 0;
        for (const auto& entry : { qMakePair(QStringLiteral("*FW_CONFIG"), layout.getFwConfigAddress()),
                 qMakePair(QStringLiteral("*FW_PATCH"), layout.getFwPatchAddress()) }) {
            if (entry.second == -1)
                continue;
            QCOMPARE(page->cbMemNames->itemText(row), entry.first);
            QCOMPARE(page->cbMemNames->itemData(row).toInt(), entry.second);
            ++row;
        }
        const QMap<int, OtpValue*>& values = record->otpMap->values();
        QCOMPARE(page->cbMemNames->count(), row + values.size());
        QString section;
        int previous = -1;
        for (OtpValue* value : values) {
            QCOMPARE(page->cbMemNames->itemText(row), value->name());
            QCOMPARE(page->cbMemNames->itemData(row).toInt(), value->startAddress());
            QVERIFY(value->startAddress() > previous);
            previous = value->startAddress();
            const QString name = value->section() ? value->section()->name() : QString();
            const bool gray = page->cbMemNames->itemData(row, Qt::BackgroundRole).value<QColor>()
                == QColor(Qt::gray);
            QCOMPARE(gray, row == 0 || name != section);
            section = name;
            ++row;
        }
    }

    // The address fields and the lists follow each other; an address no
    // entry has leaves the list without a current entry.
    void addressesFollowLists()
    {
        page->cbRegisterNames->setCurrentIndex(3);
        QCOMPARE(page->leRegisterAddress->text(),
            toHexString(page->cbRegisterNames->itemData(3).toInt(), 4, true));
        page->leRegisterAddress->setText(
            toHexString(page->cbRegisterNames->itemData(5).toInt(), 4, true));
        invoke("when_leRegisterAddress_changed");
        QCOMPARE(page->cbRegisterNames->currentIndex(), 5);
        page->leRegisterAddress->setText(QStringLiteral("0xFFFE"));
        invoke("when_leRegisterAddress_changed");
        QCOMPARE(page->cbRegisterNames->currentIndex(), -1);
        QCOMPARE(page->leRegisterAddress->text(), QStringLiteral("0xFFFE"));

        page->cbMemNames->setCurrentIndex(4);
        QCOMPARE(page->leMemAddress->text(),
            toHexString(page->cbMemNames->itemData(4).toInt(), 4, true));
        page->leMemAddress->setText(QStringLiteral("0xFFFE"));
        invoke("when_leMemAddress_changed");
        QCOMPARE(page->cbMemNames->currentIndex(), -1);

        // A code no command has empties the command list; choosing sets the code.
        page->lePmBusCode->setText(QStringLiteral("0xFE"));
        invoke("when_lePmBusCode_changed");
        QCOMPARE(page->cbPmBusNames->currentIndex(), -1);
        QCOMPARE(page->lePmBusCode->text(), QStringLiteral("0xFE"));
        page->cbPmBusNames->setCurrentIndex(1);
        QCOMPARE(page->lePmBusCode->text(),
            toHexString(page->cbPmBusNames->itemData(1).toInt(), 2, true));
    }

    // A rebuild connects nothing twice: each run connects its slots once.
    void rebuildKeepsOneConnection()
    {
        const auto count = connectionCount;
        const int names = count(page->cbPmBusNames, SIGNAL(currentIndexChanged(int)));
        const int code = count(page->lePmBusCode, SIGNAL(editingFinished()));
        const int registers = count(page->cbRegisterNames, SIGNAL(currentIndexChanged(int)));
        const int memory = count(page->leMemAddress, SIGNAL(editingFinished()));
        const int linear = count(page->leLinearCvtNormal, SIGNAL(editingFinished()));
        invoke("init_dropdowns");
        invoke("init_dropdowns");
        QCOMPARE(count(page->cbPmBusNames, SIGNAL(currentIndexChanged(int))), names);
        QCOMPARE(count(page->lePmBusCode, SIGNAL(editingFinished())), code);
        QCOMPARE(count(page->cbRegisterNames, SIGNAL(currentIndexChanged(int))), registers);
        QCOMPARE(count(page->leMemAddress, SIGNAL(editingFinished())), memory);
        QCOMPARE(count(page->leLinearCvtNormal, SIGNAL(editingFinished())), linear);
        QVERIFY(code >= 1 && memory >= 1 && linear >= 1);
    }

    // ---- PMBus reads -------------------------------------------------------------

    void variableBlockCommand()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        const DMTHexCode* variable = nullptr;
        for (DMTValue* value : record->pmBusModel->getCommands()) {
            auto* code = qobject_cast<DMTHexCode*>(value);
            if (code && code->isSupported() && code->size() == -1 && code->address() != 0x8C
                && (code->flags() & (DMTHexCode::READ_WRITE | DMTHexCode::READ_ONLY)))
                variable = variable ? variable : code;
        }
        QVERIFY(variable);
        chooseCode(variable->address());
        QCOMPARE(page->lePmBusSize->text(), QString());
        QVERIFY(page->cPmBusBlkRd->isChecked());

        ReadSpies reads;
        invoke("on_pbPmBusRead_clicked");
        QCOMPARE(reads.blocks.count(), 1);
        QCOMPARE(reads.blocks.at(0).at(0).value<void*>(), static_cast<void*>(page->pbPmBusRead));
        QCOMPARE(reads.blocks.at(0).at(2).toInt(), variable->address());
        QCOMPARE(reads.blocks.at(0).at(3).toInt(), 1);

        // Without Block the empty size reads nothing, and says so.
        page->cPmBusBlkRd->setChecked(false);
        DialogAnswerer answerer;
        LogCapture log;
        invoke("on_pbPmBusRead_clicked");
        QCOMPARE(reads.total(), 1);
        QVERIFY(log.contains(QStringLiteral("PmBusRead: unsupported GUI read size")));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral("size 0")));
    }

    void readSizes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("kind"); // 1 byte, 2 word, 4 double, 0 none
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("4") << "4" << 4;
        QTest::newRow("3") << "3" << 0;
        QTest::newRow("99") << "99" << 0;
    }

    void readSizes()
    {
        QFETCH(QString, size);
        QFETCH(int, kind);
        QVERIFY(addDevice(pimoInfo(true)));
        chooseCode(0x20);
        page->lePmBusSize->setText(size);
        page->cPmBusBlkRd->setChecked(false);
        ReadSpies reads;
        DialogAnswerer answerer;
        invoke("on_pbPmBusRead_clicked");
        QCOMPARE(reads.bytes.count(), kind == 1 ? 1 : 0);
        QCOMPARE(reads.words.count(), kind == 2 ? 1 : 0);
        QCOMPARE(reads.doubles.count(), kind == 4 ? 1 : 0);
        QCOMPARE(reads.blocks.count(), 0);
        QCOMPARE(answerer.seen().size(), kind == 0 ? 1 : 0);
        if (kind == 0)
            QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral("size %1").arg(size)));
    }

    // READ_IOUT: all phases first, then a word, with monitoring paused
    // around both; the size and block settings play no part.
    void readIoutPair()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        chooseCode(0x8C);
        page->lePmBusSize->setText(QStringLiteral("4"));
        page->cPmBusBlkRd->setChecked(true);
        QList<QPair<QString, bool>> order;
        MonitoringManager* monitoring = MonitoringManager::instance();
        QMetaObject::Connection first = connect(pm(), &PmBusManager::pmBusWriteByteQueue, this,
            [&](void*, const SDeviceId&, int command, int value) {
                order << qMakePair(QStringLiteral("write %1=%2").arg(command).arg(value),
                    monitoring->isPaused());
            });
        QMetaObject::Connection second = connect(pm(), &PmBusManager::pmBusReadWordQueue, this,
            [&](void* correlator, const SDeviceId&, int command) {
                order << qMakePair(QStringLiteral("read %1").arg(command),
                    monitoring->isPaused() && correlator == page->pbPmBusRead);
            });
        ReadSpies reads;
        invoke("on_pbPmBusRead_clicked");
        disconnect(first);
        disconnect(second);
        QCOMPARE(order,
            (QList<QPair<QString, bool>> { { QStringLiteral("write 4=255"), true },
                { QStringLiteral("read 140"), true } }));
        QCOMPARE(reads.total(), 1);
        QVERIFY(!monitoring->isPaused());
    }

    // A failed PHASE write is reported as a write, and the word that
    // follows it (one phase only) is not shown.
    void failedPhaseWrite()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        page->lePmBusReadValue->setText(QStringLiteral("0x1111"));
        DialogAnswerer answerer;
        LogCapture log;
        emit pm()->pmBusWriteByteDone(page->pbPmBusRead, deviceId, 0x04, 0xFF, QStringLiteral("issueCmd: NAK"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("PMBus Write Byte Failed"));
        QVERIFY(log.contains(QStringLiteral("PMBus write byte failed with error \"issueCmd: NAK\"")));
        emit pm()->pmBusReadWordDone(page->pbPmBusRead, deviceId, 0x8C, 0x2345, QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x1111"));
        // The next pair, its PHASE write fine, shows its word.
        emit pm()->pmBusWriteByteDone(page->pbPmBusRead, deviceId, 0x04, 0xFF, QString());
        emit pm()->pmBusReadWordDone(page->pbPmBusRead, deviceId, 0x8C, 0x2345, QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x2345"));
        QCOMPARE(answerer.seen().size(), 1);
    }

    void numberReplies()
    {
        Device* device = addDevice(pimoInfo(true));
        QVERIFY(device);
        device->getDeviceInfo().pmBusValues.remove(0x20);
        // No VOUT_MODE: exponent 0.
        emit pm()->pmBusReadWordDone(page->pbPmBusRead, deviceId, 0x8B, 0x0C00, QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x0C00"));
        QCOMPARE(page->lePmBusReadValue->inputMask(), QStringLiteral("\\0\\x>HHHH"));
        QCOMPARE(page->lePmBusReadValue->toolTip(), getQuickConversionsToolTip(0x0C00, 0));
        QVERIFY(!device->getDeviceInfo().pmBusValues.contains(0x20));
        // With VOUT_MODE 0x17 the tool tip uses -9.
        device->getDeviceInfo().pmBusValues.insert(0x20, 0x17);
        emit pm()->pmBusReadByteDone(page->pbPmBusRead, deviceId, 0x20, 0x1A5, QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0xA5"));
        QCOMPARE(page->lePmBusReadValue->toolTip(), getQuickConversionsToolTip(0x1A5, -9));
        QVERIFY(getQuickConversionsToolTip(0x1A5, -9) != getQuickConversionsToolTip(0x1A5, 0));
        emit pm()->pmBusReadDoubleWordDone(page->pbPmBusRead, deviceId, 0x99, int(0x89ABCDEF), QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x89ABCDEF"));
        // Another requester's reply changes nothing.
        emit pm()->pmBusReadWordDone(page->pbPmBusWrite, deviceId, 0x8B, 0x0001, QString());
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x89ABCDEF"));
    }

    void blockReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("count above the bytes received") << QByteArray::fromHex("05414243")
                                                        << "0x05414243"
                                                        << "Block length 5, string value ABC";
        QTest::newRow("printable up to a zero byte") << QByteArray::fromHex("0441420043")
                                                     << "0x0441420043"
                                                     << "Block length 4, string value AB";
        QTest::newRow("not printable") << QByteArray::fromHex("020107") << "0x020107"
                                       << "Block length 2, hex value 0107";
    }

    void blockReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        QVERIFY(addDevice(pimoInfo(true)));
        emit pm()->pmBusReadByteArrayDone(page->pbPmBusRead, deviceId, 0x99, reply, QString());
        QCOMPARE(page->lePmBusReadValue->text().toUpper(), text.toUpper());
        QCOMPARE(page->lePmBusReadValue->toolTip(), toolTip);
        // An empty answer changes nothing.
        emit pm()->pmBusReadByteArrayDone(page->pbPmBusRead, deviceId, 0x99, QByteArray(), QString());
        QCOMPARE(page->lePmBusReadValue->toolTip(), toolTip);
    }

    void readFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("byte") << 1 << "PMbus read byte failed with error"
                              << "PMBus Read Byte Failed" << "PMBus read byte failed";
        QTest::newRow("word") << 2 << "PMbus read word failed with error"
                              << "PMBus Read Word Failed" << "PMBus read word failed";
        QTest::newRow("double word") << 4 << "PMbus read double word failed with error"
                                     << "PMBus Read Double Word Failed"
                                     << "PMBus read double word failed";
        QTest::newRow("block") << 0 << "PMbus read byte array failed with error"
                               << "PMBus Read Byte Array Failed" << "PMBus read byte array failed";
    }

    void readFailures()
    {
        QFETCH(int, kind);
        QFETCH(QString, log);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(addDevice(pimoInfo(true)));
        page->lePmBusReadValue->setInputMask(QString());
        page->lePmBusReadValue->setText(QStringLiteral("0x5555"));
        DialogAnswerer answerer;
        LogCapture captured;
        const QString error = QStringLiteral("issueCmd: NAK");
        void* read = page->pbPmBusRead;
        if (kind == 1)
            emit pm()->pmBusReadByteDone(read, deviceId, 0x20, 1, error);
        if (kind == 2)
            emit pm()->pmBusReadWordDone(read, deviceId, 0x8B, 1, error);
        if (kind == 4)
            emit pm()->pmBusReadDoubleWordDone(read, deviceId, 0x99, 1, error);
        if (kind == 0)
            emit pm()->pmBusReadByteArrayDone(read, deviceId, 0x99, QByteArray("\x01\x41", 2), error);
        QVERIFY(captured.contains(log + QStringLiteral(" \"issueCmd: NAK\"")));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, text);
        QCOMPARE(page->lePmBusReadValue->text(), QStringLiteral("0x5555"));
    }

    // ---- PMBus writes ------------------------------------------------------------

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
            << "[command 0x21, value 0x2345] [pmbus encoding 0x214523]";
        QTest::newRow("block of an odd digit count")
            << "" << true << "0xABC" << 5 << QByteArray::fromHex("AB0C")
            << "[command 0x21] [pmbus encoding 0x21AB0C]";
        QTest::newRow("byte") << "1" << false << "0x1FF" << 1 << QByteArray::fromHex("FF")
                              << "[command 0x21, value 0xFF] [pmbus encoding 0x21FF]";
        QTest::newRow("double word") << "4" << false << "0x89ABCDEF" << 4
                                     << QByteArray::fromHex("EFCDAB89")
                                     << "[command 0x21, value 0x89ABCDEF] [pmbus encoding 0x21EFCDAB89]";
        QTest::newRow("send byte") << "0" << false << "0x12" << 0 << QByteArray()
                                   << "[command 0x21] [pmbus encoding 0x21]";
        QTest::newRow("size 9 sends nothing") << "9" << false << "0x1122334455667788" << -1
                                              << QByteArray() << QString();
        QTest::newRow("size 3 sends nothing") << "3" << false << "0x123456" << -1
                                              << QByteArray() << QString();
    }

    void writes()
    {
        QFETCH(QString, size);
        QFETCH(bool, block);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(QString, log);
        QVERIFY(addDevice(pimoInfo(true)));
        chooseCode(0x21);
        page->lePmBusSize->setText(size);
        page->cPmBusBlkWr->setChecked(block);
        page->lePmBusWriteValue->setInputMask(QString());
        page->lePmBusWriteValue->setText(value);
        WriteSpies writes;
        DialogAnswerer answerer;
        LogCapture captured;
        invoke("on_pbPmBusWrite_clicked");
        QCOMPARE(writes.total(), kind < 0 ? 0 : 1);
        if (kind < 0) {
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral("size %1").arg(size)));
            QVERIFY(captured.contains(QStringLiteral("PmBusWrite: unsupported GUI write size")));
            return;
        }
        QCOMPARE(answerer.seen().size(), 0);
        QVERIFY2(captured.contains(QStringLiteral("PmBus write clicked... ") + log),
            qPrintable(captured.texts().join(QLatin1Char('\n'))));
        quint32 bytes = 0;
        for (int i = data.size() - 1; i >= 0; --i)
            bytes = (bytes << 8) | quint8(data.at(i));
        const int word = int(bytes);
        switch (kind) {
        case 0:
            QCOMPARE(writes.sends.at(0).at(2).toInt(), 0x21);
            break;
        case 1:
            QCOMPARE(writes.bytes.at(0).at(3).toInt(), word);
            break;
        case 2:
            QCOMPARE(writes.words.at(0).at(3).toInt(), word);
            break;
        case 4:
            QCOMPARE(writes.doubles.at(0).at(3).toInt(), word);
            break;
        case 5:
            QCOMPARE(writes.blocks.at(0).at(3).toByteArray(), data);
            break;
        }
    }

    void writeFailures()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        DialogAnswerer answerer;
        LogCapture log;
        void* write = page->pbPmBusWrite;
        const QString nak = QStringLiteral("issueCmd: NAK");
        emit pm()->pmBusSendByteDone(write, deviceId, 0x03, nak);
        emit pm()->pmBusWriteWordDone(write, deviceId, 0x21, 1, nak);
        emit pm()->pmBusWriteDoubleWordDone(write, deviceId, 0x21, 1, nak);
        emit pm()->pmBusWriteByteArrayDone(write, deviceId, 0x21, QByteArray("\x01"), nak);
        // Success and other requesters: nothing.
        emit pm()->pmBusWriteWordDone(write, deviceId, 0x21, 1, QString());
        emit pm()->pmBusWriteWordDone(page->pbRegisterWrite, deviceId, 0x21, 1, nak);
        QStringList titles;
        for (const SeenDialog& seen : answerer.seen())
            titles << seen.title;
        QCOMPARE(titles,
            (QStringList { QStringLiteral("PMBus Send Byte Failed"),
                QStringLiteral("PMBus Write Word Failed"),
                QStringLiteral("PMBus Write Double Word Failed"),
                QStringLiteral("PMBus Write Byte Array Failed") }));
        QVERIFY(log.contains(QStringLiteral("PMBus send byte failed with error \"issueCmd: NAK\"")));
    }

    void writeValueToolTip()
    {
        Device* device = addDevice(pimoInfo(true));
        QVERIFY(device);
        device->getDeviceInfo().pmBusValues.insert(0x20, 0x14);
        page->lePmBusWriteValue->setInputMask(QString());
        page->lePmBusWriteValue->setText(QStringLiteral("0x0200"));
        QCOMPARE(page->lePmBusWriteValue->toolTip(), getQuickConversionsToolTip(0x200, -12));
    }

    // ---- Registers ------------------------------------------------------------------

    void registerAccess()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        page->leRegisterAddress->setText(QStringLiteral("0x0123"));
        page->leRegisterWriteValue->setText(QStringLiteral("0x12345678"));
        page->leRegisterWriteMask->setText(QStringLiteral("0x0000FFFF"));
        QSignalSpy writes(pm(), &PmBusManager::writeRegisterQueue);
        QSignalSpy reads(pm(), &PmBusManager::readRegisterQueue);
        LogCapture log;
        page->pbRegisterWrite->click();
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).value<void*>(), static_cast<void*>(page->pbRegisterWrite));
        QCOMPARE(writes.at(0).at(2).toInt(), 0x123);
        QCOMPARE(writes.at(0).at(3).toInt(), 0x12345678);
        QCOMPARE(writes.at(0).at(4).toInt(), 0xFFFF);
        QVERIFY(log.contains(QStringLiteral("Register Access write clicked... [regAddress 0x0123, "
                                            "regValue 0x12345678, regMask 0x0000FFFF]")));
        page->pbRegisterRead->click();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(2).toInt(), 0x123);

        emit pm()->readRegisterDone(page->pbRegisterRead, deviceId, 0x123, int(0x8000ABCD), QString());
        QCOMPARE(page->leRegisterReadValue->text(), QStringLiteral("0x8000ABCD"));

        DialogAnswerer answerer;
        emit pm()->writeRegisterDone(page->pbRegisterWrite, deviceId, 0x123, 1, 0xFFFF, QString());
        emit pm()->writeRegisterDone(page->pbRegisterWrite, deviceId, 0x123, 1, 0xFFFF,
            QStringLiteral("issueCmd: NAK"));
        emit pm()->readRegisterDone(page->pbRegisterRead, deviceId, 0x123, 7,
            QStringLiteral("issueCmd: NAK"));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Register Write Failed"));
        QCOMPARE(answerer.seen().at(0).text, QStringLiteral("Register write failed"));
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Register Read Failed"));
        QCOMPARE(page->leRegisterReadValue->text(), QStringLiteral("0x8000ABCD"));
        QVERIFY(log.contains(QStringLiteral("Register write failed with error \"issueCmd: NAK\"")));
    }

    // ---- Memory words -------------------------------------------------------------

    void memoryRead()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        page->leMemAddress->setText(QStringLiteral("0x0042"));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        page->pbMemRead->click();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbMemRead));
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), QList<int> { 0x42 });
        emit pm()->readOtpDone(page->pbMemRead, deviceId,
            QMap<int, int> { { 0x44, 0x1111 }, { 0x42, 0xBEEF }, { 0x43, 0x2222 } }, QString());
        QCOMPARE(page->leMemReadValue->text(), QStringLiteral("0xBEEF"));

        DialogAnswerer answerer;
        emit pm()->readOtpDone(page->pbMemRead, deviceId, {}, QStringLiteral("Operation cancelled"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("OTP Read Failed"));
        QCOMPARE(page->leMemReadValue->text(), QStringLiteral("0xBEEF"));
    }

    void memoryWriteDeclined_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<bool>("escape");
        QTest::newRow("otp, No") << true << false;
        QTest::newRow("otp, Escape") << true << true;
        QTest::newRow("ram, No") << false << false;
    }

    void memoryWriteDeclined()
    {
        QFETCH(bool, isOtp);
        QFETCH(bool, escape);
        QVERIFY(addDevice(pimoInfo(isOtp)));
        page->leMemAddress->setText(QStringLiteral("0x0042"));
        page->leMemWriteValue->setText(QStringLiteral("0x12AB"));
        DialogAnswerer answerer;
        answerer << (escape ? DialogAnswer::reject() : DialogAnswer::press(QMessageBox::No));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        LogCapture log;
        page->pbMemWrite->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Write OTP Address"));
        QVERIFY(answerer.seen().at(0).text.startsWith(QStringLiteral("Writing to this device address is permanent")));
        QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral("0x0042 = 0x12AB")));
        QVERIFY(log.contains(QStringLiteral("Aborting write OTP address")));
        QCOMPARE(reads.count(), 0);
        QVERIFY(core()->pendingOtpData.isEmpty());
        QVERIFY(core()->progressDialog()->isHidden());
    }

    void memoryWriteNeedsBothFields_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        QTest::newRow("no address") << "0x" << "0x12AB";
        QTest::newRow("no value") << "0x0042" << "0x";
    }

    void memoryWriteNeedsBothFields()
    {
        QFETCH(QString, address);
        QFETCH(QString, value);
        QVERIFY(addDevice(pimoInfo(true)));
        page->leMemAddress->setText(address);
        page->leMemWriteValue->setInputMask(QString());
        page->leMemWriteValue->setText(value);
        DialogAnswerer answerer;
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        page->pbMemWrite->click();
        page->leMemWriteValue->setInputMask(QStringLiteral("\\0\\x>HHHH"));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(!answerer.seen().at(0).text.contains(QStringLiteral("permanent")));
        QCOMPARE(reads.count(), 0);
    }

    // Yes: the word is read back first; a word that only gains programmed
    // bits is written, the success box has OK only.
    void memoryWrite()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        const int address = 0x0042;
        const int blank = RomFileLayout(QStringLiteral("RD5401P01"), revision).getBlankValue(address);
        page->leMemAddress->setText(QStringLiteral("0x0042"));
        page->leMemWriteValue->setText(QStringLiteral("0x12AB"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        page->pbMemWrite->click();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbMemWrite));
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), QList<int> { address });
        QCOMPARE(core()->pendingOtpData, (QMap<int, int> { { address, 0x12AB } }));
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(page->pbMemWrite));
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Checking existing memory contents ..."));

        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        emit pm()->readOtpDone(page->pbMemWrite, deviceId, { { address, blank } }, QString());
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(2).value<QList<int>>(), QList<int> { address });
        QCOMPARE(writes.at(0).at(3).value<QList<int>>(), QList<int> { 0x12AB });
        QCOMPARE(writes.at(0).at(4).toBool(), true);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming memory contents ..."));

        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->writeOtpDone(page->pbMemWrite, deviceId, { address }, { 0x12AB }, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Memory Programmed"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Memory programmed successfully."));
        QCOMPARE(resets.count(), 0);
        QVERIFY(core()->pendingOtpData.isEmpty());
        QVERIFY(core()->progressDialog()->isHidden());
    }

    void memoryWriteOverProgrammedWord()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        page->leMemAddress->setText(QStringLiteral("0x0042"));
        page->leMemWriteValue->setText(QStringLiteral("0xF0F0"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Ok);
        page->pbMemWrite->click();
        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        emit pm()->readOtpDone(page->pbMemWrite, deviceId, { { 0x42, 0x0F0F } }, QString());
        QCOMPARE(writes.count(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Configuration Data Differences"));
        QVERIFY(core()->progressDialog()->isHidden());

        // A failed write keeps the word and says so.
        emit pm()->writeOtpDone(page->pbMemWrite, deviceId, { 0x42 }, { 0xF0F0 }, true, 0,
            QStringLiteral("issueCmd: NAK"));
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(2).title, QStringLiteral("Memory Programming Failed"));
    }

    // ---- Memory dump --------------------------------------------------------------

    void dumpFields()
    {
        page->leMemoryBlockStartAddress->setText(QStringLiteral("0x0100"));
        page->leMemoryBlockLength->setText(QStringLiteral("0"));
        invoke("on_leMemoryBlockLength_editingFinished");
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("1"));
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x0100"));

        page->leMemoryBlockLength->setText(QStringLiteral("16"));
        invoke("on_leMemoryBlockLength_editingFinished");
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x010F"));

        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x00F0"));
        invoke("on_leMemoryBlockEndAddress_editingFinished");
        QCOMPARE(page->leMemoryBlockStartAddress->text(), QStringLiteral("0x00F0"));
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("1"));

        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x01EF"));
        invoke("on_leMemoryBlockEndAddress_editingFinished");
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("256"));

        page->leMemoryBlockStartAddress->setText(QStringLiteral("0x0200"));
        invoke("on_leMemoryBlockStartAddress_editingFinished");
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x0200"));
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("1"));

        // Past the top the end keeps its last four digits.
        page->leMemoryBlockStartAddress->setText(QStringLiteral("0xFFF0"));
        page->leMemoryBlockLength->setText(QStringLiteral("32"));
        invoke("on_leMemoryBlockLength_editingFinished");
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x000F"));
    }

    void dumpRefusals_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("wrapped") << "0xFFF0" << "0x000F";
        QTest::newRow("start past the memory") << "0xF000" << "0xF0FF";
    }

    // Nothing to read: a box before any file is asked for.
    void dumpRefusals()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QVERIFY(addDevice(pimoInfo(true)));
        page->leMemoryBlockStartAddress->setText(start);
        page->leMemoryBlockEndAddress->setText(end);
        DialogAnswerer answerer;
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        const QString lastPath = lastRomFile_Dump;
        page->pbMemoryBlockRead->click();
        QCOMPARE(reads.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).className, QStringLiteral("QMessageBox"));
        QCOMPARE(lastRomFile_Dump, lastPath);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    void dump()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        QTemporaryDir dir;
        const RomFileLayout layout(QStringLiteral("RD5401P01"), revision);
        const int last = layout.getOtpEndAddress();
        // The end is capped at the memory's last word.
        page->leMemoryBlockStartAddress->setText(toHexString(last - 2, 4, true));
        page->leMemoryBlockEndAddress->setText(QStringLiteral("0xFFFF"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(dir.filePath(QStringLiteral("dump")));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        page->pbMemoryBlockRead->click();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbMemoryBlockRead));
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), (QList<int> { last - 2, last - 1, last }));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Save as ROM file"));
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Reading memory block ..."));
        const QString saved = lastRomFile_Dump;
        QCOMPARE(QFileInfo(saved).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QVERIFY(QFileInfo(saved).fileName().startsWith(QStringLiteral("dump.")));

        LogCapture log;
        const QMap<int, int> words { { last - 2, 0x1234 }, { last - 1, 0x5678 }, { last, 0x9ABC } };
        emit pm()->readOtpDone(page->pbMemoryBlockRead, deviceId, words, QString());
        QVERIFY(log.contains(QStringLiteral("Saved memory dump as ROM file %1").arg(saved)));
        QVERIFY(core()->progressDialog()->isHidden());
        QMap<int, int> back;
        RomFile file;
        QVERIFY2(file.load(saved, back), qPrintable(file.getError()));
        for (auto it = words.constBegin(); it != words.constEnd(); ++it)
            QCOMPARE(back.value(it.key(), -1), it.value());

        // A cancelled file dialog reads nothing and keeps the last path.
        answerer << DialogAnswer::reject();
        page->pbMemoryBlockRead->click();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(lastRomFile_Dump, saved);
    }

    void dumpNotSaved()
    {
        QVERIFY(addDevice(pimoInfo(true)));
        QTemporaryDir dir;
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(dir.filePath(QStringLiteral("missing/dump.rom")));
        page->leMemoryBlockStartAddress->setText(QStringLiteral("0x0000"));
        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x0001"));
        page->pbMemoryBlockRead->click();
        QCOMPARE(reads.count(), 1);
        LogCapture log;
        emit pm()->readOtpDone(page->pbMemoryBlockRead, deviceId, { { 0, 1 }, { 1, 2 } }, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Save memory dump as ROM file"));
        QVERIFY(log.contains(QStringLiteral("Failed to save memory dump as ROM file")));
    }
};

QTEST_MAIN(TestPimoProgramAccess)
#include "tst_pimoprogramaccess.moc"
