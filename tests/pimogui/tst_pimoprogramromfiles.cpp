// The Pimo "Control && Program" page's ROM files, firmware images, Empty RAM,
// jumps and software reset, and its OTP word replies. The PMBus manager is
// parked, so every request stays a queued signal that the tests read, and
// every reply is one the test plays.
#include "DeviceRecords.h"
#include "PimoPageFixture.h"
#include "PimoPart.h"

#include "DialogAnswerer.h"
#include "FirmwareChecks.h"
#include "Globals.h"
#include "LogCapture.h"
#include "ParkedWorkers.h"
#include "PimoProgramTab.h"
#include "PmBusManager.h"
#include "PmBusModel.h"
#include "ProgramOptions.h"
#include "ProgramPageCore.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "SlaveManager.h"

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

using pimotest::deviceId;
using pimotest::model;
using pimotest::revision;

namespace {

using Words = QMap<int, int>;

const QString olderRevision = QStringLiteral("RevA 01.02.66");

const QString romTitle = QStringLiteral("Program Configuration From ROM File");
const QString configurationExport = QStringLiteral("Device not configured, Configuration export");

RomFileLayout layout()
{
    return RomFileLayout(model, revision);
}

// A Pimo record as identification leaves it, with blank jump words (not
// random memory) and the configuration erased or programmed.
SDeviceInfo blankJumpsPimoInfo(
    bool isOtp, bool configured = false, int freePercent = -1, bool firmware = true)
{
    SDeviceInfo info
        = identifiedDevice(5, model, revision, QStringLiteral("SN-0042"), isOtp, firmware);
    const RomFileLayout& lay = info.romFileLayout;
    for (auto it = info.otp.begin(); it != info.otp.end(); ++it) {
        if (RomFileLayout::findRange(it.key(), lay.configuration) >= 0)
            it.value() = configured ? 0x1234 : 0xFFFF;
    }
    info.otp[lay.getParamStatusAddress()] = configured ? 0xFFFD : 0xFFFF;
    // No firmware yet: blank jump words (not random memory).
    for (auto it = info.otp.begin(); it != info.otp.end(); ++it) {
        if (lay.isFirmwareAddress(it.key()))
            it.value() = 0xFFFF;
    }
    info.otp[lay.getApplicationJumpAddress()] = 0xFFFF;
    info.otp[lay.getVotpJumpAddress()] = 0xFFFF;
    if (freePercent != -1) {
        const OtpRange area = lay.reconfiguration.value(0);
        info.otpCfg0 = area.first;
        info.otpCfg1 = area.first + 100;
        info.otpCfg2 = area.first + 100 - freePercent;
        info.otpCfgFreePct = freePercent;
    }
    return info;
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
    for (auto it = words.constBegin(); it != words.constEnd(); ++it)
        blank.insert(it.key(), 0xFFFF);
    return blank;
}

bool allIn(const QList<int>& addresses, const OtpRangeList& ranges)
{
    for (int address : addresses) {
        if (RomFileLayout::findRange(address, ranges) < 0)
            return false;
    }
    return true;
}

// Answers a message box after checking its buttons and default.
DialogAnswer expectBox(QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, QMessageBox::StandardButton press, bool* matched)
{
    return DialogAnswer::call([=](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        *matched = box && box->standardButtons() == buttons
            && (!defaultButton || box->defaultButton() == box->button(defaultButton));
        if (box)
            box->button(press)->click();
    });
}

} // namespace

class TestPimoProgramRomFiles : public QObject {
    Q_OBJECT

private:
    QThread parked;
    SGlobalModel* record = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    PimoProgramTab* page = nullptr;
    QTemporaryDir folder;
    QString savedConfigFile;
    QString savedFirmwareFile;

    ProgramPageCore* core() const { return page->core(); }
    void* romButton() const { return page->pbProgramConfigurationFromRomFile; }
    void* firmwareButton() const { return page->pbProgramFirmware; }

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

    static void removeDevice()
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(0x40));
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

    // Clicks "Program Config. from ROM", confirms and picks the file.
    // With box, the box that ends the command is answered too.
    void programFromRom(DialogAnswerer& answerer, const QString& path, bool box = false)
    {
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path);
        if (box)
            answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramConfigurationFromRomFile_clicked");
    }

    // A firmware image: a few firmware words, optionally the patch marker.
    QString firmwareFile(
        const QString& imageModel, const QString& imageRevision, int markerValue = -1)
    {
        Words words;
        const QList<int> firmware = RomFileLayout::rangesToAddresses(layout().firmware);
        for (int i = 0x40; i < 0x48; ++i)
            words.insert(firmware.at(i), 0x1000 + i);
        if (markerValue != -1)
            words.insert(layout().getPatchMarkerAddress(), markerValue);
        return romFile(
            QStringLiteral("fw.rom"), words, imageModel, imageRevision, QStringLiteral("Firmware"));
    }

    static DialogAnswer acceptOptions(bool* seenAdopted = nullptr, const Device* device = nullptr)
    {
        return DialogAnswer::call([seenAdopted, device](QWidget* widget) {
            auto* options = qobject_cast<ProgramOptions*>(widget);
            if (seenAdopted && device)
                *seenAdopted = device->getDeviceInfo().mfrRevision == olderRevision;
            if (options)
                options->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(currentPimoModel());
        QVERIFY(folder.isValid());
        record = getGlobalModel(5, false);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new PimoProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        QMetaObject::invokeMethod(page, "refreshUi");
        // As the main window installs it.
        FirmwareChecks::setOptionsDialog(&ProgramOptions::choose);
        savedConfigFile = lastRomFile_Config;
        savedFirmwareFile = lastRomFile_Firmware;
    }

    void init()
    {
        ModeFlags::debug = false;
        lastRomFile_Config = folder.filePath(QStringLiteral("last.rom"));
        lastRomFile_Firmware = folder.filePath(QStringLiteral("lastfw.rom"));
    }

    void cleanup()
    {
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice();
        core()->hideProgress();
        core()->pendingOtpData.clear();
        ModeFlags::debug = false;
        page->romFileUsesMfrStore = false;
    }

    void cleanupTestCase()
    {
        tabs.reset();
        FirmwareChecks::setOptionsDialog({});
        lastRomFile_Config = savedConfigFile;
        lastRomFile_Firmware = savedFirmwareFile;
    }

    // ---- Program Config. from ROM ------------------------------------------------------

    void romFile_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("freePercent");
        QTest::addColumn<QString>("fileModel");
        QTest::addColumn<QString>("fileRevision");
        QTest::addColumn<QString>("guiExport");
        QTest::addColumn<QString>("boxTitle"); // empty: accepted
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("kept");

        const QString snapshot
            = QStringLiteral("Device configured, Reconfiguration snapshot export");
        QTest::newRow("no gui export") << false << -1 << model << revision << QString() << romTitle
                                       << "Your ROM file does not contain 'Gui export' metadata."
                                       << "";
        QTest::newRow("configuration, marker set, space unknown")
            << true << -1 << model << revision << configurationExport << QString() << QString()
            << "configuration";
        QTest::newRow("snapshot, space unknown")
            << true << -1 << model << revision << snapshot << romTitle
            << "Your ROM file contains reconfiguration data\n but your device is not "
               "reconfigurable."
            << "";
        QTest::newRow("snapshot, space known") << true << 40 << model << revision << snapshot
                                               << QString() << QString() << "reconfiguration";
        QTest::newRow("no revision") << false << -1 << model << QString() << configurationExport
                                     << QString() << QString() << "configuration";
        QTest::newRow("other model")
            << false << -1 << QStringLiteral("RD5402P01") << revision << configurationExport
            << romTitle
            << "The specified configuration ROM file is for a RD5402P01 device, but the "
               "selected device is a RD5401P01 device.\n\nProgramming cannot proceed."
            << "";
        QTest::newRow("other firmware")
            << false << -1 << model << olderRevision << configurationExport << romTitle
            << "The specified configuration ROM file is for firmware version 01.02.66, but the "
               "selected device is running firmware version 01.02.70.\n\nProgramming cannot "
               "proceed."
            << "";
    }

    void romFile()
    {
        QFETCH(bool, configured);
        QFETCH(int, freePercent);
        QFETCH(QString, fileModel);
        QFETCH(QString, fileRevision);
        QFETCH(QString, guiExport);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxText);
        QFETCH(QString, kept);
        QVERIFY(addDevice(blankJumpsPimoInfo(true, configured, freePercent)));
        const QString path = romFile(
            QStringLiteral("config.rom"), fullImage(), fileModel, fileRevision, guiExport);
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        programFromRom(answerer, path, !boxTitle.isEmpty());
        QCOMPARE(lastRomFile_Config, path);
        QCOMPARE(reads.count(), 0);
        if (!boxTitle.isEmpty()) {
            QCOMPARE(answerer.seen().size(), 3);
            QCOMPARE(answerer.seen().at(2).title, boxTitle);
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
        const QList<int> addresses = core()->pendingOtpData.keys();
        QVERIFY(!addresses.isEmpty());
        QVERIFY(allIn(addresses,
            kept == QLatin1String("configuration") ? layout().configuration
                                                   : layout().reconfiguration));
        QVERIFY(!addresses.contains(layout().getConfigIdAddress()));
    }

    void romFileNothingLeft()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        const QList<int> firmware = RomFileLayout::rangesToAddresses(layout().firmware);
        const QString path = romFile(QStringLiteral("fw-only.rom"),
            { { firmware.at(0x30), 0x1234 } }, model, revision, configurationExport);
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
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        const QString before = lastRomFile_Config;
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::No);
            invoke("on_pbProgramConfigurationFromRomFile_clicked");
            QCOMPARE(answerer.seen().size(), 1);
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
            QCOMPARE(lastRomFile_Config, bad);
        }
        QCOMPARE(configReads.count(), 0);
    }

    // An "(FTA output)" export is an ordinary configuration write; the others
    // go through the manufacturer store when the model knows it.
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
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        const QString path
            = romFile(QStringLiteral("write.rom"), fullImage(), model, revision, guiExport);
        DialogAnswerer answerer;
        programFromRom(answerer, path);
        QCOMPARE(page->romFileUsesMfrStore, mfrStore);
        QSignalSpy stores(pm(), &PmBusManager::writeOtpMfrStoreQueue);
        QSignalSpy writes(pm(), &PmBusManager::writeOtpConfigQueue);
        emit pm()->readOtpConfigDone(romButton(), deviceId, false, -1, -1, -1, -1,
            erased(core()->pendingOtpData), {}, {}, QString());
        store->setSupported(supported);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(stores.count(), mfrStore ? 1 : 0);
        QCOMPARE(writes.count(), mfrStore ? 0 : 1);
    }

    // A patch goes to the firmware path unfiltered, without its marker word,
    // and only into a device of its model.
    void patch()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(true, true, 40)));
        const RomFileLayout lay = layout();
        Words words = fullImage();
        words[lay.getPatchMarkerAddress()] = lay.getPatchMarkerValue();
        const QString path = romFile(QStringLiteral("patch.rom"), words, model, olderRevision,
            QStringLiteral("Memory dump"));
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        LogCapture log;
        programFromRom(answerer, path);
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(configReads.count(), 0);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->romFileCorrelator));
        Words expected = words;
        expected.remove(lay.getPatchMarkerAddress());
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), expected.keys());
        QCOMPARE(core()->pendingOtpData, expected);
        QCOMPARE(core()->progressCorrelator(), static_cast<void*>(page->romFileCorrelator));
        QVERIFY(log.contains(
            QStringLiteral("Configuration ROM File allows unrestricted programming (patching)")));

        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        emit pm()->readOtpDone(page->romFileCorrelator, deviceId, erased(expected), QString());
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(0).value<void*>(), static_cast<void*>(page->romFileCorrelator));
        QCOMPARE(programs.at(0).at(2).value<Words>(), expected);
        QCOMPARE(programs.at(0).at(3).toBool(), true);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming configuration ..."));

        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->programFirmwareDone(
            page->romFileCorrelator, deviceId, expected, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(2).title, QStringLiteral("Programmed"));
        QVERIFY(core()->progressDialog()->isHidden());
    }

    void patchForOtherModel()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        const RomFileLayout lay = layout();
        Words words = fullImage();
        words[lay.getPatchMarkerAddress()] = lay.getPatchMarkerValue();
        const QString path = romFile(QStringLiteral("patch2.rom"), words,
            QStringLiteral("RD5402P01"), revision, configurationExport);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        QSignalSpy configReads(pm(), &PmBusManager::readOtpConfigQueue);
        DialogAnswerer answerer;
        programFromRom(answerer, path, true);
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(2).title, romTitle);
        QVERIFY(answerer.seen().at(2).text.startsWith(
            QStringLiteral("The specified configuration ROM file is for a RD5402P01 device")));
        QCOMPARE(reads.count() + configReads.count(), 0);
    }

    // ---- Export --------------------------------------------------------------------------

    void exportOpensTheDialog()
    {
        bool parentless = false;
        QString title;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* widget) {
            parentless = !widget->parentWidget();
            title = widget->windowTitle();
            qobject_cast<QDialog*>(widget)->reject();
        });
        invoke("on_pbSaveConfigurationAsRomFile_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(title, QStringLiteral("Export Configuration"));
        QVERIFY(parentless);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // ---- Program F/W --------------------------------------------------------------------

    void firmwareRefusals_data()
    {
        QTest::addColumn<QString>("imageModel");
        QTest::addColumn<bool>("random");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("random memory")
            << model << true << QStringLiteral("Device memory initialization required") << 1;
        // Manufacturer identities that name no known model read as "unknown-...".
        QTest::newRow("unknown") << QStringLiteral("unknown") << false
                                 << QStringLiteral("Firmware unknown") << 3;
        QTest::newRow("other model")
            << QStringLiteral("RD5402P01") << false << QStringLiteral("Firmware incorrect") << 3;
    }

    void firmwareRefusals()
    {
        QFETCH(QString, imageModel);
        QFETCH(bool, random);
        QFETCH(QString, title);
        QFETCH(int, dialogs);
        SDeviceInfo info = blankJumpsPimoInfo(false);
        if (random)
            info.otp[layout().getApplicationJumpAddress()] = 0x1234;
        QVERIFY(addDevice(info));
        QString path;
        if (imageModel == QLatin1String("unknown")) {
            path = firmwareFile(model, revision);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            text.replace("\"5401P01\"", "\"9999X99\"");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
            file.close();
            RomFile check;
            QVERIFY(check.load(path));
            QVERIFY(check.getModel().contains(QStringLiteral("unknown")));
        } else {
            path = firmwareFile(imageModel, revision);
        }
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path)
                 << DialogAnswer::press(QMessageBox::Ok);
        if (random) {
            answerer.clear();
            answerer << DialogAnswer::press(QMessageBox::Ok);
        }
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), dialogs);
        QCOMPARE(answerer.seen().last().title, title);
        QCOMPARE(reads.count(), 0);
    }

    void firmwareWithoutDeviceOrDeclined()
    {
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        invoke("on_pbProgramFirmware_clicked");
        QVERIFY(answerer.seen().isEmpty());

        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        const QString before = lastRomFile_Firmware;
        answerer << DialogAnswer::press(QMessageBox::No);
        invoke("on_pbProgramFirmware_clicked");
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::reject();
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Firmware Program Warning"));
        QCOMPARE(lastRomFile_Firmware, before);

        // An unreadable file still becomes the last one.
        const QString missing = folder.filePath(QStringLiteral("garbage.rom"));
        QFile garbage(missing);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("@zz\n");
        garbage.close();
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(missing)
                 << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 6);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Load Firmware Image"));
        QCOMPARE(lastRomFile_Firmware, missing);
        QCOMPARE(reads.count(), 0);
    }

    void firmwareDeviceGone()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        const QString path = firmwareFile(model, revision);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes)
                 << DialogAnswer::call([path](QWidget* widget) {
                        removeDevice();
                        auto* files = qobject_cast<QFileDialog*>(widget);
                        files->selectFile(path);
                        QMetaObject::invokeMethod(files, "accept");
                    })
                 << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Device removed"));
        QCOMPARE(answerer.seen().last().text,
            QStringLiteral("Device no longer present, aborting firmware operation"));
        QCOMPARE(reads.count(), 0);
    }

    void firmwareRun_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << false << true << QString() << QStringLiteral("Programmed")
                                 << QStringLiteral("Programmed successfully.");
        QTest::newRow("success, -debug")
            << true << false << QString() << QStringLiteral("Programmed")
            << QStringLiteral("Programmed successfully.\n\nFailing bit program cycles: 0.");
        QTest::newRow("failure") << false << false << QStringLiteral("NAK")
                                 << QStringLiteral("Programming Failed")
                                 << QStringLiteral("Programming failed");
    }

    void firmwareRun()
    {
        QFETCH(bool, debug);
        QFETCH(bool, marker);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ModeFlags::debug = debug;
        QVERIFY(addDevice(blankJumpsPimoInfo(false)));
        const RomFileLayout lay = layout();
        const QString path
            = firmwareFile(model, revision, marker ? lay.getPatchMarkerValue() : 0x1234);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        LogCapture log;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path)
                 << acceptOptions();
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(lastRomFile_Firmware, path);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), firmwareButton());
        const QList<int> addresses = reads.at(0).at(2).value<QList<int>>();
        QCOMPARE(addresses.size(), marker ? 8 : 9);
        QCOMPARE(addresses.contains(lay.getPatchMarkerAddress()), !marker);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Checking existing firmware ..."));
        QVERIFY(log.contains(QStringLiteral("The user has chosen to program device mfrSerial "
                                            "'SN-0042' with file '%1': Firmware=1, Wafer=0, "
                                            "Trimming=0, Configuration=0")
                                 .arg(path)));

        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        emit pm()->readOtpDone(
            firmwareButton(), deviceId, erased(core()->pendingOtpData), QString());
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(2).value<Words>().keys(), addresses);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming firmware ..."));

        // Another requester's reply changes nothing.
        int other = 0;
        emit pm()->programFirmwareDone(&other, deviceId, {}, true, 0, QStringLiteral("x"));
        QCOMPARE(answerer.seen().size(), 3);
        QVERIFY(core()->progressDialog()->isVisible());

        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->programFirmwareDone(firmwareButton(), deviceId, {}, true, 0, error);
        QCOMPARE(answerer.seen().size(), 4);
        QCOMPARE(answerer.seen().last().title, title);
        QCOMPARE(answerer.seen().last().text, text);
        QVERIFY(core()->progressDialog()->isHidden());
        QVERIFY(!core()->progressCorrelator());
        if (!error.isEmpty())
            QVERIFY(log.contains(QStringLiteral("Programming failed with error \"NAK\"")));
    }

    // A device in its bootloader takes the image's identity only when the
    // options are accepted, through the list's update of its record (which
    // the PMBus thread reads under the list's lock), announced to the pages.
    void bootloaderAdoption_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("rejected") << false;
        QTest::newRow("accepted") << true;
    }

    void bootloaderAdoption()
    {
        QFETCH(bool, accept);
        Device* device = addDevice(blankJumpsPimoInfo(false, false, -1, false));
        QVERIFY(device);
        QVERIFY(!device->getDeviceInfo().isFirmware);
        const QString globalRevision = currentGlobalModel->revision->toString();
        QCOMPARE(globalRevision, revision);
        const QString path = firmwareFile(model, olderRevision);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        QSignalSpy announced(dm(), &DeviceManager::deviceInfoChanged);
        bool adoptedDuringDialog = true;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path);
        if (accept) {
            answerer << acceptOptions(&adoptedDuringDialog, device);
        } else {
            answerer << DialogAnswer::call([&](QWidget* widget) {
                adoptedDuringDialog = device->getDeviceInfo().mfrRevision == olderRevision;
                qobject_cast<QDialog*>(widget)->reject();
            });
        }
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QVERIFY(!adoptedDuringDialog);
        const QString expected = accept ? olderRevision : revision;
        QCOMPARE(device->getDeviceInfo().mfrRevision, expected);
        QCOMPARE(device->getDeviceInfo().romFileLayout.getMfrRevision(), expected);
        QCOMPARE(currentGlobalModel->revision->toString(), expected);
        QCOMPARE(reads.count(), accept ? 1 : 0);
        QCOMPARE(announced.count(), accept ? 1 : 0);
        SDeviceInfo seen;
        QVERIFY(dm()->snapshotDevice(device->getDeviceId(), &seen, nullptr));
        QCOMPARE(seen.mfrRevision, expected);
        if (accept)
            setGlobalModel(model, revision, true);
        QCOMPARE(currentGlobalModel->revision->toString(), revision);
    }

    // ---- Empty RAM ------------------------------------------------------------------------

    void emptyRam()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(false)));
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke("on_pbEmptyRAM_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Empty RAM Warning"));
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(0).value<void*>(), firmwareButton());
        const Words image = programs.at(0).at(2).value<Words>();
        QCOMPARE(image.keys(), layout().getOtpAddresses());
        for (int value : image)
            QCOMPARE(value, 0xFFFF);
        QCOMPARE(programs.at(0).at(3).toBool(), true);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming empty RAM ..."));
        QCOMPARE(core()->progressCorrelator(), firmwareButton());

        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->programFirmwareDone(firmwareButton(), deviceId, image, true, 3, QString());
        QCOMPARE(answerer.seen().last().text, QStringLiteral("Programmed successfully."));
    }

    void emptyRamRefusals_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<QString>("title");
        QTest::newRow("unplugged during the question")
            << false << true << QStringLiteral("Device removed");
        QTest::newRow("otp part") << true << false << QStringLiteral("Empty RAM Not Possible");
    }

    void emptyRamRefusals()
    {
        QFETCH(bool, isOtp);
        QFETCH(bool, unplug);
        QFETCH(QString, title);
        QVERIFY(addDevice(blankJumpsPimoInfo(isOtp)));
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([unplug](QWidget* widget) {
            if (unplug)
                removeDevice();
            qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Yes)->click();
        }) << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbEmptyRAM_clicked");
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, title);
        QCOMPARE(programs.count(), 0);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // ---- OTP word replies -------------------------------------------------------------------

    // The parameter-status word goes last when other words go with it.
    void wordWriteOrder_data()
    {
        QTest::addColumn<bool>("alone");
        QTest::newRow("with others") << false;
        QTest::newRow("alone") << true;
    }

    void wordWriteOrder()
    {
        QFETCH(bool, alone);
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        const int status = layout().getParamStatusAddress();
        Words pending { { status, 0xFFFD } };
        if (!alone)
            pending.insert(status + 1, 0x1234);
        core()->pendingOtpData = pending;
        page->showProgress(
            page->pbProgramCurrentCalibration, QStringLiteral("Checking existing calibration ..."));
        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        DialogAnswerer answerer;
        emit pm()->readOtpDone(
            page->pbProgramCurrentCalibration, deviceId, erased(pending), QString());
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).value<void*>(),
            static_cast<void*>(page->pbProgramCurrentCalibration));
        const QList<int> expected
            = alone ? QList<int> { status } : QList<int> { status + 1, status };
        QCOMPARE(writes.at(0).at(2).value<QList<int>>(), expected);
        QCOMPARE(writes.at(0).at(3).value<QList<int>>().last(), 0xFFFD);
        QCOMPARE(writes.at(0).at(4).toBool(), true);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming calibration ..."));
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<int>("held"); // the device's word
        QTest::addColumn<QString>("title");
        QTest::newRow("read error")
            << QStringLiteral("NAK") << false << 0xFFFF << QStringLiteral("OTP Read Failed");
        QTest::newRow("device gone before the write")
            << QString() << true << 0xFFFF << QStringLiteral("Device removed");
        QTest::newRow("word already in place")
            << QString() << false << 0x1234
            << QStringLiteral("No Configuration Changes To Program");
    }

    void readFailures()
    {
        QFETCH(QString, error);
        QFETCH(bool, unplug);
        QFETCH(int, held);
        QFETCH(QString, title);
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        core()->pendingOtpData = { { 0x2000, 0x1234 } };
        page->showProgress(page->pbMemWrite, QStringLiteral("Checking existing memory ..."));
        if (unplug)
            removeDevice();
        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->readOtpDone(page->pbMemWrite, deviceId, { { 0x2000, held } }, error);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(writes.count(), 0);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // The device leaves while the check's question is open: nothing is
    // written, and the user is told.
    void deviceGoneDuringQuestion()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(false)));
        core()->pendingOtpData = { { 0x2000, 0x1234 } };
        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([](QWidget* widget) {
            removeDevice();
            qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Yes)->click();
        }) << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->readOtpDone(page->pbMemWrite, deviceId, { { 0x2000, 0x0000 } }, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Device removed"));
        QCOMPARE(writes.count(), 0);
    }

    void wordRead()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        emit pm()->readOtpDone(
            page->pbMemRead, deviceId, { { 0x21, 0xBEEF }, { 0x20, 0x00AB } }, QString());
        QCOMPARE(page->leMemReadValue->text(), QStringLiteral("0x00AB"));
        LogCapture log;
        emit pm()->readOtpDone(page->pbMemRead, deviceId, {}, QString());
        QCOMPARE(page->leMemReadValue->text(), QStringLiteral("0x")); // the mask's prefix only
        QVERIFY(!log.texts(QtWarningMsg).isEmpty());
        int other = 0;
        emit pm()->readOtpDone(&other, deviceId, { { 0x20, 0x1111 } }, QString());
        QCOMPARE(page->leMemReadValue->text(), QStringLiteral("0x"));
    }

    void memoryDump_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("notedModel");
        QTest::addColumn<bool>("saved");
        QTest::newRow("device present") << true << QString() << true;
        QTest::newRow("device gone, model noted") << false << model << true;
        QTest::newRow("device gone, nothing noted") << false << QString() << false;
    }

    void memoryDump()
    {
        QFETCH(bool, present);
        QFETCH(QString, notedModel);
        QFETCH(bool, saved);
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        const QString path = folder.filePath(
            QStringLiteral("dump-%1.rom")
                .arg(QString::fromLatin1(QTest::currentDataTag())
                         .replace(QRegularExpression(QStringLiteral("\\W")), QStringLiteral("_"))));
        page->noteMemoryDump(path, notedModel, notedModel.isEmpty() ? QString() : revision);
        if (!present)
            removeDevice();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        const Words words { { 0x0000, 0x1111 }, { 0x0001, 0x2222 } };
        emit pm()->readOtpDone(page->pbMemoryBlockRead, deviceId, words, QString());
        QCOMPARE(QFile::exists(path), saved);
        QCOMPARE(answerer.seen().size(), saved ? 0 : 1);
        if (!saved) {
            QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Device removed"));
            return;
        }
        RomFile file;
        Words read;
        QVERIFY(file.load(path, read));
        QCOMPARE(read, words);
        QCOMPARE(file.getGuiExport(), QStringLiteral("Memory dump"));
        QCOMPARE(file.getModel(), model);
    }

    // A memory result offers OK only; a calibration result asks for the reset.
    void wordWriteResults_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("memory") << false << QString() << QStringLiteral("Memory Programmed")
                                << QStringLiteral("Memory programmed successfully.");
        QTest::newRow("calibration")
            << true << QString() << QStringLiteral("Calibration Programmed")
            << QStringLiteral("Calibration programmed successfully.The device will need to be "
                              "reset for the changes to take effect.\n\nWould like to perform a "
                              "software reset now?");
        QTest::newRow("memory failure")
            << false << QStringLiteral("NAK") << QStringLiteral("Memory Programming Failed")
            << QStringLiteral("Memory programming failed");
    }

    void wordWriteResults()
    {
        QFETCH(bool, calibration);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        void* owner = calibration ? static_cast<void*>(page->pbProgramExtTempCalibration)
                                  : static_cast<void*>(page->pbMemWrite);
        const Words pending { { 0x2000, 0x1234 } };
        core()->pendingOtpData = pending;
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        bool buttons = false;
        DialogAnswerer answerer;
        if (calibration)
            answerer << expectBox(
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes, &buttons);
        else if (error.isEmpty())
            answerer << expectBox(
                QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok, &buttons);
        else
            answerer << DialogAnswer::press(QMessageBox::Ok);
        int other = 0;
        emit pm()->writeOtpDone(&other, deviceId, {}, {}, true, 0, QString());
        QCOMPARE(answerer.seen().size(), 0);
        emit pm()->writeOtpDone(owner, deviceId, { 0x2000 }, { 0x1234 }, true, 0, error);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, text);
        if (error.isEmpty())
            QVERIFY(buttons);
        QCOMPARE(core()->pendingOtpData, error.isEmpty() ? Words() : pending);
        QCOMPARE(resets.count(), calibration ? 1 : 0);
        if (calibration) {
            QCOMPARE(resets.at(0).at(0).value<void*>(), owner);
            QCOMPARE(resets.at(0).at(2).toBool(), true);
            QCOMPARE(resets.at(0).at(3).toBool(), true);
        }
    }

    // ---- Jumps and software reset -------------------------------------------------------

    void jumpsAndReset()
    {
        QVERIFY(addDevice(blankJumpsPimoInfo(true)));
        QSignalSpy toBootloader(pm(), &PmBusManager::jumpToBootloaderQueue);
        QSignalSpy toApplication(pm(), &PmBusManager::jumpToApplicationQueue);
        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        DialogAnswerer answerer;
        page->pbJumpToBootloader->click();
        page->pbJumpToApplication->click();
        page->pbSoftwareReset->click();
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(toBootloader.count(), 1);
        QCOMPARE(
            toBootloader.at(0).at(0).value<void*>(), static_cast<void*>(page->pbJumpToBootloader));
        QCOMPARE(toBootloader.at(0).at(1).value<SDeviceId>().toString(), deviceId.toString());
        QCOMPARE(toApplication.count(), 1);
        QCOMPARE(toApplication.at(0).at(0).value<void*>(),
            static_cast<void*>(page->pbJumpToApplication));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), static_cast<void*>(page->pbSoftwareReset));
        QCOMPARE(resets.at(0).at(2).toBool(), true); // power down
        QCOMPARE(resets.at(0).at(3).toBool(), false); // no jump

        dm()->selectDevice(static_cast<Device*>(nullptr));
        page->pbSoftwareReset->setEnabled(true);
        page->pbSoftwareReset->click();
        QCOMPARE(resets.count(), 1);
    }

    void jumpAndResetReplies_data()
    {
        QTest::addColumn<int>(
            "which"); // 0 reset button, 1 bootloader, 2 application, 3 reset after a calibration
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("reset failed")
            << 0 << QStringLiteral("NAK") << QStringLiteral("Software Reset Failed")
            << QStringLiteral("Software reset failed");
        QTest::newRow("reset after calibration failed")
            << 3 << QStringLiteral("NAK") << QStringLiteral("Software Reset Failed")
            << QStringLiteral("Software reset failed");
        QTest::newRow("jump to bootloader failed")
            << 1 << QStringLiteral("NAK") << QStringLiteral("Jump To Bootloader Failed")
            << QStringLiteral("Jump to bootloader failed");
        QTest::newRow("jump to application failed")
            << 2 << QStringLiteral("NAK") << QStringLiteral("Jump To Application Failed")
            << QStringLiteral("Jump to application failed");
        QTest::newRow("reset done") << 0 << QString() << QString() << QString();
    }

    void jumpAndResetReplies()
    {
        QFETCH(int, which);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        DialogAnswerer answerer;
        LogCapture log;
        int other = 0;
        // Another requester's failures are not this page's to tell.
        emit pm()->softwareResetDone(&other, deviceId, true, true, QStringLiteral("NAK"));
        emit pm()->jumpToBootloaderDone(&other, deviceId, QStringLiteral("NAK"));
        QVERIFY(answerer.seen().isEmpty());
        if (!title.isEmpty())
            answerer << DialogAnswer::press(QMessageBox::Ok);
        switch (which) {
        case 0:
            emit pm()->softwareResetDone(page->pbSoftwareReset, deviceId, true, false, error);
            break;
        case 1:
            emit pm()->jumpToBootloaderDone(page->pbJumpToBootloader, deviceId, error);
            break;
        case 2:
            emit pm()->jumpToApplicationDone(page->pbJumpToApplication, deviceId, error);
            break;
        default:
            emit pm()->softwareResetDone(
                page->pbProgramCurrentCalibration, deviceId, true, true, error);
        }
        QCOMPARE(answerer.seen().size(), title.isEmpty() ? 0 : 1);
        if (title.isEmpty()) {
            QVERIFY(log.texts(QtWarningMsg).isEmpty());
            return;
        }
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, text);
        QVERIFY(log.contains(text + QStringLiteral(" with error \"NAK\"")));
    }
};

QTEST_MAIN(TestPimoProgramRomFiles)
#include "tst_pimoprogramromfiles.moc"
