#pragma once

#include <QMainWindow>

class QLabel;
struct SDeviceId;

namespace Ui {
class MainWindow;
}

// The application's main window: menus bound to the global options, the
// error count in the status bar and the start-up screen.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Offers "Open project" and "Quit"; true when the user chose a project
    // (the window is then shown), false when the screen was left.
    bool startupScreen(SDeviceId* id);

    // The project file chosen on the start-up screen.
    QString projectFile() const { return m_projectFile; }

public slots:
    void setApplicationBusyTrue();
    void setApplicationBusyFalse();
    void whenErrorLogged();

private slots:
    void on_action_Decrypt_Log_File_triggered();
    void on_action_Simplis_Settings_triggered();
    void on_action_Exit_triggered();

    void on_action_viewAnomaly_toggled(bool checked);
    void on_action_viewBanner_toggled(bool checked);
    void on_action_viewLog_toggled(bool checked);
    void on_action_viewHelp_toggled(bool checked);
    void on_action_viewHistory_toggled(bool checked);
    void on_action_viewComms_toggled(bool checked);
    void on_action_viewChanges_toggled(bool checked);
    void on_action_viewEditor_toggled(bool checked);
    void on_action_reviewReadback_toggled(bool checked);
    void on_action_reviewVotp_toggled(bool checked);
    void on_action_suspendAutoCalc_toggled(bool checked);
    void on_action_treatRamAsOtp_toggled(bool checked);
    void on_action_allowUnsupportedRev_toggled(bool checked);

private:
    bool openProject();

    Ui::MainWindow* ui;
    QLabel* lErrors = nullptr;
    QString m_projectFile;
};
