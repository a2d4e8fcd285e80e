#include "PimoCompensatorTab.h"

#include "PimoCompCompEdit.h"

PimoCompensatorTab::PimoCompensatorTab(QWidget* parent, SGlobalModel* models)
    : CompensationPage(parent, models)
{
    build<PimoCompCompEdit>(this);
}
