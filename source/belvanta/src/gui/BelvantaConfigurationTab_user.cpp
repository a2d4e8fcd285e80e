#include "BelvantaConfigurationTab_user.h"

#include "BelvantaConfigurationFamily.h"
#include "BelvantaDataModel.h"
#include "ConfigurationForm.h"

namespace {

const int pageBit = 13;

} // namespace

BelvantaConfigurationTab_user::BelvantaConfigurationTab_user(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    const auto parts = ConfigurationForm::build<BelvantaDataModel>(
        *this, dataModel, belvantaConfigurationFamily);
    tabIconizer = parts.tabIconizer;
    commonDataModel = parts.common;
    belvantaDataModel = parts.family;
    refreshUi();
}

void BelvantaConfigurationTab_user::refreshUi()
{
    ConfigurationForm::refresh(*this, pageBit, belvantaConfigurationFamily, commonDataModel);
}
