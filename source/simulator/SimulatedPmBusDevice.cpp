#include "SimulatedPmBusDevice.h"

#include "PmBusCommands.h"

#include <QJsonObject>

namespace {

using namespace PmBusCommands;

constexpr int transactionLogCapacity = 10000;

QByteArray littleEndian(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = 0; i < width; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

quint64 fromLittleEndian(const QByteArray& bytes)
{
    quint64 value = 0;
    for (int i = bytes.size() - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(i));
    return value;
}

// Whether a number fits `width` bytes, as an unsigned or a two's complement value.
bool fitsWidth(qint64 value, int width)
{
    if (width >= 8)
        return true;
    const qint64 span = qint64(1) << (8 * width);
    return value >= -span / 2 && value < span;
}

bool isObjectOrAbsent(const QJsonObject& config, const char* key, QString& error)
{
    const QJsonValue value = config.value(QLatin1String(key));
    if (value.isUndefined() || value.isObject())
        return true;
    error = QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key));
    return false;
}

QByteArray fitted(const QByteArray& bytes, int length)
{
    QByteArray out = bytes.left(length);
    if (out.size() < length)
        out.append(QByteArray(length - out.size(), char(0xFF)));
    return out;
}

} // namespace

SimulatedPmBusDevice::SimulatedPmBusDevice(const SimDeviceSetup& setup) : SimulatedDevice(setup) { }

int SimulatedPmBusDevice::widthOf(Kind kind)
{
    switch (kind) {
    case Kind::Byte:
        return 1;
    case Kind::Word:
    case Kind::ProcessCall:
        return 2;
    case Kind::DoubleWord:
        return 4;
    case Kind::QuadWord:
        return 8;
    default:
        return 0;
    }
}

bool SimulatedPmBusDevice::configure(QString& error)
{
    const QJsonObject config = setup().config;
    if (!configureCommands(config, error))
        return false;
    if (!isObjectOrAbsent(config, "registers", error))
        return false;
    const QJsonObject registers = config.value(QLatin1String("registers")).toObject();
    for (auto it = registers.begin(); it != registers.end(); ++it) {
        qint64 address = -1, value = 0;
        if (!simParseNumber(QJsonValue(it.key()), address) || address < 0 || address > 0xFFFF
            || !simParseNumber(it.value(), value) || !fitsWidth(value, address < 0x80 ? 2 : 4)) {
            error = QStringLiteral("invalid register entry \"%1\"").arg(it.key());
            return false;
        }
        setRegisterValue(int(address), quint32(value));
    }
    return true;
}

bool SimulatedPmBusDevice::configureCommands(const QJsonObject& config, QString& error)
{
    const QJsonValue unsupported = config.value(QLatin1String("unsupported"));
    if (!unsupported.isUndefined() && unsupported != QLatin1String("ones")
        && unsupported != QLatin1String("nak")) {
        error = QStringLiteral("\"unsupported\" \"%1\" is not ones or nak")
                    .arg(unsupported.toVariant().toString());
        return false;
    }
    m_nakUnsupported = unsupported == QLatin1String("nak");
    if (!isObjectOrAbsent(config, "commands", error))
        return false;
    const QJsonObject commands = config.value(QLatin1String("commands")).toObject();
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        qint64 code = -1;
        if (!simParseNumber(QJsonValue(it.key()), code) || code < 0 || code > 255) {
            error = QStringLiteral("invalid command code \"%1\"").arg(it.key());
            return false;
        }
        const QJsonObject entry = it.value().toObject();
        const QString type = entry.value(QLatin1String("type")).toString();
        Command command;
        command.writable = entry.value(QLatin1String("writable")).toBool(false);
        if (type == QLatin1String("send"))
            command.kind = Kind::SendByte;
        else if (type == QLatin1String("byte"))
            command.kind = Kind::Byte;
        else if (type == QLatin1String("word"))
            command.kind = Kind::Word;
        else if (type == QLatin1String("dword"))
            command.kind = Kind::DoubleWord;
        else if (type == QLatin1String("qword"))
            command.kind = Kind::QuadWord;
        else if (type == QLatin1String("block"))
            command.kind = Kind::Block;
        else if (type == QLatin1String("process"))
            command.kind = Kind::ProcessCall;
        else {
            error = QStringLiteral("command %1: unknown type \"%2\"").arg(it.key(), type);
            return false;
        }
        if (command.kind == Kind::Block) {
            QByteArray payload;
            const char* hexKey = entry.contains(QLatin1String("bytes")) ? "bytes"
                : entry.contains(QLatin1String("hex"))                  ? "hex"
                                                                        : nullptr;
            const QJsonValue hex = hexKey ? entry.value(QLatin1String(hexKey)) : QJsonValue();
            if (hexKey && (!hex.isString() || !simParseHex(hex.toString(), payload))) {
                error = QStringLiteral("command %1: \"%2\" is not hexadecimal")
                            .arg(it.key(), QLatin1String(hexKey));
                return false;
            }
            if (entry.contains(QLatin1String("bytes")))
                command.value = payload;
            else {
                if (!hexKey)
                    payload = entry.value(QLatin1String("text")).toString().toLatin1();
                if (payload.size() > 255) {
                    error = QStringLiteral("command %1: block of %2 bytes (at most 255)")
                                .arg(it.key())
                                .arg(payload.size());
                    return false;
                }
                command.value = char(payload.size()) + payload;
            }
        } else if (command.kind != Kind::SendByte) {
            qint64 value = 0;
            if (entry.contains(QLatin1String("value"))
                && !simParseNumber(entry.value(QLatin1String("value")), value)) {
                error = QStringLiteral("command %1: invalid value").arg(it.key());
                return false;
            }
            if (!fitsWidth(value, widthOf(command.kind))) {
                error = QStringLiteral("command %1: \"value\" does not fit %2 bytes")
                            .arg(it.key())
                            .arg(widthOf(command.kind));
                return false;
            }
            command.value = littleEndian(quint64(value), widthOf(command.kind));
            const QJsonObject responses = entry.value(QLatin1String("responses")).toObject();
            for (auto r = responses.begin(); r != responses.end(); ++r) {
                qint64 input = 0, output = 0;
                if (!simParseNumber(QJsonValue(r.key()), input)
                    || !simParseNumber(r.value(), output) || input < 0 || input > 0xFFFF
                    || output < 0 || output > 0xFFFF) {
                    error = QStringLiteral("command %1: invalid response").arg(it.key());
                    return false;
                }
                command.responses.insert(quint16(input), quint16(output));
            }
        }
        m_commands.insert(quint8(code), command);
    }
    return true;
}

void SimulatedPmBusDevice::noteTransaction(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        m_lastCommand = quint8(bytes.at(0));
    m_transactions.append(bytes);
    if (m_transactions.size() > transactionLogCapacity)
        m_transactions.removeFirst();
}

void SimulatedPmBusDevice::setCommand(quint8 code, const Command& command)
{
    m_commands.insert(code, command);
}

void SimulatedPmBusDevice::setRegisterValue(int address, quint32 value)
{
    m_registers.insert(address, address < 0x80 ? (value & 0xFFFF) : value);
}

I2cStatus SimulatedPmBusDevice::write(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return I2cStatus::Ack;
    noteTransaction(bytes);
    const quint8 code = quint8(bytes.at(0));
    const QByteArray data = bytes.mid(1);

    switch (code) {
    case MFR_ACCESS_MODE:
    case MFR_ADDRESS_POINTER:
        if (data.isEmpty())
            return I2cStatus::Ack;
        if (data.size() != 2)
            return I2cStatus::DataNak;
        (code == MFR_ACCESS_MODE ? m_accessMode : m_pointer) = int(fromLittleEndian(data));
        return I2cStatus::Ack;
    case MFR_WRITE_DATA:
        return data.isEmpty() ? I2cStatus::Ack : writeData(data);
    case MFR_READ_MODIFY_WRITE:
        return data.isEmpty() ? I2cStatus::Ack : readModifyWrite(data);
    case MFR_READ_DATA:
        return data.isEmpty() ? I2cStatus::Ack : I2cStatus::DataNak;
    default:
        break;
    }

    const auto it = m_commands.find(code);
    if (it == m_commands.end())
        return data.isEmpty() ? I2cStatus::Ack : I2cStatus::DataNak;
    Command& command = it.value();
    if (data.isEmpty()) {
        if (command.kind == Kind::SendByte) {
            ++m_sendCounts[code];
            sendByte(code);
        }
        return I2cStatus::Ack;
    }
    switch (command.kind) {
    case Kind::SendByte:
        return I2cStatus::DataNak;
    case Kind::ProcessCall:
        return data.size() == 2 ? I2cStatus::Ack : I2cStatus::DataNak;
    case Kind::Block:
        if (!command.writable || quint8(data.at(0)) != data.size() - 1)
            return I2cStatus::DataNak;
        command.value = data;
        return I2cStatus::Ack;
    default:
        if (!command.writable || data.size() != widthOf(command.kind))
            return I2cStatus::DataNak;
        command.value = data;
        return I2cStatus::Ack;
    }
}

I2cStatus SimulatedPmBusDevice::writeRead(const QByteArray& tx, int rxLen, QByteArray& rx)
{
    rx.clear();
    int code = m_lastCommand;
    QByteArray input;
    if (!tx.isEmpty()) {
        code = quint8(tx.at(0));
        input = tx.mid(1);
        const auto it = m_commands.constFind(quint8(code));
        const bool processCall = it != m_commands.constEnd() && it->kind == Kind::ProcessCall;
        if (!input.isEmpty() && !processCall) {
            const I2cStatus status = write(tx);
            if (status != I2cStatus::Ack)
                return status;
        } else {
            noteTransaction(tx);
        }
    }
    return read(code, input, rxLen, rx);
}

I2cStatus SimulatedPmBusDevice::read(int code, const QByteArray& input, int rxLen, QByteArray& rx)
{
    if (code == MFR_READ_DATA)
        return readData(rxLen, rx);
    const auto it = m_commands.constFind(quint8(qMax(code, 0)));
    if (code < 0 || it == m_commands.constEnd() || it->kind == Kind::SendByte) {
        if (m_nakUnsupported)
            return I2cStatus::DataNak;
        rx = QByteArray(rxLen, char(0xFF));
        return I2cStatus::Ack;
    }
    rx = fitted(answer(quint8(code), *it, input), rxLen);
    return I2cStatus::Ack;
}

QByteArray SimulatedPmBusDevice::answer(
    quint8 code, const Command& command, const QByteArray& input)
{
    Q_UNUSED(code)
    if (command.kind == Kind::ProcessCall && input.size() == 2) {
        const quint16 in = quint16(fromLittleEndian(input));
        if (command.responses.contains(in))
            return littleEndian(command.responses.value(in), 2);
    }
    return command.value;
}

void SimulatedPmBusDevice::sendByte(quint8 code)
{
    Q_UNUSED(code)
}

bool SimulatedPmBusDevice::registerIndex(int& address) const
{
    if (m_accessMode == Access16BitRegister) {
        if (m_pointer & 1)
            return false;
        address = m_pointer / 2;
        return address < 0x80;
    }
    if (m_accessMode == Access32BitRegister) {
        address = m_pointer;
        return address >= 0x80;
    }
    return false;
}

bool SimulatedPmBusDevice::loadRegister(int address, quint32& value)
{
    value = m_registers.value(address);
    return true;
}

bool SimulatedPmBusDevice::storeRegister(int address, quint32 value)
{
    setRegisterValue(address, value);
    return true;
}

I2cStatus SimulatedPmBusDevice::readData(int rxLen, QByteArray& rx)
{
    int address = 0;
    quint32 value = 0;
    if (!registerIndex(address) || !loadRegister(address, value))
        return I2cStatus::DataNak;
    const int width = m_accessMode == Access16BitRegister ? 2 : 4;
    rx = fitted(littleEndian(value, width), rxLen);
    return I2cStatus::Ack;
}

I2cStatus SimulatedPmBusDevice::writeData(const QByteArray& data)
{
    int address = 0;
    const int width = m_accessMode == Access16BitRegister ? 2 : 4;
    if (!registerIndex(address) || data.size() != width
        || !storeRegister(address, quint32(fromLittleEndian(data))))
        return I2cStatus::DataNak;
    return I2cStatus::Ack;
}

I2cStatus SimulatedPmBusDevice::readModifyWrite(const QByteArray& data)
{
    int address = 0;
    if (!registerIndex(address))
        return I2cStatus::DataNak;
    const quint64 raw = fromLittleEndian(data);
    quint32 value, mask;
    if (m_accessMode == Access16BitRegister && data.size() == 4) {
        value = quint32(raw & 0xFFFF);
        mask = quint32((raw >> 16) & 0xFFFF);
    } else if (m_accessMode == Access32BitRegister && data.size() == 8) {
        value = quint32(raw & 0xFFFFFFFFu);
        mask = quint32(raw >> 32);
    } else {
        return I2cStatus::DataNak;
    }
    quint32 current = 0;
    if (!loadRegister(address, current)
        || !storeRegister(address, (current & ~mask) | (value & mask)))
        return I2cStatus::DataNak;
    return I2cStatus::Ack;
}
