#pragma once

#include "ui_PmBusViewTab.h"

#include "NumberConverters.h"
#include "PageSet.h"
#include "SDeviceId.h"

#include <QByteArray>
#include <QList>
#include <QScrollArea>
#include <QString>

class PmBusModelBase;
class QLabel;
class QProgressDialog;

// The "PmBus" page, the page set of other makers' PMBus controllers: one raw
// transaction at a time with the selected device (a command chosen by name or
// typed as a code, read or written as a send byte, byte, word, double word or
// block), a scan of a code list into a comma-separated file, and the LINEAR
// and two's complement number converters.
//
// Reads carry pbPmBusRead as their correlator, writes pbPmBusWrite; each scan
// carries a correlator of its own, so that the result of a cancelled scan is
// told apart from the one now running.
class PmBusViewTab : public QScrollArea, public Ui::PmBusViewTab {
    Q_OBJECT

public:
    explicit PmBusViewTab(QWidget* parent);
    ~PmBusViewTab() override;

public slots:
    void init_dropdowns();
    void when_cbPmBusNames_changed();
    void when_lePmBusCode_changed();
    void when_lePmBusSize_changed();
    void when_lePmBusWriteValue_changed();
    void when_recalculateLinearCvt();
    void when_recalculateCompCvt();
    void refreshUi();
    void on_pbPmBusRead_clicked();
    void pmBusReadByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadDoubleWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
        const QByteArray& value, const QString& error);
    void on_pbPmBusWrite_clicked();
    void pmBusSendByteDone(
        void* correlator, const SDeviceId& deviceId, int command, const QString& error);
    void pmBusWriteByteDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteDoubleWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusWriteByteArrayDone(void* correlator, const SDeviceId& deviceId, int command,
        const QByteArray& value, const QString& error);
    void on_pbPmBusScan_clicked();
    void pmBusScanProgress(void* correlator, int completed, int remaining);
    void pmBusScanDone(void* correlator, const SDeviceId& deviceId, const QList<int>& codes,
        const QList<QList<QString>>& values, const QList<int>& elapsedMs, const QString& error);
    void progressDialogCancelled();

private:
    void showScanProgress(void* correlator, const QString& text);
    void hideScanProgress();
    // The LINEAR exponent of the selected device's VOUT_MODE; 0 without one.
    int voutModeExponent() const;
    // A read reply: false when it is not this page's; an error is reported.
    bool acceptRead(void* correlator, const QString& error, const char* logText, const char* title,
        const char* text);
    // A write reply: the same for writes, and for the PHASE write that goes
    // ahead of a READ_IOUT read.
    void reportWrite(void* correlator, const QString& error, const char* logText, const char* title,
        const char* text);
    void saveScan(const QString& csv);
    bool showConversion(const NumberConverters::Result& result, const QString& normalText,
        const QString& hexText, QLineEdit* normal, QLineEdit* hex, QLineEdit* binary,
        QLabel* explained);

    PmBusModelBase* pmBusModel = nullptr;
    QProgressDialog* progressDialog = nullptr;
    QLabel* progressLabel = nullptr;
    QString progressText;
    void* scanCorrelator = nullptr;
    // The correlators of the scans not answered yet, the cancelled ones
    // included; each lives until its scan's result comes.
    QList<QObject*> pendingScans;
    // READ_IOUT reads whose PHASE write failed: their word is of one phase
    // only and is not shown.
    int phaseFailedReads = 0;
};

// The page set of device type 6: this page alone.
PageSet pmBusPageSet();
