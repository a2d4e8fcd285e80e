#include "ThreadManager.h"

#include "MatlabManager.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace {

QThread* createThread(const QString& name)
{
    auto* thread = new QThread();
    thread->setObjectName(name);
    return thread;
}

} // namespace

ThreadManager* ThreadManager::instance()
{
    static ThreadManager* manager = new ThreadManager();
    return manager;
}

void ThreadManager::startThreads(QMainWindow* window)
{
    Q_UNUSED(window)
    if (!m_threads.isEmpty())
        return;

    QThread* matlabThread = createThread(QStringLiteral("Matlab Manager Thread"));
    QThread* boardThread = createThread(QStringLiteral("Board Manager Thread"));
    QThread* slaveThread = createThread(QStringLiteral("Slave Manager Thread"));
    QThread* pmBusThread = createThread(QStringLiteral("PmBus Manager Thread"));
    m_threads = { matlabThread, boardThread, slaveThread, pmBusThread };

    MatlabManager* matlab = MatlabManager::instance();
    matlab->moveToThread(matlabThread);
    for (QThread* thread : qAsConst(m_threads))
        thread->start(QThread::InheritPriority);

    if (matlab->isInitialized())
        return;

    // Wait for the calculation manager; it initialises on its own thread.
    QEventLoop loop;
    connect(matlab, &MatlabManager::initialized, &loop, [&loop](bool) { loop.quit(); });
    QMetaObject::invokeMethod(
        matlab, [matlab] { matlab->initialize(); }, Qt::QueuedConnection);
    loop.exec();
}

void ThreadManager::stopThreads()
{
    for (QThread* thread : qAsConst(m_threads))
        thread->quit();

    QDeadlineTimer budget(1000);
    for (QThread* thread : qAsConst(m_threads)) {
        if (!thread->wait(budget)) {
            thread->terminate();
            thread->wait();
        }
    }
    // The managers outlive their threads; they belong to no thread now.
    qDeleteAll(m_threads);
    m_threads.clear();
}
