#pragma once

#include "PinPage.h"
#include "ui_BelvantaPinTab.h"

// The Belvanta "Pin" page: the shared pin page on the Belvanta form. Its pin
// functions follow a Belvanta model only, and a strap table whose resistor
// series has no resistor is disabled.
class BelvantaPinTab : public PinPage, public Ui::BelvantaPinTab {
    Q_OBJECT

public:
    BelvantaPinTab(QWidget* parent, QObject* dataModel);

private:
    PinEquationEditor* createEquationEditor() override;
};
