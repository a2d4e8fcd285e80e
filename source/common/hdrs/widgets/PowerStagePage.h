#pragma once

#include "CommonDataModel.h"
#include "CompCapEdit.h"
#include "Helpers.h"
#include "PageFrame.h"
#include "PowerStageRules.h"
#include "Settings.h"
#include "StackSelection.h"
#include "Util.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

class DMTValue;

// The expert "Power Stage" page of both families: operating point and sense
// ranges, switching frequency, inductor, the output capacitor set of each
// compensator, current sensing, the VOUT and VIN dividers and the external
// temperature sensor, all bound to the working model. The model's
// power-page feature word decides which groups show. PowerStagePageOn does
// the work on a family's form; the family page binds and covers the fields
// only its form has.
class PowerStagePage : public QScrollArea {
    Q_OBJECT

public:
    // Shows, hides, titles and locks the groups by a power-page word; the
    // refresh applies the current model's.
    virtual void applyFeatureWord(int flags) = 0;

public slots:
    virtual void refreshUi() = 0;
    virtual void whenExtTempSenEnableToggled() = 0;
    virtual void whenSelectedCapacitorChanged() = 0;
    virtual void copyToCapacitor() = 0;

protected:
    explicit PowerStagePage(QWidget* parent);

    // A fixed text over a field while the enabler holds one of the texts.
    static void addCover(const QString& content, QWidget* target, DMTValue* overlaid,
        DMTValue* enabler, const QString& enablerTexts, QWidget* extendTo);
    // The bold centred name of the model's power stage or driver; hidden
    // without a name.
    static void setNameLabel(QLabel* label, const QString& name);
    // The page's bit of the page mask.
    static const int pageBit = 0;
};

template<class Form>
class PowerStagePageOn : public PowerStagePage, public Form {
public:
    void applyFeatureWord(int flags) override
    {
        Form& f = *this;
        const PowerStageRules::Rules rules = PowerStageRules::rules(flags);
        f.fSwFreqGrp->setVisible(rules.switchingFrequency);
        f.gbVCGrp->setVisible(rules.voltageCurrent);
        f.gbVOutDivGrp->setVisible(rules.feedbackDivider);
        f.gbVInDivGrp->setVisible(rules.vInDivider);
        f.gbExtTempGrp->setVisible(rules.extTemperature);
        f.gbISenseGrp->setVisible(rules.currentSensing);
        f.gbIndCapGrp->setVisible(rules.inductorCapacitor);
        f.gbVOutGrp->setVisible(rules.vOut);
        f.cVOutFbDivValidate->setVisible(rules.validate);
        f.fVCGrpMin->setVisible(rules.operatingPointMin);
        f.fVOutGrpMin->setVisible(rules.vOutMin);
        f.fInductors->setVisible(rules.inductors);
        f.fCapacitors->setVisible(rules.capacitors);
        f.fCDiv->setVisible(rules.cDiv);
        f.fIOutMax->setVisible(rules.iOutMax);
        f.cbSwitchFreq->setVisible(!rules.frequencyAsText);
        f.lSwitchFreq->setVisible(rules.frequencyAsText);
        applyFamilyRules(rules);

        f.cR2Div->setEnabled(!rules.dividersFixed);
        for (QLineEdit* edit : { f.leR1Div, f.leR2Div, f.leCDiv, f.leR1VIn, f.leR2VIn })
            edit->setReadOnly(rules.dividersFixed);

        f.gbIndCapGrp->setTitle(
            rules.inductorTitle ? tr("Inductor && Capacitor") : tr("Capacitor"));
    }

    void refreshUi() override
    {
        Form& f = *this;
        const ModelInformation facts = PageFrame::showByPageMask(this, tr("Power Stage"), pageBit);
        applyFeatureWord(facts.extraFeatures);

        setNameLabel(f.lModelName, facts.powerStageModel);
        setNameLabel(f.lDriverName, facts.powerStageText);
        f.iPowerStage->setPixmap(QPixmap(getImagePath(facts.powerStagePicture)));
        f.iPowerStage->setScaledContents(true);

        const bool perPhase = facts.phaseCount > 1;
        f.lIOutHelp->setToolTip(
            perPhase ? tr("IOut values are per phase.") : tr("IOut values are totals."));
        f.lIOutHelp->setVisible(perPhase);
    }

    void whenExtTempSenEnableToggled() override
    {
        // "No Sensor" is the option of value 0.
        const QVariant data = this->cbExtTempSenEnable->currentData();
        this->leSensitivity->setEnabled(!(data.isValid() && data.toDouble() == 0));
    }

    void whenSelectedCapacitorChanged() override
    {
        if (commonDataModel)
            showSelectedStackPage(this->swCapacitors, commonDataModel->SelectedCapacitor.value());
    }

    void copyToCapacitor() override
    {
        if (commonDataModel)
            copyFromCapacitor(
                this, this->cbSelectedCapacitor->currentIndex(), commonDataModel->capacitorList);
    }

protected:
    explicit PowerStagePageOn(QWidget* parent) : PowerStagePage(parent) { }

    // Builds the form on the page and binds the fields every family's form
    // has; the family's model, or null.
    template<class FamilyModel>
    FamilyModel* build(QObject* dataModel)
    {
        Form& f = *this;
        tabIconizer = PageFrame::build(
            this, tr("Power Stage"), [this](QWidget* inner) { this->setupUi(inner); });
        const PageFrame::Models<FamilyModel> models(dataModel);
        commonDataModel = models.common;
        f.lIOutStatus->hide();
        f.lSwitchFreqStatus->hide();
        f.lDCRStatus->hide();
        if (commonDataModel)
            bindCommon(*commonDataModel);
        return models.family;
    }

    // After the family's own fields: the VOUT pin-strap covers of the
    // family's model, the connections and the first refresh.
    void finish(CommonDataModel* familyModel)
    {
        Form& f = *this;
        if (familyModel) {
            PageFrame::addVOutPinStrapOverlay(
                f.leVOut, &familyModel->VOut, &familyModel->VOutPinConfig);
            PageFrame::addVOutPinStrapOverlay(
                f.leVOut2, &familyModel->VOut, &familyModel->VOutPinConfig);
        }
        connect(&globalDeviceModel, &DMTValue::signalModified, this, &PowerStagePage::refreshUi);
        if (commonDataModel) {
            connect(&commonDataModel->CurrentSenseType, &DMTValue::signalSet, this,
                &PowerStagePage::refreshUi);
            connect(&commonDataModel->ExtTempSenEnable, &DMTValue::signalSet, this,
                &PowerStagePage::whenExtTempSenEnableToggled);
        }
        whenExtTempSenEnableToggled();
        refreshUi();
    }

    // The groups only the family's form has.
    virtual void applyFamilyRules(const PowerStageRules::Rules& /*rules*/) { }

    TabIconizer* tabIconizer = nullptr;
    CommonDataModel* commonDataModel = nullptr;

private:
    void bindCommon(CommonDataModel& model)
    {
        Form& f = *this;
        f.cbSwitchFreq->setDMT(&model.SwitchFreq);
        f.lSwitchFreq->setDMT(&model.SwitchFreq);
        f.leVIn->setDMT(&model.VIn);
        f.leVInMin->setDMT(&model.VInMin);
        f.leVInMax->setDMT(&model.VInMax);
        f.leVOut->setDMT(&model.VOut);
        f.leVOutMin->setDMT(&model.VOutMin);
        f.leVOutMax->setDMT(&model.VOutMax);
        f.leIOut->setDMT(&model.IOut);
        f.leIOutMin->setDMT(&model.IOutMin);
        f.leIOutMax->setDMT(&model.IOutMax);
        f.leVOut2->setDMT(&model.VOut);
        f.leVOut2Min->setDMT(&model.VOutMin);
        f.leVOut2Max->setDMT(&model.VOutMax);
        f.leLOut->setDMT(&model.LOut);
        f.leDCR->setDMT(&model.DCR);
        f.cbSelectedCapacitor->setDMT(&model.SelectedCapacitor);

        // One editor per capacitor set, page i editing set i.
        for (SCompCap* set : qAsConst(model.capacitorList))
            f.swCapacitors->addWidget(new CompCapEdit(f.swCapacitors, *set));
        if (model.capacitorList.size() == 1) {
            f.cbSelectedCapacitor->setEnabled(false);
            f.pbCopyTo->setEnabled(false);
        }
        connect(f.pbCopyTo, &QPushButton::clicked, this, &PowerStagePage::copyToCapacitor);
        connect(&model.SelectedCapacitor, &DMTValue::signalSet, this,
            &PowerStagePage::whenSelectedCapacitorChanged);
        whenSelectedCapacitorChanged();

        f.cVOutFbDivValidate->setDMT(&model.VOutFbDivValidate);
        f.cVOutFbDivValidate->setProperty("OverlayGroupBoxTitle", true);
        f.cR2Div->setDMT(&model.UseR2Div);
        f.leR1Div->setDMT(&model.R1Div);
        f.leR2Div->setDMT(&model.R2Div);
        f.leCDiv->setDMT(&model.CDiv);
        f.leR1VIn->setDMT(&model.R1VIn);
        f.leR2VIn->setDMT(&model.R2VIn);
        f.leROL->setDMT(&model.ROL);
        f.cbCurrentSenseType->setDMT(&model.CurrentSenseType);
        f.leCurrentSenseSen->setDMT(&model.CurrentSenseSen);
        f.leSensitivity->setDMT(&model.ExtTempSen);
        f.cbExtTempSenEnable->setDMT(&model.ExtTempSenEnable);

        addCover(tr("open circuit"), f.leR2Div, &model.R2Div, &model.UseR2Div, QStringLiteral("0"),
            nullptr);
    }
};
