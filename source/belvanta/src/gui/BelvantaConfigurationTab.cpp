#include "BelvantaConfigurationTab.h"

#include "BelvantaConfigurationFamily.h"
#include "BelvantaDataModel.h"

namespace {

const int configurationPageBit = 3;

} // namespace

BelvantaConfigurationTab::BelvantaConfigurationTab(QWidget* parent, QObject* dataModel)
    : ConfigurationPage(parent)
{
    build<BelvantaDataModel>(this, dataModel, belvantaConfigurationFamily, configurationPageBit);
}
