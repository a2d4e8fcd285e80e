#include "BelvantaCompensatorTab.h"

#include "BelvantaCompCompEdit.h"

BelvantaCompensatorTab::BelvantaCompensatorTab(QWidget* parent, SGlobalModel* models)
    : CompensationPage(parent, models)
{
    build<BelvantaCompCompEdit>(this);
}
