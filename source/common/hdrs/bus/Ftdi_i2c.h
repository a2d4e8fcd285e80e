#pragma once

// The USB-to-I2C adapter driver: free functions over the D2XX interface.
// An adapter is named by its USB serial number, a device by its 7-bit bus
// address. Every function reports failure as text in `error` (empty on
// success; callers pass an empty string in).

#include "D2xx.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// One FTDI device found by the enumeration.
struct DeviceInfo {
    int type = FT_DEVICE_UNKNOWN;
    quint32 id = 0; // vendor id << 16 | product id
    QString serialNumber;
    QString description;

    bool operator==(const DeviceInfo& other) const;
    bool operator!=(const DeviceInfo& other) const { return !(*this == other); }
    // An FT232R USB UART (0403:6001) whose serial number starts with "RM6COM".
    bool isSupported() const;
};

// Adapters.
void ftdiI2cListDevices(QList<QString>& serialNumbers, QString& error);
void ftdiI2cOpenDevice(const QString& serialNumber, int i2cSpeedHz, bool controlPin,
    QString& driverVersion, QString& dongleVersion, QString& error, bool resetOnError);
void ftdiI2cOpenDevice(const QString& serialNumber, int i2cSpeedHz, bool controlPin, QString& error,
    bool resetOnError);
void ftdiI2cCloseDevice(const QString& serialNumber, QString& error);
void ftdiI2cResetDevice(const QString& serialNumber, QString& error);
bool ftdiI2cIsDeviceOpen(const QString& serialNumber);
void ftdiI2cIsDeviceInErrorState(const QString& serialNumber, bool& inErrorState, QString& error);
void ftdiI2cSetI2cSpeed(const QString& serialNumber, int speedHz, QString& error);
void ftdiI2cSetSpeed(FT_HANDLE handle, int speedHz, QString& error);
void ftdiI2cGetI2cSpeed(const QString& serialNumber, int& speedHz, QString& error);
void ftdiI2cSetControlPin(const QString& serialNumber, bool on, QString& error);
void ftdiI2cGetControlPin(const QString& serialNumber, bool& on, QString& error);

// The communications switch: while disabled, listing reports no adapter.
void ftdiI2cEnable();
void ftdiI2cDisable();
bool ftdiI2cIsEnabled();

QString ftdiI2cGetLibraryVersion();

// Command statistics: transfers per PMBus command code, and the codes in the
// order of their first use. Snapshots, safe to take from any thread.
QMap<uchar, int> ftdiI2cCommandsUsed();
QList<char> ftdiI2cCommandsUsedOrder();

// Base64 (standard alphabet, no padding) of the adapter protocol: decodes
// exactly `length` characters into out; returns the text just past them.
const char* ftdiI2cBase64Decode(const char* text, int length, char* out);

// Microseconds from the adapter clock.
qint64 getTimeStampUs();

// I2C and PMBus transfers. Values are little-endian on the bus; a value is
// stored only when its transfer succeeded. `retry` enables the retries of
// the adapter's NAK codes 32 to 35.
void ftdiI2cPmBusTxRx(const QString& serialNumber, char address, const char* tx, int txLen,
    char* rx, int rxLen, QString& error, bool retry);
void ftdiI2cPmBusSendByte(
    const QString& serialNumber, char address, int command, QString& error, bool retry);
void ftdiI2cPmBusReadByte(const QString& serialNumber, char address, int command, char& value,
    QString& error, bool retry);
void ftdiI2cPmBusWriteByte(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry);
void ftdiI2cPmBusReadWord(
    const QString& serialNumber, char address, int command, int& value, QString& error, bool retry);
void ftdiI2cPmBusWriteWord(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry);
void ftdiI2cPmBusReadDoubleWord(
    const QString& serialNumber, char address, int command, int& value, QString& error, bool retry);
void ftdiI2cPmBusWriteDoubleWord(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry);
void ftdiI2cPmBusReadQuadWord(const QString& serialNumber, char address, int command, qint64& value,
    QString& error, bool retry);
void ftdiI2cPmBusWriteQuadWord(const QString& serialNumber, char address, int command, qint64 value,
    QString& error, bool retry);
// data: the length byte followed by the block. With fewer than 2 bytes in,
// the length is read first; otherwise data.size() bytes are read.
void ftdiI2cPmBusReadByteArray(const QString& serialNumber, char address, int command,
    QByteArray& data, QString& error, bool retry);
void ftdiI2cPmBusWriteByteArray(const QString& serialNumber, char address, int command,
    const QByteArray& data, QString& error, bool retry);
void ftdiI2cPmBusReadString(const QString& serialNumber, char address, int command, char* text,
    int length, QString& error, bool retry);
void ftdiI2cPmBusReadBlock(const QString& serialNumber, char address, int command, int* words,
    int count, QString& error, bool retry);
void ftdiI2cPmBusWriteDataSequence(const QString& serialNumber, char address, const int* words,
    int count, uchar parameter, QString& error, bool retry);
void ftdiI2cPmBusWriteCommandSequence(const QString& serialNumber, char address, uchar command,
    const int* words, int count, QString& error, bool retry);
void ftdiI2cPmBusReadRegisterSequenceInternal(const QString& serialNumber, char address,
    const int* regAddresses, int* values, int count, QString& error, bool retry);
void ftdiI2cPmBusWriteRegisterSequenceInternal(const QString& serialNumber, char address,
    const int* regAddresses, const int* values, int count, QString& error, bool retry);
void ftdiI2cPmBusReadRegisterSequence(const QString& serialNumber, char address, int regAddress,
    int& value, QString& error, bool retry);
void ftdiI2cPmBusWriteRegisterSequence(const QString& serialNumber, char address, int regAddress,
    int value, QString& error, bool retry);

// Limits of one adapter exchange (the answer line must fit 256 bytes).
constexpr int ftdiI2cMaxReadBytes = 126;
constexpr int ftdiI2cMaxWriteBytes = 255;
constexpr int ftdiI2cMaxBlockDataBytes = 253;
constexpr int ftdiI2cMaxBlockWords = 94;
constexpr int ftdiI2cMaxRegisterReads = 47;
