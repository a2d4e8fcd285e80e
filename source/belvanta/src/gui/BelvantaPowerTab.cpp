#include "BelvantaPowerTab.h"

#include "BelvantaDataModel.h"

BelvantaPowerTab::BelvantaPowerTab(QWidget* parent, QObject* dataModel) : PowerStagePageOn(parent)
{
    BelvantaDataModel* belvantaDataModel = build<BelvantaDataModel>(dataModel);
    if (commonDataModel) {
        CommonDataModel& model = *commonDataModel;
        leRIS1->setDMT(&model.RIS1);
        leCIS->setDMT(&model.CIS);
        cbTcmpSource->setDMT(&model.TcmpSource);
        addCover(tr("Fixed (DCR)"), leCurrentSenseSen, &model.CurrentSenseSen,
            &model.CurrentSenseType, QStringLiteral("0"), label_71);
    }
    finish(belvantaDataModel);
}
