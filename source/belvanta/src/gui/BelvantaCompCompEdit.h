#pragma once

#include "ui_BelvantaCompCompEdit.h"

#include <QWidget>

class BodeCompensatorPlots;
class QPushButton;
class QTableWidget;
struct SCompComp;
struct SGlobalModel;

// The editor of one Belvanta compensator: steady-state and transient design
// inputs, the SCR and other switches, the coefficients of both sets in PID or
// zero-pole-gain form with their stability results, and the Bode plots of its
// calculations. The compensation page stacks one per compensator.
class BelvantaCompCompEdit : public QWidget, public Ui::BelvantaCompCompEdit {
    Q_OBJECT

public:
    // The parent is not used: the page's stack adopts the editor.
    BelvantaCompCompEdit(QWidget* parent, SCompComp* compensator, int index, SGlobalModel* models);

    // The requests announced and not yet answered.
    int pendingCalculations() const;
    // The "Show" button of a result table's column (0 steady state, 1
    // transient), or null.
    static QPushButton* showButton(QTableWidget* table, int column);

private slots:
    void whenEditPIDClicked();
    void whenAutoCrossoverToggled();
    void whenATREnableToggled();
    void allCalculate();
    void copyToCompensator();
    void ccmCalculate();
    void trzCalculate();
    void ccmShowGraphs();
    void trzShowGraphs();
    void refreshMatlabButtons();
    void refreshUi();

private:
    void showGraphs(int kind);

    SCompComp* compensator;
    SGlobalModel* models;
    int compensatorIndex;
    // Request bookkeeping and the plot stack.
    BodeCompensatorPlots* plots = nullptr;
};
