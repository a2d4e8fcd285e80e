#pragma once

#include "Logger.h"

#include <QDateTime>
#include <QDockWidget>
#include <QList>

namespace Ui {
class LogViewer;
}

// Log dock: one row per logged message, debug rows only on request. The
// form is built when the dock is first shown or its form is asked for; lines
// logged before that wait in a list and become rows then.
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
    Ui::LogViewer* form() const;
    void setVisible(bool visible) override;

public slots:
    void addLog(QDateTime dt, int type, SMessageLogContext context, QString msg);
    void when_debug_toggled();
    void on_pbPerformance_clicked();
    void on_pbOpenFolder_clicked();
    void on_pbOpenLog_clicked();
    void on_pbClearViewer_clicked();
    void on_pbResizeColumns_clicked();

private:
    struct SLine {
        QDateTime dt;
        int type;
        SMessageLogContext context;
        QString msg;
    };

    void buildForm();
    // The table part of setup().
    void setupTable();
    void appendRow(const SLine& line);
    void updateLineCount();

    Ui::LogViewer* ui = nullptr;
    bool isSetUp = false;
    QList<SLine> pendingLines; // logged before the form was built
};
