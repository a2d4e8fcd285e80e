// The Belvanta "Control && Program" page's device utilities: diagnostics
// logging, firmware images and Empty RAM, the EOL calibration commands,
// jumps and the software reset. The PMBus manager is parked: the tests read
// the queued requests and play the replies. Most of these buttons are hidden
// in this configuration, so they are clicked directly.
#include "BelvantaPageFixture.h"

#include "BelvantaCalibrateCurrent.h"
#include "BelvantaCalibrateExtTemp.h"
#include "BelvantaOtpMap.h"
#include "BelvantaProgramTab.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FirmwareChecks.h"
#include "Globals.h"
#include "LogCapture.h"
#include "Logger.h"
#include "ModelInformation.h"
#include "MonitoringManager.h"
#include "ParkedWorkers.h"
#include "PmBusManager.h"
#include "ProgramOptions.h"
#include "ProgramPageCore.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "Util.h"

#include <QDialogButtonBox>
#include <QFileInfo>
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

namespace {

using Words = QMap<int, int>;

const QString adapterSerial = QStringLiteral("RM6COM0001");
const QString deviceModel = QStringLiteral("RM6430L02");
const QString revision = QStringLiteral("RevB 00.98.52");
const QString olderRevision = QStringLiteral("RevB 00.94.42");
// Parameter-status word: a stored configuration, trimmed.
const int configured = 0x0006;

DeviceManager* dm()
{
    return DeviceManager::instance();
}
PmBusManager* pm()
{
    return PmBusManager::instance();
}

SDeviceId idAt(int address)
{
    return SDeviceId(adapterSerial, char(address), 4);
}

RomFileLayout layout()
{
    return RomFileLayout(deviceModel, revision);
}

QPushButton* boxButton(QWidget* dialog, const QString& text)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box)
        return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

} // namespace

class TestBelvantaProgramDevice : public QObject {
    Q_OBJECT

private:
    QThread parked;
    BelvantaDataModel* model = nullptr;
    SGlobalModel* record = nullptr;
    BelvantaOtpMap* map = nullptr;
    std::unique_ptr<QTabWidget> tabs;
    BelvantaProgramTab* page = nullptr;
    QTemporaryDir folder;
    QString savedFirmwareFile;
    QList<QPair<DMTValue*, QString>> savedModel;
    QList<QUrl> opened;

    ProgramPageCore* core() const { return page->core(); }
    void* firmwareButton() const { return page->pbProgramFirmware; }

    // A configured Belvanta part as identification leaves it: no firmware
    // in its OTP yet (blank jump words, no random memory) and no
    // calibration.
    SDeviceInfo belvantaInfo(int address, bool isOtp = true, bool firmware = true) const
    {
        SDeviceInfo info;
        info.deviceType = 4;
        info.isFirmware = firmware;
        info.isOtp = isOtp;
        info.mfrModel = deviceModel;
        info.mfrRevision = revision;
        info.mfrSerial = QStringLiteral("SN%1").arg(address);
        info.initializeForDeviceType();
        const RomFileLayout& rom = info.romFileLayout;
        info.otp[rom.getParamStatusAddress()] = configured;
        info.registers[deviceRegAddress(4, QStringLiteral("VRC_FGFREQ2"), true, revision)] = 0x190;
        // No firmware yet, blank jump words among it.
        for (int address : RomFileLayout::rangesToAddresses(rom.firmware))
            info.otp[address] = rom.getBlankValue(address);
        return info;
    }

    Device* addDevice(const SDeviceInfo& info, int address = 0x41, bool select = true)
    {
        DialogAnswerer answerer; // declines any offer to read the device
        emit SlaveManager::instance()->slaveAdded(adapterSerial, char(address));
        emit pm()->discoverDeviceDone(dm(), idAt(address), info, QString());
        Device* device = dm()->findDevice(idAt(address));
        if (!device)
            return nullptr;
        device->setFwSupported(info.isFirmware);
        if (select)
            dm()->selectDevice(device);
        QMetaObject::invokeMethod(page, "refreshUi");
        return device;
    }

    static void removeDevice(int address = 0x41)
    {
        emit SlaveManager::instance()->slaveRemoved(adapterSerial, char(address));
    }

    void invoke(const char* slot) { QVERIFY(QMetaObject::invokeMethod(page, slot)); }

    QString romFile(const QString& name, const Words& words, const QString& fileModel,
        const QString& fileRevision)
    {
        const QString path = folder.filePath(name);
        RomFile file;
        if (!file.save(path, words, fileModel, fileRevision, QStringLiteral("Firmware")))
            qWarning() << "cannot save" << path << file.getError();
        return path;
    }

    // A firmware image: a few firmware words, optionally the patch marker.
    QString firmwareFile(const QString& imageRevision = revision, int markerValue = -1)
    {
        Words words;
        const QList<int> firmware = RomFileLayout::rangesToAddresses(layout().firmware);
        for (int i = 0x40; i < 0x48; ++i)
            words.insert(firmware.at(i), 0x1000 + i);
        if (markerValue != -1)
            words.insert(layout().getPatchMarkerAddress(), markerValue);
        return romFile(QStringLiteral("fw.rom"), words, deviceModel, imageRevision);
    }

    static DialogAnswer acceptOptions()
    {
        return DialogAnswer::call([](QWidget* widget) {
            auto* options = qobject_cast<ProgramOptions*>(widget);
            QVERIFY(options);
            options->buttonBox->button(QDialogButtonBox::Ok)->click();
        });
    }

    // The word the map generates for the working model now.
    int generatedWord(OtpValue& value)
    {
        map->generate(*model, revision, false);
        return value.value() & 0xFFFF;
    }

    // A device whose current or external temperature calibration may be
    // programmed, with a calibration in the working model.
    Device* calibrationDevice(bool current, int deviceWord)
    {
        SDeviceInfo info = belvantaInfo(0x41);
        info.otp[(current ? map->MFR_IOUT_RD_FACTOR : map->MFR_TSENSE_EXT_SEN).startAddress()]
            = deviceWord;
        Device* device = addDevice(info);
        if (!device || !device->getDataModel())
            return nullptr;
        device->getDataModel()->ExtTempSenEnable.setValue(current ? 0 : 1);
        model->ioutCalList.at(0)->Gain.setValue(1.02);
        model->ioutCalList.at(0)->Offset.setValue(0.5);
        model->extTempOffsetList.at(0)->setValue(600);
        return device;
    }

private slots:
    void initTestCase()
    {
        model = currentBelvantaModel(deviceModel);
        QVERIFY(model);
        QVERIFY(folder.isValid());
        record = getGlobalModel(4, false);
        map = qobject_cast<BelvantaOtpMap*>(record->otpMap);
        QVERIFY(map);
        setGlobalModel(deviceModel, revision, true);
        startDeviceListWithParkedWorkers(parked);
        tabs = std::make_unique<QTabWidget>();
        page = new BelvantaProgramTab(tabs.get(), record);
        page->setProperty("myOriginalTabIndex", 0);
        tabs->addTab(page, page->objectName());
        for (DMTValue* value : model->values(true, true))
            savedModel.append({ value, value->toString() });
        ExternalLauncher launcher;
        launcher.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        setExternalLauncher(launcher);
        // As the main window installs it.
        FirmwareChecks::setOptionsDialog(&ProgramOptions::choose);
        savedFirmwareFile = lastRomFile_Firmware;
    }

    void init()
    {
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        ModeFlags::noLog = false;
        opened.clear();
        lastRomFile_Firmware = folder.filePath(QStringLiteral("lastfw.rom"));
    }

    void cleanup()
    {
        BelvantaProgramTab::setCalibrationWizardFactory({});
        dm()->selectDevice(static_cast<Device*>(nullptr));
        removeDevice(0x41);
        removeDevice(0x44);
        core()->hideProgress();
        core()->pendingOtpData.clear();
        MonitoringManager::instance()->stop();
        ModeFlags::debug = false;
        ModeFlags::expert = false;
        ModeFlags::noLog = false;
        if (currentGlobalModel->revision->toString() != revision)
            setGlobalModel(deviceModel, revision, true);
        for (const auto& saved : qAsConst(savedModel)) {
            if (saved.first->toString() != saved.second)
                saved.first->setFromString(saved.second);
        }
    }

    void cleanupTestCase()
    {
        tabs.reset();
        FirmwareChecks::setOptionsDialog({});
        lastRomFile_Firmware = savedFirmwareFile;
    }

    // ---- Groups -------------------------------------------------------------------------

    // Diagnostics are offered; firmware, jumps and the calibrations are not.
    void hiddenInThisConfiguration()
    {
        QCOMPARE(ModelInformation(deviceModel, false).programFeatures, 0x182A);
        QVERIFY(!page->fDevUtil1->isHidden());
        QVERIFY(page->fDevUtil2->isHidden());
        QVERIFY(page->gbEOLCalibration->isHidden());
        QVERIFY(page->fDevProg2->isHidden());
    }

    // ---- Diagnostics --------------------------------------------------------------------

    void diagnosticsWithoutDevice()
    {
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        bool progressShown = true;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            progressShown = core()->progressDialog()->isVisible();
            qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::No)->click();
        });
        LogCapture log;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 0);
        QVERIFY(!progressShown);
        const QString name = QFileInfo(Logger::logFilePath()).fileName();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title,
            QStringLiteral("Diagnostics information logged to '%1'").arg(name));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Diagnostics information has been appended to '%1'.\nThis may be "
                           "useful to support personnel for troubleshooting.\n\nWould you like "
                           "to open the log folder now ?")
                .arg(name));
        const QString all = log.texts().join(QLatin1Char('\n'));
        int last = -1;
        for (const char* block : { "--- SYSTEM INFORMATION ---", "--- ENVIRONMENT VARIABLES ---",
                 "--- DATA MODEL ---", "--- OTP MAP ---", "--- DATA MODEL AS PROJECT FILE ---",
                 "--- FtdiI2C commands used ---" }) {
            const int at = all.indexOf(QLatin1String(block));
            QVERIFY2(at > last, block);
            last = at;
        }
        QVERIFY(!all.contains(QStringLiteral("--- DEVICE ---")));
        QVERIFY(opened.isEmpty());
    }

    void logFolderOpens()
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        LogCapture log;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(
            opened.first(), QUrl::fromLocalFile(QFileInfo(Logger::logFilePath()).absolutePath()));
        QVERIFY(log.contains(QStringLiteral("Opening log folder")));
    }

    // The count goes down reply by reply; a second click and replies that are
    // not this run's change nothing; the dump follows the last reply.
    void diagnosticsOfTwoDevices()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QVERIFY(addDevice(belvantaInfo(0x44), 0x44, false));
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 2);
        QCOMPARE(collects.at(0).at(0).value<void*>(), static_cast<void*>(page->pbLogDiagnostics));
        QCOMPARE(core()->progressLabel()->text(),
            QStringLiteral("Gathering log information, 2 device(s) remaining..."));
        QVERIFY(core()->progressDialog()->isVisible());

        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 2);
        int other = 0;
        emit pm()->collectDiagnosticsDone(&other, idAt(0x41), { { 1, 1 } }, {}, QString());
        QCOMPARE(page->diagnosticsRun().remaining(), 2);

        LogCapture log;
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x44), { { 0x10, 0xABCD } }, { { 0x20, 5 } }, QString());
        QCOMPARE(core()->progressLabel()->text(),
            QStringLiteral("Gathering log information, 1 device(s) remaining..."));
        QVERIFY(log.contains(QStringLiteral(
            "Collect diagnostics read otpMapSize 1, regMapSize 1 for device RM6COM0001:0x44")));
        // The same device again completes nothing.
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x44), {}, {}, QString());
        QVERIFY(!log.contains(QStringLiteral("--- SYSTEM INFORMATION ---")));
        QCOMPARE(answerer.seen().size(), 0);

        answerer << DialogAnswer::press(QMessageBox::No);
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x41), { { 0x10, 0x1234 } }, { { 0x20, 6 } }, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(core()->progressDialog()->isHidden());
        QCOMPARE(log.count(QStringLiteral("--- SYSTEM INFORMATION ---")), 1);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 2);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE REGISTER DATA ---")), 2);
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x41), {}, {}, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(log.count(QStringLiteral("--- SYSTEM INFORMATION ---")), 1);
    }

    // A failed collection is named, not dumped as the device's image; a
    // device that left before its reply only counts down.
    void diagnosticsFailureAndRemoval()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QVERIFY(addDevice(belvantaInfo(0x44), 0x44, false));
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        removeDevice(0x41);
        emit pm()->collectDiagnosticsDone(
            page->pbLogDiagnostics, idAt(0x41), { { 0x10, 0x1234 } }, { { 0x20, 6 } }, QString());
        QCOMPARE(page->diagnosticsRun().remaining(), 1);
        answerer << DialogAnswer::press(QMessageBox::No);
        LogCapture log;
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x44), { { 0x10, 0x5555 } },
            {}, QStringLiteral("issueCmd: NAK"));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().at(0).text.contains(QStringLiteral(
            "Diagnostics could not be collected from:\nRM6COM0001:0x44: issueCmd: NAK")));
        QVERIFY(log.contains(QStringLiteral(
            "Diagnostics could not be collected from: RM6COM0001:0x44: issueCmd: NAK")));
        QCOMPARE(log.count(QStringLiteral("--- DEVICE ---")), 1);
        QCOMPARE(log.count(QStringLiteral("--- DEVICE OTP DATA ---")), 0);
        QVERIFY(log.contains(QStringLiteral("Serial     = [SN68]")));
        QVERIFY(!log.contains(QStringLiteral("Serial     = [SN65]")));
    }

    void diagnosticsWithLoggingOff()
    {
        ModeFlags::noLog = true;
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QSignalSpy collects(pm(), &PmBusManager::collectDiagnosticsQueue);
        DialogAnswerer answerer;
        invoke("on_pbLogDiagnostics_clicked");
        QCOMPARE(collects.count(), 1);
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        emit pm()->collectDiagnosticsDone(page->pbLogDiagnostics, idAt(0x41), {}, {}, QString());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Log files disabled"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral("Please run with logging enabled if you want to capture\n diagnostics "
                           "to the log file."));
        QVERIFY(log.texts(QtWarningMsg).contains(QStringLiteral("Log files disabled")));
        QVERIFY(opened.isEmpty());
    }

    // ---- Program F/W ----------------------------------------------------------------------

    // The jump words of the Belvanta layout decide whether memory is random.
    void randomMemory_data()
    {
        QTest::addColumn<int>("applicationJump");
        QTest::addColumn<bool>("random");
        QTest::newRow("jump 0xD123, VOTP jump blank") << 0xD123 << false;
        QTest::newRow("jump 0x1234") << 0x1234 << true;
    }

    void randomMemory()
    {
        QFETCH(int, applicationJump);
        QFETCH(bool, random);
        SDeviceInfo info = belvantaInfo(0x41, false);
        info.otp[info.romFileLayout.getApplicationJumpAddress()] = applicationJump;
        QVERIFY(addDevice(info));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok) << DialogAnswer::press(QMessageBox::No);
        invoke("on_pbProgramFirmware_clicked");
        QVERIFY(!answerer.seen().isEmpty());
        const SeenDialog first = answerer.seen().at(0);
        if (random) {
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(first.title, QStringLiteral("Device memory initialization required"));
            QCOMPARE(first.text,
                QStringLiteral("The device memory appears to be random data.\n\nPlease initialize "
                               "it first using the 'Empty RAM' button."));
        } else {
            QCOMPARE(first.title, QStringLiteral("Firmware Program Warning"));
        }
    }

    void firmwareFileChoice()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        const QString before = lastRomFile_Firmware;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::reject();
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(lastRomFile_Firmware, before);

        const QString garbage = folder.filePath(QStringLiteral("garbage.rom"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("@zz\n");
        file.close();
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(garbage)
                 << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 5);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Load Firmware Image"));
        QCOMPARE(lastRomFile_Firmware, garbage);
        QCOMPARE(reads.count(), 0);
    }

    // An image the GUI does not know is refused even when the project's model
    // has the same text.
    void unknownImage()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
        QString path = firmwareFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        RomFile original;
        QVERIFY(original.load(path));
        const QByteArray code = deviceModel.mid(2).toLatin1();
        QVERIFY(text.contains("\"" + code + "\""));
        text.replace("\"" + code + "\"", "\"9999X99\"");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        RomFile unknown;
        QVERIFY(unknown.load(path));
        QVERIFY(unknown.getModel().contains(QStringLiteral("unknown"), Qt::CaseInsensitive));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path)
                 << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Firmware unknown"));
        QCOMPARE(reads.count(), 0);
        // The rule itself, with the project's model holding the same text.
        QCOMPARE(
            FirmwareChecks::checkImageModel(QStringLiteral("UNKNOWN"), QStringLiteral("UNKNOWN"))
                .title,
            QStringLiteral("Firmware unknown"));
        QVERIFY(!FirmwareChecks::checkImageModel(deviceModel.toLower(), deviceModel).refused());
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

    // Chosen sections are read back, checked and programmed; the patch marker
    // word goes only when it holds another value.
    void firmwareRun()
    {
        QFETCH(bool, debug);
        QFETCH(bool, marker);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ModeFlags::debug = debug;
        QVERIFY(addDevice(belvantaInfo(0x41, false)));
        const RomFileLayout lay = layout();
        const QString path = firmwareFile(revision, marker ? lay.getPatchMarkerValue() : 0x1234);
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
                                            "'SN65' with file '%1': Firmware=1, Wafer=0, "
                                            "Trimming=0, Configuration=0")
                                 .arg(path)));

        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        Words blank;
        for (int address : addresses)
            blank.insert(address, lay.getBlankValue(address));
        emit pm()->readOtpDone(firmwareButton(), idAt(0x41), blank, QString());
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(2).value<Words>().keys(), addresses);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming firmware ..."));

        int other = 0;
        emit pm()->programFirmwareDone(&other, idAt(0x41), {}, true, 0, QStringLiteral("x"));
        QCOMPARE(answerer.seen().size(), 3);
        QVERIFY(core()->progressDialog()->isVisible());

        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->programFirmwareDone(firmwareButton(), idAt(0x41), {}, true, 0, error);
        QCOMPARE(answerer.seen().size(), 4);
        QCOMPARE(answerer.seen().last().title, title);
        QCOMPARE(answerer.seen().last().text, text);
        QVERIFY(core()->progressDialog()->isHidden());
        if (!error.isEmpty())
            QVERIFY(log.contains(QStringLiteral("Programming failed with error \"NAK\"")));
    }

    // A device in its bootloader takes the image's identity, and the global
    // revision follows, only when the options are accepted.
    void bootloaderAdoption_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("rejected") << false;
        QTest::newRow("accepted") << true;
    }

    void bootloaderAdoption()
    {
        QFETCH(bool, accept);
        Device* device = addDevice(belvantaInfo(0x41, false, false));
        QVERIFY(device && !device->getDeviceInfo().isFirmware);
        QCOMPARE(currentGlobalModel->revision->toString(), revision);
        const QString path = firmwareFile(olderRevision);
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        QString revisionInDialog;
        QString shownRevision;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::file(path)
                 << DialogAnswer::call([&](QWidget* widget) {
                        revisionInDialog = device->getDeviceInfo().mfrRevision;
                        shownRevision = currentGlobalModel->revision->toString();
                        auto* options = qobject_cast<ProgramOptions*>(widget);
                        QVERIFY(options);
                        if (accept)
                            options->buttonBox->button(QDialogButtonBox::Ok)->click();
                        else
                            options->reject();
                    });
        invoke("on_pbProgramFirmware_clicked");
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(revisionInDialog, revision);
        QCOMPARE(shownRevision, revision);
        const QString expected = accept ? olderRevision : revision;
        QCOMPARE(device->getDeviceInfo().mfrRevision, expected);
        QCOMPARE(device->getDeviceInfo().romFileLayout.getMfrRevision(), expected);
        QCOMPARE(currentGlobalModel->revision->toString(), expected);
        QCOMPARE(reads.count(), accept ? 1 : 0);
    }

    // ---- Empty RAM ------------------------------------------------------------------------

    // Non-firmware words are stored inverted in this family: blank is 0
    // there and 0xFFFF in the firmware ranges.
    void emptyRam()
    {
        QVERIFY(addDevice(belvantaInfo(0x41, false)));
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke("on_pbEmptyRAM_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Empty RAM Warning"));
        QCOMPARE(programs.count(), 1);
        QCOMPARE(programs.at(0).at(0).value<void*>(), firmwareButton());
        const RomFileLayout lay = layout();
        const Words image = programs.at(0).at(2).value<Words>();
        QCOMPARE(image.keys(), lay.getOtpAddresses());
        int firmwareWords = 0;
        for (auto it = image.constBegin(); it != image.constEnd(); ++it) {
            const bool firmware = lay.isFirmwareAddress(it.key());
            firmwareWords += firmware;
            QCOMPARE(it.value(), firmware ? 0xFFFF : 0);
        }
        QVERIFY(firmwareWords > 0 && firmwareWords < image.size());
        QCOMPARE(programs.at(0).at(3).toBool(), true);
        QCOMPARE(core()->progressLabel()->text(), QStringLiteral("Programming empty RAM ..."));

        answerer << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->programFirmwareDone(firmwareButton(), idAt(0x41), image, true, 3, QString());
        QCOMPARE(answerer.seen().last().text, QStringLiteral("Programmed successfully."));
        QVERIFY(core()->progressDialog()->isHidden());
    }

    void emptyRamRefusals_data()
    {
        QTest::addColumn<bool>("isOtp");
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<bool>("declined");
        QTest::addColumn<QString>("title");
        QTest::newRow("declined") << false << false << true << QString();
        QTest::newRow("unplugged during the question")
            << false << true << false << QStringLiteral("Device removed");
        QTest::newRow("otp part") << true << false << false
                                  << QStringLiteral("Empty RAM Not Possible");
    }

    void emptyRamRefusals()
    {
        QFETCH(bool, isOtp);
        QFETCH(bool, unplug);
        QFETCH(bool, declined);
        QFETCH(QString, title);
        QVERIFY(addDevice(belvantaInfo(0x41, isOtp)));
        QSignalSpy programs(pm(), &PmBusManager::programFirmwareQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([unplug, declined](QWidget* widget) {
            if (unplug)
                removeDevice();
            qobject_cast<QMessageBox*>(widget)
                ->button(declined ? QMessageBox::No : QMessageBox::Yes)
                ->click();
        });
        if (!declined)
            answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbEmptyRAM_clicked");
        QCOMPARE(answerer.seen().size(), declined ? 1 : 2);
        if (!declined)
            QCOMPARE(answerer.seen().at(1).title, title);
        QCOMPARE(programs.count(), 0);
        QVERIFY(core()->progressDialog()->isHidden());
    }

    // ---- Jumps and software reset -------------------------------------------------------

    void jumpsAndReset()
    {
        QVERIFY(addDevice(belvantaInfo(0x41)));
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
        QCOMPARE(toBootloader.at(0).at(1).value<SDeviceId>().toString(), idAt(0x41).toString());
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
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString resetTitle = QStringLiteral("Software Reset Failed");
        const QString resetText = QStringLiteral("Software reset failed");
        QTest::newRow("reset NAKed") << "reset"
                                     << "NAK" << resetTitle << resetText;
        QTest::newRow("reset after a calibration NAKed") << "calibration"
                                                         << "NAK" << resetTitle << resetText;
        QTest::newRow("reset after a configuration NAKed") << "configuration"
                                                           << "NAK" << resetTitle << resetText;
        QTest::newRow("reset after a patch NAKed") << "patch"
                                                   << "NAK" << resetTitle << resetText;
        QTest::newRow("jump to bootloader NAKed") << "bootloader"
                                                  << "NAK"
                                                  << "Jump To Bootloader Failed"
                                                  << "Jump to bootloader failed";
        QTest::newRow("jump to application NAKed") << "application"
                                                   << "NAK"
                                                   << "Jump To Application Failed"
                                                   << "Jump to application failed";
        QTest::newRow("reset done") << "reset" << QString() << QString() << QString();
        QTest::newRow("jump done") << "bootloader" << QString() << QString() << QString();
    }

    void jumpAndResetReplies()
    {
        QFETCH(QString, which);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        DialogAnswerer answerer;
        LogCapture log;
        int other = 0;
        // Another requester's failures are not this page's to tell.
        emit pm()->softwareResetDone(&other, idAt(0x41), true, true, QStringLiteral("NAK"));
        emit pm()->jumpToBootloaderDone(&other, idAt(0x41), QStringLiteral("NAK"));
        emit pm()->jumpToApplicationDone(page->pbSoftwareReset, idAt(0x41), QStringLiteral("NAK"));
        QVERIFY(answerer.seen().isEmpty());
        if (!title.isEmpty())
            answerer << DialogAnswer::press(QMessageBox::Ok);
        if (which == QLatin1String("bootloader")) {
            emit pm()->jumpToBootloaderDone(page->pbJumpToBootloader, idAt(0x41), error);
        } else if (which == QLatin1String("application")) {
            emit pm()->jumpToApplicationDone(page->pbJumpToApplication, idAt(0x41), error);
        } else {
            QObject* owner = which == QLatin1String("calibration")
                ? static_cast<QObject*>(page->pbProgramCurrentCalibration)
                : which == QLatin1String("configuration")
                ? static_cast<QObject*>(page->pbProgramConfiguration)
                : which == QLatin1String("patch") ? static_cast<QObject*>(page->romFileCorrelator)
                                                  : static_cast<QObject*>(page->pbSoftwareReset);
            emit pm()->softwareResetDone(owner, idAt(0x41), true, which != "reset", error);
        }
        QCOMPARE(answerer.seen().size(), title.isEmpty() ? 0 : 1);
        if (title.isEmpty()) {
            QVERIFY(log.texts(QtWarningMsg).isEmpty());
            return;
        }
        QCOMPARE(answerer.seen().at(0).title, title);
        QCOMPARE(answerer.seen().at(0).text, text);
        QVERIFY(log.texts(QtWarningMsg).contains(text + QStringLiteral(" with error \"NAK\"")));
    }

    // ---- Calibrate Current / Ext. Temp. ---------------------------------------------------

    void statusWordDecides_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::newRow("power good") << 0x0000 << QString() << QString();
        QTest::newRow("other bits, power good") << 0xF7FF << QString() << QString();
        QTest::newRow("PGOOD off") << 0x0800 << QString() << QStringLiteral("Device Not Running");
        QTest::newRow("PGOOD off, -debug makes no difference")
            << 0x0800 << QStringLiteral("debug") << QStringLiteral("Device Not Running");
        QTest::newRow("read fails") << 0x0000 << QStringLiteral("issueCmd: NAK")
                                    << QStringLiteral("PMBus Read Word Failed");
    }

    void statusWordDecides()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, title);
        ModeFlags::debug = error == QLatin1String("debug");
        if (ModeFlags::debug)
            error.clear();
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(0);
        model->TcmpSource.setValue(-1);
        QList<QPair<bool, QObject*>> built;
        BelvantaProgramTab::setCalibrationWizardFactory(
            [&built](bool current, QWidget* parent, QObject* dataModel) -> QDialog* {
                built.append({ current, dataModel });
                return new BelvantaCalibrateCurrent(parent, dataModel);
            });
        QSignalSpy reads(pm(), &PmBusManager::pmBusReadWordQueue);
        DialogAnswerer answerer;
        invoke("on_pbCalibrateCurrent_clicked");
        QCOMPARE(answerer.seen().size(), 0);
        QCOMPARE(reads.count(), 1);
        QCOMPARE(reads.at(0).at(0).value<void*>(), static_cast<void*>(page->pbCalibrateCurrent));
        QCOMPARE(reads.at(0).at(2).toInt(), 0x79);

        // Another command's reply, or another requester's, is not the check's.
        emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x41), 0x78, 0x0800, QString());
        emit pm()->pmBusReadWordDone(page->pbPmBusRead, idAt(0x41), 0x79, 0x0800, QString());
        QCOMPARE(answerer.seen().size(), 0);

        answerer << (title.isEmpty() ? DialogAnswer::reject()
                                     : DialogAnswer::press(QMessageBox::Ok));
        LogCapture log;
        emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x41), 0x79, status, error);
        QCOMPARE(answerer.seen().size(), 1);
        const SeenDialog seen = answerer.seen().at(0);
        if (title.isEmpty()) {
            QCOMPARE(seen.className, QStringLiteral("BelvantaCalibrateCurrent"));
            QCOMPARE(seen.title, QStringLiteral("Calibrate Current"));
            QCOMPARE(built.size(), 1);
            QVERIFY(built.at(0).first);
            QCOMPARE(built.at(0).second, static_cast<QObject*>(model));
            return;
        }
        QVERIFY(built.isEmpty());
        QCOMPARE(seen.title, title);
        if (error.isEmpty()) {
            QCOMPARE(seen.text,
                QStringLiteral("The device isn't currently running (PGOOD is "
                               "OFF).\nPlease turn on the device and try again."));
            QVERIFY(log.contains(
                QStringLiteral("Current calibration can't proceed as device PGOOD is OFF")));
        } else {
            QCOMPARE(seen.text, QStringLiteral("PMBus read word failed"));
            QVERIFY(log.contains(QStringLiteral("PMbus read word failed with error")));
        }
    }

    // The launch checks of the current calibration, in their order.
    void calibrateCurrentChecks_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("extTempSen");
        QTest::addColumn<QString>("title");
        QTest::newRow("no device") << false << 0 << QStringLiteral("No Device Selected");
        QTest::newRow("ext. temp. sensing not calibrated")
            << true << 1 << QStringLiteral("External Temperature Not Calibrated");
    }

    void calibrateCurrentChecks()
    {
        QFETCH(bool, select);
        QFETCH(int, extTempSen);
        QFETCH(QString, title);
        if (select) {
            Device* device = addDevice(belvantaInfo(0x41));
            QVERIFY(device && device->getDataModel());
            device->getDataModel()->ExtTempSenEnable.setValue(extTempSen);
        }
        QSignalSpy reads(pm(), &PmBusManager::pmBusReadWordQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbCalibrateCurrent_clicked");
        QCOMPARE(reads.count(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, title);
    }

    // Telemetry stops around a wizard and comes back only when it ran; the
    // wizard goes with the command.
    void monitoringAroundTheWizards_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("running");
        QTest::newRow("current, monitoring on") << true << true;
        QTest::newRow("current, monitoring off") << true << false;
        QTest::newRow("ext. temp., monitoring on") << false << true;
        QTest::newRow("ext. temp., monitoring off") << false << false;
    }

    void monitoringAroundTheWizards()
    {
        QFETCH(bool, current);
        QFETCH(bool, running);
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(current ? 0 : 1);
        model->TcmpSource.setValue(-1);
        MonitoringManager* monitoring = MonitoringManager::instance();
        if (running)
            monitoring->start();
        QSignalSpy started(monitoring, &MonitoringManager::started);
        QSignalSpy stopped(monitoring, &MonitoringManager::stopped);
        bool runningInWizard = true;
        QString wizardClass;
        QPointer<QWidget> wizard;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            runningInWizard = monitoring->isRunning();
            wizardClass = QString::fromLatin1(dialog->metaObject()->className());
            wizard = dialog;
            QVERIFY(dialog->isModal());
            qobject_cast<QDialog*>(dialog)->reject();
        });
        if (current) {
            invoke("on_pbCalibrateCurrent_clicked");
            emit pm()->pmBusReadWordDone(page->pbCalibrateCurrent, idAt(0x41), 0x79, 0, QString());
        } else {
            invoke("on_pbCalibrateExtTemp_clicked");
        }
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(wizardClass,
            current ? QStringLiteral("BelvantaCalibrateCurrent")
                    : QStringLiteral("BelvantaCalibrateExtTemp"));
        QVERIFY(!runningInWizard);
        QCOMPARE(stopped.count(), running ? 1 : 0);
        QCOMPARE(started.count(), running ? 1 : 0);
        QCOMPARE(monitoring->isRunning(), running);
        QVERIFY(wizard.isNull());
    }

    void extTempWizardNeedsSensing()
    {
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        device->getDataModel()->ExtTempSenEnable.setValue(0);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        invoke("on_pbCalibrateExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(
            answerer.seen().at(0).title, QStringLiteral("External Temperature Sensing Disabled"));
    }

    // ---- Program calibration ------------------------------------------------------------

    // The device's configuration word decides, compared with the word the
    // project generates now.
    void notApplicable_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("deviceWord"); // "zero", "other", "generated", "stale"
        QTest::addColumn<bool>("applicable");
        QTest::newRow("current, device word 0, project 0") << true << "zero" << false;
        QTest::newRow("current, other word") << true << "other" << false;
        QTest::newRow("current, generated word") << true << "generated" << true;
        QTest::newRow("current, project changed since the last generation")
            << true << "stale" << true;
        QTest::newRow("ext. temp., device word 0") << false << "zero" << false;
        QTest::newRow("ext. temp., project changed since the last generation")
            << false << "stale" << true;
    }

    void notApplicable()
    {
        QFETCH(bool, current);
        QFETCH(QString, deviceWord);
        QFETCH(bool, applicable);
        DMTDouble& projectValue = current ? model->MfrIoutRdFactor : model->ExtTempSen;
        OtpValue& mapValue = current ? map->MFR_IOUT_RD_FACTOR : map->MFR_TSENSE_EXT_SEN;
        int word = 0;
        if (deviceWord == QLatin1String("zero")) {
            projectValue.setValue(0);
            if (current)
                QCOMPARE(generatedWord(mapValue), 0);
        } else {
            projectValue.setValue(current ? 1234 : 2.5);
            word = generatedWord(mapValue);
            QVERIFY(word != 0);
            if (deviceWord == QLatin1String("other")) {
                word ^= 0x0101;
            } else if (deviceWord == QLatin1String("stale")) {
                // The map still holds the word of 1234 / 2.5; the device
                // holds the one of the project as it is now.
                projectValue.setValue(current ? 1300 : 3.0);
                const int stale = mapValue.value() & 0xFFFF;
                word = generatedWord(mapValue);
                QVERIFY(word != stale);
                projectValue.setValue(current ? 1234 : 2.5);
                map->generate(*model, revision, false);
                projectValue.setValue(current ? 1300 : 3.0);
                QCOMPARE(mapValue.value() & 0xFFFF, stale);
            }
        }
        QVERIFY(calibrationDevice(current, word));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(applicable ? QMessageBox::No : QMessageBox::Ok);
        LogCapture log;
        invoke(current ? "on_pbProgramCurrentCalibration_clicked"
                       : "on_pbProgramExtTempCalibration_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(reads.count(), 0);
        const SeenDialog seen = answerer.seen().at(0);
        if (applicable) {
            QCOMPARE(seen.title,
                current ? QStringLiteral("Current Calibration Programming Warning")
                        : QStringLiteral("External Temperature Calibration Programming Warning"));
            QVERIFY(log.contains(current
                    ? QStringLiteral("Aborting program current calibration")
                    : QStringLiteral("Aborting program external temperature calibration")));
        } else {
            QCOMPARE(seen.title,
                current ? QStringLiteral("Current Calibration Not Applicable")
                        : QStringLiteral("External Temperature Calibration Not Applicable"));
            QCOMPARE(seen.text,
                current ? QStringLiteral("The current calibration data is not applicable to the "
                                         "device's programmed configuration.")
                        : QStringLiteral("The external temperature calibration data is not "
                                         "applicable to the device's programmed configuration."));
        }
    }

    // Confirmed: the calibration words are read, checked and written; the
    // result offers a reset, and a failed reset is reported.
    void programCalibration_data()
    {
        QTest::addColumn<bool>("current");
        QTest::newRow("current") << true;
        QTest::newRow("ext. temp.") << false;
    }

    void programCalibration()
    {
        QFETCH(bool, current);
        DMTDouble& projectValue = current ? model->MfrIoutRdFactor : model->ExtTempSen;
        OtpValue& mapValue = current ? map->MFR_IOUT_RD_FACTOR : map->MFR_TSENSE_EXT_SEN;
        projectValue.setValue(current ? 1234 : 2.5);
        QVERIFY(calibrationDevice(current, generatedWord(mapValue)));
        QSignalSpy reads(pm(), &PmBusManager::readOtpQueue);
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        invoke(current ? "on_pbProgramCurrentCalibration_clicked"
                       : "on_pbProgramExtTempCalibration_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(reads.count(), 1);
        void* owner = current ? static_cast<void*>(page->pbProgramCurrentCalibration)
                              : static_cast<void*>(page->pbProgramExtTempCalibration);
        QCOMPARE(reads.at(0).at(0).value<void*>(), owner);
        const QList<const OtpValue*> words = current
            ? QList<const OtpValue*> { &map->PMB_IOUT_CAL_GAIN, &map->PMB_IOUT_CAL_OFFSET,
                  &map->PMB_IOUT_CAL_GAIN_1, &map->PMB_IOUT_CAL_OFFSET_1 }
            : QList<const OtpValue*> { &map->MFR_TSENSE_EXT_REFV, &map->MFR_TSENSE_EXT_REFV_1 };
        Words expected;
        for (const OtpValue* value : words)
            expected.insert(value->startAddress(), value->value() & 0xFFFF);
        QCOMPARE(reads.at(0).at(2).value<QList<int>>(), expected.keys());
        QCOMPARE(core()->pendingOtpData, expected);
        QCOMPARE(core()->progressLabel()->text(),
            current ? QStringLiteral("Checking existing current calibration settings ...")
                    : QStringLiteral(
                        "Checking existing external temperature calibration settings ..."));

        QSignalSpy writes(pm(), &PmBusManager::writeOtpQueue);
        Words blank;
        for (int address : expected.keys())
            blank.insert(address, 0);
        emit pm()->readOtpDone(owner, idAt(0x41), blank, QString());
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).value<void*>(), owner);

        QSignalSpy resets(pm(), &PmBusManager::softwareResetQueue);
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Ok);
        emit pm()->writeOtpDone(owner, idAt(0x41), writes.at(0).at(2).value<QList<int>>(),
            writes.at(0).at(3).value<QList<int>>(), true, 0, QString());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Calibration Programmed"));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(resets.at(0).at(0).value<void*>(), owner);
        emit pm()->softwareResetDone(owner, idAt(0x41), true, true, QStringLiteral("NAK"));
        QCOMPARE(answerer.seen().size(), 3);
        QCOMPARE(answerer.seen().at(2).title, QStringLiteral("Software Reset Failed"));
    }

    // ---- Reset --------------------------------------------------------------------------

    // With no device: Clear or Cancel, Cancel the default; Escape is Cancel.
    void resetWithoutDevice_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("answer"); // "Clear", "Cancel", "Escape"
        QTest::newRow("current, Clear") << true << "Clear";
        QTest::newRow("current, Escape") << true << "Escape";
        QTest::newRow("ext. temp., Clear") << false << "Clear";
        QTest::newRow("ext. temp., Cancel") << false << "Cancel";
    }

    void resetWithoutDevice()
    {
        QFETCH(bool, current);
        QFETCH(QString, answer);
        model->IOutCalDevice.setValue(QStringLiteral("SN9"));
        model->ioutCalList.at(0)->Gain.setValue(1.02);
        model->ExtTempCalDevice.setValue(QStringLiteral("SN9"));
        model->extTempOffsetList.at(1)->setValue(600);
        bool deviceButton = true;
        QString defaultButton;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            deviceButton = boxButton(dialog, QStringLiteral("  Device Calibration Settings  "));
            defaultButton
                = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
            if (answer == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == QLatin1String("Clear"))
                boxButton(dialog, QStringLiteral("Clear"))->click();
            else
                box->button(QMessageBox::Cancel)->click();
        });
        invoke(current ? "on_pbResetCurrent_clicked" : "on_pbResetExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title,
            current ? QStringLiteral("Reset Current Calibration Settings")
                    : QStringLiteral("Reset External Temperature Calibration Settings"));
        QVERIFY(!deviceButton);
        QCOMPARE(defaultButton, QStringLiteral("Cancel"));
        const bool cleared = answer == QLatin1String("Clear");
        if (current) {
            QCOMPARE(model->IOutCalDevice.toString(), cleared ? QString() : QStringLiteral("SN9"));
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), cleared ? 0.0 : 1.02);
        } else {
            QCOMPARE(
                model->ExtTempCalDevice.toString(), cleared ? QString() : QStringLiteral("SN9"));
            QCOMPARE(model->extTempOffsetList.at(1)->value(), cleared ? 0.0 : 600.0);
        }
    }

    void resetCurrentCases_data()
    {
        QTest::addColumn<bool>("fwSupported");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("deviceFactor");
        QTest::addColumn<QString>("projectFactor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        const QString useOrClear = "Would you like to reset the current calibration settings to "
                                   "the selected device's configuration, or would you like to "
                                   "clear the current calibration settings?";
        QTest::newRow("1.50 vs 1.5") << true << 1.05 << "1.50"
                                     << "1.5" << useOrClear << true;
        QTest::newRow("firmware not supported")
            << false << 1.05 << "1234"
            << "1234"
            << "The selected device's firmware is not supported. Would you like to clear the "
               "current calibration settings?"
            << false;
        QTest::newRow("not calibrated")
            << true << 0.0 << "1234"
            << "1234"
            << "The selected device is not current calibrated. Would you like to clear the "
               "current calibration settings?"
            << false;
        QTest::newRow("other read factor")
            << true << 1.05 << "1234"
            << "1235"
            << "The selected device is current calibrated, but the calibration settings apply to "
               "a different configuration. Would you like to clear the current calibration "
               "settings?"
            << false;
    }

    void resetCurrentCases()
    {
        QFETCH(bool, fwSupported);
        QFETCH(double, gain);
        QFETCH(QString, deviceFactor);
        QFETCH(QString, projectFactor);
        QFETCH(QString, text);
        QFETCH(bool, usable);
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        QVERIFY(device->isConfigurationKnown());
        device->setFwSupported(fwSupported);
        CommonDataModel* own = device->getDataModel();
        own->ioutCalList.at(0)->Gain.setValue(gain);
        own->ioutCalList.at(0)->Offset.setValue(0.0);
        own->ioutCalList.at(1)->GainLv.setValue(1.5);
        own->MfrIoutRdFactor.setFromString(deviceFactor);
        model->MfrIoutRdFactor.setFromString(projectFactor);
        model->ioutCalList.at(0)->Gain.setValue(1.02);

        bool enabled = !usable;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            QPushButton* fromDevice
                = boxButton(dialog, QStringLiteral("  Device Calibration Settings  "));
            QVERIFY(fromDevice && boxButton(dialog, QStringLiteral("Clear")));
            enabled = fromDevice->isEnabled();
            if (enabled)
                fromDevice->click();
            else
                qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Cancel)->click();
        });
        LogCapture log;
        invoke("on_pbResetCurrent_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).text, text);
        QCOMPARE(enabled, usable);
        if (usable) {
            QVERIFY(log.contains(QStringLiteral("The user has opted to use device settings")));
            QCOMPARE(model->IOutCalDevice.toString(), QStringLiteral("SN65"));
            QCOMPARE(model->IOutCalRdFactor.value(), own->MfrIoutRdFactor.value());
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), gain);
            QCOMPARE(model->ioutCalList.at(1)->GainLv.value(), 1.5);
        } else {
            QVERIFY(log.contains(QStringLiteral("The user has opted to cancel")));
            QCOMPARE(model->ioutCalList.at(0)->Gain.value(), 1.02);
        }
    }

    void resetExtTempFromDevice()
    {
        Device* device = addDevice(belvantaInfo(0x41));
        QVERIFY(device && device->getDataModel());
        CommonDataModel* own = device->getDataModel();
        own->ExtTempSen.setValue(1.004);
        own->ExtTempSenEnable.setValue(1);
        for (int i = 0; i < own->extTempOffsetList.size(); ++i)
            own->extTempOffsetList.at(i)->setValue(500 + i);
        model->ExtTempSen.setValue(1.001);
        DialogAnswerer answerer;
        answerer << DialogAnswer::pressText(QStringLiteral("  Device Calibration Settings  "));
        invoke("on_pbResetExtTemp_clicked");
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(model->ExtTempCalDevice.toString(), QStringLiteral("SN65"));
        QCOMPARE(model->ExtTempCalSen.value(), own->ExtTempSen.value());
        QCOMPARE(model->ExtTempCalSenEnable.value(), 1.0);
        QCOMPARE(model->extTempOffsetList.at(1)->value(), 501.0);
    }
};

QTEST_MAIN(TestBelvantaProgramDevice)
#include "tst_belvantaprogramdevice.moc"
