#include "ShowReconfig.h"

#include "DMTValue.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceTables.h"
#include "Globals.h"
#include "Helpers.h"
#include "OtpMap.h"
#include "PmBusCommands.h"
#include "PmBusManager.h"
#include "RomFileLayout.h"
#include "SDeviceInfo.h"

#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <QDebug>

namespace {

// The word a content cell showed when the table was built.
const int wordRole = Qt::UserRole + 1;

QString percent(double value)
{
    return QStringLiteral("%1%").arg(value, 0, 'f', 2);
}

QString hexWord(int value)
{
    return toHexString(value, 4, true);
}

// The field rows of a device's OTP map from `FirstFieldRow` on: one per word
// of every value of at least 16 bits, marked "+" when a record replaces it.
struct FieldRows {
    QStringList labels;
    QHash<int, int> rowOfAddress; // the first row of each address
};

FieldRows fieldRows(const OtpMapBase* map, const QSet<int>& reconfigured)
{
    FieldRows rows;
    if (!map) {
        return rows;
    }
    int row = ShowReconfig::FirstFieldRow;
    for (const OtpValue* value : map->values()) {
        if (value->bits() < 16) {
            continue;
        }
        for (int word = 0; word < value->wordCount(); ++word, ++row) {
            const int address = value->startAddress() + word;
            if (!rows.rowOfAddress.contains(address)) {
                rows.rowOfAddress.insert(address, row);
            }
            rows.labels << QStringLiteral("%1[%2] %3")
                               .arg(reconfigured.contains(address) ? QStringLiteral("+")
                                                                   : QStringLiteral("="),
                                   hexWord(address), value->name());
        }
    }
    return rows;
}

} // namespace

ShowReconfig::ShowReconfig(QWidget* parent, const SDeviceId* deviceId)
    : QDialog(parent), deviceId(deviceId ? *deviceId : SDeviceId())
{
    setupUi(this);
    setWindowTitle(tr("OTP Reconfiguration Memory Details"));

    cbView->addItem(tr("Good cells"), 0);
    cbView->addItem(tr("Bad cells"), 1);
    cbView->addItem(tr("All headers"), -1);
    cbView->setCurrentIndex(0);

    PmBusManager* pm = PmBusManager::instance();
    connect(pm, &PmBusManager::readOtpConfigDone, this, &ShowReconfig::otpReadConfigDone);
    connect(pm, &PmBusManager::jumpToApplicationDone, this, &ShowReconfig::jumpToApplicationDone);
    connect(pm, &PmBusManager::writeOtpDone, this, &ShowReconfig::writeOtpDone);

    connect(cbView, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ShowReconfig::filterView);
    connect(cbViewRow, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ShowReconfig::filterView);

    const bool expert = ModeFlags::expert;
    if (expert) {
        connect(table, &QTableWidget::cellDoubleClicked, this, &ShowReconfig::whenCellDoubleClicked);
        connect(table, &QTableWidget::cellChanged, this, &ShowReconfig::whenCellChanged);
    }
    pbJumpToApp->setVisible(expert);

    read();
}

void ShowReconfig::open(QWidget* page)
{
    qCritical().noquote() << tr("View Reconfig button has been clicked...");
    const Device* device = DeviceManager::instance()->getSelectedDevice();
    if (!device) {
        return;
    }
    static QPointer<ShowReconfig> dialog;
    if (dialog) {
        dialog->show();
        dialog->activateWindow();
        return;
    }
    dialog = new ShowReconfig(page, &device->getDeviceId());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->exec();
}

SReconfigColumn ShowReconfig::readReconfigColumn(int column) const
{
    return isReconfigColumn(column) ? columns.at(column) : SReconfigColumn();
}

void ShowReconfig::startRequest(const QString& status)
{
    busy = true;
    setCursor(Qt::WaitCursor);
    lStatus->setText(status);
}

void ShowReconfig::endRequest(const QString& status)
{
    busy = false;
    setCursor(Qt::ArrowCursor);
    lStatus->setText(status);
}

void ShowReconfig::read()
{
    // The status comes first: a manager on this thread answers at once.
    startRequest(tr("Reading OTP...."));
    PmBusManager::instance()->requestReadOtpConfig(this, deviceId, false);
}

void ShowReconfig::on_pbOk_clicked()
{
    close();
}

void ShowReconfig::on_pbJumpToApp_clicked()
{
    if (busy) {
        return;
    }
    startRequest(tr("Performing jump to application to get the device to refresh it's cached "
                    "memory..."));
    PmBusManager::instance()->requestJumpToApplication(this, deviceId);
}

void ShowReconfig::jumpToApplicationDone(void* correlator, const SDeviceId&, const QString& error)
{
    if (correlator != this) {
        return;
    }
    endRequest(error);
}

void ShowReconfig::otpReadConfigDone(void* correlator, const SDeviceId&, bool, int, int, int, int,
    const QMap<int, int>& otpData, const QList<int>& otpAddresses, const QList<int>& otpValues,
    const QString& error)
{
    if (correlator != this) {
        return;
    }
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    if (!device || !error.isEmpty()) {
        // No table rather than one that reads as an unused area.
        clearTable();
        endRequest(device ? error : tr("Device no longer present"));
        writeError.clear();
        return;
    }
    buildTable(*device, otpData, otpAddresses, otpValues);
    endRequest(writeError);
    writeError.clear();
}

void ShowReconfig::clearTable()
{
    const QSignalBlocker tableBlocker(table);
    const QSignalBlocker rowBlocker(cbViewRow);
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(0);
    cbViewRow->clear();
    columns.clear();
    contentRows.clear();
    baseColumn = 0;
    nowColumn = 0;
}

void ShowReconfig::buildTable(const Device& device, const QMap<int, int>& otpData,
    const QList<int>& otpAddresses, const QList<int>& otpValues)
{
    setCursor(Qt::WaitCursor);
    lStatus->setText(tr("OTP data received, populating table...."));
    const SDeviceInfo& info = device.getDeviceInfo();
    exponent = decodeLinearExponent(info.pmBusValues.value(PmBusCommands::VOUT_MODE, 0));
    const RomFileLayout layout(info.mfrModel, info.mfrRevision);
    const int firstHeader = otpAddresses.indexOf(-1);

    const QSet<int> reconfigured = firstHeader < 0
        ? QSet<int>()
        : QSet<int>(otpAddresses.cbegin() + firstHeader, otpAddresses.cend());
    const SDeviceTables tables = DeviceTables::tables(
        deviceId.deviceType ? deviceId.deviceType : info.deviceType, info.mfrModel,
        info.mfrRevision);
    const FieldRows fields = fieldRows(tables.otpMap, reconfigured);
    int headerCount = 0;
    for (int i = 0; i < otpAddresses.size(); ++i) {
        if (otpAddresses.at(i) == -1) {
            ++headerCount;
            ++i;
        }
    }
    const QSignalBlocker tableBlocker(table);
    setUpTable(fields.labels, headerCount);

    // The reconfiguration area.
    const int areaSize = RomFileLayout::rangesToAddresses(layout.reconfiguration).size();
    const int areaStart
        = layout.reconfiguration.isEmpty() ? 0 : layout.reconfiguration.first().first;
    double remaining = areaSize >= 1 ? 100.0 : 0.0;
    setCell(RemainingRow, baseColumn, percent(remaining));

    // Headers open a record's column; the words that follow are its content,
    // at the physical addresses after the header.
    int column = baseColumn;
    int nextPhysical = 0;
    QSet<int> shownRows;
    for (int i = 0; i < otpAddresses.size(); ++i) {
        const int address = otpAddresses.at(i);
        if (address == -1) {
            SReconfigColumn& record = columns[++column];
            layout.decodeReconfigHeader(otpValues.value(i), otpValues.value(i + 1),
                record.contentLength, record.contentOffset, record.complete, record.invalid);
            record.headerStart = areaStart + (i - firstHeader);
            nextPhysical = record.headerStart + 2;
            double cost = -1;
            if (areaSize >= 1) {
                cost = (record.contentLength + 2) * 100.0 / areaSize;
                remaining -= cost;
            }
            fillRecord(column, remaining, cost);
            ++i; // the header's second word
            continue;
        }
        const int physical = column != baseColumn ? nextPhysical++ : -1;
        const auto row = fields.rowOfAddress.constFind(address);
        if (row != fields.rowOfAddress.cend()) {
            fillWord(row.value(), column, otpValues.value(i) & 0xFFFF, physical);
            shownRows.insert(row.value());
        }
    }
    for (auto it = fields.rowOfAddress.cbegin(); it != fields.rowOfAddress.cend(); ++it) {
        if (shownRows.contains(it.value())) {
            fillWord(it.value(), nowColumn, otpData.value(it.key(), 0), -1);
        }
    }
    setCell(RemainingRow, nowColumn, percent(remaining));

    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (!table->item(r, c)) {
                setCell(r, c, QString());
            }
        }
    }
    for (QVector<int>& rows : contentRows) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    table->resizeRowsToContents();
    table->resizeColumnsToContents();
    filterView();
}

void ShowReconfig::setUpTable(const QStringList& fieldLabels, int headerCount)
{
    const QStringList rowLabels = QStringList { tr("Remaining (%)"), tr("Cost (%)"),
                                      tr("Header Start"), tr("Data End"), tr("Content Offset"),
                                      tr("Content Length"), tr("~Full"), tr("~Programmed"),
                                      tr("~Invalid") }
        + fieldLabels;
    QStringList columnLabels = { tr("Original") };
    for (int n = 1; n <= headerCount; ++n) {
        columnLabels << tr("Reconfig %1").arg(n);
    }
    columnLabels << tr("Now");
    baseColumn = 0;
    nowColumn = headerCount + 1;
    columns = QVector<SReconfigColumn>(columnLabels.size());
    contentRows = QVector<QVector<int>>(columnLabels.size());

    table->clear();
    table->verticalHeader()->setMinimumSectionSize(10);
    table->horizontalHeader()->setMinimumSectionSize(100);
    table->setSortingEnabled(false);
    table->setAlternatingRowColors(true);
    table->setShowGrid(true);
    table->setRowCount(rowLabels.size());
    table->setColumnCount(columnLabels.size());
    table->setVerticalHeaderLabels(rowLabels);
    table->setHorizontalHeaderLabels(columnLabels);

    // The row choice starts again from the reconfigured fields.
    const QSignalBlocker rowBlocker(cbViewRow);
    cbViewRow->clear();
    cbViewRow->addItem(tr("All reconfigured otp fields"), -2);
    cbViewRow->addItem(tr("All otp fields"), -1);
    for (int row = FirstFieldRow; row < rowLabels.size(); ++row) {
        cbViewRow->addItem(rowLabels.at(row), row);
    }
}

QTableWidgetItem* ShowReconfig::setCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    table->setItem(row, column, item);
    return item;
}

void ShowReconfig::fillRecord(int column, double remaining, double cost)
{
    const SReconfigColumn& record = columns.at(column);
    if (cost >= 0) {
        setCell(RemainingRow, column, percent(remaining));
        setCell(CostRow, column, percent(cost));
    }
    setCell(HeaderStartRow, column, hexWord(record.headerStart));
    setCell(DataEndRow, column, hexWord(record.headerStart + 1 + record.contentLength));
    // The offset has ten bits.
    setCell(OffsetRow, column, toHexString(record.contentOffset, 3, true));
    QTableWidgetItem* length = setCell(LengthRow, column,
        QStringLiteral("%1 (%2)")
            .arg(toHexString(record.contentLength, 2, true))
            .arg(record.contentLength));
    if (record.contentLength == 0) {
        length->setBackground(QColor(DMTValue::stateColor(DMTValue::WARN)));
    }
    setCell(CompleteRow, column, record.complete ? tr("Complete") : tr("Incomplete"))
        ->setIcon(QIcon(getImagePath(record.complete
                ? QStringLiteral("reconfig-prog-icon-small.png")
                : QStringLiteral("reconfig-unprog-icon-small.png"))));
    setCell(ValidRow, column, record.invalid ? tr("Invalid") : tr("Valid"))
        ->setIcon(QIcon(getImagePath(record.invalid
                ? QStringLiteral("reconfig-invalid-icon-small.png")
                : QStringLiteral("reconfig-valid-icon-small.png"))));
}

void ShowReconfig::fillWord(int row, int column, int word, int physical)
{
    QTableWidgetItem* item = setCell(row, column, hexWord(word));
    QString toolTip = getQuickConversionsToolTip(word, exponent);
    if (isReconfigColumn(column)) {
        // A record's word: where it lies in the OTP, and editable.
        item->setData(Qt::UserRole, hexWord(physical));
        item->setData(wordRole, word);
        toolTip += tr("<br>Otp physical address of this cell is %1").arg(hexWord(physical));
        const SReconfigColumn& record = columns.at(column);
        if (!record.complete || record.invalid) {
            item->setBackground(QColor(DMTValue::stateColor(DMTValue::ERROR)));
        }
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        contentRows[column].append(row);
    }
    item->setToolTip(toolTip);
}

bool ShowReconfig::isReconfigColumn(int column) const
{
    return column > baseColumn && column < nowColumn && column < columns.size();
}

void ShowReconfig::filterView()
{
    const int cellChoice = cbView->currentData().toInt();
    const int rowChoice = cbViewRow->currentIndex() < 0 ? -1 : cbViewRow->currentData().toInt();
    const int rowCount = table->rowCount();
    const int columnCount = table->columnCount();
    QVector<bool> hiddenColumns(columnCount, false);
    QVector<bool> hiddenRows(rowCount, false);

    // Records by their flags.
    if (cellChoice == 0 || cellChoice == 1) {
        for (int c = baseColumn + 1; c < nowColumn && c < columnCount; ++c) {
            const SReconfigColumn record = readReconfigColumn(c);
            const bool good = record.complete && !record.invalid;
            hiddenColumns[c] = cellChoice == 0 ? !good : good;
        }
    }

    // Field rows: those that a shown record changes, or the one chosen.
    if (rowChoice == -2) {
        QVector<bool> changed(rowCount, false);
        for (int c = baseColumn + 1; c < nowColumn && c < columnCount; ++c) {
            if (!hiddenColumns.at(c)) {
                for (int row : contentRows.at(c)) {
                    changed[row] = true;
                }
            }
        }
        for (int r = EmptyRow; r < rowCount; ++r) {
            hiddenRows[r] = !changed.at(r);
        }
    } else if (rowChoice >= 0) {
        for (int r = EmptyRow; r < rowCount; ++r) {
            hiddenRows[r] = r != rowChoice;
        }
    }

    // Records that show nothing in the rows left (records without content stay).
    if (!(cellChoice == -1 && rowChoice < 0)) {
        for (int c = baseColumn + 1; c < nowColumn && c < columnCount; ++c) {
            if (hiddenColumns.at(c) || readReconfigColumn(c).contentLength == 0) {
                continue;
            }
            const QVector<int>& rows = contentRows.at(c);
            hiddenColumns[c] = std::all_of(
                rows.cbegin(), rows.cend(), [&hiddenRows](int row) { return hiddenRows.at(row); });
        }
    }

    for (int c = 0; c < columnCount; ++c) {
        if (table->isColumnHidden(c) != hiddenColumns.at(c)) {
            table->setColumnHidden(c, hiddenColumns.at(c));
        }
    }
    for (int r = 0; r < rowCount; ++r) {
        if (table->isRowHidden(r) != hiddenRows.at(r)) {
            table->setRowHidden(r, hiddenRows.at(r));
        }
    }
}

bool ShowReconfig::mayEdit(int column) const
{
    return deviceId.deviceType != 0 && !busy && isReconfigColumn(column);
}

void ShowReconfig::whenCellDoubleClicked(int row, int column)
{
    if (!mayEdit(column) || (row != CompleteRow && row != ValidRow)) {
        return;
    }
    const Device* device = DeviceManager::instance()->findDevice(deviceId);
    if (!device) {
        return;
    }
    SReconfigColumn record = readReconfigColumn(column);
    if (row == CompleteRow) {
        record.complete = !record.complete;
    } else {
        record.invalid = !record.invalid;
    }
    const SDeviceInfo& info = device->getDeviceInfo();
    const RomFileLayout layout(info.mfrModel, info.mfrRevision);
    int word0 = 0;
    int word1 = 0;
    layout.encodeReconfigHeader(
        word0, word1, record.contentLength, record.contentOffset, record.complete, record.invalid);
    writeWord(record.headerStart, word0);
}

void ShowReconfig::whenCellChanged(int row, int column)
{
    if (row < EmptyRow || !isReconfigColumn(column)) {
        return;
    }
    QTableWidgetItem* item = table->item(row, column);
    const QString physical = item ? item->data(Qt::UserRole).toString() : QString();
    if (physical.isEmpty()) {
        return;
    }
    if (!mayEdit(column)) {
        restoreCell(row, column, lStatus->text());
        return;
    }
    if (!DeviceManager::instance()->findDevice(deviceId)) {
        restoreCell(row, column, tr("Device no longer present"));
        return;
    }
    // A word is "0x" and 1 to 4 hexadecimal digits; anything else would burn
    // bits nobody asked for.
    static const QRegularExpression wordPattern(QStringLiteral("^0[xX]([0-9A-Fa-f]{1,4})$"));
    const QString text = item->text().trimmed();
    const QRegularExpressionMatch match = wordPattern.match(text);
    bool ok = false;
    const int address = physical.mid(2).toInt(&ok, 16);
    if (!match.hasMatch() || !ok || address <= 0) {
        restoreCell(row, column,
            tr("Not written: '%1' is no OTP word (0x and 1 to 4 hexadecimal digits)").arg(text));
        return;
    }
    writeWord(address, match.captured(1).toInt(nullptr, 16));
}

void ShowReconfig::restoreCell(int row, int column, const QString& status)
{
    QTableWidgetItem* item = table->item(row, column);
    const QSignalBlocker blocker(table);
    item->setText(hexWord(item->data(wordRole).toInt()));
    lStatus->setText(status);
}

void ShowReconfig::writeWord(int address, int value)
{
    startRequest(tr("Writing OTP...."));
    PmBusManager::instance()->requestWriteOtp(this, deviceId, { address }, { value }, true);
}

void ShowReconfig::writeOtpDone(void* correlator, const SDeviceId&, const QList<int>&,
    const QList<int>&, bool, int, const QString& error)
{
    if (correlator != this) {
        return;
    }
    writeError = error.isEmpty() ? QString() : tr("OTP write failed: %1").arg(error);
    read();
}
