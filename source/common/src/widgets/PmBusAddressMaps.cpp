#include "PmBusAddressMaps.h"

#include "DMTDouble.h"
#include "Util.h"

#include <QtGlobal>

namespace PmBusAddressMaps {

QStringList strapTexts()
{
    return { QStringLiteral("GND"), QStringLiteral("AVDD18") };
}

QMap<int, int> withoutResistors(bool scheme8)
{
    if (scheme8)
        return { { 0, 0x40 }, { 1, 0x0E }, { 2, 0x70 }, { 3, 0x0F } };
    return { { 0, 0x40 }, { 1, 0x0F }, { 2, 0x30 }, { 3, 0x3F } };
}

QStringList resistorTexts(const QList<DMTDouble*>& resistors)
{
    QStringList texts;
    texts.reserve(resistors.size());
    for (const DMTDouble* resistor : resistors)
        texts << QStringLiteral("%1k").arg(resistor->format(false, resistor->value() <= 1 ? 3 : 1));
    return texts;
}

int resistorColumns(int resistorCount)
{
    return resistorCount > 0 ? qMin(128 / resistorCount, resistorCount) : 0;
}

QMap<int, int> withResistors(bool scheme8, int rows, int columns)
{
    QMap<int, int> addresses;
    const int cells = qMax(rows, 0) * qMax(columns, 0);
    for (int key = 0; key < cells; ++key)
        addresses.insert(key, scheme8 ? 2 * key : key);
    if (cells > 0)
        addresses[0] = 0x40;
    return addresses;
}

void fillTables(QTableWidget* withTable, QWidget* withNote, QTableWidget* withoutTable,
    QWidget* withoutNote, bool scheme8, const QList<DMTDouble*>* resistors)
{
    const QStringList rowTexts = resistors ? resistorTexts(*resistors) : QStringList();
    const int columns = resistorColumns(rowTexts.size());
    fillPmBusAddressTable(withTable, withNote, rowTexts, rowTexts.mid(0, columns),
        withResistors(scheme8, rowTexts.size(), columns));
    fillPmBusAddressTable(
        withoutTable, withoutNote, strapTexts(), strapTexts(), withoutResistors(scheme8));
}

} // namespace PmBusAddressMaps
