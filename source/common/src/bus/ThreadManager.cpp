#include "ThreadManager.h"

#include "BoardManager.h"
#include "BusMetaTypes.h"
#include "Globals.h"
#include "MatlabManager.h"
#include "PmBusWorker.h"
#include "SlaveManager.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>

namespace {

const qint64 stopBudgetMs = 1000;
// While a programming operation finishes at exit, its cancel marker is set
// again at this interval (each OTP loop clears it when it starts).
const int cancelRepeatMs = 50;
// Once that operation has ended, its thread gets this long to send its reply
// and reach its stop.
const qint64 finishBudgetMs = 1000;

qint64& operationWaitLimitMs()
{
    static qint64 limit = 30000;
    return limit;
}

std::function<void()>& startupHook()
{
    static std::function<void()> hook;
    return hook;
}

QThread* createThread(const char* name)
{
    auto* thread = new QThread();
    thread->setObjectName(QLatin1String(name));
    return thread;
}

QString productName()
{
    return QStringLiteral("MATLAB %1").arg(QChar(0x00AE));
}

QString runtimeName()
{
    return QStringLiteral("%1 Compiler Runtime 9.0").arg(productName());
}

void logThread(const QThread* thread, const char* state)
{
    qDebug("%-22s: %s", qPrintable(thread->objectName()), state);
}

} // namespace

ThreadManager* ThreadManager::instance()
{
    static ThreadManager* manager = new ThreadManager();
    return manager;
}

ThreadManager::ThreadManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("ThreadManager"));
}

void ThreadManager::setOperationWaitLimitMs(qint64 limitMs)
{
    operationWaitLimitMs() = limitMs;
}

void ThreadManager::setStartupHook(std::function<void()> hook)
{
    startupHook() = std::move(hook);
}

void ThreadManager::startThreads(QMainWindow* mainWindow)
{
    if (m_pmBusManagerThread)
        return;
    m_mainWindow = mainWindow;
    registerBusMetaTypes();
    PmBusWorker* pmBus = PmBusWorker::instance();
    BoardManager* boards = BoardManager::instance();
    SlaveManager* slaves = SlaveManager::instance();
    MatlabManager* matlab = MatlabManager::instance();

    m_matlabManagerThread = createThread("Matlab Manager Thread");
    matlab->moveToThread(m_matlabManagerThread);
    connect(this, &ThreadManager::startMatlabManager, matlab, &MatlabManager::start);
    connect(matlab, &MatlabManager::initialized, this, &ThreadManager::matlabInitialized);

    m_boardManagerThread = createThread("Board Manager Thread");
    boards->moveToThread(m_boardManagerThread);
    connect(this, &ThreadManager::startBoardManager, boards, &BoardManager::start);

    m_slaveManagerThread = createThread("Slave Manager Thread");
    slaves->moveToThread(m_slaveManagerThread);
    connect(this, &ThreadManager::startSlaveManager, slaves, &SlaveManager::start);

    m_pmBusManagerThread = createThread("PmBus Manager Thread");
    pmBus->moveToThread(m_pmBusManagerThread);
    connect(this, &ThreadManager::startPmBusManager, pmBus, &PmBusWorker::start);

    m_boardManagerThread->start(QThread::InheritPriority);
    m_slaveManagerThread->start(QThread::InheritPriority);
    m_matlabManagerThread->start(QThread::InheritPriority);
    m_pmBusManagerThread->start(QThread::InheritPriority);

    qDebug("Main Thread:           %p", static_cast<void*>(QThread::currentThread()));
    qDebug("Board Manager Thread:  %p", static_cast<void*>(m_boardManagerThread));
    qDebug("Slave Manager Thread:  %p", static_cast<void*>(m_slaveManagerThread));
    qDebug("Matlab Manager Thread: %p", static_cast<void*>(m_matlabManagerThread));
    qDebug("PmBus Manager Thread:  %p", static_cast<void*>(m_pmBusManagerThread));

    // An earlier success is not reported again.
    if (matlab->isInitialized()) {
        matlabInitialized(true);
        return;
    }

    QEventLoop loop;
    connect(matlab, &MatlabManager::initialized, &loop, &QEventLoop::quit);

    if (ModeFlags::matlab && !ModeFlags::batch) {
        m_progressDialog = new QProgressDialog(
            tr("Initializing %1 ...").arg(runtimeName()), tr("Abort"), 0, 0, m_mainWindow);
        m_progressDialog->setMinimumWidth(350);
        m_progressDialog->setModal(true);
        connect(
            m_progressDialog, &QProgressDialog::canceled, m_matlabManagerThread, &QThread::quit);
        connect(m_progressDialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        m_progressDialog->show();
    }

    emit startMatlabManager();
    loop.exec();
}

void ThreadManager::matlabInitialized(bool success)
{
    if (success)
        qDebug("ThreadManager::matlabInitialized(success=%s)%s", "true",
            qPrintable(
                QStringLiteral(" [version=%1]").arg(MatlabManager::instance()->libraryVersion())));
    else
        qDebug("ThreadManager::matlabInitialized(success=%s)%s", "false", "");

    if (m_progressDialog) {
        if (m_progressDialog->wasCanceled())
            return;
        m_progressDialog->hide();
    }

    if (success) {
        if (startupHook())
            startupHook()();
        emit startMonitoringManager();
        emit startBoardManager();
        emit startSlaveManager();
        emit startPmBusManager();
        return;
    }

    if (ModeFlags::matlab) {
        const QString title = tr("Failed to initialize %1 component").arg(productName());
        QMessageBox::critical(m_mainWindow, title, title);
        qWarning("%s", qPrintable(title));
    }
    if (m_mainWindow)
        m_mainWindow->close();
}

void ThreadManager::stopThreads()
{
    if (!m_pmBusManagerThread)
        return;
    PmBusWorker* pmBus = PmBusWorker::instance();

    BoardManager::instance()->requestStop();
    SlaveManager::instance()->requestStop();
    MatlabManager::instance()->requestStop();
    pmBus->requestStop();
    // Programming in progress ends at its next cancel point.
    pmBus->cancelCriticalOperation();

    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&clock] { return qMax<qint64>(0, stopBudgetMs - clock.elapsed()); };

    const QList<QThread*> threads { m_boardManagerThread, m_slaveManagerThread,
        m_matlabManagerThread, m_pmBusManagerThread };
    for (QThread* thread : threads) {
        const bool finished = thread->wait(QDeadlineTimer(remaining()));
        logThread(thread, finished ? "wait ok" : "wait timeout");
        if (finished)
            continue;

        if (thread == m_pmBusManagerThread && !pmBus->prepareForTermination()) {
            // An OTP or firmware write is not cut short: it has been cancelled
            // and ends at its next cancel point. Only one stuck for longer than
            // the operation wait limit is terminated.
            logThread(thread, "waiting for the running operation to end");
            if (waitForCriticalOperation(thread)) {
                logThread(thread, "wait ok");
                continue;
            }
            logThread(thread, "wait timeout");
        }

        thread->terminate();
        thread->wait(QDeadlineTimer(remaining()));
        // Deleting a thread that still runs would abort the program.
        if (thread->isFinished())
            thread->deleteLater();
    }
}

bool ThreadManager::waitForCriticalOperation(QThread* thread)
{
    PmBusWorker* pmBus = PmBusWorker::instance();
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (!thread->wait(QDeadlineTimer(cancelRepeatMs))) {
        if (pmBus->prepareForTermination()) {
            ended = true;
            break;
        }
        if (clock.elapsed() >= operationWaitLimitMs())
            return false;
    }
    // The operation has ended; what is left of the request (its log lines,
    // its reply) and the stop request get a fresh budget.
    if (ended)
        thread->wait(QDeadlineTimer(finishBudgetMs));
    return thread->isFinished();
}
