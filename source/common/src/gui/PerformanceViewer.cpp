#include "PerformanceViewer.h"

#include "TimingStatistics.h"

#include <QHeaderView>

PerformanceViewer::PerformanceViewer(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowTitle(tr("Performance Viewer"));
    setup();
    read();
    connect(pbRefresh, &QPushButton::clicked, this, &PerformanceViewer::read);
    connect(pbClose, &QPushButton::clicked, this, &QWidget::close);
    connect(leContextFilter, &QLineEdit::textChanged, this, &PerformanceViewer::filter);
}

void PerformanceViewer::setup()
{
    table->setVisible(true);
    table->setSortingEnabled(true);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setVisible(true);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels(
        { tr("Total (ms)"), tr("Average (ms)"), tr("Call Count"), tr("Context") });
    const int widths[] = { 100, 100, 100, 400 };
    for (int column = 0; column < 4; ++column)
        table->setColumnWidth(column, widths[column]);
    table->horizontalHeader()->setStretchLastSection(true);
}

void PerformanceViewer::read()
{
    const QList<STimingEntry> report = getTimingReport();
    table->setUpdatesEnabled(false);
    table->setRowCount(0);
    table->setSortingEnabled(false);
    for (const STimingEntry& entry : report) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto* total = new QTableWidgetItem(QStringLiteral("%1").arg(entry.totalMs, 9, 'f', 2));
        total->setToolTip(entry.samples);
        table->setItem(row, 0, total);
        table->setItem(
            row, 1, new QTableWidgetItem(QStringLiteral("%1").arg(entry.averageMs, 6, 'f', 2)));
        table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("%1").arg(entry.callCount, 6)));
        table->setItem(row, 3, new QTableWidgetItem(entry.context));
    }
    table->setSortingEnabled(true);
    table->setUpdatesEnabled(true);
    table->resizeRowsToContents();
    table->resizeColumnsToContents();
    filter();
}

void PerformanceViewer::filter()
{
    const QString text = leContextFilter->text();
    table->setUpdatesEnabled(false);
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* context = table->item(row, 3);
        const bool shown
            = text.isEmpty() || (context && context->text().contains(text, Qt::CaseInsensitive));
        table->setRowHidden(row, !shown);
    }
    table->setUpdatesEnabled(true);
}
