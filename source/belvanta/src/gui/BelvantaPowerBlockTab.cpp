#include "BelvantaPowerBlockTab.h"

#include "CommonDataModel.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "Settings.h"

namespace {

const int pageBit = 7;

} // namespace

BelvantaPowerBlockTab::BelvantaPowerBlockTab(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    tabIconizer
        = PageFrame::build(this, tr("Power Stage"), [this](QWidget* inner) { setupUi(inner); });
    commonDataModel = qobject_cast<CommonDataModel*>(dataModel);
    if (commonDataModel) {
        leVIn->setDMT(&commonDataModel->VIn);
        leVOut->setDMT(&commonDataModel->VOut);
    }
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaPowerBlockTab::refreshUi);
    refreshUi();
}

void BelvantaPowerBlockTab::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Power Stage"), pageBit);
    iPowerStage->setPixmap(QPixmap(getImagePath(facts.powerStagePicture)));
}
