#pragma once

#include "Logger.h"

#include <QDateTime>
#include <QDockWidget>

namespace Ui {
class LogViewer;
}

// Log dock: one row per logged message, debug rows only on request.
class LogViewer : public QDockWidget {
    Q_OBJECT

public:
    // The table keeps the newest rows up to this count.
    static constexpr int maxRows = 5000;

    explicit LogViewer(QWidget* parent = nullptr);
    ~LogViewer() override;

    // Gives the table its columns and follows the logger; the main window
    // runs it once.
    void setup();
    Ui::LogViewer* form() const { return ui; }

public slots:
    void addLog(QDateTime dt, int type, SMessageLogContext context, QString msg);
    void when_debug_toggled();
    void on_pbPerformance_clicked();
    void on_pbOpenFolder_clicked();
    void on_pbOpenLog_clicked();
    void on_pbClearViewer_clicked();
    void on_pbResizeColumns_clicked();

private:
    void updateLineCount();

    Ui::LogViewer* ui;
};
