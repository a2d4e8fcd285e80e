#include "CommonDataModel.h"

#include "CommonDeclarations.h"
#include "Globals.h"
#include "Helpers.h"

#include <QMetaObject>
#include <QSet>

namespace {

// Position of a member inside an array of count elements, -1 outside.
int arrayIndex(const void* member, const void* first, int count, std::size_t elementSize)
{
    const quintptr address = reinterpret_cast<quintptr>(member);
    const quintptr start = reinterpret_cast<quintptr>(first);
    const quintptr end = start + quintptr(count) * elementSize;
    if (address < start || address >= end)
        return -1;
    return int((address - start) / elementSize);
}

template<class T>
QList<DMTValue*> valueList(const QList<T*>& list)
{
    QList<DMTValue*> values;
    values.reserve(list.size());
    for (T* value : list)
        values.append(value);
    return values;
}

// "Comp<first>" ... "Comp<last>" with their indexes.
DMTOptionList compensatorOptions(int first, int last)
{
    DMTOptionList options;
    for (int i = first; i <= last; ++i)
        options.append({ QStringLiteral("Comp%1").arg(i), double(i) });
    return options;
}

const char* const kStageOrdinals[] = { "first", "second", "third", "fourth", "fifth" };
const char* const kPlotPrefixes[] = { "CalPlot", "AnaPlot" };
const char* const kPlotTitles[] = { "Calculation Plots", "Analysis Plots" };

} // namespace

CommonDataModel::CommonDataModel(int kind, QObject* parent)
    : DataModelBase(kind, parent), fastClockPeriod(1.0 / 576e6)
{
    for (DMTDouble& value : hkAdcE8Resistors)
        hkAdcE8List.append(&value);
    for (DMTDouble& value : hkAdcE12Resistors)
        hkAdcE12List.append(&value);
    for (DMTDouble& value : hkAdcE96Resistors)
        hkAdcE96List.append(&value);
    for (DMTDouble& value : extTempOffsets)
        extTempOffsetList.append(&value);
    for (IoutCalRecord& record : ioutCalRecords)
        ioutCalList.append(&record);
    kpnlGainFactorList = { &MfrIirCoeffKpnl0GainFactor, &MfrIirCoeffKpnl1GainFactor,
        &MfrIirCoeffKpnl2GainFactor, &MfrIirCoeffKpnl3GainFactor };
    kpnlThresholdList = { &MfrIirCoeffKpnl0Threshold, &MfrIirCoeffKpnl1Threshold,
        &MfrIirCoeffKpnl2Threshold, &MfrIirCoeffKpnl3Threshold };

    preservedValues.insert(&UseVCPercent);
    preservedValues.insert(&UsePHPercent);
    preservedValues.insert(&UseTmRate);
}

CommonDataModel::~CommonDataModel() = default;

int CommonDataModel::deviceType() const
{
    return 1;
}

void CommonDataModel::initialize()
{
    capacitorList.clear();
    for (SCompCap& set : capacitorSets)
        capacitorList.append(&set);
    compensatorList.clear();
    for (SCompComp& compensator : compensatorSets)
        compensatorList.append(&compensator);
    plotSelectionList.clear();
    for (PlotSelection& selection : plotSelections)
        plotSelectionList.append(&selection);
    protectionEventList.clear();
    for (int i : { VoutOVEvent, VOutUVEvent, IOutOCLVEvent, VInOVEvent, VInUVEvent, AfeOVLEvent,
             IOutOCEvent, ExtTOTEvent, IntTOTEvent })
        protectionEventList.append(&protectionEvents[i]);
    if (deviceType() == 5) {
        for (int i : { Temp0Event, Temp1Event, Temp2Event, Temp3Event, PTOkEvent, CbcLimEvent })
            protectionEventList.append(&protectionEvents[i]);
    }

    DMTValueList* const sections[CommonDeclarations::sectionCount] = { &topList, &powerStageList,
        &pinList, &compensationList, &configurationList, &protectionList, &controlProgramList,
        &statusMonitorList, &firmwareList, &matlabList };
    lists.clear();
    for (int i = 0; i < CommonDeclarations::sectionCount; ++i) {
        sections[i]->init(QString::fromLatin1(CommonDeclarations::sectionName(i)));
        lists.append(sections[i]);
    }

    for (int i = 0; i < CommonDeclarations::sectionCount; ++i) {
        DeclContext context = declarationContext(*sections[i]);
        CommonDeclarations::declareSection(i, *this, context);
    }

    classify();
}

bool CommonDataModel::isUsed(DMTValue*) const
{
    return true;
}

bool CommonDataModel::isCompUsed(int) const
{
    return true;
}

bool CommonDataModel::isCompEmpty(int) const
{
    return false;
}

bool CommonDataModel::isFirstUsedComp(int) const
{
    return true;
}

QList<DMTDouble*>* CommonDataModel::getResistorList(int type)
{
    switch (type) {
    case 0:
        return &hkAdcE12List;
    case 1:
        return &hkAdcE96List;
    case 2:
        return &hkAdcE8List;
    default:
        return nullptr;
    }
}

CommonDataModel* CommonDataModel::clone(int kind)
{
    // The family classes register no factory here: the copy is built from the
    // meta-object of this model's family class, found among its bases.
    const int type = deviceType();
    const char* family = type == 5 ? "PimoDataModel" : type == 4 ? "BelvantaDataModel" : nullptr;
    const QMetaObject* meta = nullptr;
    if (family) {
        for (meta = metaObject(); meta; meta = meta->superClass()) {
            if (qstrcmp(meta->className(), family) == 0)
                break;
        }
    }
    if (!meta)
        meta = &CommonDataModel::staticMetaObject;

    auto* copy = qobject_cast<CommonDataModel*>(
        meta->newInstance(Q_ARG(int, kind), Q_ARG(QObject*, nullptr)));
    if (!copy)
        copy = new CommonDataModel(kind, nullptr);
    copy->setup(modelName());
    copy->copyValues(*this, false);
    return copy;
}

int CommonDataModel::compensatorIndex(const void* member) const
{
    return arrayIndex(member, compensatorSets, compensatorSetCount, sizeof(SCompComp));
}

int CommonDataModel::capacitorIndex(const void* member) const
{
    return arrayIndex(member, capacitorSets, capacitorSetCount, sizeof(SCompCap));
}

int CommonDataModel::vOutCmdIndex(DMTValue* value) const
{
    // The three arrays lie apart, so the address alone decides the row.
    int row = arrayIndex(value, vOutCmdInfos, pinStrapRowCount, sizeof(DMTString));
    if (row < 0)
        row = arrayIndex(value, vOutCmdPcts, pinStrapRowCount, sizeof(DMTDouble));
    if (row < 0)
        row = arrayIndex(value, vOutCmds, pinStrapRowCount, sizeof(DMTDouble));
    return row;
}

int CommonDataModel::compSelectionIndex(DMTValue* value) const
{
    return arrayIndex(value, compSelections, pinStrapRowCount, sizeof(DMTDouble));
}

int CommonDataModel::compScalingIndex(DMTValue* value) const
{
    return arrayIndex(value, compScalings, pinStrapRowCount, sizeof(DMTDouble));
}

void CommonDataModel::compensatorValues(int index, QList<DMTValue*>& out) const
{
    out.clear();
    for (DMTValue* value : values(true, true)) {
        if (compensatorIndex(value) == index)
            out.append(value);
    }
}

void CommonDataModel::capacitorValues(int index, QList<DMTValue*>& out) const
{
    out.clear();
    for (DMTValue* value : values(true, true)) {
        if (capacitorIndex(value) == index)
            out.append(value);
    }
}

bool CommonDataModel::isCompSelected(int index) const
{
    for (int row = 0; row < compSelectionList.size() && row < CompPinRows.value(); ++row) {
        if (compSelectionList.at(row)->value() == index)
            return true;
    }
    return false;
}

bool CommonDataModel::hasIoutCalParams(int index) const
{
    auto hasParams = [](const IoutCalRecord* record) {
        return record
            && (record->Gain.roundedValue() != 0 || record->GainLv.roundedValue() != 0
                || record->Offset.roundedValue() != 0 || record->OffsetLv.roundedValue() != 0);
    };
    if (index == -1) {
        for (const IoutCalRecord* record : ioutCalList) {
            if (hasParams(record))
                return true;
        }
        return false;
    }
    return hasParams(ioutCalList.value(index, nullptr));
}

DMTDouble* CommonDataModel::nominal(int ref)
{
    switch (ref) {
    case RefVIn:
        return &VIn;
    case RefVOut:
        return &VOut;
    case RefIOut:
        return &IOut;
    case RefExtTOTFault:
        return &protectionEvents[ExtTOTEvent].Fault;
    case RefIntTOTFault:
        return &protectionEvents[IntTOTEvent].Fault;
    default:
        return nullptr;
    }
}

void CommonDataModel::beforeDeclaration(
    int hook, const DeclCells& row, DeclContext& context, DeclItem& item, DMTValue* value)
{
    ValueDefinition& d = item.definition;
    switch (hook) {
    case OwnTextDefault:
        item.text = value->toString();
        break;
    case PercentOfNominal: {
        const DMTDouble* n = nominal(row.arg);
        d.defaultValue = n->value() * row.def / 100;
        d.minimum = n->minimum();
        d.maximum = n->maximum();
        d.significantDigits = n->sig();
        d.precision = n->precision();
        break;
    }
    case RangeOfNominal: {
        const DMTDouble* n = nominal(row.arg);
        d.minimum = n->minimum();
        d.maximum = n->maximum();
        d.significantDigits = n->sig();
        d.precision = n->precision();
        break;
    }
    case SigPreOfNominal: {
        const DMTDouble* n = nominal(row.arg);
        d.significantDigits = n->sig();
        d.precision = n->precision();
        break;
    }
    case MaxOfVOutMaxSystem:
        d.maximum = VOutMaxSystem.value();
        break;
    case CapacitorSelector:
        // The highest index of a capacitor set: a larger value has no set.
        d.maximum = capacitorList.size() - 1;
        break;
    case CompensatorMaximum:
    case CompensatorSelector:
        // The highest index of a compensator: a larger value has none.
        d.maximum = compensatorList.size() - 1;
        break;
    case DegreeDescription:
        item.description
            = DeclarationEngine::complete(item.description, { QStringLiteral("\u00B0") });
        break;
    case LowTemperatureLimits: {
        const DMTDouble& intFault = protectionEvents[IntTOTEvent].Fault;
        d.maximum = intFault.maximum();
        d.significantDigits = intFault.sig();
        d.precision = protectionEvents[ExtTOTEvent].Fault.precision();
        break;
    }
    case DelayUnitOfPrescaler: {
        const double prescaler = FwDlyUnitPresc.value();
        d.defaultValue = prescaler * row.def;
        if (row.arg == 1)
            d.maximum = prescaler * row.max;
        break;
    }
    case HkadcClockPeriods:
        d.defaultValue = row.def * fastClockPeriod * 1e9;
        d.minimum = row.min * fastClockPeriod * 1e9;
        d.maximum = row.max * fastClockPeriod * 1e9;
        break;
    case TelemetryWindow:
        d.defaultValue = SwitchFreq.value() / 10;
        break;
    case FpgaDefault:
        if (ModeFlags::fpga)
            d.defaultValue = row.arg;
        break;
    case TransientDefault:
        if (context.record == 1)
            d.defaultValue = CommonDeclarations::transientDefault(row.arg);
        break;
    case AutoFCrossDefault: {
        const auto* targets = static_cast<const CompensatorTargets*>(context.data);
        d.defaultValue = targets->FCross.value() == 0 ? 1 : 0;
        break;
    }
    case PMMaxDefault:
        d.defaultValue = static_cast<const CompensatorTargets*>(context.data)->PMmin.defaultValue();
        break;
    case ResistorDefault: {
        const CommonDeclarations::ResistorTable table
            = CommonDeclarations::resistorTable(context.record);
        d.defaultValue = context.index >= 0 && context.index < table.count
            ? table.ohms[context.index] / 1000.0
            : 0;
        break;
    }
    case CapacitorStageDefault: {
        const CommonDeclarations::StageDefaults stage
            = CommonDeclarations::stageDefaults(context.record);
        d.defaultValue = row.arg == 0 ? stage.units
            : row.arg == 1            ? stage.capacitance
                                      : stage.resistance;
        break;
    }
    case FaultThreshold: {
        const CommonDeclarations::FaultKind& kind = CommonDeclarations::faultKind(context.record);
        const CommonDeclarations::FaultThresholdCells& cells = row.arg == 0 ? kind.warn
            : row.arg == 1                                                  ? kind.fault
            : row.arg == 2                                                  ? kind.warnPct
                                                                            : kind.faultPct;
        d.units = QString::fromUtf8(cells.units);
        d.defaultValue = cells.defaultValue;
        d.minimum = cells.minimum;
        d.maximum = cells.maximum;
        d.significantDigits = cells.sig;
        d.precision = cells.precision;
        if (cells.nominal >= 0) {
            const DMTDouble* n = nominal(cells.nominal);
            d.significantDigits = n->sig();
            d.precision = n->precision();
        }
        break;
    }
    case FaultSwitch: {
        const CommonDeclarations::FaultKind& kind = CommonDeclarations::faultKind(context.record);
        d.defaultValue = (row.arg == 0          ? kind.hasWarn
                                 : row.arg == 1 ? kind.hasFault
                                                : kind.hasEvent)
            ? 1
            : 0;
        break;
    }
    case FaultDelay:
        d.maximum = CommonDeclarations::faultKind(context.record).delayMaximum;
        break;
    case FaultRetryMultiplier: {
        const CommonDeclarations::FaultRetryMultiplierCells& cells
            = CommonDeclarations::faultKind(context.record).retryMultiplier;
        d.defaultValue = cells.defaultValue;
        d.maximum = cells.maximum;
        d.significantDigits = cells.sig;
        d.precision = cells.precision;
        break;
    }
    case FaultRetryDelay: {
        // The retry delay takes the delay's attributes scaled by the multiplier.
        const DMTDouble& delay = static_cast<const ProtectionEvent*>(context.data)->Delay;
        const double multiplier
            = CommonDeclarations::faultKind(context.record).retryMultiplier.defaultValue;
        d.units = delay.units();
        d.defaultValue = delay.defaultValue() * multiplier;
        d.minimum = delay.minimum() * multiplier;
        d.maximum = delay.maximum() * multiplier;
        d.significantDigits = delay.sig() + 2;
        d.precision = delay.precision();
        break;
    }
    case FaultSetting: {
        const CommonDeclarations::FaultKind& kind = CommonDeclarations::faultKind(context.record);
        const double settings[]
            = { kind.retries, kind.response, kind.filter, kind.samplingRate, kind.threshold };
        d.defaultValue = settings[row.arg];
        break;
    }
    case PinStrapCommandDefault: {
        d.minimum = VOut.minimum();
        d.maximum = VOut.maximum();
        d.significantDigits = VOut.sig();
        d.precision = VOut.precision();
        // The rows divide the range above VOutMin in equal steps up to VOutMax.
        const int rows = qMax(1, int(vOutCmdList.size()));
        d.defaultValue = VOutMin.value()
            + double(context.index + 1) / rows * (VOutMax.value() - VOutMin.value());
        break;
    }
    case PinStrapPercentDefault: {
        const DMTDouble* command = vOutCmdList.value(context.index, nullptr);
        d.defaultValue = command ? command->value() / nonZeroOr(VOut.value(), 1) * 100 : row.def;
        break;
    }
    case PinStrapCompSelection:
        d.defaultValue = context.index % qMax(1, int(capacitorList.size()));
        d.maximum = compensatorCount() - 1;
        break;
    default:
        break;
    }
}

void CommonDataModel::afterDeclaration(
    int hook, const DeclCells& row, DeclContext& context, const DeclItem& item, DMTValue* value)
{
    switch (hook) {
    case I2cSpeedOptions:
        if (ModeFlags::expert) {
            value->setOptions({ { QStringLiteral("400kHz"), 400 },
                { QStringLiteral("200kHz"), 200 }, { QStringLiteral("100kHz"), 100 },
                { QStringLiteral("50kHz"), 50 }, { QStringLiteral("10kHz"), 10 } });
        } else {
            value->setOptions({ { QStringLiteral("100kHz"), 100 } });
        }
        break;
    case CapacitorSelector:
        value->setOptions(compensatorOptions(0, capacitorList.size() - 1));
        break;
    case CompensatorSelector:
        value->setOptions(compensatorOptions(0, compensatorList.size() - 1));
        break;
    case PinStrapCompSelection: {
        const auto* selection = static_cast<DMTDouble*>(value);
        value->setOptions(compensatorOptions(int(selection->minimum()), int(selection->maximum())));
        break;
    }
    case PhaseModeOptions:
        updatePhaseModeList();
        break;
    case ScalerRange:
        if (!ModeFlags::expertOrAdvanced)
            static_cast<DMTDouble*>(value)->setRange(1, 6);
        break;
    case CopyExtTempSenOptions:
        value->setOptions(ExtTempSenEnable.options());
        break;
    case TmRsltnOptions: {
        DMTOptionList options;
        for (int k = 1; k <= 10; ++k) {
            const double resolution = k * 7.8125;
            options.append({ QString::number(resolution, 'f', TmRsltn.precision()), resolution });
        }
        value->setOptions(options);
        break;
    }
    case FreqCalcErrorText:
        static_cast<DMTErrorString*>(value)->setText(
            tr("Combination of IOUT, Switching Frequency and DCR are outside specification values "
               "for current sense configuration.\nPlease change either of the three inputs."));
        break;
    case CompCalcErrorText:
        static_cast<DMTErrorString*>(value)->setText(
            tr("%1 Compensation values are invalid\nError: %2")
                .arg(context.descArgs.value(0), QStringLiteral("%1")));
        break;
    case AutoFCrossDefault: {
        // AutoFCross moves in front of its set's FCross.
        const auto* targets = static_cast<const CompensatorTargets*>(context.data);
        QList<DMTValue*>& list = context.list->values;
        const int to = list.indexOf(const_cast<DMTDouble*>(&targets->FCross));
        const int from = list.indexOf(value);
        if (to >= 0 && from >= 0)
            list.move(from, to);
        break;
    }
    case SwitchFreqOptions:
        updateSwitchFreqList();
        break;
    case FaultSetting:
        if (row.arg == 1)
            value->setOptions(
                CommonDeclarations::responseOptions(CommonDeclarations::faultKind(context.record)));
        break;
    default:
        break;
    }
    Q_UNUSED(item)
}

void CommonDataModel::expandDeclarations(int hook, const DeclCells& row, DeclContext& context)
{
    DeclContext base;
    base.list = context.list;
    base.hooks = context.hooks;
    base.trContext = context.trContext;

    switch (hook) {
    case ExpandCapacitorStages:
        for (int i = 0; i < capacitorList.size(); ++i) {
            const QString setName = QStringLiteral("Comp%1").arg(i);
            const QList<CapacitorGroup*>& groups = capacitorList.at(i)->groupList;
            for (int s = 0; s < groups.size(); ++s) {
                const QString ordinal
                    = s < 5 ? QString::fromLatin1(kStageOrdinals[s]) : QString::number(s + 1);
                const QString prefix = QStringLiteral("%1 %2 output stage").arg(setName, ordinal);
                DeclContext stage = base;
                stage.keyPrefix = QStringLiteral("C%1CRP%2").arg(i).arg(s + 1);
                stage.namePrefix = prefix;
                stage.descArgs = QStringList { prefix.toLower() };
                stage.record = s;
                CommonDeclarations::declareCapacitorGroup(*groups.at(s), stage);
            }
        }
        break;
    case ExpandResistors: {
        QList<DMTDouble*>* list = row.arg == 0 ? &hkAdcE8List
            : row.arg == 1                     ? &hkAdcE12List
                                               : &hkAdcE96List;
        for (int i = 0; i < list->size(); ++i) {
            DeclContext element = base;
            element.index = i;
            element.record = row.arg;
            CommonDeclarations::declareResistor(*list->at(i), row.arg, element);
        }
        break;
    }
    case ExpandPlotSelections:
        for (int i = 0; i < plotSelectionList.size() && i < plotSelectionCount; ++i) {
            DeclContext group = base;
            group.keyPrefix = QString::fromLatin1(kPlotPrefixes[i]);
            group.namePrefix = QString::fromLatin1(kPlotTitles[i]);
            group.record = i;
            CommonDeclarations::declarePlotSelection(*plotSelectionList.at(i), group);
        }
        break;
    case ExpandCompensators:
        for (int i = 0; i < compensatorList.size(); ++i) {
            SCompComp& compensator = *compensatorList.at(i);
            const QString compName = QStringLiteral("Comp%1").arg(i);
            for (int j = 0; j < compensator.targetList.size(); ++j) {
                const QString setName = (j == 0 ? QStringLiteral("%1 Steady-State PID")
                                                : QStringLiteral("%1 Transient PID"))
                                            .arg(compName);
                DeclContext set = base;
                set.keyPrefix = QStringLiteral("C%1%2In").arg(i).arg(j == 0 ? "Ccm" : "Trz");
                set.namePrefix = setName;
                set.descArgs = QStringList { setName };
                set.record = j;
                set.data = compensator.targetList.at(j);
                CommonDeclarations::declareTargets(*compensator.targetList.at(j), set);
            }
            for (int j = 0; j < compensator.recordList.size(); ++j) {
                const QString setName = (j == 0 ? QStringLiteral("%1 Steady-State PID")
                                                : QStringLiteral("%1 Transient PID"))
                                            .arg(compName);
                DeclContext set = base;
                set.keyPrefix = QStringLiteral("C%1%2").arg(i).arg(j == 0 ? "Ccm" : "Trz");
                set.namePrefix = setName;
                set.descArgs = QStringList { setName };
                set.record = j;
                set.data = compensator.recordList.at(j);
                CommonDeclarations::declareCoefficients(*compensator.recordList.at(j), set);
            }
            DeclContext settings = base;
            settings.keyPrefix = QStringLiteral("C%1").arg(i);
            settings.namePrefix = compName;
            settings.descArgs = QStringList { compName };
            settings.record = i;
            CommonDeclarations::declareCompensatorSettings(compensator, settings);
        }
        break;
    case ExpandProtectionEvents:
        for (ProtectionEvent* event : qAsConst(protectionEventList)) {
            const int index = int(event - protectionEvents);
            const CommonDeclarations::FaultKind& kind = CommonDeclarations::faultKind(index);
            DeclContext record = base;
            record.keyPrefix = QString::fromUtf8(kind.prefix);
            record.namePrefix = QString::fromUtf8(kind.name);
            record.descArgs
                = QStringList { QString::fromUtf8(kind.name), QString::fromUtf8(kind.unitWord) };
            record.skipFlags = kind.overTemperature ? DeclFlag::Filter : 0;
            record.record = index;
            record.data = event;
            CommonDeclarations::declareProtectionEvent(*event, record);
        }
        break;
    case ExpandIoutCalRecords:
        for (int i = 0; i < ioutCalList.size(); ++i) {
            DeclContext phase = base;
            phase.index = i;
            CommonDeclarations::declareIoutCalRecord(*ioutCalList.at(i), phase);
        }
        break;
    case ExpandExtTempOffsets:
        for (int i = 0; i < extTempOffsetList.size(); ++i) {
            DeclContext phase = base;
            phase.index = i;
            CommonDeclarations::declareExtTempOffset(*extTempOffsetList.at(i), phase);
        }
        break;
    case ExpandPinStrapArrays: {
        using namespace CommonDeclarations;
        const QList<DMTValue*> arrays[PinStrapArrayCount] = { valueList(vOutCmdList),
            valueList(vOutCmdPctList), valueList(vOutCmdInfoList), valueList(compSelectionList),
            valueList(compScalingList), valueList(compIsUsedList), valueList(compIsEmptyList) };
        for (int a = 0; a < PinStrapArrayCount; ++a) {
            for (int i = 0; i < arrays[a].size(); ++i) {
                // The cells are the common table's: translated in its context.
                DeclContext element;
                element.list = base.list;
                element.hooks = base.hooks;
                element.index = i;
                declarePinStrapElement(*arrays[a].at(i), a, element);
            }
        }
        break;
    }
    default:
        break;
    }
}

void CommonDataModel::classify()
{
    const bool family = deviceType() == 4 || deviceType() == 5;
    const QList<DMTValue*> all = values(true, true);

    // Internal values.
    QSet<DMTValue*> internal { &MfrSerialDevice, &UseVCPercent };
    if (!family)
        internal.unite({ &VInMin, &VOutMin, &IOutMin });
    internal.unite({ &VInMinPct, &VInMaxPct, &VOutMinPct, &VOutMaxPct, &IOutMinPct, &IOutMaxPct,
        &SelectedCapacitor });
    for (SCompCap* set : qAsConst(capacitorList)) {
        for (CapacitorGroup* group : qAsConst(set->groupList))
            internal.unite({ &group->CxTotal, &group->RxTotal });
    }
    internal.unite({ &CutoffFreq, &UseRIS, &RIS, &RIS2, &IOffset, &PMBAddress, &RAD0, &RAD1,
        &CompWithoutR2Div, &SelectedCompensator, &VotpInRawFormat });
    if (!family) {
        internal.unite({ &VInOn, &VInOff, &VInOnPct, &VInOffPct, &TempOn, &TempOnPct, &TempOnInt,
            &TempOnIntPct, &TempOnExt, &TempOnExtPct });
    }
    for (SCompComp* compensator : qAsConst(compensatorList)) {
        for (CompensatorRecord* r : qAsConst(compensator->recordList)) {
            internal.unite({ &r->Scaler, &r->ScaledRegKP, &r->ScaledRegKI, &r->ScaledRegKD,
                &r->ScaledRegTD1, &r->ScaledRegTD2, &r->ScaledRegKP_2, &r->ScaledRegKI_2,
                &r->ScaledRegKD_2, &r->ScaledRegTD1_2, &r->ScaledRegTD2_2 });
        }
    }
    for (ProtectionEvent* e : qAsConst(protectionEventList)) {
        internal.unite({ &e->CalcDelayScaled, &e->CalcFaultResponse, &e->ResponseText,
            &e->CalcDelayMs, &e->CalcDelayUnit, &e->CalcDelayUnitMs, &e->CalceDelayUnitMsName,
            &e->CalcDelayNumUnits, &e->CalcDelayScaler, &e->CalcDelayNumUnitsA,
            &e->CalcDelayMsApprox, &e->CalcDelayRtyScaler, &e->CalcDelayFltScaler,
            &e->CalcDelayRtyMsF, &e->CalcDelayFltMsF });
    }
    internal.insert(&BodePlotTest);
    for (DMTValue* value : all)
        value->setInternal(internal.contains(value));

    // Values the device takes on the fly.
    QSet<DMTValue*> onTheFly;
    for (SCompComp* c : qAsConst(compensatorList)) {
        for (CompensatorRecord* r : qAsConst(c->recordList)) {
            onTheFly.unite({ &r->Phase, &r->Gain, &r->FCross, &r->FCrit, &r->KP, &r->KI, &r->KD,
                &r->FD, &r->FNC, &r->QC, &r->K, &r->FZ1, &r->FZ2, &r->RegKP, &r->RegKI, &r->RegKD,
                &r->RegTD1 });
        }
        onTheFly.unite({ &c->NLPEnable, &c->ATREnable, &c->ATRThresh, &c->BrkEnable, &c->BrkForced,
            &c->TrzDetect });
    }
    onTheFly.unite({ &MfrIirCoeffKpnl0GainFactor, &MfrIirCoeffKpnl0Threshold,
        &MfrIirCoeffKpnl1GainFactor, &MfrIirCoeffKpnl1Threshold, &MfrIirCoeffKpnl2GainFactor,
        &MfrIirCoeffKpnl2Threshold, &MfrIirCoeffKpnl3GainFactor, &MfrIirCoeffKpnl3Threshold,
        &IOutAvgLmtEnable, &IOutAvgLmt, &IOutRvrsOCEnable, &IOutRvrsOC, &MfrDelmtLseSync,
        &MfrDelmtLseSign, &MfrPwmRestartMask, &MfrPwmRestartMask1 });
    for (ProtectionEvent* e : qAsConst(protectionEventList))
        onTheFly.unite({ &e->Warn, &e->Fault });
    for (DMTValue* value : all)
        value->setOnTheFly(onTheFly.contains(value));

    // Supported values: neither listed here nor read-only.
    QSet<DMTValue*> notSupported = internal;
    notSupported.unite({ &CompParamFormat, &VOutMaxSystem, &WaferLot1, &WaferLot2, &WaferNr,
        &WaferXpos, &WaferYpos, &MfrSerial, &VOutFbDivValidate, &IOutVldScaler });
    for (PlotSelection* p : qAsConst(plotSelectionList)) {
        notSupported.unite({ &p->RootLocus, &p->PIDParameters, &p->Bode, &p->Nyquist,
            &p->LoopCompensation, &p->ExpertDiagrams });
    }
    for (SCompComp* c : qAsConst(compensatorList)) {
        for (CompensatorTargets* t : qAsConst(c->targetList)) {
            notSupported.unite({ &t->FCross, &t->FCrsTyp, &t->FCrsTol, &t->FNatTyp, &t->FNatTol,
                &t->FNatRes, &t->DampTyp, &t->DampTol, &t->DampRes, &t->DomTyp, &t->DomTol,
                &t->DomRes, &t->GMmin, &t->PMmin, &t->RegTypeRobust, &t->AutoFCross });
        }
    }
    notSupported.unite({ &IOutCalLoMeasure, &IOutCalHiMeasure, &IOutCalTempComp, &IOutCalUseLPF,
        &IOutCalDevice, &IOutCalRdFactor, &ExtTempCalMeasure, &ExtTempCalDevice, &ExtTempCalSen,
        &ExtTempCalSenEnable, &MonitoredVOut, &PowOnDelay, &UseCtlPin, &ChartSamplesAvg,
        &UsePHPercent });
    for (ProtectionEvent* e : qAsConst(protectionEventList))
        notSupported.unite({ &e->WarnPct, &e->FaultPct, &e->DelayRetryMultiplier });
    notSupported.unite({ &AvgSkipPct, &RefreshCount, &ChartExport, &ShowTotalIOut, &ShowLimits });
    for (DMTValue* value : all)
        value->setSupported(!notSupported.contains(value) && !value->isReadOnly());

    // User-configurable: every compensator value and the calculation results.
    for (DMTValue* value : all) {
        if (compensatorIndex(value) >= 0 || value->list() == &matlabList)
            value->setUserConfigurable(true);
    }

    // Per-record value lists, in model order.
    for (QList<DMTValue*>& list : compensatorValueLists)
        list.clear();
    for (QList<DMTValue*>& list : capacitorValueLists)
        list.clear();
    for (DMTValue* value : all) {
        const int compensator = compensatorIndex(value);
        if (compensator >= 0)
            compensatorValueLists[compensator].append(value);
        const int capacitor = capacitorIndex(value);
        if (capacitor >= 0)
            capacitorValueLists[capacitor].append(value);
    }
}

QStringList CommonDataModel::ruleProtectionPrefixes() const
{
    QStringList prefixes;
    for (const ProtectionEvent* event : protectionEventList)
        prefixes.append(
            QString::fromUtf8(CommonDeclarations::faultKind(int(event - protectionEvents)).prefix));
    return prefixes;
}

int CommonDataModel::ruleCompensatorCount() const
{
    return compensatorList.size();
}

QList<DMTValue*> CommonDataModel::ruleValueList(List list, int index) const
{
    switch (list) {
    case VOutCmdList:
        return valueList(vOutCmdList);
    case VOutCmdPctList:
        return valueList(vOutCmdPctList);
    case VOutCmdInfoList:
        return valueList(vOutCmdInfoList);
    case CompSelectionList:
        return valueList(compSelectionList);
    case CompScalingList:
        return valueList(compScalingList);
    case CompIsUsedList:
        return valueList(compIsUsedList);
    case CompensatorValueList:
        return index >= 0 && index < compensatorSetCount ? compensatorValueLists[index]
                                                         : QList<DMTValue*>();
    case CapacitorValueList:
        return index >= 0 && index < capacitorSetCount ? capacitorValueLists[index]
                                                       : QList<DMTValue*>();
    }
    return {};
}

bool CommonDataModel::ruleCompensatorEmpty(int index) const
{
    const SCompComp* compensator = compensatorList.value(index, nullptr);
    return !compensator || compensator->isEmpty();
}
