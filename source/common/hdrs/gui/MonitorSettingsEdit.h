#pragma once

#include "ui_MonitorSettingsEdit.h"

#include <QDialog>

class CommonDataModel;

// How many samples the monitoring charts average: one combo box bound to the
// working model's ChartSamplesAvg, which takes a choice at once (there is no
// cancel). A top-level window whatever parent is passed.
class MonitorSettingsEdit : public QDialog, public Ui::MonitorSettingsEdit {
    Q_OBJECT

public:
    MonitorSettingsEdit(QWidget* parent, const QString& title, CommonDataModel* model);

public slots:
    void doSave();

private:
    CommonDataModel* model;
};
