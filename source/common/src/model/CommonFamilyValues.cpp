#include "CommonDataModel.h"

#include "Settings.h"

// The part of the model that both family models share: the pin-strap lists,
// which of their values are computed, the dependent values they wire alike
// and which values and compensators are in use.

void CommonDataModel::fillPinStrapLists()
{
    for (int i = 0; i < pinStrapRowCount; ++i) {
        vOutCmdList.append(&vOutCmds[i]);
        vOutCmdPctList.append(&vOutCmdPcts[i]);
        vOutCmdInfoList.append(&vOutCmdInfos[i]);
        compSelectionList.append(&compSelections[i]);
        compScalingList.append(&compScalings[i]);
    }
    for (int i = 0; i < compensatorSetCount; ++i) {
        compIsUsedList.append(&compIsUsed[i]);
        compIsEmptyList.append(&compIsEmpty[i]);
    }
    preservedValues.insert(&UsePSPercent);
}

DeclContext CommonDataModel::declarationContext(DMTValueList& list, const char* trContext)
{
    DeclContext context;
    context.list = &list;
    context.hooks = this;
    if (trContext)
        context.trContext = trContext;
    return context;
}

QSet<DMTValue*> CommonDataModel::familyInternalValues()
{
    // Counts, summaries and results that the model computes.
    QSet<DMTValue*> internal { &ReconfigFreePct, &Config0PinRows, &Config1PinRows, &VOutPinRows,
        &CompPinRows, &SummaryComps, &DcmPossible, &DcmCotDcmBlk };
    for (DMTString* info : qAsConst(vOutCmdInfoList))
        internal.insert(info);
    for (DMTBoolean* flag : qAsConst(compIsUsedList))
        internal.insert(flag);
    for (DMTBoolean* flag : qAsConst(compIsEmptyList))
        internal.insert(flag);
    return internal;
}

QSet<DMTValue*> CommonDataModel::familyEntryAids()
{
    QSet<DMTValue*> aids { &UsePSPercent };
    for (DMTDouble* percent : qAsConst(vOutCmdPctList))
        aids.insert(percent);
    return aids;
}

template<bool Settled, std::size_t... Rows>
void CommonDataModel::connectVOutCmdRows(std::index_sequence<Rows...>)
{
    const auto unique = Qt::UniqueConnection;
    ((connect(&vOutCmds[Rows], &DMTValue::signalSet, this,
          &CommonDataModel::whenVOutCmdRowChanges<int(Rows), Settled>, unique),
         connect(&vOutCmdPcts[Rows], &DMTValue::signalSet, this,
             &CommonDataModel::whenVOutCmdPctRowChanges<int(Rows), Settled>, unique)),
        ...);
}

template<bool Settled>
void CommonDataModel::connectFamilySignals()
{
    auto onSet = [this](DMTValue& value, Slot slot) {
        connect(&value, &DMTValue::signalSet, this, slot, Qt::UniqueConnection);
    };
    constexpr Slot compIsUsed = familySlot<&CommonDataModel::updateCompIsUsedList, Settled>();
    constexpr Slot resistorType = familySlot<&CommonDataModel::whenResistorTypeChanges, Settled>();
    constexpr Slot vinFF = familySlot<&CommonDataModel::updateVinFF, Settled>();

    onSet(Config0ResistorType, resistorType);
    onSet(Config1ResistorType, resistorType);
    onSet(VOutPinConfig, familySlot<&CommonDataModel::whenVOutPinConfigChanges, Settled>());
    onSet(CompPinConfig, familySlot<&CommonDataModel::whenCompPinConfigChanges, Settled>());
    onSet(CompPinConfig, compIsUsed);
    onSet(globalDeviceModel, compIsUsed);
    onSet(VOut, familySlot<&CommonDataModel::whenTarvellVOutChanges, Settled>());
    connectVOutCmdRows<Settled>(std::make_index_sequence<pinStrapRowCount>());
    for (DMTDouble* selection : qAsConst(compSelectionList))
        onSet(*selection, compIsUsed);
    for (DMTBoolean* flag : qAsConst(compIsUsedList))
        onSet(*flag, compIsUsed);
    for (DMTBoolean* flag : qAsConst(compIsEmptyList))
        onSet(*flag, compIsUsed);
    for (SCompComp* compensator : qAsConst(compensatorList)) {
        for (CompensatorRecord* record : qAsConst(compensator->recordList)) {
            // Every coefficient that decides whether the compensator is empty.
            for (DMTDouble* coefficient : record->firstSetList())
                onSet(*coefficient, compIsUsed);
            onSet(record->MatlabCompCalcError, compIsUsed);
        }
    }
    onSet(globalDeviceModel, familySlot<&CommonDataModel::updatePhaseModeList, Settled>());
    onSet(PhasePhmodeCfg, familySlot<&CommonDataModel::whenPhasePhmodeCfgChanges, Settled>());
    onSet(DcmPwmCotNs, familySlot<&CommonDataModel::whenDcmCotPwmCotChanges, Settled>());
    onSet(VInFfEnable, vinFF);
    onSet(SwitchFreq, vinFF);
}

// Pimo slots wait out bulk operations, Belvanta slots run at once.
template void CommonDataModel::connectFamilySignals<true>();
template void CommonDataModel::connectFamilySignals<false>();

void CommonDataModel::recalculateFamilyValues()
{
    whenResistorTypeChanges();
    whenTarvellVOutChanges();
    updateCompIsUsedList();
    updatePhaseModeList();
    whenPhasePhmodeCfgChanges();
}

bool CommonDataModel::familyValueUsed(DMTValue* value) const
{
    int row = vOutCmdIndex(value);
    if (row >= 0)
        return VOutPinRows.value() > row;
    row = compSelectionIndex(value);
    if (row < 0)
        row = compScalingIndex(value);
    if (row >= 0)
        return CompPinRows.value() > row;
    // Capacitor set c goes with compensator c.
    int set = compensatorIndex(value);
    if (set < 0)
        set = capacitorIndex(value);
    if (set >= 0)
        return isCompUsed(set);
    return CommonDataModel::isUsed(value);
}

bool CommonDataModel::familyCompUsed(int index) const
{
    const DMTBoolean* used = compIsUsedList.value(index, nullptr);
    return used && used->value();
}

bool CommonDataModel::familyCompEmpty(int index) const
{
    const DMTBoolean* empty = compIsEmptyList.value(index, nullptr);
    return !empty || empty->value();
}

bool CommonDataModel::familyFirstUsedComp(int index) const
{
    for (int i = 0; i < compIsUsedList.size(); ++i) {
        if (compIsUsedList.at(i)->value())
            return i == index;
    }
    return index == -1;
}
