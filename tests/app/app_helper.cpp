// Runs one piece of the start-up in a process of its own, for the process
// tests. Modes:
//   run <counter-program|-> [args...]      start-up as main runs it; the
//                                          start-up screen is closed
//   second-instance <counter-program> [args...]
//                                          the same; the duplicate box is
//                                          answered OK
//   hold-counter <counter-program>         counts itself, prints "held" and
//                                          waits until killed
//   exception                              slots that throw, then quits
//   fatal                                  a fatal message from a worker thread
//                                          while the main thread logs
// The dialogs seen are printed to standard output as "title|text" lines.

#include "DialogAnswerer.h"
#include "InstanceCounter.h"
#include "Logger.h"
#include "MyApplication.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

QMutex& applicationLock()
{
    static QMutex lock;
    return lock;
}

// Waits for the application lock when the process runs its exit handlers.
struct ExitWaiter {
    ~ExitWaiter() { QMutexLocker locker(&applicationLock()); }
} exitWaiter;

void printSeen(const vrctest::DialogAnswerer& answerer)
{
    for (const vrctest::SeenDialog& seen : answerer.seen()) {
        QString text = seen.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::printf("%s|%s\n", seen.title.toUtf8().constData(), text.toUtf8().constData());
    }
    std::fflush(stdout);
}

int runStartup(int argc, char** argv, const vrctest::DialogAnswer& answer)
{
    if (argc < 3)
        return 2;
    if (std::strcmp(argv[2], "-") != 0)
        InstanceCounter::setProgramPath(QString::fromLocal8Bit(argv[2]));

    std::vector<char*> args;
    args.push_back(argv[0]);
    for (int i = 3; i < argc; ++i)
        args.push_back(argv[i]);
    int count = int(args.size());
    args.push_back(nullptr);

    myApplication = new MyApplication(count, args.data());
    vrctest::DialogAnswerer answerer;
    answerer << answer;
    const int code = runApplication(count, args.data());
    printSeen(answerer);
    return code;
}

int holdCounter(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    InstanceCounter::setProgramPath(QString::fromLocal8Bit(argv[2]));
    InstanceCounter::increment();
    std::printf("held\n");
    std::fflush(stdout);
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin)) { }
    return 0;
}

int throwInSlots(int argc, char** argv)
{
    MyApplication app(argc, argv);
    Logger::instance()->startLogging();

    QObject target;
    bool reached = false;
    QMetaObject::invokeMethod(
        &target, [] { throw std::runtime_error("boom"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &target, [] { throw "cstring"; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &target, [] { throw 42; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &target,
        [&] {
            reached = true;
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    app.exec();
    return reached ? 0 : 1;
}

int fatalFromWorker(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Logger::instance()->startLogging();

    applicationLock().lock();
    QThread* worker = QThread::create([] { qFatal("fatal from worker"); });
    worker->start();
    for (int i = 0;; ++i)
        qDebug("tick %d", i);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* mode = argv[1];
    if (std::strcmp(mode, "run") == 0)
        return runStartup(argc, argv, vrctest::DialogAnswer::reject());
    if (std::strcmp(mode, "second-instance") == 0)
        return runStartup(argc, argv, vrctest::DialogAnswer::press(QMessageBox::Ok));
    if (std::strcmp(mode, "hold-counter") == 0)
        return holdCounter(argc, argv);
    if (std::strcmp(mode, "exception") == 0)
        return throwInSlots(argc, argv);
    if (std::strcmp(mode, "fatal") == 0)
        return fatalFromWorker(argc, argv);
    return 2;
}
