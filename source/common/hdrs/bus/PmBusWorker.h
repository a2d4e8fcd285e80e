#pragma once

#include "SDeviceId.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

// The object of the "PmBus Manager Thread": every adapter access of the
// program runs on it, one request at a time in arrival order. A request
// function only emits the operation's queue signal; the slot of the same name
// runs on this object's thread and answers with the done signal, which
// carries the requester's correlator, the request's arguments, the results
// and an error text (empty on success).
//
// This class serves the adapter operations (listing, opening, resetting and
// closing adapters, the I2C clock, the control pin), the slave probes and
// single PMBus transfers, and holds the cancel marker and the critical
// operations that the thread's shutdown respects. It knows nothing of
// devices: the device layer's PmBusManager derives from it and adds the
// device operations, and instance() then returns that PmBusManager.
class PmBusWorker : public QObject {
    Q_OBJECT

public:
    // The one worker of the process, created on first use: a PmBusManager in
    // a program that links the device layer, a plain worker otherwise.
    static PmBusWorker* instance();

    void requestStop();

    // Requests; callable from any thread.
    void requestListBoards(void* correlator);
    void requestOpenBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz,
        bool controlPin, bool resetOnError);
    void requestResetBoard(void* correlator, const QString& serialNumber);
    void requestCloseBoard(void* correlator, const QString& serialNumber);
    void requestSetI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz);
    void requestSetControlPin(void* correlator, const QString& serialNumber, bool on);
    void requestScanSlave(void* correlator, const SDeviceId& deviceId, bool alreadyPresent);
    // Several probes in one request (the slave scan's tick, one per adapter):
    // probed in list order, each answered by its own scanSlaveDone.
    void requestScanSlaves(
        void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent);
    void requestPmBusSendByte(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadByte(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadWord(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadDoubleWord(void* correlator, const SDeviceId& deviceId, int command);
    void requestPmBusReadByteArray(
        void* correlator, const SDeviceId& deviceId, int command, int size);
    void requestPmBusWriteByte(void* correlator, const SDeviceId& deviceId, int command, int value);
    void requestPmBusWriteWord(void* correlator, const SDeviceId& deviceId, int command, int value);
    void requestPmBusWriteDoubleWord(
        void* correlator, const SDeviceId& deviceId, int command, int value);
    void requestPmBusWriteByteArray(
        void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value);
    void requestDelay(void* correlator, int delayMs);

    // Cancelling: the GUI records the correlator of a request to cancel; the
    // OTP loops compare it with their own after each step.
    void cancel(void* correlator);
    void setCancelledCorrelator(void* correlator);
    void* cancelledCorrelator() const;
    // Takes the mark away when it is still the correlator's.
    void clearCancelled(void* correlator);

    // Logs a failed operation: "<operation> failed with error: <error>".
    static void logError(const QString& operation, const QString& error);

    // Writes the state dump to the log.
    void show();

    // Marks an operation that writes one-time memory or firmware while it
    // runs: at exit its thread is not terminated; the operation is cancelled
    // and ends at its next cancel point. Once the thread has been given up for
    // termination, no such operation starts: error becomes "Operation
    // cancelled".
    class CriticalScope {
    public:
        CriticalScope(void* correlator, QString& error);
        ~CriticalScope();
        CriticalScope(const CriticalScope&) = delete;
        CriticalScope& operator=(const CriticalScope&) = delete;

    private:
        bool m_entered = false;
    };

    // At exit: when a critical operation runs, records its correlator as
    // cancelled and returns true.
    bool cancelCriticalOperation();
    // At exit, before terminating the thread: false (and the running critical
    // operation cancelled) while one runs; otherwise true, and no critical
    // operation starts any more.
    bool prepareForTermination();

signals:
    void stopRequest();
    void listBoardsQueue(void* correlator);
    void listBoardsDone(
        void* correlator, const QList<QString>& serialNumbers, const QString& error);
    void openBoardQueue(void* correlator, const QString& serialNumber, int i2cSpeedHz,
        bool controlPin, bool resetOnError);
    void openBoardDone(void* correlator, const QString& serialNumber, int i2cSpeedHz,
        bool controlPin, bool resetOnError, const QString& driverVersion,
        const QString& dongleVersion, const QString& error);
    void resetBoardQueue(void* correlator, const QString& serialNumber);
    void resetBoardDone(void* correlator, const QString& serialNumber, const QString& error);
    void closeBoardQueue(void* correlator, const QString& serialNumber);
    void closeBoardDone(void* correlator, const QString& serialNumber, const QString& error);
    void setI2cSpeedQueue(void* correlator, const QString& serialNumber, int i2cSpeedHz);
    void setI2cSpeedDone(
        void* correlator, const QString& serialNumber, int i2cSpeedHz, const QString& error);
    void setControlPinQueue(void* correlator, const QString& serialNumber, bool on);
    void setControlPinDone(
        void* correlator, const QString& serialNumber, bool on, const QString& error);
    void scanSlaveQueue(void* correlator, const SDeviceId& deviceId, bool alreadyPresent);
    void scanSlavesQueue(
        void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent);
    void scanSlaveDone(
        void* correlator, const SDeviceId& deviceId, bool alreadyPresent, const QString& error);
    void pmBusSendByteQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusSendByteDone(
        void* correlator, const SDeviceId& deviceId, int command, const QString& error);
    void pmBusReadByteQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadWordQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadDoubleWordQueue(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadDoubleWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadByteArrayQueue(
        void* correlator, const SDeviceId& deviceId, int command, int size);
    void pmBusReadByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
        const QByteArray& value, const QString& error);
    void pmBusWriteByteQueue(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteWordQueue(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteDoubleWordQueue(
        void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteDoubleWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteByteArrayQueue(
        void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value);
    void pmBusWriteByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
        const QByteArray& value, const QString& error);
    void delayQueue(void* correlator, int delayMs);
    void delayDone(void* correlator, int delayMs, const QString& error);

protected:
    PmBusWorker();

    // What instance() creates. A derived class installs its own from a static
    // initialiser in the file that defines its own instance(): whatever links
    // the derived class has it installed before main() runs. True when
    // installed (no worker exists yet).
    using Factory = PmBusWorker* (*)();
    static bool setInstanceFactory(Factory factory);

    void timerEvent(QTimerEvent* event) override;

private slots:
    void start();
    void stop();
    void listBoards(void* correlator);
    void openBoard(void* correlator, const QString& serialNumber, int i2cSpeedHz, bool controlPin,
        bool resetOnError);
    void resetBoard(void* correlator, const QString& serialNumber);
    void closeBoard(void* correlator, const QString& serialNumber);
    void setI2cSpeed(void* correlator, const QString& serialNumber, int i2cSpeedHz);
    void setControlPin(void* correlator, const QString& serialNumber, bool on);
    void scanSlave(void* correlator, const SDeviceId& deviceId, bool alreadyPresent);
    void scanSlaves(
        void* correlator, const QList<SDeviceId>& deviceIds, const QList<bool>& alreadyPresent);
    void pmBusSendByte(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadByte(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadWord(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadDoubleWord(void* correlator, const SDeviceId& deviceId, int command);
    void pmBusReadByteArray(void* correlator, const SDeviceId& deviceId, int command, int size);
    void pmBusWriteByte(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteWord(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteDoubleWord(void* correlator, const SDeviceId& deviceId, int command, int value);
    void pmBusWriteByteArray(
        void* correlator, const SDeviceId& deviceId, int command, const QByteArray& value);
    void delay(void* correlator, int delayMs);

private:
    friend class ThreadManager; // connects its start signal to start()

    void* m_cancelledCorrelator = nullptr;
    int m_dumpTimer = 0;
    mutable QMutex m_cancelMutex;
    QElapsedTimer m_upTime;

    // The last open failure logged per adapter (PmBus thread only).
    QHash<QString, QString> m_openFailures;

    // Guarded by m_cancelMutex.
    int m_criticalDepth = 0;
    void* m_criticalCorrelator = nullptr;
    bool m_terminating = false;
};
