#include "BelvantaConfigurationTab.h"

#include "BelvantaConfigurationFamily.h"
#include "BelvantaDataModel.h"
#include "ConfigurationForm.h"

namespace {

const int pageBit = 3;

} // namespace

BelvantaConfigurationTab::BelvantaConfigurationTab(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    const auto parts = ConfigurationForm::build<BelvantaDataModel>(
        *this, dataModel, belvantaConfigurationFamily);
    tabIconizer = parts.tabIconizer;
    commonDataModel = parts.common;
    belvantaDataModel = parts.family;
    refreshUi();
}

void BelvantaConfigurationTab::refreshUi()
{
    ConfigurationForm::refresh(*this, pageBit, belvantaConfigurationFamily, commonDataModel);
}
