#include "PimoProtectionTab.h"

#include "PimoDataModel.h"
#include "PimoProtectionFamily.h"

PimoProtectionTab::PimoProtectionTab(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent), core(this, pimoProtectionVariant(false))
{
    const auto parts = ProtectionPageCore::construct<PimoDataModel>(*this, core, dataModel);
    tabIconizer = parts.tabIconizer;
    this->dataModel = parts.common;
    pimoDataModel = parts.family;
}

void PimoProtectionTab::refreshUi()
{
    core.refresh();
}

// Every enabling slot recomputes all enabling rules at once, so that no rule
// undoes another.
void PimoProtectionTab::whenUsePHPercentToggled()
{
    core.applyEnabling();
}

void PimoProtectionTab::whenEditClicked()
{
    core.openEditor(sender());
}

void PimoProtectionTab::whenHasEventChanged()
{
    core.applyEnabling();
}

// No rule of this page follows a fault's delay.
void PimoProtectionTab::whenDelayChanged() { }

void PimoProtectionTab::whenExtTempSenEnableChanged()
{
    core.applyEnabling();
}

void PimoProtectionTab::whenIOutAvgLmtEnableChanged()
{
    core.applyEnabling();
}

void PimoProtectionTab::whenIOutRvrsOCEnableChanged()
{
    core.applyEnabling();
}
