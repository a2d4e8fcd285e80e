#include "PimoProtectionTab_user.h"

#include "PimoDataModel.h"
#include "PimoProtectionFamily.h"

PimoProtectionTab_user::PimoProtectionTab_user(QWidget* parent, QObject* dataModel)
    : QScrollArea(parent), core(this, pimoProtectionVariant(true))
{
    const auto parts = ProtectionPageCore::construct<PimoDataModel>(*this, core, dataModel);
    tabIconizer = parts.tabIconizer;
    this->dataModel = parts.common;
    pimoDataModel = parts.family;
}

void PimoProtectionTab_user::refreshUi()
{
    core.refresh();
}

// Every enabling slot recomputes all enabling rules at once, so that no rule
// undoes another.
void PimoProtectionTab_user::whenUsePHPercentToggled()
{
    core.applyEnabling();
}

void PimoProtectionTab_user::whenEditClicked()
{
    core.openEditor(sender());
}

void PimoProtectionTab_user::whenHasEventChanged()
{
    core.applyEnabling();
}

// No rule of this page follows a fault's delay.
void PimoProtectionTab_user::whenDelayChanged() { }

void PimoProtectionTab_user::whenExtTempSenEnableChanged()
{
    core.applyEnabling();
}

void PimoProtectionTab_user::whenIOutAvgLmtEnableChanged()
{
    core.applyEnabling();
}

void PimoProtectionTab_user::whenIOutRvrsOCEnableChanged()
{
    core.applyEnabling();
}
