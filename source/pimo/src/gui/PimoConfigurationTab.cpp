#include "PimoConfigurationTab.h"

#include "PimoConfigurationFamily.h"
#include "PimoDataModel.h"

namespace {

const int configurationPageBit = 3;

} // namespace

PimoConfigurationTab::PimoConfigurationTab(QWidget* parent, QObject* dataModel)
    : ConfigurationPage(parent)
{
    build<PimoDataModel>(this, dataModel, pimoConfigurationFamily, configurationPageBit);
}
