// The computed values of CommonDataModel: derived components, option lists,
// mode switches, compensator use and the preserved switches.

#include "CommonDataModel.h"

#include "DeviceModelFacts.h"
#include "Globals.h"
#include "Helpers.h"
#include "QFormat.h"

#include <QByteArray>
#include <QDebug>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// A whole number from a value that may hold anything.
int truncated(double x)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::trunc(qBound(-1e9, x, 1e9)));
}

const double kFreqTableA[] = { 1.3333, 1.1429, 1.0, 0.8889, 0.8, 0.6667, 0.5714, 0.5, 0.4444, 0.4,
    0.3333, 0.2857, 0.2667, 0.2222 };
const double kFreqTableB[] = { 1.0, 0.8889, 0.8, 0.6667, 0.5714, 0.5, 0.4444, 0.4, 0.3333, 0.2857,
    0.2667, 0.2222, 0.1778 };
const double kFreqTableC[] = { 1.0, 0.8889, 0.8, 0.6667, 0.5714, 0.5 };

template<std::size_t N>
QVector<double> table(const double (&entries)[N])
{
    return QVector<double>(std::begin(entries), std::end(entries));
}

// The feedback-divider resistors that suit an output-voltage command.
QString feedbackDividerNote(double volts)
{
    if (volts <= 1.325)
        return QStringLiteral("R1Div=2000, R2Div=open");
    if (volts <= 2.625)
        return QStringLiteral("R1Div=2000, R2Div=2000");
    if (volts <= 3.9)
        return QStringLiteral("R1Div=2000, R2Div=1000");
    return QStringLiteral("R1Div=2000, R2Div=665");
}

} // namespace

// Derived component values

void CommonDataModel::calcVInFbDiv()
{
    const double r1 = nonZeroOr(R1VIn.value(), 1);
    const double r2 = nonZeroOr(R2VIn.value(), 1);
    VInFbDiv.setValue(r2 / (r1 + r2));
}

void CommonDataModel::calcVOutFbDiv()
{
    const double r1 = nonZeroOr(R1Div.value(), 1);
    const double r2 = nonZeroOr(R2Div.value(), 1);
    VOutFbDiv.setValue(UseR2Div.value() ? r2 / (r1 + r2) : 1);
}

bool CommonDataModel::fbDivCutFreqInputsValid(double c, double r1, double r2, bool useR2)
{
    if (!(c >= 1e-12 && c <= 1e-7))
        return false;
    if (!(r1 >= 1 && r1 <= 10000))
        return false;
    return !useR2 || (r2 >= 1 && r2 <= 10000);
}

void CommonDataModel::calcFbDivCutFreq()
{
    const double c = CDiv.value() * 1e-12;
    const double r1 = R1Div.value();
    const double r2 = R2Div.value();
    const bool useR2 = UseR2Div.value();
    if (!fbDivCutFreqInputsValid(c, r1, r2, useR2))
        return;
    const double r = useR2 ? r1 * r2 / (r1 + r2) : r1;
    CutoffFreq.setValue(std::floor(0.00015915494309189535 / (c * r) + 0.5));
}

void CommonDataModel::calcCapResPairTotals()
{
    for (SCompCap* set : qAsConst(capacitorList)) {
        for (CapacitorGroup* group : qAsConst(set->groupList)) {
            group->CxTotal.setValue(group->Cx.value() * group->Units.value());
            group->RxTotal.setValue(group->Rx.value() / nonZeroOr(group->Units.value(), 1));
        }
    }
}

void CommonDataModel::calcCurrentSensingComponents()
{
    const double type = CurrentSenseType.value();
    if (type == 1 || type == 2) {
        CIS.setValue(0);
        RIS1.setValue(0);
        return;
    }
    if (type != 0)
        return;
    const double l = LOut.value() * 1e-9;
    const double dcr = DCR.value() * 0.001;
    const double c = roundToESeries(truncated(CISESeries.value()), l / nonZeroOr(dcr * 1000, 1));
    const double r = roundToESeries(truncated(RISESeries.value()), l / nonZeroOr(dcr * c, 1));
    CIS.setValue(c * 1e9);
    RIS1.setValue(r);
}

void CommonDataModel::calcBrkCalcDef()
{
    const double value
        = 2 * (VOut.value() / nonZeroOr(LOut.value() * 1e-9, 1)) / nonZeroOr(SwitchFreq.value(), 1);
    for (SCompComp* compensator : qAsConst(compensatorList))
        compensator->BrkCalcDef.setValue(value);
}

void CommonDataModel::whenSwitchFreqChanges()
{
    // KI is scaled from the frequency it belongs to, once per change; a
    // frequency of 0 leaves it alone. Inside a bulk operation the coefficients
    // arrive with their own frequency, so that frequency is only taken over.
    const double frequency = SwitchFreq.value();
    if (frequency == 0 || std::isnan(frequency))
        return;
    const double from = m_kiFrequency;
    m_kiFrequency = frequency;
    if (isBulkOperationActive() || from == 0 || from == frequency)
        return;
    for (SCompComp* compensator : qAsConst(compensatorList)) {
        for (CompensatorRecord* record : qAsConst(compensator->recordList)) {
            if (record->SwFreq.value() != 0)
                record->KI.setValue(record->KI.value() * from / frequency);
        }
    }
}

void CommonDataModel::whenMfrDlyUnitPrescChanges()
{
    // A prescaler that is no number, or rounds to 0, gives no steps to
    // quantise to: the units keep their last values.
    const double prescaler = MfrDlyUnitPresc.value();
    const double step = MfrDlyUnitPresc.roundedValue();
    if (std::isfinite(prescaler)) {
        MfrDlyUnit0.setRange(prescaler * 0, prescaler * 65536);
        MfrDlyUnit1.setRange(0, prescaler * 65536 / 1000);
    }
    if (step != 0 && std::isfinite(step)) {
        MfrDlyUnit0.setValue(step * std::trunc(MfrDlyUnit0.roundedValue() / step));
        MfrDlyUnit1.setValue(step * std::trunc(MfrDlyUnit1.roundedValue() * 1000 / step) / 1000);
    } else {
        qWarning().noquote() << QStringLiteral(
            "whenMfrDlyUnitPrescChanges: MfrDlyUnitPresc %1 gives no delay step; "
            "MfrDlyUnit0 and MfrDlyUnit1 keep their values")
                                    .arg(MfrDlyUnitPresc.toString());
    }
    // The firmware units follow the firmware prescaler as entered.
    const double firmware = FwDlyUnitPresc.roundedValue();
    if (!std::isfinite(firmware)) {
        qWarning().noquote() << QStringLiteral(
            "whenMfrDlyUnitPrescChanges: FwDlyUnitPresc %1 is no number; "
            "the firmware delay units keep their values")
                                    .arg(FwDlyUnitPresc.toString());
        return;
    }
    FwTmpDlyUnit.setValue(firmware * 10);
    FwTmpDlyRtyUnit.setValue(firmware * 256);
    FwFltDlyUnit.setValue(firmware * 1);
    FwFltDlyRtyUnit.setValue(firmware * 3);
}

void CommonDataModel::whenMfrDlyUnitsChanges()
{
    whenMfrDlyUnitPrescChanges();
    updateDelayCalculations();
}

void CommonDataModel::whenConfig0ResistorTypeChanges()
{
    const QList<DMTDouble*>* list = getResistorList(truncated(Config0ResistorType.value()));
    Config0PinRows.setValue(list ? list->size() : 0);
}

void CommonDataModel::whenConfig1ResistorTypeChanges()
{
    const QList<DMTDouble*>* list = getResistorList(truncated(Config1ResistorType.value()));
    Config1PinRows.setValue(list ? list->size() : 0);
}

void CommonDataModel::whenVOutPinConfigChanges()
{
    const int n = truncated(VOutPinConfig.value());
    VOutPinRows.setValue(n == 0 ? 0 : n == 1 ? Config0PinRows.value() : Config1PinRows.value());
}

void CommonDataModel::whenCompPinConfigChanges()
{
    const int n = truncated(CompPinConfig.value());
    CompPinRows.setValue(n == 0 ? 0 : n == 1 ? Config0PinRows.value() : Config1PinRows.value());
}

void CommonDataModel::whenResistorTypeChanges()
{
    whenConfig0ResistorTypeChanges();
    whenConfig1ResistorTypeChanges();
    whenVOutPinConfigChanges();
    whenCompPinConfigChanges();
    updateCompIsUsedList();
}

void CommonDataModel::updateVinFF()
{
    if (!ModeFlags::expert)
        VInFfEnable.setValue(true);
    VinFfDiv.setValue(SwitchFreq.value() > 500000);
}

double CommonDataModel::calcVinffAdv(double dutyPercent)
{
    double f = SwitchFreq.value() / 1e6;
    double d = dutyPercent / 100;
    if (SwitchFreq.value() > 500000) {
        f /= 2;
        d /= 2;
    }
    const double t = MfrHkadcAcqdlyFast.value() / 1e9 / fastClockPeriod - 1;
    return 3 * std::round(16 / f * (d + 0.5) - 4 - t);
}

void CommonDataModel::whenWaferInfoChanges()
{
    DMTHexCode* const codes[] = { &WaferLot1, &WaferLot2, &WaferNr, &WaferXpos, &WaferYpos };

    // A code found with half as many digits as its size holds characters.
    if (auto* code = qobject_cast<DMTHexCode*>(sender())) {
        if (std::find(std::begin(codes), std::end(codes), code) != std::end(codes)
            && code->isFF()) {
            QString text = code->value();
            if (!text.startsWith(QLatin1String("0x")))
                text.prepend(QLatin1String("0x"));
            if (text.size() == 2 + code->size() / 2)
                code->setFound(QLatin1String("0x") + code->textAsHex());
        }
    }
    if (isBulkOperationActive())
        return;

    QStringList parts;
    for (const DMTHexCode* code : codes)
        parts.append(code->toString().remove(QLatin1String("0x")));
    const QString joined = parts.join(QString());
    const QString text = QString::fromLatin1(QByteArray::fromHex(joined.toLatin1()));
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (text.size() == 12 && hexDigits.match(text).hasMatch()) {
        for (QString& part : parts)
            part = QString::fromLatin1(QByteArray::fromHex(part.toLatin1()));
    }
    MfrSerial.setValue(parts.join(QLatin1Char('-')));
}

void CommonDataModel::whenIOutCalGainChanges()
{
    const double maximum = deviceType() == 5 ? 1.99 : 1.5;
    for (IoutCalRecord* record : qAsConst(ioutCalList)) {
        for (DMTDouble* gain : { &record->Gain, &record->GainLv })
            gain->setRange(gain->roundedValue() != 0 ? 0.5 : 0, maximum);
    }
}

void CommonDataModel::whenIlimitFactorChanges()
{
    const int type = deviceType();
    double limit = type == 5 ? 15.99 : 0.99;
    if (type == 4 || type == 5)
        limit /= nonZeroOr(IlimitFactor.value(), 1);
    for (IoutCalRecord* record : qAsConst(ioutCalList)) {
        record->Offset.setRange(-limit, limit);
        record->OffsetLv.setRange(-limit, limit);
    }
}

// Option lists and mode switches

void CommonDataModel::updateSwitchFreqList()
{
    const SDeviceModelFacts facts = currentDeviceModelFacts();
    const bool expert = ModeFlags::expert;
    const double current = std::round(SwitchFreq.value() * 1e-6 * 1e4) / 1e4;

    const QVector<double> entries = expert || facts.variant == 0 ? table(kFreqTableA)
        : facts.variant == 2                                     ? table(kFreqTableC)
                                                                 : table(kFreqTableB);
    const bool locked = !entries.contains(current);
    const QVector<double> list = locked ? QVector<double> { current } : entries;

    SwitchFreq.setMaximum(list.first() * 1e6);
    const int decimals = qMax(0, SwitchFreq.precision());
    DMTOptionList options;
    QStringList texts;
    for (double entry : list) {
        const QString text = QString::number(entry * 1e6, 'f', decimals);
        options.append({ text, entry * 1e6 });
        texts.append(text);
    }
    SwitchFreq.setOptions(options);

    qDebug().noquote() << QStringLiteral(
        "updateSwitchFreqList: DeviceModel %1, expertMode %2, "
        "locked %3, current value %4, current name %5, options (%6)")
                              .arg(facts.model)
                              .arg(expert ? 1 : 0)
                              .arg(locked ? 1 : 0)
                              .arg(QString::number(SwitchFreq.value(), 'g', 6),
                                  SwitchFreq.optionText(SwitchFreq.value()),
                                  texts.join(QLatin1Char(' ')));
}

void CommonDataModel::updateTcmpSourceList()
{
    DMTOptionList options { { tr("Disabled"), -1 }, { tr("External"), 0 }, { tr("Internal"), 1 } };
    if (currentDeviceModelFacts().phaseCount != 1)
        options += DMTOptionList { { tr("External 0"), 2 }, { tr("External 1"), 3 } };
    const double maximum = options.last().second;
    TcmpSource.setOptions(options);
    TcmpSource.setMaximum(maximum);
    // Every recalculation rebuilds the list: a baseline that a save or a
    // set-up made stays unless the list no longer offers it.
    if (TcmpSource.defaultValue() > maximum)
        TcmpSource.setDefaultValue(0);
    if (TcmpSource.value() > maximum)
        TcmpSource.setValue(0);
}

void CommonDataModel::whenTcmpSourceChanges()
{
    TcmpEnable.setValue(TcmpSource.value() != -1);
}

void CommonDataModel::updatePhaseModeList()
{
    DMTOptionList options;
    if (deviceType() == 4)
        options.append({ tr("Auto (threshold)"), 4 });
    else
        options.append({ tr("Auto (threshold or UV)"), 2 });
    options.append({ tr("Forced Single"), 0 });
    options.append({ tr("Forced Multi"), 5 });
    PhasePhmodeCfg.setOptions(options);
}

void CommonDataModel::whenPhasePhmodeCfgChanges()
{
    DcmPossible.setValue(false);
}

void CommonDataModel::whenDcmCotPwmCotChanges() { }

void CommonDataModel::whenDCMEnableChanges() { }

void CommonDataModel::beforeCurrentSenseTypeChanges()
{
    if (CurrentSenseType.value() != 0)
        return;
    const QString key = QStringLiteral("%1_%2");
    for (const DMTValue* value :
        std::initializer_list<const DMTValue*> { &TcmpMode, &TcmpSource, &DCRDeltaT })
        savedTexts.insert(key.arg(CurrentSenseType.abbrev(), value->abbrev()), value->toString());
}

void CommonDataModel::whenCurrentSenseTypeChanges()
{
    const double type = CurrentSenseType.value();
    // The saved settings come back only when the type turns to DCR sensing
    // from another type, and never over what a bulk operation brought.
    const bool restore = type == 0 && m_appliedSenseType != 0 && m_appliedSenseType != -1
        && !isBulkOperationActive();
    m_appliedSenseType = type;

    if (type == 0) {
        CurrentSenseSen.setValue(DCR.value());
        if (restore) {
            const QString key = QStringLiteral("%1_%2");
            for (DMTValue* value :
                std::initializer_list<DMTValue*> { &TcmpMode, &TcmpSource, &DCRDeltaT })
                value->setFromString(
                    savedTexts.value(key.arg(CurrentSenseType.abbrev(), value->abbrev())));
        }
        MfrGpioPxdir.setValue(QStringLiteral("0x0001"));
        MfrGpioPxdout.setValue(QStringLiteral("0x0001"));
    } else if (type == 1 || type == 2) {
        CurrentSenseSen.setValue(type == 1 ? 1.0 : 5.0);
        TcmpMode.setValue(0);
        TcmpSource.setValue(-1);
        DCRDeltaT.setValue(0);
        MfrGpioPxdir.setValue(type == 1 ? QStringLiteral("0x0401") : QStringLiteral("0x0001"));
        MfrGpioPxdout.setValue(type == 1 ? QStringLiteral("0x0400") : QStringLiteral("0x0001"));
    }
    calcCurrentSensingComponents();
}

void CommonDataModel::whenExtTempSenEnableChanges()
{
    const double enable = ExtTempSenEnable.value();
    if (enable != 0 && sender() != &ExtTempSenEnable)
        return;
    ProtectionEvent& ext = protection(ExtTOTEvent);
    if (enable == 0)
        ext.Response.setValue(0);
    else if (ext.Response.value() == 0)
        ext.Response.setValue(ext.Response.defaultValue());
    ext.hasWarn.setValue(enable != 0);
    ext.hasFault.setValue(enable != 0);
}

void CommonDataModel::whenHasEventChanged()
{
    for (ProtectionEvent* e : qAsConst(protectionEventList)) {
        if (e == &protection(ExtTOTEvent) || e == &protection(IntTOTEvent))
            e->Response.setValue(e->hasEvent.value() ? 2 : 0);
    }
}

void CommonDataModel::eventFilterChanged(DMTDouble* filter)
{
    const QObject* changed = filter ? filter : sender();
    for (ProtectionEvent* e : qAsConst(protectionEventList)) {
        if (e == &protection(ExtTOTEvent) || e == &protection(IntTOTEvent))
            continue;
        if (&e->Filter != changed)
            continue;
        switch (truncated(e->Filter.value())) {
        case 0:
            e->FilterSamplingRate.setValue(8);
            e->FilterThreshold.setValue(6);
            break;
        case 1:
            e->FilterSamplingRate.setValue(4);
            e->FilterThreshold.setValue(4);
            break;
        case 2:
            e->FilterSamplingRate.setValue(1);
            e->FilterThreshold.setValue(2);
            break;
        default:
            break;
        }
        break;
    }
}

QPair<int, int> CommonDataModel::vOutCmdRows()
{
    if (auto* value = qobject_cast<DMTValue*>(sender())) {
        const int row = vOutCmdIndex(value);
        if (row >= 0)
            return { row, row + 1 };
    }
    return { 0, pinStrapRowCount };
}

void CommonDataModel::whenVOutCmdPctChanges()
{
    const QPair<int, int> rows = vOutCmdRows();
    updateVOutCmds(rows.first, rows.second);
}

void CommonDataModel::whenVOutCmdChanges()
{
    const QPair<int, int> rows = vOutCmdRows();
    updateVOutCmdPcts(rows.first, rows.second);
}

void CommonDataModel::updateVOutCmds(int first, int end)
{
    end = qMin(end, qMin(vOutCmdList.size(), vOutCmdPctList.size()));
    for (int r = first; r < end; ++r)
        vOutCmdList.at(r)->setValue(VOut.value() * vOutCmdPctList.at(r)->value() / 100);
}

void CommonDataModel::updateVOutCmdPcts(int first, int end)
{
    if (VOut.value() == 0)
        return;
    end = qMin(end, qMin(vOutCmdList.size(), vOutCmdPctList.size()));
    for (int r = first; r < end; ++r) {
        followValue(
            *vOutCmdList.at(r), *vOutCmdPctList.at(r), VOut, percentageFollow(UsePSPercent));
    }
    if (end <= first || !currentDeviceModelFacts().isRD51xx)
        return;
    const int notes = qMin(end, vOutCmdInfoList.size());
    for (int r = first; r < notes; ++r)
        vOutCmdInfoList.at(r)->setValue(feedbackDividerNote(vOutCmdList.at(r)->value()));
}

void CommonDataModel::whenTarvellVOutChanges()
{
    // VOut concerns every row, whoever signalled.
    if (UsePSPercent.value())
        updateVOutCmds(0, pinStrapRowCount);
    else
        updateVOutCmdPcts(0, pinStrapRowCount);
}

// Compensator use and sequencer resolution

void CommonDataModel::updateCompIsUsedList()
{
    // Only the family models have pin-strap rows and compensator flags.
    if (compSelectionList.isEmpty() && compIsUsedList.isEmpty())
        return;
    const int count = compensatorCount();
    const double rowCount = CompPinRows.value();
    const int rows = truncated(rowCount);
    // Fewer rows than compensators give one row per compensator.
    const int group = rows / count;
    for (int i = 0; i < compSelectionList.size(); ++i) {
        int selected = 0;
        if (i < rows)
            selected = qMin(group > 0 ? i / group : i, count - 1);
        compSelectionList.at(i)->setValue(selected);
    }

    for (int i = 0; i < compIsUsedList.size(); ++i) {
        bool used = CompPinConfig.value() == 0 && i == 0;
        for (int r = 0; !used && r < compSelectionList.size() && r < rowCount; ++r)
            used = compSelectionList.at(r)->value() == i;
        compIsUsedList.at(i)->setValue(used);
    }

    for (int j = 0; j < compIsEmptyList.size(); ++j) {
        const SCompComp* compensator = j < count ? compensatorList.value(j, nullptr) : nullptr;
        compIsEmptyList.at(j)->setValue(!compensator || compensator->isEmpty());
    }

    DMTOptionList options;
    for (int l = 0; l < compIsUsedList.size(); ++l) {
        const bool used = compIsUsedList.at(l)->value();
        const bool empty = l < compIsEmptyList.size() && compIsEmptyList.at(l)->value();
        const QString text = !used ? QStringLiteral("Comp%1 - not used")
            : empty                ? QStringLiteral("Comp%1 - empty")
                                   : QStringLiteral("Comp%1");
        options.append({ text.arg(l), double(l) });
    }
    SelectedCapacitor.setOptions(options);
    SelectedCompensator.setOptions(options);
    BaseCompensator.setOptions(options);

    QStringList texts;
    for (const DMTOption& option : SelectedCompensator.options())
        texts.append(option.first);
    SummaryComps.setValue(texts.join(QLatin1Char('\n')));
}

void CommonDataModel::calcSequencerResolution()
{
    const int code = QFormat::encode(VOut.value() * VOutFbDiv.value() / 0.00140625, 10, 0, false);
    const qint32 ramp = qint32(code) * 1638400 / 48;

    double largest = 0;
    auto consider = [&largest](double ratio) {
        if (ratio > largest)
            largest = ratio;
    };
    consider(TmOnDelay.value() * 1000 / 32255515);
    consider(TmOnMax.value() * 1000 / 512000);
    consider(TmOffDelay.value() * 1000 / 32255515);
    consider(TmOffMax.value() * 1000 / 512000);
    // Without an output voltage there is no ramp to resolve.
    if (ramp != 0) {
        consider(TmOnRise.value() * 1000 / ramp);
        consider(TmOffFall.value() * 1000 / ramp);
    }
    const double m = std::ceil(largest);
    const int k = m > 10 ? 10 : m >= 2 ? int(m) : 1;
    TmRsltn.setValue(7.8125 * k);
}

bool CommonDataModel::hasExtTempCalParams(int index) const
{
    if (index == -1) {
        for (const DMTDouble* offset : extTempOffsetList) {
            if (offset->roundedValue() > 1)
                return true;
        }
        return false;
    }
    const DMTDouble* offset = extTempOffsetList.value(index, nullptr);
    return offset && offset->roundedValue() > 1;
}

// Preserved values

void CommonDataModel::savePreservedValues()
{
    // A second save before the restore keeps the first one's texts.
    if (!m_preservedSavePending) {
        for (const DMTValue* value : qAsConst(preservedValues))
            savedTexts.insert(value->abbrev(), value->toString());
        m_preservedSavePending = true;
    }
    for (DMTValue* value : qAsConst(preservedValues))
        value->setFromString(QString());
}

void CommonDataModel::restorePreservedValues()
{
    for (DMTValue* value : qAsConst(preservedValues))
        value->setFromString(savedTexts.value(value->abbrev()));
    m_preservedSavePending = false;
}
