#pragma once

#include "SDeviceId.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

// One batch of PmBusManager requests for one device, each carrying the batch
// itself as its context: replies to other requesters, and to earlier batches,
// never reach it. The batch counts the replies still due. Once abandoned it
// passes nothing on and deletes itself when the last of them has arrived, so
// no later batch can take its address while a reply to it may still come.
//
// Requests are held until send(), which hands them to the PmBus thread
// together; there they are served one after the other, in the order made.
// Replies are sorted out on the PmBus thread and collected in an inbox; the
// batch's thread is woken once when the inbox fills and then takes every
// reply that has come, in order, without being woken again while it works
// through them. A handler that opens a local event loop holds back the
// batch's later replies until it returns.
class CalibrationRequests : public QObject {
    Q_OBJECT

public:
    explicit CalibrationRequests(const SDeviceId& device);
    ~CalibrationRequests() override;

    const SDeviceId& device() const { return m_device; }

    void readByte(int command);
    void readWord(int command);
    void writeByte(int command, int value);
    void readRegister(int address);
    void writeRegister(int address, int value, int mask);
    void delay(int delayMs);
    // Sends the requests held, in the order made.
    void send();

    // Replies still due (of requests sent or held).
    int pending() const { return m_pending; }

    // Sends what is held and stops passing replies on; the batch goes once
    // none is due.
    void abandon();
    // Abandons the batch a pointer holds, if any, and clears the pointer.
    static void abandon(QPointer<CalibrationRequests>& batch);

signals:
    void byteRead(int command, int value, const QString& error);
    void wordRead(int command, int value, const QString& error);
    void byteWritten(int command, int value, const QString& error);
    void registerRead(int address, int value, const QString& error);
    void registerWritten(int address, int value, int mask, const QString& error);
    void delayed(int delayMs, const QString& error);

private:
    enum class Kind { ByteRead, WordRead, ByteWritten, RegisterRead, RegisterWritten, Delayed };
    struct Request {
        Kind kind;
        int code; // command, register address or delay
        int value;
        int mask;
    };
    struct Reply : Request {
        QString error;
    };
    class Router;

    void hold(Kind kind, int code, int value = 0, int mask = 0);
    // On the PmBus thread: starts the operation of a request.
    static void serve(void* context, const SDeviceId& device, const Request& request);
    // Passes on the replies in the inbox, until it is empty.
    void deliver();
    // True when the reply is to be passed on.
    bool take();
    void pass(const Reply& reply);

    SDeviceId m_device;
    std::vector<Request> m_held;
    // Replies come in here on the PmBus thread (under the router's lock).
    std::vector<Reply> m_inbox;
    bool m_woken = false;
    // The replies being passed on; kept to reuse its storage.
    std::vector<Reply> m_taken;
    int m_pending = 0;
    bool m_abandoned = false;
};
