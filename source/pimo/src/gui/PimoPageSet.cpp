#include "PimoPageSet.h"

#include "Globals.h"
#include "PimoCompTuningTab.h"
#include "PimoCompensatorTab.h"
#include "PimoConfigurationTab.h"
#include "PimoConfigurationTab_user.h"
#include "PimoMonitorTab.h"
#include "PimoPinTab.h"
#include "PimoPowerBlockTab.h"
#include "PimoPowerTab.h"
#include "PimoPowerTab_user.h"
#include "PimoProgramTab.h"
#include "PimoProtectionTab.h"
#include "PimoProtectionTab_user.h"
#include "PimoSecurityTab.h"

PageSet pimoPageSet()
{
    const auto developer = [] { return bool(ModeFlags::developer); };
    const auto developerDebug = [] { return ModeFlags::developer && ModeFlags::debug; };
    PageSet set;
    set.add(QStringLiteral("PimoPowerTab"), PageSet::withModel<PimoPowerTab>())
        .add(QStringLiteral("PimoPowerTab_user"), PageSet::withModel<PimoPowerTab_user>())
        .add(QStringLiteral("PimoPowerBlockTab"), PageSet::withModel<PimoPowerBlockTab>())
        .add(QStringLiteral("PimoPinTab"), PageSet::withModel<PimoPinTab>())
        .add(QStringLiteral("PimoCompensatorTab"), PageSet::withRecord<PimoCompensatorTab>())
        .add(QStringLiteral("PimoConfigurationTab"), PageSet::withModel<PimoConfigurationTab>())
        .add(QStringLiteral("PimoConfigurationTab_user"),
            PageSet::withModel<PimoConfigurationTab_user>())
        .add(QStringLiteral("PimoProtectionTab"), PageSet::withModel<PimoProtectionTab>())
        .add(QStringLiteral("PimoProtectionTab_user"), PageSet::withModel<PimoProtectionTab_user>())
        .add(QStringLiteral("PimoProgramTab"), PageSet::withRecord<PimoProgramTab>())
        .add(QStringLiteral("PimoSecurityTab"), PageSet::withRecord<PimoSecurityTab>(), developer)
        .add(QStringLiteral("PimoMonitorTab"), PageSet::withModel<PimoMonitorTab>())
        .add(QStringLiteral("PimoCompTuningTab"), PageSet::withRecord<PimoCompTuningTab>())
        .add(QStringLiteral("TestUITab"), {}, developerDebug)
        .add(QStringLiteral("TestGraphicsTab"), {}, developerDebug);
    return set;
}
