#pragma once

#include "ui_CompensatorInputEdit.h"

#include <QDialog>

struct CompensatorTargets;

// The search ranges and regulator type of one compensator's input set, bound
// to its values: every change is taken at once. The crossover range is shown
// only for an automatic crossover search (checked once, when built), and the
// maximum phase margin never, since the calculation takes the minimum for it.
class CompensatorInputEdit : public QDialog, public Ui::CompensatorInputEdit {
    Q_OBJECT

public:
    CompensatorInputEdit(QWidget* parent, const QString& name, CompensatorTargets* inputs);

public slots:
    void doSave();

private:
    QString name;
    CompensatorTargets* inputs;
};
