#include "Logger.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

using namespace vrctest;

namespace {

const QString header = QStringLiteral("Message | Time | Type | Category | File | Line | Function");

// A private application folder and settings store for the processes of one case.
struct Home {
    explicit Home(const QString& name)
        : app(freshDir(name + "-app")), config(freshDir(name + "-config"))
    { }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VRCX_HOME", app);
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (!simulation.isEmpty())
            env.insert("VRCX_SIMULATION", simulation);
        return env;
    }

    QString log(const QString& suffix = QString()) const
    {
        return app + "/logs/VRCXGui.log" + suffix;
    }
    QString settingsFile() const { return config + "/Vexal/Quorvant Pelmora_2.conf"; }
    QStringList logFiles() const
    {
        QStringList files = QDir(app + "/logs").entryList(QDir::Files);
        files.removeAll("VRCXGui.log.txt");
        files.sort();
        return files;
    }

    QString app;
    QString config;
    QString simulation; // scenario file, when set
};

struct Result {
    int exitCode = -1000;
    QString output;
};

Result runHelper(const Home& home, const QStringList& args, int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(home.environment());
    process.start(VRCX_APP_HELPER, args);
    Result result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

// The decoded text of a log, one entry per line.
QStringList decoded(const QString& log)
{
    QString error;
    if (!Logger::decryptLogFile(log, error))
        return {};
    QFile file(log + ".txt");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    file.close();
    QFile::remove(file.fileName());
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList withoutTrailingEmpty(QStringList lines)
{
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString message(const QString& line)
{
    return line.section(QStringLiteral(" | "), 0, 0);
}

bool hasStartupBlock(const QString& log)
{
    const QStringList lines = decoded(log);
    return lines.size() >= 28 && message(lines.at(26)).startsWith("  --Locale");
}


} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void freshLogHoldsHeaderStartupAndShutdownBlocks()
    {
        const Home home("fresh");
        const Result run = runHelper(home, { "run", "-" });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains("Project selection (with all connected devices highlighted)|"),
            qPrintable(run.output));

        const QStringList lines = decoded(home.log());
        QVERIFY(lines.size() >= 1 + 27 + 5);
        QCOMPARE(lines.first(), header);
        const QStringList startup = { "--- STARTUP CUSTOMER BUILD ---",
            "  Registry        : ", "  UserName        : ", "  AppPath         : ",
            "  LibPath         : ", "  SysPath         : ", "  Command line    : ", "",
            "  Vexal Quorvant Pelmora Version", "  --Debug mode    : off",
            "  --Expert mode   : off", "  --Developer mode: off", "  --Batch mode    : off",
            "  --FPGA mode     : off", "  --HTOL mode     : off", "  --NoMatlab mode : on",
            "  --NoBulk mode   : off", "  --NoLog mode    : off", "  --Language      : en",
            "  --LogFile       : ", "  --CmdFile       : ", "  --CmdStr        : ",
            "  --CmdArgs       : ", "  --SysTrans      : ", "  --AppTrans      : not loaded",
            "  --Locale        : en", "" };
        for (int i = 0; i < startup.size(); ++i) {
            const QString line = lines.at(1 + i);
            QVERIFY2(message(line).startsWith(startup.at(i)), qPrintable(line));
            QCOMPARE(line.section(" | ", 2, 2), QStringLiteral("[I]"));
        }
        QVERIFY(message(lines.at(4)).endsWith(QDir(home.app).absolutePath()));

        const QStringList shutdown = lines.mid(lines.size() - 5);
        QCOMPARE(message(shutdown.at(0)), QStringLiteral("--- SHUTDOWN ---"));
        QVERIFY(message(shutdown.at(1)).startsWith("  Model "));
        QCOMPARE(message(shutdown.at(2)), QStringLiteral("  Shutting down"));
        QCOMPARE(message(shutdown.at(3)), QStringLiteral("  Exit code 0"));
        QCOMPARE(message(shutdown.at(4)), QString());

        // The main window saved the settings of this single instance.
        QVERIFY(vrctest::fileContents(home.settingsFile()).contains("[mainWindow]"));
    }

    void secondInstanceIsRefused()
    {
        const Home home("dup");
        QProcess first;
        first.setProcessEnvironment(home.environment());
        first.start(VRCX_PROGRAM, QStringList());
        QVERIFY(first.waitForStarted(10000));
        const auto stopFirst = qScopeGuard([&first] {
            first.kill();
            first.waitForFinished(10000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(hasStartupBlock(home.log()), 60000);
        const QByteArray firstLog = vrctest::fileContents(home.log());

        const Result second = runHelper(home, { "second-instance", VRCX_PROGRAM });
        QCOMPARE(second.exitCode, 224);
        QCOMPARE(second.output.trimmed(),
            QStringLiteral("Duplicate application instance|The application is already "
                           "running.\\nThis duplicate instance will now close."));
        QVERIFY(!QFile::exists(home.settingsFile()));
        QCOMPARE(first.state(), QProcess::Running);

        // The first instance's log is neither rotated nor written by the second.
        QCOMPARE(home.logFiles(), QStringList { "VRCXGui.log" });
        QVERIFY(vrctest::fileContents(home.log()).startsWith(firstLog));
        const QString firstText = decoded(home.log()).join('\n');
        QCOMPARE(firstText.count("--- STARTUP CUSTOMER BUILD ---"), 1);
        QVERIFY(!firstText.contains("Duplicate application instance"));

        // The first ends abnormally; the next start still runs.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        const QByteArray endedLog = vrctest::fileContents(home.log());
        const Result next = runHelper(home, { "run", VRCX_PROGRAM });
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(vrctest::fileContents(home.log("1")), endedLog);
        QVERIFY(QFile::exists(home.settingsFile()));
    }

    // A scenario file that cannot be used is refused in a box that names it
    // and the reason, before the start-up screen; the program runs on without
    // simulation. A null text: no file.
    void unusableScenarioIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray demo
            = vrctest::fileContents(VRC_SOURCE_DIR "/resources/scenarios/demo.json");
        QTest::newRow("missing file") << QByteArray() << "cannot read";
        QTest::newRow("truncated") << demo.left(demo.size() / 2) << "not valid JSON";
        QTest::newRow("no scenario")
            << QByteArray(R"({"hello": "world"})") << "unknown top-level field \"hello\"";
        // Files that parse but cannot be built.
        QTest::newRow("unknown library call")
            << QByteArray(R"({"adapters": [], "failures": [{"kind": "d2xx", "call": "FT_Wirte"}]})")
            << "unknown D2XX call \"FT_Wirte\"";
        QTest::newRow("device its adapter refuses")
            << QByteArray(R"({"adapters": [{"serialNumber": "A", "devices": [
                   {"address": "0x42", "family": "pimo", "model": "RM6430L02"}]}]})")
            << "A: device 0x42: \"model\" \"RM6430L02\" is not a";
        QTest::newRow("demo") << demo << QString();
    }

    void unusableScenarioIsRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        Home home("scenario");
        home.simulation = freshDir("scenario-file") + "/scenario.json";
        if (!text.isNull()) {
            QFile file(home.simulation);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        const Result run = runHelper(home, { "run", "-" });
        QCOMPARE(run.exitCode, 0);
        const QStringList seen = run.output.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(seen.size() == (reason.isEmpty() ? 1 : 2), qPrintable(run.output));
        QVERIFY2(seen.last().startsWith("Project selection (with all connected devices "
                                        "highlighted)|"),
            qPrintable(run.output));
        const QString log = decoded(home.log()).join('\n');
        if (reason.isEmpty()) {
            QVERIFY(log.contains("Simulated adapters from scenario"));
            return;
        }
        const QString box = seen.first();
        QVERIFY2(box.startsWith("Simulation|The simulation scenario cannot be used:\\n"),
            qPrintable(box));
        QVERIFY2(box.contains(home.simulation + ": ") && box.contains(reason), qPrintable(box));
        QVERIFY2(box.endsWith("\\n\\nThe program runs without simulation."), qPrintable(box));
        QVERIFY(log.contains(QRegularExpression(
            "Simulation not started: [^\n]*" + QRegularExpression::escape(home.simulation))));
        QVERIFY(!log.contains("Simulated adapters from scenario"));
    }

    void rotationKeepsTheCountedArchives()
    {
        const Home home("rotate");
        QByteArray previous;
        for (int run = 0; run < 3; ++run) {
            QCOMPARE(runHelper(home, { "run", "-", "-logCount", "1" }).exitCode, 0);
            if (run == 1)
                previous = vrctest::fileContents(home.log());
        }
        QCOMPARE(home.logFiles(), QStringList({ "VRCXGui.log", "VRCXGui.log1" }));
        QCOMPARE(vrctest::fileContents(home.log("1")), previous);
    }

    void rejectedCommandLineEndsWithoutLog()
    {
        const Home home("usage");
        const Result run = runHelper(home, { "run", "-", "project.app" });
        QCOMPARE(run.exitCode, 254);
        QVERIFY(
            run.output.startsWith("unknown command line option project.app|<font face=courier>"));
        QVERIFY(!QDir(home.app + "/logs").exists());
        QVERIFY(!QFile::exists(home.settingsFile()));
    }

    void noLogWritesNoFile()
    {
        const Home home("nolog");
        QCOMPARE(runHelper(home, { "run", "-", "-noLog" }).exitCode, 0);
        QVERIFY(!QDir(home.app + "/logs").exists());
    }

    void debugModeCapturesStandardStreams()
    {
        const Home home("debug");
        const Result run = runHelper(home, { "run", "-", "-debug" });
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.output.isEmpty());
        QVERIFY(vrctest::fileContents(home.log(".stdout"))
                    .contains("Project selection (with all connected devices highlighted)|"));
        QVERIFY(QFile::exists(home.log(".stderr")));
        QVERIFY(decoded(home.log()).at(10).contains("--Debug mode    : on"));

        // The captures rotate with their log.
        QCOMPARE(runHelper(home, { "run", "-", "-debug" }).exitCode, 0);
        QVERIFY(vrctest::fileContents(home.log("1.stdout"))
                    .contains("Project selection (with all connected devices highlighted)|"));
    }

    // When the capture files cannot be made, the standard streams stay where
    // they were instead of being closed.
    void debugModeKeepsStreamsWhenCaptureFails()
    {
        const Home home("debugfails");
        QVERIFY(QDir(home.app).removeRecursively());
        QFile blocker(home.app);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const Result run = runHelper(home, { "run", "-", "-debug" });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.contains("Project selection (with all connected devices highlighted)|"),
            qPrintable(run.output));
    }

    void exceptionInSlotIsLoggedAndSwallowed()
    {
        const Home home("exception");
        QCOMPARE(runHelper(home, { "exception" }).exitCode, 0);
        const QStringList lines = decoded(home.log());
        QStringList critical;
        for (const QString& line : lines) {
            if (line.section(" | ", 2, 2) == QLatin1String("[I]"))
                critical << line;
        }
        QCOMPARE(critical.size(), 3);
        QCOMPARE(message(critical.at(0)), QStringLiteral("Exception2 caught: boom"));
        QCOMPARE(message(critical.at(1)), QStringLiteral("Exception1 caught: cstring"));
        QVERIFY(message(critical.at(2)).startsWith("Unknown exception, receiver [ QObject(0x"));
        QVERIFY2(message(critical.at(2)).contains("], event [ QEvent(MetaCall, 0x"),
            qPrintable(critical.at(2)));
        for (const QString& line : critical) {
            QCOMPARE(line.section(" | ", 4, 4).trimmed(), QStringLiteral("Main"));
            QCOMPARE(line.section(" | ", 6, 6).trimmed(),
                QStringLiteral("virtual bool MyApplication::notify(QObject*, QEvent*)"));
        }
    }

    // The fatal path ends the process even while other threads wait on the
    // logger and exit handlers would wait on them.
    void fatalFromWorkerThreadEndsTheProcess()
    {
        const Home home("fatal");
        const Result run = runHelper(home, { "fatal" }, 30000);
        QCOMPARE(run.exitCode, 157);
        // The closing text ends with a line feed of its own.
        const QStringList lines = withoutTrailingEmpty(decoded(home.log()));
        QVERIFY(lines.size() >= 3);
        const QString fatal = lines.at(lines.size() - 2);
        QCOMPARE(message(fatal), QStringLiteral("fatal from worker"));
        QCOMPARE(fatal.section(" | ", 2, 2), QStringLiteral("[F]"));
        QCOMPARE(lines.last(),
            QStringLiteral("Logger is aborting the application as a fatal error has been "
                           "encountered."));
    }
};

VRC_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
