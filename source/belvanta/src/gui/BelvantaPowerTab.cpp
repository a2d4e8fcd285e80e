#include "BelvantaPowerTab.h"

#include "BelvantaDataModel.h"
#include "CompCapEdit.h"
#include "DMWOverlay.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PowerStageRules.h"
#include "Settings.h"
#include "StackSelection.h"
#include "Util.h"

namespace {

const int pageBit = 0;

void setNameLabel(QLabel* label, const QString& name)
{
    label->setText(QStringLiteral("<b><center>%1</center></b>").arg(name));
    label->setVisible(!name.isEmpty());
}

// A fixed text over a field while the enabler holds one of the texts.
void addCover(const QString& content, QWidget* target, DMTValue* overlaid, DMTValue* enabler,
    const QString& enablerTexts, QWidget* extendTo)
{
    auto* overlay = new DMWOverlay;
    overlay->init(content, QString(), target, overlaid, enabler, enablerTexts, extendTo);
}

} // namespace

BelvantaPowerTab::BelvantaPowerTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    tabIconizer
        = PageFrame::build(this, tr("Power Stage"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<BelvantaDataModel> models(dataModel);
    commonDataModel = models.common;
    belvantaDataModel = models.family;

    if (commonDataModel) {
        CommonDataModel& model = *commonDataModel;
        cbSwitchFreq->setDMT(&model.SwitchFreq);
        lSwitchFreq->setDMT(&model.SwitchFreq);
        leVIn->setDMT(&model.VIn);
        leVInMin->setDMT(&model.VInMin);
        leVInMax->setDMT(&model.VInMax);
        leVOut->setDMT(&model.VOut);
        leVOutMin->setDMT(&model.VOutMin);
        leVOutMax->setDMT(&model.VOutMax);
        leIOut->setDMT(&model.IOut);
        leIOutMin->setDMT(&model.IOutMin);
        leIOutMax->setDMT(&model.IOutMax);
        leVOut2->setDMT(&model.VOut);
        leVOut2Min->setDMT(&model.VOutMin);
        leVOut2Max->setDMT(&model.VOutMax);
        leLOut->setDMT(&model.LOut);
        leDCR->setDMT(&model.DCR);
        cbSelectedCapacitor->setDMT(&model.SelectedCapacitor);

        // One editor per capacitor set, page i editing set i.
        for (SCompCap* set : qAsConst(model.capacitorList))
            swCapacitors->addWidget(new CompCapEdit(swCapacitors, *set));
        if (model.capacitorList.size() == 1) {
            cbSelectedCapacitor->setEnabled(false);
            pbCopyTo->setEnabled(false);
        }
        connect(pbCopyTo, &QPushButton::clicked, this, &BelvantaPowerTab::copyToCapacitor);
        connect(&model.SelectedCapacitor, &DMTValue::signalSet, this,
            &BelvantaPowerTab::whenSelectedCapacitorChanged);
        whenSelectedCapacitorChanged();

        cVOutFbDivValidate->setDMT(&model.VOutFbDivValidate);
        cVOutFbDivValidate->setProperty("OverlayGroupBoxTitle", true);
        cR2Div->setDMT(&model.UseR2Div);
        leR1Div->setDMT(&model.R1Div);
        leR2Div->setDMT(&model.R2Div);
        leCDiv->setDMT(&model.CDiv);
        leR1VIn->setDMT(&model.R1VIn);
        leR2VIn->setDMT(&model.R2VIn);
        leROL->setDMT(&model.ROL);
        cbCurrentSenseType->setDMT(&model.CurrentSenseType);
        leCurrentSenseSen->setDMT(&model.CurrentSenseSen);
        leRIS1->setDMT(&model.RIS1);
        leCIS->setDMT(&model.CIS);
        leSensitivity->setDMT(&model.ExtTempSen);
        cbExtTempSenEnable->setDMT(&model.ExtTempSenEnable);
        cbTcmpSource->setDMT(&model.TcmpSource);
    }
    lIOutStatus->hide();
    lSwitchFreqStatus->hide();
    lDCRStatus->hide();

    if (commonDataModel) {
        CommonDataModel& model = *commonDataModel;
        addCover(tr("open circuit"), leR2Div, &model.R2Div, &model.UseR2Div, QStringLiteral("0"),
            nullptr);
        // DCR sensing, the only type, has a fixed sensitivity.
        addCover(tr("Fixed (DCR)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("0"), label_71);
    }
    if (belvantaDataModel) {
        PageFrame::addVOutPinStrapOverlay(
            leVOut, &belvantaDataModel->VOut, &belvantaDataModel->VOutPinConfig);
        PageFrame::addVOutPinStrapOverlay(
            leVOut2, &belvantaDataModel->VOut, &belvantaDataModel->VOutPinConfig);
    }

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &BelvantaPowerTab::refreshUi);
    if (commonDataModel) {
        connect(&commonDataModel->CurrentSenseType, &DMTValue::signalSet, this,
            &BelvantaPowerTab::refreshUi);
        connect(&commonDataModel->ExtTempSenEnable, &DMTValue::signalSet, this,
            &BelvantaPowerTab::whenExtTempSenEnableToggled);
    }

    whenExtTempSenEnableToggled();
    refreshUi();
}

void BelvantaPowerTab::refreshUi()
{
    const ModelInformation facts = PageFrame::showByPageMask(this, tr("Power Stage"), pageBit);
    applyFeatureWord(facts.extraFeatures);

    setNameLabel(lModelName, facts.powerStageModel);
    setNameLabel(lDriverName, facts.powerStageText);
    iPowerStage->setPixmap(QPixmap(getImagePath(facts.powerStagePicture)));
    iPowerStage->setScaledContents(true);

    const bool perPhase = facts.phaseCount > 1;
    lIOutHelp->setToolTip(
        perPhase ? tr("IOut values are per phase.") : tr("IOut values are totals."));
    lIOutHelp->setVisible(perPhase);
}

void BelvantaPowerTab::applyFeatureWord(int flags)
{
    const PowerStageRules::Rules rules = PowerStageRules::rules(flags);
    fSwFreqGrp->setVisible(rules.switchingFrequency);
    gbVCGrp->setVisible(rules.voltageCurrent);
    gbVOutDivGrp->setVisible(rules.feedbackDivider);
    gbVInDivGrp->setVisible(rules.vInDivider);
    gbExtTempGrp->setVisible(rules.extTemperature);
    gbISenseGrp->setVisible(rules.currentSensing);
    gbIndCapGrp->setVisible(rules.inductorCapacitor);
    gbVOutGrp->setVisible(rules.vOut);
    cVOutFbDivValidate->setVisible(rules.validate);
    fVCGrpMin->setVisible(rules.operatingPointMin);
    fVOutGrpMin->setVisible(rules.vOutMin);
    fInductors->setVisible(rules.inductors);
    fCapacitors->setVisible(rules.capacitors);
    fCDiv->setVisible(rules.cDiv);
    fIOutMax->setVisible(rules.iOutMax);
    cbSwitchFreq->setVisible(!rules.frequencyAsText);
    lSwitchFreq->setVisible(rules.frequencyAsText);

    cR2Div->setEnabled(!rules.dividersFixed);
    for (QLineEdit* edit : { leR1Div, leR2Div, leCDiv, leR1VIn, leR2VIn })
        edit->setReadOnly(rules.dividersFixed);

    gbIndCapGrp->setTitle(rules.inductorTitle ? tr("Inductor && Capacitor") : tr("Capacitor"));
}

void BelvantaPowerTab::whenExtTempSenEnableToggled()
{
    // "No Sensor" is the option of value 0.
    const QVariant data = cbExtTempSenEnable->currentData();
    leSensitivity->setEnabled(!(data.isValid() && data.toDouble() == 0));
}

void BelvantaPowerTab::whenSelectedCapacitorChanged()
{
    if (commonDataModel)
        showSelectedStackPage(swCapacitors, commonDataModel->SelectedCapacitor.value());
}

void BelvantaPowerTab::copyToCapacitor()
{
    if (commonDataModel)
        copyFromCapacitor(
            this, cbSelectedCapacitor->currentIndex(), commonDataModel->capacitorList);
}
