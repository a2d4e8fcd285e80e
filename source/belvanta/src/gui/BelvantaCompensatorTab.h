#pragma once

#include "CompensationPage.h"
#include "ui_BelvantaCompensatorTab.h"

// The Belvanta "Compensation" page: the shared compensation page on the Belvanta
// form, stacking Belvanta compensator editors.
class BelvantaCompensatorTab : public CompensationPage, public Ui::BelvantaCompensatorTab {
    Q_OBJECT

public:
    BelvantaCompensatorTab(QWidget* parent, SGlobalModel* models);
};
