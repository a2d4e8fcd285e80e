#pragma once

#include "CompensationPage.h"
#include "ui_PimoCompensatorTab.h"

// The Pimo "Compensation" page: the shared compensation page on the Pimo
// form, stacking Pimo compensator editors.
class PimoCompensatorTab : public CompensationPage, public Ui::PimoCompensatorTab {
    Q_OBJECT

public:
    PimoCompensatorTab(QWidget* parent, SGlobalModel* models);
};
