#pragma once

#include "PinPageRules.h"

#include <QList>
#include <QObject>
#include <QString>

class CommonDataModel;
class DMTDouble;
class DMTString;
class QTableWidget;
class QWidget;

// The thirty-row pin-strap tables of a "Pin" page: per row the strap
// resistor and five cells bound to the model's row parameters (VOut command
// absolute and in percent, VOut information, compensator and its scaling).
// The cell widgets are named "<table>_<cell word>_row<row>".
class PinStrapTables : public QObject {
    Q_OBJECT

public:
    explicit PinStrapTables(QObject* parent);

    // Lays out the table and binds its cells to the model's rows; with no
    // model the cells stay unbound.
    void setup(QTableWidget* table, CommonDataModel* model);
    const QList<QTableWidget*>& tables() const { return m_tables; }

    // The resistor column shows the series' values, "--" past its end or
    // without a series.
    void fillResistorColumn(QTableWidget* table, const QList<DMTDouble*>* resistors);
    // Shows the given columns; hides the rows without a resistor; the table
    // is enabled while it shows more than the resistor column.
    void applyColumns(QTableWidget* table, const PinPageRules::Columns& columns);
    // The VOut cells of every table.
    void setVOutReadOnly(bool readOnly);
    // The cells of the selected rows carry the highlight colour.
    void highlightSelectedRows();

    // The model's resistors of a series type (the value's integer part);
    // null for a type outside the series.
    static const QList<DMTDouble*>* series(CommonDataModel* model, double type);
    // Without scroll bars a table takes the room of its visible rows and
    // columns.
    static void fitToContents(QTableWidget* table);

    static QString cellName(const QTableWidget* table, int row, int column);
    static QString emptyText();

private:
    QList<QTableWidget*> m_tables;
    QList<QList<DMTString*>> m_resistorTexts; // per table, per row
};
