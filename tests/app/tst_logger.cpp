#include "Globals.h"
#include "Logger.h"
#include "Settings.h"
#include "TestEnvironment.h"
#include "TextRecord.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <sys/resource.h>

using namespace vrctest;

Q_DECLARE_METATYPE(QtMsgType)

namespace {

QString logPath;

QStringList rawLines()
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The decoded records of the log, one entry per record.
QStringList records()
{
    QStringList result;
    for (const QString& line : rawLines()) {
        QString error;
        result.append(decryptText(line, 0, error));
    }
    return result;
}

QString column(const QString& record, int index)
{
    return record.section(QStringLiteral(" | "), index, index).trimmed();
}

void touch(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestLogger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        logPath = freshDir("logger") + "/sub/test.log";
        startupValues().logFileName = logPath.toUtf8();
        Logger::instance()->startLogging();
        QVERIFY(Logger::isStarted());
    }

    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void init()
    {
        viewLog.setValue(false);
        viewComms.setValue(false);
    }

    void paths()
    {
        QCOMPARE(Logger::logFilePath(), logPath);
        QCOMPARE(Logger::logDirPath(), QFileInfo(logPath).absolutePath());
    }

    void headerIsTheFirstRecord()
    {
        const QStringList lines = rawLines();
        QVERIFY(!lines.isEmpty());
        QVERIFY(!lines.first().contains(' '));
        QString error;
        QCOMPARE(decryptText(lines.first(), 0, error),
            QStringLiteral("Message | Time | Type | Category | File | Line | Function"));
        QVERIFY(error.isEmpty());
    }

    void lineFormat_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QString>("expected");

        const QString time = " 2024.01.02 03:04:05";
        const QString rest = " |              default |                a.cpp |    12 | "
            + QString(35, ' ') + "void Foo::bar()";
        QTest::newRow("debug") << "Device found" << 0 << QByteArray("src/x/a.cpp")
                               << QByteArray("void Foo::bar()")
                               << "Device found | " + time + " | [D]" + rest;
        QTest::newRow("windows path, warning")
            << "Device found" << 1 << QByteArray("C:\\src\\a.cpp") << QByteArray("void Foo::bar()")
            << "Device found | " + time + " | [E]" + rest;
        QTest::newRow("two lines")
            << "first\nsecond" << 2 << QByteArray("a.cpp") << QByteArray("void Foo::bar()")
            << "... | " + time + " | [I]" + rest + "\nfirst\nsecond";
        QTest::newRow("placeholder kept")
            << "50%1 done %2" << 0 << QByteArray("a.cpp") << QByteArray("void Foo::bar()")
            << "50%1 done %2 | " + time + " | [D]" + rest;
        QTest::newRow("type 4") << "x" << 4 << QByteArray("a.cpp") << QByteArray("void Foo::bar()")
                                << "x | " + time + " |  []" + rest;
        const QByteArray longSignature
            = "void LongClassName::longFunctionName(int, int, int, int, int)";
        QTest::newRow("long signature")
            << "x" << 0 << QByteArray("a.cpp") << longSignature
            << "x | " + time + " | [D] |              default |                a.cpp |    12 | "
                + QString::fromLatin1(longSignature);
    }

    void lineFormat()
    {
        QFETCH(QString, message);
        QFETCH(int, type);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, function);
        QFETCH(QString, expected);

        const QMessageLogContext context(file.constData(), 12, function.constData(), "default");
        const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5));
        QCOMPARE(Logger::formatLogLine(time, type, context, message), expected);
    }

    void lineLength()
    {
        const QMessageLogContext context("a.cpp", 12, "void Foo::bar()", "default");
        const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5));
        QCOMPARE(Logger::formatLogLine(time, 0, context, "Device found").size(), 148);
        const QByteArray sixty(60, 'f');
        const QMessageLogContext wide("a.cpp", 12, sixty.constData(), "default");
        QCOMPARE(Logger::formatLogLine(time, 0, wide, "Device found").size(), 158);
    }

    // Each message is one encoded record holding the formatted line.
    void messagesBecomeRecords()
    {
        const int rawBefore = rawLines().size();
        QMessageLogger("dir/a.cpp", 12, "void Foo::bar()").debug("Device found");
        QMessageLogger("a.cpp", 13, "void Foo::bar()").warning("%s", "two\nlines with %1");
        const QStringList raw = rawLines();
        QCOMPARE(raw.size(), rawBefore + 2);

        const QStringList all = records();
        const QString first = all.at(all.size() - 2);
        const QRegularExpression pattern("^Device found \\|  \\d{4}\\.\\d\\d\\.\\d\\d "
                                         "\\d\\d:\\d\\d:\\d\\d \\| \\[D\\] \\| {14}default "
                                         "\\| {16}a\\.cpp \\| {4}12 \\| {36}void Foo::bar\\(\\)$");
        QVERIFY2(pattern.match(first).hasMatch(), qPrintable(first));

        const QStringList second = all.last().split('\n');
        QCOMPARE(second.size(), 3);
        QVERIFY(second.at(0).startsWith("... | "));
        QCOMPARE(second.at(1), QStringLiteral("two"));
        QCOMPARE(second.at(2), QStringLiteral("lines with %1"));
    }

    // A write that fails (disk full, file size limit) does not end the log:
    // once space is back, logging goes on in the same file.
    void loggingResumesAfterAFailedWrite()
    {
        QFile file(logPath);
        const qint64 size = QFileInfo(file).size();
        QVERIFY(size > 0);
        rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit full = saved;
        full.rlim_cur = rlim_t(size);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
        QMessageLogger("f.cpp", 1, "void F::f()").debug("while the disk is full");
        const qint64 sizeWhileFull = QFileInfo(file).size();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(sizeWhileFull, size);

        QMessageLogger("f.cpp", 2, "void F::f()").debug("space is back");
        QStringList messages;
        for (const QString& line : rawLines()) {
            QString error;
            const QString text = decryptText(line, 0, error);
            QVERIFY2(error.isEmpty(), qPrintable(line));
            messages << column(text, 0);
        }
        // The line of the full disk waited in the file's buffer.
        QCOMPARE(messages.mid(messages.size() - 2),
            QStringList({ "while the disk is full", "space is back" }));
    }

    void logTextStreamLogsItsBufferAsItsOwnOrigin()
    {
        {
            LogTextStream stream;
            stream << "Report " << 42 << "\nsecond line";
        }
        const QStringList lines = records().last().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(column(lines.at(0), 4), QStringLiteral("Logger.h"));
        QCOMPARE(column(lines.at(0), 6), QStringLiteral("virtual LogTextStream::~LogTextStream()"));
        QCOMPARE(lines.at(1), QStringLiteral("Report 42"));
    }

    void errorsCollectWarningsOnly()
    {
        QSignalSpy spy(Logger::instance(), &Logger::signalErrorLogged);
        qDebug("debug text");
        qCritical("critical text");
        qWarning("warning text");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(Logger::errors().last(), QStringLiteral("warning text"));
        QVERIFY(!Logger::errors().contains("critical text"));
        QVERIFY(!Logger::errors().contains("debug text"));
    }

    void qtOwnCategoriesAreNoErrors_data()
    {
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("counted");
        QTest::newRow("platform plugin") << QByteArray("qt.qpa.xcb") << "[I]" << false;
        QTest::newRow("another Qt category") << QByteArray("qt.network.ssl") << "[I]" << false;
        QTest::newRow("default") << QByteArray("default") << "[E]" << true;
        QTest::newRow("own category like Qt's") << QByteArray("qtx.own") << "[E]" << true;
    }

    // Qt's own categories report the platform's troubles, not this program's
    // errors: logged as information and not counted.
    void qtOwnCategoriesAreNoErrors()
    {
        QFETCH(QByteArray, category);
        QFETCH(QString, tag);
        QFETCH(bool, counted);
        QSignalSpy spy(Logger::instance(), &Logger::signalErrorLogged);
        const int before = Logger::errors().size();
        const QString text = "XCB error: 3 (BadWindow), " + QString::fromLatin1(category);
        QMessageLogger("qxcbconnection.cpp", 1, "void f()", category.constData()).warning("%s",
            qPrintable(text));
        QCOMPARE(spy.count(), counted ? 1 : 0);
        QCOMPARE(Logger::errors().size(), before + (counted ? 1 : 0));
        const QString record = records().last();
        QCOMPARE(column(record, 0), text);
        QCOMPARE(column(record, 2), tag);
        QCOMPARE(column(record, 3), QString::fromLatin1(category));
    }

    // A warning from a worker arrives queued; the list already holds it.
    void workerWarningReachesTheGuiThread()
    {
        bool listHeldIt = false;
        int calls = 0;
        QMetaObject::Connection c
            = connect(Logger::instance(), &Logger::signalErrorLogged, this, [&] {
                  ++calls;
                  listHeldIt = Logger::errors().contains("worker warning");
                  QCOMPARE(QThread::currentThread(), qApp->thread());
              });
        QThread* worker = QThread::create([] { qWarning("worker warning"); });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QTRY_COMPARE(calls, 1);
        QVERIFY(listHeldIt);
        disconnect(c);
    }

    void logDockGetsNonDebugMessagesWhileShown()
    {
        QSignalSpy spy(Logger::instance(), &Logger::signalLog);
        QMessageLogger("x/b.cpp", 7, "void B::c()").warning("hidden dock");
        QCOMPARE(spy.count(), 0);

        viewLog.setValue(true);
        QMessageLogger("x/b.cpp", 7, "void B::c()").debug("debug only to file");
        QMessageLogger("x/b.cpp", 8, "void B::c()").warning("to the dock");
        QCOMPARE(spy.count(), 1);
        const QList<QVariant> args = spy.first();
        QCOMPARE(args.at(1).toInt(), 1);
        const auto context = args.at(2).value<SMessageLogContext>();
        QCOMPARE(context.category, QStringLiteral("default"));
        QCOMPARE(context.file, QStringLiteral("x/b.cpp"));
        QCOMPARE(context.line, 8);
        QCOMPARE(context.function, QStringLiteral("void B::c()"));
        QCOMPARE(args.at(3).toString(), QStringLiteral("to the dock"));
        QVERIFY(qAbs(args.at(0).toDateTime().secsTo(QDateTime::currentDateTime())) < 60);
    }

    // A receiver that runs at once on the logging thread may read the errors
    // (the lock lets its own thread back in) and log; Qt hands a message logged
    // inside the handler to its default output.
    void receiversMayUseTheLoggerThemselves()
    {
        viewLog.setValue(true);
        int calls = 0;
        QStringList errorsSeen;
        QMetaObject::Connection c = connect(
            Logger::instance(), &Logger::signalLog, this,
            [&](QDateTime, int, SMessageLogContext, QString msg) {
                if (msg != QLatin1String("outer"))
                    return;
                ++calls;
                errorsSeen = Logger::errors();
                qWarning("inner");
            },
            Qt::DirectConnection);
        const int before = records().size();
        QMessageLogger("r.cpp", 1, "void R::r()").warning("outer");
        disconnect(c);
        QCOMPARE(calls, 1);
        QCOMPARE(errorsSeen.last(), QStringLiteral("outer"));
        const QStringList all = records();
        QCOMPARE(all.size(), before + 1);
        QCOMPARE(column(all.last(), 0), QStringLiteral("outer"));

        // Logging goes on normally afterwards.
        QMessageLogger("r.cpp", 2, "void R::r()").warning("after");
        QCOMPARE(column(records().last(), 0), QStringLiteral("after"));
    }

    void commandsGoToTheDockOnlyWhileShown()
    {
        QSignalSpy spy(Logger::instance(), &Logger::signalCmd);
        char response[] = { 'A', '\0', 'C', 'K' };
        Logger::logCmd(reinterpret_cast<void*>(0x10), "I2C W 5A", response, 4, "", 0, 500);
        QCOMPARE(spy.count(), 0);

        viewComms.setValue(true);
        Logger::logCmd(reinterpret_cast<void*>(0x10), "I2C W 5A", response, 4, "err", 3, 500);
        response[0] = 'X'; // the caller's buffer is its own again
        QCOMPARE(spy.count(), 1);
        const QList<QVariant> args = spy.first();
        QCOMPARE(args.at(0).value<void*>(), reinterpret_cast<void*>(0x10));
        QCOMPARE(args.at(1).toByteArray(), QByteArray("I2C W 5A"));
        QCOMPARE(args.at(2).toByteArray(), QByteArray("A\0CK", 4));
        QCOMPARE(args.at(3).toInt(), 4);
        QCOMPARE(args.at(4).toString(), QStringLiteral("err"));
        QCOMPARE(args.at(5).toInt(), 3);
        QCOMPARE(args.at(6).toInt(), 500);
    }

    // Queued to two receivers, each gets its own intact copy.
    void commandsCrossThreadsToSeveralReceivers()
    {
        viewComms.setValue(true);
        QList<QByteArray> received;
        auto receive = [&](void*, QByteArray command, QByteArray response, int, QString, int, int) {
            received << command + '/' + response;
        };
        QMetaObject::Connection a = connect(Logger::instance(), &Logger::signalCmd, this, receive);
        QMetaObject::Connection b = connect(Logger::instance(), &Logger::signalCmd, this, receive);
        QThread* worker = QThread::create([] {
            QByteArray response("ACK");
            Logger::logCmd(nullptr, "VER", response.data(), response.size(), QString(), 0, 100);
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received.at(0), QByteArray("VER/ACK"));
        QCOMPARE(received.at(1), QByteArray("VER/ACK"));
        disconnect(a);
        disconnect(b);
    }

    // The user shows and hides the docks while the bus thread logs and issues
    // commands: the switches are read on that thread as they change. The race
    // this guards against shows only in a ThreadSanitizer build.
    void docksToggleWhileAWorkerLogs()
    {
        std::atomic<bool> running { true };
        std::atomic<int> rounds { 0 };
        QThread* worker = QThread::create([&running, &rounds] {
            QByteArray response("ACK");
            while (running) {
                Logger::logCmd(nullptr, "VER", response.data(), response.size(), QString(), 0, 1);
                QMessageLogger("w.cpp", 1, "void W::w()").critical("worker line");
                ++rounds;
            }
        });
        worker->start();
        QDeadlineTimer deadline(10000);
        for (int i = 0; rounds < 50 && !deadline.hasExpired(); ++i) {
            viewComms.setValue(i % 2 == 0);
            viewLog.setValue(i % 2 == 0);
        }
        running = false;
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(rounds >= 50);

        // The logger still follows each switch as the window leaves it.
        QSignalSpy commands(Logger::instance(), &Logger::signalCmd);
        QSignalSpy lines(Logger::instance(), &Logger::signalLog);
        QByteArray response("ACK");
        for (const bool on : { false, true }) {
            viewComms.setValue(on);
            viewLog.setValue(on);
            commands.clear();
            lines.clear();
            Logger::logCmd(nullptr, "VER", response.data(), response.size(), QString(), 0, 1);
            QMessageLogger("w.cpp", 2, "void W::w()").critical("after the toggling");
            QCOMPARE(commands.size(), on ? 1 : 0);
            QCOMPARE(lines.size(), on ? 1 : 0);
        }
    }

    void startupAndShutdownBlocks()
    {
        const int before = records().size();
        Logger::logStartup();
        QStringList all = records();
        QCOMPARE(all.size(), before + 27);
        int empty = 0;
        for (int i = before; i < all.size(); ++i) {
            QCOMPARE(column(all.at(i), 2), QStringLiteral("[I]"));
            if (all.at(i).startsWith(QLatin1String(" | ")))
                ++empty;
        }
        QCOMPARE(empty, 2);
        QCOMPARE(column(all.at(before), 0), QStringLiteral("--- STARTUP CUSTOMER BUILD ---"));
        QVERIFY(all.at(before + 8)
                    .startsWith("  Vexal Quorvant Pelmora Version 1.2.0 (Build 2337,5) | "));
        QVERIFY(all.at(before + 18).startsWith("  --Language      : "));
        QVERIFY(all.at(before + 19)
                    .startsWith(QStringLiteral("  --LogFile       : %1 | ").arg(logPath)));

        const int shutdown = all.size();
        Logger::logShutdown(-2);
        all = records();
        QCOMPARE(all.size(), shutdown + 5);
        QCOMPARE(column(all.at(shutdown), 0), QStringLiteral("--- SHUTDOWN ---"));
        QVERIFY(all.at(shutdown + 1).startsWith("  Model "));
        QCOMPARE(column(all.at(shutdown + 2), 0), QStringLiteral("Shutting down"));
        QCOMPARE(column(all.at(shutdown + 3), 0), QStringLiteral("Exit code -2"));
        QVERIFY(all.at(shutdown + 4).startsWith(" | "));
    }

    void decryptLogFile()
    {
        qWarning("%s", "two\nlines");
        QString error;
        QVERIFY(Logger::decryptLogFile(logPath, error));
        QVERIFY(error.isEmpty());
        QFile out(logPath + ".txt");
        QVERIFY(out.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(out.readAll()).split('\n');
        QCOMPARE(lines.first(),
            QStringLiteral("Message | Time | Type | Category | File | Line | Function"));
        QVERIFY(lines.contains("two"));

        const QString dir = freshDir("decode");
        touch(dir + "/empty.log", "");
        QVERIFY(Logger::decryptLogFile(dir + "/empty.log", error));
        QCOMPARE(contentOf(dir + "/empty.log.txt"), QByteArray());

        touch(dir + "/plain.log", "Message | Time | Type | Category | File | Line | Function\nx\n");
        QVERIFY(!Logger::decryptLogFile(dir + "/plain.log", error));
        QCOMPARE(error,
            QStringLiteral("Unable to decrypt text in filename 'plain.log'.\nIt may "
                           "already be unencrypted."));
        QVERIFY(!QFile::exists(dir + "/plain.log.txt"));

        QVERIFY(!Logger::decryptLogFile(dir + "/missing.log", error));
        QCOMPARE(error,
            QStringLiteral("Failed to open %1 for decryption (reading)").arg(dir + "/missing.log"));
        QVERIFY(!QFile::exists(dir + "/missing.log.txt"));
    }

    void archiveCount_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("kept");
        QTest::newRow("absent") << 0 << 10;
        QTest::newRow("negative") << -3 << 10;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("99") << 99 << 99;
        QTest::newRow("huge") << INT_MAX << 99;
    }

    void archiveCount()
    {
        QFETCH(int, requested);
        QFETCH(int, kept);
        QCOMPARE(Logger::archiveCountFor(requested), kept);
    }

    void rotation_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after"); // name=content of the file that moved there

        QStringList tenArchives { "L=run" };
        for (int i = 1; i <= 10; ++i)
            tenArchives << QStringLiteral("L%1=old%1").arg(i);
        QStringList tenAfter;
        for (int i = 1; i <= 10; ++i)
            tenAfter << QStringLiteral("L%1=%2").arg(i).arg(
                i == 1 ? "run" : QStringLiteral("old%1").arg(i - 1));

        QTest::newRow("default ten") << 0 << tenArchives << tenAfter;
        QTest::newRow("one") << 1
                             << QStringList { "L=run", "L1=old1", "L.stdout=out",
                                    "L1.stdout=oldout" }
                             << QStringList { "L1=run", "L1.stdout=out" };
        QTest::newRow("gaps") << 5
                              << QStringList { "L=run", "L3=old3", "L5=old5", "L5.stderr=err5" }
                              << QStringList { "L1=run", "L4=old3" };
        QTest::newRow("huge count") << INT_MAX << QStringList { "L=run", "L98=old98", "L99=old99" }
                                    << QStringList { "L1=run", "L99=old98" };
        QTest::newRow("first start") << 0 << QStringList() << QStringList();
    }

    void rotation()
    {
        QFETCH(int, count);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);

        const QString dir = freshDir("rotate");
        auto name = [&](const QString& entry) -> QString {
            return dir + "/VRCXGui.log" + entry.section('=', 0, 0).mid(1);
        };
        for (const QString& entry : before)
            touch(name(entry), entry.section('=', 1).toUtf8());

        Logger::rotateLogFiles(dir + "/VRCXGui.log", count);

        QStringList expectedNames;
        for (const QString& entry : after) {
            expectedNames << QFileInfo(name(entry)).fileName();
            QCOMPARE(contentOf(name(entry)), entry.section('=', 1).toUtf8());
        }
        QStringList present = QDir(dir).entryList(QDir::Files);
        present.sort();
        expectedNames.sort();
        QCOMPARE(present, expectedNames);
    }

    // A folder given as the log file is no log: rotation leaves it and the
    // folders next to it where they are.
    void rotationMovesNoFolders()
    {
        const QString dir = freshDir("rotatefolders");
        QVERIFY(QDir(dir).mkpath("logs"));
        QVERIFY(QDir(dir).mkpath("logs3"));
        touch(dir + "/logs/keep.txt", "data");
        touch(dir + "/logs1", "old1");

        Logger::rotateLogFiles(dir + "/logs", 3);
        Logger::rotateLogFiles(dir + "/logs/", 3);

        QCOMPARE(contentOf(dir + "/logs/keep.txt"), QByteArray("data"));
        QVERIFY(QFileInfo(dir + "/logs3").isDir());
        QCOMPARE(contentOf(dir + "/logs2"), QByteArray("old1"));
        QVERIFY(!QFile::exists(dir + "/logs1"));
        QVERIFY(!QFile::exists(dir + "/logs4"));
    }

    void rotationWithoutFolderDoesNothing()
    {
        Logger::rotateLogFiles(freshDir("nofolder") + "/missing/VRCXGui.log", 3);
        QVERIFY(!QDir(freshDir("nofolder") + "/missing").exists());
    }
};

VRC_TEST_MAIN(TestLogger)
#include "tst_logger.moc"
