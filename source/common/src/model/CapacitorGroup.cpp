#include "CapacitorGroup.h"

#include <cmath>

namespace {

// A total cut toward zero; a result that is no finite number shows as 0.
qint64 truncated64(double x)
{
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        return 0;
    return qint64(std::trunc(x));
}

} // namespace

QString CapacitorGroup::toString() const
{
    return QStringLiteral("%1 * (%2 %3 capacitors, %4 %5 resistors)")
        .arg(Units.value())
        .arg(Cx.value())
        .arg(Cx.units())
        .arg(Rx.value())
        .arg(Rx.units());
}

SCompCap::SCompCap() : groupList { &mlccGroup1, &mlccGroup2, &polyalGroup } { }

QString SCompCap::toString(double scale) const
{
    double capacitance = 0;
    double resistance = 0;
    for (const CapacitorGroup* group : groupList) {
        capacitance += group->CxTotal.value();
        resistance += group->RxTotal.value();
    }
    return QStringLiteral("%1 %2 total capacitance, %3 %4 total resistance")
        .arg(truncated64(capacitance * scale))
        .arg(groupList.first()->CxTotal.units())
        .arg(truncated64(resistance / scale))
        .arg(groupList.first()->RxTotal.units());
}
