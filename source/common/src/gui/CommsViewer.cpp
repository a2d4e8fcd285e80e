#include "CommsViewer.h"

#include "ui_CommsViewer.h"

#include "Globals.h"
#include "Helpers.h"
#include "Logger.h"
#include "MonitoringManager.h"
#include "Settings.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextStream>
#include <QTimer>

namespace {

// The command text of the adapter protocol without its line end.
QString commandText(const QByteArray& command)
{
    QByteArray text = command;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return QString::fromLatin1(text);
}

// A CSV field, quoted when it holds a separator, a quote or a line break.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

CommsViewer::CommsViewer(QWidget* parent) : QDockWidget(parent)
{
    // What the form gives the dock itself, known before the form exists.
    setObjectName(QStringLiteral("CommsViewer"));
    setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    connect(Logger::instance(), &Logger::signalCmd, this, &CommsViewer::whenCmdResponse);
}

CommsViewer::~CommsViewer()
{
    delete ui;
}

Ui::CommsViewer* CommsViewer::form() const
{
    if (!ui)
        const_cast<CommsViewer*>(this)->buildForm();
    return ui;
}

void CommsViewer::setVisible(bool visible)
{
    if (visible && !ui)
        buildForm();
    QDockWidget::setVisible(visible);
}

void CommsViewer::buildForm()
{
    ui = new Ui::CommsViewer;
    ui->setupUi(this);
    setup();
    const QList<SCommand> commands = std::move(pendingCommands);
    pendingCommands.clear();
    for (const SCommand& command : commands)
        appendRow(command);
    if (!commands.isEmpty() && ui->cTail->isChecked())
        ui->table->scrollToBottom();
    updateLineCount();
}

QString CommsViewer::prettyPrintHexString(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

void CommsViewer::setup()
{
    if (!ui) {
        buildForm();
        return;
    }
    const struct {
        const char* title;
        const char* tip;
    } columns[ColumnCount] = {
        { QT_TR_NOOP("Type"), QT_TR_NOOP("Adapter command letter") },
        { QT_TR_NOOP("Note"), QT_TR_NOOP("Response time-out of the command") },
        { QT_TR_NOOP("Tx"), QT_TR_NOOP("Command sent to the adapter") },
        { QT_TR_NOOP("Rx"), QT_TR_NOOP("Response bytes of the adapter") },
        { QT_TR_NOOP("DecodedTx"), QT_TR_NOOP("Command sent, decoded") },
        { QT_TR_NOOP("DecodedRx"), QT_TR_NOOP("Response, decoded") },
        { QT_TR_NOOP("Name (PmBus)"), QT_TR_NOOP("PMBus command name") },
        { QT_TR_NOOP("Tx (PmBus)"), QT_TR_NOOP("PMBus bytes written") },
        { QT_TR_NOOP("Rx (PmBus)"), QT_TR_NOOP("PMBus bytes read") },
        { QT_TR_NOOP("Error"), QT_TR_NOOP("Error reported for the command") },
    };
    QTableWidget* table = ui->table;
    table->setColumnCount(ColumnCount);
    for (int column = 0; column < ColumnCount; ++column) {
        auto* header = new QTableWidgetItem(tr(columns[column].title));
        header->setToolTip(tr(columns[column].tip));
        table->setHorizontalHeaderItem(column, header);
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);

    ui->cbView->clear();
    ui->cbView->addItem(tr("All traffic"), AllTraffic);
    ui->cbView->addItem(tr("Errors only"), ErrorsOnly);
    ui->cBulkMode->setChecked(ModeFlags::noBulk);
    when_MonitoringManager_updates();
    ui->cTail->setChecked(true);

    connect(
        ui->cbView, qOverload<int>(&QComboBox::currentIndexChanged), this, &CommsViewer::refreshUi);
    connect(ui->leFilter, &QLineEdit::textChanged, this, &CommsViewer::refreshUi);
    connect(this, &QDockWidget::topLevelChanged, this, &CommsViewer::refreshUi);
    MonitoringManager* monitoring = MonitoringManager::instance();
    connect(monitoring, &MonitoringManager::started, this,
        &CommsViewer::when_MonitoringManager_updates);
    connect(monitoring, &MonitoringManager::stopped, this,
        &CommsViewer::when_MonitoringManager_updates);
    updateLineCount();
}

bool CommsViewer::isRowShown(int row) const
{
    const QTableWidget* table = ui->table;
    if (ui->cbView->currentData().toInt() == ErrorsOnly) {
        const QTableWidgetItem* error = table->item(row, ErrorColumn);
        if (!error || error->text().isEmpty())
            return false;
    }
    const QString filter = ui->leFilter->text();
    if (filter.isEmpty())
        return true;
    for (int column = 0; column < ColumnCount; ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        if (item && item->text().contains(filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void CommsViewer::refreshUi()
{
    if (!ui)
        return;
    QTableWidget* table = ui->table;
    table->setUpdatesEnabled(false);
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHidden(row, !isRowShown(row));
    table->setUpdatesEnabled(true);
    updateLineCount();
}

void CommsViewer::on_cBulkMode_toggled()
{
    ModeFlags::noBulk = ui->cBulkMode->isChecked();
}

void CommsViewer::on_cMonitoring_toggled()
{
    if (ui->cMonitoring->isChecked())
        MonitoringManager::instance()->start();
    else
        MonitoringManager::instance()->stop();
}

void CommsViewer::when_MonitoringManager_updates()
{
    const QSignalBlocker blocker(ui->cMonitoring);
    ui->cMonitoring->setChecked(MonitoringManager::instance()->isRunning());
}

void CommsViewer::on_pbClearViewer_clicked()
{
    ui->table->setRowCount(0);
    updateLineCount();
}

void CommsViewer::on_pbExport_clicked()
{
    const QString filter = tr("CSV File (*.csv)");
    QString selected;
    QString fileName = QFileDialog::getSaveFileName(this, tr("Export communications"),
        lastExpFile_CommView, filter, &selected, getFileDialogOptions());
    if (fileName.isEmpty())
        return;
    fileName = appendFilterExtension(fileName, selected.isEmpty() ? filter : selected);
    lastExpFile_CommView = fileName;

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QMessageBox::warning(this, tr("Export Failed"),
            tr("Failed to open %1 for writing: %2").arg(fileName, file.errorString()));
        return;
    }
    QTextStream out(&file);
    const QTableWidget* table = ui->table;
    QStringList fields;
    for (int column = 0; column < ColumnCount; ++column)
        fields << csvField(table->horizontalHeaderItem(column)->text());
    out << fields.join(QLatin1Char(',')) << '\n';
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row))
            continue;
        fields.clear();
        for (int column = 0; column < ColumnCount; ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            fields << csvField(item ? item->text() : QString());
        }
        out << fields.join(QLatin1Char(',')) << '\n';
    }
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit())
        QMessageBox::warning(this, tr("Export Failed"),
            tr("Failed to write %1: %2").arg(fileName, file.errorString()));
}

void CommsViewer::whenCmdResponse(void* ftHandle, QByteArray command, QByteArray response,
    int responseLen, QString error, int errorCode, int responseTimeoutUs)
{
    Q_UNUSED(ftHandle)
    Q_UNUSED(responseLen)
    SCommand entry { command, response, error, errorCode, responseTimeoutUs };
    if (!ui) {
        if (pendingCommands.size() >= maxRows)
            pendingCommands.removeFirst();
        pendingCommands.append(std::move(entry));
        return;
    }
    appendRow(entry);
    if (ui->cTail->isChecked())
        scrollToBottomLater();
    updateLineCount();
}

void CommsViewer::scrollToBottomLater()
{
    // Scrolling lays the table out at once; a burst of commands is laid out
    // and scrolled once, when the events run.
    if (scrollPending)
        return;
    scrollPending = true;
    QTimer::singleShot(0, this, [this] {
        scrollPending = false;
        if (ui)
            ui->table->scrollToBottom();
    });
}

void CommsViewer::appendRow(const SCommand& command)
{
    QTableWidget* table = ui->table;
    if (table->rowCount() >= maxRows)
        table->removeRow(0);
    const int row = table->rowCount();
    table->insertRow(row);

    const QString tx = commandText(command.command);
    const auto set = [table, row](int column, const QString& text) {
        table->setItem(row, column, new QTableWidgetItem(text));
    };
    set(TypeColumn, tx.left(1));
    set(NoteColumn, tr("%1 us").arg(command.responseTimeoutUs));
    set(TxColumn, tx);
    set(RxColumn, prettyPrintHexString(command.response));
    set(ErrorColumn,
        command.error.isEmpty() ? QString()
            : (command.errorCode
                      ? QStringLiteral("%1 [%2]").arg(command.error).arg(command.errorCode)
                      : command.error));
    table->setRowHidden(row, !isRowShown(row));
}

void CommsViewer::updateLineCount()
{
    if (!ui)
        return;
    ui->lNumLines->setText(tr("#Lines %1").arg(ui->table->rowCount()));
}
