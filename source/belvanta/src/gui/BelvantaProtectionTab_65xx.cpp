#include "BelvantaProtectionTab_65xx.h"

#include "BelvantaDataModel.h"
#include "BelvantaProtectionFamily.h"

BelvantaProtectionTab_65xx::BelvantaProtectionTab_65xx(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent), core(this, belvantaProtectionVariant(BelvantaProtectionPage::rm65xx))
{
    const auto parts = ProtectionPageCore::construct<BelvantaDataModel>(*this, core, dataModel);
    tabIconizer = parts.tabIconizer;
    commonModel = parts.common;
    belvantaModel = parts.family;
}

void BelvantaProtectionTab_65xx::refreshUi()
{
    core.refresh();
}

// Every enabling slot recomputes all enabling rules at once, so that no rule
// undoes another.
void BelvantaProtectionTab_65xx::whenUsePHPercentToggled()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_65xx::whenEditClicked()
{
    core.openEditor(sender());
}

void BelvantaProtectionTab_65xx::whenHasEventChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_65xx::whenDelayChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_65xx::whenExtTempSenEnableChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_65xx::whenIOutAvgLmtEnableChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab_65xx::whenIOutRvrsOCEnableChanged()
{
    core.applyEnabling();
}
