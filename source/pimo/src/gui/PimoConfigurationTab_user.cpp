#include "PimoConfigurationTab_user.h"

#include "PimoConfigurationFamily.h"
#include "PimoDataModel.h"

namespace {

const int userConfigurationPageBit = 13;

} // namespace

PimoConfigurationTab_user::PimoConfigurationTab_user(QWidget* parent, QObject* dataModel)
    : ConfigurationPage(parent)
{
    build<PimoDataModel>(this, dataModel, pimoConfigurationFamily, userConfigurationPageBit);
}
