#pragma once

#include "ui_ShowReconfig.h"

#include "SDeviceId.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QVector>

class Device;
class QTableWidgetItem;

// One reconfiguration record of the table, as decoded from its header when
// the table was built (all zero or false for the other columns).
struct SReconfigColumn {
    int headerStart = 0; // OTP address of the header's first word
    int contentOffset = 0;
    int contentLength = 0;
    bool complete = false; // the header's programmed flag
    bool invalid = false;
};

// The "OTP Reconfiguration Memory Details" dialog: how a device's OTP
// configuration was overridden by the records of its reconfiguration area.
// Rows 0 to 8 describe each record (room left and used, addresses, offset,
// length, flags), the rows below are the words of the device's OTP map; one
// column holds the base words ("Original"), one column per record the words
// it replaces, the last the resulting words ("Now"). Two combos filter the
// records and the rows. In the Expert mode a record's flags (double-click)
// and its words (editing) can be written back to the device.
class ShowReconfig : public QDialog, public Ui::ShowReconfig {
    Q_OBJECT

public:
    // Rows of the record facts; the field rows follow them.
    enum Row {
        RemainingRow = 0,
        CostRow,
        HeaderStartRow,
        DataEndRow,
        OffsetRow,
        LengthRow,
        CompleteRow,
        ValidRow,
        EmptyRow,
        FirstFieldRow
    };

    ShowReconfig(QWidget* parent, const SDeviceId* deviceId);

    // What a program page's view button does: logs the click, and without a
    // selected device does nothing; one dialog at a time is shown, for the
    // selected device, deleted when closed.
    static void open(QWidget* page);

    SReconfigColumn readReconfigColumn(int column) const;
    // From a request until its reply has been handled; edits are refused.
    bool isBusy() const { return busy; }

    const SDeviceId deviceId;
    int baseColumn = 0;
    int nowColumn = 0;

private slots:
    void on_pbOk_clicked();
    void on_pbJumpToApp_clicked();

public slots:
    void jumpToApplicationDone(void* correlator, const SDeviceId& deviceId, const QString& error);
    void otpReadConfigDone(void* correlator, const SDeviceId& deviceId, bool skipValues,
        int reconfigStart, int reconfigEnd, int freeAddress, int freePercent,
        const QMap<int, int>& otpData, const QList<int>& otpAddresses,
        const QList<int>& otpValues, const QString& error);
    void whenCellDoubleClicked(int row, int column);
    void whenCellChanged(int row, int column);
    void writeOtpDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& otpAddresses, const QList<int>& otpValues, bool verify,
        int bitErrorCount, const QString& error);
    void read();
    void filterView();

private:
    void startRequest(const QString& status);
    void endRequest(const QString& status);
    void clearTable();
    void buildTable(const Device& device, const QMap<int, int>& otpData,
        const QList<int>& otpAddresses, const QList<int>& otpValues);
    void setUpTable(const QStringList& fieldLabels, int headerCount);
    // A read-only cell.
    QTableWidgetItem* setCell(int row, int column, const QString& text);
    // The facts of the record of a column (its room left and cost, when the
    // area has a size: cost >= 0).
    void fillRecord(int column, double remaining, double cost);
    // A word; in a record's column with its physical address.
    void fillWord(int row, int column, int word, int physical);
    bool isReconfigColumn(int column) const;
    bool mayEdit(int column) const;
    void restoreCell(int row, int column, const QString& status);
    void writeWord(int address, int value);

    bool busy = false;
    // The LINEAR exponent of the device's VOUT_MODE, for the words' tool tips.
    int exponent = 0;
    // A failed write, shown once the table has been read back.
    QString writeError;
    QVector<SReconfigColumn> columns;
    // Per column, the field rows that show a word.
    QVector<QVector<int>> contentRows;
};
