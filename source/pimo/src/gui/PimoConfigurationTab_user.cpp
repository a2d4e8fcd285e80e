#include "PimoConfigurationTab_user.h"

#include "PimoConfigurationForm.h"

namespace {

const int pageBit = 13;

} // namespace

PimoConfigurationTab_user::PimoConfigurationTab_user(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    const PimoConfigurationForm::PageParts parts = PimoConfigurationForm::build(*this, dataModel);
    tabIconizer = parts.tabIconizer;
    commonDataModel = parts.common;
    pimoDataModel = parts.pimo;
    refreshUi();
}

void PimoConfigurationTab_user::refreshUi()
{
    PimoConfigurationForm::refresh(*this, pageBit, commonDataModel);
}
