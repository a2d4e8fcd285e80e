#pragma once

#include "CommonDataModel.h"
#include "ConfigurationRules.h"
#include "DMWidgets.h"
#include "DeferredRefresh.h"
#include "ModelInformation.h"
#include "PageFrame.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QVariant>

#include <type_traits>
#include <utility>

class TabIconizer;

// The "Configuration" page of both families, expert and user form alike: the
// bindings, the VOUT pin-strap covers, the refresh triggers and the rules. A
// page names its form, its family's model class and its family's table; the
// form decides the rest: the user forms lack the margin fields, and only some
// families' forms hold a shut-down condition or the number of phases.
namespace ConfigurationForm {

namespace detail {

template<class Form, class = void>
struct HasMargins : std::false_type { };
template<class Form>
struct HasMargins<Form, std::void_t<decltype(std::declval<Form&>().leVOutMarginHighPct)>>
    : std::true_type { };

template<class Form, class = void>
struct HasStopCondition : std::false_type { };
template<class Form>
struct HasStopCondition<Form, std::void_t<decltype(std::declval<Form&>().cbStopCond)>>
    : std::true_type { };

template<class Form, class = void>
struct HasPhaseCount : std::false_type { };
template<class Form>
struct HasPhaseCount<Form, std::void_t<decltype(std::declval<Form&>().fNumPhases)>>
    : std::true_type { };

inline void bind(std::initializer_list<std::pair<DMWBase*, DMTValue*>> bindings)
{
    for (const auto& binding : bindings) {
        if (binding.second)
            binding.first->setDMT(binding.second);
    }
}

} // namespace detail

// Sequencing: the slew-rate switch, the conditions, the times, the levels
// and the picture's value labels.
template<class Form>
void bindSequencing(Form& form, CommonDataModel& model)
{
    form.cUseTmRate->setDMT(&model.UseTmRate);
    form.cUseTmRate->setProperty("OverlayGroupBoxTitle", true);
    form.cbStartCond->setDMT(&model.StartCond);
    if constexpr (detail::HasStopCondition<Form>::value)
        form.cbStopCond->setDMT(&model.StopCond);
    detail::bind({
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
    });
}

inline QString rampingHelp()
{
    return QCoreApplication::translate("ConfigurationForm",
        "Ramping on/off times shown are based on nominal VOut.\nSlew rate will determine actual "
        "ramp on/off times based on actual VOut.");
}

// The margins (where the form has them), power modes and the miscellaneous
// entries; the family's own values only with the family's model.
template<class Form>
void bindModesAndMiscellaneous(Form& form, CommonDataModel& model, bool family)
{
    const auto own = [family](DMTValue& value) { return family ? &value : nullptr; };
    if constexpr (detail::HasMargins<Form>::value) {
        detail::bind({
            { form.leVOutMarginHighPct, own(model.VOutMarginHighPct) },
            { form.leVOutMarginLowPct, own(model.VOutMarginLowPct) },
        });
    }
    detail::bind({
        { form.cbPhasePhmodeCfg, own(model.PhasePhmodeCfg) },
        { form.lePhasePhienTh, own(model.PhasePhienTh) },
        { form.lePhasePhidisTh, own(model.PhasePhidisTh) },
    });
    if constexpr (detail::HasPhaseCount<Form>::value)
        detail::bind({ { form.cbPhaseNPhaseCfg, own(model.PhaseNPhaseCfg) } });
    detail::bind({
        { form.cDcmEnable, own(model.DcmIctlHwDcmEn) },
        { form.leDcmDVoutMaxCot, &model.DcmDvoutMaxCot },
        { form.leDcmCotPwmCot, &model.DcmPwmCotNs },
        { form.leDcmLmtEnter, own(model.DcmLmtEnter) },
        { form.leDcmLmtExit, own(model.DcmLmtExit) },
        { form.cPmBusDisable, &model.PmBusDisable },
        { form.cVTrackTrackEn, own(model.VTrackTrackEn) },
        { form.cVInFfEnable, &model.VInFfEnable },
        { form.cbSyncControl, own(model.SyncControl) },
        { form.cbPGoodOCM, own(model.PGoodOcm) },
    });
}

// The values whose changes refresh the page at once.
inline QList<DMTValue*> refreshTriggers(CommonDataModel& model, bool family)
{
    if (!family)
        return { &model.UseTmRate, &model.DcmEnable, &model.DcmDvoutMaxCot };
    return { &model.UseTmRate, &model.VOutPinConfig, &model.DcmEnable, &model.DcmIctlHwDcmEn,
        &model.DcmDvoutMaxCot, &model.PhasePhmodeCfg };
}

// Refreshes the page once per event-loop pass after DcmPossible changes: the
// model sets it (twice) inside every phase-mode edit, whose own trigger
// already refreshes the page; set alone, it is followed all the same.
template<class Page>
void refreshAfterDcmPossible(Page& page, CommonDataModel& model)
{
    auto* deferred = new DeferredRefresh(&page);
    QObject::connect(deferred, &DeferredRefresh::refresh, &page, &Page::refreshUi);
    QObject::connect(
        &model.DcmPossible, &DMTValue::signalSet, deferred, &DeferredRefresh::request);
}

template<class Form>
void applyRules(Form& form, const ConfigurationRules::Family& family, const ModelInformation& facts,
    const CommonDataModel* model)
{
    const ConfigurationRules::Visibility shown
        = ConfigurationRules::visibility(facts.configurationPageFeatures, facts.generalFeatures,
            detail::HasPhaseCount<Form>::value);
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
    if constexpr (detail::HasPhaseCount<Form>::value)
        form.fNumPhases->setVisible(shown.phaseCount);
    form.gbMiscellaneous->setVisible(shown.miscellaneous);

    if (!model)
        return;
    const ConfigurationRules::Enabling enabled = ConfigurationRules::enabling(family,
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
template<class FamilyModel>
struct PageParts {
    TabIconizer* tabIconizer = nullptr;
    CommonDataModel* common = nullptr;
    FamilyModel* family = nullptr;
};

// Builds either page of a family up to its first refresh: the frame, the
// bindings, the covers and the connections to the page's refreshUi(). A model
// that is not the family's gets the common bindings only and no covers.
template<class FamilyModel, class Page>
PageParts<FamilyModel> build(
    Page& page, QObject* dataModel, const ConfigurationRules::Family& family)
{
    PageParts<FamilyModel> parts;
    parts.tabIconizer = PageFrame::build(
        &page, Page::tr("Configuration"), [&page](QWidget* inner) { page.setupUi(inner); });
    const PageFrame::Models<FamilyModel> models(dataModel);
    parts.common = models.common;
    parts.family = models.family;

    if (parts.common)
        bindSequencing(page, *parts.common);
    page.lRampingHelp->setToolTip(rampingHelp());
    if (parts.common)
        bindModesAndMiscellaneous(page, *parts.common, parts.family);
    if (parts.family) {
        CommonDataModel& model = *parts.common;
        PageFrame::addVOutPinStrapOverlay(page.leVOutOn, &model.VOutOn, &model.VOutPinConfig);
        PageFrame::addVOutPinStrapOverlay(page.lVOutOn, &model.VOutOn, &model.VOutPinConfig);
    }

    QObject::connect(&globalDeviceModel, &DMTValue::signalModified, &page, &Page::refreshUi);
    if (parts.common) {
        for (DMTValue* value : refreshTriggers(*parts.common, parts.family))
            QObject::connect(value, &DMTValue::signalSet, &page, &Page::refreshUi);
    }
    if (parts.family && family.refreshOnDcmPossible)
        refreshAfterDcmPossible(page, *parts.common);
    return parts;
}

// The page shown or hidden by its bit of the page mask, then its rules.
template<class Page>
void refresh(Page& page, int pageBit, const ConfigurationRules::Family& family,
    const CommonDataModel* model)
{
    applyRules(page, family,
        PageFrame::showByPageMask(&page, Page::tr("Configuration"), pageBit), model);
}

} // namespace ConfigurationForm
