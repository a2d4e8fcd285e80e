#pragma once

#include "AdapterSerial.h"
#include "BoardManager.h"
#include "D2xxBackend.h"
#include "Ftdi_i2cInternal.h"
#include "ManualAdapterClock.h"
#include "PmBusManager.h"
#include "SimulatedPmBusDevice.h"
#include "Simulation.h"
#include "SlaveManager.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtTest>

#include <atomic>

#include <unistd.h>

namespace bustest {

using vrctest::serial;

// Lets every worker manager finish what it has been sent so far (a few
// rounds, as replies send further requests).
inline void flushWorkers()
{
    for (int round = 0; round < 4; ++round)
        for (QObject* o : { static_cast<QObject*>(PmBusManager::instance()),
                 static_cast<QObject*>(BoardManager::instance()),
                 static_cast<QObject*>(SlaveManager::instance()) })
            QMetaObject::invokeMethod(
                o, [] {}, Qt::BlockingQueuedConnection);
}

// The three worker managers on threads of their own, for a test's life.
class WorkerThreads {
public:
    void start()
    {
        PmBusManager::instance()->moveToThread(&m_pmBus);
        BoardManager::instance()->moveToThread(&m_board);
        SlaveManager::instance()->moveToThread(&m_slave);
        m_pmBus.start();
        m_board.start();
        m_slave.start();
    }
    // True when every thread ended in time.
    bool stop()
    {
        BoardManager::instance()->requestStop();
        SlaveManager::instance()->requestStop();
        PmBusManager::instance()->requestStop();
        return m_board.wait(5000) && m_slave.wait(5000) && m_pmBus.wait(5000);
    }

private:
    QThread m_pmBus, m_board, m_slave;
};

// One tick of the adapter discovery, then of the slave scan, run on the
// workers' threads and waited for.
inline void tickBoardScan()
{
    QMetaObject::invokeMethod(BoardManager::instance(), &BoardManager::scanForBoards,
        Qt::BlockingQueuedConnection);
    flushWorkers();
}
inline void tickSlaveScan()
{
    QMetaObject::invokeMethod(SlaveManager::instance(), &SlaveManager::scanForSlaves,
        Qt::BlockingQueuedConnection);
    flushWorkers();
}

// Counts the queued calls an object receives: each one woke its thread.
class QueuedCallCounter : public QObject {
public:
    explicit QueuedCallCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

// A library with no device whose FT_Write blocks for good in a cancellation
// point, as a call stuck in the driver does.
class BlockingBackend : public D2xxBackend {
public:
    std::atomic<bool> entered { false };

    FT_STATUS write(FT_HANDLE, const void*, DWORD, DWORD*) override
    {
        entered = true;
        for (;;)
            ::pause();
    }
    FT_STATUS listDevices(DWORD* count) override
    {
        *count = 0;
        return FT_OK;
    }
    FT_STATUS getLibraryVersion(DWORD* version) override
    {
        *version = 0x00010203;
        return FT_OK;
    }
    FT_STATUS open(int, FT_HANDLE*) override { return FT_DEVICE_NOT_FOUND; }
    FT_STATUS openBySerialNumber(const char*, FT_HANDLE*) override { return FT_DEVICE_NOT_FOUND; }
    FT_STATUS close(FT_HANDLE) override { return FT_INVALID_HANDLE; }
    FT_STATUS read(FT_HANDLE, void*, DWORD, DWORD*) override { return FT_INVALID_HANDLE; }
    FT_STATUS setBaudRate(FT_HANDLE, ULONG) override { return FT_INVALID_HANDLE; }
    FT_STATUS setDataCharacteristics(FT_HANDLE, UCHAR, UCHAR, UCHAR) override
    {
        return FT_INVALID_HANDLE;
    }
    FT_STATUS setFlowControl(FT_HANDLE, USHORT, UCHAR, UCHAR) override { return FT_INVALID_HANDLE; }
    FT_STATUS setChars(FT_HANDLE, UCHAR, UCHAR, UCHAR, UCHAR) override { return FT_INVALID_HANDLE; }
    FT_STATUS purge(FT_HANDLE, ULONG) override { return FT_INVALID_HANDLE; }
    FT_STATUS setTimeouts(FT_HANDLE, ULONG, ULONG) override { return FT_INVALID_HANDLE; }
    FT_STATUS getQueueStatus(FT_HANDLE, DWORD*) override { return FT_INVALID_HANDLE; }
    FT_STATUS setEventNotification(FT_HANDLE, DWORD, void*) override { return FT_INVALID_HANDLE; }
    FT_STATUS setBitMode(FT_HANDLE, UCHAR, UCHAR) override { return FT_INVALID_HANDLE; }
    FT_STATUS getDeviceInfo(FT_HANDLE, FT_DEVICE*, DWORD*, char*, char*) override
    {
        return FT_INVALID_HANDLE;
    }
    FT_STATUS cyclePort(FT_HANDLE) override { return FT_INVALID_HANDLE; }
    FT_STATUS getDriverVersion(FT_HANDLE, DWORD*) override { return FT_INVALID_HANDLE; }
};

// A generic PMBus device at 0x40 with a few commands and registers.
inline QByteArray device40()
{
    return R"({ "address": "0x40",
        "commands": {
            "0x8B": { "type": "word", "value": "0x1234" },
            "0x21": { "type": "word", "value": 0, "writable": true },
            "0x98": { "type": "byte", "value": "0x22" },
            "0x99": { "type": "block", "text": "ACME" },
            "0x9A": { "type": "block", "bytes": "034142" },
            "0x03": { "type": "send" },
            "0xE0": { "type": "dword", "value": "0x89ABCDEF", "writable": true },
            "0xE1": { "type": "qword", "value": "0x0102030405060708", "writable": true },
            "0xE2": { "type": "block", "text": "", "writable": true },
            "0xD0": { "type": "process", "value": "0xFFFF", "responses": { "0x0001": "0x0100" } }
        },
        "registers": { "0x10": "0x1234", "0x11": "0x5678", "0x90": "0xCAFEF00D", "0x94": "0x00000001" } })";
}

inline QByteArray adapter(const QString& serial, const QByteArray& version = "Tarvell-Ver-1.10.0",
    const QByteArray& devices = device40(), const QByteArray& extra = "")
{
    return QStringLiteral(R"({ "serialNumber": "%1", "version": "%2", "devices": [ %3 ] %4 })")
        .arg(serial, QString::fromLatin1(version), QString::fromLatin1(devices),
            QString::fromLatin1(extra))
        .toLatin1();
}

inline QByteArray scenario(const QList<QByteArray>& adapters, const QByteArray& extra = "")
{
    QByteArray json = R"({ "seed": 7, "adapters": [ )";
    for (int i = 0; i < adapters.size(); ++i)
        json += (i ? ", " : "") + adapters.at(i);
    return json + " ] " + extra + " }";
}

inline SimFailure failure(SimFailure::Kind kind, const QString& match = QString(), int times = 1)
{
    SimFailure f;
    f.kind = kind;
    f.match = match;
    f.times = times;
    return f;
}

inline SimFailure raw(const QByteArray& bytes, const QString& match = QString(), int times = 1)
{
    SimFailure f = failure(SimFailure::Raw, match, times);
    f.bytes = bytes;
    return f;
}

inline SimFailure nak(int code, const QString& match = QString(), int times = 1)
{
    SimFailure f = failure(SimFailure::Nak, match, times);
    f.code = code;
    return f;
}

inline SimFailure d2xx(const QString& call, FT_STATUS status, int times = 1)
{
    SimFailure f = failure(SimFailure::D2xx, QString(), times);
    f.call = call;
    f.status = status;
    return f;
}

// Installs a simulated board and makes the driver forget the adapters of
// earlier fixtures; closes what is still open when it goes.
class BusFixture {
public:
    explicit BusFixture(const QByteArray& json) : sim(json) { resetDriver(); }

    ~BusFixture()
    {
        if (!sim.isValid())
            return;
        for (const QString& serial : sim.board().serialNumbers()) {
            QString error;
            ftdiI2cCloseDevice(serial, error);
        }
    }

    static void resetDriver()
    {
        QList<QString> serials;
        QString error;
        ftdiI2cDisable();
        ftdiI2cListDevices(serials, error);
        ftdiI2cEnable();
        ftdiI2cListDevices(serials, error);
        setInterCommandGapUs(2500);
    }

    QString open(const QString& serial, int speedHz = 100000, bool controlPin = false,
        bool resetOnError = false)
    {
        QString driverVersion, dongleVersion, error;
        ftdiI2cOpenDevice(
            serial, speedHz, controlPin, driverVersion, dongleVersion, error, resetOnError);
        return error;
    }

    QList<QByteArray> lines(const QString& serial) const
    {
        return sim.adapter(serial)->receivedLines();
    }

    void clearLines(const QString& serial) { sim.adapter(serial)->clearReceivedLines(); }

    void inject(const QString& serial, const SimFailure& f)
    {
        sim.adapter(serial)->injectFailure(f);
    }

    SimulationFixture sim;
};

// The simulated device at 0x40 of an adapter.
inline SimulatedPmBusDevice& device40(BusFixture& bus, const QString& serialNumber = serial)
{
    return static_cast<SimulatedPmBusDevice&>(*bus.sim.adapter(serialNumber)->device(0x40));
}

} // namespace bustest
