#include "BelvantaProtectionTab_64xx.h"

#include "BelvantaDataModel.h"
#include "BelvantaProtectionFamily.h"

BelvantaProtectionTab_64xx::BelvantaProtectionTab_64xx(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent), core(this, belvantaProtectionVariant(BelvantaProtectionPage::rm64xx))
{
    const auto parts = ProtectionPageCore::construct<BelvantaDataModel>(*this, core, dataModel);
    tabIconizer = parts.tabIconizer;
    commonModel = parts.common;
    belvantaModel = parts.family;
}

void BelvantaProtectionTab_64xx::refreshUi()
{
    core.refresh();
}

// Every enabling slot recomputes all enabling rules at once, so that no rule
// undoes another.
void BelvantaProtectionTab_64xx::whenUsePHPercentToggled()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_64xx::whenEditClicked()
{
    core.openEditor(sender());
}

void BelvantaProtectionTab_64xx::whenHasEventChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_64xx::whenDelayChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_64xx::whenExtTempSenEnableChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_64xx::whenIOutAvgLmtEnableChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_64xx::whenIOutRvrsOCEnableChanged()
{
    core.applyEnabling();
}
