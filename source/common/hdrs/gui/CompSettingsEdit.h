#pragma once

#include "ui_CompSettingsEdit.h"

#include <QDialog>

class CommonDataModel;

// The compensation parameter format and the plots the calculations and
// analyses produce, bound to the working model: every change is taken at
// once. A top-level window whatever parent is passed.
class CompSettingsEdit : public QDialog, public Ui::CompSettingsEdit {
    Q_OBJECT

public:
    CompSettingsEdit(QWidget* parent, const QString& title, QObject* dataModel);

public slots:
    void doSave();

private:
    CommonDataModel* dataModel;
};
