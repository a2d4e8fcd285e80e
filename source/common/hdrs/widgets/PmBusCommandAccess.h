#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class PmBusManager;
struct SDeviceId;

// The raw PMBus access of the command pages, without widgets: which
// transaction a size and the block flag ask for, the bytes of a write and the
// texts a reply is shown with.
namespace PmBusCommandAccess {

enum class Transfer { Nothing, SendByte, Byte, Word, DoubleWord, Block, Unsupported };

// A read: the block flag gives a block read; otherwise 1, 2 or 4 bytes, and
// every other size (0 included) is unsupported.
Transfer readTransfer(int size, bool block);
// A write: the block flag gives a block write; otherwise 0 a send byte, 1, 2
// or 4 bytes, every other size unsupported.
Transfer writeTransfer(int size, bool block);

// The code field ("0x" and hexadecimal digits) and the size field (decimal);
// 0 when they do not parse.
int parseCode(const QString& text);
int parseSize(const QString& text);

struct Write {
    Transfer transfer = Transfer::Unsupported;
    quint64 value = 0; // the value field as a number
    QString valueText; // the digits the write sends, without "0x"
    QByteArray encoding; // the code byte, then the data bytes as sent
    // The data word of a byte, word or double-word write.
    int word() const;
    // The bytes after the code byte: what a block write sends.
    QByteArray data() const { return encoding.mid(1); }
};

// A write of the code with the value field's text. A block takes the field's
// digits two by two from the left (an odd last digit is a byte of its own);
// a number takes its size low-order bytes, least significant first. An
// unsupported size gives no value text and only the code byte.
Write encodeWrite(int code, int size, bool block, const QString& valueField);

// Queues the read of the command with the panel's size and block flag;
// false, with nothing queued, for a size no read takes.
bool queueRead(PmBusManager* bus, void* correlator, const SDeviceId& deviceId, int code,
    int size, bool block);
// Queues an encoded write; false, with nothing queued, for an unsupported one.
bool queueWrite(PmBusManager* bus, void* correlator, const SDeviceId& deviceId, int code,
    const Write& write);

// "[command 0x21, value 0x1234] [pmbus encoding 0x213412]" without the value
// part unless withValue is set.
QString writeLogDetails(int code, const Write& write, bool withValue);

// The read-value field of a reply.
struct ReadText {
    QString text;
    QString inputMask;
    QString toolTip;
};

// A byte, word or double word (2, 4 or 8 hex digits) with the quick
// conversions of its low 16 bits under the VOUT_MODE exponent.
ReadText valueText(int value, int hexDigits, int exponent);

// A block read's bytes, count byte first. The count byte (0 to 255) names the
// data length; when fewer bytes came, all that came are shown. An empty reply
// gives an empty text.
ReadText blockText(const QByteArray& reply);

} // namespace PmBusCommandAccess
