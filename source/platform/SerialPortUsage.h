#pragma once

#include <QString>
#include <QtGlobal>

// Whether the kernel's serial port of a USB adapter is in use by another
// program, so that the adapter is not taken away from it.

// The serial port ("ttyUSB0") that the kernel's driver made for the USB
// interface whose sysfs folder is given (e.g. /sys/bus/usb/devices/1-2:1.0);
// empty when there is none.
QString kernelSerialPortOf(const QString& interfaceFolder);

// The sysfs folder of interface 0 of the USB device at the given bus and port
// path (the port numbers from the root hub down).
QString usbInterfaceFolder(int bus, const quint8* ports, int portCount,
    const QString& sysfsRoot = QStringLiteral("/sys/bus/usb/devices"));

// Whether a process other than ownPid has /dev/<port> open, as far as the
// process table under procRoot shows (other users' processes may be hidden).
bool isSerialPortOpenElsewhere(
    const QString& port, qint64 ownPid, const QString& procRoot = QStringLiteral("/proc"));
