#pragma once

#include "PinEquationEditor.h"
#include "ui_BelvantaEquationEdit.h"

class CommonDataModel;

// The column editor of the Belvanta pin-strap table, opened from the "Pin"
// page. A model that is not a Belvanta one counts as none: Apply stays
// disabled.
class BelvantaEquationEdit : public PinEquationEditor, public Ui::BelvantaEquationEdit {
    Q_OBJECT

public:
    explicit BelvantaEquationEdit(CommonDataModel* model, QWidget* parent = nullptr);
};
