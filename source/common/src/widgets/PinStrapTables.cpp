#include "PinStrapTables.h"

#include "CommonDataModel.h"
#include "DMWidgets.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>

#include <cmath>

namespace {

const int rowCount = 30;
const char* const cellWords[PinPageRules::ColumnCount]
    = { "Resistor", "VOutCmd", "VOutCmdPct", "VOutCmdInfo", "CompSel", "CompSca" };

template<class T>
T* row(const QList<T*>* list, int index)
{
    return list && index < list->size() ? list->at(index) : nullptr;
}

} // namespace

PinStrapTables::PinStrapTables(QObject* parent) : QObject(parent) { }

QString PinStrapTables::emptyText()
{
    return QStringLiteral("--");
}

QString PinStrapTables::cellName(const QTableWidget* table, int row, int column)
{
    return QStringLiteral("%1_%3_row%2")
        .arg(table->objectName())
        .arg(row)
        .arg(QLatin1String(cellWords[column]));
}

void PinStrapTables::setup(QTableWidget* table, CommonDataModel* model)
{
    using namespace PinPageRules;
    const QList<DMTDouble*>* resistors = model ? model->getResistorList(0) : nullptr;
    const QList<DMTDouble*>* vOutCmds = model ? &model->vOutCmdList : nullptr;
    const QList<DMTDouble*>* vOutPcts = model ? &model->vOutCmdPctList : nullptr;
    const QList<DMTString*>* vOutInfos = model ? &model->vOutCmdInfoList : nullptr;
    const QList<DMTDouble*>* compSels = model ? &model->compSelectionList : nullptr;
    const QList<DMTDouble*>* compScas = model ? &model->compScalingList : nullptr;
    auto unit = [](const DMTDouble* value) { return value ? value->units() : QString(); };

    const QStringList headers { resistors && !resistors->isEmpty() ? unit(resistors->first())
                                                                   : QString(),
        tr("VOut %1").arg(unit(row(vOutCmds, 0))), tr("VOut %1").arg(unit(row(vOutPcts, 0))),
        tr("VOut Information"), tr("Comp."), tr("M") };

    QTableWidgetItem* boldSource = table->horizontalHeaderItem(1);
    QFont bold = boldSource ? boldSource->font() : QFont();
    bold.setWeight(QFont::Bold);

    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels(headers);
    table->setSortingEnabled(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < ColumnCount; ++column) {
        table->setColumnWidth(column, 70);
        table->horizontalHeaderItem(column)->setFont(bold);
    }
    table->setColumnWidth(VOutCmdInfo, 200);

    const QList<DMTDouble*>* e96 = model ? model->getResistorList(1) : nullptr;
    const int rows = e96 ? e96->size() : rowCount;
    table->setRowCount(rows);
    table->setAlternatingRowColors(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QList<DMTString*> resistorTexts;
    for (int i = 0; i < rows; ++i) {
        table->setVerticalHeaderItem(i, new QTableWidgetItem(QString::number(i)));
        auto* resistorText = new DMTString(this);
        resistorText->init(nullptr, QString(), QString(), QString(), QString(), true, emptyText());
        resistorText->setSelfValidating(true);
        resistorTexts << resistorText;

        auto* resistor = new DMWLineEdit(table, resistorText);
        resistor->setReadOnly(true);
        auto* vOutCmd = new DMWLineEdit(table, row(vOutCmds, i));
        auto* vOutPct = new DMWLineEdit(table, row(vOutPcts, i));
        auto* vOutInfo = new DMWLabel(table, row(vOutInfos, i));
        vOutInfo->setAlignment(Qt::AlignCenter);
        auto* compSel = new DMWLineEdit(table, row(compSels, i));
        compSel->setReadOnly(true);
        auto* compSca = new DMWLineEdit(table, row(compScas, i));
        const QList<QWidget*> cells { resistor, vOutCmd, vOutPct, vOutInfo, compSel, compSca };
        for (int column = 0; column < ColumnCount; ++column) {
            QWidget* cell = cells.at(column);
            cell->setObjectName(cellName(table, i, column));
            if (auto* edit = qobject_cast<QLineEdit*>(cell))
                edit->setFrame(false);
            table->setCellWidget(i, column, cell);
        }
    }
    m_tables << table;
    m_resistorTexts << resistorTexts;
}

void PinStrapTables::fillResistorColumn(QTableWidget* table, const QList<DMTDouble*>* resistors)
{
    const int index = m_tables.indexOf(table);
    if (index < 0)
        return;
    const QList<DMTString*>& texts = m_resistorTexts.at(index);
    for (int i = 0; i < texts.size(); ++i) {
        const DMTDouble* resistor = row(resistors, i);
        texts.at(i)->setValue(resistor ? resistor->format(false, 0) : emptyText());
    }
}

void PinStrapTables::applyColumns(QTableWidget* table, const PinPageRules::Columns& columns)
{
    bool editing = false;
    for (int column = 0; column < PinPageRules::ColumnCount; ++column) {
        table->setColumnHidden(column, !columns[column]);
        editing = editing || (column != PinPageRules::Resistor && columns[column]);
    }
    for (int i = 0; i < table->rowCount(); ++i) {
        auto* resistor = qobject_cast<QLineEdit*>(table->cellWidget(i, PinPageRules::Resistor));
        table->setRowHidden(i, resistor && resistor->text() == emptyText());
    }
    table->setEnabled(editing);
}

void PinStrapTables::setVOutReadOnly(bool readOnly)
{
    for (QTableWidget* table : qAsConst(m_tables)) {
        for (int i = 0; i < table->rowCount(); ++i) {
            for (int column : { PinPageRules::VOutCmd, PinPageRules::VOutCmdPct }) {
                if (auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(i, column)))
                    edit->setReadOnly(readOnly);
            }
        }
    }
}

void PinStrapTables::highlightSelectedRows()
{
    const QString tag = QStringLiteral("; background-color: %1;").arg(QStringLiteral("Khaki"));
    for (QTableWidget* table : qAsConst(m_tables)) {
        QItemSelectionModel* selection = table->selectionModel();
        for (int i = 0; i < table->rowCount(); ++i) {
            const bool selected = selection && selection->isRowSelected(i, QModelIndex());
            for (int column = 0; column < PinPageRules::ColumnCount; ++column) {
                QWidget* cell = table->cellWidget(i, column);
                if (!cell)
                    continue;
                QString style = cell->styleSheet();
                style.remove(tag);
                if (selected)
                    style += tag;
                if (style != cell->styleSheet())
                    cell->setStyleSheet(style);
            }
        }
    }
}

void PinStrapTables::fitToContents(QTableWidget* table)
{
    const int frame = 2 * table->frameWidth();
    int width
        = table->verticalHeader()->isHidden() ? 0 : table->verticalHeader()->sizeHint().width();
    const QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        // A stretched last section has no width of its own yet.
        if (!table->isColumnHidden(column))
            width += qMax(table->columnWidth(column), header->sectionSizeHint(column));
    }
    int height = header->sizeHint().height();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            height += table->rowHeight(row);
    }
    table->setFixedSize(width + frame, height + frame);
}

const QList<DMTDouble*>* PinStrapTables::series(CommonDataModel* model, double type)
{
    if (!model || !std::isfinite(type) || std::abs(type) > 1e9)
        return nullptr;
    return model->getResistorList(int(std::trunc(type)));
}
