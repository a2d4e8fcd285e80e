#include "BelvantaCompTuningTab.h"

#include "BelvantaDataModel.h"
#include "CommonDataModel.h"
#include "Globals.h"
#include "ModelInformation.h"
#include "ModelRecords.h"
#include "Settings.h"

VRC_COMP_TUNING_PAGE_SLOTS(BelvantaCompTuningTab)

BelvantaCompTuningTab::BelvantaCompTuningTab(QWidget* parent, SGlobalModel* models)
    : CompTuningPage(parent, models)
{
    CommonDataModel* dataModel = models ? models->dataModel : nullptr;
    auto* belvantaModel = qobject_cast<BelvantaDataModel*>(dataModel);

    CompTuningPageHooks hooks;
    // Single phase always, n phases for a multi-phase module, the output
    // impedance for experts.
    hooks.resultPlots = [] {
        QList<int> plots;
        if (ModeFlags::expert)
            plots << OpenAndClosedLoop;
        plots << SinglePhase;
        if (ModelInformation(globalDeviceModel.toString()).phaseCount > 1)
            plots << NPhase;
        return plots;
    };
    build(this, hooks);

    if (belvantaModel)
        connect(&belvantaModel->CompPinConfig, &DMTValue::signalSet, this,
            &BelvantaCompTuningTab::refreshUi);
    connectCompTuningPage(this, models);
}
