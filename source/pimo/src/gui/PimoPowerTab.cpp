#include "PimoPowerTab.h"

#include "CompCapEdit.h"
#include "DMWOverlay.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PimoDataModel.h"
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

PimoPowerTab::PimoPowerTab(QWidget* parent, QObject* dataModel) : QScrollArea(parent)
{
    tabIconizer
        = PageFrame::build(this, tr("Power Stage"), [this](QWidget* inner) { setupUi(inner); });
    const PageFrame::Models<PimoDataModel> models(dataModel);
    commonDataModel = models.common;
    pimoDataModel = models.family;
    lIOutStatus->hide();
    lSwitchFreqStatus->hide();
    lDCRStatus->hide();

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
        connect(pbCopyTo, &QPushButton::clicked, this, &PimoPowerTab::copyToCapacitor);
        connect(&model.SelectedCapacitor, &DMTValue::signalSet, this,
            &PimoPowerTab::whenSelectedCapacitorChanged);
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
        leRealLowerRes->setDMT(&model.MfrRealLowerRes);
        leActualIOutMax->setDMT(&model.MfrActualIOutMax);
        leSensitivity->setDMT(&model.ExtTempSen);
        cbExtTempSenEnable->setDMT(&model.ExtTempSenEnable);
        cbTcmpMode->setDMT(&model.TcmpMode);

        // The sensitivity of each current-sense method is fixed; both
        // integrated sensors leave temperature compensation off.
        addCover(tr("open circuit"), leR2Div, &model.R2Div, &model.UseR2Div, QStringLiteral("0"),
            nullptr);
        addCover(tr("Fixed (DCR)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1").arg(0), lCurrentSenseSenUnits);
        addCover(tr("Fixed (1uA/A)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1").arg(1), lCurrentSenseSenUnits);
        addCover(tr("Fixed (5uA/A)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1").arg(2), lCurrentSenseSenUnits);
        addCover(tr("Fixed (disabled)"), cbTcmpMode, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1;%2").arg(1).arg(2), nullptr);

        connect(&model.CurrentSenseType, &DMTValue::signalSet, this, &PimoPowerTab::refreshUi);
        connect(&model.ExtTempSenEnable, &DMTValue::signalSet, this,
            &PimoPowerTab::whenExtTempSenEnableToggled);
    }
    if (pimoDataModel) {
        PageFrame::addVOutPinStrapOverlay(
            leVOut, &pimoDataModel->VOut, &pimoDataModel->VOutPinConfig);
        PageFrame::addVOutPinStrapOverlay(
            leVOut2, &pimoDataModel->VOut, &pimoDataModel->VOutPinConfig);
    }

    connect(&globalDeviceModel, &DMTValue::signalModified, this, &PimoPowerTab::refreshUi);

    whenExtTempSenEnableToggled();
    refreshUi();
}

void PimoPowerTab::refreshUi()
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

void PimoPowerTab::applyFeatureWord(int flags)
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
    gbIndCapGrp->setTitle(rules.inductorTitle ? tr("Inductor && Capacitor") : tr("Capacitor"));

    cR2Div->setEnabled(!rules.dividersFixed);
    for (QLineEdit* edit : { leR1Div, leR2Div, leCDiv, leR1VIn, leR2VIn })
        edit->setReadOnly(rules.dividersFixed);

    fCDiv->setVisible(rules.cDiv);
    fIOutMax->setVisible(rules.iOutMax);
    fTComp->setVisible(rules.temperatureCompensation);
    lSwitchFreq->setVisible(rules.frequencyAsText);
    cbSwitchFreq->setVisible(!rules.frequencyAsText);
}

void PimoPowerTab::whenExtTempSenEnableToggled()
{
    // "No Sensor" is the option of value 0.
    const QVariant data = cbExtTempSenEnable->currentData();
    leSensitivity->setEnabled(!(data.isValid() && data.toDouble() == 0));
}

void PimoPowerTab::whenSelectedCapacitorChanged()
{
    if (commonDataModel)
        showSelectedStackPage(swCapacitors, commonDataModel->SelectedCapacitor.value());
}

void PimoPowerTab::copyToCapacitor()
{
    if (commonDataModel)
        copyFromCapacitor(
            this, cbSelectedCapacitor->currentIndex(), commonDataModel->capacitorList);
}
