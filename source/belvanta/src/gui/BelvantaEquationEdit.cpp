#include "BelvantaEquationEdit.h"

#include "BelvantaDataModel.h"

BelvantaEquationEdit::BelvantaEquationEdit(CommonDataModel* model, QWidget* parent)
    : PinEquationEditor(parent, qobject_cast<BelvantaDataModel*>(model))
{
    setupUi(this);
    build(formOf(this));
}
