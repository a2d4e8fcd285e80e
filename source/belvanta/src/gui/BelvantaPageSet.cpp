#include "BelvantaPageSet.h"

#include "BelvantaCompTuningTab.h"
#include "BelvantaCompensatorTab.h"
#include "BelvantaConfigurationTab.h"
#include "BelvantaConfigurationTab_user.h"
#include "BelvantaMonitorTab.h"
#include "BelvantaPinTab.h"
#include "BelvantaPowerBlockTab.h"
#include "BelvantaPowerTab.h"
#include "BelvantaPowerTab_user.h"
#include "BelvantaProtectionTab.h"
#include "BelvantaProtectionTab_64xx.h"
#include "BelvantaProtectionTab_65xx.h"
#include "BelvantaProgramTab.h"

PageSet belvantaPageSet()
{
    PageSet set;
    set.add(QStringLiteral("BelvantaPowerTab"), PageSet::withModel<BelvantaPowerTab>())
        .add(QStringLiteral("BelvantaPowerTab_user"), PageSet::withModel<BelvantaPowerTab_user>())
        .add(QStringLiteral("BelvantaPowerBlockTab"), PageSet::withModel<BelvantaPowerBlockTab>())
        .add(QStringLiteral("BelvantaPinTab"), PageSet::withModel<BelvantaPinTab>())
        .add(
            QStringLiteral("BelvantaCompensatorTab"), PageSet::withRecord<BelvantaCompensatorTab>())
        .add(QStringLiteral("BelvantaConfigurationTab"),
            PageSet::withModel<BelvantaConfigurationTab>())
        .add(QStringLiteral("BelvantaConfigurationTab_user"),
            PageSet::withModel<BelvantaConfigurationTab_user>())
        .add(QStringLiteral("BelvantaProtectionTab"), PageSet::withModel<BelvantaProtectionTab>())
        .add(QStringLiteral("BelvantaProtectionTab_64xx"),
            PageSet::withModel<BelvantaProtectionTab_64xx>())
        .add(QStringLiteral("BelvantaProtectionTab_65xx"),
            PageSet::withModel<BelvantaProtectionTab_65xx>())
        .add(QStringLiteral("BelvantaProgramTab"), PageSet::withRecord<BelvantaProgramTab>())
        .add(QStringLiteral("BelvantaMonitorTab"), PageSet::withModel<BelvantaMonitorTab>())
        .add(QStringLiteral("BelvantaCompTuningTab"), PageSet::withRecord<BelvantaCompTuningTab>());
    return set;
}
