#pragma once

#include <QMetaType>
#include <QString>

// Names one device on the bus: the adapter it hangs on, its 7-bit bus address
// and its device type (0 until identified). Text form "serial:0xAA".
struct SDeviceId {
    QString serialNumber;
    char address = 0;
    int deviceType = 0;

    SDeviceId() = default;
    // Keeps the serial number up to its first colon, all 8 address bits and
    // the device type.
    SDeviceId(const QString& serialNumber, char address, int deviceType);

    // Replaces serial number and address by those of "serial:address"; the
    // address is hexadecimal when it carries "0x" (any case), else decimal, and
    // 0 when it is no number. The device type stays.
    void fromString(const QString& text);
    QString toString() const;
};

Q_DECLARE_METATYPE(SDeviceId)
