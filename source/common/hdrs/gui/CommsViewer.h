#pragma once

#include <QByteArray>
#include <QDockWidget>
#include <QList>
#include <QString>

namespace Ui {
class CommsViewer;
}

// Communications dock: one row per adapter command while the dock is shown.
// The form is built when the dock is first shown or its form is asked for;
// commands recorded before that wait in a list and become rows then.
class CommsViewer : public QDockWidget {
    Q_OBJECT

public:
    // The table keeps the newest rows up to this count.
    static constexpr int maxRows = 5000;

    // Columns of the table.
    enum Column {
        TypeColumn,
        NoteColumn,
        TxColumn,
        RxColumn,
        DecodedTxColumn,
        DecodedRxColumn,
        PmBusNameColumn,
        PmBusTxColumn,
        PmBusRxColumn,
        ErrorColumn,
        ColumnCount
    };
    // View types of cbView.
    enum ViewType { AllTraffic, ErrorsOnly };

    explicit CommsViewer(QWidget* parent = nullptr);
    ~CommsViewer() override;

    Ui::CommsViewer* form() const;
    void setVisible(bool visible) override;

    // The bytes as upper-case hexadecimal pairs separated by blanks.
    static QString prettyPrintHexString(const QByteArray& bytes);

public slots:
    void setup();
    void refreshUi();
    void on_cBulkMode_toggled();
    // The Monitoring box starts or stops the monitoring manager and follows
    // its state.
    void on_cMonitoring_toggled();
    void when_MonitoringManager_updates();
    void on_pbClearViewer_clicked();
    void on_pbExport_clicked();
    void whenCmdResponse(void* ftHandle, QByteArray command, QByteArray response, int responseLen,
        QString error, int errorCode, int responseTimeoutUs);

private:
    struct SCommand {
        QByteArray command;
        QByteArray response;
        QString error;
        int errorCode;
        int responseTimeoutUs;
    };

    void buildForm();
    void appendRow(const SCommand& command);
    bool isRowShown(int row) const;
    void updateLineCount();
    // Scrolls the table to its last row once the events run.
    void scrollToBottomLater();

    Ui::CommsViewer* ui = nullptr;
    bool scrollPending = false;
    QList<SCommand> pendingCommands; // recorded before the form was built
};
