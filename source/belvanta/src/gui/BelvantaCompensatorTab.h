#pragma once

#include "ui_BelvantaCompensatorTab.h"

#include <QScrollArea>

class TabIconizer;
struct SGlobalModel;

// The Belvanta "Compensation" page: one compensator editor per compensator of
// the working model, stacked, the visible one chosen by SelectedCompensator,
// and the SIMPLIS model generation of the Expert and Advanced modes.
class BelvantaCompensatorTab : public QScrollArea, public Ui::BelvantaCompensatorTab {
    Q_OBJECT

public:
    BelvantaCompensatorTab(QWidget* parent, SGlobalModel* models);

public slots:
    void refreshUi();
    void whenSelectedCompensatorChanged();
    void whenGenerateSimplisModelClicked();

private:
    TabIconizer* tabIconizer;
    SGlobalModel* models;
};
