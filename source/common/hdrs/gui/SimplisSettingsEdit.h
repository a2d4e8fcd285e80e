#pragma once

#include "ui_SimplisSettingsEdit.h"

#include <QDialog>

class CommonDataModel;
class QLineEdit;

// The folders of the SIMPLIS export (template and output) and whether the
// template is named after the device model. The dialog only edits its own
// widgets; the caller presets them and stores them when it is accepted.
// A top-level window whatever parent is passed.
class SimplisSettingsEdit : public QDialog, public Ui::SimplisSettingsEdit {
    Q_OBJECT

public:
    SimplisSettingsEdit(QWidget* parent, const QString& title, QObject* dataModel);

public slots:
    void doSave();
    void on_pbInputPath_clicked();
    void on_pbOutputPath_clicked();

private:
    // A folder chooser starting at the line edit's folder; a chosen folder
    // replaces its text.
    void selectFolder(QLineEdit* lineEdit, const QString& caption);

    CommonDataModel* dataModel;
};
