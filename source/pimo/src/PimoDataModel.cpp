#include "PimoDataModel.h"

#include "Globals.h"
#include "Helpers.h"
#include "PimoDeclarations.h"
#include "Settings.h"

#include <QSet>

#include <cmath>

namespace {

// Moves the value to the index the anchor holds; the entries between shift.
void moveTo(DMTValueList& list, DMTValue* value, DMTValue* anchor)
{
    const int from = list.values.indexOf(value);
    const int to = list.values.indexOf(anchor);
    if (from >= 0 && to >= 0)
        list.values.move(from, to);
}

template<class T>
QList<DMTValue*> valuesOf(const QList<T*>& list)
{
    QList<DMTValue*> values;
    values.reserve(list.size());
    for (T* value : list)
        values.append(value);
    return values;
}

} // namespace

PimoDataModel::PimoDataModel(int kind, QObject* parent) : CommonDataModel(kind, parent)
{
    for (int i = 0; i < pinStrapRowCount; ++i)
        vOutCmdList.append(&vOutCmds[i]);
    for (int i = 0; i < pinStrapRowCount; ++i)
        vOutCmdPctList.append(&vOutCmdPcts[i]);
    for (int i = 0; i < pinStrapRowCount; ++i)
        vOutCmdInfoList.append(&vOutCmdInfos[i]);
    for (int i = 0; i < pinStrapRowCount; ++i)
        compSelectionList.append(&compSelections[i]);
    for (int i = 0; i < pinStrapRowCount; ++i)
        compScalingList.append(&compScalings[i]);
    for (int i = 0; i < compensatorSetCount; ++i)
        compIsUsedList.append(&compIsUsed[i]);
    for (int i = 0; i < compensatorSetCount; ++i)
        compIsEmptyList.append(&compIsEmpty[i]);
    preservedValues.insert(&UsePSPercent);
}

int PimoDataModel::deviceType() const
{
    return 5;
}

// Declarations

void PimoDataModel::initialize()
{
    CommonDataModel::initialize();
    const QList<DMTValue*> commonValues = values(true, true);

    changeCommonDefaults();

    auto context = [this](DMTValueList& list) {
        DeclContext c;
        c.list = &list;
        c.hooks = this;
        c.trContext = "PimoDataModel";
        return c;
    };

    DeclContext top = context(topList);
    PimoDeclarations::declareTopTrims(*this, top);
    for (DMTValue* trim :
        std::initializer_list<DMTValue*> { &TrimISNS0, &TrimISNS1, &TrimISNS2, &TrimISNS3 })
        moveTo(topList, trim, &TrimPsu2);
    TrimPsu2.reset(QStringLiteral("0x0E0D"));
    TrimPsu3.reset(QStringLiteral("0x0D2F"));
    TrimPsu4.reset(QStringLiteral("0xA476"));
    TrimPsu5.reset(QStringLiteral("0x0520"));
    TrimDPWM.reset(QStringLiteral("0x4748"));
    PimoDeclarations::declareTopVOut(*this, top);
    // The default stays the common one.
    CurrentSenseType.setRange(0, 2);
    CurrentSenseType.setOptions(PimoDeclarations::currentSenseTypeOptions(ModeFlags::expert));

    DeclContext pin = context(pinList);
    PimoDeclarations::declarePin(*this, pin);
    CompWithoutR2Div.reset(true);

    DeclContext configuration = context(configurationList);
    PimoDeclarations::declareConfiguration(*this, configuration);

    DeclContext protection = context(protectionList);
    PimoDeclarations::declareProtection(*this, protection);
    changeProtectionDefaults();

    DeclContext firmware = context(firmwareList);
    PimoDeclarations::declareFirmware(*this, firmware);

    setFamilyFlags(commonValues);
}

void PimoDataModel::changeCommonDefaults()
{
    for (DMTDouble* saturation : { &MfrIirSatIntmin, &MfrIirSatIntmax }) {
        saturation->setMaximum(2097151);
        saturation->reset(saturation->maximum());
    }
    MfrPctlDiode.setReadOnly(true);
    MfrPctlDiode.reset(false);
    MfrPctlDimode.reset(5);
    MfrHkadcAcqdlyFast.reset(14 * fastClockPeriod * 1e9);
    for (SCompComp* compensator : qAsConst(compensatorList))
        compensator->TrzDetect.reset(32);
    MfrTransCfgTscAtsc.reset(8);
    LOut.reset(330);
    PWM.setMaximum(8);
    PWM.reset(ModeFlags::fpga ? 8 : 1);
    PWM.setOptions(PimoDeclarations::pwmOptions());
    MinDutyCycle.reset(0);
    ProtectionEvent& ioutOC = protectionEvents[IOutOCEvent];
    ioutOC.WarnPct.reset(110);
    ioutOC.FaultPct.reset(115);
    IOut.reset(30);
    IOutMax.reset(35);
    IOutAvgLmt.reset(32.5);
    for (SCompCap* set : qAsConst(capacitorList)) {
        for (CapacitorGroup* group : qAsConst(set->groupList)) {
            group->Units.reset(0);
            group->Cx.reset(0);
            group->Rx.reset(0);
        }
    }
    if (!capacitorList.isEmpty() && !capacitorList.first()->groupList.isEmpty()) {
        CapacitorGroup* first = capacitorList.first()->groupList.first();
        first->Units.reset(8);
        first->Cx.reset(91);
        first->Rx.reset(3120);
    }
}

void PimoDataModel::changeProtectionDefaults()
{
    protectionEvents[VInUVEvent].Filter.reset(2);
    MfrDlyUnitPresc.reset(1.5);
    MfrDlyUnit0.reset(15);
    MfrDlyUnit1.reset(0.0015);
    // The longest delays a fault-response word expresses.
    for (ProtectionEvent* group : qAsConst(protectionEventList)) {
        const bool overTemperature
            = group == &protectionEvents[ExtTOTEvent] || group == &protectionEvents[IntTOTEvent];
        group->Delay.setRange(0, overTemperature ? 17500 : 17.5);
        group->DelayRetry.setRange(0, 7000);
    }
}

void PimoDataModel::setFamilyFlags(const QList<DMTValue*>& commonValues)
{
    const QSet<DMTValue*> common(commonValues.begin(), commonValues.end());

    QSet<DMTValue*> internal { &ReconfigFreePct, &Config0PinRows, &Config1PinRows, &VOutPinRows,
        &CompPinRows, &SummaryComps, &DcmPossible, &DcmCotDcmBlk };
    for (DMTString* info : qAsConst(vOutCmdInfoList))
        internal.insert(info);
    for (DMTBoolean* used : qAsConst(compIsUsedList))
        internal.insert(used);
    for (DMTBoolean* empty : qAsConst(compIsEmptyList))
        internal.insert(empty);
    for (SCompComp* compensator : qAsConst(compensatorList))
        internal.unite(
            { &compensator->BrkCalcDef, &compensator->BrkForced, &compensator->BrkEnable });

    QSet<DMTValue*> unsupported = internal;
    unsupported.insert(&UsePSPercent);
    for (DMTDouble* percent : qAsConst(vOutCmdPctList))
        unsupported.insert(percent);

    for (DMTValue* value : values(true, true)) {
        const bool own = !common.contains(value);
        if (internal.contains(value))
            value->setInternal(true);
        else if (own)
            value->setInternal(false);

        value->setOnTheFly(false);

        if (unsupported.contains(value))
            value->setSupported(false);
        else if (own && !value->isReadOnly())
            value->setSupported(true);

        if (compensatorIndex(value) >= 0 || value->list() == &matlabList)
            value->setUserConfigurable(true);
    }
}

DMTDouble* PimoDataModel::nominalOf(int ref)
{
    switch (ref) {
    case RefVIn:
        return &VIn;
    case RefVOut:
        return &VOut;
    case RefIOut:
        return &IOut;
    default:
        return nullptr;
    }
}

void PimoDataModel::beforeDeclaration(
    int hook, const DeclCells& row, DeclContext& context, DeclItem& item, DMTValue* value)
{
    ValueDefinition& d = item.definition;
    switch (hook) {
    case VOutCommandDefault: {
        const DMTDouble* n = nominalOf(row.arg);
        d.minimum = n->minimum();
        d.maximum = n->maximum();
        d.significantDigits = n->sig();
        d.precision = n->precision();
        // The commands divide the range above VOutMin into equal steps.
        const double steps = qMax(1, vOutCmdList.size());
        d.defaultValue
            = VOutMin.value() + (context.index + 1) / steps * (VOutMax.value() - VOutMin.value());
        break;
    }
    case VOutPercentDefault: {
        const DMTDouble* command = vOutCmdList.value(context.index, nullptr);
        d.defaultValue = command ? command->value() / nonZeroOr(VOut.value(), 1) * 100 : row.def;
        break;
    }
    case CompSelectionCells:
        d.defaultValue = context.index % qMax(1, int(capacitorList.size()));
        d.maximum = compensatorCount() - 1;
        break;
    case UpToNominalMaximum:
    case NominalPlusOffset: {
        const DMTDouble* n = nominalOf(row.arg);
        d.minimum = 0;
        d.maximum = n->maximum();
        d.significantDigits = n->sig();
        d.precision = n->precision();
        if (hook == NominalPlusOffset)
            d.defaultValue = n->value() + row.def;
        break;
    }
    case FpgaDefaultOf:
        if (ModeFlags::fpga)
            d.defaultValue = row.arg;
        break;
    case PhaseCountOptions:
        if (ModeFlags::developer)
            d.maximum = 7;
        break;
    case OperationOptions:
    case PhaseModeOptions:
    case DcmOrder:
    case FeedForwardSwitch:
        break;
    default:
        CommonDataModel::beforeDeclaration(hook, row, context, item, value);
        break;
    }
}

void PimoDataModel::afterDeclaration(
    int hook, const DeclCells& row, DeclContext& context, const DeclItem& item, DMTValue* value)
{
    switch (hook) {
    case CompSelectionCells: {
        const auto* selection = static_cast<DMTDouble*>(value);
        DMTOptionList options;
        for (int j = int(selection->minimum()); j <= selection->maximum(); ++j)
            options.append({ QStringLiteral("Comp%1").arg(j), double(j) });
        value->setOptions(options);
        break;
    }
    case OperationOptions:
        value->setOptions(PimoDeclarations::operationOptions());
        break;
    case PhaseCountOptions:
        value->setOptions(PimoDeclarations::phaseCountOptions(ModeFlags::developer ? 8 : 4));
        break;
    case PhaseModeOptions:
        updatePhaseModeList();
        break;
    case DcmOrder:
        for (DMTValue* dcm :
            std::initializer_list<DMTValue*> { &DcmPwmCotNs, &DcmDvoutMaxCot, &DcmEnable })
            moveTo(configurationList, dcm, &DcmPossible);
        break;
    case FeedForwardSwitch:
        VInFfEnable.setName(QStringLiteral("VinFfEnable"));
        VInFfEnable.setReadOnly(false);
        VInFfEnable.reset(true);
        break;
    case VOutCommandDefault:
    case VOutPercentDefault:
    case UpToNominalMaximum:
    case NominalPlusOffset:
    case FpgaDefaultOf:
        break;
    default:
        CommonDataModel::afterDeclaration(hook, row, context, item, value);
        break;
    }
}

void PimoDataModel::expandDeclarations(int hook, const DeclCells& row, DeclContext& context)
{
    if (hook != ExpandPinStrapArrays) {
        CommonDataModel::expandDeclarations(hook, row, context);
        return;
    }
    const QList<DMTValue*> arrays[PimoDeclarations::PinStrapArrayCount] = { valuesOf(vOutCmdList),
        valuesOf(vOutCmdPctList), valuesOf(vOutCmdInfoList), valuesOf(compSelectionList),
        valuesOf(compScalingList), valuesOf(compIsUsedList), valuesOf(compIsEmptyList) };
    for (int a = 0; a < PimoDeclarations::PinStrapArrayCount; ++a) {
        for (int i = 0; i < arrays[a].size(); ++i) {
            DeclContext element;
            element.list = context.list;
            element.hooks = context.hooks;
            element.trContext = context.trContext;
            element.index = i;
            PimoDeclarations::declarePinStrapElement(arrays[a].at(i), a, element);
        }
    }
}

// Dependent values

template<int Row>
void PimoDataModel::connectVOutCmdRow()
{
    connect(&vOutCmds[Row], &DMTValue::signalSet, this, &PimoDataModel::whenVOutCmdRowChanges<Row>,
        Qt::UniqueConnection);
    connect(&vOutCmdPcts[Row], &DMTValue::signalSet, this,
        &PimoDataModel::whenVOutCmdPctRowChanges<Row>, Qt::UniqueConnection);
}

template<std::size_t... Rows>
void PimoDataModel::connectVOutCmdRows(std::index_sequence<Rows...>)
{
    // Row by row: each command, then its percentage.
    (connectVOutCmdRow<int(Rows)>(), ...);
}

void PimoDataModel::connectSignals()
{
    CommonDataModel::connectSignals();

    const auto unique = Qt::UniqueConnection;
    auto onSet = [this, unique](DMTValue& value, void (PimoDataModel::*slot)()) {
        connect(&value, &DMTValue::signalSet, this, slot, unique);
    };
    const auto compIsUsed = &PimoDataModel::whenSettled<&CommonDataModel::updateCompIsUsedList>;
    onSet(Config0ResistorType,
        &PimoDataModel::whenSettled<&CommonDataModel::whenResistorTypeChanges>);
    onSet(Config1ResistorType,
        &PimoDataModel::whenSettled<&CommonDataModel::whenResistorTypeChanges>);
    onSet(VOutPinConfig, &PimoDataModel::whenSettled<&CommonDataModel::whenVOutPinConfigChanges>);
    onSet(CompPinConfig, &PimoDataModel::whenSettled<&CommonDataModel::whenCompPinConfigChanges>);
    onSet(CompPinConfig, compIsUsed);
    onSet(globalDeviceModel, compIsUsed);
    onSet(VOut, &PimoDataModel::whenSettled<&CommonDataModel::whenTarvellVOutChanges>);
    connectVOutCmdRows(std::make_index_sequence<pinStrapRowCount>());
    for (DMTDouble* selection : qAsConst(compSelectionList))
        onSet(*selection, compIsUsed);
    for (DMTBoolean* used : qAsConst(compIsUsedList))
        onSet(*used, compIsUsed);
    for (DMTBoolean* empty : qAsConst(compIsEmptyList))
        onSet(*empty, compIsUsed);
    for (SCompComp* compensator : qAsConst(compensatorList)) {
        CompensatorRecord& ccm = compensator->ccmRecord;
        CompensatorRecord& trz = compensator->trzRecord;
        for (DMTValue* value : std::initializer_list<DMTValue*> {
                 &ccm.KP, &ccm.MatlabCompCalcError, &trz.KP, &trz.MatlabCompCalcError })
            onSet(*value, compIsUsed);
    }
    onSet(globalDeviceModel, &PimoDataModel::whenSettled<&CommonDataModel::updatePhaseModeList>);
    onSet(PhasePhmodeCfg, &PimoDataModel::whenSettled<&CommonDataModel::whenPhasePhmodeCfgChanges>);
    onSet(DcmPwmCotNs, &PimoDataModel::whenSettled<&CommonDataModel::whenDcmCotPwmCotChanges>);
    onSet(VInFfEnable, &PimoDataModel::whenSettled<&CommonDataModel::updateVinFF>);
    onSet(SwitchFreq, &PimoDataModel::whenSettled<&CommonDataModel::updateVinFF>);
}

void PimoDataModel::recalculate()
{
    CommonDataModel::recalculate();
    whenResistorTypeChanges();
    whenTarvellVOutChanges();
    updateCompIsUsedList();
    updatePhaseModeList();
    whenPhasePhmodeCfgChanges();
    whenDcmCotPwmCotChanges();
    updateVinFF();
    whenIlimitFactorChanges();
}

// Values in use

bool PimoDataModel::isUsed(DMTValue* value) const
{
    const bool used = CommonDataModel::isUsed(value);
    int row = vOutCmdIndex(value);
    if (row >= 0)
        return VOutPinRows.value() > row;
    row = compSelectionIndex(value);
    if (row < 0)
        row = compScalingIndex(value);
    if (row >= 0)
        return CompPinRows.value() > row;
    const int compensator = compensatorIndex(value);
    if (compensator >= 0)
        return isCompUsed(compensator);
    // Capacitor set c goes with compensator c.
    const int capacitor = capacitorIndex(value);
    if (capacitor >= 0)
        return isCompUsed(capacitor);
    return used;
}

bool PimoDataModel::isCompUsed(int index) const
{
    const DMTBoolean* used = compIsUsedList.value(index, nullptr);
    return used && used->value();
}

bool PimoDataModel::isCompEmpty(int index) const
{
    const DMTBoolean* empty = compIsEmptyList.value(index, nullptr);
    return !empty || empty->value();
}

bool PimoDataModel::isFirstUsedComp(int index) const
{
    for (int i = 0; i < compIsUsedList.size(); ++i) {
        if (compIsUsedList.at(i)->value())
            return i == index;
    }
    return index == -1;
}
