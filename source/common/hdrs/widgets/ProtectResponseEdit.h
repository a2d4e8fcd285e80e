#pragma once

#include "ui_ProtectResponseEdit.h"

#include <QDialog>
#include <QString>

struct ProtectionEvent;

// How the device answers one protected fault: response, retries, delay, and
// for the faults other than the temperature ones the event switch and the
// filter. The fields are bound to the fault's values, so every edit is taken
// at once; OK only closes. The fields follow the event switch once it
// changes; they all start enabled.
class ProtectResponseEdit : public QDialog, public Ui::ProtectResponseEdit {
    Q_OBJECT

public:
    // The record belongs to the model and must outlive the dialog.
    ProtectResponseEdit(QWidget* parent, const QString& name, ProtectionEvent* record);

public slots:
    void whenHasEventChanged();
    void doSave();

private:
    ProtectionEvent* record;
    QString name;
};
