#pragma once

#include "ReplyMailbox.h"
#include "SDeviceId.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <vector>

// Finds the devices on the bus of every open adapter. When an adapter is
// added, all scan addresses are probed back to back; afterwards a 10 ms tick
// probes one address on every adapter, walking the scan list in a cycle.
// Devices that start answering are announced with slaveAdded, those that stop
// (or whose adapter goes) with slaveRemoved. Lives on the "Slave Manager
// Thread"; the GUI thread only touches the suspended flag.
//
// A probe reply that changes nothing (an empty address still silent, a known
// device still answering) is not worth a wake-up of its own: it waits in a
// mailbox and is handled at the start of the next tick, before the tick looks
// at the outstanding probes, so the tick rule sees it as a reply that came
// just before the tick. Replies that add or remove a device, and every reply
// while probes are queued or no tick runs, are handled as they come.
class SlaveManager : public QObject {
    Q_OBJECT

public:
    static SlaveManager* instance();

    // One object per process through instance(); tests build their own.
    SlaveManager();

    // 9 to 119 without 12, 40, 55 and 97; or the fixed address and 15 when
    // the fixed-address setting is given.
    static QList<char> scanAddresses();
    // The address of a device running its bootloader.
    static char bootloaderAddress();

    void requestStop();
    void requestScanSlave(const SDeviceId& deviceId);
    void requestRemoveSlave(const SDeviceId& deviceId);

    void suspend();
    void resume();
    bool isSuspended() const;

    // Keeps an address of an adapter being scanned out of the scan (never 15).
    // For the slave manager's own thread.
    void doNotScanDevice(const SDeviceId& deviceId);

signals:
    void stopRequest();
    void scanSlaveRequest(SDeviceId deviceId);
    void removeSlaveRequest(SDeviceId deviceId);
    void slaveAdded(QString serialNumber, char address);
    void slaveRemoved(QString serialNumber, char address);

public slots:
    void start();
    void stop();
    void show();
    void boardAdded(const QString& serialNumber);
    void boardRemoved(const QString& serialNumber);
    void scanForSlaves();
    void scanSlaveDone(
        void* correlator, const SDeviceId& deviceId, bool alreadyPresent, const QString& error);
    void scanSlave(const SDeviceId& deviceId);
    void removeSlave(const SDeviceId& deviceId);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    qint64 now() const;
    void probe(const SDeviceId& deviceId, bool alreadyPresent);
    void logSlave(const char* what, const QString& serialNumber, char address) const;
    // Runs the scan timer exactly while started and an adapter is scanned.
    void updateScanTimer();

    struct SProbeReply {
        SDeviceId deviceId;
        bool alreadyPresent;
        QString error;
    };
    // The PMBus worker's reply, on the PmBus Manager thread.
    void takeProbeReply(
        void* correlator, const SDeviceId& deviceId, bool alreadyPresent, const QString& error);
    // Handles the replies waiting in the mailbox, oldest first.
    void handleProbeReplies();
    // Replies are handled as they come while probes are queued (each reply
    // sends the next) or no tick would take them.
    void updateReplyHandling();

    int m_outstandingProbes = 0;
    int m_scanTimer = 0;
    bool m_started = false;
    int m_dumpTimer = 0;
    qint64 m_lastScan = 0;
    qint64 m_clockStartUs = 0;
    QList<char> m_scanAddresses;
    QMap<QString, QSet<char>> m_excluded;
    QMap<QString, QSet<char>> m_knownSlaves;
    char m_currentAddress = 0;
    QList<SDeviceId> m_queued;
    std::atomic<bool> m_suspended { false };
    ReplyMailbox<SProbeReply> m_replies;
    std::vector<SProbeReply> m_takenReplies;
};
