// The dependent values of CommonDataModel that follow each other: the
// connections that keep them current, the recalculation order and the
// threshold and percentage pairs. The computed values are in
// CommonDerivedValues.cpp.

#include "CommonDataModel.h"

#include "Globals.h"
#include "Helpers.h"
#include "Settings.h"

namespace {

// The percentage of a pair changed: the absolute value follows.
void followPercent(DMTDouble& value, const DMTDouble& percent, const DMTDouble& nominal)
{
    value.setValue(nominal.value() * percent.value() / 100);
}

// Whether a ramp time or slew rate is, at its precision, step divided by its
// partner. The partner entered as such keeps its value then: recomputed from
// the rounded other one (a project stores it with a few decimals) it would
// move.
bool isQuotientOf(const DMTDouble& derived, double step, const DMTDouble& partner)
{
    return partner.value() != 0 && derived.matches(step / partner.value());
}

} // namespace

// The absolute value of a pair changed: its percentage of the nominal follows,
// unless the nominal is 0. Where percentages are entered (PercentKept), a
// value that is, at its precision, the one the percentage gives leaves the
// percentage as entered: recomputed from the rounded value (a project stores
// the value with a few decimals) it would move. A settling percentage takes
// the value's share where that is only below its precision.
void CommonDataModel::followValue(
    const DMTDouble& value, DMTDouble& percent, const DMTDouble& nominal, PercentageFollow follow)
{
    const double n = nominal.value();
    if (n == 0)
        return;
    const double share = value.value() / n * 100;
    if (follow == PercentSettles) {
        if (percent.matches(share))
            percent.setFound(share);
        return;
    }
    if (follow == PercentKept && value.matches(n * percent.value() / 100))
        return;
    percent.setValue(share);
}

// Connections

void CommonDataModel::connectSignals()
{
    const auto unique = Qt::UniqueConnection;
    auto onSet = [this, unique](DMTValue& value, void (CommonDataModel::*slot)()) {
        connect(&value, &DMTValue::signalSet, this, slot, unique);
    };

    connect(&globalDeviceModel, &DMTValue::signalModified, this,
        &CommonDataModel::updateSwitchFreqList, unique);
    for (DMTHexCode* code : { &WaferLot1, &WaferLot2, &WaferNr, &WaferXpos, &WaferYpos })
        onSet(*code, &CommonDataModel::whenWaferInfoChanges);
    connect(this, &DataModelBase::bulkOperationEnded, this, &CommonDataModel::whenWaferInfoChanges,
        unique);
    onSet(TcmpSource, &CommonDataModel::whenTcmpSourceChanges);
    connect(&CurrentSenseType, &DMTValue::signalPreset, this,
        &CommonDataModel::beforeCurrentSenseTypeChanges, unique);
    onSet(CurrentSenseType, &CommonDataModel::whenCurrentSenseTypeChanges);
    onSet(DCR, &CommonDataModel::whenCurrentSenseTypeChanges);

    onSet(VIn, &CommonDataModel::whenVInChanges);
    onSet(VInMin, &CommonDataModel::whenVInMinChanges);
    onSet(VInMax, &CommonDataModel::whenVInMaxChanges);
    onSet(VInMinPct, &CommonDataModel::whenVInMinPctChanges);
    onSet(VInMaxPct, &CommonDataModel::whenVInMaxPctChanges);
    onSet(VOut, &CommonDataModel::whenVOutChanges);
    onSet(VOutMin, &CommonDataModel::whenVOutMinChanges);
    onSet(VOutMax, &CommonDataModel::whenVOutMaxChanges);
    onSet(VOutMinPct, &CommonDataModel::whenVOutMinPctChanges);
    onSet(VOutMaxPct, &CommonDataModel::whenVOutMaxPctChanges);
    onSet(IOut, &CommonDataModel::whenIOutChanges);
    onSet(IOutMin, &CommonDataModel::whenIOutMinChanges);
    onSet(IOutMax, &CommonDataModel::whenIOutMaxChanges);
    onSet(IOutMinPct, &CommonDataModel::whenIOutMinPctChanges);
    onSet(IOutMaxPct, &CommonDataModel::whenIOutMaxPctChanges);

    VInFbDiv.setDependencies({ &R1VIn, &R2VIn }, this, SLOT(calcVInFbDiv()));
    VOutFbDiv.setDependencies({ &VOut, &UseR2Div, &R1Div, &R2Div }, this, SLOT(calcVOutFbDiv()));
    for (SCompCap* set : qAsConst(capacitorList)) {
        for (CapacitorGroup* group : qAsConst(set->groupList)) {
            onSet(group->Units, &CommonDataModel::calcCapResPairTotals);
            onSet(group->Cx, &CommonDataModel::calcCapResPairTotals);
            onSet(group->Rx, &CommonDataModel::calcCapResPairTotals);
        }
    }
    CutoffFreq.setDependencies(
        { &CDiv, &R1Div, &R2Div, &UseR2Div }, this, SLOT(calcFbDivCutFreq()));
    for (DMTValue* value : std::initializer_list<DMTValue*> {
             &CurrentSenseType, &LOut, &DCR, &RISESeries, &CISESeries })
        onSet(*value, &CommonDataModel::calcCurrentSensingComponents);
    onSet(SwitchFreq, &CommonDataModel::updateSwitchFreqList);
    onSet(SwitchFreq, &CommonDataModel::whenSwitchFreqChanges);
    onSet(IlimitFactor, &CommonDataModel::whenIlimitFactorChanges);
    for (IoutCalRecord* record : qAsConst(ioutCalList)) {
        onSet(record->Gain, &CommonDataModel::whenIOutCalGainChanges);
        onSet(record->GainLv, &CommonDataModel::whenIOutCalGainChanges);
    }
    onSet(VOutOn, &CommonDataModel::whenVOutOnChanges);
    for (DMTValue* value : std::initializer_list<DMTValue*> { &VOut, &VOutFbDiv, &TmOnDelay,
             &TmOnRise, &TmOnMax, &TmOffDelay, &TmOffFall, &TmOffMax })
        onSet(*value, &CommonDataModel::calcSequencerResolution);
    onSet(DcmEnable, &CommonDataModel::whenDCMEnableChanges);
    onSet(TmOnRise, &CommonDataModel::whenTmOnRiseChanges);
    onSet(TmOffFall, &CommonDataModel::whenTmOffFallChanges);
    onSet(TmOnRiseRate, &CommonDataModel::whenTmOnRiseRateChanges);
    onSet(TmOffFallRate, &CommonDataModel::whenTmOffFallRateChanges);
    onSet(VOutOff, &CommonDataModel::whenVOutOffChanges);
    for (SCompComp* compensator : qAsConst(compensatorList)) {
        compensator->BrkCalcDef.setDependencies(
            { &VOut, &LOut, &SwitchFreq }, this, SLOT(calcBrkCalcDef()));
    }
    onSet(MfrDlyUnitPresc, &CommonDataModel::whenMfrDlyUnitPrescChanges);
    onSet(MfrDlyUnit0, &CommonDataModel::whenMfrDlyUnitsChanges);
    onSet(MfrDlyUnit1, &CommonDataModel::whenMfrDlyUnitsChanges);
    // The firmware delay units follow their prescaler, which is editable.
    onSet(FwDlyUnitPresc, &CommonDataModel::whenMfrDlyUnitsChanges);

    // A setup for another revision makes them again: the earlier ones go.
    for (const QMetaObject::Connection& connection : qAsConst(m_eventConnections))
        disconnect(connection);
    m_eventConnections.clear();
    for (ProtectionEvent* e : qAsConst(protectionEventList)) {
        onSet(e->hasEvent, &CommonDataModel::whenHasEventChanged);
        onSet(e->Response, &CommonDataModel::whenHasEventChanged);
        DMTDouble* filter = &e->Filter;
        m_eventConnections << connect(
            filter, &DMTValue::signalSet, this, [this, filter] { eventFilterChanged(filter); });
        // One connection per event: a delay unit recomputes every event.
        for (DMTValue* value : std::initializer_list<DMTValue*> { &MfrDlyUnitPresc, &MfrDlyUnit0,
                 &MfrDlyUnit1, &e->hasEvent, &e->hasFilter, &e->hasHiz, &e->Response, &e->Retries,
                 &e->Delay, &e->DelayRetry, &e->Filter })
            m_eventConnections << connect(
                value, &DMTValue::signalSet, this, &CommonDataModel::updateDelayCalculations);
    }
    onSet(ExtTempSenEnable, &CommonDataModel::whenExtTempSenEnableChanges);

    ProtectionEvent& voutOV = protection(VoutOVEvent);
    onSet(voutOV.Warn, &CommonDataModel::whenVOutOVWarnChanges);
    onSet(voutOV.Fault, &CommonDataModel::whenVOutOVFaultChanges);
    onSet(voutOV.WarnPct, &CommonDataModel::whenVOutOVWarnPctChanges);
    onSet(voutOV.FaultPct, &CommonDataModel::whenVOutOVFaultPctChanges);
    ProtectionEvent& voutUV = protection(VOutUVEvent);
    onSet(voutUV.Warn, &CommonDataModel::whenVOutUVWarnChanges);
    onSet(voutUV.Fault, &CommonDataModel::whenVOutUVFaultChanges);
    onSet(voutUV.WarnPct, &CommonDataModel::whenVOutUVWarnPctChanges);
    onSet(voutUV.FaultPct, &CommonDataModel::whenVOutUVFaultPctChanges);
    ProtectionEvent& vinOV = protection(VInOVEvent);
    onSet(vinOV.Warn, &CommonDataModel::whenVInOVWarnChanges);
    onSet(vinOV.Fault, &CommonDataModel::whenVInOVFaultChanges);
    onSet(vinOV.WarnPct, &CommonDataModel::whenVInOVWarnPctChanges);
    onSet(vinOV.FaultPct, &CommonDataModel::whenVInOVFaultPctChanges);
    ProtectionEvent& vinUV = protection(VInUVEvent);
    onSet(vinUV.Warn, &CommonDataModel::whenVInUVWarnChanges);
    onSet(vinUV.Fault, &CommonDataModel::whenVInUVFaultChanges);
    onSet(vinUV.WarnPct, &CommonDataModel::whenVInUVWarnPctChanges);
    onSet(vinUV.FaultPct, &CommonDataModel::whenVInUVFaultPctChanges);
    ProtectionEvent& ioutOC = protection(IOutOCEvent);
    onSet(ioutOC.Warn, &CommonDataModel::whenIOutOCWarnChanges);
    onSet(ioutOC.Fault, &CommonDataModel::whenIOutOCFaultChanges);
    onSet(ioutOC.WarnPct, &CommonDataModel::whenIOutOCWarnPctChanges);
    onSet(ioutOC.FaultPct, &CommonDataModel::whenIOutOCFaultPctChanges);
    ProtectionEvent& ioutOCLV = protection(IOutOCLVEvent);
    onSet(ioutOCLV.Fault, &CommonDataModel::whenIOutOCLVFaultChanges);
    onSet(ioutOCLV.FaultPct, &CommonDataModel::whenIOutOCLVFaultPctChanges);

    onSet(PGoodOn, &CommonDataModel::whenPGoodOnChanges);
    onSet(PGoodOff, &CommonDataModel::whenPGoodOffChanges);
    onSet(PGoodOnPct, &CommonDataModel::whenPGoodOnPctChanges);
    onSet(PGoodOffPct, &CommonDataModel::whenPGoodOffPctChanges);
    onSet(VInOn, &CommonDataModel::whenVInOnChanges);
    onSet(VInOff, &CommonDataModel::whenVInOffChanges);
    onSet(VInOnPct, &CommonDataModel::whenVInOnPctChanges);
    onSet(VInOffPct, &CommonDataModel::whenVInOffPctChanges);
    onSet(VccOn, &CommonDataModel::whenVccOnChanges);
    onSet(VccOff, &CommonDataModel::whenVccOffChanges);
    onSet(VccOnPct, &CommonDataModel::whenVccOnPctChanges);
    onSet(VccOffPct, &CommonDataModel::whenVccOffPctChanges);
    onSet(protection(ExtTOTEvent).Fault, &CommonDataModel::whenTempOTFaultChanges);
    onSet(protection(IntTOTEvent).Fault, &CommonDataModel::whenTempOTFaultChanges);
    onSet(TempOn, &CommonDataModel::whenTempOnChanges);
    onSet(TempOnPct, &CommonDataModel::whenTempOnPctChanges);
    onSet(TempOnInt, &CommonDataModel::whenTempOnIntChanges);
    onSet(TempOnIntPct, &CommonDataModel::whenTempOnIntPctChanges);
    onSet(TempOnExt, &CommonDataModel::whenTempOnExtChanges);
    onSet(TempOnExtPct, &CommonDataModel::whenTempOnExtPctChanges);
}

// Recalculation

void CommonDataModel::recalculate()
{
    whenWaferInfoChanges();
    whenTcmpSourceChanges();
    calcCapResPairTotals();
    whenTcmpSourceChanges();
    beforeCurrentSenseTypeChanges();
    whenCurrentSenseTypeChanges();
    whenVInChanges();
    whenVOutChanges();
    whenIOutChanges();
    whenVOutOnChanges();
    calcVInFbDiv();
    calcVOutFbDiv();
    calcFbDivCutFreq();
    calcCurrentSensingComponents();
    updateSwitchFreqList();
    whenSwitchFreqChanges();
    whenIlimitFactorChanges();
    whenIOutCalGainChanges();
    calcSequencerResolution();
    calcBrkCalcDef();
    updateDelayCalculations();
    for (ProtectionEvent* e : qAsConst(protectionEventList))
        eventFilterChanged(&e->Filter);
    whenHasEventChanged();
    whenTempOTFaultChanges();
    whenMfrDlyUnitPrescChanges();
    updateDelayCalculations();
    whenExtTempSenEnableChanges();
}

void CommonDataModel::updateDelayCalculations() { }

// Threshold and percentage pairs

DMTDouble& CommonDataModel::tempOnNominal()
{
    return TempOnUsesExtTemp.value() ? protection(ExtTOTEvent).Fault
                                     : protection(IntTOTEvent).Fault;
}

void CommonDataModel::whenVInChanges()
{
    if (UseVCPercent.value()) {
        whenVInMinPctChanges();
        whenVInMaxPctChanges();
    } else {
        whenVInMinChanges();
        whenVInMaxChanges();
    }
    if (UsePHPercent.value()) {
        whenVInOVWarnPctChanges();
        whenVInOVFaultPctChanges();
        whenVInUVWarnPctChanges();
        whenVInUVFaultPctChanges();
        whenVInOnPctChanges();
        whenVInOffPctChanges();
        whenVccOnPctChanges();
        whenVccOffPctChanges();
    } else {
        whenVInOVWarnChanges();
        whenVInOVFaultChanges();
        whenVInUVWarnChanges();
        whenVInUVFaultChanges();
        whenVInOnChanges();
        whenVInOffChanges();
        whenVccOnChanges();
        whenVccOffChanges();
    }
}

void CommonDataModel::whenVInMinChanges()
{
    followValue(VInMin, VInMinPct, VIn, percentageFollow(UseVCPercent));
}

void CommonDataModel::whenVInMaxChanges()
{
    followValue(VInMax, VInMaxPct, VIn, percentageFollow(UseVCPercent));
}

void CommonDataModel::whenVInMinPctChanges()
{
    followPercent(VInMin, VInMinPct, VIn);
}

void CommonDataModel::whenVInMaxPctChanges()
{
    followPercent(VInMax, VInMaxPct, VIn);
}

void CommonDataModel::whenVInOVWarnChanges()
{
    followValue(protection(VInOVEvent).Warn, protection(VInOVEvent).WarnPct, VIn,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVInOVWarnPctChanges()
{
    followPercent(protection(VInOVEvent).Warn, protection(VInOVEvent).WarnPct, VIn);
}

void CommonDataModel::whenVInOVFaultChanges()
{
    followValue(protection(VInOVEvent).Fault, protection(VInOVEvent).FaultPct, VIn,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVInOVFaultPctChanges()
{
    followPercent(protection(VInOVEvent).Fault, protection(VInOVEvent).FaultPct, VIn);
}

void CommonDataModel::whenVInUVWarnChanges()
{
    followValue(protection(VInUVEvent).Warn, protection(VInUVEvent).WarnPct, VIn,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVInUVWarnPctChanges()
{
    followPercent(protection(VInUVEvent).Warn, protection(VInUVEvent).WarnPct, VIn);
}

void CommonDataModel::whenVInUVFaultChanges()
{
    followValue(protection(VInUVEvent).Fault, protection(VInUVEvent).FaultPct, VIn,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVInUVFaultPctChanges()
{
    followPercent(protection(VInUVEvent).Fault, protection(VInUVEvent).FaultPct, VIn);
}

void CommonDataModel::whenVInOnChanges()
{
    followValue(VInOn, VInOnPct, VIn, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVInOffChanges()
{
    followValue(VInOff, VInOffPct, VIn, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVInOnPctChanges()
{
    followPercent(VInOn, VInOnPct, VIn);
}

void CommonDataModel::whenVInOffPctChanges()
{
    followPercent(VInOff, VInOffPct, VIn);
}

void CommonDataModel::whenVccOnChanges()
{
    followValue(VccOn, VccOnPct, VIn, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVccOffChanges()
{
    followValue(VccOff, VccOffPct, VIn, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVccOnPctChanges()
{
    followPercent(VccOn, VccOnPct, VIn);
}

void CommonDataModel::whenVccOffPctChanges()
{
    followPercent(VccOff, VccOffPct, VIn);
}

void CommonDataModel::whenVOutChanges()
{
    if (UseVCPercent.value()) {
        whenVOutMinPctChanges();
        whenVOutMaxPctChanges();
    } else {
        whenVOutMinChanges();
        whenVOutMaxChanges();
    }
    if (UsePHPercent.value()) {
        whenVOutOVWarnPctChanges();
        whenVOutOVFaultPctChanges();
        whenVOutUVWarnPctChanges();
        whenVOutUVFaultPctChanges();
        whenPGoodOnPctChanges();
        whenPGoodOffPctChanges();
        whenIOutOCLVFaultPctChanges();
    } else {
        whenVOutOVWarnChanges();
        whenVOutOVFaultChanges();
        whenVOutUVWarnChanges();
        whenVOutUVFaultChanges();
        whenPGoodOnChanges();
        whenPGoodOffChanges();
        whenIOutOCLVFaultChanges();
    }
    VOutOn.setValue(VOut.value());
    if (UseTmRate.value()) {
        whenTmOnRiseRateChanges();
        whenTmOffFallRateChanges();
    } else {
        whenTmOnRiseChanges();
        whenTmOffFallChanges();
    }
    whenTarvellVOutChanges();
}

void CommonDataModel::whenVOutMinChanges()
{
    followValue(VOutMin, VOutMinPct, VOut, percentageFollow(UseVCPercent));
}

void CommonDataModel::whenVOutMaxChanges()
{
    followValue(VOutMax, VOutMaxPct, VOut, percentageFollow(UseVCPercent));
}

void CommonDataModel::whenVOutMinPctChanges()
{
    followPercent(VOutMin, VOutMinPct, VOut);
}

void CommonDataModel::whenVOutMaxPctChanges()
{
    followPercent(VOutMax, VOutMaxPct, VOut);
}

void CommonDataModel::whenVOutOVWarnChanges()
{
    followValue(protection(VoutOVEvent).Warn, protection(VoutOVEvent).WarnPct, VOut,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVOutOVWarnPctChanges()
{
    followPercent(protection(VoutOVEvent).Warn, protection(VoutOVEvent).WarnPct, VOut);
}

void CommonDataModel::whenVOutOVFaultChanges()
{
    followValue(protection(VoutOVEvent).Fault, protection(VoutOVEvent).FaultPct, VOut,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVOutOVFaultPctChanges()
{
    followPercent(protection(VoutOVEvent).Fault, protection(VoutOVEvent).FaultPct, VOut);
}

void CommonDataModel::whenVOutUVWarnChanges()
{
    followValue(protection(VOutUVEvent).Warn, protection(VOutUVEvent).WarnPct, VOut,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVOutUVWarnPctChanges()
{
    followPercent(protection(VOutUVEvent).Warn, protection(VOutUVEvent).WarnPct, VOut);
}

void CommonDataModel::whenVOutUVFaultChanges()
{
    followValue(protection(VOutUVEvent).Fault, protection(VOutUVEvent).FaultPct, VOut,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenVOutUVFaultPctChanges()
{
    followPercent(protection(VOutUVEvent).Fault, protection(VOutUVEvent).FaultPct, VOut);
}

void CommonDataModel::whenPGoodOnChanges()
{
    followValue(PGoodOn, PGoodOnPct, VOut, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenPGoodOffChanges()
{
    followValue(PGoodOff, PGoodOffPct, VOut, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenPGoodOnPctChanges()
{
    followPercent(PGoodOn, PGoodOnPct, VOut);
}

void CommonDataModel::whenPGoodOffPctChanges()
{
    followPercent(PGoodOff, PGoodOffPct, VOut);
}

// A ramp time of 0 has no slew rate: the rate keeps its value, and the rule
// engine flags the time.
void CommonDataModel::whenTmOnRiseChanges()
{
    const double time = TmOnRise.value();
    if (time == 0 || (UseTmRate.value() && isQuotientOf(TmOnRise, VOutOn.value(), TmOnRiseRate)))
        return;
    TmOnRiseRate.setValue(VOutOn.value() / time);
}

void CommonDataModel::whenTmOffFallChanges()
{
    const double step = VOutOn.value() - VOutOff.value();
    const double time = TmOffFall.value();
    if (time == 0 || (UseTmRate.value() && isQuotientOf(TmOffFall, step, TmOffFallRate)))
        return;
    TmOffFallRate.setValue(step / time);
}

void CommonDataModel::whenTmOnRiseRateChanges()
{
    if (!UseTmRate.value() && isQuotientOf(TmOnRiseRate, VOutOn.value(), TmOnRise))
        return;
    TmOnRise.setValue(VOutOn.value() / nonZeroOr(TmOnRiseRate.value(), 1));
}

void CommonDataModel::whenTmOffFallRateChanges()
{
    const double step = VOutOn.value() - VOutOff.value();
    if (!UseTmRate.value() && isQuotientOf(TmOffFallRate, step, TmOffFall))
        return;
    TmOffFall.setValue(step / nonZeroOr(TmOffFallRate.value(), 1));
}

// The terminal voltage moves the fall step: the entered one of the fall
// time and rate stays and the other follows, as for a new output voltage.
void CommonDataModel::whenVOutOffChanges()
{
    if (UseTmRate.value())
        whenTmOffFallRateChanges();
    else
        whenTmOffFallChanges();
}

void CommonDataModel::whenIOutChanges()
{
    if (UseVCPercent.value()) {
        whenIOutMinPctChanges();
        whenIOutMaxPctChanges();
    } else {
        whenIOutMinChanges();
        whenIOutMaxChanges();
    }
    if (UsePHPercent.value()) {
        whenIOutOCWarnPctChanges();
        whenIOutOCFaultPctChanges();
    } else {
        whenIOutOCWarnChanges();
        whenIOutOCFaultChanges();
    }
}

void CommonDataModel::whenIOutMinChanges()
{
    followValue(IOutMin, IOutMinPct, IOut, percentageFollow(UseVCPercent));
}

void CommonDataModel::whenIOutMaxChanges()
{
    followValue(IOutMax, IOutMaxPct, IOut, percentageFollow(UseVCPercent));
    if (!ModeFlags::matlab)
        MfrActualIOutMax.setValue(IOutMax.value() + 1);
}

void CommonDataModel::whenIOutMinPctChanges()
{
    followPercent(IOutMin, IOutMinPct, IOut);
}

void CommonDataModel::whenIOutMaxPctChanges()
{
    followPercent(IOutMax, IOutMaxPct, IOut);
}

void CommonDataModel::whenIOutOCWarnChanges()
{
    followValue(protection(IOutOCEvent).Warn, protection(IOutOCEvent).WarnPct, IOut,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenIOutOCWarnPctChanges()
{
    followPercent(protection(IOutOCEvent).Warn, protection(IOutOCEvent).WarnPct, IOut);
}

void CommonDataModel::whenIOutOCFaultChanges()
{
    followValue(protection(IOutOCEvent).Fault, protection(IOutOCEvent).FaultPct, IOut,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenIOutOCFaultPctChanges()
{
    followPercent(protection(IOutOCEvent).Fault, protection(IOutOCEvent).FaultPct, IOut);
}

void CommonDataModel::whenIOutOCLVFaultChanges()
{
    followValue(protection(IOutOCLVEvent).Fault, protection(IOutOCLVEvent).FaultPct, VOut,
        percentageFollow(UsePHPercent));
}

void CommonDataModel::whenIOutOCLVFaultPctChanges()
{
    followPercent(protection(IOutOCLVEvent).Fault, protection(IOutOCLVEvent).FaultPct, VOut);
}

void CommonDataModel::whenTempOTFaultChanges()
{
    if (UsePHPercent.value()) {
        whenTempOnPctChanges();
        whenTempOnIntPctChanges();
        whenTempOnExtPctChanges();
    } else {
        whenTempOnChanges();
        whenTempOnIntChanges();
        whenTempOnExtChanges();
    }
}

void CommonDataModel::whenTempOnChanges()
{
    followValue(TempOn, TempOnPct, tempOnNominal(), percentageFollow(UsePHPercent));
}

void CommonDataModel::whenTempOnPctChanges()
{
    followPercent(TempOn, TempOnPct, tempOnNominal());
}

void CommonDataModel::whenTempOnIntChanges()
{
    followValue(
        TempOnInt, TempOnIntPct, protection(IntTOTEvent).Fault, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenTempOnIntPctChanges()
{
    followPercent(TempOnInt, TempOnIntPct, protection(IntTOTEvent).Fault);
}

void CommonDataModel::whenTempOnExtChanges()
{
    followValue(
        TempOnExt, TempOnExtPct, protection(ExtTOTEvent).Fault, percentageFollow(UsePHPercent));
}

void CommonDataModel::whenTempOnExtPctChanges()
{
    followPercent(TempOnExt, TempOnExtPct, protection(ExtTOTEvent).Fault);
}

void CommonDataModel::whenVOutOnChanges()
{
    VOut.setValue(VOutOn.value());
}
