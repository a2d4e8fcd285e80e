#include "PimoConfigurationTab_user.h"

#include "ConfigurationForm.h"
#include "PimoConfigurationFamily.h"
#include "PimoDataModel.h"

namespace {

const int pageBit = 13;

} // namespace

PimoConfigurationTab_user::PimoConfigurationTab_user(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    const auto parts = ConfigurationForm::build<PimoDataModel>(
        *this, dataModel, pimoConfigurationFamily);
    tabIconizer = parts.tabIconizer;
    commonDataModel = parts.common;
    pimoDataModel = parts.family;
    refreshUi();
}

void PimoConfigurationTab_user::refreshUi()
{
    ConfigurationForm::refresh(*this, pageBit, pimoConfigurationFamily, commonDataModel);
}
