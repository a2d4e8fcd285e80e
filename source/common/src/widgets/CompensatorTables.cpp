#include "CompensatorTables.h"

#include "CompensatorRecord.h"
#include "DMWidgets.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>

namespace CompensatorTables {

namespace {

const int showRow = 4;

QList<DMTValue*> pidRow(CompensatorRecord& r, bool second)
{
    if (second)
        return { &r.KP_2, &r.KI_2, &r.KD_2, &r.FD_2 };
    return { &r.KP, &r.KI, &r.KD, &r.FD };
}

QList<DMTValue*> zpkRow(CompensatorRecord& r, bool second)
{
    if (second)
        return { &r.K_2, &r.FNC_2, &r.QC_2, &r.FZ1_2, &r.FZ2_2, &r.FD_2 };
    return { &r.K, &r.FNC, &r.QC, &r.FZ1, &r.FZ2, &r.FD };
}

QList<DMTValue*> results(CompensatorRecord& r)
{
    return { &r.Phase, &r.Gain, &r.FCross, &r.FCrit };
}

QString number(const DMTDouble& value)
{
    return QString::number(value.value(), 'g', 6);
}

QList<CompensatorRecord*> records(SCompComp& compensator)
{
    return { &compensator.ccmRecord, &compensator.trzRecord };
}

} // namespace

void fill(QTableWidget* pidInput, QTableWidget* zpkInput, QTableWidget* pidOutput,
    QTableWidget* zpkOutput, SCompComp& compensator)
{
    CompensatorRecord& ccm = compensator.ccmRecord;
    CompensatorRecord& trz = compensator.trzRecord;
    const QList<QList<DMTValue*>> pidRows
        = { pidRow(ccm, false), pidRow(ccm, true), pidRow(trz, false), pidRow(trz, true) };
    const QList<QList<DMTValue*>> zpkRows
        = { zpkRow(ccm, false), zpkRow(ccm, true), zpkRow(trz, false), zpkRow(trz, true) };
    for (const auto& [table, rows] :
        { std::make_pair(pidInput, pidRows), std::make_pair(zpkInput, zpkRows) }) {
        for (int row = 0; row < rows.size(); ++row) {
            for (int column = 0; column < rows.at(row).size(); ++column)
                table->setCellWidget(
                    row, column, new DMWLineEdit(nullptr, rows.at(row).at(column)));
        }
    }
    const QList<QList<DMTValue*>> columns = { results(ccm), results(trz) };
    for (QTableWidget* table : { pidOutput, zpkOutput }) {
        for (int column = 0; column < columns.size(); ++column) {
            for (int row = 0; row < columns.at(column).size(); ++row)
                table->setCellWidget(
                    row, column, new DMWLabel(nullptr, columns.at(column).at(row)));
            table->setCellWidget(showRow, column,
                new QPushButton(QCoreApplication::translate("CompensatorTables", "Show")));
        }
    }
}

QPushButton* showButton(QTableWidget* table, int column)
{
    return qobject_cast<QPushButton*>(table->cellWidget(showRow, column));
}

void showPhaseRows(QTableWidget* inputTable, int phaseCount)
{
    for (int row = 0; row < inputTable->rowCount(); ++row) {
        const QTableWidgetItem* header = inputTable->verticalHeaderItem(row);
        const bool firstSet = header && header->text().contains(QLatin1String("P0"));
        inputTable->setRowHidden(row, phaseCount == 1 && !firstSet);
    }
}

QString coefficientToolTip(const CompensatorRecord& r)
{
    return QStringLiteral("<u><b>ZPK format</b></u><br>  FNC = %1<br>   QC = %2<br>    K = %3<br>"
                          "  FZ1 = %4<br>  FZ2 = %5<br><br><u><b>PID format</b></u><br>"
                          "   KP = %6<br>   KI = %7<br>   KD = %8")
        .arg(number(r.FNC), number(r.QC), number(r.K), number(r.FZ1), number(r.FZ2), number(r.KP),
            number(r.KI), number(r.KD));
}

void enableButtons(const QList<QPushButton*>& calculateButtons,
    const QList<QTableWidget*>& outputTables, SCompComp& compensator, bool calculationMode)
{
    for (QPushButton* button : calculateButtons)
        button->setEnabled(calculationMode);
    const QList<CompensatorRecord*> columns = records(compensator);
    for (QTableWidget* table : outputTables) {
        for (int column = 0; column < columns.size(); ++column) {
            if (QPushButton* button = showButton(table, column))
                button->setEnabled(calculationMode
                    && columns.at(column)->MatlabCompCalcError.toString().isEmpty());
        }
    }
}

void setShowToolTips(const QList<QTableWidget*>& outputTables, SCompComp& compensator)
{
    const QList<CompensatorRecord*> columns = records(compensator);
    for (QTableWidget* table : outputTables) {
        for (int column = 0; column < columns.size(); ++column) {
            if (QPushButton* button = showButton(table, column))
                button->setToolTip(coefficientToolTip(*columns.at(column)));
        }
    }
}

} // namespace CompensatorTables
