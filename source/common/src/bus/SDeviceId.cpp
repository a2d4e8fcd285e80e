#include "SDeviceId.h"

#include "Helpers.h"

#include <QStringList>

SDeviceId::SDeviceId(const QString& serialNumber, char address, int deviceType)
    : serialNumber(serialNumber.contains(QLatin1Char(':'))
            ? serialNumber.section(QLatin1Char(':'), 0, 0)
            : serialNumber)
    , address(address)
    , deviceType(deviceType)
{ }

void SDeviceId::fromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    serialNumber = parts.first();
    address = 0;
    if (parts.size() < 2)
        return;

    const QString& number = parts.at(1);
    bool ok = false;
    int value = 0;
    if (number.contains(QLatin1String("0x"), Qt::CaseInsensitive))
        value = number.toInt(&ok, 16);
    else
        value = number.toInt(&ok, 10);
    address = ok ? char(value & 0xFF) : 0;
}

QString SDeviceId::toString() const
{
    return QStringLiteral("%1:%2").arg(serialNumber, toHexString(address, 2, true));
}
