#include "PmBusCommandAccess.h"

#include "Helpers.h"
#include "PmBusManager.h"

#include <QCoreApplication>

namespace PmBusCommandAccess {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PmBusCommandAccess", text);
}

Transfer numberTransfer(int size)
{
    switch (size) {
    case 1:
        return Transfer::Byte;
    case 2:
        return Transfer::Word;
    case 4:
        return Transfer::DoubleWord;
    default:
        return Transfer::Unsupported;
    }
}

QString withoutPrefix(const QString& text)
{
    QString digits = text;
    return digits.remove(QStringLiteral("0x")).trimmed();
}

QString maskOf(int hexDigits)
{
    return QStringLiteral("\\0\\x>%1;").arg(QString(hexDigits, QLatin1Char('H')));
}

QString hexDigits(quint64 value, int digits)
{
    if (digits <= 0)
        return QString();
    return QString::number(value, 16)
        .toUpper()
        .rightJustified(digits, QLatin1Char('0'))
        .right(digits);
}

} // namespace

Transfer readTransfer(int size, bool block)
{
    return block ? Transfer::Block : numberTransfer(size);
}

Transfer writeTransfer(int size, bool block)
{
    if (block)
        return Transfer::Block;
    return size == 0 ? Transfer::SendByte : numberTransfer(size);
}

int parseCode(const QString& text)
{
    bool ok = false;
    const uint code = withoutPrefix(text).toUInt(&ok, 16);
    return ok ? int(code) : 0;
}

int parseSize(const QString& text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok, 10);
    return ok ? size : 0;
}

int Write::word() const
{
    switch (transfer) {
    case Transfer::Byte:
        return int(value & 0xFF);
    case Transfer::Word:
        return int(value & 0xFFFF);
    case Transfer::DoubleWord:
        return int(quint32(value));
    default:
        return 0;
    }
}

Write encodeWrite(int code, int size, bool block, const QString& valueField)
{
    Write write;
    write.transfer = writeTransfer(size, block);
    bool ok = false;
    write.value = withoutPrefix(valueField).toULongLong(&ok, 16);
    if (!ok)
        write.value = 0;
    write.encoding.append(char(code & 0xFF));

    if (write.transfer == Transfer::Block) {
        write.valueText = withoutPrefix(valueField);
        for (int i = 0; i < write.valueText.size(); i += 2) {
            const uint byte = write.valueText.mid(i, 2).toUInt(&ok, 16);
            write.encoding.append(char(ok ? byte : 0));
        }
    } else if (write.transfer != Transfer::Unsupported) {
        write.valueText = hexDigits(write.value, size * 2);
        for (int i = 0; i < size; ++i)
            write.encoding.append(char((write.value >> (8 * i)) & 0xFF));
    }
    return write;
}

QString writeLogDetails(int code, const Write& write, bool withValue)
{
    const QString value
        = withValue ? QStringLiteral(", value 0x%1").arg(write.valueText) : QString();
    return QStringLiteral("[command %1%2] [pmbus encoding 0x%3]")
        .arg(toHexString(code, 2, true), value,
            QString::fromLatin1(write.encoding.toHex()).toUpper());
}

ReadText valueText(int value, int hexDigitCount, int exponent)
{
    const quint64 mask = hexDigitCount >= 8 ? 0xFFFFFFFFull : (1ull << (4 * hexDigitCount)) - 1;
    ReadText shown;
    shown.inputMask = maskOf(hexDigitCount);
    shown.text = QStringLiteral("0x") + hexDigits(quint64(quint32(value)) & mask, hexDigitCount);
    shown.toolTip = getQuickConversionsToolTip(value, exponent);
    return shown;
}

ReadText blockText(const QByteArray& reply)
{
    ReadText shown;
    if (reply.isEmpty())
        return shown;
    const int length = quint8(reply.at(0));
    const int count = length < reply.size() ? length : reply.size() - 1;
    const QByteArray data = reply.mid(1, count);

    const int end = data.indexOf('\0');
    const QString text = QString::fromLatin1(end < 0 ? data : data.left(end));
    const QString hex = QString::fromLatin1(data.toHex());
    bool printable = true;
    for (const QChar c : text)
        printable = printable && c.isPrint();

    shown.inputMask = maskOf((count + 1) * 2);
    shown.text
        = QStringLiteral("0x") + QString::fromLatin1(reply.left(count + 1).toHex()).toUpper();
    const QString none = QStringLiteral("<none>");
    shown.toolTip = printable ? tr("Block length %1, string value %2")
                                    .arg(QString::number(length), text.isEmpty() ? none : text)
                              : tr("Block length %1, hex value %2")
                                    .arg(QString::number(length), hex.isEmpty() ? none : hex);
    return shown;
}

bool queueRead(
    PmBusManager* bus, void* correlator, const SDeviceId& deviceId, int code, int size, bool block)
{
    switch (readTransfer(size, block)) {
    case Transfer::Block:
        bus->requestPmBusReadByteArray(correlator, deviceId, code, size + 1);
        return true;
    case Transfer::Byte:
        bus->requestPmBusReadByte(correlator, deviceId, code);
        return true;
    case Transfer::Word:
        bus->requestPmBusReadWord(correlator, deviceId, code);
        return true;
    case Transfer::DoubleWord:
        bus->requestPmBusReadDoubleWord(correlator, deviceId, code);
        return true;
    default:
        return false;
    }
}

bool queueWrite(PmBusManager* bus, void* correlator, const SDeviceId& deviceId, int code,
    const Write& write)
{
    switch (write.transfer) {
    case Transfer::Block:
        bus->requestPmBusWriteByteArray(correlator, deviceId, code, write.data());
        return true;
    case Transfer::SendByte:
        bus->requestPmBusSendByte(correlator, deviceId, code);
        return true;
    case Transfer::Byte:
        bus->requestPmBusWriteByte(correlator, deviceId, code, write.word());
        return true;
    case Transfer::Word:
        bus->requestPmBusWriteWord(correlator, deviceId, code, write.word());
        return true;
    case Transfer::DoubleWord:
        bus->requestPmBusWriteDoubleWord(correlator, deviceId, code, write.word());
        return true;
    default:
        return false;
    }
}

} // namespace PmBusCommandAccess
