#include "LogViewer.h"

#include "ui_LogViewer.h"

#include "PerformanceViewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QUrl>

namespace {

enum Column {
    MessageColumn,
    TimeColumn,
    TypeColumn,
    CategoryColumn,
    FileColumn,
    LineColumn,
    FunctionColumn,
    ColumnCount
};

// The type of a row is kept on its message cell.
constexpr int typeRole = Qt::UserRole;

bool openLocalFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

LogViewer::LogViewer(QWidget* parent) : QDockWidget(parent), ui(new Ui::LogViewer)
{
    ui->setupUi(this);
    // Stress testing the logger is not offered.
    ui->pbStressLog->setEnabled(false);
}

LogViewer::~LogViewer()
{
    delete ui;
}

void LogViewer::setup()
{
    QTableWidget* table = ui->table;
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels({ tr("Message"), tr("Time"), tr("Type"), tr("Category"),
        tr("File"), tr("Line"), tr("Function") });
    table->verticalHeader()->setVisible(false);
    table->setWordWrap(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(MessageColumn, 360);
    ui->lFileName->setText(QDir::toNativeSeparators(Logger::logFilePath()));

    connect(Logger::instance(), &Logger::signalLog, this, &LogViewer::addLog);
    connect(ui->cDebug, &QCheckBox::toggled, this, &LogViewer::when_debug_toggled);
    when_debug_toggled();
}

void LogViewer::addLog(QDateTime dt, int type, SMessageLogContext context, QString msg)
{
    QTableWidget* table = ui->table;
    if (table->rowCount() >= maxRows)
        table->removeRow(0);
    const int row = table->rowCount();
    table->insertRow(row);

    auto* message = new QTableWidgetItem(msg.section(QLatin1Char('\n'), 0, 0)
        + (msg.contains(QLatin1Char('\n')) ? QStringLiteral(" ...") : QString()));
    message->setData(typeRole, type);
    if (msg.contains(QLatin1Char('\n')))
        message->setToolTip(msg);
    table->setItem(row, MessageColumn, message);
    table->setItem(
        row, TimeColumn, new QTableWidgetItem(dt.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))));
    table->setItem(row, TypeColumn, new QTableWidgetItem(Logger::messageTypeText(type)));
    table->setItem(row, CategoryColumn, new QTableWidgetItem(context.category));
    table->setItem(row, FileColumn, new QTableWidgetItem(context.file));
    table->setItem(row, LineColumn, new QTableWidgetItem(QString::number(context.line)));
    table->setItem(row, FunctionColumn, new QTableWidgetItem(context.function));
    table->setRowHidden(row, type == QtDebugMsg && !ui->cDebug->isChecked());
    updateLineCount();
}

void LogViewer::when_debug_toggled()
{
    const bool showDebug = ui->cDebug->isChecked();
    QTableWidget* table = ui->table;
    table->setUpdatesEnabled(false);
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* message = table->item(row, MessageColumn);
        const bool debug = message && message->data(typeRole).toInt() == QtDebugMsg;
        table->setRowHidden(row, debug && !showDebug);
    }
    table->setUpdatesEnabled(true);
    updateLineCount();
}

void LogViewer::on_pbPerformance_clicked()
{
    PerformanceViewer viewer(nullptr);
    viewer.exec();
}

void LogViewer::on_pbOpenFolder_clicked()
{
    if (!openLocalFile(Logger::logDirPath()))
        QMessageBox::warning(this, tr("Log folder failed to open"),
            tr("Log folder failed to open: %1")
                .arg(QDir::toNativeSeparators(Logger::logDirPath())));
}

void LogViewer::on_pbOpenLog_clicked()
{
    if (!openLocalFile(Logger::logFilePath()))
        QMessageBox::warning(this, tr("Log file failed to open"),
            tr("Log file failed to open: %1").arg(QDir::toNativeSeparators(Logger::logFilePath())));
}

void LogViewer::on_pbClearViewer_clicked()
{
    ui->table->setRowCount(0);
    updateLineCount();
}

void LogViewer::on_pbResizeColumns_clicked()
{
    ui->table->resizeColumnsToContents();
}

void LogViewer::updateLineCount()
{
    ui->lNumLines->setText(tr("#Lines %1").arg(ui->table->rowCount()));
}
