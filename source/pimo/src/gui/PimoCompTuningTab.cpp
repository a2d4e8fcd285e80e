#include "PimoCompTuningTab.h"

#include "CommonDataModel.h"
#include "Globals.h"
#include "ModelRecords.h"
#include "PimoDataModel.h"
#include "Settings.h"

VRC_COMP_TUNING_PAGE_SLOTS(PimoCompTuningTab)

PimoCompTuningTab::PimoCompTuningTab(QWidget* parent, SGlobalModel* models)
    : CompTuningPage(parent, models)
{
    CommonDataModel* dataModel = models ? models->dataModel : nullptr;
    auto* pimoModel = qobject_cast<PimoDataModel*>(dataModel);

    CompTuningPageHooks hooks;
    hooks.resultPlots = [pimoModel] {
        QList<int> plots;
        if (ModeFlags::expert)
            plots << OpenAndClosedLoop << LoopGain;
        plots << CbcLoopGain << SinglePhase;
        const int phases = pimoModel ? int(pimoModel->PhaseNPhaseCfg.value() + 1) : 1;
        if (phases != 1)
            plots << NPhase;
        return plots;
    };
    build(this, hooks);

    if (pimoModel)
        connect(
            &pimoModel->CompPinConfig, &DMTValue::signalSet, this, &PimoCompTuningTab::refreshUi);
    connectCompTuningPage(this, models);
}
