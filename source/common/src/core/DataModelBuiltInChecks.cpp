#include "DataModelBuiltInChecks.h"

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DataModelBase.h"
#include "DataModelRuleLists.h"
#include "DataModelRules.h"

#include <cmath>

namespace {

constexpr int kResistorRange2Only = 0x0008;
constexpr int kStatusOnlyWithCoefficients = 0x8000;

const char* const kCoefficients[]
    = { "KP", "KI", "KD", "FD", "FD2", "FNC", "QC", "K", "FZ1", "FZ2" };
const char* const kRecordPrefixes[] = { "C%1Ccm", "C%1Trz" };

// Numbers as the checks read them: a switch counts 0 or 1, anything else is
// not a number.
double number(const DMTValue* value)
{
    if (auto* d = qobject_cast<const DMTDouble*>(value))
        return d->value();
    if (auto* b = qobject_cast<const DMTBoolean*>(value))
        return b->value() ? 1 : 0;
    return std::nan("");
}

double rounded(const DMTValue* value)
{
    if (auto* d = qobject_cast<const DMTDouble*>(value))
        return d->roundedValue();
    return number(value);
}

bool flag(const DMTValue* value)
{
    if (auto* b = qobject_cast<const DMTBoolean*>(value))
        return b->value();
    const double x = number(value);
    return x != 0 && !std::isnan(x);
}

QString errorText(const DMTValue* value)
{
    if (auto* e = qobject_cast<const DMTErrorString*>(value))
        return e->toString().isEmpty() ? QString() : e->displayText();
    return QString();
}

} // namespace

DataModelBuiltInChecks::DataModelBuiltInChecks(DataModelRules& rules, DataModelBase& model)
    : m_rules(rules), m_model(model), m_lists(dynamic_cast<const DataModelRuleLists*>(&model))
{
    if (!m_lists)
        return;
    m_compensators = m_lists->ruleCompensatorCount();

    // Resolves the names; false when one is not declared.
    auto resolve = [this](const QStringList& names, QVector<DMTValue*>* out = nullptr) {
        bool all = true;
        for (const QString& name : names) {
            DMTValue* value = m_rules.findValue(name);
            if (value)
                m_params.insert(name, value);
            else
                all = false;
            if (out)
                out->append(value);
        }
        return all;
    };
    auto values = [this](const QStringList& names) {
        QVector<DMTValue*> out;
        for (const QString& name : names)
            out.append(param(name));
        return out;
    };
    // The declared members of one of the model's lists.
    auto declared = [this](DataModelRuleLists::List list, int index) {
        QVector<DMTValue*> out;
        for (DMTValue* value : m_lists->ruleValueList(list, index)) {
            if (value && !value->abbrev().isEmpty() && m_rules.findValue(value->abbrev()) == value)
                out.append(value);
        }
        return out;
    };

    // C1
    const QStringList senseGroup = { "IOutMax", "IOutVldScaler", "DCR", "DCRTc", "DCRDeltaT",
        "CurrentSenseType", "CurrentSenseSen" };
    if (resolve(senseGroup))
        addCheck(CurrentSenseRange, 0, {}, values(senseGroup), values(senseGroup));

    // C2
    if (resolve({ "VOut", "VOutMax", "VOutFbDiv", "VOutFbDivValidate", "R1Div", "R2Div",
            "UseR2Div" })) {
        const QVector<DMTValue*> dividers = values({ "R1Div", "R2Div", "UseR2Div" });
        addCheck(OutputDivider, 0, values({ "VOut", "VOutMax", "VOutFbDiv", "VOutFbDivValidate" }),
            {}, dividers);
        addCheck(OutputDivider, 1, {}, dividers, {});
    }

    // C3
    if (resolve({ "VInMax", "VInFbDiv", "R1VIn", "R2VIn" })) {
        const QVector<DMTValue*> dividers = values({ "R1VIn", "R2VIn" });
        addCheck(InputDivider, 0, values({ "VInMax", "VInFbDiv" }), {}, dividers);
        addCheck(InputDivider, 1, {}, dividers, {});
    }

    // C4
    if (resolve({ "ExtTempSenEnable", "TcmpSource" })) {
        addCheck(TcmpSourceSensor, 0, values({ "ExtTempSenEnable" }), {}, values({ "TcmpSource" }));
        addCheck(TcmpSourceSensor, 1, {}, values({ "TcmpSource" }), {});
    }

    // C5
    if (resolve({ "GPIO", "LSE" }))
        addCheck(GpioLsePins, 0, {}, values({ "GPIO", "LSE" }), values({ "GPIO", "LSE" }));

    // C6
    const QStringList freqInputs = { "IOutMax", "SwitchFreq", "DCR", "CurrentSenseType" };
    if (resolve(QStringList(freqInputs) << "MatlabFreqCalcError")) {
        addCheck(FreqCalcStatus, 0, values({ "MatlabFreqCalcError" }), {}, values(freqInputs));
        addCheck(FreqCalcStatus, 1, {}, values(freqInputs), {});
    }

    // C7
    for (int n = 0; n < m_compensators; ++n) {
        for (int r = 0; r < 2; ++r) {
            const QString prefix = QString::fromLatin1(kRecordPrefixes[r]).arg(n);
            QStringList coefficients;
            for (const char* name : kCoefficients)
                coefficients.append(prefix + QLatin1String(name));
            const QString status = prefix + QStringLiteral("MatlabCompCalcError");
            if (!resolve(QStringList(coefficients) << status))
                continue;
            addCheck(CompCalcStatus, 2 * n + r, values({ status }), {}, values(coefficients));
            addCheck(CompCalcStatus, 2 * n + r, {}, values(coefficients), {});
        }
    }

    // C8
    for (const char* name : { "Config0ResistorType", "Config1ResistorType" }) {
        if (resolve({ QLatin1String(name) }))
            addCheck(ResistorRange, 0, {}, values({ QLatin1String(name) }), {});
    }

    // C9, C10
    if (resolve({ "VOutPinRows" })) {
        addCheck(VOutPinRows, 0, values({ "VOutPinRows" }), {},
            declared(DataModelRuleLists::VOutCmdList, -1)
                + declared(DataModelRuleLists::VOutCmdPctList, -1)
                + declared(DataModelRuleLists::VOutCmdInfoList, -1));
    }
    if (resolve({ "CompPinRows" })) {
        addCheck(CompPinRows, 0, values({ "CompPinRows" }), {},
            declared(DataModelRuleLists::CompSelectionList, -1)
                + declared(DataModelRuleLists::CompScalingList, -1));
    }

    // C11
    const QVector<DMTValue*> used = declared(DataModelRuleLists::CompIsUsedList, -1);
    const QList<DMTValue*> usedList
        = m_lists->ruleValueList(DataModelRuleLists::CompIsUsedList, -1);
    if (resolve({ "SelectedCapacitor", "SelectedCompensator" })) {
        for (int n = 0; n < usedList.size(); ++n) {
            if (!used.contains(usedList.at(n)))
                continue;
            addCheck(CompInUse, n, { usedList.at(n) }, {},
                declared(DataModelRuleLists::CapacitorValueList, n)
                    + values({ "SelectedCapacitor" })
                    + declared(DataModelRuleLists::CompensatorValueList, n)
                    + values({ "SelectedCompensator" }));
        }
    }

    // A ramp time of 0
    if (resolve({ "TmOnRise" }))
        addCheck(ZeroRampTime, 0, {}, values({ "TmOnRise" }), {});
    if (resolve({ "TmOffFall" }))
        addCheck(ZeroRampTime, 1, {}, values({ "TmOffFall" }), {});

    if (model.inherits("BelvantaDataModel")) {
        if (resolve({ "PhasePhmodeCfg", "DcmLmtExit", "PhasePhidisTh", "DcmIctlHwDcmEn" })) {
            const QVector<DMTValue*> group = values({ "DcmLmtExit", "PhasePhidisTh" });
            addCheck(DcmExitPhaseShedding, 0, values({ "PhasePhmodeCfg" }), {}, group);
            addCheck(DcmExitPhaseShedding, 1, {}, group, group);
        }
        if (resolve({ "PhasePhmodeCfg", "PhasePhienTh", "PhasePhidisTh" })) {
            const QVector<DMTValue*> group = values({ "PhasePhienTh", "PhasePhidisTh" });
            addCheck(PhaseHysteresis, 0, values({ "PhasePhmodeCfg" }), {}, group);
            addCheck(PhaseHysteresis, 1, {}, group, group);
        }
        if (resolve({ "DcmIctlHwDcmEn", "DcmLmtEnter", "DcmLmtExit" })) {
            const QVector<DMTValue*> group = values({ "DcmLmtEnter", "DcmLmtExit" });
            addCheck(DcmHysteresis, 0, values({ "DcmIctlHwDcmEn" }), {}, group);
            addCheck(DcmHysteresis, 1, {}, values({ "DcmLmtExit", "DcmLmtEnter" }), group);
        }
    }

    if (model.inherits("PimoDataModel")) {
        const QStringList response = { "IOutOCLVhasEvent", "IOutOChasEvent", "IOutOCResponse" };
        if (resolve(response))
            addCheck(LowVoltageOCResponse, 0, {}, values(response), values(response));
        for (int n = 0; n < m_compensators; ++n) {
            if (n >= usedList.size() || !used.contains(usedList.at(n)))
                continue;
            const QString enable = QStringLiteral("C%1AvpEnable").arg(n);
            const QString rll = QStringLiteral("C%1AvpRll").arg(n);
            if (resolve({ enable, rll }))
                addCheck(AvpLoadLine, n, {}, values({ enable, rll }), values({ enable, rll }));
            const QString prefix = QStringLiteral("C%1Ccm").arg(n);
            const QStringList avp
                = { enable, prefix + QStringLiteral("KD"), prefix + QStringLiteral("FD"),
                      prefix + QStringLiteral("KD_2"), prefix + QStringLiteral("FD_2") };
            if (resolve(avp))
                addCheck(AvpCompensation, n, {}, values(avp), values(avp));
        }
    }
}

void DataModelBuiltInChecks::addCheck(int check, int index, const QVector<DMTValue*>& silent,
    const QVector<DMTValue*>& testing, const QVector<DMTValue*>& added)
{
    m_added.insert(
        (qint64(check) << 32) | (qint64(index) << 1) | (testing.isEmpty() ? 0 : 1), added);
    for (DMTValue* value : silent)
        m_triggers[value].append({ check, index, false });
    for (DMTValue* value : testing)
        m_triggers[value].append({ check, index, true });
}

QVector<int> DataModelBuiltInChecks::checksOf(DMTValue* value) const
{
    QVector<int> checks;
    for (const Trigger& trigger : m_triggers.value(value))
        checks.append(trigger.check);
    return checks;
}

bool DataModelBuiltInChecks::compensatorUsed(int n) const
{
    const QList<DMTValue*> used = m_lists->ruleValueList(DataModelRuleLists::CompIsUsedList, -1);
    return n >= 0 && n < used.size() && flag(used.at(n));
}

void DataModelBuiltInChecks::run(DMTValue* value, QSet<DMTValue*>& toRevalidate) const
{
    const auto found = m_triggers.constFind(value);
    if (found == m_triggers.constEnd())
        return;
    for (const Trigger& trigger : found.value()) {
        if ((trigger.check == AvpLoadLine || trigger.check == AvpCompensation)
            && !compensatorUsed(trigger.index))
            continue;
        const qint64 key
            = (qint64(trigger.check) << 32) | (qint64(trigger.index) << 1) | (trigger.test ? 1 : 0);
        for (DMTValue* added : m_added.value(key))
            toRevalidate.insert(added);
        if (trigger.test)
            test(trigger, value);
    }
}

void DataModelBuiltInChecks::test(const Trigger& trigger, DMTValue* value) const
{
    QStringList& errors = value->errors();
    QStringList& warnings = value->warnings();

    switch (trigger.check) {
    case CurrentSenseRange: {
        if (number(param("CurrentSenseType")) != 0)
            return;
        const double range = 0.1 * number(param("IOutVldScaler"));
        const double sensed = number(param("CurrentSenseSen")) / 1000 * number(param("IOutMax"))
            * (1 + number(param("DCRTc")) * number(param("DCRDeltaT")) / 1000000);
        if (!(range >= sensed))
            errors.append(tr("Max current sense range exceeded"));
        break;
    }
    case OutputDivider: {
        if (!flag(param("VOutFbDivValidate")))
            return;
        const double divider = rounded(param("VOutFbDiv"));
        if (!flag(param("UseR2Div"))) {
            if (!(number(param("VOutMax")) <= 1.44))
                errors.append(
                    tr("Resistor R2DIV is required to support output voltage sense range"));
        } else if (!(number(param("VOutMax")) * divider <= 1.44)) {
            errors.append(tr("Feedback divider resistors R1DIV & R2DIV do not support output "
                             "voltage sense range"));
        } else if (!(number(param("VOut")) * divider <= 1.252)) {
            warnings.append(tr("Feedback divider resistors R1DIV & R2DIV are not recommended for "
                               "nominal output voltage"));
        }
        break;
    }
    case InputDivider:
        if (!(number(param("VInMax")) * rounded(param("VInFbDiv")) <= 1.44))
            errors.append(tr("Input voltage divider resistors R1VIN & R2VIN do not support input "
                             "voltage sense range"));
        break;
    case TcmpSourceSensor: {
        const DMTValue* source = param("TcmpSource");
        const double k = std::trunc(number(source));
        if ((k == 0 || k == 2 || k == 3) && number(param("ExtTempSenEnable")) == 0)
            errors.append(
                tr("Source cannot be set to %1 when there is no external temperature sensor")
                    .arg(source->optionText(k)));
        break;
    }
    case GpioLsePins: {
        const double gpio = number(param("GPIO"));
        const DMTValue* lse = param("LSE");
        if ((gpio == 5 || gpio == 1) && number(lse) != 0)
            errors.append(tr("When the GPIO pin is configured as an output the LSE pin needs to "
                             "be configured as '%1'")
                              .arg(lse->optionText(0)));
        break;
    }
    case FreqCalcStatus: {
        const QString text = errorText(param("MatlabFreqCalcError"));
        if (!text.isEmpty())
            errors.append(text);
        break;
    }
    case CompCalcStatus: {
        const QString prefix
            = QString::fromLatin1(kRecordPrefixes[trigger.index % 2]).arg(trigger.index / 2);
        if (DataModelRules::featureMask(m_model.deviceType()) & kStatusOnlyWithCoefficients) {
            bool hasCoefficients = false;
            for (const char* name : kCoefficients)
                hasCoefficients
                    = hasCoefficients || rounded(param(prefix + QLatin1String(name))) != 0;
            if (!hasCoefficients)
                return;
        }
        const QString text = errorText(param(prefix + QStringLiteral("MatlabCompCalcError")));
        if (!text.isEmpty())
            errors.append(text);
        break;
    }
    case ResistorRange: {
        const double range = number(value);
        if (DataModelRules::featureMask(m_model.deviceType()) & kResistorRange2Only) {
            if (range != 2)
                errors.append(tr("%1 is the only supported resistor range for this device")
                                  .arg(value->optionText(2)));
        } else if (range == 2) {
            errors.append(tr("%1 is not a supported resistor range for this device")
                              .arg(value->optionText(range)));
        }
        break;
    }
    case ZeroRampTime:
        if (number(value) == 0)
            warnings.append(tr("%1 of 0 has no slew rate; the slew rate keeps its last value")
                                .arg(value->name()));
        break;
    case DcmExitPhaseShedding: {
        const double mode = number(param("PhasePhmodeCfg"));
        if (flag(param("DcmIctlHwDcmEn")) && (mode == 4 || mode == 2)
            && !(number(param("PhasePhidisTh")) > number(param("DcmLmtExit"))))
            errors.append(
                tr("DCM exit current threshold must be less than Phase enable current threshold"));
        break;
    }
    case PhaseHysteresis:
        if (number(param("PhasePhmodeCfg")) == 4
            && !(number(param("PhasePhienTh")) >= number(param("PhasePhidisTh")) + 2.9))
            warnings.append(
                tr("Phase enable and disable thresholds are within 3 amps of each other"));
        break;
    case DcmHysteresis:
        if (flag(param("DcmIctlHwDcmEn"))
            && !(number(param("DcmLmtExit")) - 0.9 >= number(param("DcmLmtEnter"))))
            warnings.append(tr("DCM enter and exit thresholds are within 1 amps of each other"));
        break;
    case LowVoltageOCResponse: {
        const DMTValue* response = param("IOutOCResponse");
        if (flag(param("IOutOCLVhasEvent")) && flag(param("IOutOChasEvent"))
            && number(response) != 0)
            warnings.append(tr("IOutOC Response must be set to '%1' if you want IOutOCLV to take "
                               "effect")
                                .arg(response->optionText(0)));
        break;
    }
    case AvpLoadLine: {
        const double rll = number(param(QStringLiteral("C%1AvpRll").arg(trigger.index)));
        if (flag(param(QStringLiteral("C%1AvpEnable").arg(trigger.index)))
            && !(rll >= 50 && rll <= 5000))
            errors.append(tr("If AVP is enabled, AVP RLL value must be between 50 and 5000 "
                             "microohms"));
        break;
    }
    case AvpCompensation: {
        if (m_lists->ruleCompensatorEmpty(trigger.index))
            return;
        const QString prefix = QStringLiteral("C%1Ccm").arg(trigger.index);
        bool anyNonZero = false;
        bool anyZero = false;
        for (const char* name : { "KD", "FD", "KD_2", "FD_2" }) {
            const double x = number(param(prefix + QLatin1String(name)));
            anyNonZero = anyNonZero || x != 0;
            anyZero = anyZero || x == 0;
        }
        const bool enabled = flag(param(QStringLiteral("C%1AvpEnable").arg(trigger.index)));
        if ((enabled && anyNonZero) || (!enabled && anyZero))
            warnings.append(tr("AVP configuration not consistent with compensation values. Please "
                               "re-run Steady State Calculation."));
        break;
    }
    default:
        break;
    }
}
