#include "PimoConfigurationTab.h"

#include "PimoConfigurationForm.h"
#include "Settings.h"

namespace {

const int pageBit = 3;

} // namespace

PimoConfigurationTab::PimoConfigurationTab(QWidget* parent, QObject* dataModel)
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
    if (pimoDataModel) {
        leVOutMarginHighPct->setDMT(&pimoDataModel->VOutMarginHighPct);
        leVOutMarginLowPct->setDMT(&pimoDataModel->VOutMarginLowPct);
    }
    if (commonDataModel)
        PimoConfigurationForm::bindModesAndMiscellaneous(*this, *commonDataModel, pimoDataModel);
    if (pimoDataModel)
        PimoConfigurationForm::addPinStrapOverlays(*this, *pimoDataModel);

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoConfigurationTab::refreshUi);
    if (commonDataModel) {
        for (DMTValue* value :
            PimoConfigurationForm::refreshTriggers(*commonDataModel, pimoDataModel))
            connect(value, &DMTValue::signalSet, this, &PimoConfigurationTab::refreshUi);
    }

    refreshUi();
}

void PimoConfigurationTab::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Configuration"), pageBit);
    PimoConfigurationForm::applyRules(*this, facts, commonDataModel);
}
