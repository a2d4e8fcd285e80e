#pragma once

#include <QList>

class QPushButton;
class QTableWidget;
class QString;
struct CompensatorRecord;
struct SCompComp;

// The coefficient and result tables of a compensator editor. The input tables
// hold the first (P0 rows) and second (Pn rows) coefficient sets of the
// steady-state and transient records, in PID or in zero-pole-gain form; the
// result tables show both records' margins and frequencies in their columns
// and a "Show" button below each.
namespace CompensatorTables {

// Puts a bound widget into every cell and a "Show" button under each
// result column.
void fill(QTableWidget* pidInput, QTableWidget* zpkInput, QTableWidget* pidOutput,
    QTableWidget* zpkOutput, SCompComp& compensator);

// The "Show" button of a result table's column (0 steady state, 1
// transient), or null.
QPushButton* showButton(QTableWidget* table, int column);

// With one phase only the rows of the first set ("P0") show.
void showPhaseRows(QTableWidget* inputTable, int phaseCount);

// The first set of a record in both forms, for the "Show" buttons.
QString coefficientToolTip(const CompensatorRecord& record);

// The calculate buttons follow the calculation mode; a "Show" button needs
// it and a record without a calculation error.
void enableButtons(const QList<QPushButton*>& calculateButtons,
    const QList<QTableWidget*>& outputTables, SCompComp& compensator, bool calculationMode);

// The tool tips of the "Show" buttons of the result tables.
void setShowToolTips(const QList<QTableWidget*>& outputTables, SCompComp& compensator);

} // namespace CompensatorTables
