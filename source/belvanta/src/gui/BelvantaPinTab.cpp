#include "BelvantaPinTab.h"

#include "BelvantaDataModel.h"
#include "BelvantaEquationEdit.h"

BelvantaPinTab::BelvantaPinTab(QWidget* parent, QObject* dataModel) : PinPage(parent)
{
    Family family;
    family.pinFunctionsOfFamilyModel = true;
    family.disableTablesWithoutResistors = true;
    build<BelvantaDataModel>(this, dataModel, family);
}

PinEquationEditor* BelvantaPinTab::createEquationEditor()
{
    return new BelvantaEquationEdit(familyDataModel(), this);
}
