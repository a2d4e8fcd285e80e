// The main window's Run menu: device dumps, the interface export and the
// project comparison.
#include "CatalogueParts.h"
#include "CommonDataModel.h"
#include "DMTHexCode.h"
#include "DeviceWindowSupport.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "Helpers.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "OtpMap.h"
#include "PmBusModel.h"
#include "RegisterModel.h"
#include "RomFile.h"
#include "RomFileLayout.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTextStream>
#include <QtTest>

using namespace vrctest;

namespace {

QString logsDir()
{
    return applicationFolder() + "/logs";
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QTextStream(&file).readAll().split('\n');
}

// The device folders of the one run folder below logs/dump.
QStringList dumpedDevices(QString* runFolder = nullptr)
{
    const QDir dump(logsDir() + "/dump");
    const QStringList runs = dump.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (runs.size() != 1)
        return {};
    if (runFolder)
        *runFolder = dump.filePath(runs.first());
    return QDir(dump.filePath(runs.first())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QMap<int, int> image(int seed)
{
    QMap<int, int> otp;
    for (int address = 0x0100; address < 0x0140; ++address)
        otp.insert(address, (address * seed) & 0xFFFF);
    return otp;
}

} // namespace

class TestMainWindowExports : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDevices> devices;
    QStringList diagnosticsRequests;
    QList<QPair<QString, QStringList>> launched;
    QList<QUrl> opened;

    void* dumpContext(MainWindow& window)
    {
        return window.findChild<QAction*>("action_Export_Device");
    }

    void reply(MainWindow& window, int address, const QMap<int, int>& otp,
        const QString& error = QString())
    {
        emit PmBusManager::instance()->collectDiagnosticsDone(dumpContext(window),
            ScriptedDevices::id(address), otp, QMap<int, int> { { 0x10, 1 } }, error);
    }

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
        devices = std::make_unique<ScriptedDevices>();
        connect(PmBusManager::instance(), &PmBusManager::collectDiagnosticsQueue, this,
            [this](void*, const SDeviceId& deviceId) { diagnosticsRequests << deviceId.toString(); });
        ExternalLauncher launcher;
        launcher.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        launcher.startDetached = [this](const QString& program, const QStringList& arguments) {
            launched << qMakePair(program, arguments);
            return true;
        };
        setExternalLauncher(launcher);
    }

    void init()
    {
        singleInstance = false;
        setGlobalModel(pimoModel, QString(), true);
        diagnosticsRequests.clear();
        launched.clear();
        opened.clear();
        QDir(logsDir() + "/dump").removeRecursively();
    }

    void cleanup() { ScriptedDevices::removeAll(); }

    void dumpOfOneDevice()
    {
        MainWindow window;
        const Device* device = ScriptedDevices::add(0x40);
        window.deviceDump();
        QCOMPARE(diagnosticsRequests, QStringList { "RM6COM0001:0x40" });
        // The window's own dialog; pages keep theirs.
        QVERIFY(window.findChild<QProgressDialog*>(QString(), Qt::FindDirectChildrenOnly));

        LogCapture log;
        reply(window, 0x40, image(3));
        QVERIFY(log.contains("Device dump complete"));
        QVERIFY(!window.findChild<QProgressDialog*>(QString(), Qt::FindDirectChildrenOnly));
        QString run;
        const QStringList folders = dumpedDevices(&run);
        QCOMPARE(folders,
            QStringList { "RM6COM0001-0x40_" + device->getDeviceInfo().mfrSerial });
        QVERIFY(QDir(run).dirName().contains(
            QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$")));
        RomFile rom;
        QMap<int, int> readBack;
        QVERIFY(rom.load(run + "/" + folders.first() + "/otp.rom", readBack));
        QCOMPARE(readBack, image(3));
    }

    void dumpOfTwoDevicesWaitsForBoth()
    {
        MainWindow window;
        ScriptedDevices::add(0x40);
        ScriptedDevices::add(0x44);
        window.deviceDump();
        QCOMPARE(diagnosticsRequests.size(), 2);
        auto* progress = window.findChild<QProgressDialog*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(progress);
        QCOMPARE(progress->labelText(),
            QStringLiteral("Collecting diagnostic information for device 2"));

        // Another requester's reply is not the dump's.
        emit PmBusManager::instance()->collectDiagnosticsDone(
            this, ScriptedDevices::id(0x40), image(5), {}, QString());
        QCOMPARE(progress->labelText(),
            QStringLiteral("Collecting diagnostic information for device 2"));

        reply(window, 0x44, image(7));
        QCOMPARE(progress->labelText(),
            QStringLiteral("Collecting diagnostic information for device 1"));
        QVERIFY(!QDir(logsDir() + "/dump").exists());

        // A tick while the collection is open sends nothing new.
        window.deviceDump();
        QCOMPARE(diagnosticsRequests.size(), 2);
        // A second reply of the same device does not complete it either.
        reply(window, 0x44, image(7));
        QVERIFY(!QDir(logsDir() + "/dump").exists());

        reply(window, 0x40, image(3));
        QCOMPARE(dumpedDevices().size(), 2);
        // A late reply after the dump was written changes nothing.
        reply(window, 0x40, image(9));
        QCOMPARE(dumpedDevices().size(), 2);
    }

    void failedReplyWritesNoImage()
    {
        MainWindow window;
        ScriptedDevices::add(0x40);
        ScriptedDevices::add(0x44);
        window.deviceDump();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        reply(window, 0x40, QMap<int, int>(), "issueCmd: NAK");
        reply(window, 0x44, image(7));
        const QStringList folders = dumpedDevices();
        QCOMPARE(folders.size(), 1);
        QVERIFY(folders.first().startsWith("RM6COM0001-0x44_"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Export Device"));
        QVERIFY(answerer.seen().at(0).text.contains("RM6COM0001:0x40: issueCmd: NAK"));
    }

    // A reply carries an image only after a complete OTP read; an error of a
    // later read or of the register reads does not cost the image.
    void completeImageOfAFailedReplyIsDumped()
    {
        MainWindow window;
        ScriptedDevices::add(0x40);
        window.deviceDump();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        reply(window, 0x40, image(3), "collectDiagnostics readRegister: NAK");
        QVERIFY(log.contains("Device dump complete"));
        QVERIFY(log.contains("collectDiagnostics readRegister: NAK"));
        QCOMPARE(answerer.seen().size(), 0);
        QString run;
        const QStringList folders = dumpedDevices(&run);
        QCOMPARE(folders.size(), 1);
        RomFile rom;
        QMap<int, int> readBack;
        QVERIFY(rom.load(run + "/" + folders.first() + "/otp.rom", readBack));
        QCOMPARE(readBack, image(3));
    }

    void exportDeviceStartsTheDumpTimer()
    {
        MainWindow window;
        DialogAnswerer answerer;
        answerer << DialogAnswer::input(5);
        window.findChild<QAction*>("action_Export_Device")->trigger();
        QVERIFY(window.deviceDumpTimer()->isActive());
        QCOMPARE(window.deviceDumpTimer()->interval(), 5 * 60000);
        answerer << DialogAnswer::input(0);
        window.findChild<QAction*>("action_Export_Device")->trigger();
        QVERIFY(!window.deviceDumpTimer()->isActive());
    }

    void interfaceExportOfAPimoRecord()
    {
        setGlobalModel(pimoModel, "RevA 01.05.01", true);
        MainWindow window;
        QStringList written;
        QCOMPARE(window.exportInterface(&written), QStringList());
        QCOMPARE(written.size(), 4);
        const QString tag = "RevA_01_05_01";

        const QStringList layout = readLines(logsDir() + "/layout_fw_" + tag + ".txt");
        QVERIFY(layout.size() >= 22);
        QCOMPARE(layout.mid(0, 2), QStringList({ "Ranges", "------" }));
        const QRegularExpression ranges(
            "^bootloader     : (\\[0x[0-9A-F]{4}-0x[0-9A-F]{4}\\](,(?=\\[)|$))+$");
        QVERIFY2(ranges.match(layout.at(2)).hasMatch(), qPrintable(layout.at(2)));
        QCOMPARE(layout.at(10), QString());
        QCOMPARE(layout.at(13), "deviceModel            = " + pimoModel);
        QCOMPARE(layout.at(14), QStringLiteral("deviceType             = 5"));
        const int fwConfig = currentGlobalModel->romFileLayout->getFwConfigAddress();
        QCOMPARE(layout.at(20),
            "fwConfigAddress        = "
                + (fwConfig < 0 ? QStringLiteral("0xFFFF") : toHexString(fwConfig, 4, true)));
        QVERIFY(layout.at(21).startsWith("fwInvertsNonFw         = "));

        const QStringList otp = readLines(logsDir() + "/om_map_fw_" + tag + ".csv");
        QCOMPARE(otp.first(), QStringLiteral("Section Address Number Offset SizeBits Name VOTP"));
        const QList<OtpValue*> values = currentGlobalModel->otpMap->values().values();
        QCOMPARE(otp.size(), values.size() + 2); // header and the final line end
        int afterModel3 = -1;
        for (int k = 0; k < values.size(); ++k) {
            const QStringList columns = otp.at(k + 1).split(' ');
            QCOMPARE(columns.size(), 7);
            QCOMPARE(columns.at(0), values.at(k)->offset() == 0 ? values.at(k)->section()->name()
                                                                : QString());
            QCOMPARE(columns.at(1), toHexString(values.at(k)->startAddress(), 4, true));
            if (afterModel3 >= 0)
                QCOMPARE(columns.at(2).toInt(), k - 2);
            else
                QCOMPARE(columns.at(2).toInt(), k + 1);
            if (values.at(k)->name() == "MFR_MODEL_3")
                afterModel3 = k;
            if (values.at(k)->name() == "Reserved")
                QCOMPARE(columns.at(6), QString());
        }
        QVERIFY(afterModel3 >= 0);

        const QStringList registers = readLines(logsDir() + "/rm_map_fw_" + tag + ".csv");
        QCOMPARE(registers.first(), QStringLiteral("Name Address"));
        QVERIFY(registers.size() > 10);
        for (const QString& line : registers.mid(1, registers.size() - 2)) {
            QVERIFY2(line.startsWith("CMC.") && !line.contains("CMC_"), qPrintable(line));
            QVERIFY(line.contains(QRegularExpression(" 0x[0-9A-F]{4}$")));
        }

        const QStringList commands = readLines(logsDir() + "/pm_map_fw_" + tag + ".csv");
        QCOMPARE(commands.first(), QStringLiteral("Code Name SizeBytes"));
        QMap<QString, int> sizes;
        for (const DMTValue* value : currentGlobalModel->pmBusModel->getCommands()) {
            const auto* hex = qobject_cast<const DMTHexCode*>(value);
            if (hex && hex->isSupported())
                sizes.insert(hex->name(), hex->size());
        }
        QCOMPARE(commands.size(), sizes.size() + 2);
        for (const QString& line : commands.mid(1, commands.size() - 2)) {
            const QStringList columns = line.split(' ');
            QCOMPARE(columns.size(), 3);
            QVERIFY(columns.at(0).contains(QRegularExpression("^0x[0-9A-F]{2}$")));
            QCOMPARE(columns.at(2).toInt(), sizes.value(columns.at(1)) / 2);
        }
        QVERIFY(commands.indexOf(QRegularExpression("^0x21 VOUT_COMMAND 2$")) > 0);
    }

    void interfaceExportOfOtherMakersRecordWritesOnlyCommands()
    {
        SGlobalModel* saved = currentGlobalModel;
        currentGlobalModel = getGlobalModel(6, true);
        QDir(logsDir()).removeRecursively();
        MainWindow window;
        QStringList written;
        const QStringList failed = window.exportInterface(&written);
        currentGlobalModel = saved;
        QCOMPARE(failed, QStringList());
        QCOMPARE(written.size(), 1);
        QVERIFY(QFileInfo(written.first()).fileName().startsWith("pm_map_fw_"));
    }

    void layoutWithoutFirmwareConfigAddress()
    {
        // A layout of a model the catalogue does not lay out has no address.
        RomFileLayout layout(QStringLiteral("XYZ1234"), QString());
        QCOMPARE(layout.getFwConfigAddress(), -1);
        SGlobalModel record;
        record.romFileLayout = &layout;
        SGlobalModel* saved = currentGlobalModel;
        currentGlobalModel = &record;
        MainWindow window;
        QStringList written;
        window.exportInterface(&written);
        currentGlobalModel = saved;
        QCOMPARE(written.size(), 1);
        const QStringList lines = readLines(written.first());
        QCOMPARE(QFileInfo(written.first()).fileName(), QStringLiteral("layout_fw_.txt"));
        QCOMPARE(lines.at(2), QStringLiteral("bootloader     : "));
        QCOMPARE(lines.at(20), QStringLiteral("fwConfigAddress        = 0xFFFF"));
    }

    void interfaceExportNamesFilesItCouldNotWrite()
    {
        setGlobalModel(pimoModel, "RevA 01.05.01", true);
        MainWindow window;
        // A folder in the way of one file.
        const QString blocked = logsDir() + "/rm_map_fw_RevA_01_05_01.csv";
        QFile::remove(blocked);
        QVERIFY(QDir().mkpath(blocked));
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        window.findChild<QAction*>("action_Export_Interface")->trigger();
        QDir(blocked).removeRecursively();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Export Interface Failed"));
        QVERIFY(answerer.seen().at(0).text.contains(blocked));
        QVERIFY(!answerer.seen().at(0).text.contains("pm_map_fw"));
        // The logs folder opens as a proper file URL.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QUrl::fromLocalFile(logsDir() + "/"));
        QVERIFY(opened.first().isLocalFile());
    }

    void interfaceExportCompleted()
    {
        MainWindow window;
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        window.findChild<QAction*>("action_Export_Interface")->trigger();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Export Interface Completed"));
        QCOMPARE(answerer.seen().at(0).text,
            QStringLiteral(
                "Your interface files have been exported to the application log directory."));
    }

    void compareProject()
    {
        MainWindow window;
        window.createWorkspaceForModel(pimoModel, QString(), true, false);
        CommonDataModel* working = currentGlobalModel->dataModel;
        // The other project, encoded.
        const QString other = homeDir() + "/other.vrcx";
        {
            ConfigFile file;
            SGlobalModel* record = currentGlobalModel;
            QVERIFY(file.save(other, *working, *record->otpMap, *record->projectGroups,
                record->revision->toString()));
            QVERIFY(file.encryptFile(other));
            QFile::remove(other);
            QVERIFY(QFile::rename(other + "_encrypted.xml", other));
        }
        // An unsaved edit.
        working->VOutOn.setValue(working->VOutOn.value() + 0.01);
        QVERIFY(working->VOutOn.isEdited());

        compareCommand = "cmp --label=\"Their project\" \"%1\" \"%2\"";
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(other);
        window.findChild<QAction*>("action_Compare_Project")->trigger();
        QCOMPARE(launched.size(), 1);
        QCOMPARE(launched.first().first, QStringLiteral("cmp"));
        QCOMPARE(launched.first().second,
            QStringList({ "--label=Their project", MainWindow::theirsFile(),
                MainWindow::mineFile() }));
        QVERIFY(QFileInfo(MainWindow::theirsFile()).isAbsolute());
        QCOMPARE(lastPrjFile_Compare, other);

        QFile theirs(MainWindow::theirsFile());
        QVERIFY(theirs.open(QIODevice::ReadOnly));
        const QByteArray theirText = theirs.readAll();
        QVERIFY(theirText.contains("<HKW-VRC-1921")); // plain XML now
        QFile mine(MainWindow::mineFile());
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QVERIFY(mine.readAll().contains("<HKW-VRC-1921"));

        // mine.xml was not a save: the edit still counts.
        QVERIFY(working->VOutOn.isEdited());
        QVERIFY(window.unsavedWorkspaces().contains(pimoModel));
    }

    // Blanks, quotes, a placeholder or a leading dash in the folder's path
    // stay inside their argument.
    void compareProjectWithAnAwkwardFolder()
    {
        const QString savedHome = qEnvironmentVariable("VRCX_HOME");
        const QString home = homeDir() + "/my \"app\" %2 ; -x";
        QVERIFY(QDir().mkpath(home));
        MainWindow window;
        window.createWorkspaceForModel(pimoModel, QString(), true, false);
        const QString other = homeDir() + "/other3.vrcx";
        {
            ConfigFile file;
            SGlobalModel* record = currentGlobalModel;
            QVERIFY(file.save(other, *record->dataModel, *record->otpMap, *record->projectGroups,
                record->revision->toString()));
        }
        qputenv("VRCX_HOME", home.toUtf8());
        compareCommand = "\"/opt/compare tool/run\" -x%1 %2";
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(other);
        window.findChild<QAction*>("action_Compare_Project")->trigger();
        const QString theirs = MainWindow::theirsFile();
        const QString mine = MainWindow::mineFile();
        qputenv("VRCX_HOME", savedHome.toUtf8());
        QVERIFY(theirs.startsWith(home + "/logs/"));
        QCOMPARE(launched.size(), 1);
        QCOMPARE(launched.first().first, QStringLiteral("/opt/compare tool/run"));
        QCOMPARE(launched.first().second, QStringList({ "-x" + theirs, mine }));
        QVERIFY(QFile::exists(theirs));
        QVERIFY(QFile::exists(mine));
    }

    void compareProjectWithAMissingProgram()
    {
        MainWindow window;
        window.createWorkspaceForModel(pimoModel, QString(), true, false);
        const QString other = homeDir() + "/other2.vrcx";
        {
            ConfigFile file;
            SGlobalModel* record = currentGlobalModel;
            QVERIFY(file.save(other, *record->dataModel, *record->otpMap, *record->projectGroups,
                record->revision->toString()));
        }
        const ExternalLauncher recording = setExternalLauncher(ExternalLauncher());
        compareCommand = "/nonexistent/compare-tool \"%1\" \"%2\"";
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(other) << DialogAnswer::press(QMessageBox::Ok);
        LogCapture log;
        window.findChild<QAction*>("action_Compare_Project")->trigger();
        setExternalLauncher(recording);
        QVERIFY(log.contains("Failed to perform project comparison command: [/nonexistent/"
                             "compare-tool \""
            + MainWindow::theirsFile() + "\" \"" + MainWindow::mineFile() + "\"]"));
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Project Comparison"));
        QVERIFY(answerer.seen().at(1).text.contains(compareCommand));
    }

    void compareProjectWithABrokenFile()
    {
        MainWindow window;
        const QString other = homeDir() + "/broken.vrcx";
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<HKW-VRC-1921");
        file.close();
        DialogAnswerer answerer;
        answerer << DialogAnswer::file(other) << DialogAnswer::press(QMessageBox::Ok);
        window.findChild<QAction*>("action_Compare_Project")->trigger();
        QVERIFY(launched.isEmpty());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Project Comparison"));
    }
};

VRC_TEST_MAIN(TestMainWindowExports)
#include "tst_mainwindowexports.moc"
