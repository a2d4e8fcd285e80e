#pragma once

#include "ReplyMailbox.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

// Keeps the open USB-to-I2C adapters in step with those plugged in: lists
// them every 100 ms through PmBusWorker, opens new ones, resets those in
// their error state, closes those gone, and announces them with boardAdded
// and boardRemoved. Lives on the "Board Manager Thread"; the GUI thread reads
// and writes the I2C clock, the open list and the control-pin and version
// tables through the accessors, which lock.
//
// A list reply that finds the open adapters as they are and none in its error
// state changes nothing: it waits in a mailbox for the next tick, which handles
// it before deciding whether to list again (as if it had come just before the
// tick). Every other reply is handled as it comes.
class BoardManager : public QObject {
    Q_OBJECT

public:
    static BoardManager* instance();

    // One object per process through instance(); tests build their own.
    BoardManager();

    void requestStop();

    void setI2cSpeed(int hz);
    int i2cSpeed() const;
    QList<QString> openBoards() const;
    void setControlPin(const QString& serialNumber, bool on);
    // An adapter without an entry gets the entry false.
    bool controlPin(const QString& serialNumber);
    // An adapter without an entry gets an empty entry.
    QString driverVersion(const QString& serialNumber);
    QString dongleVersion(const QString& serialNumber);

signals:
    void stopRequest();
    void boardAdded(QString serialNumber);
    void boardRemoved(QString serialNumber);

public slots:
    void start();
    void stop();
    void show();
    void scanForBoards();
    void listBoardsDone(
        void* correlator, const QList<QString>& serialNumbers, const QString& error);
    void openBoardDone(void* correlator, const QString& serialNumber, int i2cSpeedHz,
        bool controlPin, bool resetOnError, const QString& driverVersion,
        const QString& dongleVersion, const QString& error);
    void resetBoardDone(void* correlator, const QString& serialNumber, const QString& error);
    void closeBoardDone(void* correlator, const QString& serialNumber, const QString& error);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Milliseconds since construction, on the adapter clock.
    qint64 now() const;
    bool isOpen(const QString& serialNumber) const;

    struct SListReply {
        QList<QString> serialNumbers;
        QString error;
        qint64 time; // when it came
    };
    // The PMBus worker's reply, on the PmBus Manager thread.
    void takeListReply(
        void* correlator, const QList<QString>& serialNumbers, const QString& error);
    // Whether a listing leaves nothing to do: the open adapters are listed,
    // no other is, and none is in its error state.
    bool changesNothing(const QList<QString>& serialNumbers) const;
    void handleListReplies();
    void handleListReply(const SListReply& reply);

    int m_i2cSpeedHz = 100000;
    int m_outstandingLists = 0;
    int m_scanTimer = 0;
    int m_dumpTimer = 0;
    qint64 m_lastScan = 0;
    qint64 m_clockStartUs = 0;
    QList<QString> m_openBoards;
    QMap<QString, qint64> m_discoveryTimes;
    QMap<QString, qint64> m_resetTimes;
    QMap<QString, bool> m_controlPins;
    QMap<QString, QString> m_driverVersions;
    QMap<QString, QString> m_dongleVersions;

    // Guards the members the GUI thread reaches: the I2C clock, the open list,
    // the control-pin and the version tables.
    mutable QMutex m_mutex;
    ReplyMailbox<SListReply> m_replies;
};
