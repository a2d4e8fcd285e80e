#include "PimoPowerSummary.h"

#include "CapacitorGroup.h"
#include "DMTDouble.h"

#include <QCoreApplication>

#include <cmath>

namespace {

using namespace PowerSummaryRows;

QString tr(const char* text)
{
    return QCoreApplication::translate("PimoPowerTab_user", text);
}

QString outsideTable(const QString& indexText)
{
    return tr("[Index: %1] outside the table").arg(indexText);
}

} // namespace

namespace PimoPowerSummary {

QString rvSetLine(const PinStrapIndex& rvSet, const QList<DMTDouble*>& vOutCmds)
{
    double vOut = 0;
    switch (vOutRow(rvSet, vOutCmds, vOut)) {
    case Unknown:
        return tr("unknown");
    case Missing:
        return outsideTable(PinStrapIndex::rvSetText(rvSet));
    case Present:
        break;
    }
    return tr("[Index: %1] %2V").arg(PinStrapIndex::rvSetText(rvSet)).arg(vOut);
}

QString rTuneLine(const PinStrapIndex& rTune, bool tuning, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings)
{
    double selection = 0;
    double scaling = 0;
    const Row row = tuneRow(rTune, compSelections, compScalings, selection, scaling);
    if (row == Unknown)
        return tr("unknown");
    const QString indexText = PinStrapIndex::rTuneText(rTune, tuning);
    if (row == Missing)
        return outsideTable(indexText);
    return tr("[Index: %1] %2 scaled by %3")
        .arg(indexText, QStringLiteral("Comp%1").arg(selection))
        .arg(scaling);
}

QString capacitorText(const PinStrapIndex& rTune, const QList<DMTDouble*>& compSelections,
    const QList<DMTDouble*>& compScalings, const QList<SCompCap*>& capacitors)
{
    double selection = 0;
    double scaling = 0;
    switch (tuneRow(rTune, compSelections, compScalings, selection, scaling)) {
    case Unknown:
        return tr("<b>Capacitor set: no RTune selection known</b>");
    case Missing:
        return tr("<b>Capacitor set: no capacitor set</b>");
    case Present:
        break;
    }

    const QString heading = tr("<b>Capacitor set for compensator %1 defined as:</b>");
    const bool inRange
        = std::isfinite(selection) && selection > -1 && selection < capacitors.size();
    const int compensator = inRange ? int(std::trunc(selection)) : -1;
    const SCompCap* set = inRange ? capacitors.at(compensator) : nullptr;
    if (!set)
        return heading.arg(selection) + tr(" no capacitor set");

    const QString format = heading
        + QStringLiteral(
            "<ul>  <li>mlcc:   %2</li>  <li>mlcc:   %3</li>  <li>polyal: %4</li></ul>%5");
    QString text = format.arg(compensator)
                       .arg(set->mlccGroup1.toString(), set->mlccGroup2.toString(),
                           set->polyalGroup.toString(), set->toString(1));
    // Rows cleared to 0 carry no scaling worth showing (and 0 would divide
    // the resistance by zero).
    if (scaling != 1 && std::isfinite(scaling) && scaling > 0) {
        text += tr("<br><br><b>Scaling by a factor of %1 gives:</b><br><br>&nbsp;&nbsp;%2")
                    .arg(scaling)
                    .arg(set->toString(scaling));
    }
    return text;
}

} // namespace PimoPowerSummary
