#include "DialogAnswerer.h"
#include "Globals.h"
#include "InstanceCounter.h"
#include "Settings.h"
#include "Startup.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

using namespace vrctest;

namespace {

// Keeps an argv alive for the parser: the program name first.
struct Arguments {
    explicit Arguments(const QStringList& args)
    {
        QList<QByteArray> bytes;
        for (const QString& a : args)
            bytes.append(a.toLatin1());
        init(bytes);
    }
    // Arguments as the system hands them over, bytes unchanged.
    explicit Arguments(const QList<QByteArray>& args, bool) { init(args); }
    void init(const QList<QByteArray>& args)
    {
        storage.append(QByteArray("VRCXGui"));
        storage.append(args);
        for (QByteArray& b : storage)
            pointers.push_back(b.data());
        pointers.push_back(nullptr);
    }
    int argc() const { return int(pointers.size()) - 1; }
    char** argv() { return pointers.data(); }

    QList<QByteArray> storage;
    std::vector<char*> pointers;
};

void resetStartState()
{
    ModeFlags::noLog = false;
    ModeFlags::debug = false;
    ModeFlags::expert = false;
    ModeFlags::batch = false;
    startupValues() = SStartupValues();
    qunsetenv("MCR_CACHE_VERBOSE");
    globalDeviceModel.setValue(QString());
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void init() { resetStartState(); }
    void cleanupTestCase() { resetStartState(); }

    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<bool>("noLog");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QByteArray>("logFile");
        QTest::addColumn<int>("archiveCount");

        const QString unknown = QStringLiteral("unknown command line option %1");
        const QString name120 = QString(120, QLatin1Char('n'));

        QTest::newRow("no arguments")
            << QStringList() << true << "" << false << false << QByteArray() << 0;
        QTest::newRow("lone file name")
            << QStringList { "project.app" } << false << unknown.arg("project.app") << false
            << false << QByteArray() << 0;
        QTest::newRow("upper case")
            << QStringList { "-LOGFILE", "name.log", "-NoLog", "-LogCount", "4" } << true << ""
            << true << false << QByteArray("name.log") << 4;
        QTest::newRow("logFile last")
            << QStringList { "-logFile" } << true << "" << false << false << QByteArray() << 0;
        QTest::newRow("logCount last")
            << QStringList { "-logCount" } << true << "" << false << false << QByteArray() << 0;
        QTest::newRow("logCount abc") << QStringList { "-logCount", "abc" } << true << "" << false
                                      << false << QByteArray() << 0;
        QTest::newRow("logCount -5") << QStringList { "-logCount", "-5" } << true << "" << false
                                     << false << QByteArray() << -5;
        QTest::newRow("logCount 3x") << QStringList { "-logCount", "3x" } << true << "" << false
                                     << false << QByteArray() << 3;
        QTest::newRow("logCount blanks") << QStringList { "-logCount", "  +7" } << true << ""
                                         << false << false << QByteArray() << 7;
        QTest::newRow("logCount huge") << QStringList { "-logCount", "99999999999999" } << true
                                       << "" << false << false << QByteArray() << INT_MAX;
        QTest::newRow("logFile -noLog") << QStringList { "-logFile", "-noLog" } << true << ""
                                        << false << false << QByteArray("-noLog") << 0;
        QTest::newRow("help debug") << QStringList { "-help", "-debug" } << false << "Usage"
                                    << false << true << QByteArray() << 0;
        QTest::newRow("unknown then help") << QStringList { "x.app", "-HELP" } << false << "Usage"
                                           << false << false << QByteArray() << 0;
        QTest::newRow("help then unknown")
            << QStringList { "-help", "x.app" } << false << unknown.arg("x.app") << false << false
            << QByteArray() << 0;
        QTest::newRow("long log file name") << QStringList { "-logFile", name120 } << true << ""
                                            << false << false << name120.left(100).toLatin1() << 0;
        QTest::newRow("family alone") << QStringList { "-family", "RD54xx" } << true << "" << false
                                      << false << QByteArray() << 0;
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, accepted);
        QFETCH(QString, boxTitle);
        QFETCH(bool, noLog);
        QFETCH(bool, debug);
        QFETCH(QByteArray, logFile);
        QFETCH(int, archiveCount);

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        Arguments arguments(args);
        QCOMPARE(parseCommandLine(arguments.argc(), arguments.argv()), accepted);

        if (boxTitle.isEmpty()) {
            QVERIFY(answerer.seen().isEmpty());
        } else {
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().title, boxTitle);
            QCOMPARE(answerer.seen().first().text, usageText());
        }
        QCOMPARE(bool(ModeFlags::noLog), noLog);
        QCOMPARE(bool(ModeFlags::debug), debug);
        QCOMPARE(startupValues().logFileName, logFile);
        QCOMPARE(startupValues().archiveCount, archiveCount);
        QCOMPARE(qgetenv("MCR_CACHE_VERBOSE"), debug ? QByteArray("1") : QByteArray());
        // Nothing on the command line reaches the batch or family paths.
        QVERIFY(!ModeFlags::batch);
        QVERIFY(!ModeFlags::expertOrAdvanced);
        QCOMPARE(startupValues().familyId, 1);
        QVERIFY(globalDeviceModel.toString().isEmpty());
    }

    void usageTextIsTheFixedRichText()
    {
        QCOMPARE(usageText(),
            QStringLiteral("<font face=courier><b>VRCXGui.exe:</b><br><br><b>where command "
                           "line options are:</b><br>  -help<br>  -family "
                           "<i>{RM6xx|RD54xx}</i><br>  -noLog<br>  -logFile <i>file</i><br>  "
                           "-logCount <i>number_of_archives</i><br>  -debug<br></font>"));
    }

    // The system hands arguments over in the locale's encoding, UTF-8 here.
    void unknownOptionShowsANonAsciiNameAsTyped()
    {
        QTextCodec* previous = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        const QString project
            = QString::fromUtf8("M\u00fcller-\u041f\u0440\u043e\u0435\u043a\u0442.app");
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        Arguments arguments(QList<QByteArray> { project.toUtf8() }, true);
        const bool accepted = parseCommandLine(arguments.argc(), arguments.argv());
        QTextCodec::setCodecForLocale(previous);

        QVERIFY(!accepted);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title,
            QStringLiteral("unknown command line option %1").arg(project));
    }

    // The log file name is UTF-8: the cut to 100 bytes keeps whole characters.
    void logFileNameCutKeepsWholeCharacters()
    {
        const QString name = QStringLiteral("a") + QString(60, QChar(0x00e9));
        Arguments split(QList<QByteArray> { "-logFile", name.toUtf8() }, true);
        QVERIFY(parseCommandLine(split.argc(), split.argv()));
        // 121 bytes; the 100th is the first half of an e-acute.
        QCOMPARE(startupValues().logFileName, name.left(50).toUtf8());

        const QByteArray exact = QString(50, QChar(0x00e9)).toUtf8();
        Arguments whole(QList<QByteArray> { "-logFile", exact + "x" }, true);
        QVERIFY(parseCommandLine(whole.argc(), whole.argv()));
        QCOMPARE(startupValues().logFileName, exact);

        // Three-byte characters: two of the 33rd fall within the cut.
        const QString wide = QStringLiteral("ab") + QString(40, QChar(0x4e2d));
        Arguments three(QList<QByteArray> { "-logFile", wide.toUtf8() }, true);
        QVERIFY(parseCommandLine(three.argc(), three.argv()));
        QCOMPARE(startupValues().logFileName, wide.left(34).toUtf8());
    }

    void familyTextIsCutToTen()
    {
        Arguments arguments({ "-family", "RD54xxABCDEFG" });
        QVERIFY(parseCommandLine(arguments.argc(), arguments.argv()));
        QCOMPARE(startupValues().familyText, QByteArray("RD54xxABCD"));
    }

    void familyChoiceInExpertMode_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("familyId");
        QTest::newRow("asked, RD54xx") << ""
                                       << "RD54xx"
                                       << "RD5401P01" << 5;
        QTest::newRow("asked, All") << ""
                                    << "All"
                                    << "RM6430L02" << 1;
        QTest::newRow("given, pmbus any case") << "pmbus"
                                               << ""
                                               << "PM6774" << 6;
        QTest::newRow("given, RM6xx") << "RM6xx"
                                      << ""
                                      << "RM6430L02" << 4;
        QTest::newRow("given, other") << "Other"
                                      << ""
                                      << "" << 1;
    }

    void familyChoiceInExpertMode()
    {
        QFETCH(QString, family);
        QFETCH(QString, answer);
        QFETCH(QString, model);
        QFETCH(int, familyId);

        ModeFlags::expert = true;
        DialogAnswerer answerer;
        if (!answer.isEmpty())
            answerer << DialogAnswer::input(answer);
        Arguments arguments(family.isEmpty() ? QStringList() : QStringList { "-family", family });
        QVERIFY(parseCommandLine(arguments.argc(), arguments.argv()));
        ModeFlags::expert = false;

        QCOMPARE(answerer.seen().size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            QCOMPARE(answerer.seen().first().title, QStringLiteral("Device family"));
            QCOMPARE(answerer.seen().first().text,
                QStringLiteral("Please choose the family of devices you want to work with"));
        }
        QCOMPARE(globalDeviceModel.toString(), model);
        QCOMPARE(startupValues().familyId, familyId);
        QVERIFY(allowUnsupportedRev.value());
        QVERIFY(ModeFlags::expertOrAdvanced);
    }

    // A rejected command line ends before the log and the settings exist.
    void rejectedCommandLineLeavesNoTrace()
    {
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);
        Arguments arguments({ "project.app" });
        QCOMPARE(runApplication(arguments.argc(), arguments.argv()), -2);
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(!QDir(homeDir() + "/logs").exists());
        QVERIFY(!QFile::exists(QSettings().fileName()));
    }

    void singleInstanceGuard()
    {
        InstanceCounter::setProgramPath(freshDir("guard") + "/program");
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Ok);

        checkIfSingleInstance();
        QVERIFY(singleInstance);
        QVERIFY(answerer.seen().isEmpty());

        InstanceCounter::increment();
        checkIfSingleInstance();
        InstanceCounter::decrement();
        QVERIFY(!singleInstance);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Duplicate application instance"));
        QCOMPARE(answerer.seen().first().text,
            QStringLiteral("The application is already running.\nThis duplicate instance "
                           "will now close."));

        checkIfSingleInstance();
        QVERIFY(singleInstance);
    }

    void translations()
    {
        QTranslator system;
        QTranslator application;
        installTranslations(&system, &application);
        QCOMPARE(startupValues().languageCode, QByteArray("en"));
        QCOMPARE(QLocale().language(), QLocale::English);
        QVERIFY(!startupValues().applicationTranslationLoaded);

        // A translation file in the languages folder is found and installed.
        QDir(homeDir()).mkpath("languages");
        QFile qm(homeDir() + "/languages/tnv_en.qm");
        QVERIFY(qm.open(QIODevice::WriteOnly));
        const char magic[] = { '\x3c', '\xb8', '\x64', '\x18', '\xca', '\xef', '\x9c', '\x95',
            '\xcd', '\x21', '\x1c', '\xbf', '\x60', '\xa1', '\xbd', '\xdd' };
        qm.write(magic, sizeof magic);
        qm.close();
        QTranslator system2;
        QTranslator application2;
        installTranslations(&system2, &application2);
        QVERIFY(startupValues().applicationTranslationLoaded);
        QFile::remove(qm.fileName());
    }

    void styleSheet()
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app->setStyleSheet("QLabel { color: red; }");
        installStyleSheet(app);
        QCOMPARE(app->styleSheet(), QStringLiteral("QLabel { color: red; }"));

        app->setStyleSheet(QString());
        installStyleSheet(app);
        QFile file(":/output/styles/default.qss");
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(app->styleSheet(), QString::fromUtf8(file.readAll()));

        // A disabled tab takes no room.
        QTabWidget tabs;
        tabs.addTab(new QWidget, "First page");
        tabs.addTab(new QWidget, "Second page");
        tabs.addTab(new QWidget, "Third page");
        tabs.setTabEnabled(1, false);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QCOMPARE(tabs.tabBar()->tabRect(1).width(), 0);
        QVERIFY(tabs.tabBar()->tabRect(0).width() > 0);
        app->setStyleSheet(QString());
    }

    // The windows are made without OpenGL; the environment is given back as
    // it was, and a value the user set is kept throughout.
    void openGlSetupSkippedAndEnvironmentRestored_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        QTest::newRow("not set") << false << QByteArray();
        QTest::newRow("set by the user") << true << QByteArray("xcb_egl");
        QTest::newRow("set empty by the user") << true << QByteArray();
    }

    void openGlSetupSkippedAndEnvironmentRestored()
    {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        const char* name = "QT_XCB_GL_INTEGRATION";
        if (userSet)
            qputenv(name, userValue);
        else
            qunsetenv(name);

        skipOpenGlSetup();
        QVERIFY(qEnvironmentVariableIsSet(name));
        QCOMPARE(qgetenv(name), userSet ? userValue : QByteArray("none"));
        settleOpenGlSetup();
        QCOMPARE(qEnvironmentVariableIsSet(name), userSet);
        QCOMPARE(qgetenv(name), userValue);
        // A second settle changes nothing.
        settleOpenGlSetup();
        QCOMPARE(qEnvironmentVariableIsSet(name), userSet);
        qunsetenv(name);
    }
};

VRC_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
