#include "DataModelRuleTable.h"

#include "DataModelBase.h"
#include "DataModelRuleLists.h"
#include "DataModelRules.h"

#include <QCoreApplication>

#include <functional>
#include <iterator>

namespace DataModelRuleTable {

namespace {

#define N(text) QT_TRANSLATE_NOOP("DataModelRules", text)

constexpr int W = RULE_WARNING;
constexpr int E = RULE_ERROR;

const Rule kRules[] = {
    { 1, Plain, "VIn", N("Input voltage"), E, RULE_EXCEEDS, "VInMax", N("sense range"), 0, 1 },
    { 2, Plain, "VOut", N("Output voltage"), E, RULE_EXCEEDS, "VIn", N("input voltage"), 0, 1 },
    { 3, Plain, "VOut", N("Output voltage"), E, RULE_EXCEEDS, "VOutMax", N("sense range"), 0, 1 },
    { 4, Plain, "VOutOn", N("Output voltage"), E, RULE_EXCEEDS, "VIn", N("input voltage"), 0, 1 },
    { 5, Plain, "VOutOn", N("Output voltage"), E, RULE_EXCEEDS, "VOutMax", N("sense range"), 0, 1 },
    { 6, Plain, "MonitoredVOut", N("Output voltage"), E, RULE_EXCEEDS, "VIn", N("input voltage"), 0,
        1 },
    { 7, Plain, "MonitoredVOut", N("Output voltage"), E, RULE_EXCEEDS, "VOutMax", N("sense range"),
        0, 1 },
    { 8, Plain, "IOut", N("Output current"), E, RULE_EXCEEDS, "IOutMax", N("sense range"), 0, 1 },
    { 9, Plain, "VOutOff", N("VOUT Off"), W, RULE_LESS, "VOutOn", N("VOUT On"), W, 1 },
    { 10, Plain, "PGoodOff", N("PGOOD Off"), W, RULE_LESS, "PGoodOn", N("PGOOD On"), W, 1 },
    { 11, Plain, "VInOn", N("VIN On"), E, RULE_GREATER, "VInOff", N("VIN Off"), W, 1 },
    { 12, Plain, "VInOn", N("VIN On"), E, RULE_LESS, "VIn", N("VIN"), 0, 1 },
    { 13, Plain, "VInOn", N("VIN On"), E, RULE_GREATER, "VInUVFault", N("VIN UV Fault"), W, 1 },
    { 14, Plain, "VccOn", N("VCC On"), E, RULE_LESS, "VIn", N("Input voltage"), W, 1 },
    { 15, Plain, "VccOff", N("VCC Off"), W, RULE_EXCEEDS, "VccOn", N("VCC On"), W, 1 },
    { 16, Plain, "TempOn", N("Ext Temp On"), E, RULE_LESS, "ExtTOTFault", N("EXT OT Fault"), W, 1 },
    { 17, Plain, "TempOnExt", N("Ext Temp On"), E, RULE_LESS, "ExtTOTFault", N("EXT OT Fault"), W,
        1 },
    { 18, Plain, "TempOnInt", N("Int Temp On"), E, RULE_LESS, "IntTOTFault", N("INT OT Fault"), W,
        1 },
    { 19, Plain, "PGoodOn", N("PGOOD On"), W, RULE_LESS, "VOutOn", N("VOUT On"), W, 1 },
    { 20, Plain, "PGoodOn", N("PGOOD On"), W, RULE_GREATER, "VOutOff", N("VOUT Off"), W, 1 },
    { 21, Plain, "PGoodOff", N("PGOOD Off"), W, RULE_LESS, "VOutOn", N("VOUT On"), W, 1 },
    { 22, Plain, "PGoodOff", N("PGOOD Off"), W, RULE_GREATER, "VOutOff", N("VOUT Off"), W, 1 },
    { 23, Plain, "TmOnMax", N("TON_MAX"), E, RULE_GREATER_OR_EQUAL, "TmOnRise", N("TON_RISE"), E,
        1 },
    { 24, Plain, "TmOffMax", N("TOFF_MAX"), E, RULE_GREATER_OR_EQUAL, "TmOffFall", N("TOFF_FALL"),
        E, 1 },
    { 25, Plain, "IOutAvgLmt", N("Output curent average limit"), E, RULE_EXCEEDS, "IOutMax",
        N("sense range"), 0, 1 },
    { 26, Plain, "IOutRvrsOC", N("Output current reverse OC limit"), E, RULE_EXCEEDS, "IOutMax",
        N("sense range"), 0, -1 },
    { 27, Plain, "IOutCalLoMeasure", N("Low current"), E, RULE_EXCEEDS, "IOutMax", N("sense range"),
        0, 1 },
    { 28, Plain, "IOutCalHiMeasure", N("High current"), E, RULE_EXCEEDS, "IOutMax",
        N("sense range"), 0, 1 },
    { 29, Plain, "IOutCalHiMeasure", N("High current"), E, RULE_GREATER, "IOutCalLoMeasure",
        N("Low current"), E, 1 },
    { 30, Plain, "VIn", N("Input voltage"), E, RULE_GREATER_OR_EQUAL, "VInMin",
        N("min sense range"), 0, 1 },
    { 31, Plain, "VOut", N("Output voltage"), E, RULE_GREATER_OR_EQUAL, "VOutMin",
        N("min sense range"), 0, 1 },
    { 32, Plain, "IOut", N("Output current"), E, RULE_GREATER_OR_EQUAL, "IOutMin",
        N("min sense range"), 0, 1 },

    { 33, Plain, "VoutOVFault", N("VOUT OV Fault"), E, RULE_EXCEEDS, "VOutMax",
        N("VOUT sense range"), 0, 0.9 },
    { 34, Plain, "VoutOVFault", N("VOUT OV Fault"), W, RULE_GREATER, "VOut", N("VOUT"), 0, 1 },
    { 35, Plain, "VOutUVFault", N("VOUT UV Fault"), E, RULE_EXCEEDS, "VOutMax",
        N("VOUT sense range"), 0, 1 },
    { 36, Plain, "VOutUVFault", N("VOUT UV Fault"), W, RULE_LESS, "VOut", N("VOUT"), 0, 1 },
    { 37, Plain, "VInOVFault", N("VIN OV Fault"), E, RULE_EXCEEDS, "VInMax", N("VIN sense range"),
        0, 1 },
    { 38, Plain, "VInOVFault", N("VIN OV Fault"), W, RULE_GREATER, "VIn", N("VIN"), 0, 1 },
    { 39, Plain, "VInUVFault", N("VIN UV Fault"), E, RULE_EXCEEDS, "VInMax", N("VIN sense range"),
        0, 1 },
    { 40, Plain, "VInUVFault", N("VIN UV Fault"), W, RULE_LESS, "VIn", N("VIN"), 0, 1 },
    { 41, Plain, "IOutOCFault", N("IOUT OC Fault"), E, RULE_EXCEEDS, "IOutMax",
        N("IOUT sense range"), 0, 1 },
    { 42, Plain, "IOutOCFault", N("IOUT OC Fault"), W, RULE_GREATER, "IOut", N("IOUT"), 0, 1 },
    { 43, Plain, "IOutOCFault", N("IOUT OC Fault"), W, RULE_EXCEEDS, "MfrActualIOutMax",
        N("Actual IOUT max sense range"), 0, 1 },

    { 44, Plain, "VoutOVFault", N("VOUT OV Fault"), W, RULE_GREATER, "VoutOVWarn",
        N("VOUT OV Warn"), W, 1 },
    { 45, Plain, "VoutOVWarn", N("VOUT OV Warn"), E, RULE_EXCEEDS, "VOutMax", N("VOUT sense range"),
        0, 1 },
    { 46, Plain, "VoutOVWarn", N("VOUT OV Warn"), W, RULE_GREATER, "VOut", N("VOUT"), 0, 1 },
    { 47, Plain, "VOutUVFault", N("VOUT UV Fault"), W, RULE_LESS, "VOutUVWarn", N("VOUT UV Warn"),
        W, 1 },
    { 48, Plain, "VOutUVWarn", N("VOUT UV Warn"), E, RULE_EXCEEDS, "VOutMax", N("VOUT sense range"),
        0, 1 },
    { 49, Plain, "VOutUVWarn", N("VOUT UV Warn"), W, RULE_LESS, "VOut", N("VOUT"), 0, 1 },
    { 50, Plain, "VInOVFault", N("VIN OV Fault"), W, RULE_GREATER, "VInOVWarn", N("VIN OV Warn"), W,
        1 },
    { 51, Plain, "VInOVWarn", N("VIN OV Warn"), E, RULE_EXCEEDS, "VInMax", N("VIN sense range"), 0,
        1 },
    { 52, Plain, "VInOVWarn", N("VIN OV Warn"), W, RULE_GREATER, "VIn", N("VIN"), 0, 1 },
    { 53, Plain, "VInUVFault", N("VIN UV Fault"), W, RULE_LESS, "VInUVWarn", N("VIN UV Warn"), W,
        1 },
    { 54, Plain, "VInUVWarn", N("VIN UV Warn"), E, RULE_EXCEEDS, "VInMax", N("VIN sense range"), 0,
        1 },
    { 55, Plain, "VInUVWarn", N("VIN UV Warn"), W, RULE_LESS, "VIn", N("VIN"), 0, 1 },
    { 56, Plain, "IOutOCFault", N("IOUT OC Fault"), W, RULE_GREATER, "IOutOCWarn",
        N("IOUT OC Warn"), W, 1 },
    { 57, Plain, "IOutOCWarn", N("IOUT OC Warn"), E, RULE_EXCEEDS, "IOutMax", N("IOUT sense range"),
        0, 1 },
    { 58, Plain, "IOutOCWarn", N("IOUT OC Warn"), W, RULE_GREATER, "IOut", N("IOUT"), 0, 1 },
    { 59, Plain, "ExtTOTFault", N("Ext. Temp. Fault"), W, RULE_GREATER, "ExtTOTWarn",
        N("Ext. Temp. Warn"), W, 1 },
    { 60, Plain, "IntTOTFault", N("Int. Temp. Fault"), W, RULE_GREATER, "IntTOTWarn",
        N("Int. Temp. Warn"), W, 1 },

    { 61, Plain, "PhasePhienTh", N("Phase enable current threshold"), E, RULE_LESS, "IOutMax",
        N("IOUT sense range"), 0, 1 },
    { 62, Plain, "PhasePhienTh", N("Phase enable current threshold"), E, RULE_GREATER,
        "PhasePhidisTh", N("phase disable current threshold"), 0, 1 },
    { 63, Plain, "PhasePhidisTh", N("Phase disable current threshold"), E, RULE_LESS, "IOutMax",
        N("IOUT sense range"), 0, 1 },
    { 64, Plain, "PhasePhidisTh", N("Phase disable current threshold"), E, RULE_LESS,
        "PhasePhienTh", N("phase enable current threshold"), 0, 1 },
    { 65, Plain, "DcmLmtEnter", N("Dcm enter current threshold"), E, RULE_LESS, "IOutMax",
        N("IOUT sense range"), 0, 1 },
    { 66, Plain, "DcmLmtEnter", N("Dcm enter current threshold"), E, RULE_LESS, "DcmLmtExit",
        N("dcm exit current threshold"), 0, 1 },
    { 67, Plain, "DcmLmtExit", N("Dcm exit current threshold"), E, RULE_LESS, "IOutMax",
        N("IOUT sense range"), 0, 1 },
    { 68, Plain, "DcmLmtExit", N("Dcm exit current threshold"), E, RULE_GREATER, "DcmLmtEnter",
        N("dcm enter current threshold"), 0, 1 },

    { 69, EachPinStrapRow, "VOutCmd%1", N("Output voltage"), E, RULE_EXCEEDS, "VIn",
        N("input voltage"), 0, 1 },
    { 70, EachPinStrapRow, "VOutCmd%1", N("Output voltage"), E, RULE_EXCEEDS, "VOutMaxSystem",
        N("max sense range"), 0, 1 },

    { 71, Plain, "LowVInEnter", N("Low VIN enter threshold"), E, RULE_EXCEEDS, "LowVInExit",
        N("low VIN exit threshold"), 0, 1 },
    { 72, Plain, "LowVInExit", N("Low VIN exit threshold"), E, RULE_LESS, "VInMax",
        N("VIN sense range"), 0, 1 },
};

const Copy kCopies[] = {
    { 1, Plain, "PGoodOn", "PGoodOnPct" },
    { 2, Plain, "PGoodOff", "PGoodOffPct" },
    { 3, Plain, "VInOn", "VInOnPct" },
    { 4, Plain, "VInOff", "VInOffPct" },
    { 5, Plain, "VccOn", "VccOnPct" },
    { 6, Plain, "VccOff", "VccOffPct" },
    { 7, Plain, "TempOn", "TempOnPct" },
    { 8, Plain, "TempOnExt", "TempOnExtPct" },
    { 9, Plain, "TempOnInt", "TempOnIntPct" },
    { 10, Plain, "VoutOVFault", "VoutOVFaultPct" },
    { 11, Plain, "VOutUVFault", "VOutUVFaultPct" },
    { 12, Plain, "VInOVFault", "VInOVFaultPct" },
    { 13, Plain, "VInUVFault", "VInUVFaultPct" },
    { 14, Plain, "IOutOCFault", "IOutOCFaultPct" },
    { 15, Plain, "PGoodOn", "PGoodOnPct" },
    { 16, Plain, "PGoodOff", "PGoodOffPct" },
    { 17, Plain, "VInOn", "VInOnPct" },
    { 18, Plain, "VInOff", "VInOffPct" },
    { 19, Plain, "TempOn", "TempOnPct" },
    { 20, Plain, "TempOnExt", "TempOnExtPct" },
    { 21, Plain, "TempOnInt", "TempOnIntPct" },
    { 22, Plain, "VoutOVWarn", "VoutOVWarnPct" },
    { 23, Plain, "VOutUVWarn", "VOutUVWarnPct" },
    { 24, Plain, "VInOVWarn", "VInOVWarnPct" },
    { 25, Plain, "VInUVWarn", "VInUVWarnPct" },
    { 26, Plain, "IOutOCWarn", "IOutOCWarnPct" },
    { 27, EachPinStrapRow, "VOutCmd%1", "VOutCmdPct%1" },
};

const Condition kConditions[] = {
    { 1, EachProtection, "%1Fault", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1FaultPct", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1Warn", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1WarnPct", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1Delay", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1Retries", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1Response", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1Filter", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1hasFault", "%1hasEvent", "1", true },
    { 1, EachProtection, "%1hasWarn", "%1hasEvent", "1", true },
    { 2, Plain, "R2Div", "UseR2Div", "1", true },
    { 3, Plain, "ExtTempSen", "ExtTempSenEnable", "0", false },
    { 4, EachCompensator, "C%1CcmInFCross", "C%1CcmInAutoFCross", "0", true },
    { 4, EachCompensator, "C%1TrzInFCross", "C%1TrzInAutoFCross", "0", true },
    { 5, EachCompensator, "C%1ATRThresh", "C%1ATREnable", "1", true },
    { 6, EachCompensator, "C%1AvpRll", "C%1AvpEnable", "1", true },
    { 7, Plain, "ExtTOTWarn", "ExtTempSenEnable", "0", false },
    { 7, Plain, "ExtTOTFault", "ExtTempSenEnable", "0", false },
    { 7, Plain, "ExtTOTDelay", "ExtTempSenEnable", "0", false },
    { 7, Plain, "ExtTOTDelayRetry", "ExtTempSenEnable", "0", false },
    { 7, Plain, "ExtTOTRetries", "ExtTempSenEnable", "0", false },
    { 7, Plain, "ExtTOTResponse", "ExtTempSenEnable", "0", false },
    { 7, Plain, "ExtTOThasWarn", "ExtTempSenEnable", "0", false },
    { 7, Plain, "ExtTOThasFault", "ExtTempSenEnable", "0", false },
    { 8, Plain, "IOutAvgLmt", "IOutAvgLmtEnable", "1", true },
    { 8, Plain, "IOutRvrsOC", "IOutRvrsOCEnable", "1", true },
    { 9, Plain, "PhasePhienTh", "PhasePhmodeCfg", "4|2", true },
    { 9, Plain, "PhasePhidisTh", "PhasePhmodeCfg", "4|2", true },
    { 10, Plain, "DcmIctlHwDcmEn", "DcmPossible", "1", true },
    { 10, Plain, "DcmPwmCotNs", "DcmPossible", "1", true },
    { 10, Plain, "DcmDvoutMaxCot", "DcmPossible", "1", true },
    { 10, Plain, "DcmLmtEnter", "DcmPossible", "1", true },
    { 10, Plain, "DcmLmtExit", "DcmPossible", "1", true },
    { 11, Plain, "DcmPwmCotNs", "DcmIctlHwDcmEn", "1", true },
    { 11, Plain, "DcmDvoutMaxCot", "DcmIctlHwDcmEn", "1", true },
    { 11, Plain, "DcmLmtEnter", "DcmIctlHwDcmEn", "1", true },
    { 11, Plain, "DcmLmtExit", "DcmIctlHwDcmEn", "1", true },
    { 12, Plain, "DcmPwmCotNs", "DcmDvoutMaxCot", "0", true },
};

const Step kSteps[] = {
    { Rules, 1, 32 },
    { Copies, 1, 9 },
    { Rules, 33, 43 },
    { Copies, 10, 21 },
    { Rules, 44, 60 },
    { Copies, 22, 26 },
    { Conditions, 1, 8 },
    { Rules, 61, 68 },
    { Rules, 69, 70 },
    { Rules, 71, 72 },
    { Copies, 27, 27 },
    { Conditions, 9, 12 },
};

#undef N

const Table kTable = { kRules, int(std::size(kRules)), kCopies, int(std::size(kCopies)),
    kConditions, int(std::size(kConditions)), kSteps, int(std::size(kSteps)) };

QString translated(const char* text)
{
    return QCoreApplication::translate("DataModelRules", text);
}

// The instances of a scope: texts that complete the rows' keys.
QStringList instances(Scope scope, const DataModelRuleLists* lists)
{
    QStringList result;
    switch (scope) {
    case Plain:
        result.append(QString());
        break;
    case EachProtection:
        if (lists)
            result = lists->ruleProtectionPrefixes();
        break;
    case EachCompensator:
        for (int n = 0; lists && n < lists->ruleCompensatorCount(); ++n)
            result.append(QString::number(n));
        break;
    case EachPinStrapRow: {
        const int rows
            = lists ? lists->ruleValueList(DataModelRuleLists::VOutCmdList, -1).size() : 0;
        for (int i = 0; i < rows; ++i)
            result.append(QString::number(i));
        break;
    }
    }
    return result;
}

QString key(const char* text, Scope scope, const QString& instance)
{
    const QString key = QString::fromLatin1(text);
    return scope == Plain || !key.contains(QLatin1String("%1")) ? key : key.arg(instance);
}

// Registers the rows of one kind numbered first to last. Consecutive rows of
// one repeating scope form a group that repeats as a whole per instance.
template<class Row>
void registerRows(const Row* rows, int count, int first, int last, const DataModelRuleLists* lists,
    const std::function<void(const Row&, const QString&)>& add)
{
    int i = 0;
    while (i < count) {
        const Row& row = rows[i];
        if (row.number < first || row.number > last) {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < count && rows[end].scope == row.scope && rows[end].number >= first
            && rows[end].number <= last && row.scope != Plain)
            ++end;
        for (const QString& instance : instances(row.scope, lists)) {
            for (int j = i; j < end; ++j)
                add(rows[j], instance);
        }
        i = end;
    }
}

} // namespace

const Table& table()
{
    return kTable;
}

void registerTable(DataModelRules& rules)
{
    DataModelBase* model = rules.model();
    if (!model)
        return;
    const DataModelRuleLists* lists = dynamic_cast<const DataModelRuleLists*>(model);

    const std::function<void(const Rule&, const QString&)> addRule
        = [&rules](const Rule& row, const QString& instance) {
              DMTValue* subject = rules.findValue(key(row.subject, row.scope, instance));
              DMTValue* other = rules.findValue(key(row.other, row.scope, instance));
              if (!subject || !other)
                  return;
              rules.addRule(subject, translated(row.subjectName), row.severity, row.relation, other,
                  translated(row.otherName), row.reverseSeverity, row.factor);
          };
    const std::function<void(const Copy&, const QString&)> addCopy
        = [&rules](const Copy& row, const QString& instance) {
              DMTValue* from = rules.findValue(key(row.from, row.scope, instance));
              DMTValue* to = rules.findValue(key(row.to, row.scope, instance));
              if (from && to)
                  rules.copyRules(from, to);
          };
    const std::function<void(const Condition&, const QString&)> addCondition
        = [&rules](const Condition& row, const QString& instance) {
              DMTValue* value = rules.findValue(key(row.value, row.scope, instance));
              DMTValue* control = rules.findValue(key(row.control, row.scope, instance));
              if (value && control)
                  rules.addCondition(value, control, QString::fromLatin1(row.texts), row.equal);
          };

    for (int s = 0; s < kTable.stepCount; ++s) {
        const Step& step = kTable.steps[s];
        switch (step.kind) {
        case Rules:
            registerRows(kRules, kTable.ruleRows, step.first, step.last, lists, addRule);
            break;
        case Copies:
            registerRows(kCopies, kTable.copyRows, step.first, step.last, lists, addCopy);
            break;
        case Conditions:
            registerRows(
                kConditions, kTable.conditionRows, step.first, step.last, lists, addCondition);
            break;
        }
    }
}

} // namespace DataModelRuleTable
