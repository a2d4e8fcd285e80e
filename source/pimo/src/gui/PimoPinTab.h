#pragma once

#include "PinPage.h"
#include "ui_PimoPinTab.h"

// The Pimo "Pin" page: the shared pin page on the Pimo form. Its pin
// functions follow any model, and its address tables take the room of their
// rows.
class PimoPinTab : public PinPage, public Ui::PimoPinTab {
    Q_OBJECT

public:
    PimoPinTab(QWidget* parent, QObject* dataModel);

private:
    PinEquationEditor* createEquationEditor() override;
};
