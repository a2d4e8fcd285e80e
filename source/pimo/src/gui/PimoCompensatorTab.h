#pragma once

#include "ui_PimoCompensatorTab.h"

#include <QScrollArea>

class TabIconizer;
struct SGlobalModel;

// The Pimo "Compensation" page: one compensator editor per compensator of the
// working model, stacked, the visible one chosen by SelectedCompensator, and
// the SIMPLIS model generation of the Expert and Advanced modes.
class PimoCompensatorTab : public QScrollArea, public Ui::PimoCompensatorTab {
    Q_OBJECT

public:
    PimoCompensatorTab(QWidget* parent, SGlobalModel* models);

public slots:
    void refreshUi();
    void whenSelectedCompensatorChanged();
    void whenGenerateSimplisModelClicked();

private:
    // Stacks the editors, editor i at index i.
    void addCompensatorEditors();

    TabIconizer* tabIconizer;
    SGlobalModel* models;
};
