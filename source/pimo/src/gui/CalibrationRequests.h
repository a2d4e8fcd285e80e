#pragma once

#include "SDeviceId.h"

#include <QObject>
#include <QPointer>
#include <QString>

// One batch of PmBusManager requests for one device, each carrying the batch
// itself as its context: replies to other requesters, and to earlier batches,
// never reach it. The batch counts the replies still due. Once abandoned it
// passes nothing on and deletes itself when the last of them has arrived, so
// no later batch can take its address while a reply to it may still come.
class CalibrationRequests : public QObject {
    Q_OBJECT

public:
    explicit CalibrationRequests(const SDeviceId& device);

    const SDeviceId& device() const { return m_device; }

    void readByte(int command);
    void readWord(int command);
    void writeByte(int command, int value);
    void readRegister(int address);
    void writeRegister(int address, int value, int mask);
    void delay(int delayMs);

    // Replies still due.
    int pending() const { return m_pending; }

    // Stops passing replies on; the batch goes once none is due.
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
    // True when the reply is this batch's and is to be passed on.
    bool take(void* context);

    SDeviceId m_device;
    int m_pending = 0;
    bool m_abandoned = false;
};
