#pragma once

#include "ui_TrimEdit.h"

#include <QDialog>
#include <QString>

class CommonDataModel;

// The internal temperature sensing values and the trim words of a working
// model, bound to its values: every edit is taken at once; OK only closes.
// A top-level window whatever parent is given. A trim word the model's
// family does not declare is shown but cannot be edited; a model that is not
// a CommonDataModel leaves every field unbound.
class TrimEdit : public QDialog, public Ui::TrimEdit {
    Q_OBJECT

public:
    TrimEdit(QWidget* parent, const QString& name, QObject* dataModel);

public slots:
    void doSave();

private:
    CommonDataModel* dataModel = nullptr;
};
