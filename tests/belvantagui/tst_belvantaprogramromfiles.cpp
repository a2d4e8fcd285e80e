// The Belvanta "Control && Program" page's ROM files, single OTP words and
// memory dumps, against the catalogue's RM6430L02. The PMBus manager is
// parked, so every request stays a queued signal that the tests read, and
// every reply is one the test plays.
#include "BelvantaPageFixture.h"
#include "BelvantaPart.h"
#include "DeviceRecords.h"

#include "BelvantaOtpMap.h"
#include "BelvantaProgramTab.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramPageCore.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "ShowReconfig.h"
#include "SlaveManager.h"

#include <QColor>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace vrctest;

using belvantatest::deviceId;
using belvantatest::deviceModel;
using belvantatest::layout;
using belvantatest::revision;
using belvantatest::stored;
using belvantatest::Words;

namespace {

const QString otherModel = QStringLiteral("RM6440L02");
const QString olderRomRevision = QStringLiteral("RevB 00.94.32");

const QString romTitle = QStringLiteral("Program Configuration From ROM File");
const QString configurationExport = QStringLiteral("Device not configured, Configuration export");
const QString snapshotExport = QStringLiteral("Device configured, Reconfiguration snapshot export");

// Parameter-status word: bit 1 a stored configuration, bit 2 the
// OTP-configured marker.
const int otpConfigured = 0x0004;

bool allIn(const QList<int>& addresses, const OtpRangeList& ranges)
{
    for (int address : addresses) {
        if (RomFileLayout::findRange(address, ranges) < 0)
            return false;
    }
    return true;
}

// Every OTP word of the layout, none of them the patch marker value.
Words fullImage()
{
    Words words;
    for (int address : layout().getOtpAddresses())
        words.insert(address, 0x1234);
    return words;
}

Words erased(const Words& words)
{
    Words blank;
    const RomFileLayout rom = layout();
    for (auto it = words.constBegin(); it != words.constEnd(); ++it)
        blank.insert(it.key(), rom.getBlankValue(it.key()));
    return blank;
}

} // namespace

class TestBelvantaProgramRomFiles : public QObject {
    Q_OBJECT

private:
    QThread parked;
    SGlobalModel* record = nullptr;
    BelvantaOtpMap* map = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;
    QTemporaryDir folder;
    QString savedConfigFile;
    QString savedDumpFile;

    ProgramPageCore* core() const { return page->core(); }
    void* romButton() const { return page->pbProgramConfigurationFromRomFile; }

    // A Belvanta record as identification leaves it: an OTP or RAM part, its
    // parameter-status word and its reconfiguration figures (none with
    // freePercent -1).
    SDeviceInfo belvantaInfo(bool isOtp, int paramStatus, int freePercent = -1) const
    {
        SDeviceInfo info = identifiedDevice(4, deviceModel, revision, QString(), isOtp);
        info.otp[info.romFileLayout.getParamStatusAddress()] = paramStatus;
        if (freePercent != -1) {
            const OtpRange area = info.romFileLayout.reconfiguration.value(0);
            info.otpCfg0 = area.first;
            info.otpCfg1 = area.first + 100;
            info.otpCfg2 = area.first + 100 - freePercent;
            info.otpCfgFreePct = freePercent;
        }
        return info;
    }

    Device* addDevice(const SDeviceInfo& info)
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(serial, char(0x41));
        emit pm()->discoverDeviceDone(dm(), deviceId, info, QString());
        Device* device = dm()->findDevice(deviceId);
        if (!device)
            return nullptr;
        device->setFwSupported(true);
        dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    static void removeDevice()
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x41));
    }

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page, slot)); }

    QString romFile(const QString& name, const Words& words, const QString& fileModel,
        const QString& fileRevision, const QString& guiExport)
    {
        const QString path = folder.filePath(name);
        RomFile file;
        if (!file.save(path, words, fileModel, fileRevision, guiExport))
            qWarning() << "cannot save" << path << file.getError();
        return path;
    }

    // Clicks "Program Config. from ROM", confirms and picks the file. With
    // box, the box that ends the command is answered too.
    void programFromRom(DialogAnswerer& answerer, const QString& path, bool box = false)
    {
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path);
        if (box)
            answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramConfigurationFromRomFile_clicked");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QVERIFY(currentBelvantaModel(deviceModel));
        setGlobalModel(deviceModel, revision, true);
        record = getGlobalModel(4, false);
        map = qobject_cast<BelvantaOtpMap*>(record->otpMap);
        QVERIFY(map);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        invoke("refreshUi");
        savedConfigFile = lastRomFile_Config;
        savedDumpFile = lastRomFile_Dump;
        // As the main window installs it.
        ProgramPageCore::setReconfigViewer(&ShowReconfig::open);
    }

    void init()
    {
        lastRomFile_Config = folder.filePath(QStringLiteral("last.rom"));
        lastRomFile_Dump = folder.filePath(QStringLiteral("lastdump.rom"));
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice();
        core()->hideProgress();
        core()->pendingOtpData.clear();
        page->romFileWithoutFtaOutput = false;
    }

    void cleanupTestCase()
    {
        tabs.reset();
        ProgramPageCore::setReconfigViewer({});
        lastRomFile_Config = savedConfigFile;
        lastRomFile_Dump = savedDumpFile;
    }

    // ---- Program Config. from ROM ----------------------------------------------

    void romFile_data()
    {
        QTest::addColumn<int>("paramStatus");
        QTest::addColumn<int>("freePercent");
        QTest::addColumn<QString>("fileModel");
        QTest::addColumn<QString>("fileRevision");
        QTest::addColumn<QString>("guiExport");
        QTest::addColumn<QString>("boxText"); // empty: accepted
        QTest::addColumn<QString>("kept");

        const QString configured = QStringLiteral(
            "Your ROM file contains a full configuration\n but your device is already configured.");
        const QString notReconfigurable = QStringLiteral(
            "Your ROM file contains reconfiguration data\n but your device is not reconfigurable.");
        const QString noMetadata
            = QStringLiteral("Your ROM file does not contain 'Gui export' metadata.");

        QTest::newRow("configuration, blank device") << 0 << -1 << deviceModel << revision
                                                     << configurationExport << QString()
                                                     << "configuration";
        QTest::newRow("configuration, marker, space known")
            << (stored | otpConfigured) << 40 << deviceModel << revision << configurationExport
            << configured << "";
        QTest::newRow("configuration, marker, space unknown")
            << (stored | otpConfigured) << -1 << deviceModel << revision << configurationExport
            << QString() << "configuration";
        QTest::newRow("compensators export") << stored << 40 << deviceModel << revision
                                             << "device configured, user compensators export"
                                             << QString() << "configuration";
        QTest::newRow("snapshot, space unknown") << stored << -1 << deviceModel << revision
                                                 << snapshotExport << notReconfigurable << "";
        QTest::newRow("snapshot, space known") << stored << 40 << deviceModel << revision
                                               << snapshotExport << QString()
                                               << "reconfiguration";
        QTest::newRow("no gui export")
            << 0 << -1 << deviceModel << revision << QString() << noMetadata << "";
        QTest::newRow("memory dump") << 0 << -1 << deviceModel << revision << "Memory dump"
                                     << noMetadata << "";
        QTest::newRow("revision equal after the tag") << 0 << -1 << deviceModel
                                                      << "RevA 00.98.52" << configurationExport
                                                      << QString() << "configuration";
        QTest::newRow("no file revision") << 0 << -1 << deviceModel << QString()
                                          << configurationExport << QString() << "configuration";
        // %1: the model the file names.
        QTest::newRow("other model")
            << 0 << -1 << otherModel << revision << configurationExport
            << QStringLiteral("The specified configuration ROM file is for a %1 device, but the "
                              "selected device is a %2 device.\n\nProgramming cannot proceed.")
                   .arg(QStringLiteral("%1"), deviceModel)
            << "";
        QTest::newRow("other firmware")
            << 0 << -1 << deviceModel << olderRomRevision << configurationExport
            << QStringLiteral("The specified configuration ROM file is for firmware version "
                              "00.94.32, but the selected device is running firmware version "
                              "00.98.52.\n\nProgramming cannot proceed.")
            << "";
    }

    void romFile()
    {
        QFETCH(int, paramStatus);
        QFETCH(int, freePercent);
        QFETCH(QString, fileModel);
        QFETCH(QString, fileRevision);
        QFETCH(QString, guiExport);
        QFETCH(QString, boxText);
        QFETCH(QString, kept);
        QVERIFY(addDevice(belvantaInfo(true, paramStatus, freePercent)));
        const QString path = romFile(
            QStringLiteral("config.rom"), fullImage(), fileModel, fileRevision, guiExport);
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        programFromRom(answerer, path, !boxText.isEmpty());
        QCOMPARE(lastRomFile_Config, path);
        QCOMPARE(answerer.seen().value(0).title, QStringLiteral("Configuration Programming Warning"));
        QCOMPARE(answerer.seen().value(1).title, QStringLiteral("Open Configuration ROM file"));
        QCOMPARE(reads.count(), 0);
        if (!boxText.isEmpty()) {
            if (boxText.contains(QStringLiteral("%1"))) {
                RomFile file;
                QVERIFY(file.load(path));
                QVERIFY(file.getModel() != deviceModel && !file.getModel().isEmpty());
                boxText = boxText.arg(file.getModel());
            }
            QCOMPARE(answerer.seen().size(), 3);
            QCOMPARE(answerer.seen().at(2).title, romTitle);
            QCOMPARE(answerer.seen().at(2).text, boxText);
            QCOMPARE(configReads.count(), 0);
            QVERIFY(core()->progressDialog()->isHidden());
            return;
        }
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(configReads.count(), 1);
        QCOMPARE(configReads.at(0).at(0).value<void*>(), romButton());
        QCOMPARE(configReads.at(0).at(2).toBool(), false);
        QCOMPARE(core()->progressCorrelator(), romButton());
        QCOMPARE(
            core()->progressLabel()->text(), QStringLiteral("Checking existing configuration ..."));
        const Words& pending = core()->pendingOtpData;
        QVERIFY(!pending.isEmpty());
        QVERIFY(allIn(pending.keys(),
            kept == QLatin1String("configuration") ? layout().configuration
                                                   : layout().reconfiguration));
        QVERIFY(!pending.contains(layout().getConfigIdAddress()));
        // The filter flag is the device's OTP-configured marker.
        const int status = layout().getParamStatusAddress();
        if (pending.contains(status))
            QCOMPARE(bool(pending.value(status) & 0x4), bool(paramStatus & otpConfigured));
    }

    void romFileNothingLeft()
    {
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        const QString path
            = romFile(QStringLiteral("empty.rom"), {}, deviceModel, revision, snapshotExport);
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        DialogAnswerer answerer;
        programFromRom(answerer, path, true);
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(2).title, romTitle);
        QCOMPARE(answerer.seen().at(2).text,
            QStringLiteral("After filtering there is no data to program"));
        QCOMPARE(configReads.count(), 0);
    }

    void romFileDeclinedOrUnreadable()
    {
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        {
            DialogAnswerer answerer; // no device: not even a question
            invoke("on_pbProgramConfigurationFromRomFile_clicked");
            QVERIFY(answerer.seen().isEmpty());
        }
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        const QString before = lastRomFile_Config;
        {
            DialogAnswerer answerer;
            LogCapture log;
            answerer << DialogAnswer::press(QMessageBox::No);
            invoke("on_pbProgramConfigurationFromRomFile_clicked");
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY(log.contains(QStringLiteral("Aborting program configuration")));
        }
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::reject();
            invoke("on_pbProgramConfigurationFromRomFile_clicked");
            QCOMPARE(answerer.seen().size(), 2);
            QCOMPARE(lastRomFile_Config, before);
        }
        {
            const QString bad = folder.filePath(QStringLiteral("bad.rom"));
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a rom file\n");
            file.close();
            LogCapture log;
            DialogAnswerer answerer;
            programFromRom(answerer, bad, true);
            QCOMPARE(answerer.seen().size(), 3);
            QCOMPARE(answerer.seen().at(2).title, QStringLiteral("Load Configuration ROM File"));
            QVERIFY(!answerer.seen().at(2).text.isEmpty());
            QVERIFY(
                log.contains(QStringLiteral("Failed to load configuration ROM file %1").arg(bad)));
        }
        QCOMPARE(configReads.count(), 0);
    }

    // Without "FTA output" the configuration goes through the manufacturer
    // store when the model knows it, whatever the reconfiguration area holds.
    void romFileWrite_data()
    {
        QTest::addColumn<QString>("guiExport");
        QTest::addColumn<bool>("mfrStore");
        QTest::newRow("fta output")
            << QStringLiteral("Device not configured, Configuration export (FTA output)") << false;
        QTest::newRow("configuration export") << configurationExport << true;
    }

    void romFileWrite()
    {
        QFETCH(QString, guiExport);
        QFETCH(bool, mfrStore);
        DMTValue* store = record->pmBusModel->findCommand(QStringLiteral("MFR_STORE_CONFIG_BEGIN"));
        QVERIFY(store);
        const bool supported = store->isSupported();
        store->setSupported(true);
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        const QString path
            = romFile(QStringLiteral("write.rom"), fullImage(), deviceModel, revision, guiExport);
        DialogAnswerer answerer;
        programFromRom(answerer, path);
        QCOMPARE(page->romFileWithoutFtaOutput, mfrStore);
        QSignalSpy stores(pm(), &PmBusManager::writeOtpMfrStoreQueue);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        emit pm()->readOtpConfigDone(romButton(), deviceId, false, -1, -1, -1, -1,
            erased(core()->pendingOtpData), {}, {}, QString());
        store->setSupported(supported);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(stores.count(), mfrStore ? 1 : 0);
        QCOMPARE(writes.count(), mfrStore ? 0 : 1);
    }

    // A patch of the device's model goes to the firmware path unfiltered,
    // without its marker word; one of another model reaches nothing.
    void patch_data()
    {
        QTest::addColumn<QString>("fileModel");
        QTest::newRow("same model") << deviceModel;
        QTest::newRow("other model") << otherModel;
    }

    void patch()
    {
        QFETCH(QString, fileModel);
        const bool same = fileModel == deviceModel;
        QVERIFY(addDevice(belvantaInfo(true, stored | otpConfigured, 40)));
        const RomFileLayout lay = layout();
        QVERIFY(lay.getPatchMarkerAddress() != -1);
        Words words = fullImage();
        words[lay.getPatchMarkerAddress()] = lay.getPatchMarkerValue();
        // Neither the firmware nor the export kind count for a patch.
        const QString path = romFile(QStringLiteral("patch.rom"), words, fileModel,
            olderRomRevision, QStringLiteral("Memory dump"));
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        LogCapture log;
        programFromRom(answerer, path, !same);
        QCOMPARE(configReads.count(), 0);
        if (!same) {
            QCOMPARE(answerer.seen().size(), 3);
            QCOMPARE(answerer.seen().at(2).title, romTitle);
            QVERIFY(answerer.seen().at(2).text.startsWith(
                QStringLiteral("The specified configuration ROM file is for a ")));
            QVERIFY(answerer.seen().at(2).text.contains(
                QStringLiteral("but the selected device is a %1 device").arg(deviceModel)));
            QVERIFY(log.contains(QStringLiteral("Exiting programming")));
            QCOMPARE(reads.count(), 0);
            QCOMPARE(programs.count(), 0);
            return;
        }
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->romFileCorrelator));
        Words expected = words;
        expected.remove(lay.getPatchMarkerAddress());
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), expected.keys());
        QCOMPARE(core()->pendingOtpData, expected);
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(page->romFileCorrelator));
        QVERIFY(log.contains(
            QStringLiteral("Configuration ROM File allows unrestricted programming (patching)")));

        emit pm()->readOtpDone(page->romFileCorrelator, deviceId, erased(expected), QString());
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(0).value<void*>(), static_cast<void*>(page->romFileCorrelator));
        QCOMPARE(programs.at(0).at(2).value<Words>(), expected);
    }

    // ---- Export ------------------------------------------------------------------

    void exportOpensTheDialog()
    {
        bool parentless = false;
        QString title;
        DialogAnswerer answerer;
        LogCapture log;
        answerer << DialogAnswer::call([&](QWidget* widget) {
            parentless = !widget->parentWidget();
            title = widget->windowTitle();
            qobject_cast<QDialog*>(widget)->reject();
        });
        page->pbSaveConfigurationAsRomFile->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).className, QStringLiteral("BelvantaExportOptions"));
        QCOMPARE(title, QStringLiteral("Export Configuration"));
        QVERIFY(parentless);
        QVERIFY(log.contains(QStringLiteral("Save Configuration as ROM file button has been clicked...")));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // ---- Memory words --------------------------------------------------------------

    // The firmware words, then the map by address; every section starts grey.
    void memoryList()
    {
        QComboBox* list = page->cbMemNames;
        QVERIFY(list->isEditable());
        QCOMPARE(list->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(list->maxVisibleItems(), 20);
        const RomFileLayout lay(globalDeviceModel.toString(), record->revision->toString());
        QStringList names;
        QList<int> addresses;
        if (lay.getFwConfigAddress() != -1) {
            names << QStringLiteral("*FW_CONFIG");
            addresses << lay.getFwConfigAddress();
        }
        if (lay.getFwPatchAddress() != -1) {
            names << QStringLiteral("*FW_PATCH");
            addresses << lay.getFwPatchAddress();
        }
        const int firmwareEntries = names.size();
        QCOMPARE(firmwareEntries, 2);
        QStringList greyNames;
        QString section;
        for (OtpValue* value : map->values()) {
            const QString name = value->section() ? value->section()->name() : QString();
            if (names.size() == firmwareEntries || name != section)
                greyNames << value->name();
            section = name;
            names << value->name();
            addresses << value->startAddress();
        }
        QVERIFY(names.size() > firmwareEntries + 100);
        QVERIFY(greyNames.size() > 3);
        QStringList shown;
        QList<int> data;
        QStringList grey;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->itemText(i);
            data << list->itemData(i).toInt();
            if (i >= firmwareEntries
                && list->itemData(i, Qt::BackgroundRole).value<QColor>() == QColor(Qt::gray))
                grey << list->itemText(i);
        }
        QCOMPARE(shown, names);
        QCOMPARE(data, addresses);
        QCOMPARE(grey, greyNames);
        for (int i = 1; i < data.size() - firmwareEntries - 1; ++i)
            QVERIFY(data.at(firmwareEntries + i) <= data.at(firmwareEntries + i + 1));

        // A rebuild connects once: the address follows the list.
        invoke("init_dropdowns");
        QCOMPARE(list->count(), names.size());
        QCOMPARE(page->leMemAddress->text(), toHexString(addresses.first(), 4, true));
        list->setCurrentIndex(firmwareEntries + 5);
        QCOMPARE(page->leMemAddress->text(), toHexString(addresses.at(firmwareEntries + 5), 4, true));
    }

    // Typing an address selects the first entry at it, or none; the field
    // keeps the typed text.
    void memoryAddressTyped_data()
    {
        QTest::addColumn<QString>("typed"); // "entry": the address of an OTP value
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed address") << "entry" << true;
        QTest::newRow("address without entry") << "0xFFFE" << false;
        QTest::newRow("bare prefix") << "0x" << false;
    }

    void memoryAddressTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, listed);
        QComboBox* list = page->cbMemNames;
        int expected = -1;
        if (listed) {
            const OtpValue* value = map->values().last();
            expected = list->findData(value->startAddress());
            QVERIFY(expected > 3);
            typed = toHexString(value->startAddress(), 4, true).toLower();
        }
        list->setCurrentIndex(3);
        page->leMemAddress->setText(typed);
        const QString shown = page->leMemAddress->text();
        emit page->leMemAddress->editingFinished();
        QCOMPARE(list->currentIndex(), expected);
        if (listed)
            QCOMPARE(page->leMemAddress->text(), toHexString(map->values().last()->startAddress(), 4, true));
        else
            QCOMPARE(page->leMemAddress->text(), shown);
    }

    void memoryRead_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("holdsWord");
        QTest::addColumn<QString>("shown");
        QTest::newRow("word") << QString() << true << "0xBEEF";
        QTest::newRow("reply without the word") << QString() << false << "----";
        QTest::newRow("error") << "issueCmd: NAK" << true << "0x1111";
    }

    void memoryRead()
    {
        QFETCH(QString, error);
        QFETCH(bool, holdsWord);
        QFETCH(QString, shown);
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        page->leMemAddress->setText(QStringLiteral("0x0D42"));
        page->leMemReadValue->setText(QStringLiteral("0x1111"));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        LogCapture log;
        page->pbMemRead->click();
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbMemRead));
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), QList<int> { 0x0D42 });
        QVERIFY(log.contains(QStringLiteral("OTP Access read clicked... [memAddress 0x0D42]")));
        QVERIFY(core()->progressDialog()->isHidden());

        DialogAnswerer answerer;
        const Words reply = holdsWord ? Words { { 0x0D40, 0x2222 }, { 0x0D42, 0xBEEF } }
                                      : Words { { 0x0D40, 0x2222 } };
        emit pm()->readOtpDone(page->pbMemRead, deviceId, reply, error);
        QCOMPARE(page->leMemReadValue->text(), shown);
        QCOMPARE(answerer.seen().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QCOMPARE(answerer.seen().at(0).title, QStringLiteral("OTP Read Failed"));
        if (!holdsWord)
            QVERIFY(log.contains(QStringLiteral("OTP read returned no word for address 0x0D42")));
    }

    void memoryWriteRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("asked"); // the question came, answered No
        QTest::newRow("no address") << "0x" << "0x12AB" << false;
        QTest::newRow("no value") << "0x0D42" << "0x" << false;
        QTest::newRow("declined") << "0x0D42" << "0x12AB" << true;
    }

    void memoryWriteRefused()
    {
        QFETCH(QString, address);
        QFETCH(QString, value);
        QFETCH(bool, asked);
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        page->leMemAddress->setText(address);
        page->leMemWriteValue->setInputMask(QString());
        page->leMemWriteValue->setText(value);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::No);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        page->pbMemWrite->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Write OTP Address"));
        const QString text = answerer.seen().at(0).text;
        QCOMPARE(text.startsWith(QStringLiteral("Writing to this device address is permanent")), asked);
        if (asked)
            QVERIFY(text.contains(QStringLiteral("0x0D42 = 0x12AB")));
        QCOMPARE(reads.count(), 0);
        QVERIFY(core()->pendingOtpData.isEmpty());
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // Yes: the word is read back and checked, then written; the result has no
    // reset question.
    void memoryWrite()
    {
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        const int address = 0x0D42;
        page->leMemAddress->setText(QStringLiteral("0x0D42"));
        page->leMemWriteValue->setText(QStringLiteral("0x12AB"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        LogCapture log;
        page->pbMemWrite->click();
        QVERIFY(log.contains(
            QStringLiteral("OTP Access write clicked... [memAddress 0x0D42, memValue 0x12AB]")));
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbMemWrite));
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), QList<int> { address });
        QCOMPARE(core()->pendingOtpData, (Words { { address, 0x12AB } }));
        QCOMPARE(core()->progressLabel()->text(),
            QStringLiteral("Checking existing memory contents ..."));

        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        emit pm()->readOtpDone(page->pbMemWrite, deviceId,
            { { address, layout().getBlankValue(address) } }, QString());
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(2).value<QList<int>>(), QList<int> { address });
        QCOMPARE(writes.at(0).at(3).value<QList<int>>(), QList<int> { 0x12AB });

        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->writeOtpDone(page->pbMemWrite, deviceId, { address }, { 0x12AB }, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Memory Programmed"));
        QCOMPARE(resets.count(), 0);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // ---- Memory dump -------------------------------------------------------------

    void dumpFields()
    {
        page->leMemoryBlockStartAddress->setText(QStringLiteral("0x0020"));
        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x002F"));
        invoke("on_leMemoryBlockStartAddress_editingFinished");
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("16"));

        page->leMemoryBlockStartAddress->setText(QStringLiteral("0x0010"));
        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x000F"));
        invoke("on_leMemoryBlockStartAddress_editingFinished");
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x0010"));
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("1"));

        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x0008"));
        invoke("on_leMemoryBlockEndAddress_editingFinished");
        QCOMPARE(page->leMemoryBlockStartAddress->text(), QStringLiteral("0x0008"));
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("1"));

        page->leMemoryBlockLength->setText(QStringLiteral("0"));
        invoke("on_leMemoryBlockLength_editingFinished");
        QCOMPARE(page->leMemoryBlockLength->text(), QStringLiteral("1"));
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x0008"));

        page->leMemoryBlockLength->setText(QStringLiteral("8"));
        invoke("on_leMemoryBlockLength_editingFinished");
        QCOMPARE(page->leMemoryBlockEndAddress->text(), QStringLiteral("0x000F"));
    }

    void dumpRefused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("length");
        QTest::newRow("wraps past 0xFFFF") << "0xFFF0" << "32";
        QTest::newRow("start past the memory") << "0x4000" << "16";
    }

    // Nothing to read: a box before any file is asked for.
    void dumpRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, length);
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        page->leMemoryBlockStartAddress->setText(start);
        page->leMemoryBlockLength->setText(length);
        invoke("on_leMemoryBlockLength_editingFinished");
        DialogAnswerer answerer;
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        const QString lastPath = lastRomFile_Dump;
        page->pbMemoryBlockRead->click();
        QCOMPARE(reads.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).className, QStringLiteral("QMessageBox"));
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Memory Dump"));
        QCOMPARE(lastRomFile_Dump, lastPath);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // Four words saved as a "Memory dump" ROM file, which programming refuses;
    // a device gone before the reply still gets its dump.
    void dump_data()
    {
        QTest::addColumn<bool>("deviceGone");
        QTest::newRow("device present") << false;
        QTest::newRow("device gone before the reply") << true;
    }

    void dump()
    {
        QFETCH(bool, deviceGone);
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        const QString path = folder.filePath(
            deviceGone ? QStringLiteral("gone.rom") : QStringLiteral("dump.rom"));
        page->leMemoryBlockStartAddress->setText(QStringLiteral("0x0000"));
        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x0003"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(path);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        LogCapture log;
        page->pbMemoryBlockRead->click();
        QVERIFY(log.contains(QStringLiteral("Memory Block Read button has been clicked...")));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Save as ROM file"));
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbMemoryBlockRead));
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), (QList<int> { 0, 1, 2, 3 }));
        QCOMPARE(lastRomFile_Dump, path);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Reading memory block ..."));

        if (deviceGone) {
            dm()->selectDevice(static_cast<Device*>(nullptr));
            removeDevice();
            QVERIFY(!dm()->findDevice(deviceId));
        }
        const Words words { { 0, 0x1111 }, { 1, 0x2222 }, { 2, 0x3333 }, { 3, 0x4444 } };
        emit pm()->readOtpDone(page->pbMemoryBlockRead, deviceId, words, QString());
        QVERIFY(core()->progressDialog()->isHidden());
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(log.contains(QStringLiteral("Saved memory dump as ROM file %1").arg(path)));
        RomFile file;
        QVERIFY2(file.load(path), qPrintable(file.getError()));
        Words back;
        QVERIFY(file.getOtpData(back));
        QCOMPARE(back, words);
        QCOMPARE(file.getGuiExport(), QStringLiteral("Memory dump"));
        QCOMPARE(file.getModel(), deviceModel);
        QCOMPARE(file.getMfrRevision(), revision);
        if (deviceGone)
            return;

        // Programming the dump is refused.
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        answerer.clear();
        programFromRom(answerer, path, true);
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(2).text,
            QStringLiteral("Your ROM file does not contain 'Gui export' metadata."));
        QCOMPARE(configReads.count(), 0);
    }

    void dumpFailures()
    {
        QVERIFY(addDevice(belvantaInfo(true, 0)));
        page->leMemoryBlockStartAddress->setText(QStringLiteral("0x0000"));
        page->leMemoryBlockEndAddress->setText(QStringLiteral("0x0001"));
        const QString missing = folder.filePath(QStringLiteral("no/such/dump.rom"));
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(missing);
        page->pbMemoryBlockRead->click();
        LogCapture log;
        emit pm()->readOtpDone(page->pbMemoryBlockRead, deviceId, {}, QStringLiteral("issueCmd: NAK"));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("OTP Read Failed"));
        QVERIFY(!QFile::exists(missing));

        answerer << DialogAnswer::file(missing);
        page->pbMemoryBlockRead->click();
        emit pm()->readOtpDone(page->pbMemoryBlockRead, deviceId, { { 0, 1 }, { 1, 2 } }, QString());
        QCOMPARE(answerer.seen().size(), 4);
        QCOMPARE(answerer.seen().at(3).title, QStringLiteral("Save memory dump as ROM file"));
        QVERIFY(log.contains(QStringLiteral("Failed to save memory dump as ROM file")));

        // A cancelled file dialog reads nothing.
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        answerer << DialogAnswer::reject();
        page->pbMemoryBlockRead->click();
        QCOMPARE(reads.count(), 0);
        QVERIFY(lastRomFile_Dump.endsWith(QStringLiteral("dump.rom")));
    }

    // ---- Reconfiguration view ------------------------------------------------------

    void spaceUsedView()
    {
        LogCapture log;
        DialogAnswerer answerer;
        invoke("on_tbSpaceUsedView_clicked"); // no device
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(page->findChildren<ShowReconfig*>().isEmpty());

        QVERIFY(addDevice(belvantaInfo(true, stored | otpConfigured, 40)));
        bool oneAtATime = false;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            page->tbSpaceUsedView->click();
            oneAtATime = page->findChildren<ShowReconfig*>().size() == 1;
            if (auto* shown = qobject_cast<ShowReconfig*>(dialog))
                shown->pbOk->click();
        });
        page->tbSpaceUsedView->click();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).className, QStringLiteral("ShowReconfig"));
        QVERIFY(oneAtATime);
        QTRY_VERIFY(page->findChildren<ShowReconfig*>().isEmpty());
        QCOMPARE(log.count(QStringLiteral("View Reconfig button has been clicked...")), 3);
    }
};

QTEST_MAIN(TestBelvantaProgramRomFiles)
#include "tst_belvantaprogramromfiles.moc"
