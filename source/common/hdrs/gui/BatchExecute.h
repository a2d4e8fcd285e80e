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
// code and keeping the output in a tool tip. While it exists, telemetry
// monitoring is paused and the slave scan suspended.
class BatchExecute : public QDialog, public Ui::BatchExecute {
    Q_OBJECT

public:
    explicit BatchExecute(QWidget* parent);
    ~BatchExecute() override;

    // The script written for each run ("logs/batch.tmp").
    static QString tempFilePath();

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
};
