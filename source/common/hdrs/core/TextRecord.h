#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Text records: one line of Base64 text carrying a compressed UTF-8 text with
// a CRC-16 and, for record types from 100 up, a keyed scrambling step.
//
// Record types in use: 0 log lines, 1 project files.
//
// All functions may be called from any thread.

// Encodes text as a record of the given type. Clears error; encoding cannot fail.
QString encryptText(const QString& text, int type, QString& error);

// Decodes a record written with the given type. Clears error, and sets it to the
// checksum message when the stored checksum does not match; the decoded text is
// returned all the same. A record whose text would exceed 16 MiB gives an
// empty text and the size message.
QString decryptText(const QString& record, int type, QString& error);

// Largest key version of the type, or 0 when the type has no key.
int getNewestKeyVersion(int type);

// Key of id ((type & 0xFF) << 8) | (version & 0xFF); empty when there is none.
QByteArray getKey(int type, int version);

// Key id (type in the high byte, version in the low byte) to key.
const QMap<quint16, QByteArray>& getKeyTable();

// CRC-16/X-25 (ISO 3309 frame check sequence) of the bytes.
quint16 textRecordChecksum(const QByteArray& bytes);
