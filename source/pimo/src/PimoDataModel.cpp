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

} // namespace

PimoDataModel::PimoDataModel(int kind, QObject* parent) : CommonDataModel(kind, parent)
{
    fillPinStrapLists();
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

    auto context = [this](DMTValueList& list) { return declarationContext(list, "PimoDataModel"); };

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

    QSet<DMTValue*> internal = familyInternalValues();
    for (SCompComp* compensator : qAsConst(compensatorList))
        internal.unite(
            { &compensator->BrkCalcDef, &compensator->BrkForced, &compensator->BrkEnable });
    const QSet<DMTValue*> unsupported = internal + familyEntryAids();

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

void PimoDataModel::beforeDeclaration(
    int hook, const DeclCells& row, DeclContext& context, DeclItem& item, DMTValue* value)
{
    ValueDefinition& d = item.definition;
    switch (hook) {
    case UpToNominalMaximum:
    case NominalPlusOffset: {
        const DMTDouble* n = nominal(row.arg);
        d.minimum = 0;
        d.maximum = n->maximum();
        d.significantDigits = n->sig();
        d.precision = n->precision();
        if (hook == NominalPlusOffset)
            d.defaultValue = n->value() + row.def;
        break;
    }
    case PhaseCountOptions:
        if (ModeFlags::developer)
            d.maximum = 7;
        break;
    case OperationOptions:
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
    case OperationOptions:
        value->setOptions(PimoDeclarations::operationOptions());
        break;
    case PhaseCountOptions:
        value->setOptions(PimoDeclarations::phaseCountOptions(ModeFlags::developer ? 8 : 4));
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
    case UpToNominalMaximum:
    case NominalPlusOffset:
        break;
    default:
        CommonDataModel::afterDeclaration(hook, row, context, item, value);
        break;
    }
}

// Dependent values

void PimoDataModel::connectSignals()
{
    CommonDataModel::connectSignals();
    // Every family slot waits out a bulk operation.
    connectFamilySignals<true>();
}

void PimoDataModel::recalculate()
{
    CommonDataModel::recalculate();
    recalculateFamilyValues();
    whenDcmCotPwmCotChanges();
    updateVinFF();
    whenIlimitFactorChanges();
}
