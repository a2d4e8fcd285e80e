#include "PimoEquationEdit.h"

#include "PimoDataModel.h"

PimoEquationEdit::PimoEquationEdit(QWidget* parent, PimoDataModel* dataModel)
    : PinEquationEditor(parent, dataModel)
{
    setupUi(this);
    build(formOf(this));
}
