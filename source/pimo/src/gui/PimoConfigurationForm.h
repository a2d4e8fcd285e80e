#pragma once

#include "CommonDataModel.h"
#include "ModelInformation.h"
#include "PageFrame.h"
#include "PimoConfigurationRules.h"
#include "PimoDataModel.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QVariant>

#include <functional>

class TabIconizer;

// What the two forms of the Pimo "Configuration" page share: the bindings,
// the pin-strap covers and the rules. The user form lacks the margin fields,
// which its page binds not at all.
namespace PimoConfigurationForm {

// Sequencing: the slew-rate switch, the conditions, the times, the levels
// and the picture's value labels.
template<class Form>
void bindSequencing(Form& form, CommonDataModel& model)
{
    form.cUseTmRate->setDMT(&model.UseTmRate);
    form.cUseTmRate->setProperty("OverlayGroupBoxTitle", true);
    const std::pair<DMWBase*, DMTValue*> bindings[] = {
        { form.cbStartCond, &model.StartCond },
        { form.cbStopCond, &model.StopCond },
        { form.leVOutOn, &model.VOutOn },
        { form.leVOutOff, &model.VOutOff },
        { form.leTmOnDelay, &model.TmOnDelay },
        { form.leTmOnRise, &model.TmOnRise },
        { form.leTmOnRiseRate, &model.TmOnRiseRate },
        { form.leTmOnMax, &model.TmOnMax },
        { form.leTmOffDelay, &model.TmOffDelay },
        { form.leTmOffFall, &model.TmOffFall },
        { form.leTmOffFallRate, &model.TmOffFallRate },
        { form.leTmOffMax, &model.TmOffMax },
        { form.lVOutOn, &model.VOutOn },
        { form.lVOutOff, &model.VOutOff },
        { form.lTmOnDelay, &model.TmOnDelay },
        { form.lTmOnRise, &model.TmOnRise },
        { form.lTmOnMax, &model.TmOnMax },
        { form.lTmOffDelay, &model.TmOffDelay },
        { form.lTmOffFall, &model.TmOffFall },
        { form.lTmOffMax, &model.TmOffMax },
    };
    for (const auto& binding : bindings)
        binding.first->setDMT(binding.second);
}

inline QString rampingHelp()
{
    return QCoreApplication::translate("PimoConfigurationTab",
        "Ramping on/off times shown are based on nominal VOut.\nSlew rate will determine actual "
        "ramp on/off times based on actual VOut.");
}

// Power modes and the miscellaneous entries; the family's own values only
// with the family's model.
template<class Form>
void bindModesAndMiscellaneous(Form& form, CommonDataModel& model, bool family)
{
    const std::pair<DMWBase*, DMTValue*> bindings[] = {
        { form.cbPhasePhmodeCfg, family ? &model.PhasePhmodeCfg : nullptr },
        { form.lePhasePhienTh, family ? &model.PhasePhienTh : nullptr },
        { form.lePhasePhidisTh, family ? &model.PhasePhidisTh : nullptr },
        { form.cbPhaseNPhaseCfg, family ? &model.PhaseNPhaseCfg : nullptr },
        { form.cDcmEnable, family ? &model.DcmIctlHwDcmEn : nullptr },
        { form.leDcmDVoutMaxCot, &model.DcmDvoutMaxCot },
        { form.leDcmCotPwmCot, &model.DcmPwmCotNs },
        { form.leDcmLmtEnter, family ? &model.DcmLmtEnter : nullptr },
        { form.leDcmLmtExit, family ? &model.DcmLmtExit : nullptr },
        { form.cPmBusDisable, &model.PmBusDisable },
        { form.cVTrackTrackEn, family ? &model.VTrackTrackEn : nullptr },
        { form.cVInFfEnable, &model.VInFfEnable },
        { form.cbSyncControl, family ? &model.SyncControl : nullptr },
        { form.cbPGoodOCM, family ? &model.PGoodOcm : nullptr },
    };
    for (const auto& binding : bindings) {
        if (binding.second)
            binding.first->setDMT(binding.second);
    }
}

// The covers of the VOUT On field and of its picture label.
template<class Form>
void addPinStrapOverlays(Form& form, PimoDataModel& model)
{
    PageFrame::addVOutPinStrapOverlay(form.leVOutOn, &model.VOutOn, &model.VOutPinConfig);
    PageFrame::addVOutPinStrapOverlay(form.lVOutOn, &model.VOutOn, &model.VOutPinConfig);
}

// The values whose changes refresh the page.
inline QList<DMTValue*> refreshTriggers(CommonDataModel& model, bool family)
{
    QList<DMTValue*> triggers = { &model.UseTmRate, &model.DcmEnable, &model.DcmDvoutMaxCot };
    if (family)
        triggers << &model.VOutPinConfig << &model.DcmIctlHwDcmEn << &model.PhasePhmodeCfg;
    return triggers;
}

template<class Form>
void applyRules(Form& form, const ModelInformation& facts, const CommonDataModel* model)
{
    const PimoConfigurationRules::Visibility shown = PimoConfigurationRules::visibility(
        facts.configurationPageFeatures, facts.generalFeatures);
    form.fStart->setVisible(shown.start);
    form.cbStartCond->setVisible(shown.start);
    form.fPhase->setVisible(shown.phase);
    form.fDcm->setVisible(shown.dcm);
    form.gbPowerMode->setVisible(shown.powerModes);
    form.cPmBusDisable->setVisible(shown.pmBusDisable);
    form.cVTrackTrackEn->setVisible(shown.vTrack);
    form.cVInFfEnable->setVisible(shown.vInFeedForward);
    form.fSyncControl->setVisible(shown.syncControl);
    form.fPGoodOCM->setVisible(shown.powerGoodMode);
    form.fNumPhases->setVisible(shown.phaseCount);
    form.gbMiscellaneous->setVisible(shown.miscellaneous);

    if (!model)
        return;
    const PimoConfigurationRules::Enabling enabled = PimoConfigurationRules::enabling(
        model->PhasePhmodeCfg.value(), model->UseTmRate.value(), model->DcmPossible.value(),
        model->DcmIctlHwDcmEn.value(), model->DcmDvoutMaxCot.value());
    form.leTmOnRise->setEnabled(enabled.times);
    form.leTmOffFall->setEnabled(enabled.times);
    form.leTmOnRiseRate->setEnabled(enabled.rates);
    form.leTmOffFallRate->setEnabled(enabled.rates);
    form.cDcmEnable->setEnabled(enabled.dcmSwitch);
    form.leDcmCotPwmCot->setEnabled(enabled.cot);
    form.leDcmLmtEnter->setEnabled(enabled.dcmLimits);
    form.leDcmLmtExit->setEnabled(enabled.dcmLimits);
    form.lePhasePhienTh->setEnabled(enabled.phaseThresholds);
    form.lePhasePhidisTh->setEnabled(enabled.phaseThresholds);
}

// What a page keeps of its construction.
struct PageParts {
    TabIconizer* tabIconizer = nullptr;
    CommonDataModel* common = nullptr;
    PimoDataModel* pimo = nullptr;
};

// Builds either page up to its first refresh: the frame, the bindings (the
// margins through bindMargins, given only by the expert page), the covers and
// the connections to the page's refreshUi().
template<class Page>
PageParts build(
    Page& page, QObject* dataModel, const std::function<void(PimoDataModel&)>& bindMargins = {})
{
    PageParts parts;
    parts.tabIconizer = PageFrame::build(
        &page, Page::tr("Configuration"), [&page](QWidget* inner) { page.setupUi(inner); });
    const PageFrame::Models<PimoDataModel> models(dataModel);
    parts.common = models.common;
    parts.pimo = models.family;

    if (parts.common)
        bindSequencing(page, *parts.common);
    page.lRampingHelp->setToolTip(rampingHelp());
    if (parts.pimo && bindMargins)
        bindMargins(*parts.pimo);
    if (parts.common)
        bindModesAndMiscellaneous(page, *parts.common, parts.pimo);
    if (parts.pimo)
        addPinStrapOverlays(page, *parts.pimo);

    QObject::connect(&globalDeviceModel, &DMTValue::signalModified, &page, &Page::refreshUi);
    if (parts.common) {
        for (DMTValue* value : refreshTriggers(*parts.common, parts.pimo))
            QObject::connect(value, &DMTValue::signalSet, &page, &Page::refreshUi);
    }
    return parts;
}

// The page shown or hidden by its bit of the page mask, then its rules.
template<class Page>
void refresh(Page& page, int pageBit, const CommonDataModel* model)
{
    applyRules(page, PageFrame::showByPageMask(&page, Page::tr("Configuration"), pageBit), model);
}

} // namespace PimoConfigurationForm
