#include "BelvantaPowerSummary.h"

#include "CapacitorGroup.h"
#include "DMTDouble.h"

#include <QCoreApplication>

#include <cmath>

namespace {

using namespace PowerSummaryRows;

QString tr(const char* text)
{
    return QCoreApplication::translate("BelvantaPowerTab_user", text);
}

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

QString notAvailable()
{
    return tr("n/a");
}

QString heading(const QString& compensator)
{
    return tr("<b>Capacitor set for compensator %1 defined as:</b>").arg(compensator);
}

} // namespace

namespace BelvantaPowerSummary {

QString rvSetLine(const PinStrapIndex& rvSet, const QList<DMTDouble*>& vOutCmds)
{
    double vOut = 0;
    const Row row = vOutRow(rvSet, vOutCmds, vOut);
    if (row == Unknown)
        return tr("unknown");
    return tr("[Index: %1] %2")
        .arg(PinStrapIndex::rvSetText(rvSet),
            row == Present ? general(vOut) + QLatin1Char('V') : notAvailable());
}

QString rTuneLine(const PinStrapIndex& rTune, bool tuning, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings)
{
    double selection = 0;
    double scaling = 0;
    const Row row = tuneRow(rTune, compSelections, compScalings, selection, scaling);
    if (row == Unknown)
        return tr("unknown");
    const bool present = row == Present;
    return tr("[Index: %1] %2 scaled by %3")
        .arg(PinStrapIndex::rTuneText(rTune, tuning),
            present ? QStringLiteral("Comp%1").arg(general(selection)) : notAvailable(),
            present ? general(scaling) : notAvailable());
}

QString capacitorText(const PinStrapIndex& rTune, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings, const QList<SCompCap*>& capacitors)
{
    // Without a strapped compensator the heading would announce a set and
    // end there: say instead that none is known.
    double selection = 0;
    double scaling = 0;
    const Row row = tuneRow(rTune, compSelections, compScalings, selection, scaling);
    if (row == Unknown)
        return tr("<b>Capacitor set: no RTune selection known</b>");
    if (row == Missing)
        return tr("<b>Capacitor set: no capacitor set</b>");

    // The selection has no lower bound and a project file may hold anything.
    const double number = std::isfinite(selection) ? std::trunc(selection) : selection;
    const bool hasSet = std::isfinite(number) && number >= 0 && number < capacitors.size()
        && capacitors.at(int(number));
    const QString compensator = general(number);
    if (!hasSet)
        return heading(compensator) + tr("no capacitor set for compensator %1").arg(compensator);

    const SCompCap* set = capacitors.at(int(number));
    QString text = heading(compensator)
        + QStringLiteral(
            "<ul>  <li>mlcc:   %1</li>  <li>mlcc:   %2</li>  <li>polyal: %3</li></ul>%4")
              .arg(set->mlccGroup1.toString(), set->mlccGroup2.toString(),
                  set->polyalGroup.toString(), set->toString(1));
    if (scaling != 1) {
        // A factor of 0 or below would divide the resistance by nothing.
        const QString scaled = std::isfinite(scaling) && scaling > 0
            ? set->toString(scaling)
            : tr("%1 total capacitance, %1 total resistance").arg(notAvailable());
        text += tr("<br><br><b>Scaling by a factor of %1 gives:</b><br><br>&nbsp;&nbsp;%2")
                    .arg(general(scaling), scaled);
    }
    return text;
}

} // namespace BelvantaPowerSummary
