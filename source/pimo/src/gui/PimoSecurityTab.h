#pragma once

#include "SDeviceId.h"
#include "ui_PimoSecurityTab.h"

#include <QList>
#include <QScrollArea>
#include <QString>

class DMTHexCode;
class Device;
class PimoPmBusModel;
class QTimer;
struct SGlobalModel;

// The developer "Security" page of Pimo devices: the access rights of every
// supported PMBus command of the selected device, their editor, test reads and
// writes of a command, and the physical-presence check with its countdowns.
//
// Requests carry fixed correlators (1 to 5) or, for the presence check, the
// address of pbProvePresence. The page acts only on a selected Pimo device,
// and takes a reply only when it names the device still selected. Writes that
// cannot be undone (a test write, an edit that removes a right) are asked
// about first.
class PimoSecurityTab : public QScrollArea, public Ui::PimoSecurityTab {
    Q_OBJECT

public:
    PimoSecurityTab(QWidget* parent, SGlobalModel* models);

private slots:
    void refreshUi();
    void readAllAccessRights();
    void editButtonClicked(int row);
    void readButtonClicked(int row);
    void writeButtonClicked(int row);
    void pmBusWriteWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusReadDoubleWordDone(
        void* correlator, const SDeviceId& deviceId, int command, int value, const QString& error);
    void pmBusAccessRightsReadDone(void* correlator, const SDeviceId& deviceId,
        const QList<int>& pmBusCodes, const QList<int>& pmBusAccessRights, const QString& error);
    void on_pbProvePresence_clicked();
    void getPresenceStatus();

private:
    // The selected device when it is a Pimo device, else null.
    Device* targetDevice() const;
    // The selected Pimo device when the table shows its rights, else null.
    Device* tableTarget() const;
    // The command of a table row, by the code in its column 1.
    int codeOfRow(int row) const;
    DMTHexCode* commandOf(int code) const;
    QString cellText(int row, int column) const;
    // Whether the device still selected is the one an action was asked for.
    bool stillSelected(const SDeviceId& deviceId) const;
    // Still selected after a dialog; otherwise says the device is gone.
    bool presentAfterDialog(const SDeviceId& deviceId);

    void buildTable(const QList<int>& codes, const QList<int>& rights);
    void updateRow(int code, int rights);
    void stopPresenceCheck();
    void report(
        const char* warning, const QString& title, const QString& text, const QString& error);
    bool confirm(const QString& title, const QString& text);

    PimoPmBusModel* pmBusModel;
    SGlobalModel* models;
    void* readAllCorrelator;
    void* readOneCorrelator;
    void* writeRightsCorrelator;
    void* testReadCorrelator;
    void* testWriteCorrelator;
    QTimer* presenceTimer;

    // The device whose rights the table shows (valid with hasTable).
    SDeviceId tableDevice;
    bool hasTable = false;
    // The device the running presence check was started on.
    SDeviceId presenceDevice;
    // A failed status read is being reported: the poll holds.
    bool presenceReportOpen = false;
};
