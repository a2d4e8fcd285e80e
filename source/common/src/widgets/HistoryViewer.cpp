#include "HistoryViewer.h"

#include "ui_HistoryViewer.h"

#include "CommonDataModel.h"
#include "DMTValue.h"
#include "DataModelHistory.h"
#include "GlobalModelRecords.h"
#include "Helpers.h"

#include <QHash>
#include <QTableWidget>

#include <algorithm>

namespace {

enum SummaryColumn { SummaryAbbrev, SummaryStart, SummaryCurrent };
enum FullColumn { FullAbbrev, FullBefore, FullAfter };

// Shown with infinity as its sign; the item keeps the raw text for undo.
QTableWidgetItem* textItem(const QString& text)
{
    auto* item = new QTableWidgetItem(replaceInfinity(text, false));
    item->setData(Qt::UserRole, text);
    return item;
}

bool differs(const SDataModelEdit& edit)
{
    return edit.oldText.compare(edit.newText, Qt::CaseInsensitive) != 0;
}

} // namespace

HistoryViewer::HistoryViewer(QWidget* parent) : QDockWidget(parent)
{
    // What the form gives the dock itself, known before the form exists.
    setObjectName(QStringLiteral("HistoryViewer"));
}

HistoryViewer::~HistoryViewer()
{
    delete ui;
}

void HistoryViewer::buildForm()
{
    ui = new Ui::HistoryViewer;
    ui->setupUi(this);
    ui->twSummary->setColumnCount(3);
    ui->twSummary->setHorizontalHeaderLabels({ tr("Parameter"), tr("Start"), tr("Current") });
    ui->twFull->setColumnCount(3);
    ui->twFull->setHorizontalHeaderLabels({ tr("Parameter"), tr("Before"), tr("After") });
    populateTable();
}

QTableWidget* HistoryViewer::summaryTable() const
{
    if (!ui)
        const_cast<HistoryViewer*>(this)->buildForm();
    return ui->twSummary;
}

QTableWidget* HistoryViewer::fullTable() const
{
    if (!ui)
        const_cast<HistoryViewer*>(this)->buildForm();
    return ui->twFull;
}

void HistoryViewer::setVisible(bool visible)
{
    if (visible && !ui)
        buildForm();
    QDockWidget::setVisible(visible);
}

void HistoryViewer::setup(DataModelBase* model)
{
    if (!model && currentGlobalModel)
        model = currentGlobalModel->dataModel;
    if (model != m_model) {
        disconnect(m_modelConnection);
        m_model = model;
        if (model) {
            m_modelConnection = connect(
                model, &DataModelBase::initialized, this, &HistoryViewer::followHistory);
        }
    }
    followHistory();
}

void HistoryViewer::followHistory()
{
    for (QMetaObject::Connection& connection : m_historyConnections)
        disconnect(connection);
    m_history = m_model ? m_model->history() : nullptr;
    if (m_history) {
        m_historyConnections[0] = connect(m_history, &DataModelHistory::signalCleared, this,
            &HistoryViewer::populateTable);
        m_historyConnections[1] = connect(m_history, &DataModelHistory::signalUpdatedSummary,
            this, &HistoryViewer::whenUpdatedSummary);
        m_historyConnections[2] = connect(m_history, &DataModelHistory::signalUpdatedFull, this,
            &HistoryViewer::whenUpdatedFull);
    }
    populateTable();
}

void HistoryViewer::populateTable()
{
    if (!ui)
        return;
    ui->twSummary->setRowCount(0);
    ui->twFull->setRowCount(0);
    if (!m_history)
        return;
    for (const SDataModelEdit& edit : m_history->edits()) {
        if (differs(edit))
            addSummaryRow(edit);
    }
    for (const SDataModelEdit& edit : m_history->order())
        addFullRow(edit);
}

void HistoryViewer::whenUpdatedSummary(SDataModelEdit* pDMEdit)
{
    if (!pDMEdit || !ui)
        return;
    removeSummaryRows(pDMEdit->abbrev);
    if (differs(*pDMEdit))
        addSummaryRow(*pDMEdit);
}

void HistoryViewer::whenUpdatedFull(SDataModelEdit* pDMEdit)
{
    if (pDMEdit && ui)
        addFullRow(*pDMEdit);
}

int HistoryViewer::firstSummaryRowNotBefore(const QString& abbrev) const
{
    // The summary is sorted by abbreviation, as the history keeps it.
    int low = 0;
    int high = ui->twSummary->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (ui->twSummary->item(middle, SummaryAbbrev)->text() < abbrev)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void HistoryViewer::removeSummaryRows(const QString& abbrev)
{
    const int first = firstSummaryRowNotBefore(abbrev);
    int end = first;
    while (end < ui->twSummary->rowCount()
        && ui->twSummary->item(end, SummaryAbbrev)->text() == abbrev)
        ++end;
    for (int row = end - 1; row >= first; --row)
        ui->twSummary->removeRow(row);
}

void HistoryViewer::addSummaryRow(const SDataModelEdit& edit)
{
    const int row = firstSummaryRowNotBefore(edit.abbrev);
    ui->twSummary->insertRow(row);
    ui->twSummary->setItem(row, SummaryAbbrev, new QTableWidgetItem(edit.abbrev));
    ui->twSummary->setItem(row, SummaryStart, textItem(edit.oldText));
    ui->twSummary->setItem(row, SummaryCurrent, textItem(edit.newText));
}

void HistoryViewer::addFullRow(const SDataModelEdit& edit)
{
    const int row = ui->twFull->rowCount();
    ui->twFull->insertRow(row);
    ui->twFull->setItem(row, FullAbbrev, new QTableWidgetItem(edit.abbrev));
    ui->twFull->setItem(row, FullBefore, textItem(edit.oldText));
    ui->twFull->setItem(row, FullAfter, textItem(edit.newText));
}

void HistoryViewer::on_pbUndo_clicked()
{
    if (!m_model)
        return;
    // Collected first: every set below rebuilds rows of the summary.
    QList<QPair<QString, QString>> starts;
    for (const QModelIndex& index : ui->twSummary->selectionModel()->selectedRows()) {
        starts.append({ ui->twSummary->item(index.row(), SummaryAbbrev)->text(),
            ui->twSummary->item(index.row(), SummaryStart)->data(Qt::UserRole).toString() });
    }
    // Set back in model order, where a value comes before what follows from
    // it: a nominal before the thresholds kept as percentages of it and the
    // ramp rates of its times. Set back after them, it would move them again
    // from the percentages and rates they recomputed against the edited
    // nominal.
    QHash<QString, int> position;
    const QList<DMTValue*> all = m_model->values(true, true);
    for (int i = all.size() - 1; i >= 0; --i)
        position.insert(all.at(i)->abbrev(), i);
    std::stable_sort(starts.begin(), starts.end(), [&position](const auto& a, const auto& b) {
        return position.value(a.first, -1) < position.value(b.first, -1);
    });
    for (const auto& start : qAsConst(starts)) {
        if (!m_model)
            return;
        if (DMTValue* value = m_model->find(start.first, true))
            value->setFromString(start.second);
    }
}
