#pragma once

#include "AnomalyViewer.h"
#include "Assistant.h"
#include "CommsViewer.h"
#include "ConfigFile.h"
#include "DiagnosticsCollector.h"
#include "HelpViewer.h"
#include "HistoryViewer.h"
#include "LogViewer.h"
#include "SDeviceId.h"

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class CommonDataModel;
class Device;
class QAction;
class QActionGroup;
class QListWidget;
class QListWidgetItem;
class QMessageBox;
class QProgressDialog;
class QTabWidget;
class QTimer;
struct SDeviceInfo;
struct SDeviceMonitorData;
struct SGlobalModel;

namespace Ui {
class MainWindow;
}

// The application's one top-level window: the menus bound to the global
// options, one workspace (parameter model) per chosen device model, the
// family tab widgets, the project commands, the status bar and the docks.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Builds the device pages of one family into its tab widget, in page
    // order, with the tab widget as their parent.
    using PageFactory = std::function<QList<QWidget*>(QTabWidget* tabWidget, SGlobalModel* record)>;
    // The family page sets register here, one factory per device type (4, 5
    // or 6); setupTabs() asks it once per tab widget.
    static void registerPageFactory(int deviceType, PageFactory factory);

    // Extra data of the workspace list entries.
    enum WorkspaceRole {
        WorkspaceIdRole = Qt::UserRole, // 256
        ModelRole, // 257
        RevisionRole, // 258
        SerialRole, // 259
        // The resource path of the decoration picture.
        DecorationPathRole = Qt::UserRole + 16,
    };

    // When the current family's pages are built: with the window, or when
    // the window is first shown or a project chosen on the start-up screen
    // (the program's start-up, so that the screen does not wait for them).
    enum class PageBuilding { WithWindow, WhenShown };
    explicit MainWindow(
        QWidget* parent = nullptr, PageBuilding pageBuilding = PageBuilding::WithWindow);
    ~MainWindow() override;

    // Runs the start-up screen and prepares the window for the choice; true
    // when the window was set up and shown, false when the program is to end
    // (at start-up) or nothing is to change (later).
    bool startupScreen(SDeviceId* deviceId);

    // Asks to save the current workspace's unsaved edits; false when the user
    // cancelled or the save failed.
    bool promptToSaveChanges();
    // Runs a power-block wizard with the offered catalogue models; true when
    // the user finished it, and then the chosen model and project file.
    bool runWizard(const QString& wizardName, QString& deviceModel, QString& projectFile);

    void updateWindowTitle();
    QTabWidget* currentTabWidget() const { return currentTabs; }
    // Workspace ids whose values differ from those last loaded or saved
    // (the workspace model's isWriteRequired).
    QStringList unsavedWorkspaces();

    void printWorkspaces(const QString& header);
    void createWorkspace(
        const QString& workspaceId, const QString& mfrModel, const QString& mfrRevision);
    void saveWorkspace(const QString& workspaceId);
    void restoreWorkspace(const QString& workspaceId);
    CommonDataModel* workspaceModel(const QString& workspaceId) const;
    bool hasWorkspace(const QString& workspaceId) const { return workspaces.contains(workspaceId); }

    // Opens a project file into the working model (at start-up first into a
    // new workspace of the file's model); false when it was not opened.
    bool openProject(const QString& fileName);
    bool saveProject(const QString& fileName);

    // Devices: at exit, offers to power down the configured devices that
    // still show power good.
    void promptToPowerDownDevices();
    // How long the exit waits for the status and power-down replies.
    void setDeviceReplyBudget(int ms) { deviceReplyBudgetMs = ms; }
    // The single-shot delay after a device is removed before the current
    // entry moves off a hidden one.
    const QTimer* moveCurrentTimer() const { return moveCurrentDelay; }
    // The single-shot delay before the read-back prompt asks again while the
    // working model is busy.
    const QTimer* readPromptRetryTimer() const { return readPromptRetry; }
    const QTimer* deviceDumpTimer() const { return dumpTimer; }
    // Writes the interface files of the current record into the logs folder;
    // the names of the files that could not be written.
    QStringList exportInterface(QStringList* written = nullptr);
    // The comparison files of Compare Project, in the logs folder.
    static QString theirsFile();
    static QString mineFile();

signals:
    void statusRequestsComplete();
    void signalProjectOpened();
    void signalProjectSaved();
    void writeToChipDone(SDeviceId deviceId, QString error);

    // --- Reading from and writing to the chip (MainWindowChipIo.cpp) ---
public:
    // Whether a read from or a write to the chip is under way.
    bool isChipOperationRunning() const { return chipOperation != ChipIdle; }
public slots:
    // Offers to read the selected device's stored configuration; waits while
    // the working model runs a bulk operation or a calculation is pending.
    void promptToReadFromChip();
    void on_pbReadFromChip_clicked();
    void readFromChip(SDeviceId deviceId);
    // The hardware-bound settings in which the model and the device's stored
    // configuration differ, one text each.
    QStringList getConfigurationMismatches(CommonDataModel* dm, Device* device);
    void on_pbWriteToChip_clicked();
private:
    enum ChipOperation { ChipIdle, ChipWriting, ChipReading };
    void connectChipIo();
    // The read and write buttons and the write warning follow the selection,
    // the edit lists and the running operation.
    void refreshChipIo();
    void whenDeviceSelectedForChipIo(const Device* device);
    void endChipOperation();
    void reportWriteFailure(const QString& error, bool showBox);
    void reportReadFailure(const QString& error);
    // Loads a device's configuration into the working model, keeping the
    // preserved switches; false with an error when it is unknown.
    bool loadWorkingModelFromDevice(Device& device, QString& error);
    // Request contexts of the window's own reads and writes.
    void* writeContext() const;
    void* readContext() const;

    QPointer<QMessageBox> readBackPrompt;
    bool startupScreenOpen = false; // the read-back question waits until it closes
    bool remainingRecordsBuilt = false;
    // The pages wait for the window's first showing (see PageBuilding).
    bool pagesDeferred = false;
    ChipOperation chipOperation = ChipIdle;
    // The device the running operation was requested for.
    SDeviceId chipTarget;
    // --- end of reading and writing the chip ---

public slots:
    void setApplicationBusyTrue();
    void setApplicationBusyFalse();
    void updateStatusBar();
    void setupDataModel();
    void setupTabs();
    void displayTabs();
    void whenErrorLogged();
    void activityTimerTimeout();
    void on_action_New_triggered();
    void on_action_Open_triggered();
    bool on_action_Save_triggered();
    bool on_action_Save_As_triggered();
    void on_action_Reformat_triggered();
    void on_action_Encrypt_Project_File_triggered();
    void on_action_Decrypt_Project_File_triggered();
    void on_action_Decrypt_Log_File_triggered();
    void on_action_Exit_triggered();
    void on_action_Monitoring_Settings_triggered();
    void on_action_Simplis_Settings_triggered();
    void on_action_Compensation_Settings_triggered();
    void on_action_Current_Sense_Settings_triggered();
    void on_action_Trimming_Settings_triggered();
    // ChartExport switched off: the open exports end and the file is offered
    // for saving elsewhere.
    void when_ChartExport_changed();
    void when_i2c_speed_changed(QAction* pAction);
    void when_I2cSpeed_changed();
    void on_action_Anomaly_Viewer_toggled();
    void on_action_Banner_toggled();
    void on_action_Log_Viewer_toggled();
    void on_action_Help_Viewer_toggled();
    void on_action_Comms_Viewer_toggled();
    void on_action_History_Viewer_toggled();
    void on_action_Review_Readback_toggled();
    void on_action_Review_Votp_toggled();
    void on_action_Suspend_Auto_Calc_toggled();
    void on_action_Treat_RAM_as_OTP_toggled();
    void on_action_Allow_Unsupported_Rev_toggled();
    void on_action_User_Guide_triggered();
    void on_action_Data_Sheet_triggered();
    void on_action_Application_Help_triggered();
    void on_action_About_triggered();
    void whenFocusChanged(QWidget* old, QWidget* now);
    void whenMenuChanged(QAction* action);
    void whenTabChanged(int index);
    void whenProjectOpened();
    void whenProjectSaved();
    void on_cEnableComms_stateChanged(int state);
    void on_cEnableScanning_stateChanged(int state);
    QListWidgetItem* getListItem(const QListWidget& lw, const QString& value, int role);
    void reloadDefaultProjectForWorkspace(
        const QString& workspaceId, const QString& mfrModel, const QString& mfrRevision);
    void updateWorkspaceItemData(QListWidgetItem* item, const QString& decorationRole,
        const QString& displayRole, const QString& workspaceId, const QString& mfrModel,
        const QString& mfrRevision, const QString& mfrSerial);
    void createWorkspaceForModel(const QString& mfrModel, const QString& mfrRevision,
        bool setCurrent = false, bool reloadProject = false);
    void on_lwWorkspaces_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void setI2cSpeedDone(
        void* correlator, const QString& serialNumber, int i2cSpeedHz, const QString& error);
    void refreshUi();

    // Devices.
    void createWorkspaceForDevice(
        const Device& device, bool setCurrent = false, bool reloadProject = false);
    void hideWorkspaceForDevice(const Device& device);
    void moveWorkspaceCurrent();
    void updateDeviceTooltips();
    void deviceReset(const SDeviceId& deviceId);
    void monitorDeviceDone(void* correlator, const SDeviceId& deviceId, bool monitorReadings,
        const SDeviceMonitorData& monitorData, const QString& error);
    void deviceWriteDone(void* correlator, const SDeviceId& deviceId, const QString& error);
    void discoverDeviceDone(void* correlator, const SDeviceId& deviceId,
        const SDeviceInfo& deviceInfo, const QString& error);
    void on_pbDeviceDetails_clicked();

    // Run menu: comparison, batch scripts, dumps and the interface export.
    void on_action_Compare_Project_triggered();
    void on_action_Batch_File_triggered();
    void on_action_Export_Device_triggered();
    void on_action_Export_Interface_triggered();
    void deviceDump();
    void collectDiagnosticsDone(void* correlator, const SDeviceId& deviceId,
        const QMap<int, int>& otpData, const QMap<int, int>& regData, const QString& error);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void setupMenus();
    void setupBanner();
    void setupStatusBar();
    // Leaves the polish of the window's widgets to their first show.
    void deferPolish();
    // The banner's pictures, set when the window is first polished.
    void setBannerPictures();
    // Shows or hides a dock as its View action is checked and visible.
    void showDock(QDockWidget& dock, QAction* action, Qt::DockWidgetArea area);
    QTabWidget* tabWidgetOf(int deviceType) const;
    int currentDeviceType() const;
    QString currentWorkspaceId() const;
    // The current record's working model, or null.
    CommonDataModel* workingModel() const;
    // Asks to save the edits of the given workspaces (the current one last);
    // false when the user cancelled or a save failed.
    bool askToSave(const QStringList& workspaceIds);
    // Whether a workspace's values differ from those last loaded or saved.
    bool isWorkspaceUnsaved(const QString& workspaceId);
    // After the current workspace's project was opened or saved: its values
    // become the workspace's reference.
    void markWorkspaceSaved(const QString& workspaceId);
    void watchWorkingModels();
    // Copies the ended chart export to a file the user chooses.
    void saveMonitorExport();
    // The records of the device types that are not current: built once the
    // first window has been drawn, or earlier on demand (getGlobalModel).
    void buildRemainingRecords();
    // Runs buildRemainingRecords() once the widget's first paint is done, if
    // the widget is still shown then.
    void buildRemainingRecordsAfterPaint(QWidget* widget);
    // Builds the pages that waited for the window's first showing.
    void buildDeferredPages();
    void openHelpDocument(const QString& title, const QString& pattern);
    void connectDevices();
    // A device as the window names it to the user: its model, ":" and its
    // bus address ("RD5401P01:0x40").
    static QString deviceDisplayText(const Device& device);
    // Start-up: the chosen model's workspace is the fitting device's.
    void bindWorkspaceToDevice(Device& device, const QString& model);
    // The device box of refreshUi: the selected device's facts and states.
    void refreshDeviceBox();
    // Writes the collected OTP images when a collection is complete.
    void writeDeviceDump();

    Ui::MainWindow* ui;
    ConfigFile configFile;
    AnomalyViewer anomalyViewer;
    LogViewer logViewer;
    HelpViewer helpViewer;
    CommsViewer commsViewer;
    HistoryViewer historyViewer;
    Assistant assistant;
    QLabel statusLabels[7];
    QTabWidget* currentTabs = nullptr;
    QTimer* activityTimer = nullptr;
    QTimer* tooltipTimer = nullptr;
    QTimer* dumpTimer = nullptr;
    QMap<QString, CommonDataModel*> workspaces;

    QActionGroup* i2cSpeedGroup = nullptr;

    // Devices. Replies name devices by their SDeviceId text, so a device
    // removed meanwhile is never touched.
    QTimer* moveCurrentDelay = nullptr;
    QTimer* readPromptRetry = nullptr;
    int deviceReplyBudgetMs = 5000;
    int pendingStatusRequests = 0;
    QMap<QString, int> deviceStatusWords; // SDeviceId text -> STATUS_WORD
    QSet<QString> unreadableStatus; // SDeviceId texts whose status read failed
    int pendingPowerDowns = 0;
    QStringList powerDownFailures;
    DiagnosticsCollector diagnostics; // the device dump's collection
    QPointer<QProgressDialog> diagnosticsProgress;
};
