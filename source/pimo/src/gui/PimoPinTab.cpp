#include "PimoPinTab.h"

#include "PimoDataModel.h"
#include "PimoEquationEdit.h"

PimoPinTab::PimoPinTab(QWidget* parent, QObject* dataModel) : PinPage(parent)
{
    Family family;
    family.fitAddressTables = true;
    build<PimoDataModel>(this, dataModel, family);
}

PinEquationEditor* PimoPinTab::createEquationEditor()
{
    return new PimoEquationEdit(this, static_cast<PimoDataModel*>(familyDataModel()));
}
