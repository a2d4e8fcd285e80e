#include "BelvantaProtectionTab.h"

#include "BelvantaDataModel.h"
#include "BelvantaProtectionFamily.h"

BelvantaProtectionTab::BelvantaProtectionTab(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent), core(this, belvantaProtectionVariant(BelvantaProtectionPage::generic))
{
    const auto parts = ProtectionPageCore::construct<BelvantaDataModel>(*this, core, dataModel);
    tabIconizer = parts.tabIconizer;
    commonModel = parts.common;
    belvantaModel = parts.family;
}

void BelvantaProtectionTab::refreshUi()
{
    core.refresh();
}

// Every enabling slot recomputes all enabling rules at once, so that no rule
// undoes another.
void BelvantaProtectionTab::whenUsePHPercentToggled()
{
    core.applyEnabling();
}

void BelvantaProtectionTab::whenEditClicked()
{
    core.openEditor(sender());
}

void BelvantaProtectionTab::whenHasEventChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab::whenDelayChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab::whenExtTempSenEnableChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab::whenIOutAvgLmtEnableChanged()
{
    core.applyEnabling();
}

void BelvantaProtectionTab::whenIOutRvrsOCEnableChanged()
{
    core.applyEnabling();
}
