#pragma once

#include "PinEquationEditor.h"
#include "ui_PimoEquationEdit.h"

class PimoDataModel;

// The column editor of the Pimo pin-strap table, opened from the "Pin" page.
// Without a model, Apply stays disabled.
class PimoEquationEdit : public PinEquationEditor, public Ui::PimoEquationEdit {
    Q_OBJECT

public:
    PimoEquationEdit(QWidget* parent, PimoDataModel* dataModel);
};
