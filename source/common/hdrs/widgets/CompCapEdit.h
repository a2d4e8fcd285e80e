#pragma once

#include "ui_CompCapEdit.h"

#include <QWidget>

struct SCompCap;

// The three capacitor groups of one output capacitor set: count, capacitance
// and resistance of each, bound to the set's values. A fixed-size widget that
// the power stage pages stack, one per set.
class CompCapEdit : public QWidget, public Ui::CompCapEdit {
    Q_OBJECT

public:
    CompCapEdit(QWidget* parent, SCompCap& capacitors);
};
