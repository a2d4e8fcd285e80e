#pragma once

#include <QList>
#include <QObject>

class QMainWindow;
class QThread;

// Owns the worker threads: the calculation manager, board manager, slave
// manager and PMBus manager each run on a thread of their own.
class ThreadManager : public QObject {
    Q_OBJECT

public:
    static ThreadManager* instance();

    // Creates and starts the four threads, moves the managers onto them and
    // waits (in a local event loop) until the calculation manager reports its
    // initialisation.
    void startThreads(QMainWindow* window);

    // Asks the managers to stop and gives all threads one shared budget of
    // 1000 ms to finish; terminates the threads still running after it.
    void stopThreads();

    // The running worker threads, in start order.
    QList<QThread*> threads() const { return m_threads; }

private:
    ThreadManager() = default;

    QList<QThread*> m_threads;
};
