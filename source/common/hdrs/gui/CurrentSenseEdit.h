#pragma once

#include "ui_CurrentSenseEdit.h"

#include <QDialog>

class CommonDataModel;

// The E-series of the current-sense capacitor and resistor, bound to the
// working model: every change is taken at once. A top-level window whatever
// parent is passed.
class CurrentSenseEdit : public QDialog, public Ui::CurrentSenseEdit {
    Q_OBJECT

public:
    CurrentSenseEdit(QWidget* parent, const QString& title, QObject* dataModel);

public slots:
    void doSave();

private:
    CommonDataModel* dataModel;
};
