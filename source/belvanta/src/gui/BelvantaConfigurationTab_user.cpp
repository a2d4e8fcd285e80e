#include "BelvantaConfigurationTab_user.h"

#include "BelvantaConfigurationFamily.h"
#include "BelvantaDataModel.h"

namespace {

const int userConfigurationPageBit = 13;

} // namespace

BelvantaConfigurationTab_user::BelvantaConfigurationTab_user(QWidget* parent, QObject* dataModel)
    : ConfigurationPage(parent)
{
    build<BelvantaDataModel>(this, dataModel, belvantaConfigurationFamily, userConfigurationPageBit);
}
