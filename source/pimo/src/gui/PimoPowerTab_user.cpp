#include "PimoPowerTab_user.h"

#include "DeferredRefresh.h"
#include "Device.h"
#include "DeviceManager.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PimoDataModel.h"
#include "PimoPowerSummary.h"
#include "PmBusManager.h"
#include "SDeviceInfo.h"
#include "Settings.h"

namespace {

const int userPowerPageBit = 12;

QString centredBold(const QString& text)
{
    return QStringLiteral("<b><center>%1</center></b>").arg(text);
}

void setNameLabel(QLabel* label, const QString& name)
{
    label->setText(centredBold(name));
    label->setVisible(!name.isEmpty());
}

QString valueWithUnits(const DMTDouble& value, const QString& units)
{
    return QStringLiteral("%1 %2").arg(value.value()).arg(units);
}

} // namespace

PimoPowerTab_user::PimoPowerTab_user(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    tabIconizer
        = PageFrame::build(this, tr("Power Stage"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<PimoDataModel> models(dataModel);
    commonDataModel = models.common;
    pimoDataModel = models.family;
    deferredRefresh = new DeferredRefresh(this);
    connect(deferredRefresh, &DeferredRefresh::refresh, this, &PimoPowerTab_user::refreshUi);

    if (pimoDataModel) {
        leVIn->setDMT(&pimoDataModel->VIn);
        leVOut->setDMT(&pimoDataModel->VOut);
        leVOutMarginHighPct->setDMT(&pimoDataModel->VOutMarginHighPct);
        leVOutMarginLowPct->setDMT(&pimoDataModel->VOutMarginLowPct);
        PageFrame::addVOutPinStrapOverlay(
            leVOut, &pimoDataModel->VOut, &pimoDataModel->VOutPinConfig);
    }

    // A switch of the device model changes the page's place at once; the
    // summaries follow their values once per pass.
    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoPowerTab_user::refreshUi);
    auto later = [this] { deferredRefresh->request(); };
    if (commonDataModel) {
        for (DMTValue* value : { static_cast<DMTValue*>(&commonDataModel->SwitchFreq),
                 static_cast<DMTValue*>(&commonDataModel->UseR2Div),
                 static_cast<DMTValue*>(&commonDataModel->R1Div),
                 static_cast<DMTValue*>(&commonDataModel->R2Div),
                 static_cast<DMTValue*>(&commonDataModel->R1VIn),
                 static_cast<DMTValue*>(&commonDataModel->R2VIn) })
            connect(value, &DMTValue::signalSet, deferredRefresh, later);
    }
    if (pimoDataModel) {
        connect(&pimoDataModel->VOutPinConfig, &DMTValue::signalSet, deferredRefresh, later);
        connect(&pimoDataModel->CompPinConfig, &DMTValue::signalSet, deferredRefresh, later);
    }
    // Every discovery and virtual OTP sequence, whoever asked for it, may
    // change the selected device's pin-strap registers.
    connect(PmBusManager::instance(), &PmBusManager::discoverDeviceDone, deferredRefresh, later);
    connect(
        PmBusManager::instance(), &PmBusManager::virtualOtpSequenceDone, deferredRefresh, later);
    connect(DeviceManager::instance(), &DeviceManager::deviceSelected, deferredRefresh, later);
    connect(DeviceManager::instance(), &DeviceManager::deviceInfoChanged, deferredRefresh, later);
    if (commonDataModel) {
        QList<DMTValue*> values;
        for (int set = 0; set < commonDataModel->capacitorList.size(); ++set) {
            commonDataModel->capacitorValues(set, values);
            for (DMTValue* value : qAsConst(values))
                connect(value, &DMTValue::signalSet, deferredRefresh, later);
        }
    }

    refreshUi();
}

void PimoPowerTab_user::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Power Stage"), userPowerPageBit);
    const Device* device = DeviceManager::instance()->getSelectedDevice();

    setNameLabel(lModelName, facts.powerStageModel);
    setNameLabel(lDriverName, facts.powerStageText);
    iPowerStage->setPixmap(QPixmap(getImagePath(facts.powerStagePicture)));

    const PinStrapInfo pinStraps = device ? PinStrapInfo(device->getDeviceInfo()) : PinStrapInfo();
    if (!pimoDataModel)
        return;
    PimoDataModel& model = *pimoDataModel;

    const QString rvSet = PimoPowerSummary::rvSetLine(pinStraps.rvSet, model.vOutCmdList);
    const QString rTune = PimoPowerSummary::rTuneLine(
        pinStraps.rTune, pinStraps.tuning, model.compSelectionList, model.compScalingList);

    lSwitchFreq->setText(PimoPowerSummary::optionWithUnits(model.SwitchFreq));
    lRVSet->setText(model.VOutPinConfig.value() != 0 ? rvSet : model.VOutPinConfig.optionText(0));
    lRTune->setText(model.CompPinConfig.value() != 0 ? rTune : model.CompPinConfig.optionText(0));
    lR1Div->setText(valueWithUnits(model.R1Div, model.R1Div.units()));
    lR2Div->setText(model.UseR2Div.value() ? valueWithUnits(model.R2Div, model.R2Div.units())
                                           : tr("open circuit"));
    const QString ohm = QStringLiteral("\u2126");
    lR1VIn->setText(valueWithUnits(model.R1VIn, ohm));
    lR2VIn->setText(valueWithUnits(model.R2VIn, ohm));
    lCapacitorDetails->setText(PimoPowerSummary::capacitorText(
        pinStraps.rTune, model.compSelectionList, model.compScalingList, model.capacitorList));
}
