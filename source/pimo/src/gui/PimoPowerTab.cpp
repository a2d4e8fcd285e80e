#include "PimoPowerTab.h"

#include "PimoDataModel.h"

PimoPowerTab::PimoPowerTab(QWidget* parent, QObject* dataModel) : PowerStagePageOn(parent)
{
    PimoDataModel* pimoDataModel = build<PimoDataModel>(dataModel);
    if (commonDataModel) {
        CommonDataModel& model = *commonDataModel;
        leRealLowerRes->setDMT(&model.MfrRealLowerRes);
        leActualIOutMax->setDMT(&model.MfrActualIOutMax);
        cbTcmpMode->setDMT(&model.TcmpMode);

        // The sensitivity of each current-sense method is fixed; both
        // integrated sensors leave temperature compensation off.
        addCover(tr("Fixed (DCR)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1").arg(0), lCurrentSenseSenUnits);
        addCover(tr("Fixed (1uA/A)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1").arg(1), lCurrentSenseSenUnits);
        addCover(tr("Fixed (5uA/A)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1").arg(2), lCurrentSenseSenUnits);
        addCover(tr("Fixed (disabled)"), cbTcmpMode, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("%1;%2").arg(1).arg(2), nullptr);
    }
    finish(pimoDataModel);
}

void PimoPowerTab::applyFamilyRules(const PowerStageRules::Rules& rules)
{
    fTComp->setVisible(rules.temperatureCompensation);
}
