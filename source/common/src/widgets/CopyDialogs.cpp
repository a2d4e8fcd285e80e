#include "Util.h"

#include "CapacitorGroup.h"
#include "CompensatorRecord.h"

#include <QCoreApplication>
#include <QDebug>
#include <QInputDialog>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Util", text);
}

// What a compensator copy takes, in copy order.
QList<DMTValue*> copiedValues(CompensatorTargets& t)
{
    return { &t.FCross, &t.FCrsTyp, &t.FCrsTol, &t.FNatTyp, &t.FNatTol, &t.FNatRes, &t.DampTyp,
        &t.DampTol, &t.DampRes, &t.DomTyp, &t.DomTol, &t.DomRes, &t.GMmin, &t.PMmin,
        &t.RegTypeRobust, &t.AutoFCross, &t.WnMin, &t.WnMax, &t.WnRes, &t.Wc0Min, &t.Wc0Max,
        &t.Wc0Res, &t.PMMax, &t.PMRes };
}

// The calculation status, the scaler and the scaled register values stay.
QList<DMTValue*> copiedValues(CompensatorRecord& r)
{
    return { &r.SwFreq, &r.Phase, &r.Gain, &r.FCross, &r.FCrit, &r.KP, &r.KI, &r.KD, &r.FD, &r.FD2,
        &r.FNC, &r.QC, &r.K, &r.FZ1, &r.FZ2, &r.RegKP, &r.RegKI, &r.RegKD, &r.RegTD1, &r.RegTD2,
        &r.RegKpnl0, &r.RegKpnl1, &r.RegKpnl2, &r.RegKpnl3, &r.KP_2, &r.KI_2, &r.KD_2, &r.FD_2,
        &r.FD2_2, &r.FNC_2, &r.QC_2, &r.K_2, &r.FZ1_2, &r.FZ2_2, &r.RegKP_2, &r.RegKI_2, &r.RegKD_2,
        &r.RegTD1_2, &r.RegTD2_2, &r.RegKpnlm0, &r.RegKpnlm1, &r.RegKpnlm2, &r.RegKpnlm3 };
}

QList<DMTValue*> copiedSettings(SCompComp& c)
{
    return { &c.ATREnable, &c.ATRThresh, &c.NLPEnable, &c.SSScaling, &c.TrzDetect, &c.BrkCalcDef,
        &c.BrkForced, &c.BrkEnable, &c.TscItsc, &c.TscItsm, &c.AvpEnable, &c.AvpRll, &c.MfrAvpRll };
}

QList<DMTValue*> copiedValues(SCompComp& c)
{
    QList<DMTValue*> values;
    for (CompensatorTargets* targets : c.targetList)
        values += copiedValues(*targets);
    for (CompensatorRecord* record : c.recordList)
        values += copiedValues(*record);
    values += copiedSettings(c);
    return values;
}

// Asks for the target of a copy from index from of a list of count entries;
// returns the chosen indexes in ascending order, none when cancelled.
QList<int> chooseTargets(
    QWidget* parent, int from, int count, const QString& title, const QString& label)
{
    QStringList choices;
    for (int i = 0; i < count; ++i) {
        if (i != from)
            choices << QString::number(i);
    }
    choices << QStringLiteral("*");

    bool ok = false;
    const QString choice = QInputDialog::getItem(
        parent, title, label, choices, 0, false, &ok, Qt::MSWindowsFixedSizeDialogHint);
    if (!ok)
        return {};

    const bool all = choice == QLatin1String("*");
    const int single = all ? -1 : choice.toInt(nullptr, 10);
    QList<int> targets;
    for (int i = 0; i < count; ++i) {
        if (i != from && (all || i == single))
            targets << i;
    }
    return targets;
}

} // namespace

void copyFromCapacitor(QWidget* parent, int from, QList<SCompCap*>& capacitors)
{
    // A combo box showing no item gives -1.
    if (from < 0 || from >= capacitors.size())
        return;
    const QList<int> targets = chooseTargets(parent, from, capacitors.size(),
        tr("Copy To Capacitor"), tr("Select the capacitor to copy to:"));

    const SCompCap& source = *capacitors.at(from);
    for (int to : targets) {
        SCompCap& target = *capacitors.at(to);
        for (int i = 0; i < source.groupList.size(); ++i) {
            const CapacitorGroup& group = *source.groupList.at(i);
            CapacitorGroup& targetGroup = *target.groupList.at(i);
            targetGroup.Units.setValue(group.Units.value());
            targetGroup.Cx.setValue(group.Cx.value());
            targetGroup.Rx.setValue(group.Rx.value());
        }
        qCritical().noquote()
            << QStringLiteral("Copied from capacitor %1 to %2...").arg(from).arg(to);
    }
}

void copyFromCompensator(QWidget* parent, int from, QList<SCompComp*>& compensators)
{
    if (from < 0 || from >= compensators.size())
        return;
    const QList<int> targets = chooseTargets(parent, from, compensators.size(),
        tr("Copy To Compensator"), tr("Select the compensator to copy to:"));

    const QList<DMTValue*> source = copiedValues(*compensators.at(from));
    for (int to : targets) {
        const QList<DMTValue*> target = copiedValues(*compensators.at(to));
        for (int i = 0; i < source.size(); ++i)
            target.at(i)->setFromString(source.at(i)->toString());
        qCritical().noquote()
            << QStringLiteral("Copied from compensator %1 to %2...").arg(from).arg(to);
    }
}
