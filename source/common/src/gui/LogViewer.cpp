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

LogViewer::LogViewer(QWidget* parent) : QDockWidget(parent)
{
    // What the form gives the dock itself, known before the form exists.
    setObjectName(QStringLiteral("LogViewer"));
    setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
}

LogViewer::~LogViewer()
{
    delete ui;
}

Ui::LogViewer* LogViewer::form() const
{
    if (!ui)
        const_cast<LogViewer*>(this)->buildForm();
    return ui;
}

void LogViewer::setVisible(bool visible)
{
    if (visible && !ui)
        buildForm();
    QDockWidget::setVisible(visible);
}

void LogViewer::buildForm()
{
    ui = new Ui::LogViewer;
    ui->setupUi(this);
    // Stress testing the logger is not offered.
    ui->pbStressLog->setEnabled(false);
    if (isSetUp)
        setupTable();
    const QList<SLine> lines = std::move(pendingLines);
    pendingLines.clear();
    for (const SLine& line : lines)
        appendRow(line);
    updateLineCount();
}

void LogViewer::setup()
{
    isSetUp = true;
    connect(Logger::instance(), &Logger::signalLog, this, &LogViewer::addLog);
    if (ui)
        setupTable();
}

void LogViewer::setupTable()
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

    connect(ui->cDebug, &QCheckBox::toggled, this, &LogViewer::when_debug_toggled);
    when_debug_toggled();
}

void LogViewer::addLog(QDateTime dt, int type, SMessageLogContext context, QString msg)
{
    SLine line { dt, type, context, msg };
    if (!ui) {
        if (pendingLines.size() >= maxRows)
            pendingLines.removeFirst();
        pendingLines.append(std::move(line));
        return;
    }
    appendRow(line);
    updateLineCount();
}

void LogViewer::appendRow(const SLine& line)
{
    QTableWidget* table = ui->table;
    if (table->rowCount() >= maxRows)
        table->removeRow(0);
    const int row = table->rowCount();
    table->insertRow(row);

    const QString& msg = line.msg;
    auto* message = new QTableWidgetItem(msg.section(QLatin1Char('\n'), 0, 0)
        + (msg.contains(QLatin1Char('\n')) ? QStringLiteral(" ...") : QString()));
    message->setData(typeRole, line.type);
    if (msg.contains(QLatin1Char('\n')))
        message->setToolTip(msg);
    table->setItem(row, MessageColumn, message);
    table->setItem(row, TimeColumn,
        new QTableWidgetItem(line.dt.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))));
    table->setItem(row, TypeColumn, new QTableWidgetItem(Logger::messageTypeText(line.type)));
    table->setItem(row, CategoryColumn, new QTableWidgetItem(line.context.category));
    table->setItem(row, FileColumn, new QTableWidgetItem(line.context.file));
    table->setItem(row, LineColumn, new QTableWidgetItem(QString::number(line.context.line)));
    table->setItem(row, FunctionColumn, new QTableWidgetItem(line.context.function));
    table->setRowHidden(row, line.type == QtDebugMsg && !ui->cDebug->isChecked());
}

void LogViewer::when_debug_toggled()
{
    if (!ui)
        return;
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
    if (!ui)
        return;
    ui->lNumLines->setText(tr("#Lines %1").arg(ui->table->rowCount()));
}
