#pragma once

#include "SimulatedDevice.h"

#include <QMap>

// A generic PMBus device: answers the commands of its table (send byte, byte,
// word, double word, quad word, block with its length byte first, process
// call) and gives access to its controller registers through the
// manufacturer commands. Reads of a command it does not know return 0xFF
// bytes (a block length of 255), unless the scenario asks it to refuse them.
//
// Scenario entry:
//   { "address": "0x40", "family": "generic", "unsupported": "ones" | "nak",
//     "commands": { "0x8B": { "type": "word", "value": "0x1234", "writable": false },
//                   "0x99": { "type": "block", "text": "ACME" },         (or "hex")
//                   "0x9A": { "type": "block", "bytes": "0441424344" },  (length byte included)
//                   "0x03": { "type": "send" },
//                   "0xD0": { "type": "process", "value": 0, "responses": { "0x0001": "0x0100" } }
//                   },
//     "registers": { "0x10": "0x1234", "0x90": "0x00000048" } }
// Registers below 0x80 are 16-bit (addressed as 2 x a in the pointer), the
// others 32-bit (addressed as a).
class SimulatedPmBusDevice : public SimulatedDevice {
public:
    enum class Kind { SendByte, Byte, Word, DoubleWord, QuadWord, Block, ProcessCall };

    struct Command {
        Kind kind = Kind::Word;
        QByteArray value; // little-endian bytes; a block holds its length byte first
        bool writable = false;
        QMap<quint16, quint16> responses; // process call: input word -> answer
    };

    explicit SimulatedPmBusDevice(const SimDeviceSetup& setup);

    bool configure(QString& error) override;
    I2cStatus write(const QByteArray& bytes) override;
    I2cStatus writeRead(const QByteArray& tx, int rxLen, QByteArray& rx) override;

    void setCommand(quint8 code, const Command& command);
    void setCommands(const QMap<quint8, Command>& commands) { m_commands = commands; }
    const QMap<quint8, Command>& commands() const { return m_commands; }
    bool hasCommand(quint8 code) const { return m_commands.contains(code); }
    Command command(quint8 code) const { return m_commands.value(code); }
    QByteArray value(quint8 code) const { return m_commands.value(code).value; }
    int sendCount(quint8 code) const { return m_sendCounts.value(code); }

    quint32 registerValue(int address) const { return m_registers.value(address); }
    void setRegisterValue(int address, quint32 value);
    int accessMode() const { return m_accessMode; }
    int addressPointer() const { return m_pointer; }

    // The written bytes of the most recent transactions (at most 10000), in order.
    const QList<QByteArray>& transactions() const { return m_transactions; }
    void clearTransactions() { m_transactions.clear(); }

    static int widthOf(Kind kind);

protected:
    // Reads "commands" (and "unsupported") of the scenario entry into the table.
    bool configureCommands(const QJsonObject& config, QString& error);

    // One register of the access modes 8 and 2; false refuses the access.
    virtual bool loadRegister(int address, quint32& value);
    virtual bool storeRegister(int address, quint32 value);

    // Register access through the manufacturer commands. Families override
    // these for access modes of their own.
    virtual I2cStatus readData(int rxLen, QByteArray& rx);
    virtual I2cStatus writeData(const QByteArray& data);
    virtual I2cStatus readModifyWrite(const QByteArray& data);
    // A send-byte command of the table was received.
    virtual void sendByte(quint8 code);
    // The read part of a transaction, after its write part (`input` holds the
    // bytes written after the command code of a process call).
    virtual I2cStatus read(int code, const QByteArray& input, int rxLen, QByteArray& rx);
    // Records the written bytes of a transaction that the subclass handles itself.
    void noteTransaction(const QByteArray& bytes);
    int lastCommand() const { return m_lastCommand; }
    // The bytes a read of a table command answers with.
    virtual QByteArray answer(quint8 code, const Command& command, const QByteArray& input);

    QMap<int, quint32> m_registers;
    int m_accessMode = 0;
    int m_pointer = 0;

    bool registerIndex(int& address) const;

private:
    QMap<quint8, Command> m_commands;
    QMap<quint8, int> m_sendCounts;
    QList<QByteArray> m_transactions;
    int m_lastCommand = -1;
    bool m_nakUnsupported = false;
};
