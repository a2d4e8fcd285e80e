#include "PimoConfigurationTab.h"

#include "ConfigurationForm.h"
#include "PimoConfigurationFamily.h"
#include "PimoDataModel.h"

namespace {

const int pageBit = 3;

} // namespace

PimoConfigurationTab::PimoConfigurationTab(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    const auto parts = ConfigurationForm::build<PimoDataModel>(
        *this, dataModel, pimoConfigurationFamily);
    tabIconizer = parts.tabIconizer;
    commonDataModel = parts.common;
    pimoDataModel = parts.family;
    refreshUi();
}

void PimoConfigurationTab::refreshUi()
{
    ConfigurationForm::refresh(*this, pageBit, pimoConfigurationFamily, commonDataModel);
}
