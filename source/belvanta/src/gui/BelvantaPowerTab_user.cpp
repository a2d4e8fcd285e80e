#include "BelvantaPowerTab_user.h"

#include "BelvantaDataModel.h"
#include "BelvantaPowerSummary.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "Settings.h"

namespace {

const int userPowerPageBit = 12;

void setNameLabel(QLabel* label, const QString& name)
{
    label->setText(QStringLiteral("<b><center>%1</center></b>").arg(name));
    label->setVisible(!name.isEmpty());
}

QString valueWithUnits(const DMTDouble& value)
{
    return QStringLiteral("%1 %2").arg(QString::number(value.value(), 'g', 6), value.units());
}

} // namespace

BelvantaPowerTab_user::BelvantaPowerTab_user(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent)
{
    tabIconizer
        = PageFrame::build(this, tr("Power Stage"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<BelvantaDataModel> models(dataModel);
    commonModel = models.common;
    model = models.family;

    if (model) {
        leVIn->setDMT(&model->VIn);
        leVOut->setDMT(&model->VOut);
        leVOutMarginHighPct->setDMT(&model->VOutMarginHighPct);
        leVOutMarginLowPct->setDMT(&model->VOutMarginLowPct);
        PageFrame::addVOutPinStrapOverlay(leVOut, &model->VOut, &model->VOutPinConfig);
    }

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaPowerTab_user::refreshUi);
    if (commonModel) {
        for (DMTValue* value : { static_cast<DMTValue*>(&commonModel->SwitchFreq),
                 static_cast<DMTValue*>(&commonModel->UseR2Div),
                 static_cast<DMTValue*>(&commonModel->R1Div),
                 static_cast<DMTValue*>(&commonModel->R2Div),
                 static_cast<DMTValue*>(&commonModel->R1VIn),
                 static_cast<DMTValue*>(&commonModel->R2VIn) })
            connect(value, &DMTValue::signalSet, this, &BelvantaPowerTab_user::refreshUi);
    }
    if (model) {
        connect(
            &model->VOutPinConfig, &DMTValue::signalSet, this, &BelvantaPowerTab_user::refreshUi);
        connect(
            &model->CompPinConfig, &DMTValue::signalSet, this, &BelvantaPowerTab_user::refreshUi);
    }
    // Every discovery and virtual OTP sequence, whoever asked for it, may
    // change the selected device's pin-strap registers.
    connect(PmBusManager::instance(), &PmBusManager::discoverDeviceDone, this,
        &BelvantaPowerTab_user::refreshUi);
    connect(PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, this,
        &BelvantaPowerTab_user::refreshUi);
    connect(DeviceManager::instance(), &DeviceManager::deviceSelected, this,
        &BelvantaPowerTab_user::refreshUi);
    connect(DeviceManager::instance(), &DeviceManager::deviceInfoChanged, this,
        &BelvantaPowerTab_user::refreshUi);
    if (commonModel) {
        QList<DMTValue*> values;
        for (int set = 0; set < commonModel->capacitorList.size(); ++set) {
            commonModel->capacitorValues(set, values);
            for (DMTValue* value : qAsConst(values))
                connect(value, &DMTValue::signalSet, this, &BelvantaPowerTab_user::refreshUi);
        }
    }

    refreshUi();
}

void BelvantaPowerTab_user::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Power Stage"), userPowerPageBit);
    setNameLabel(lModelName, facts.powerStageModel);
    setNameLabel(lDriverName, facts.powerStageText);
    iPowerStage->setPixmap(QPixmap(getImagePath(facts.powerStagePicture)));
    iPowerStage->setScaledContents(true);

    const Device* device = DeviceManager::instance()->getSelectedDevice();
    const PinStrapInfo pinStraps = device ? PinStrapInfo(device->getDeviceInfo()) : PinStrapInfo();
    if (!model)
        return;

    lSwitchFreq->setText(BelvantaPowerSummary::optionWithUnits(model->SwitchFreq));
    lRVSet->setText(model->VOutPinConfig.value() == 0
            ? model->VOutPinConfig.optionText(0)
            : BelvantaPowerSummary::rvSetLine(pinStraps.rvSet, model->vOutCmdList));
    lRTune->setText(model->CompPinConfig.value() == 0
            ? model->CompPinConfig.optionText(0)
            : BelvantaPowerSummary::rTuneLine(pinStraps.rTune, pinStraps.tuning,
                model->compSelectionList, model->compScalingList));
    lR1Div->setText(valueWithUnits(model->R1Div));
    lR2Div->setText(model->UseR2Div.value() ? valueWithUnits(model->R2Div) : tr("open circuit"));
    lR1VIn->setText(valueWithUnits(model->R1VIn));
    lR2VIn->setText(valueWithUnits(model->R2VIn));
    lCapacitorDetails->setText(BelvantaPowerSummary::capacitorText(
        pinStraps.rTune, model->compSelectionList, model->compScalingList, model->capacitorList));
}
