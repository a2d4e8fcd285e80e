#pragma once

#include <QObject>

#include <functional>

class QMainWindow;
class QProgressDialog;
class QThread;

// Creates the four worker threads (board manager, slave manager, calculation
// manager and PmBus manager), moves the managers onto them, holds start-up
// until the calculation manager has reported, then starts the managers; at
// exit stops the threads within one shared budget.
class ThreadManager : public QObject {
    Q_OBJECT

public:
    static ThreadManager* instance();

    // Creates and starts the threads and returns once the calculation manager
    // has reported its initialisation and start-up has been completed.
    void startThreads(QMainWindow* mainWindow);

    // Asks the managers to stop and waits for their threads within 1000 ms in
    // all; a thread still running afterwards is terminated, unless it is in an
    // operation that writes one-time memory or firmware: that operation is
    // cancelled and its thread waited for until it ends at its next cancel
    // point (at most the operation wait limit), then given a fresh 1000 ms to
    // reply and stop.
    void stopThreads();

    // How long stopThreads waits for a running OTP or firmware write to reach
    // its cancel point before the thread is terminated; 30000 ms by default.
    static void setOperationWaitLimitMs(qint64 limitMs);

    // Runs on the GUI thread after a successful initialisation, before the
    // board, slave and PmBus managers start: the device layer wires the device
    // list to the managers and starts monitoring here.
    static void setStartupHook(std::function<void()> hook);

signals:
    void startBoardManager();
    void startSlaveManager();
    void startMatlabManager();
    void startPmBusManager();
    // Right after the start-up hook: the monitoring manager starts polling.
    void startMonitoringManager();

public slots:
    void matlabInitialized(bool success);

private:
    ThreadManager();

    // True when the PmBus thread finished after its critical operation ended.
    bool waitForCriticalOperation(QThread* thread);

    QThread* m_boardManagerThread = nullptr;
    QThread* m_slaveManagerThread = nullptr;
    QThread* m_matlabManagerThread = nullptr;
    QThread* m_pmBusManagerThread = nullptr;
    QMainWindow* m_mainWindow = nullptr;
    QProgressDialog* m_progressDialog = nullptr;
};
