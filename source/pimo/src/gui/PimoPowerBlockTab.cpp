#include "PimoPowerBlockTab.h"

#include "CommonDataModel.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "Settings.h"

namespace {

const int pageBit = 7;

} // namespace

PimoPowerBlockTab::PimoPowerBlockTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    tabIconizer
        = PageFrame::build(this, tr("Power Stage"), [this](QWidget* inner) { setupUi(inner); });
    commonDataModel = qobject_cast<CommonDataModel*>(dataModel);
    if (commonDataModel) {
        leVIn->setDMT(&commonDataModel->VIn);
        leVOut->setDMT(&commonDataModel->VOut);
    }
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoPowerBlockTab::refreshUi);
    refreshUi();
}

void PimoPowerBlockTab::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Power Stage"), pageBit);
    iPowerStage->setPixmap(QPixmap(getImagePath(facts.powerStagePicture)));
    iPowerStage->setScaledContents(false);
}
