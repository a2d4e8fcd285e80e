#include "PimoConfigurationTab_user.h"

#include "PimoConfigurationForm.h"
#include "Settings.h"

namespace {

const int pageBit = 13;

} // namespace

PimoConfigurationTab_user::PimoConfigurationTab_user(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    tabIconizer
        = PageFrame::build(this, tr("Configuration"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<PimoDataModel> models(dataModel);
    commonDataModel = models.common;
    pimoDataModel = models.family;

    if (commonDataModel)
        PimoConfigurationForm::bindSequencing(*this, *commonDataModel);
    lRampingHelp->setToolTip(PimoConfigurationForm::rampingHelp());
    if (commonDataModel)
        PimoConfigurationForm::bindModesAndMiscellaneous(*this, *commonDataModel, pimoDataModel);
    if (pimoDataModel)
        PimoConfigurationForm::addPinStrapOverlays(*this, *pimoDataModel);

    connect(
        &globalDeviceModel, &DMTValue::signalModified, this, &PimoConfigurationTab_user::refreshUi);
    if (commonDataModel) {
        for (DMTValue* value :
            PimoConfigurationForm::refreshTriggers(*commonDataModel, pimoDataModel))
            connect(value, &DMTValue::signalSet, this, &PimoConfigurationTab_user::refreshUi);
    }

    refreshUi();
}

void PimoConfigurationTab_user::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Configuration"), pageBit);
    PimoConfigurationForm::applyRules(*this, facts, commonDataModel);
}
