#include "BelvantaDataModel.h"

#include "BelvantaDeclarations.h"
#include "DataConverter.h"
#include "Helpers.h"
#include "QFormat.h"
#include "Settings.h"

#include <QSet>

#include <cmath>

namespace {

// A whole number from a value that may hold anything; not-a-number counts 0.
int truncated(double x)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::trunc(qBound(-1e9, x, 1e9)));
}

int rounded(double x)
{
    if (!std::isfinite(x))
        return 0;
    return int(std::lround(qBound(-1e9, x, 1e9)));
}

double finiteOr0(double x)
{
    return std::isfinite(x) ? x : 0;
}

// Milliseconds as a short text: three decimals at most, no trailing zeros.
QString msText(double ms)
{
    QString text = QString::number(ms, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The loop-filter sample rate that MFR_TIMING_FREQ2 divides into the
// switching frequency.
constexpr double kSampleRate = 16e6;

// The switching frequency that a MFR_TIMING_FREQ2 code gives, to 100 Hz.
double frequencyOfCode(int code)
{
    return 100 * std::floor(kSampleRate / (code + 1) / 100 + 0.5);
}

// Largest delay count the word and the count value hold: multiplier 7 times
// count 31.
constexpr int kMaximumUnits = 7 * 31;

} // namespace

BelvantaDataModel::BelvantaDataModel(int kind, QObject* parent) : CommonDataModel(kind, parent)
{
    fillPinStrapLists();
}

int BelvantaDataModel::deviceType() const
{
    return 4;
}

// Declarations

void BelvantaDataModel::initialize()
{
    CommonDataModel::initialize();
    const QList<DMTValue*> common = values(true, true);

    for (DMTValueList* list :
        { &topList, &pinList, &configurationList, &protectionList, &firmwareList }) {
        DeclContext context = declarationContext(*list, "BelvantaDataModel");
        BelvantaDeclarations::declareSection(list->name(), *this, context);
    }
    classifyFamilyValues(QSet<DMTValue*>(common.begin(), common.end()));
}

void BelvantaDataModel::classifyFamilyValues(const QSet<DMTValue*>& commonValues)
{
    const QSet<DMTValue*> internal = familyInternalValues();
    const QSet<DMTValue*> notSupported = internal + familyEntryAids();

    for (DMTValue* value : values(true, true)) {
        if (commonValues.contains(value))
            continue;
        value->setInternal(internal.contains(value));
        value->setOnTheFly(false);
        value->setSupported(!notSupported.contains(value) && !value->isReadOnly());
    }
}

void BelvantaDataModel::beforeDeclaration(
    int hook, const DeclCells& row, DeclContext& context, DeclItem& item, DMTValue* value)
{
    ValueDefinition& d = item.definition;
    switch (hook) {
    case IOutThresholdDefault:
        d.minimum = IOut.minimum();
        d.maximum = IOut.maximum();
        d.significantDigits = IOut.sig();
        d.precision = IOut.precision();
        d.defaultValue = IOut.value() + row.arg;
        break;
    default:
        CommonDataModel::beforeDeclaration(hook, row, context, item, value);
        break;
    }
}

// Connections and recalculation

void BelvantaDataModel::connectSignals()
{
    CommonDataModel::connectSignals();
    // The family slots run at once, inside a bulk operation too.
    connectFamilySignals<false>();

    const auto unique = Qt::UniqueConnection;
    auto onSet = [this, unique](DMTValue& value, void (CommonDataModel::*slot)()) {
        connect(&value, &DMTValue::signalSet, this, slot, unique);
    };
    auto onSetOwn = [this, unique](DMTValue& value, void (BelvantaDataModel::*slot)()) {
        connect(&value, &DMTValue::signalSet, this, slot, unique);
    };
    // After the phase-mode slot of the family table.
    onSetOwn(PhasePhmodeCfg, &BelvantaDataModel::updateDcmPossible);

    // The device's own relations between the calculation results.
    onSetOwn(MfrIoutRdFactor, &BelvantaDataModel::whenMfrIoutRdFactorChanges);
    onSetOwn(SwitchFreq, &BelvantaDataModel::updateTimingFactors);
    onSetOwn(MfrTimingFgslotSlotSize, &BelvantaDataModel::updateTimingFactors);
    // The firmware units that the delay counts of some events count in.
    for (DMTDouble* unit : { &FwTmpDlyUnit, &FwTmpDlyRtyUnit, &FwFltDlyRtyUnit })
        onSet(*unit, &CommonDataModel::updateDelayCalculations);
}

void BelvantaDataModel::recalculate()
{
    CommonDataModel::recalculate();
    updateTcmpSourceList();
    recalculateFamilyValues();
    updateDcmPossible();
    whenDcmCotPwmCotChanges();
    updateVinFF();
    updateTimingFactors();
    whenMfrIoutRdFactorChanges();
    whenIlimitFactorChanges();
}

void BelvantaDataModel::updateDcmPossible()
{
    // DCM runs on one phase; a forced multi-phase mode never sheds to it.
    DcmPossible.setValue(truncated(PhasePhmodeCfg.value()) != 5);
}

void BelvantaDataModel::whenMfrIoutRdFactorChanges()
{
    // The device reads the factor as a signed Q10.5 word.
    const int raw = rounded(MfrIoutRdFactor.value()) & 0xFFFF;
    const double scale = QFormat::decode(raw, 10, 5, true);
    if (scale != 0)
        IlimitFactor.setValue(1 / scale);
}

void BelvantaDataModel::updateTimingFactors()
{
    const double frequency = SwitchFreq.roundedValue();
    if (!(frequency > 0) || !std::isfinite(frequency))
        return;
    int code = truncated(MfrTimingFreq2.value()) & 0x3FF;
    // A code that already gives this frequency stays as it is.
    if (frequencyOfCode(code) != frequency) {
        code = qBound(0, int(std::lround(kSampleRate / frequency)) - 1, 0x3FF);
        MfrTimingFreq2.setValue(code);
    }
    const int slot = truncated(MfrTimingFgslotSlotSize.value()) & 0xF;
    DutycycleFactor.setValue(double(slot + 1) * (code + 1));
    RestartFactor.setValue(DutycycleFactor.value() * 128);
}

// Fault responses and delays

int BelvantaDataModel::encodeFaultResponse(const QString& faultName, bool flag, int multiplier,
    int count, int retries, int mode, bool alert)
{
    const bool overCurrent = faultName == QLatin1String("IOutOCFault");
    const bool temperature
        = faultName == QLatin1String("ExtTOTFault") || faultName == QLatin1String("IntTOTFault");
    const bool delayed = !flag && multiplier > 0;

    int code;
    if (overCurrent)
        code = mode <= 0 ? 1 : delayed ? 2 : 3;
    else
        code = mode <= 0 ? 0 : delayed ? 1 : 2;

    int word = QFormat::encode(multiplier, 3, 0, false) | QFormat::encode(retries, 3, 0, false) << 3
        | code << 6 | QFormat::encode(count, 5, 0, false) << 8;
    if (!temperature) {
        if (mode == 2)
            word |= 1 << 13;
        if (mode == 1)
            word |= 1 << 14;
        if (alert)
            word |= 1 << 15;
    }
    return word;
}

void BelvantaDataModel::updateDelayCalculations()
{
    // A value of one event recalculates that event; a delay unit, or a
    // direct call, all of them.
    const auto* changed = qobject_cast<DMTValue*>(sender());
    ProtectionEvent* only = nullptr;
    if (changed) {
        for (ProtectionEvent* event : qAsConst(protectionEventList)) {
            if (event->values.contains(const_cast<DMTValue*>(changed))) {
                only = event;
                break;
            }
        }
    }
    for (ProtectionEvent* event : qAsConst(protectionEventList)) {
        if (!only || event == only)
            calculateDelay(*event);
    }
}

void BelvantaDataModel::calculateDelay(ProtectionEvent& event)
{
    const bool temperature
        = &event == &protectionEvents[ExtTOTEvent] || &event == &protectionEvents[IntTOTEvent];
    const double delay = finiteOr0(event.Delay.value());
    const double retry = finiteOr0(event.DelayRetry.value());

    const DataConverter converter;
    auto quantise = [&converter](double ms, double unitMs, int& multiplier, int& count) {
        const double units = unitMs > 0 ? ms / unitMs : 0;
        converter.splitFactors(units > 0 ? int(std::lround(qMin(units, double(kMaximumUnits)))) : 0,
            multiplier, count);
    };

    // The fault-delay unit: the firmware's temperature unit, or the global
    // unit that reaches the delay more closely (the finer one on a tie).
    int unit = 0;
    double unitMs
        = temperature ? finiteOr0(FwTmpDlyUnit.value()) : finiteOr0(MfrDlyUnit0.value()) / 1000;
    QString unitName = temperature ? QStringLiteral("FwTmpDlyUnit") : QStringLiteral("MfrDlyUnit0");
    int multiplier = 0;
    int count = 1;
    quantise(delay, unitMs, multiplier, count);
    if (!temperature && delay > 0) {
        const double unit1Ms = finiteOr0(MfrDlyUnit1.value());
        int m = 0;
        int c = 1;
        quantise(delay, unit1Ms, m, c);
        if (std::abs(delay - m * c * unit1Ms) < std::abs(delay - multiplier * count * unitMs)) {
            unit = 1;
            unitMs = unit1Ms;
            unitName = QStringLiteral("MfrDlyUnit1");
            multiplier = m;
            count = c;
        }
    }

    // The word holds one delay: the fault delay when it counts at least one
    // unit, else the retry delay.
    const bool delayed = delay > 0 && multiplier > 0;
    double countedMs = unitMs;
    if (!delayed) {
        countedMs
            = temperature ? finiteOr0(FwTmpDlyRtyUnit.value()) : finiteOr0(FwFltDlyRtyUnit.value());
        quantise(retry, countedMs, multiplier, count);
    }
    const double requested = delayed ? delay : retry;
    const double achieved = multiplier * count * countedMs;

    const int word = encodeFaultResponse(event.Fault.abbrev(), !delayed, multiplier, count,
        rounded(event.Retries.value()), rounded(event.Response.value()), event.hasHiz.value());

    event.CalcDelayMs.setValue(requested);
    event.CalcDelayUnit.setValue(unit);
    event.CalcDelayUnitMs.setValue(unitMs);
    event.CalceDelayUnitMsName.setValue(unitName);
    event.CalcDelayNumUnits.setValue(countedMs > 0 ? requested / countedMs : 0);
    event.CalcDelayScaled.setValue(multiplier);
    event.CalcDelayScaler.setValue(count);
    event.CalcDelayNumUnitsA.setValue(multiplier * count);
    event.CalcDelayMsApprox.setValue(achieved);
    event.CalcFaultResponse.setValue(toHexString(word, 4, true));
    event.ResponseText.setValue(
        responseText(event, delayed ? achieved : 0, delayed ? 0 : achieved));
}

QString BelvantaDataModel::responseText(
    const ProtectionEvent& event, double faultMs, double retryMs) const
{
    QString text = tr("Respond to %1.").arg(event.Response.optionText(event.Response.value()));
    text += tr("\nRetries %1.").arg(event.Retries.optionText(event.Retries.value()));
    text += tr("\nFault Delay %1 ms.").arg(msText(faultMs));
    text += tr("\nRetry Delay %1 ms.").arg(msText(retryMs));
    if (!event.Filter.abbrev().isEmpty())
        text += tr("\nFilter %1.").arg(event.Filter.optionText(event.Filter.value()));
    return text;
}
