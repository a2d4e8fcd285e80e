#include "DialogAnswerer.h"
#include "Globals.h"
#include "MainWindow.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "TextRecord.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QtTest>

using namespace vrctest;

namespace {

QString storeFile()
{
    QCoreApplication::setOrganizationName("Vexal");
    QCoreApplication::setApplicationName("Quorvant Pelmora_2");
    return QSettings().fileName();
}

void clearStore()
{
    QFile::remove(storeFile());
}

QAction* action(MainWindow& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        clearStore();
        singleInstance = true;
        ModeFlags::developer = false;
    }

    void firstStartDefaults()
    {
        MainWindow window;
        QVERIFY(viewAnomaly.value());
        QVERIFY(viewBanner.value());
        for (DMTBoolean* off : { &viewLog, &viewHelp, &viewHistory, &viewChanges, &viewEditor,
                 &viewComms, &reviewReadback, &reviewVotp })
            QVERIFY(!off->value());
        QVERIFY(!simplisDefaulted);
        QCOMPARE(compareCommand,
            QStringLiteral("WinMergeU /e /s /u /wl /wr /dl \"Their project\" /dr \"My "
                           "project\" \"%1\" \"%2\""));
        const QString home = homeDir();
        QCOMPARE(lastPrjFile_Config, home + "/projects/");
        QCOMPARE(lastPrjFile_Decrypt, home + "/projects/");
        QCOMPARE(lastExpFile_Monitor, home + "/logs/");
        QCOMPARE(lastLogFile_Decrypt, home + "/logs/");
        QCOMPARE(lastRomFile_Firmware, home + "/projects/");
        QCOMPARE(lastRomFile_Dump, home + "/logs/");
        QCOMPARE(lastTxtFile_Batch, home + "/projects/");
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Vexal"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quorvant Pelmora_2"));
        singleInstance = false;
    }

    void storedValuesAreReadBack()
    {
        {
            QSettings store(storeFile(), QSettings::NativeFormat);
            store.setValue("mainWindow/viewLog", true);
            store.setValue("mainWindow/viewAnomaly", false);
            store.setValue("mainWindow/viewComms", true); // written only
            store.setValue("data/compareCommand", "meld");
            store.setValue("data/simplisDefaulted", true);
            store.setValue("data/lastTxtFile_Batch", "/tmp/batch.txt");
        }
        viewComms.setValue(false);

        loadSettings(nullptr);
        QCOMPARE(compareCommand, QStringLiteral("meld"));
        QVERIFY(simplisDefaulted);
        QCOMPARE(lastTxtFile_Batch, QStringLiteral("/tmp/batch.txt"));
        viewLog.setValue(false);
        QVERIFY(!viewLog.value()); // no window: the view group is not read

        MainWindow window;
        QVERIFY(viewLog.value());
        QVERIFY(!viewAnomaly.value());
        QVERIFY(!viewComms.value());
        singleInstance = false;
    }

    void onlyTheSingleInstanceWrites()
    {
        compareCommand = "first";
        singleInstance = false;
        saveSettings(nullptr);
        QVERIFY(!QFile::exists(storeFile()));

        singleInstance = true;
        saveSettings(nullptr);
        {
            QSettings store(storeFile(), QSettings::NativeFormat);
            QCOMPARE(store.value("data/compareCommand").toString(), QStringLiteral("first"));
            QVERIFY(store.contains("data/lastRomFile_Metadata"));
            QVERIFY(!store.childGroups().contains("mainWindow"));
        }
    }

    void windowSavesOnDestruction()
    {
        {
            MainWindow window;
            viewComms.setValue(true);
            viewHistory.setValue(true);
        }
        QSettings store(storeFile(), QSettings::NativeFormat);
        QVERIFY(store.value("mainWindow/viewComms").toBool());
        QVERIFY(store.value("mainWindow/viewHistory").toBool());
        QVERIFY(store.value("mainWindow/viewAnomaly").toBool());
        viewComms.setValue(false);
        viewHistory.setValue(false);
    }

    void duplicateWindowSavesNothing()
    {
        singleInstance = false;
        {
            MainWindow window;
            viewHelp.setValue(true);
        }
        QVERIFY(!QFile::exists(storeFile()));
        viewHelp.setValue(false);
    }

    void actionsFollowOptions()
    {
        MainWindow window;
        singleInstance = false;
        QAction* log = action(window, "action_Log_Viewer");
        QVERIFY(log);
        QVERIFY(!log->isChecked());
        viewLog.setValue(true);
        QVERIFY(log->isChecked());
        log->setChecked(false);
        QVERIFY(!viewLog.value());

        QAction* ram = action(window, "action_Treat_RAM_as_OTP");
        ram->setChecked(true);
        QVERIFY(treatRamAsOtp.value());
        ram->setChecked(false);

        // The anomaly viewer's action starts from its option only in developer mode.
        QVERIFY(viewAnomaly.value());
        QVERIFY(!action(window, "action_Anomaly_Viewer")->isChecked());
        ModeFlags::developer = true;
        MainWindow developerWindow;
        QVERIFY(action(developerWindow, "action_Anomaly_Viewer")->isChecked());
    }

    void decryptLogFileAction()
    {
        MainWindow window;
        singleInstance = false;
        const QString dir = freshDir("decrypt");
        QFile log(dir + "/VRCXGui.log");
        QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Text));
        QString error;
        log.write(encryptText("first line", 0, error).toLatin1() + "\n");
        log.close();

        DialogAnswerer answerer;
        answerer << DialogAnswer::file(log.fileName()) << DialogAnswer::press(QMessageBox::Ok);
        action(window, "action_Decrypt_Log_File")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).text,
            QStringLiteral("Decrypted log file %1").arg(log.fileName()));
        QCOMPARE(lastLogFile_Decrypt, log.fileName());
        QFile out(log.fileName() + ".txt");
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("first line\n"));

        QFile plain(dir + "/plain.log");
        QVERIFY(plain.open(QIODevice::WriteOnly | QIODevice::Text));
        plain.write("Message | Time | Type | Category | File | Line | Function\n");
        plain.close();
        answerer.clear();
        answerer << DialogAnswer::file(plain.fileName()) << DialogAnswer::press(QMessageBox::Ok);
        action(window, "action_Decrypt_Log_File")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Decryption failure"));
        QVERIFY(answerer.seen().at(1).text.startsWith(
            QStringLiteral("Failed to decrypt log file %1: Unable to decrypt")
                .arg(plain.fileName())));
    }
};

VRC_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
