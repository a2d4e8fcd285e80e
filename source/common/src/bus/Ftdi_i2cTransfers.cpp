// The adapter driver's transfers: the PMBus and register-sequence commands
// built on the command exchange, and the Base64 codec of their data.
#include "Ftdi_i2cInternal.h"

#include "Globals.h"
#include "Helpers.h"
#include "PmBusCommands.h"

#include <cstring>

namespace {

const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using namespace PmBusCommands;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "ir_AANNN", "iw_AANNN<hex>" or "iq_AATTRR<hex>" (hex lower case, NNN decimal).
// Built by hand rather than printed: every probe of the slave scan sends one.
QByteArray transferCommand(char address, const char* tx, int txLen, int rxLen)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray command;
    command.reserve(9 + 2 * txLen);
    const auto hex = [&](int value) {
        command.append(digits[(value >> 4) & 0x0F]).append(digits[value & 0x0F]);
    };
    const auto decimal = [&](int value) {
        command.append(char('0' + value / 100)).append(char('0' + value / 10 % 10));
        command.append(char('0' + value % 10));
    };
    if (txLen == 0) {
        command.append("ir_");
        hex(uchar(address));
        decimal(rxLen & 0xFF);
        return command;
    }
    if (rxLen == 0) {
        command.append("iw_");
        hex(uchar(address));
        decimal(txLen & 0xFF);
    } else {
        command.append("iq_");
        hex(uchar(address));
        hex(txLen & 0xFF);
        hex(rxLen & 0xFF);
    }
    for (int i = 0; i < txLen; ++i)
        hex(uchar(tx[i]));
    return command;
}

QByteArray base64Text(const QByteArray& bytes)
{
    ScopedData<char> text(quint32((4 * bytes.size() + 2) / 3));
    const int n = base64Encode(bytes.constData(), bytes.size(), text.data());
    return QByteArray(text.data(), n);
}

int base64Length(int byteCount)
{
    return (4 * byteCount + 2) / 3;
}

QByteArray littleEndian(quint64 value, int width)
{
    QByteArray bytes(width, Qt::Uninitialized);
    for (int i = 0; i < width; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

quint64 fromLittleEndian(const char* bytes, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | uchar(bytes[i]);
    return value;
}

// A command whose answer is Base64 text of byteCount bytes and "=".
void readBase64Answer(FT_HANDLE handle, const QByteArray& command, int byteCount, char* bytes,
    const char* function, QString& error, bool retry)
{
    const int chars = base64Length(byteCount);
    ScopedData<char> answer(quint32(chars + 1));
    issueCmd(handle, command.constData(), answer.data(), chars + 1, error, retry);
    if (!error.isEmpty())
        return;
    if (answer.data()[chars] != '=') {
        error = QStringLiteral("%1: response not properly terminated").arg(QLatin1String(function));
        return;
    }
    base64Decode(answer.data(), chars, bytes);
}

// One register-sequence read command for count register words.
void readRegisterCommand(const QString& serialNumber, char address, char letter,
    const QList<int>& words, int* values, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    const int count = words.size();
    if (count > ftdiI2cMaxRegisterReads) {
        error = QStringLiteral("ftdiI2cPmBusReadRegisterSequenceInternal: register count (%1) "
                               "exceeds the maximum (%2)")
                    .arg(count)
                    .arg(ftdiI2cMaxRegisterReads);
        return;
    }
    QByteArray wordBytes;
    for (int word : words)
        wordBytes += littleEndian(quint64(word), 2);
    const QByteArray command = formatted("i%cd%02x%02x", letter, uchar(address), uchar(count))
        + base64Text(wordBytes) + '=';
    ScopedData<char> bytes(quint32(4 * count));
    readBase64Answer(handle, command, 4 * count, bytes.data(),
        "ftdiI2cPmBusReadRegisterSequenceInternal", error, retry);
    if (!error.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        values[i] = int(fromLittleEndian(bytes.data() + 4 * i, 4));
}

// One register-sequence write command for count (word, value) records.
void writeRegisterCommand(const QString& serialNumber, char address, char letter,
    const QList<int>& words, const int* values, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    QByteArray records;
    for (int i = 0; i < words.size(); ++i)
        records += littleEndian(quint64(words.at(i)), 2) + littleEndian(quint32(values[i]), 4);
    const QByteArray command
        = formatted("i%cs%02x%02x", letter, uchar(address), uchar(words.size()))
        + base64Text(records) + '=';
    issueCmd(handle, command.constData(), nullptr, 0, error, retry);
}

} // namespace

int base64Encode(const void* data, int count, char* out)
{
    const auto* bytes = static_cast<const uchar*>(data);
    int n = 0;
    int i = 0;
    for (; i + 3 <= count; i += 3) {
        const quint32 v = (quint32(bytes[i]) << 16) | (quint32(bytes[i + 1]) << 8) | bytes[i + 2];
        out[n++] = base64Alphabet[(v >> 18) & 0x3F];
        out[n++] = base64Alphabet[(v >> 12) & 0x3F];
        out[n++] = base64Alphabet[(v >> 6) & 0x3F];
        out[n++] = base64Alphabet[v & 0x3F];
    }
    const int rest = count - i;
    if (rest == 1) {
        const quint32 v = quint32(bytes[i]) << 16;
        out[n++] = base64Alphabet[(v >> 18) & 0x3F];
        out[n++] = base64Alphabet[(v >> 12) & 0x3F];
    } else if (rest == 2) {
        const quint32 v = (quint32(bytes[i]) << 16) | (quint32(bytes[i + 1]) << 8);
        out[n++] = base64Alphabet[(v >> 18) & 0x3F];
        out[n++] = base64Alphabet[(v >> 12) & 0x3F];
        out[n++] = base64Alphabet[(v >> 6) & 0x3F];
    }
    return n;
}

const char* base64Decode(const char* text, int length, char* out)
{
    auto value = [](char c) -> quint32 {
        if (c >= 'A' && c <= 'Z')
            return quint32(c - 'A');
        if (c >= 'a' && c <= 'z')
            return quint32(c - 'a' + 26);
        if (c >= '0' && c <= '9')
            return quint32(c - '0' + 52);
        return c == '+' ? 62 : 63;
    };
    int n = 0;
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        const quint32 v = (value(text[i]) << 18) | (value(text[i + 1]) << 12)
            | (value(text[i + 2]) << 6) | value(text[i + 3]);
        out[n++] = char((v >> 16) & 0xFF);
        out[n++] = char((v >> 8) & 0xFF);
        out[n++] = char(v & 0xFF);
    }
    const int rest = length - i;
    if (rest >= 2) {
        quint32 v = (value(text[i]) << 18) | (value(text[i + 1]) << 12);
        if (rest == 3)
            v |= value(text[i + 2]) << 6;
        out[n++] = char((v >> 16) & 0xFF);
        if (rest == 3)
            out[n++] = char((v >> 8) & 0xFF);
    }
    return text + length;
}

const char* ftdiI2cBase64Decode(const char* text, int length, char* out)
{
    return base64Decode(text, length, out);
}

void ftdiI2cPmBusTxRx(const QString& serialNumber, char address, const char* tx, int txLen,
    char* rx, int rxLen, QString& error, bool retry)
{
    if (tx && txLen > 0)
        countCommand(tx[0]);
    if (rx && rxLen > 0)
        std::memset(rx, 0, size_t(rxLen));
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    // The answer line (ACK, two digits per byte, CR LF) must fit the receive
    // buffer, and the lengths travel as single bytes.
    if (rxLen < 0 || rxLen > ftdiI2cMaxReadBytes) {
        error = QStringLiteral("ftdiI2cPmBusTxRx: read length (%1) exceeds the maximum (%2)")
                    .arg(rxLen)
                    .arg(ftdiI2cMaxReadBytes);
        return;
    }
    if (txLen < 0 || txLen > ftdiI2cMaxWriteBytes) {
        error = QStringLiteral("ftdiI2cPmBusTxRx: write length (%1) exceeds the maximum (%2)")
                    .arg(txLen)
                    .arg(ftdiI2cMaxWriteBytes);
        return;
    }

    const QByteArray command = transferCommand(address, tx, txLen, rxLen);

    ScopedData<char> answer(quint32(2 * rxLen));
    issueCmd(handle, command.constData(), answer.data(), 2 * rxLen, error, retry);
    if (!error.isEmpty())
        return;
    const char* digits = answer.data();
    for (int i = 0; i < 2 * rxLen; ++i) {
        if (hexDigit(digits[i]) < 0) {
            error = QStringLiteral("ftdiI2cPmBusTxRx: Response invalid");
            return;
        }
    }
    for (int i = 0; i < rxLen; ++i)
        rx[i] = char((hexDigit(digits[2 * i]) << 4) | hexDigit(digits[2 * i + 1]));
}

void ftdiI2cPmBusSendByte(
    const QString& serialNumber, char address, int command, QString& error, bool retry)
{
    const char tx = char(command);
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadByte(
    const QString& serialNumber, char address, int command, char& value, QString& error, bool retry)
{
    const char tx = char(command);
    char rx = 0;
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, &rx, 1, error, retry);
    if (error.isEmpty())
        value = rx;
}

void ftdiI2cPmBusWriteByte(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry)
{
    const char tx[2] = { char(command), char(value & 0xFF) };
    ftdiI2cPmBusTxRx(serialNumber, address, tx, 2, nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadWord(
    const QString& serialNumber, char address, int command, int& value, QString& error, bool retry)
{
    const char tx = char(command);
    char rx[2];
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, rx, 2, error, retry);
    if (error.isEmpty())
        value = int(fromLittleEndian(rx, 2));
}

void ftdiI2cPmBusWriteWord(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry)
{
    const char tx[3] = { char(command), char(value & 0xFF), char((value >> 8) & 0xFF) };
    ftdiI2cPmBusTxRx(serialNumber, address, tx, 3, nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadDoubleWord(
    const QString& serialNumber, char address, int command, int& value, QString& error, bool retry)
{
    const char tx = char(command);
    char rx[4];
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, rx, 4, error, retry);
    if (error.isEmpty())
        value = int(quint32(fromLittleEndian(rx, 4)));
}

void ftdiI2cPmBusWriteDoubleWord(
    const QString& serialNumber, char address, int command, int value, QString& error, bool retry)
{
    const QByteArray tx = char(command) + littleEndian(quint32(value), 4);
    ftdiI2cPmBusTxRx(serialNumber, address, tx.constData(), tx.size(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadQuadWord(const QString& serialNumber, char address, int command, qint64& value,
    QString& error, bool retry)
{
    const char tx = char(command);
    char rx[8];
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, rx, 8, error, retry);
    if (error.isEmpty())
        value = qint64(fromLittleEndian(rx, 8));
}

void ftdiI2cPmBusWriteQuadWord(const QString& serialNumber, char address, int command, qint64 value,
    QString& error, bool retry)
{
    const QByteArray tx = char(command) + littleEndian(quint64(value), 8);
    ftdiI2cPmBusTxRx(serialNumber, address, tx.constData(), tx.size(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadByteArray(const QString& serialNumber, char address, int command,
    QByteArray& data, QString& error, bool retry)
{
    const char tx = char(command);
    if (data.size() < 2) {
        data.resize(1);
        ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, data.data(), 1, error, retry);
        if (!error.isEmpty())
            return;
        const int length = uchar(data.at(0));
        if (length == 255) {
            error = QStringLiteral("Invalid readByteArray. This can be the result of sending an "
                                   "unsupported command to the firmware.");
            data.clear();
            return;
        }
        int size = length + 1;
        if (uchar(command) == MFR_ID && length == 0x80)
            size = 5;
        if (size < 2)
            return;
        data.resize(size);
    }
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, data.data(), data.size(), error, retry);
}

void ftdiI2cPmBusWriteByteArray(const QString& serialNumber, char address, int command,
    const QByteArray& data, QString& error, bool retry)
{
    if (data.size() > ftdiI2cMaxBlockDataBytes) {
        // The length byte could not carry it.
        error = QStringLiteral("ftdiI2cPmBusWriteByteArray: data length (%1) exceeds the maximum "
                               "(%2)")
                    .arg(data.size())
                    .arg(ftdiI2cMaxBlockDataBytes);
        return;
    }
    QByteArray tx;
    tx.reserve(data.size() + 2);
    tx.append(char(command)).append(char(data.size() & 0xFF)).append(data);
    ftdiI2cPmBusTxRx(serialNumber, address, tx.constData(), tx.size(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusReadString(const QString& serialNumber, char address, int command, char* text,
    int length, QString& error, bool retry)
{
    const char tx = char(command);
    ScopedData<char> answer(quint32(qMax(0, length) + 1));
    ftdiI2cPmBusTxRx(serialNumber, address, &tx, 1, answer.data(), length + 1, error, retry);
    if (!error.isEmpty())
        return;
    const int indicator = static_cast<signed char>(answer.data()[0]);
    if (indicator != length) {
        error = QStringLiteral("ftdiI2cPmBusReadString: response length indicator (%1) not as "
                               "expected (%2)")
                    .arg(indicator)
                    .arg(length);
        return;
    }
    std::memcpy(text, answer.data() + 1, size_t(length));
}

void ftdiI2cPmBusReadBlock(const QString& serialNumber, char address, int command, int* words,
    int count, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    if (count < 0 || count > ftdiI2cMaxBlockWords) {
        // The answer line could not hold the words.
        error = QStringLiteral("ftdiI2cPmBusReadBlock: word count (%1) exceeds the maximum (%2)")
                    .arg(count)
                    .arg(ftdiI2cMaxBlockWords);
        return;
    }
    const QByteArray cmd
        = formatted("icd%02x%02x%02x", uchar(address), uchar(command), (2 * count) & 0xFF);
    ScopedData<char> bytes(quint32(2 * count));
    readBase64Answer(handle, cmd, 2 * count, bytes.data(), "ftdiI2cPmBusReadBlock", error, retry);
    if (!error.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        words[i] = int(fromLittleEndian(bytes.data() + 2 * i, 2));
}

void ftdiI2cPmBusWriteDataSequence(const QString& serialNumber, char address, const int* words,
    int count, uchar parameter, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += littleEndian(quint64(words[i]), 2);
    const QByteArray cmd
        = formatted("ius%02x%02x", uchar(address), parameter) + base64Text(data) + '=';
    issueCmd(handle, cmd.constData(), nullptr, 0, error, retry);
}

void ftdiI2cPmBusWriteCommandSequence(const QString& serialNumber, char address, uchar command,
    const int* words, int count, QString& error, bool retry)
{
    const FT_HANDLE handle = getHandle(serialNumber);
    if (!handle) {
        error = noHandleError(serialNumber);
        return;
    }
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += littleEndian(quint64(words[i]), 2);
    const QByteArray cmd
        = formatted("ics%02x%02x", uchar(address), command) + base64Text(data) + '=';
    issueCmd(handle, cmd.constData(), nullptr, 0, error, retry);
}

// Register addresses as the bulk ('b') commands take them: a register below
// 0x80 with bit 15 set, a higher one as its word address.
static QList<int> bulkRegisterWords(const int* regAddresses, int count)
{
    QList<int> words;
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int reg = regAddresses[i];
        words.append(reg < 0x80 ? reg + 0x8000 : reg >> 1);
    }
    return words;
}

// Calls run(first, end, high) for each run of registers on the same side of
// 0x80, in order, while no error is set.
template<typename Run>
static void forEachRegisterRun(const int* regAddresses, int count, const QString& error, Run run)
{
    int i = 0;
    while (i < count && error.isEmpty()) {
        const bool high = regAddresses[i] >= 0x80;
        int end = i;
        while (end < count && (regAddresses[end] >= 0x80) == high)
            ++end;
        run(i, end, high);
        i = end;
    }
}

void ftdiI2cPmBusReadRegisterSequenceInternal(const QString& serialNumber, char address,
    const int* regAddresses, int* values, int count, QString& error, bool retry)
{
    if (ModeFlags::noBulk) {
        for (int i = 0; i < count && error.isEmpty(); ++i) {
            const int reg = regAddresses[i];
            const bool cmc = reg < 0x80;
            ftdiI2cPmBusWriteWord(serialNumber, address, MFR_ACCESS_MODE,
                cmc ? Access16BitRegister : Access32BitRegister, error, retry);
            if (error.isEmpty())
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, cmc ? 2 * reg : reg, error, retry);
            int value = 0;
            if (error.isEmpty()) {
                if (cmc)
                    ftdiI2cPmBusReadWord(serialNumber, address, MFR_READ_DATA, value, error, retry);
                else
                    ftdiI2cPmBusReadDoubleWord(
                        serialNumber, address, MFR_READ_DATA, value, error, retry);
            }
            if (error.isEmpty())
                values[i] = value;
        }
        return;
    }

    if (isCurrentAdapterVersion(getDongleVersion(getHandle(serialNumber)))) {
        readRegisterCommand(serialNumber, address, 'b', bulkRegisterWords(regAddresses, count),
            values, error, retry);
        return;
    }

    // Older adapters: runs of registers of the same kind.
    forEachRegisterRun(regAddresses, count, error, [&](int i, int end, bool high) {
        if (high) {
            QList<int> words;
            for (int k = i; k < end; ++k)
                words.append(regAddresses[k]);
            readRegisterCommand(serialNumber, address, 'a', words, values + i, error, retry);
        } else {
            ftdiI2cPmBusWriteWord(
                serialNumber, address, MFR_ACCESS_MODE, Access16BitRegister, error, retry);
            for (int k = i; k < end && error.isEmpty(); ++k) {
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, 2 * regAddresses[k], error, retry);
                int value = 0;
                if (error.isEmpty())
                    ftdiI2cPmBusReadWord(serialNumber, address, MFR_READ_DATA, value, error, retry);
                if (error.isEmpty())
                    values[k] = value;
            }
        }
    });
}

void ftdiI2cPmBusWriteRegisterSequenceInternal(const QString& serialNumber, char address,
    const int* regAddresses, const int* values, int count, QString& error, bool retry)
{
    if (ModeFlags::noBulk) {
        for (int i = 0; i < count && error.isEmpty(); ++i) {
            const int reg = regAddresses[i];
            const bool cmc = reg < 0x80;
            ftdiI2cPmBusWriteWord(serialNumber, address, MFR_ACCESS_MODE,
                cmc ? Access16BitRegister : Access32BitRegister, error, retry);
            if (error.isEmpty())
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, cmc ? 2 * reg : reg, error, retry);
            if (error.isEmpty()) {
                if (cmc)
                    ftdiI2cPmBusWriteWord(
                        serialNumber, address, MFR_WRITE_DATA, values[i] & 0xFFFF, error, retry);
                else
                    ftdiI2cPmBusWriteDoubleWord(
                        serialNumber, address, MFR_WRITE_DATA, values[i], error, retry);
            }
        }
        return;
    }

    if (isCurrentAdapterVersion(getDongleVersion(getHandle(serialNumber)))) {
        writeRegisterCommand(serialNumber, address, 'b', bulkRegisterWords(regAddresses, count),
            values, error, retry);
        return;
    }

    forEachRegisterRun(regAddresses, count, error, [&](int i, int end, bool high) {
        if (high) {
            QList<int> words;
            for (int k = i; k < end; ++k)
                words.append(regAddresses[k]);
            writeRegisterCommand(serialNumber, address, 'a', words, values + i, error, retry);
        } else {
            ftdiI2cPmBusWriteWord(
                serialNumber, address, MFR_ACCESS_MODE, Access16BitRegister, error, retry);
            for (int k = i; k < end && error.isEmpty(); ++k) {
                ftdiI2cPmBusWriteWord(
                    serialNumber, address, MFR_ADDRESS_POINTER, 2 * regAddresses[k], error, retry);
                if (error.isEmpty())
                    ftdiI2cPmBusWriteWord(
                        serialNumber, address, MFR_WRITE_DATA, values[k] & 0xFFFF, error, retry);
            }
        }
    });
}

void ftdiI2cPmBusReadRegisterSequence(const QString& serialNumber, char address, int regAddress,
    int& value, QString& error, bool retry)
{
    int read = 0;
    ftdiI2cPmBusReadRegisterSequenceInternal(
        serialNumber, address, &regAddress, &read, 1, error, retry);
    if (error.isEmpty())
        value = read;
}

void ftdiI2cPmBusWriteRegisterSequence(const QString& serialNumber, char address, int regAddress,
    int value, QString& error, bool retry)
{
    ftdiI2cPmBusWriteRegisterSequenceInternal(
        serialNumber, address, &regAddress, &value, 1, error, retry);
}
