#pragma once

#include "ui_BatchExecute.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class BatchMode;
class QLineEdit;

// The "Batch Execute" dialog: loads, edits and saves a batch script, gives it
// up to six arguments ("${1}" to "${6}"), previews the script with them
// filled in, and runs it through its own interpreter, showing the return
// code and keeping the output in a tool tip. While any of these dialogs
// exists, telemetry monitoring is paused and the slave scan suspended. While
// a script runs the dialog does not close.
class BatchExecute : public QDialog, public Ui::BatchExecute {
    Q_OBJECT

public:
    explicit BatchExecute(QWidget* parent);
    ~BatchExecute() override;

    // The script written for each run ("logs/batch.tmp").
    static QString tempFilePath();

    bool isRunning() const { return running; }

public slots:
    // Refused while a script runs: the run has no Cancel and would go on
    // unseen, with the window behind no longer blocked.
    void done(int result) override;

private slots:
    void on_pbLoad_clicked();
    void on_pbSave_clicked();
    void when_args_changed();
    void on_pbExecute_clicked();

private:
    void showResult(const QString& text, const QString& details);
    QList<QLineEdit*> getArgumentEdits() const;
    QStringList getArguments() const;
    QStringList getArgumentDefaults() const;
    QString getScriptWithArguments() const;
    void applyArgumentDefaults();
    // Asks for a script file (open or save dialog); empty when cancelled.
    QString chooseFile(bool save);

    std::unique_ptr<BatchMode> batch;
    bool running = false;
};
