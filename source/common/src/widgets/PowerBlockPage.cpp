#include "PowerBlockPage.h"

#include "DMWidgets.h"
#include "Helpers.h"
#include "Settings.h"

#include <QLabel>

namespace {

const int powerBlockPageBit = 7;

} // namespace

PowerBlockPage::PowerBlockPage(QWidget* parent) : QScrollArea(parent) { }

void PowerBlockPage::bind(QLabel* picture, DMWLineEdit* vIn, DMWLineEdit* vOut, QObject* dataModel)
{
    this->picture = picture;
    commonDataModel = qobject_cast<CommonDataModel*>(dataModel);
    if (commonDataModel) {
        vIn->setDMT(&commonDataModel->VIn);
        vOut->setDMT(&commonDataModel->VOut);
    }
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PowerBlockPage::refreshUi);
    refreshUi();
}

void PowerBlockPage::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Power Stage"), powerBlockPageBit);
    picture->setPixmap(QPixmap(getImagePath(facts.powerStagePicture)));
    picture->setScaledContents(false);
}
