#pragma once

#include "BusTestSupport.h"
#include "SimulatedFamilyDevice.h"

#include <QSettings>

// The simulated Pimo and Belvanta devices driven through the adapter driver.
namespace familytest {

using bustest::serial;

// Where a family device answers while it runs its bootloader.
constexpr int bootloader = SimulatedFamilyDevice::bootloaderAddress;

// A Pimo device at 0x40 and a Belvanta device at 0x41; `fields` join the entry.
inline QByteArray pimo(const QByteArray& fields = QByteArray(), int address = 0x40)
{
    return QStringLiteral(R"({ "address": %1, "family": "pimo", "model": "RD5401P01",
        "revision": "RevA 01.02.70" %2 })")
        .arg(address)
        .arg(QString::fromLatin1(fields.isEmpty() ? QByteArray() : ", " + fields))
        .toLatin1();
}

inline QByteArray belvanta(const QByteArray& fields = QByteArray(), int address = 0x41)
{
    return QStringLiteral(R"({ "address": %1, "family": "belvanta", "model": "RM6430L02",
        "revision": "RevB 00.94.42" %2 })")
        .arg(address)
        .arg(QString::fromLatin1(fields.isEmpty() ? QByteArray() : ", " + fields))
        .toLatin1();
}

inline void setSecret(const QString& name, const QString& value)
{
    QSettings().setValue(QStringLiteral("secrets/") + name, value);
}

// An open adapter with simulated devices, and transfers that fail the test
// when they fail (the `try` forms return the error instead).
class Bench {
public:
    explicit Bench(const QByteArray& devices)
        : bus(bustest::scenario({ bustest::adapter(serial, "Tarvell-Ver-1.10.0", devices) }))
    {
        openError = bus.open(serial);
    }

    bool isValid() const { return bus.sim.isValid() && openError.isEmpty(); }
    QString problem() const { return bus.sim.isValid() ? openError : bus.sim.error(); }

    SimulatedFamilyDevice& device(int address)
    {
        return static_cast<SimulatedFamilyDevice&>(*bus.sim.adapter(serial)->device(address));
    }
    ManualAdapterClock& clock() { return bus.sim.clock(); }

    QString tryReadWord(int address, int code, int& value)
    {
        QString error;
        ftdiI2cPmBusReadWord(serial, char(address), code, value, error, false);
        return error;
    }
    int readWord(int address, int code)
    {
        int value = -1;
        check(tryReadWord(address, code, value));
        return value;
    }
    int readByte(int address, int code)
    {
        char value = 0;
        QString error;
        ftdiI2cPmBusReadByte(serial, char(address), code, value, error, false);
        check(error);
        return quint8(value);
    }
    int readDoubleWord(int address, int code)
    {
        int value = -1;
        QString error;
        ftdiI2cPmBusReadDoubleWord(serial, char(address), code, value, error, false);
        check(error);
        return value;
    }
    QString tryWriteWord(int address, int code, int value)
    {
        QString error;
        ftdiI2cPmBusWriteWord(serial, char(address), code, value, error, false);
        return error;
    }
    void writeWord(int address, int code, int value) { check(tryWriteWord(address, code, value)); }
    void writeByte(int address, int code, int value)
    {
        QString error;
        ftdiI2cPmBusWriteByte(serial, char(address), code, value, error, false);
        check(error);
    }
    void writeDoubleWord(int address, int code, int value)
    {
        QString error;
        ftdiI2cPmBusWriteDoubleWord(serial, char(address), code, value, error, false);
        check(error);
    }
    void sendByte(int address, int code)
    {
        QString error;
        ftdiI2cPmBusSendByte(serial, char(address), code, error, false);
        check(error);
    }
    // A block read with the length learnt first; the length byte is kept.
    QByteArray readBlock(int address, int code, int size = 0)
    {
        QByteArray data(size, 0);
        QString error;
        ftdiI2cPmBusReadByteArray(serial, char(address), code, data, error, false);
        check(error);
        return data;
    }
    QString tryReadRegister(int address, int regAddress, int& value)
    {
        QString error;
        ftdiI2cPmBusReadRegisterSequence(serial, char(address), regAddress, value, error, false);
        return error;
    }
    quint32 readRegister(int address, int regAddress)
    {
        int value = -1;
        check(tryReadRegister(address, regAddress, value));
        return quint32(value);
    }
    QString tryWriteRegister(int address, int regAddress, quint32 value)
    {
        QString error;
        ftdiI2cPmBusWriteRegisterSequence(
            serial, char(address), regAddress, int(value), error, false);
        return error;
    }
    void writeRegister(int address, int regAddress, quint32 value)
    {
        check(tryWriteRegister(address, regAddress, value));
    }
    QList<int> readWords(int address, int code, int count)
    {
        QVector<int> words(count, -1);
        QString error;
        ftdiI2cPmBusReadBlock(serial, char(address), code, words.data(), count, error, false);
        check(error);
        return words.toList();
    }
    void writeCommandSequence(int address, int code, const QList<int>& words)
    {
        QString error;
        ftdiI2cPmBusWriteCommandSequence(serial, char(address), uchar(code),
            words.toVector().constData(), words.size(), error, false);
        check(error);
    }
    void writeDataSequence(int address, const QList<int>& words)
    {
        QString error;
        ftdiI2cPmBusWriteDataSequence(
            serial, char(address), words.toVector().constData(), words.size(), 0, error, false);
        check(error);
    }

    // Test failures inside helpers are recorded here and checked by the caller.
    QStringList failures;
    bustest::BusFixture bus;
    QString openError;

private:
    void check(const QString& error)
    {
        if (!error.isEmpty())
            failures << error;
    }
};

} // namespace familytest
