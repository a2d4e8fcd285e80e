#pragma once

#include <QList>
#include <QMap>
#include <QStringList>

class DMTDouble;
class QTableWidget;
class QWidget;

// The PMBus addresses the ADDR0 (rows) and ADDR1 (columns) straps select, as
// maps from the cell key column * rows + row to the address; scheme8 is the
// eight-value scheme of bit 3 of the general feature word.
namespace PmBusAddressMaps {

// Straps without resistors: each pin tied to GND or AVDD18.
QStringList strapTexts();
QMap<int, int> withoutResistors(bool scheme8);

// Straps through the resistors of a series: one row per value, "%1k".
QStringList resistorTexts(const QList<DMTDouble*>& resistors);
// As many columns as the 128 addresses leave room for, at most one per value;
// none without values.
int resistorColumns(int resistorCount);
QMap<int, int> withResistors(bool scheme8, int rows, int columns);

// Both tables and their reserved-address notes; the resistor table uses the
// given series (E8 with scheme8, else E12). A missing or empty series gives
// an empty table.
void fillTables(QTableWidget* withTable, QWidget* withNote, QTableWidget* withoutTable,
    QWidget* withoutNote, bool scheme8, const QList<DMTDouble*>* resistors);

} // namespace PmBusAddressMaps
