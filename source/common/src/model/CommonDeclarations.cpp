#include "CommonDeclarations.h"

#include <QtGlobal>

// The declaration tables. Each row is one parameter: member, key, name, units,
// default, minimum, maximum, sig, precision, flags, hook and its argument,
// description, options, default text and hex size. Rows of a record give the
// suffix after the record's prefix. A row without a member expands the
// records declared at that place. Where a row names a hook, the hook replaces
// some cells or reads them as factors (see CommonDataModel::CommonHook).

namespace CommonDeclarations {
namespace {

// clang-format off
const DeclOption kCompParamFormatItems[] = {
    {"P, I, D", 0},
    {"Zero, Pole, Gain", 1},
};
const DeclOptionList kCompParamFormatOptions = {kCompParamFormatItems, 2, false, nullptr};

const DeclOption kCurrentSenseTypeItems[] = {
    {"DCR Sensing", 0},
};
const DeclOptionList kCurrentSenseTypeOptions = {kCurrentSenseTypeItems, 1, false, nullptr};

const DeclOption kRISESeriesItems[] = {
    {"E6", 6},
    {"E12", 12},
    {"E24", 24},
    {"E48", 48},
    {"E96", 96},
};
const DeclOptionList kRISESeriesOptions = {kRISESeriesItems, 5, false, nullptr};

const DeclOption kCISESeriesItems[] = {
    {"E6", 6},
    {"E12", 12},
    {"E24", 24},
};
const DeclOptionList kCISESeriesOptions = {kCISESeriesItems, 3, false, nullptr};

const DeclOption kExtTempSenEnableItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "No Sensor"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "60%1A Current"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "0%1A Current"), 2},
};
const DeclOptionList kExtTempSenEnableOptions = {kExtTempSenEnableItems, 3, true, "\u00B5"};

const DeclOption kTcmpSourceItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Disabled"), -1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "External"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Internal"), 1},
};
const DeclOptionList kTcmpSourceOptions = {kTcmpSourceItems, 3, true, nullptr};

const DeclOption kTcmpModeItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Disabled"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Internal"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "External"), 2},
};
const DeclOptionList kTcmpModeOptions = {kTcmpModeItems, 3, true, nullptr};

const DeclOption kGPIOItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Not Connected"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "IN  - Shutdown High"), 6},
    {QT_TRANSLATE_NOOP("CommonDataModel", "IN  - Shutdown Low"), 2},
    {QT_TRANSLATE_NOOP("CommonDataModel", "OUT - Disable High"), 5},
    {QT_TRANSLATE_NOOP("CommonDataModel", "OUT - Disable Low"), 1},
};
const DeclOptionList kGPIOOptions = {kGPIOItems, 5, true, nullptr};

const DeclOption kLSEItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "LSE"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Disable High"), 5},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Disable Low"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Tie High"), 24},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Tie Low"), 8},
};
const DeclOptionList kLSEOptions = {kLSEItems, 5, true, nullptr};

const DeclOption kPWMItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Push/Pull"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Tristate"), 1},
};
const DeclOptionList kPWMOptions = {kPWMItems, 2, true, nullptr};

const DeclOption kBodePlotTestItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Off"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Steady State"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Transient"), 2},
};
const DeclOptionList kBodePlotTestOptions = {kBodePlotTestItems, 3, true, nullptr};

const DeclOption kStartCondItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "CMD"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "CTRL_POS"), 2},
    {QT_TRANSLATE_NOOP("CommonDataModel", "CTRL_NEG"), 3},
    {QT_TRANSLATE_NOOP("CommonDataModel", "CMD & CTRL_POS"), 4},
    {QT_TRANSLATE_NOOP("CommonDataModel", "CMD & CTRL_NEG"), 5},
};
const DeclOptionList kStartCondOptions = {kStartCondItems, 5, true, nullptr};

const DeclOption kStopCondItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Immediate off"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Sequenced down"), 1},
};
const DeclOptionList kStopCondOptions = {kStopCondItems, 2, true, nullptr};

const DeclOption kChartSamplesAvgItems[] = {
    {"No averaging", 1},
    {"5 Samples", 5},
    {"10 Samples", 10},
    {"20 Samples", 20},
    {"50 Samples", 50},
    {"100 Samples", 100},
};
const DeclOptionList kChartSamplesAvgOptions = {kChartSamplesAvgItems, 6, false, nullptr};

const DeclOption kAvgSkipPctItems[] = {
    {"Average reset off", 0},
    {"Average reset %1>1%", 1},
    {"Average reset %1>5%", 5},
    {"Average reset %1>10%", 10},
    {"Average reset %1>20%", 20},
};
const DeclOptionList kAvgSkipPctOptions = {kAvgSkipPctItems, 5, false, "\u0394"};

const DeclOption kMfrTransCfgTscRtcmItems[] = {
    {"2nd Derivative", 0},
    {"1st Derivative", 1},
};
const DeclOptionList kMfrTransCfgTscRtcmOptions = {kMfrTransCfgTscRtcmItems, 2, false, nullptr};

const DeclOption kMfrTransCfgTscRtdmItems[] = {
    {"2nd Derivative", 0},
    {"1st Derivative", 1},
};
const DeclOptionList kMfrTransCfgTscRtdmOptions = {kMfrTransCfgTscRtdmItems, 2, false, nullptr};

const DeclOption kMfrTransCfgTscAtcmItems[] = {
    {"Absolute", 0},
    {"1st Derivative", 1},
};
const DeclOptionList kMfrTransCfgTscAtcmOptions = {kMfrTransCfgTscAtcmItems, 2, false, nullptr};

const DeclOption kMfrTransCfgTscAtdmItems[] = {
    {"Absolute", 0},
    {"1st Derivative", 1},
};
const DeclOptionList kMfrTransCfgTscAtdmOptions = {kMfrTransCfgTscAtdmItems, 2, false, nullptr};

const DeclOption kMfrAmodcntlLTsnsSelItems[] = {
    {"30", 0},
    {"60", 1},
    {"90", 2},
    {"120", 3},
};
const DeclOptionList kMfrAmodcntlLTsnsSelOptions = {kMfrAmodcntlLTsnsSelItems, 4, false, nullptr};

const DeclOption kMfrIctlModeItems[] = {
    {"Disabled", 0},
    {"Pre-biased", 1},
    {"Enable", 2},
    {"Wait", 3},
};
const DeclOptionList kMfrIctlModeOptions = {kMfrIctlModeItems, 4, false, nullptr};

const DeclOption kRegTypeRobustItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Fast"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Robust"), 1},
};
const DeclOptionList kRegTypeRobustOptions = {kRegTypeRobustItems, 2, true, nullptr};

const DeclOption kRetriesItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "None"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "1"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "2"), 2},
    {QT_TRANSLATE_NOOP("CommonDataModel", "3"), 3},
    {QT_TRANSLATE_NOOP("CommonDataModel", "4"), 4},
    {QT_TRANSLATE_NOOP("CommonDataModel", "5"), 5},
    {QT_TRANSLATE_NOOP("CommonDataModel", "6"), 6},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Infinity"), 7},
};
const DeclOptionList kRetriesOptions = {kRetriesItems, 8, true, nullptr};

const DeclOption kResponseItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "None"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Low"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "High-Z"), 2},
};
const DeclOptionList kResponseOptions = {kResponseItems, 3, true, nullptr};

const DeclOption kResponseTOTItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "None"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Soft-off"), 2},
};
const DeclOptionList kResponseTOTOptions = {kResponseTOTItems, 2, true, nullptr};

const DeclOption kFilterItems[] = {
    {QT_TRANSLATE_NOOP("CommonDataModel", "Slow"), 0},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Medium"), 1},
    {QT_TRANSLATE_NOOP("CommonDataModel", "Fast"), 2},
};
const DeclOptionList kFilterOptions = {kFilterItems, 3, true, nullptr};

const FaultKind kFaultKinds[CommonDataModel::protectionEventCount] = {
    {"VoutOV", "Output over-voltage", "Volts", false, false, {"V", 1.35, 0, -1, -1, -1, CommonDataModel::RefVOut}, {"V", 1.55, 0, -1, -1, -1, CommonDataModel::RefVOut}, {"%", 112, 0, -1, 3, 1, -1}, {"%", 129, 0, -1, 3, 1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 1, 1, 4, 4},
    {"VOutUV", "Output under-voltage", "Volts", false, false, {"V", 1.05, 0, -1, -1, -1, CommonDataModel::RefVOut}, {"V", 0.9, 0, -1, -1, -1, CommonDataModel::RefVOut}, {"%", 87, 0, -1, 3, 1, -1}, {"%", 75, 0, -1, 3, 1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 1, 1, 4, 4},
    {"Temp0", "Temp0", "Celsius", true, false, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"Temp1", "Temp1", "Celsius", true, false, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"Temp2", "Temp2", "Celsius", true, false, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"Temp3", "Temp3", "Celsius", true, false, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"PTOk", "PTOk", "", true, false, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"CbcLim", "CbcLim", "", true, false, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"IOutOCLV", "Output over-current low-voltage", "Volts", false, false, {"", -1, -1, -1, -1, -1, -1}, {"V", 0.9, 0, -1, -1, -1, CommonDataModel::RefVOut}, {"", -1, -1, -1, -1, -1, -1}, {"%", 75, 0, -1, 3, 1, -1}, false, true, true, 90, {1.5, 10000, 7, 2}, 0, 1, 1, 4, 4},
    {"VInOV", "Input over-voltage", "Volts", false, false, {"V", 12.9, 0, -1, -1, -1, CommonDataModel::RefVIn}, {"V", 13.4, 0, -1, -1, -1, CommonDataModel::RefVIn}, {"%", 108, 0, -1, 3, 1, -1}, {"%", 112, 0, -1, 3, 1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"VInUV", "Input under-voltage", "Volts", false, false, {"V", 10.9, 0, -1, -1, -1, CommonDataModel::RefVIn}, {"V", 10.4, 0, -1, -1, -1, CommonDataModel::RefVIn}, {"%", 91, 0, -1, 3, 1, -1}, {"%", 87, 0, -1, 3, 1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 2, 1, 4, 4},
    {"AfeOVL", "AFE overload", "", false, false, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, false, false, false, 90, {1.5, 10000, 7, 2}, 6, 2, 2, 1, 2},
    {"IOutOC", "Output over-current", "Amperes", false, false, {"A", 22.5, 0, -1, -1, -1, CommonDataModel::RefIOut}, {"A", 25, 0, -1, -1, -1, CommonDataModel::RefIOut}, {"%", 112, 0, -1, 3, 1, -1}, {"%", 125, 0, -1, 3, 1, -1}, true, true, true, 90, {1.5, 10000, 7, 2}, 0, 1, 2, 1, 2},
    {"ExtTOT", "External over-temperature", "Celsius", false, true, {"\u00B0C", 80.3, 0, 175, 5, 2, -1}, {"\u00B0C", 90.2, 0, 175, 5, 2, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 900, {25.6, 100, 5, 3}, 0, 2, 0, 0, 0},
    {"IntTOT", "Internal over-temperature", "Celsius", false, true, {"\u00B0C", 89.9, 0, 175, 5, 2, -1}, {"\u00B0C", 99.8, 0, 175, 5, 2, -1}, {"", -1, -1, -1, -1, -1, -1}, {"", -1, -1, -1, -1, -1, -1}, true, true, true, 900, {25.6, 100, 5, 3}, 0, 2, 0, 0, 0},
};

const DeclRow<CommonDataModel> kTopRows[] = {
    {&CommonDataModel::WaferLot1, {"WaferLot1", "WaferLot1", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for WaferLot1"), nullptr, "0x31323334", 8}},
    {&CommonDataModel::WaferLot2, {"WaferLot2", "WaferLot2", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for WaferLot2"), nullptr, "0x3941", 4}},
    {&CommonDataModel::WaferNr, {"WaferNr", "WaferNr", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for WaferNr"), nullptr, "0x4243", 4}},
    {&CommonDataModel::WaferXpos, {"WaferXpos", "WaferXpos", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for WaferXpos"), nullptr, "0x3744", 4}},
    {&CommonDataModel::WaferYpos, {"WaferYpos", "WaferYpos", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for WaferYpos"), nullptr, "0x4635", 4}},
    {&CommonDataModel::MfrSerial, {"MfrSerial", "MfrSerial", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Manufacturer serial number (derived from wafer information)"), nullptr, "1234-9A-BC-7D-F5", 0}},
    {&CommonDataModel::MfrSerialDevice, {"MfrSerialDevice", "MfrSerialDevice", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::OwnTextDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Manufacturer serial number of currently selected device"), nullptr, "", 0}},
    {&CommonDataModel::MfrConfigId, {"MfrConfigId", "MfrConfigId", "", 0, 0, 255, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Manufactured configuration ID"), nullptr, nullptr, 0}},
    {&CommonDataModel::IntTempSen, {"IntTempSen", "Int. Temperature Sensitivity", "mV/\u00B0C", 3.59, -10, 10, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the sensitivity of the internal temperature element (in milliVolts per degrees Celsius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IntTempOff, {"IntTempOff", "Int. Temperature VDnominal", "mV", 1066, 0, 150000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the nominal voltage of the internal temperature element at 25 C (in milliVolts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TrimPsu2, {"TrimPsu2", "TrimPSU2", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the trimming value for PSU2"), nullptr, "0x0DEC", 4}},
    {&CommonDataModel::TrimPsu3, {"TrimPsu3", "TrimPSU3", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the trimming value for PSU3"), nullptr, "0x0008", 4}},
    {&CommonDataModel::TrimPsu4, {"TrimPsu4", "TrimPSU4", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the trimming value for PSU4"), nullptr, "0x9B6D", 4}},
    {&CommonDataModel::TrimPsu5, {"TrimPsu5", "TrimPSU5", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the trimming value for PSU5"), nullptr, "0x40CE", 4}},
    {&CommonDataModel::TrimDPWM, {"TrimDPWM", "TrimDPWM", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the trimming value for DPWM"), nullptr, "0x46C8", 4}},
    {&CommonDataModel::VInOptimum, {"VInOptimum", "VIN Feed-Forward Optimum", "V", 12, 0, 45, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for Vin Feed-Forward Optimum"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInPosStep, {"VInPosStep", "VIN Feed-Forward Positive Step", "V", 0.07, 0, 100, 2, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for Vin Feed-Forward Positive Step"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInNegStep, {"VInNegStep", "VIN Feed-Forward Negative Step", "V", -0.11, -100, 0, 2, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for Vin Feed-Forward Negative Step"), nullptr, nullptr, 0}},
    {&CommonDataModel::I2cSpeed, {"I2cSpeed", "I2cSpeed", "kHz", 100, 1, 400, 0, 0, 0, CommonDataModel::I2cSpeedOptions, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the I2c speed (in kHz)"), nullptr, nullptr, 0}},
    {&CommonDataModel::CompParamFormat, {"CompParamFormat", "CompParamFormat", "", 0, 0, 1, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the compensator parameter format to use"), &kCompParamFormatOptions, nullptr, 0}},
    {&CommonDataModel::CompErrorCheckers, {"CompErrorCheckers", "CompErrorCheckers", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enable this to turn on compensator error checking"), nullptr, nullptr, 0}},
    {&CommonDataModel::CalcCbcCoeff, {"CalcCbcCoeff", "CalcCbcCoeff", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enable this to calculate Current Balance Controller (CBC) coefficients"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutMaxSystem, {"VOutMaxSystem", "VOutMaxSystem", "V", 5.5, 5.5, 5.5, 3, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The maximum supported VOut when the correct feedback divider is present"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kPowerStageRows[] = {
    {&CommonDataModel::UseVCPercent, {"UseVCPercent", "Use VC Percentages", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if using voltage and current percentages"), nullptr, nullptr, 0}},
    {&CommonDataModel::VIn, {"VIn", "VIN", "V", 12, 0, 20, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the nominal input voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInMin, {"VInMin", "VINMin", "V", 20, -1, -1, -1, -1, 0, CommonDataModel::PercentOfNominal, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the minimum input voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInMax, {"VInMax", "VINMax", "V", 120, -1, -1, -1, -1, 0, CommonDataModel::PercentOfNominal, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the maximum input voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInMinPct, {"VInMinPct", "VINMinPct", "%", 20, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the minimum input voltage (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInMaxPct, {"VInMaxPct", "VINMaxPct", "%", 120, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the maximum input voltage (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOut, {"VOut", "VOUT", "V", 1.2, 0, -1, 3, 3, 0, CommonDataModel::MaxOfVOutMaxSystem, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the nominal output voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutMin, {"VOutMin", "VOUTMin", "V", 20, -1, -1, -1, -1, 0, CommonDataModel::PercentOfNominal, CommonDataModel::RefVOut, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the minimum output voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutMax, {"VOutMax", "VOUTMax", "V", 120, -1, -1, -1, -1, 0, CommonDataModel::PercentOfNominal, CommonDataModel::RefVOut, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the maximum output voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutMinPct, {"VOutMinPct", "VOUTMinPct", "%", 20, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the minimum output voltage (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutMaxPct, {"VOutMaxPct", "VOUTMaxPct", "%", 120, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the maximum output voltage (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOut, {"IOut", "IOUT", "A", 20, 0, 300, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the nominal output current (in Amperes)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutMin, {"IOutMin", "IOUTMin", "A", 20, -1, -1, -1, -1, 0, CommonDataModel::PercentOfNominal, CommonDataModel::RefIOut, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the minimum output current (in Amperes)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutMax, {"IOutMax", "IOUTMax", "A", 150, -1, -1, -1, -1, 0, CommonDataModel::PercentOfNominal, CommonDataModel::RefIOut, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the maximum output current (in Amperes)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutMinPct, {"IOutMinPct", "IOUTMinPct", "%", 20, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the minimum output current (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutMaxPct, {"IOutMaxPct", "IOUTMaxPct", "%", 150, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the maximum output current (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutVldScaler, {"IOutVldScaler", "IOutVldScaler", "", 1, 0.1, 10, 4, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the IOut validation scaling factor (where IOutMax of 100 is validation scaling factor of 1.0)"), nullptr, nullptr, 0}},
    {&CommonDataModel::SwitchFreq, {"SwitchFreq", "Switching Freq.", "Hz", 500000, 0, 0, 3, 0, 0, CommonDataModel::SwitchFreqOptions, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select here the desired switching frequency (in Hertz)"), nullptr, nullptr, 0}},
    {&CommonDataModel::SelectedCapacitor, {"SelectedCapacitor", "Selected Capacitor", "", 0, 0, -1, 1, 0, 0, CommonDataModel::CapacitorSelector, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select here the capacitor you want to view"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandCapacitorStages, 0, "", nullptr, nullptr, 0}},
    {&CommonDataModel::LOut, {"LOut", "L", "nH", 470, 0, 10000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the output stage inductance (in nanoHenry)"), nullptr, nullptr, 0}},
    {&CommonDataModel::DCR, {"DCR", "DCR", "m\u2126", 1, 0, 10000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the resistance of the output stage inductance (in milliOhms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::DCRTc, {"DCRTc", "DCR TC", "ppm", 3900, 0, 100000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "DCR temperature coefficient"), nullptr, nullptr, 0}},
    {&CommonDataModel::DCRDeltaT, {"DCRDeltaT", "DCR \u0394T", "\u00B0C", 100, 0, 300, 3, 0, 0, CommonDataModel::DegreeDescription, 0, QT_TRANSLATE_NOOP("CommonDataModel", "DCR temperature delta (between 25%1C and max)"), nullptr, nullptr, 0}},
    {&CommonDataModel::UseR2Div, {"UseR2Div", "UseR2Div", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if using R2 in the feedback divider"), nullptr, nullptr, 0}},
    {&CommonDataModel::R1Div, {"R1Div", "R1DIV", "\u2126", 1000, 0, 50000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the R1 resistance from the feedback divider (in Ohms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::R2Div, {"R2Div", "R2DIV", "\u2126", 1000, 0, 50000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the R2 resistance from the feedback divider (in Ohms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutFbDiv, {"VOutFbDiv", "VOUT Feedback Divider", "", 1, 0, 1000, 0, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The output voltage feedback divider"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutFbDivValidate, {"VOutFbDivValidate", "VOut Feedback Divider Validate", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if you want the ouput voltage feedback divider validated"), nullptr, nullptr, 0}},
    {&CommonDataModel::CDiv, {"CDiv", "CDIV", "pF", 22, 0, 500, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the capacitance from the feedback divider (in picoFarads)"), nullptr, nullptr, 0}},
    {&CommonDataModel::R1VIn, {"R1VIn", "R1VIN", "\u2126", 9100, 0, 30000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the R1VIN resistance from the input voltage divider (in Ohms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::R2VIn, {"R2VIn", "R2VIN", "\u2126", 1000, 0, 30000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the R2VIN resistance from the input voltage divider (in Ohms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInFbDiv, {"VInFbDiv", "VIN Feedback Divider", "", 0.09900990099009901, 0, 1000, 0, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The input voltage feedback divider"), nullptr, nullptr, 0}},
    {&CommonDataModel::CutoffFreq, {"CutoffFreq", "Cutoff Freq.", "kHz", 3620, 0, 1000000, 3, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The effective (computed) cutoff frequency (in kiloHertz)"), nullptr, nullptr, 0}},
    {&CommonDataModel::UseRIS, {"UseRIS", "Use RIS", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if using the RIS resistance from the current sensing block"), nullptr, nullptr, 0}},
    {&CommonDataModel::ROL, {"ROL", "ROL", "m\u2126", 8, 0, 1000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the unaccounted loop losses (in milliOhms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::RIS, {"RIS", "RIS", "m\u2126", 0, 0, 1000, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the RIS resistance from the current sensing block (in milliOhms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::RIS1, {"RIS1", "RIS1", "m\u2126", 0, 0, 10000, 3, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Effective (computed) RISx resistance from the current sensing block (in Ohms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::RIS2, {"RIS2", "RIS2", "m\u2126", 0, 0, 10000, 3, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Effective (computed) RISx resistance from the current sensing block (in Ohms)"), nullptr, nullptr, 0}},
    {&CommonDataModel::CIS, {"CIS", "CIS", "nF", 0, 0, 10000, 3, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Effective (computed) CIS capacitance from the current sensing block (in nanoFarads)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOffset, {"IOffset", "IOffset", "A", 0, 0, 100, 3, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the offset current in the current sensing block (in Amperes)"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentSenseType, {"CurrentSenseType", "CurrentSenseType", "", 0, 0, 0, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the current sense type"), &kCurrentSenseTypeOptions, nullptr, 0}},
    {&CommonDataModel::CurrentSenseSen, {"CurrentSenseSen", "Current Sense Sensitivity", "mV/A", 0, -10, 10, 3, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the current sense sensitivity (in milliVolts per Amp)"), nullptr, nullptr, 0}},
    {&CommonDataModel::RISESeries, {"RISESeries", "RIS E-Series", "", 48, 6, 96, 2, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the RIS resistor E-series"), &kRISESeriesOptions, nullptr, 0}},
    {&CommonDataModel::CISESeries, {"CISESeries", "CIS E-Series", "", 12, 6, 96, 2, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the CIS capacitor E-series"), &kCISESeriesOptions, nullptr, 0}},
    {&CommonDataModel::PMBAddress, {"PMBAddress", "PMB Addr", "", 15, 0, 127, 2, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired PMBus Address of the chip (i.e., its slave ID)"), nullptr, nullptr, 0}},
    {&CommonDataModel::RAD0, {"RAD0", "RAD0", "\u2126", 27000, 0, 60000, 3, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Effective (computed) RAD0 resistanse for PMBus Address selection"), nullptr, nullptr, 0}},
    {&CommonDataModel::RAD1, {"RAD1", "RAD1", "\u2126", 0, 0, 60000, 3, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Effective (computed) RAD1 resistanse for PMBus Address selection"), nullptr, nullptr, 0}},
    {&CommonDataModel::ExtTempSen, {"ExtTempSen", "Ext. Temperature Sensitivity", "mV/\u00B0C", -2.2, -10, 10, 3, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the sensitivity of the external temperature element (in milliVolts per degrees Celsius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::ExtTempSenEnable, {"ExtTempSenEnable", "Enable Ext. Temperature Sensing", "", 1, 0, 2, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select here to enable external temperature sensing"), &kExtTempSenEnableOptions, nullptr, 0}},
    {&CommonDataModel::TcmpEnable, {"TcmpEnable", "Enable Temperature Compensation", "", 1, 0, 0, 0, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Whether temperature compensation has been enabled (read only value determined by TcmpSource)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TcmpSource, {"TcmpSource", "Temperature Compensation Source", "", 0, -1, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for Temperature Compensation source"), &kTcmpSourceOptions, nullptr, 0}},
    {&CommonDataModel::TcmpMode, {"TcmpMode", "Temperature Compensation Mode", "", 2, 0, 3, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for Temperature Compensation mode"), &kTcmpModeOptions, nullptr, 0}},
};

const DeclRow<CommonDataModel> kPinRows[] = {
    {&CommonDataModel::GPIO, {"GPIO", "GPIO", "", 0, 0, 6, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for GPIO"), &kGPIOOptions, nullptr, 0}},
    {&CommonDataModel::LSE, {"LSE", "LSE", "", 0, 0, 24, 2, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for LSE"), &kLSEOptions, nullptr, 0}},
    {&CommonDataModel::PWM, {"PWM", "PWM", "", 0, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for PWM"), &kPWMOptions, nullptr, 0}},
    {&CommonDataModel::HJPmBus, {"HJPmBus", "HJPmBus", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Whether HJ PMBus behaviour is OFF or ON"), nullptr, nullptr, 0}},
    {&CommonDataModel::DelayGPIOInit, {"DelayGPIOInit", "DelayGPIOInit", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Whether delayed GPIO initialization is OFF or ON"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandResistors, 0, "", nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandResistors, 1, "", nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandResistors, 2, "", nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kCompensationRows[] = {
    {&CommonDataModel::MfrIirCoeffKpnl0GainFactor, {"MfrIirCoeffKpnl0GainFactor", "MFR_IIR_COEFF_KPNL_0 Gain Factor", "", 1.5, 0, 10, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_0 Gain Factor"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKpnl0Threshold, {"MfrIirCoeffKpnl0Threshold", "MFR_IIR_COEFF_KPNL_0 Threshold", "", 1, 0, 255, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_0 Threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKpnl1GainFactor, {"MfrIirCoeffKpnl1GainFactor", "MFR_IIR_COEFF_KPNL_1 Gain Factor", "", 2, 0, 10, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_1 Gain Factor"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKpnl1Threshold, {"MfrIirCoeffKpnl1Threshold", "MFR_IIR_COEFF_KPNL_1 Threshold", "", 3, 0, 255, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_1 Threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKpnl2GainFactor, {"MfrIirCoeffKpnl2GainFactor", "MFR_IIR_COEFF_KPNL_2 Gain Factor", "", 2, 0, 10, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_2 Gain Factor"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKpnl2Threshold, {"MfrIirCoeffKpnl2Threshold", "MFR_IIR_COEFF_KPNL_2 Threshold", "", 7, 0, 255, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_2 Threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKpnl3GainFactor, {"MfrIirCoeffKpnl3GainFactor", "MFR_IIR_COEFF_KPNL_3 Gain Factor", "", 2, 0, 10, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_3 Gain Factor"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKpnl3Threshold, {"MfrIirCoeffKpnl3Threshold", "MFR_IIR_COEFF_KPNL_3 Threshold", "", 15, 0, 255, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KPNL_3 Threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirCoeffKtlPwmDiv, {"MfrIirCoeffKtlPwmDiv", "MfrIirCoeffKtlPwmDiv", "", 24, 0, 31, 2, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_COEFF_KTL PWM_DIV"), nullptr, nullptr, 0}},
    {&CommonDataModel::CbcPm, {"CbcPm", "CbcPm", "", 60, 10, 100, 3, -1, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for the Current Balance Controller phase margin"), nullptr, nullptr, 0}},
    {&CommonDataModel::CbcBw, {"CbcBw", "CbcBw", "", 25, 10, 100, 3, -1, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for the Current Balance Controller bandwidth (kHz)"), nullptr, nullptr, 0}},
    {&CommonDataModel::BodePlotTest, {"BodePlotTest", "BodePlotTest", "", 0, 0, 2, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select here the gain phase test you are performing"), &kBodePlotTestOptions, nullptr, 0}},
    {&CommonDataModel::BaseCompensator, {"BaseCompensator", "Base Compensator", "", 0, 0, -1, 1, 0, 0, CommonDataModel::CompensatorMaximum, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select here the compensator set that you want to use as a basis point for tuning"), nullptr, nullptr, 0}},
    {&CommonDataModel::BaseCompensatorScaler, {"BaseCompensatorScaler", "Base Compensator Scaler", "", 1, 0.1, 10, 4, 2, DeclFlag::RE, CommonDataModel::ScalerRange, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select here the scaler to apply to this base compensator set"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandPlotSelections, 0, "", nullptr, nullptr, 0}},
    {&CommonDataModel::CompWithoutR2Div, {"CompWithoutR2Div", "CompWithoutR2Div", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enable this to compensate without R2Div"), nullptr, nullptr, 0}},
    {&CommonDataModel::SelectedCompensator, {"SelectedCompensator", "Selected Compensator", "", 0, 0, -1, 1, 0, 0, CommonDataModel::CompensatorSelector, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select here the compensator you want to view"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandCompensators, 0, "", nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kConfigurationRows[] = {
    {&CommonDataModel::UseTmRate, {"UseTmRate", "Use TmOnRise/TmOffFall slew rate", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if using Turn-On rise / Turn-Off fall slew rate (in Volts per millisecond)"), nullptr, nullptr, 0}},
    {&CommonDataModel::StartCond, {"StartCond", "Startup", "", 1, 0, 6, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select the startup mechanism"), &kStartCondOptions, nullptr, 0}},
    {&CommonDataModel::StopCond, {"StopCond", "StopCond", "", 0, 0, 1, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select the stopping mechanism"), &kStopCondOptions, nullptr, 0}},
    {&CommonDataModel::VOutOn, {"VOutOn", "VOUT ON", "V", 1.2, 0, -1, 3, 3, 0, CommonDataModel::MaxOfVOutMaxSystem, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired output voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutOff, {"VOutOff", "VOUT OFF", "V", 0, 0, -1, 3, 3, 0, CommonDataModel::MaxOfVOutMaxSystem, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the terminal value of the output voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOnDelay, {"TmOnDelay", "TON_DELAY", "ms", 10, 0, 5000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-On delay interval (in milliseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOnRise, {"TmOnRise", "TON_RISE", "ms", 50.2, 0, 5000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-On rise interval (in milliseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOnRiseRate, {"TmOnRiseRate", "TON_RISE slew rate", "V/ms", 0, 0, 50000, 6, 4, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-On rise slew rate (in Volts per millisecond)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOnMax, {"TmOnMax", "TON_MAX", "ms", 188, 0, 5000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-On max interval (in milliseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOffDelay, {"TmOffDelay", "TOFF_DELAY", "ms", 10, 0, 5000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-Off delay interval (in milliseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOffFall, {"TmOffFall", "TOFF_FALL", "ms", 50.2, 0, 5000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-Off fall interval (in milliseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOffFallRate, {"TmOffFallRate", "TOFF_FALL slew rate", "V/ms", 0, 0, 10, 6, 4, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-Off fall slew rate (in Volts per millisecond)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmOffMax, {"TmOffMax", "TOFF_MAX", "ms", 188, 0, 5000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Turn-Off max interval (in milliseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TmRsltn, {"TmRsltn", "Tm Resolution", "", 7.8125, 0, 100, 3, 1, 0, CommonDataModel::TmRsltnOptions, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select the time-resolution for all delays (in microseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInFfEnable, {"VInFfEnable", "Enable VIN Feed-Forward", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this to enable Vin feed-forward operation"), nullptr, nullptr, 0}},
    {&CommonDataModel::LinearEnable, {"LinearEnable", "Linear Format Enable", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this to enable Linear format (i.e. not raw format)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VotpInRawFormat, {"VotpInRawFormat", "VotpInRawFormat", "", 1, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this to specify that VOTP will imply raw format"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmEnable, {"DcmEnable", "Enable DCM", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this to enable DCM operation"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmPwmCotNs, {"DcmPwmCotNs", "DcmPwmCotNs", "ns", 200, 100, 10000, 5, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Dcm, PWM fixed width size during DCM"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmDvoutMaxCot, {"DcmDvoutMaxCot", "DcmDvoutMaxCot", "mV", 0, -1000, 1000, 4, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Dcm, maximum VOut ripple allowed in COT"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kProtectionRows[] = {
    {&CommonDataModel::UsePHPercent, {"UsePHPercent", "Use Protection Percentages", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if using protection percentages"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandProtectionEvents, 0, "", nullptr, nullptr, 0}},
    {&CommonDataModel::LowTempEnter, {"LowTempEnter", "Low Temp Enter", "\u00B0C", 0, -20, -1, -1, -1, 0, CommonDataModel::LowTemperatureLimits, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here when we enter Low Temperature operation (in Celcius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::LowTempExit, {"LowTempExit", "Low Temp Exit", "\u00B0C", 0, -20, -1, -1, -1, 0, CommonDataModel::LowTemperatureLimits, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here when we exit Low Temperature operation (in Celcius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::LowTempWinFltDelta, {"LowTempWinFltDelta", "Low Temp Win Flt Delta", "", 0, 0, 9999, 6, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the Low Temperature WIN FLT DELTA"), nullptr, nullptr, 0}},
    {&CommonDataModel::PGoodOnPct, {"PGoodOnPct", "PGOOD ON Percent", "%", 95, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Power Ok On Level (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::PGoodOffPct, {"PGoodOffPct", "PGOOD OFF Percent", "%", 90, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Power Ok Off Level (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::PGoodOn, {"PGoodOn", "PGOOD ON", "V", 1.14, 0, -1, 3, 2, 0, CommonDataModel::MaxOfVOutMaxSystem, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Power Ok On Level (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::PGoodOff, {"PGoodOff", "PGOOD OFF", "V", 1.08, 0, -1, 3, 2, 0, CommonDataModel::MaxOfVOutMaxSystem, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Power Ok Off Level (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInOnPct, {"VInOnPct", "VIN ON Percent", "%", 91, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VIN On Level (as an absolute percent of the VIN value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInOffPct, {"VInOffPct", "VIN OFF Percent", "%", 87, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VIN Off Level (as an absolute percent of the VIN value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInOn, {"VInOn", "VIN ON", "V", 0, -1, -1, -1, -1, 0, CommonDataModel::RangeOfNominal, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VIN On Level (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VInOff, {"VInOff", "VIN OFF", "V", 0, -1, -1, -1, -1, 0, CommonDataModel::RangeOfNominal, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VIN Off Level (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VccFbDiv, {"VccFbDiv", "VccFbDiv", "", 3.0 / 14, 0, 10, 3, -1, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the VCC Feedback Divider (calculation = r2/(r1+r2); fw 94.xx 3.3k/(10k+3.3k); fw 98.xx 3k/(11k+3k)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VccOnPct, {"VccOnPct", "VCC ON Percent", "%", 37, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VCC On Level (as an absolute percent of the VIN value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VccOffPct, {"VccOffPct", "VCC OFF Percent", "%", 35, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VCC Off Level (as an absolute percent of the VIN value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VccOn, {"VccOn", "VccOn", "V", 0, -1, -1, -1, -1, 0, CommonDataModel::RangeOfNominal, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VCC On level"), nullptr, nullptr, 0}},
    {&CommonDataModel::VccOff, {"VccOff", "VccOff", "V", 0, -1, -1, -1, -1, 0, CommonDataModel::RangeOfNominal, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VCC Off level"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutPmbMin, {"VOutPmbMin", "VOutPmbMin", "V", 0, 0, 8, -1, -1, 0, CommonDataModel::SigPreOfNominal, CommonDataModel::RefVOut, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VOut PMBus Min (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutPmbMax, {"VOutPmbMax", "VOutPmbMax", "V", 0, 0, 8, -1, -1, 0, CommonDataModel::SigPreOfNominal, CommonDataModel::RefVOut, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired VOut PMBus Max (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TempOnUsesExtTemp, {"TempOnUsesExtTemp", "TempOnUsesExtTemp", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here whether the Temp On Level is based on the External Temperature sensor"), nullptr, nullptr, 0}},
    {&CommonDataModel::TempOnPct, {"TempOnPct", "Temp Level ON Percent", "%", 70, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Temp On Level (as an absolute percent of the Temp OT Fault value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TempOn, {"TempOn", "Temp Level ON", "\u00B0C", 0, -1, -1, -1, -1, 0, CommonDataModel::RangeOfNominal, CommonDataModel::RefExtTOTFault, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Temp On Level (in Celcius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TempOnIntPct, {"TempOnIntPct", "Temp Level Int. ON Percent", "%", 70, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Temp On Level for the internal sensor (as an absolute percent of the Temp OT Fault value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TempOnInt, {"TempOnInt", "Temp Level Int. ON", "\u00B0C", 0, -1, -1, -1, -1, 0, CommonDataModel::RangeOfNominal, CommonDataModel::RefIntTOTFault, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Temp On Level for the internal sensor (in Celcius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TempOnExtPct, {"TempOnExtPct", "Temp Level Ext. ON Percent", "%", 70, 0, -1, 5, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Temp On Level for the external sensor (as an absolute percent of the Temp OT Fault value)"), nullptr, nullptr, 0}},
    {&CommonDataModel::TempOnExt, {"TempOnExt", "Temp Level Ext. ON", "\u00B0C", 0, -1, -1, -1, -1, 0, CommonDataModel::RangeOfNominal, CommonDataModel::RefExtTOTFault, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the desired Temp On Level for the external sensor (in Celcius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MinDutyCycle, {"MinDutyCycle", "Min Duty Cycle", "%", 4.17, 0, 100, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the minimal duty-cycle saturation (in percent)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MaxDutyCycle, {"MaxDutyCycle", "Max Duty Cycle", "%", 100, 0, 100, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the maximal duty-cycle saturation (in percent)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutAvgLmtEnable, {"IOutAvgLmtEnable", "Enable IOut avg OC limit", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this to enable IOut avg. limiting over-current fault threshold operation"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutAvgLmt, {"IOutAvgLmt", "IOut avg OC limit", "A", 25, 0, -1, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the IOut avg. limiting over-current fault threshold (in Amperes)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutRvrsOCEnable, {"IOutRvrsOCEnable", "Enable IOut reverse OC limit", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this to enable IOut reverse over-current fault threshold operation"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutRvrsOC, {"IOutRvrsOC", "IOut reverse OC limit", "A", -2.33, -1, 0, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the IOut reverse over-current fault threshold (in Amperes)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDlyUnitPresc, {"MfrDlyUnitPresc", "Main Event Delay Prescaler", "\u00B5s", 125, 1.0 / 48, 65536.0 / 48, 3, 1, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Main event delay prescaler"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDlyUnit0, {"MfrDlyUnit0", "Global Event Delay Prescaler 0", "\u00B5s", 500, 0, 32000, 3, 1, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Global event delay prescaler 0"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDlyUnit1, {"MfrDlyUnit1", "Global Event Delay Prescaler 1", "ms", 5, 0, 32, 6, 4, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Global event delay prescaler 1"), nullptr, nullptr, 0}},
    {&CommonDataModel::FwDlyUnitPresc, {"FwDlyUnitPresc", "Fw Event Delay Prescaler", "ms", 0.5, 0, 5, 6, 4, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Firmware event delay prescaler"), nullptr, nullptr, 0}},
    {&CommonDataModel::FwTmpDlyUnit, {"FwTmpDlyUnit", "Fw Temperature Delay Unit", "ms", 10, 0, 256, 6, 4, 0, CommonDataModel::DelayUnitOfPrescaler, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Firmware temperature event delay unit"), nullptr, nullptr, 0}},
    {&CommonDataModel::FwTmpDlyRtyUnit, {"FwTmpDlyRtyUnit", "Fw Temperature Delay Retry Unit", "ms", 256, 0, 512, 6, 4, 0, CommonDataModel::DelayUnitOfPrescaler, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Firmware temperature event retry delay unit"), nullptr, nullptr, 0}},
    {&CommonDataModel::FwFltDlyUnit, {"FwFltDlyUnit", "Fw Fault Delay Unit", "ms", 1, 0, 512, 6, 4, 0, CommonDataModel::DelayUnitOfPrescaler, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Firmware fault event delay unit"), nullptr, nullptr, 0}},
    {&CommonDataModel::FwFltDlyRtyUnit, {"FwFltDlyRtyUnit", "Fw Fault Delay Retry Unit", "ms", 3, 0, 512, 6, 4, 0, CommonDataModel::DelayUnitOfPrescaler, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Firmware fault event retry delay unit"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kControlProgramRows[] = {
    {&CommonDataModel::IOutCalLoMeasure, {"IOutCalLoMeasure", "Low Current Measure", "A", 5, 0, -1, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the low current calibration measure (in Amps)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutCalHiMeasure, {"IOutCalHiMeasure", "High Current Measure", "A", 15, 0, -1, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the high current calibration measure (in Amps)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutCalTempComp, {"IOutCalTempComp", "Temperature Compensation", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enable temperature compensation for current calibration"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutCalUseLPF, {"IOutCalUseLPF", "Use LPF output", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Use low pass current filter output for current calibration"), nullptr, nullptr, 0}},
    {&CommonDataModel::IOutCalDevice, {"IOutCalDevice", "Current Calibration Device", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The device that current was calibrated for"), nullptr, "", 0}},
    {&CommonDataModel::IOutCalRdFactor, {"IOutCalRdFactor", "Curent Calibration Read Factor", "", 0, 0, 65535, 5, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The read factor that current was calibrated with"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandIoutCalRecords, 0, "", nullptr, nullptr, 0}},
    {&CommonDataModel::ExtTempCalMeasure, {"ExtTempCalMeasure", "External Temperature Measure", "\u00B0C", 25, 0, 100, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the external temperature calibration measure (in Celcius)"), nullptr, nullptr, 0}},
    {&CommonDataModel::ExtTempCalDevice, {"ExtTempCalDevice", "Ext. Temperature Calibration Device", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The device that external temperature was calibrated for"), nullptr, "", 0}},
    {&CommonDataModel::ExtTempCalSen, {"ExtTempCalSen", "Ext. Temperature Calibration Sensitivity", "mV/\u00B0C", 0, -10, 10, 3, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The sensitivity that external temperature was calibrated with"), nullptr, nullptr, 0}},
    {&CommonDataModel::ExtTempCalSenEnable, {"ExtTempCalSenEnable", "Enable Ext. Temperature Calibration Sensing", "", 0, 0, 2, 1, 0, 0, CommonDataModel::CopyExtTempSenOptions, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The type of sensor that external temperature was calibrated with"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, CommonDataModel::ExpandExtTempOffsets, 0, "", nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kStatusMonitorRows[] = {
    {&CommonDataModel::MonitoredVOut, {"MonitoredVOut", "Monitored VOUT", "V", 1.2, 0, -1, 3, 3, 0, CommonDataModel::MaxOfVOutMaxSystem, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the output voltage (in Volts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::PowOnDelay, {"PowOnDelay", "Power on delay", "ms", 0, 0, 100000, 3, 2, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the power on delay interval (in milliseconds)"), nullptr, nullptr, 0}},
    {&CommonDataModel::UseCtlPin, {"UseCtlPin", "Use control pin", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select this to use the control pin for toggling the chip power"), nullptr, nullptr, 0}},
    {&CommonDataModel::ChartSamplesAvg, {"ChartSamplesAvg", "Chart Samples for Average", "", 50, 1, 100, 2, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the number of samples to use in chart averaging"), &kChartSamplesAvgOptions, nullptr, 0}},
    {&CommonDataModel::AvgSkipPct, {"AvgSkipPct", "Average Skip Percent", "%", 10, 0, 100, 2, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the BASE percent change in a monitored value that will trigger average clearing"), &kAvgSkipPctOptions, nullptr, 0}},
    {&CommonDataModel::RefreshCount, {"RefreshCount", "Refresh Count", "", 10, 1, 50, 2, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here on which loop the displayed readings are modified"), nullptr, nullptr, 0}},
    {&CommonDataModel::ChartExport, {"ChartExport", "Export chart data", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select this to export chart data to monitor.csv file"), nullptr, nullptr, 0}},
    {&CommonDataModel::MonitorUsingPmBus, {"MonitorUsingPmBus", "Monitor using PmBus", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select this to use PmBus monitoring where possible"), nullptr, nullptr, 0}},
    {&CommonDataModel::ShowTotalIOut, {"ShowTotalIOut", "Show total IOut", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select this to show the total IOut"), nullptr, nullptr, 0}},
    {&CommonDataModel::ShowLimits, {"ShowLimits", "Show limits", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select this to show the limits on the monitoring plots"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kFirmwareRows[] = {
    {&CommonDataModel::MfrTimingFgslotSlotSize, {"MfrTimingFgslotSlotSize", "MFR_TIMING_FGSLOT_SLOT_SIZE", "", 2, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TIMING_FGSLOT_SLOT_SIZE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFgslotAdcUpd, {"MfrTimingFgslotAdcUpd", "MFR_TIMING_FGSLOT_ADC_UPD", "", 1, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TIMING_FGSLOT_ADC_UPD"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFgslotIirUpd, {"MfrTimingFgslotIirUpd", "MFR_TIMING_FGSLOT_IIR_UPD", "", 2, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TIMING_FGSLOT_IIR_UPD"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFgslotPwmUpd, {"MfrTimingFgslotPwmUpd", "MFR_TIMING_FGSLOT_PWM_UPD", "", 0, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TIMING_FGSLOT_PWM_UPD"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFreq0, {"MfrTimingFreq0", "MFR_TIMING_FREQ0", "", 0, 0, 1023, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_FREQ0 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFreq1, {"MfrTimingFreq1", "MFR_TIMING_FREQ1", "", 0, 0, 1023, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_FREQ1 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFreq2, {"MfrTimingFreq2", "MFR_TIMING_FREQ2", "", 0, 0, 1023, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_FREQ2 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFreq3, {"MfrTimingFreq3", "MFR_TIMING_FREQ3", "", 0, 0, 1023, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_FREQ3 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingFreq4, {"MfrTimingFreq4", "MFR_TIMING_FREQ4", "", 0, 0, 1023, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_FREQ4 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl0, {"MfrTimingTuctl0", "MFR_TIMING_TUCTL0", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL0 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl1, {"MfrTimingTuctl1", "MFR_TIMING_TUCTL1", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL1 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl2, {"MfrTimingTuctl2", "MFR_TIMING_TUCTL2", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL2 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl3, {"MfrTimingTuctl3", "MFR_TIMING_TUCTL3", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL3 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl4, {"MfrTimingTuctl4", "MFR_TIMING_TUCTL4", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL4 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl5, {"MfrTimingTuctl5", "MFR_TIMING_TUCTL5", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL5 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl6, {"MfrTimingTuctl6", "MFR_TIMING_TUCTL6", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL6 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl7, {"MfrTimingTuctl7", "MFR_TIMING_TUCTL7", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL7 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl8, {"MfrTimingTuctl8", "MFR_TIMING_TUCTL8", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL8 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTimingTuctl9, {"MfrTimingTuctl9", "MFR_TIMING_TUCTL9", "", 0, 0, 524287, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_TIMING_TUCTL9 (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgTscRtcm, {"MfrTransCfgTscRtcm", "MFR_TRANS_CFG_TSC_RTCM", "", 0, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_TSC_RTCM"), &kMfrTransCfgTscRtcmOptions, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgTscTrsd, {"MfrTransCfgTscTrsd", "MFR_TRANS_CFG_TSC_TRSD", "", 0.5, 0, 1.984, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_TSC_TRSD"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgTscRtdm, {"MfrTransCfgTscRtdm", "MFR_TRANS_CFG_TSC_RTDM", "", 0, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_TSC_RTDM"), &kMfrTransCfgTscRtdmOptions, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgTscAtsc, {"MfrTransCfgTscAtsc", "MFR_TRANS_CFG_TSC_ATSC", "", 2, 0, 127, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_TSC_ATSC"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgTscAtcm, {"MfrTransCfgTscAtcm", "MFR_TRANS_CFG_TSC_ATCM", "", 0, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_TSC_ATCM"), &kMfrTransCfgTscAtcmOptions, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgTscAtsd, {"MfrTransCfgTscAtsd", "MFR_TRANS_CFG_TSC_ATSD", "", 8, 0, 127, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_TSC_ATSD"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgTscAtdm, {"MfrTransCfgTscAtdm", "MFR_TRANS_CFG_TSC_ATDM", "", 0, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_TSC_ATDM"), &kMfrTransCfgTscAtdmOptions, nullptr, 0}},
    {&CommonDataModel::MfrTransCfgSsc, {"MfrTransCfgSsc", "MFR_TRANS_CFG_SSC", "", 10, 0, 255, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_TRANS_CFG_SSC"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPrebiasSlope, {"MfrPrebiasSlope", "MFR_PREBIAS_SLOPE", "", 492, 0, 2097151, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PREBIAS_SLOPE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirSatIntmin, {"MfrIirSatIntmin", "MFR_IIR_SAT_INTMIN", "", 65535, 0, 65535, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_SAT_INTMIN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIirSatIntmax, {"MfrIirSatIntmax", "MFR_IIR_SAT_INTMAX", "", 65535, 0, 65535, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_IIR_SAT_INTMAX"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDelmtLseSync, {"MfrDelmtLseSync", "MFR_DELMT_LSE_SYNC", "", 0, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_DELMT_LSE_SYNC"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDelmtLseSign, {"MfrDelmtLseSign", "MFR_DELMT_LSE_SIGN", "", 0, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_DELMT_LSE_SIGN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgAocTsel, {"MfrAfeCfgAocTsel", "MFR_AFE_CFG_AOC_TSEL", "", 6, 0, 15, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_AOC_TSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgAocStime, {"MfrAfeCfgAocStime", "MFR_AFE_CFG_AOC_STIME", "", 2, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_AOC_STIME"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgAocForce, {"MfrAfeCfgAocForce", "MFR_AFE_CFG_AOC_FORCE", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_AOC_FORCE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgAocOvl, {"MfrAfeCfgAocOvl", "MFR_AFE_CFG_AOC_OVL", "", 0, 0, 3, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_AOC_OVL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgAocFlt, {"MfrAfeCfgAocFlt", "MFR_AFE_CFG_AOC_FLT", "", 0, 0, 3, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_AOC_FLT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgActlTsel, {"MfrAfeCfgActlTsel", "MFR_AFE_CFG_ACTL_TSEL", "", 0, 0, 15, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ACTL_TSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgActlGadj, {"MfrAfeCfgActlGadj", "MFR_AFE_CFG_ACTL_GADJ", "", 0, 0, 3, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ACTL_GADJ"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgActlAge, {"MfrAfeCfgActlAge", "MFR_AFE_CFG_ACTL_AGE", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ACTL_AGE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgActl7Bits, {"MfrAfeCfgActl7Bits", "MFR_AFE_CFG_ACTL_7BITS", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ACTL_7BITS"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgActlGain, {"MfrAfeCfgActlGain", "MFR_AFE_CFG_ACTL_GAIN", "", 7, 0, 7, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ACTL_GAIN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgActlOsr, {"MfrAfeCfgActlOsr", "MFR_AFE_CFG_ACTL_OSR", "", 0, 0, 63, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_AFE_CFG_ACTL_OSR (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgActlOsri, {"MfrAfeCfgActlOsri", "MFR_AFE_CFG_ACTL_OSRI", "", 0, 0, 127, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_AFE_CFG_ACTL_OSRI (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlTsel, {"MfrAfeCfgIsctlTsel", "MFR_AFE_CFG_ISCTL_TSEL", "", 4, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ISCTL_TSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlTseli, {"MfrAfeCfgIsctlTseli", "MFR_AFE_CFG_ISCTL_TSELI", "", 0, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ISCTL_TSELI"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlWrnen, {"MfrAfeCfgIsctlWrnen", "MFR_AFE_CFG_ISCTL_WRNEN", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ISCTL_WRNEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlFlten, {"MfrAfeCfgIsctlFlten", "MFR_AFE_CFG_ISCTL_FLTEN", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AFE_CFG_ISCTL_FLTEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlGain, {"MfrAfeCfgIsctlGain", "MFR_AFE_CFG_ISCTL_GAIN", "", 0, 0, 7, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_AFE_CFG_ISCTL_GAIN (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlOsr, {"MfrAfeCfgIsctlOsr", "MFR_AFE_CFG_ISCTL_OSR", "", 0, 0, 31, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_AFE_CFG_ISCTL_OSR (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlOsrs, {"MfrAfeCfgIsctlOsrs", "MFR_AFE_CFG_ISCTL_OSRS", "", 0, 0, 7, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_AFE_CFG_ISCTL_OSRS (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAfeCfgIsctlOsri, {"MfrAfeCfgIsctlOsri", "MFR_AFE_CFG_ISCTL_OSRI", "", 0, 0, 255, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "The value for MFR_AFE_CFG_ISCTL_OSRI (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrSeqSctl0HwFlt, {"MfrSeqSctl0HwFlt", "MFR_SEQ_SCTL0_HW_FLT", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter her the value for MFR_SEQ_SCTL0_HW_FLT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrSeqSctl0HwHiz, {"MfrSeqSctl0HwHiz", "MFR_SEQ_SCTL0_HW_HIZ", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter her the value for MFR_SEQ_SCTL0_HW_HIZ"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAmodcntlLTsnsSel, {"MfrAmodcntlLTsnsSel", "MFR_AMODCNTL_L_TSNS_SEL", "\u00B5A", 1, 0, 3, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AMODCNTL_L_TSNS_SEL"), &kMfrAmodcntlLTsnsSelOptions, nullptr, 0}},
    {&CommonDataModel::MfrAmodcntlLVrefEn, {"MfrAmodcntlLVrefEn", "MFR_AMODCNTL_L_VREF_EN", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_AMODCNTL_L_VREF_EN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrHkadcAcqdlyFast, {"MfrHkadcAcqdlyFast", "MFR_HKADC_ACQDLY_FAST", "ns", 16, 1, 65536, 1, 1, 0, CommonDataModel::HkadcClockPeriods, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_HKADC_ACQDLY_FAST"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrHkadcAcqdlySlow, {"MfrHkadcAcqdlySlow", "MFR_HKADC_ACQDLY_SLOW", "ns", 11, 1, 65536, 1, 1, 0, CommonDataModel::HkadcClockPeriods, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_HKADC_ACQDLY_SLOW"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrHkadcGctlHMfvinfEn, {"MfrHkadcGctlHMfvinfEn", "MfrHkadcGctlHMfvinfEn", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_HKADC_GCTL_H.MFVINF_EN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrHkadcGctlHMfdataEn, {"MfrHkadcGctlHMfdataEn", "MfrHkadcGctlHMfdataEn", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_HKADC_GCTL_H.MFDATA_EN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAclKi, {"MfrAclKi", "MFR_ACL_KI", "", 0.25, 0, 1, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ACL_KI"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAclSmax, {"MfrAclSmax", "MFR_ACL_SMAX", "", 10, 0, 1023, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ACL_SMAX"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAclImax, {"MfrAclImax", "MFR_ACL_IMAX", "", 1023, 0, 1023, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ACL_IMAX"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAclCtlTsel, {"MfrAclCtlTsel", "MFR_ACL_CTL_TSEL", "", 3, 0, 15, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ACL_CTL_TSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAclCtlMask, {"MfrAclCtlMask", "MFR_ACL_CTL_MASK", "", 2, 0, 7, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ACL_CTL_MASK"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAclCtlGain, {"MfrAclCtlGain", "MFR_ACL_CTL_GAIN", "", 1, 0, 15, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ACL_CTL_GAIN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTelCtl, {"MfrTelCtl", "MFR_TEL_CTL", "", 262143, 0, 1073741823, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Telemetry control"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrTelWinSz, {"MfrTelWinSz", "MFR_TEL_WIN_SZ", "", 0, 0, 1073741823, 1, 0, 0, CommonDataModel::TelemetryWindow, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Telemetry window size"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPwmRestartMask, {"MfrPwmRestartMask", "MFR_PWM_RESTART_MASK", "", 0, 0, 16383, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PWM_RESTART_MASK"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPwmRestartMask1, {"MfrPwmRestartMask1", "MFR_PWM_RESTART_MASK1", "", 0, 0, 16383, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PWM_RESTART_MASK1"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlTsel, {"MfrPctlTsel", "MFR_PCTL_TSEL", "", 2, 0, 7, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_TSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlTsels, {"MfrPctlTsels", "MFR_PCTL_TSELS", "", 5, 0, 7, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_TSELS"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlEn, {"MfrPctlEn", "MFR_PCTL_EN", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_EN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlLsmode, {"MfrPctlLsmode", "MFR_PCTL_LSMODE", "", 1, 0, 1, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_LSMODE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlDiode, {"MfrPctlDiode", "MFR_PCTL_DIODE", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_DIODE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlIirSel, {"MfrPctlIirSel", "MFR_PCTL_IIR_SEL", "", 0, 0, 7, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_IIR_SEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlDcShift, {"MfrPctlDcShift", "MFR_PCTL_DC_SHIFT", "", 0, 0, 7, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_DC_SHIFT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlDimode, {"MfrPctlDimode", "MFR_PCTL_DIMODE", "", 4, 0, 7, 1, 0, 0, CommonDataModel::FpgaDefault, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_DIMODE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlRsmask, {"MfrPctlRsmask", "MFR_PCTL_RSMASK", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_RSMASK"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlDcminsat, {"MfrPctlDcminsat", "MFR_PCTL_DCMINSAT", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_DCMINSAT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlDcmaxsat, {"MfrPctlDcmaxsat", "MFR_PCTL_DCMAXSAT", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_DCMAXSAT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlDcminien, {"MfrPctlDcminien", "MFR_PCTL_DCMINIEN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_DCMINIEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctlDcmaxien, {"MfrPctlDcmaxien", "MFR_PCTL_DCMAXIEN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PCTL_DCMAXIEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlTsel, {"MfrIctlTsel", "MFR_ICTL_TSEL", "", 1, 0, 7, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_TSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlFrbit, {"MfrIctlFrbit", "MFR_ICTL_FRBIT", "", 0, 0, 4, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_FRBIT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlMode, {"MfrIctlMode", "MFR_ICTL_MODE", "", 1, 0, 3, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_MODE"), &kMfrIctlModeOptions, nullptr, 0}},
    {&CommonDataModel::MfrIctlSSDetDis, {"MfrIctlSSDetDis", "MFR_ICTL_SSDETDIS", "", 0, 0, 7, 1, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_SSDETDIS"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlTSDetSel, {"MfrIctlTSDetSel", "MFR_ICTL_TSDETSEL", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_TSDETSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlIsatMinIen, {"MfrIctlIsatMinIen", "MFR_ICTL_ISAT_MIN_IEN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_ISAT_MIN_IEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlIsatMaxIen, {"MfrIctlIsatMaxIen", "MFR_ICTL_ISAT_MAX_IEN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_ISAT_MAX_IEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlSsen, {"MfrIctlSsen", "MFR_ICTL_SSEN", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_SSEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlDcmtrig, {"MfrIctlDcmtrig", "MFR_ICTL_DCMTRIG", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_DCMTRIG"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlDcmtrigpnd, {"MfrIctlDcmtrigpnd", "MFR_ICTL_DCMTRIGPND", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_DCMTRIGPND"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlKpnlSEn, {"MfrIctlKpnlSEn", "MFR_ICTL_KPNLSEN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_KPNLSEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrIctlKpnlMEn, {"MfrIctlKpnlMEn", "MFR_ICTL_KPNLMEN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_ICTL_KPNLMEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPSVrefMonEn, {"MfrPSVrefMonEn", "MFR_PS_VREF_MON_EN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PS_VREF_MON_EN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPSModeFltOtEn, {"MfrPSModeFltOtEn", "MFR_PS_MODE_FLT_OT_EN", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for MFR_PS_MODE_FLT_OT_EN"), nullptr, nullptr, 0}},
    {&CommonDataModel::PmBusDisable, {"PmBusDisable", "PmBusDisable", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if you want PMBus operation to be disabled (cannot be undone if programmed)"), nullptr, nullptr, 0}},
    {&CommonDataModel::DrvNotRdyEn, {"DrvNotRdyEn", "DrvNotRdyEn", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if you want the 'driver no ready' feature enabled"), nullptr, nullptr, 0}},
    {&CommonDataModel::CbcBal0, {"CbcBal0", "CbcBal0", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check this if you CBCs to balance against phase 0"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kMatlabRows[] = {
    {&CommonDataModel::MfrIoutRdFactor, {"MfrIoutRdFactor", "MFR_IOUT_RD_FACTOR", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Firmware Scaling Factor for PMBus IOUT Readout's (register format) (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::IlimitFactor, {"IlimitFactor", "ILIMIT_FACTOR", "", 0, 0, 100, 8, 6, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "GUI Scaling Factor for Current Limits (real value) (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::DutycycleFactor, {"DutycycleFactor", "DUTYCYCLE_FACTOR", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Scaling Factor for the Dutycycle Min/Max Value (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::RestartFactor, {"RestartFactor", "RESTART_FACTOR", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Scaling Factor for the PWM Restart Value (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MatlabFreqCalcError, {"MatlabFreqCalcError", "IOUT, Switching Frequency, DCR Status", "", 0, 0, 0, 0, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::FreqCalcErrorText, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Status of combination of IOUT, Switching Frequency, DCR values"), nullptr, "", 0}},
    {&CommonDataModel::MfrVinffNom, {"MfrVinffNom", "MFR_VINFF_NOM", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Vin_nominal/Vin_max Ratio (register format)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrVinffK, {"MfrVinffK", "MFR_VINFF_K", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Low Pass Filter Pole Scaling Coefficient"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPwmCotNs, {"MfrPwmCotNs", "MFR_PWM_COT_NS", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "On-Time for COT (ns)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDcmPwmCot, {"MfrDcmPwmCot", "MFR_DCM_PWM_COT", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "On-Time for COT (register format)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDcmOffset, {"MfrDcmOffset", "MFR_DCM_OFFSET", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Offset in COT (mV)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrAdcmDcmOffset, {"MfrAdcmDcmOffset", "MFR_ADCM_DCM_OFFSET", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Offset in COT (register format)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDcmDcotBlk, {"MfrDcmDcotBlk", "MFR_DCM_DCOT_BLK", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Blanking timein COT (register format)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrVtscalf, {"MfrVtscalf", "MFR_VTSCALF", "", 0, 0, 65535, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Scaling factor for Vtrack Mode (register format)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrRealLowerRes, {"MfrRealLowerRes", "MfrRealLowerRes", "", 0, 0, 30000, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "ISENSE_Divider Bottom Resistor Value in Ohms (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrRealTopRes, {"MfrRealTopRes", "MfrRealTopRes", "", 0, 0, 30000, 5, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "ISENSE_Divider Top Resistor Value in Ohms (from Matlab)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrActualIOutMax, {"MfrActualIOutMax", "MfrActualIOutMax", "", 0, 0, 1023, 1, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Actual IOUT Max in Amps (from Matlab)"), nullptr, nullptr, 0}},
};

const DeclRow<CapacitorGroup> kCapacitorGroupRows[] = {
    {&CapacitorGroup::Units, {"Units", " units", "", 1, 0, 100, 2, 0, 0, CommonDataModel::CapacitorStageDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 multiplier"), nullptr, nullptr, 0}},
    {&CapacitorGroup::Cx, {"Cx", " capacitance", "\u00B5F", 161, 0, 100000, 6, 0, 0, CommonDataModel::CapacitorStageDefault, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 capacitance (in microfarads)"), nullptr, nullptr, 0}},
    {&CapacitorGroup::Rx, {"Rx", " resistance", "\u00B5\u2126", 1300, 0, 30000, 5, 0, 0, CommonDataModel::CapacitorStageDefault, 2, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 resistance (in microohms)"), nullptr, nullptr, 0}},
    {&CapacitorGroup::CxTotal, {"CxTotal", " total capacitance", "\u00B5F", 0, 0, 10000000, 8, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Total capacitance for %1 (in microfarads)"), nullptr, nullptr, 0}},
    {&CapacitorGroup::RxTotal, {"RxTotal", " total resistance", "\u00B5\u2126", 0, 0, 3000000, 7, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Total resistance for %1 (in microohms)"), nullptr, nullptr, 0}},
};

const DeclRow<PlotSelection> kPlotSelectionRows[] = {
    {&PlotSelection::RootLocus, {"RootLocus", " Root Locus", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&PlotSelection::PIDParameters, {"PIDParameters", " PID Parameters", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&PlotSelection::Bode, {"Bode", " Bode Diagram", "", 1, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&PlotSelection::Nyquist, {"Nyquist", " Nyquist Diagram", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&PlotSelection::LoopCompensation, {"LoopCompensation", " Loop Compensator", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&PlotSelection::ExpertDiagrams, {"ExpertDiagrams", " Expert Diagrams", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
};

const DeclRow<CompensatorTargets> kTargetRows[] = {
    {&CompensatorTargets::FCross, {"FCross", " Crossover Freq. In", "kHz", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Crossover Frequency"), nullptr, nullptr, 0}},
    {&CompensatorTargets::FCrsTyp, {"FCrsTyp", " Crossover Freq. Typ.", "kHz", 0, 0, 900, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Crossover automatic value"), nullptr, nullptr, 0}},
    {&CompensatorTargets::FCrsTol, {"FCrsTol", " Crossover Freq. Tol.", "kHz", 10, 0, 900, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Crossover tolerance"), nullptr, nullptr, 0}},
    {&CompensatorTargets::FNatTyp, {"FNatTyp", " Natural Freq. Typ.", "", 1.5, 0, 900, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Natural type"), nullptr, nullptr, 0}},
    {&CompensatorTargets::FNatTol, {"FNatTol", " Natural Freq. Tol.", "", 1, 0, 900, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Natural tolerance"), nullptr, nullptr, 0}},
    {&CompensatorTargets::FNatRes, {"FNatRes", " Natural Freq. Res.", "", 0.1, 0, 900, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Natural resistance"), nullptr, nullptr, 0}},
    {&CompensatorTargets::DampTyp, {"DampTyp", " Damping", "", 0.71, 0, 1, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Damping"), nullptr, nullptr, 0}},
    {&CompensatorTargets::DampTol, {"DampTol", " Damping Tol.", "", 0.1, 0, 1, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Damping tolerance"), nullptr, nullptr, 0}},
    {&CompensatorTargets::DampRes, {"DampRes", " Damping Res.", "", 0, 0, 1, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Damping resistance"), nullptr, nullptr, 0}},
    {&CompensatorTargets::DomTyp, {"DomTyp", " Dominance Typ.", "", 5.5, 0, 100, 3, 3, DeclFlag::UC, CommonDataModel::TransientDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Dominance type"), nullptr, nullptr, 0}},
    {&CompensatorTargets::DomTol, {"DomTol", " Dominance Tol.", "", 5, 0, 100, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Dominance tolerance"), nullptr, nullptr, 0}},
    {&CompensatorTargets::DomRes, {"DomRes", " Dominance Res.", "", 1, 0, 100, 3, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Dominance resistance"), nullptr, nullptr, 0}},
    {&CompensatorTargets::GMmin, {"GMmin", " GM min", "dB", 10, 0, 100, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Minimum Gain Margin"), nullptr, nullptr, 0}},
    {&CompensatorTargets::PMmin, {"PMmin", " PM min", "\u00B0", 55, 0, 90, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Minimum Phase Margin"), nullptr, nullptr, 0}},
    {&CompensatorTargets::RegTypeRobust, {"RegTypeRobust", " Reg. Type", "", 1, 0, 0, 0, 0, DeclFlag::UC, CommonDataModel::TransientDefault, 2, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Reg Type robust ?"), &kRegTypeRobustOptions, nullptr, 0}},
    {&CompensatorTargets::AutoFCross, {"AutoFCross", " Automatic Crossover", "", 0, 0, 0, 0, 0, DeclFlag::UC, CommonDataModel::AutoFCrossDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Automatic Crossover Frequency"), nullptr, nullptr, 0}},
    {&CompensatorTargets::WnMin, {"WnMin", " Wn min", "", 1, 1, 100, 4, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Voltage Loop Bandwidth (min value)"), nullptr, nullptr, 0}},
    {&CompensatorTargets::WnMax, {"WnMax", " Wn max", "", 25, 1, 100, 4, 2, DeclFlag::UC, CommonDataModel::TransientDefault, 1, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Voltage Loop Bandwidth (max value)"), nullptr, nullptr, 0}},
    {&CompensatorTargets::WnRes, {"WnRes", " Wn res", "", 10, 1, 100, 3, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Voltage Loop Bandwidth (resolution)"), nullptr, nullptr, 0}},
    {&CompensatorTargets::Wc0Min, {"Wc0Min", " Wc0 min", "", 0.8, 0, 1, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Low Frequency Zero Controller (min value)"), nullptr, nullptr, 0}},
    {&CompensatorTargets::Wc0Max, {"Wc0Max", " Wc0 max", "", 1, 0, 1, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Low Frequency Zero Controller (max value)"), nullptr, nullptr, 0}},
    {&CompensatorTargets::Wc0Res, {"Wc0Res", " Wc0 res", "", 0.1, 0.01, 1, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Low Frequency Zero Controller (resolution)"), nullptr, nullptr, 0}},
    {&CompensatorTargets::PMMax, {"PMMax", " PM max", "\u00B0", -1, 0, 90, 3, 2, DeclFlag::UC, CommonDataModel::PMMaxDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Phase Margin (max value)"), nullptr, nullptr, 0}},
    {&CompensatorTargets::PMRes, {"PMRes", " PM res", "\u00B0", 2.5, 0.01, 50, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Phase Margin (resolution)"), nullptr, nullptr, 0}},
};

const DeclRow<CompensatorRecord> kCoefficientRows[] = {
    {&CompensatorRecord::SwFreq, {"SwFreq", " SwFreq", "Hz", 0, 0, 1000000000, 3, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Switching frequency"), nullptr, nullptr, 0}},
    {&CompensatorRecord::Phase, {"Phase", " Phase Margin", "\u00B0", 0, 0, 1000000000, 9, 2, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Phase margin"), nullptr, nullptr, 0}},
    {&CompensatorRecord::Gain, {"Gain", " Gain Margin", "dB", 0, 0, 1000000000, 9, 2, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Gain margin"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FCross, {"FCross", " Crossover Freq.", "Hz", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Crossover frequency"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FCrit, {"FCrit", " Critical Freq.", "Hz", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Critical frequency"), nullptr, nullptr, 0}},
    {&CompensatorRecord::MatlabCompCalcError, {"MatlabCompCalcError", " Compensation Status", "", 0, 0, 0, 0, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::CompCalcErrorText, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Status of %1 Compensation values"), nullptr, "uninitialized", 0}},
    {&CompensatorRecord::KP, {"KP", " KP", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 KP coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::KI, {"KI", " KI", "", 0, 0, 1000000000, 9, 4, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 KI coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::KD, {"KD", " KD", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 KD coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FD, {"FD", " FD", "Hz", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FD frequency"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FD2, {"FD2", " FD2", "Hz", 0, 0, -1, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FD2 frequency"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FNC, {"FNC", " FNC", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FNC coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::QC, {"QC", " QC", "", 0, 0, 1000000000, 9, 4, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 QC coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::K, {"K", " K", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 K coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FZ1, {"FZ1", " FZ1", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FZ1 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FZ2, {"FZ2", " FZ2", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FZ2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKP, {"RegKP", " KP (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKI, {"RegKI", " KI (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKD, {"RegKD", " KD (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegTD1, {"RegTD1", " TD1 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegTD2, {"RegTD2", " TD2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnl0, {"RegKpnl0", " Kpnl0 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnl1, {"RegKpnl1", " Kpnl1 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnl2, {"RegKpnl2", " Kpnl2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnl3, {"RegKpnl3", " Kpnl3 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::KP_2, {"KP_2", " KP_2", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 KP_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::KI_2, {"KI_2", " KI_2", "", 0, 0, 1000000000, 9, 4, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 KI_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::KD_2, {"KD_2", " KD_2", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 KD_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FD_2, {"FD_2", " FD_2", "Hz", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FD_2 frequency"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FD2_2, {"FD2_2", " FD2_2", "Hz", 0, 0, -1, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FD2_2 frequency"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FNC_2, {"FNC_2", " FNC_2", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FNC_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::QC_2, {"QC_2", " QC_2", "", 0, 0, 1000000000, 9, 4, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 QC_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::K_2, {"K_2", " K_2", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 K_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FZ1_2, {"FZ1_2", " FZ1_2", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FZ1_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::FZ2_2, {"FZ2_2", " FZ2_2", "", 0, 0, 1000000000, 9, 3, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 FZ2_2 coefficient"), nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKP_2, {"RegKP_2", " KP_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKI_2, {"RegKI_2", " KI_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKD_2, {"RegKD_2", " KD_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegTD1_2, {"RegTD1_2", " TD1_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegTD2_2, {"RegTD2_2", " TD2_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnlm0, {"RegKpnlm0", " Kpnlm0 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnlm1, {"RegKpnlm1", " Kpnlm1 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnlm2, {"RegKpnlm2", " Kpnlm2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::RegKpnlm3, {"RegKpnlm3", " Kpnlm3 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::Scaler, {"Scaler", " Scaler", "", 0, 0, 1000000000, 4, 2, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegKP, {"ScaledRegKP", " Scaled KP (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegKI, {"ScaledRegKI", " Scaled KI (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegKD, {"ScaledRegKD", " Scaled KD (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegTD1, {"ScaledRegTD1", " Scaled TD1 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegTD2, {"ScaledRegTD2", " Scaled TD2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegKP_2, {"ScaledRegKP_2", " Scaled KP_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegKI_2, {"ScaledRegKI_2", " Scaled KI_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegKD_2, {"ScaledRegKD_2", " Scaled KD_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegTD1_2, {"ScaledRegTD1_2", " Scaled TD1_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
    {&CompensatorRecord::ScaledRegTD2_2, {"ScaledRegTD2_2", " Scaled TD2_2 (register format)", "", 0, 0, 1000000000, 9, 0, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, "", nullptr, nullptr, 0}},
};

const DeclRow<SCompComp> kCompensatorSettingRows[] = {
    {&SCompComp::ATREnable, {"ATREnable", QT_TRANSLATE_NOOP("CommonDataModel", "%1 Enable SCR"), "", 1, 0, 0, 0, 0, DeclFlag::UC | DeclFlag::NameTemplate, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Check this to enable SCR operation"), nullptr, nullptr, 0}},
    {&SCompComp::ATRThresh, {"ATRThresh", QT_TRANSLATE_NOOP("CommonDataModel", "%1 SCR Threshold"), "%", 2.74, 0, 100, 3, 2, DeclFlag::UC | DeclFlag::NameTemplate, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Enter here the SCR threshold ratio (WRT switching cycle)"), nullptr, nullptr, 0}},
    {&SCompComp::NLPEnable, {"NLPEnable", " Enable non-Linear PID", "", 1, 0, 0, 0, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Check this to enable non-Linear PID"), nullptr, nullptr, 0}},
    {&SCompComp::SSScaling, {"SSScaling", " Enable Steady State scaling", "", 0, 0, 0, 0, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Check this to enable Steady State scaling"), nullptr, nullptr, 0}},
    {&SCompComp::TrzDetect, {"TrzDetect", " Transient Detection Control", "", 4, 0, 127, 3, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Enter here the transient detection control"), nullptr, nullptr, 0}},
    {&SCompComp::BrkCalcDef, {"BrkCalcDef", " Active-Break Calculated Default", "A", 0, -100, 100, 3, 2, DeclFlag::RO | DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, The Active-Break calculated default value"), nullptr, nullptr, 0}},
    {&SCompComp::BrkForced, {"BrkForced", " Active-Break Forced", "A", 0, -100, 100, 3, 2, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Enter here the Active-Break forced value"), nullptr, nullptr, 0}},
    {&SCompComp::BrkEnable, {"BrkEnable", " Enable Active-Break", "", 1, 0, 0, 0, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Check this to enable the Active-Break function"), nullptr, nullptr, 0}},
    {&SCompComp::TscItsc, {"TscItsc", " TscItsc", "", 8, 0, 127, 3, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Enter here the value for TSC ITSC field"), nullptr, nullptr, 0}},
    {&SCompComp::TscItsm, {"TscItsm", " TscItsm", "", 0, 0, 0, 0, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1, Enter here the value for TSC ITSM field"), nullptr, nullptr, 0}},
    {&SCompComp::AvpEnable, {"AvpEnable", " AvpEnable", "", 0, 0, 0, 0, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Check this to enable Adaptive Voltage Positioning"), nullptr, nullptr, 0}},
    {&SCompComp::AvpRll, {"AvpRll", " Avp RLL", "\u00B5\u2126", 0, 0, 15000, 5, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 Enter here the resistance value of the AVP load line (in microohms)"), nullptr, nullptr, 0}},
    {&SCompComp::MfrAvpRll, {"MfrAvpRll", " Avp RLL (register format)", "", 0, 0, 32768, 9, 0, DeclFlag::UC, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "%1 The AVP RLL value (register format)"), nullptr, nullptr, 0}},
};

const DeclRow<ProtectionEvent> kProtectionEventRows[] = {
    {&ProtectionEvent::hasEvent, {"hasEvent", " Event", "", 0, 0, 0, 0, 0, 0, CommonDataModel::FaultSwitch, 2, QT_TRANSLATE_NOOP("CommonDataModel", "Check to enable Event for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::WarnPct, {"WarnPct", " warning threshold percent", "", -1, -1, -1, -1, -1, 0, CommonDataModel::FaultThreshold, 2, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 warning threshold (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&ProtectionEvent::Warn, {"Warn", " warning threshold", "", -1, -1, -1, -1, -1, 0, CommonDataModel::FaultThreshold, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 warning threshold (in %2)"), nullptr, nullptr, 0}},
    {&ProtectionEvent::hasWarn, {"hasWarn", " warning", "", 0, 0, 0, 0, 0, 0, CommonDataModel::FaultSwitch, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check to enable SMBusAlert on %1 warning"), nullptr, nullptr, 0}},
    {&ProtectionEvent::FaultPct, {"FaultPct", " fault threshold percent", "", -1, -1, -1, -1, -1, 0, CommonDataModel::FaultThreshold, 3, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 fault threshold (as an absolute percent of the nominal value)"), nullptr, nullptr, 0}},
    {&ProtectionEvent::Fault, {"Fault", " fault threshold", "", -1, -1, -1, -1, -1, 0, CommonDataModel::FaultThreshold, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 fault threshold (in %2)"), nullptr, nullptr, 0}},
    {&ProtectionEvent::hasFault, {"hasFault", " fault", "", 0, 0, 0, 0, 0, 0, CommonDataModel::FaultSwitch, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Check to enable SMBusAlert on %1 fault"), nullptr, nullptr, 0}},
    {&ProtectionEvent::Delay, {"Delay", " delay", "ms", 0, 0, -1, 3, 4, 0, CommonDataModel::FaultDelay, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 delay (in milliseconds)"), nullptr, nullptr, 0}},
    {&ProtectionEvent::DelayRetryMultiplier, {"DelayRetryMultiplier", " retry delay multiplier", "", -1, 0, -1, -1, -1, DeclFlag::RO, CommonDataModel::FaultRetryMultiplier, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 retry delay multiplier"), nullptr, nullptr, 0}},
    {&ProtectionEvent::DelayRetry, {"DelayRetry", " retry delay", "ms", 0, 0, -1, 5, 4, 0, CommonDataModel::FaultRetryDelay, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here %1 retry delay (in milliseconds)"), nullptr, nullptr, 0}},
    {&ProtectionEvent::Retries, {"Retries", " retries", "", -1, 0, 7, 1, 0, 0, CommonDataModel::FaultSetting, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Select the retries for %1"), &kRetriesOptions, nullptr, 0}},
    {&ProtectionEvent::Response, {"Response", " response", "", -1, 0, 2, 1, 0, 0, CommonDataModel::FaultSetting, 1, QT_TRANSLATE_NOOP("CommonDataModel", "Select the shutdown response for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::hasFilter, {"hasFilter", " filter", "", 1, 0, 0, 0, 0, DeclFlag::Filter, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check to enable filter for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::hasHiz, {"hasHiz", " HiZ", "", 1, 0, 0, 0, 0, DeclFlag::Filter, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Check to enable HiZ for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::Filter, {"Filter", " filter type", "", -1, 0, 2, 1, 0, DeclFlag::Filter, CommonDataModel::FaultSetting, 2, QT_TRANSLATE_NOOP("CommonDataModel", "Select the filter for %1"), &kFilterOptions, nullptr, 0}},
    {&ProtectionEvent::FilterSamplingRate, {"FilterSamplingRate", " filter sampling rate", "", -1, 0, 255, 1, 0, DeclFlag::Filter, CommonDataModel::FaultSetting, 3, QT_TRANSLATE_NOOP("CommonDataModel", "Select the filter sampling rate for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::FilterThreshold, {"FilterThreshold", " filter threshold", "", -1, 0, 7, 1, 0, DeclFlag::Filter, CommonDataModel::FaultSetting, 4, QT_TRANSLATE_NOOP("CommonDataModel", "Select the filter threshold for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayScaled, {"CalcDelayScaled", " delay scaled", "", 0, 0, 7, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated delay scaled for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcFaultResponse, {"CalcFaultResponse", " fault response", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated fault response for %1"), nullptr, "0x0000", 4}},
    {&ProtectionEvent::ResponseText, {"ResponseText", " text", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Response description for %1"), nullptr, "", 0}},
    {&ProtectionEvent::CalcDelayMs, {"CalcDelayMs", " delay time", "ms", 0, 0, 9999, 6, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated delay in milliseconds for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayUnit, {"CalcDelayUnit", " delay unit", "", 0, -1, 1, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated delay unit to be used for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayUnitMs, {"CalcDelayUnitMs", " delay unit time", "ms", 0, 0, 9999, 6, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated unit delay in milliseconds for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalceDelayUnitMsName, {"CalceDelayUnitMsName", " delay unit Ms name", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated unit delay in milliseconds field name for %1"), nullptr, "", 0}},
    {&ProtectionEvent::CalcDelayNumUnits, {"CalcDelayNumUnits", " number of units", "", 0, 0, 999, 6, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated how many of these units are required for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayScaler, {"CalcDelayScaler", " delay scaler", "", 0, 0, 31, 2, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated delay scaler for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayNumUnitsA, {"CalcDelayNumUnitsA", " actual number of units", "", 0, 0, 999, 6, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated how many of these units will the firmware use for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayMsApprox, {"CalcDelayMsApprox", " approx delay time", "ms", 0, 0, 9999, 6, 3, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated approximate delay that we will achieve in milliseconds for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayRtyScaler, {"CalcDelayRtyScaler", " delay retry scaler", "", 0, 0, 3, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated retry delay scaler for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayFltScaler, {"CalcDelayFltScaler", " delay fault scaler", "", 0, 0, 7, 1, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated fault delay scaler for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayRtyMsF, {"CalcDelayRtyMsF", " approx retry time", "ms", 0, 0, 7000, 4, 2, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated approximate retry delay that we will achieve in milliseconds for %1"), nullptr, nullptr, 0}},
    {&ProtectionEvent::CalcDelayFltMsF, {"CalcDelayFltMsF", " approx fault time", "ms", 0, 0, 17500, 5, 2, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Calculated approximate fault delay that we will achieve in milliseconds for %1"), nullptr, nullptr, 0}},
};

const DeclRow<IoutCalRecord> kIoutCalRows[] = {
    {&IoutCalRecord::Gain, {"IOutCalGain%1", "IOUT Gain Correction Factor %1", "", 0, 0, 1.99, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Phase %1, the Current Sense gain correction factor"), nullptr, nullptr, 0}},
    {&IoutCalRecord::GainLv, {"IOutCalGainLv%1", "IOUT Gain Correction Factor Low VIn %1", "", 0, 0, 1.99, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Phase %1, the Current Sense gain correction factor for Low VIn"), nullptr, nullptr, 0}},
    {&IoutCalRecord::Offset, {"IOutCalOffset%1", "IOUT Offset Correction Factor %1", "", 0, -100, 100, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Phase %1, the Current Sense offset correction factor"), nullptr, nullptr, 0}},
    {&IoutCalRecord::OffsetLv, {"IOutCalOffsetLv%1", "IOUT Offset Correction Factor Low VIn %1", "", 0, -100, 100, 1, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Phase %1, the Current Sense offset correction factor for Low VIn"), nullptr, nullptr, 0}},
};

const DeclCells kResistorCells[] = {
    {"HkAdcE8Resistor%1", "HkAdc E8 Resistor %1", "k\u2126", -1, 0, 100, 6, 3, DeclFlag::RO, CommonDataModel::ResistorDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for HkAdcE8Resistor%1"), nullptr, nullptr, 0},
    {"HkAdcE12Resistor%1", "HkAdc E12 Resistor %1", "k\u2126", -1, 0, 100, 6, 3, DeclFlag::RO, CommonDataModel::ResistorDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for HkAdcE12Resistor%1"), nullptr, nullptr, 0},
    {"HkAdcE96Resistor%1", "HkAdc E96 Resistor %1", "k\u2126", -1, 0, 100, 6, 3, DeclFlag::RO, CommonDataModel::ResistorDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for HkAdcE96Resistor%1"), nullptr, nullptr, 0},
};

const DeclCells kExtTempOffsetCells = {"ExtTempOff%1", "Ext. Temperature Offset %1", "mV", 0, 0, 2880, 3, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Phase %1, nominal voltage of the external temperature element at 25 C (in milliVolts)"), nullptr, nullptr, 0};

// One element of each pin-strap array; %1 is the row (or compensator) index.
const DeclCells kPinStrapCells[PinStrapArrayCount] = {
    {"VOutCmd%1", "VOut Command %1", "V", 0, -1, -1, -1, -1, 0, CommonDataModel::PinStrapCommandDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for VOut Command %1 (in Volts)"), nullptr, nullptr, 0},
    {"VOutCmdPct%1", "VOut Command Percent %1", "%", 0, 0, -1, 5, 2, 0, CommonDataModel::PinStrapPercentDefault, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for VOut Command Percent %1 (as an absolute percent of the nominal value)"), nullptr, nullptr, 0},
    {"VOutCmdInfo%1", "VOut Command Information %1", "", 0, 0, 0, 0, 0, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Information associated with VOut Command %1"), nullptr, "", 0},
    {"CompSelection%1", "Compensator selection %1", "", 0, -1, -1, 1, 0, 0, CommonDataModel::PinStrapCompSelection, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for compensator selection %1"), nullptr, nullptr, 0},
    {"CompScaling%1", "Compensator scaling %1", "", 1, 0, 10, 6, 3, 0, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Enter here the value for Compensator scaler %1"), nullptr, nullptr, 0},
    {"CompIsUsed%1", "Compensator is used %1", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Indicates whether compensator %1 is used or not (internally calculated)"), nullptr, nullptr, 0},
    {"CompIsEmpty%1", "Compensator is empty %1", "", 0, 0, 0, 0, 0, DeclFlag::RO, CommonDataModel::NoHook, 0, QT_TRANSLATE_NOOP("CommonDataModel", "Indicates whether compensator %1 is empty or not (internally calculated)"), nullptr, nullptr, 0},
};

// clang-format on

const DeclKind kPinStrapKinds[PinStrapArrayCount] = { DeclKind::Double, DeclKind::Double,
    DeclKind::String, DeclKind::Double, DeclKind::Double, DeclKind::Boolean, DeclKind::Boolean };

const int kE8Ohms[] = { 0, 1500, 3300, 5600, 8200, 12000, 15000, 22000 };
const int kE12Ohms[] = { 0, 680, 1200, 1800, 2700, 3900, 4700, 5600, 6800, 8200, 10000, 12000,
    15000, 18000, 22000, 27000 };
const int kE96Ohms[] = { 0, 392, 576, 787, 1000, 1240, 1500, 1780, 2100, 2430, 2800, 3240, 3740,
    4220, 4750, 5360, 6040, 6810, 7680, 8660, 9530, 10500, 11800, 13000, 14300, 15800, 17400, 19100,
    21000, 23200 };

const StageDefaults kStageDefaults[] = { { 1, 161, 1300 }, { 1, 78, 1900 } };
const StageDefaults kLaterStageDefaults = { 0, 0, 0 };

const double kTransientDefaults[] = { 7.5, 50, 0 };

const char* const kSectionNames[sectionCount]
    = { "Top", "Power Stage", "Pin", "Compensation", "Configuration", "Protection",
          "Control && Program", "Status && Monitor", "Firmware", "Matlab" };

// clang-format off
const DeclOption kResistorTypeItems[] = {
    {"E8", 2},
    {"E12", 0},
    {"E96", 1},
};
// clang-format on

} // namespace

const DeclOptionList resistorTypeOptions = { kResistorTypeItems, 3, false, nullptr };

const char* sectionName(int section)
{
    return kSectionNames[section];
}

void declareSection(int section, CommonDataModel& model, DeclContext& context)
{
    switch (section) {
    case 0:
        DeclarationEngine::declare(model, kTopRows, context);
        break;
    case 1:
        DeclarationEngine::declare(model, kPowerStageRows, context);
        break;
    case 2:
        DeclarationEngine::declare(model, kPinRows, context);
        break;
    case 3:
        DeclarationEngine::declare(model, kCompensationRows, context);
        break;
    case 4:
        DeclarationEngine::declare(model, kConfigurationRows, context);
        break;
    case 5:
        DeclarationEngine::declare(model, kProtectionRows, context);
        break;
    case 6:
        DeclarationEngine::declare(model, kControlProgramRows, context);
        break;
    case 7:
        DeclarationEngine::declare(model, kStatusMonitorRows, context);
        break;
    case 8:
        DeclarationEngine::declare(model, kFirmwareRows, context);
        break;
    case 9:
        DeclarationEngine::declare(model, kMatlabRows, context);
        break;
    default:
        break;
    }
}

void declareCapacitorGroup(CapacitorGroup& group, DeclContext& context)
{
    DeclarationEngine::declare(group, kCapacitorGroupRows, context);
}

void declarePlotSelection(PlotSelection& selection, DeclContext& context)
{
    DeclarationEngine::declare(selection, kPlotSelectionRows, context);
}

void declareTargets(CompensatorTargets& targets, DeclContext& context)
{
    DeclarationEngine::declare(targets, kTargetRows, context);
}

void declareCoefficients(CompensatorRecord& record, DeclContext& context)
{
    DeclarationEngine::declare(record, kCoefficientRows, context);
}

void declareCompensatorSettings(SCompComp& compensator, DeclContext& context)
{
    DeclarationEngine::declare(compensator, kCompensatorSettingRows, context);
}

void declareProtectionEvent(ProtectionEvent& event, DeclContext& context)
{
    DeclarationEngine::declare(event, kProtectionEventRows, context);
}

void declareIoutCalRecord(IoutCalRecord& record, DeclContext& context)
{
    DeclarationEngine::declare(record, kIoutCalRows, context);
}

void declareResistor(DMTDouble& value, int series, DeclContext& context)
{
    DeclarationEngine::declare(&value, DeclKind::Double, kResistorCells[series], context);
}

void declareExtTempOffset(DMTDouble& value, DeclContext& context)
{
    DeclarationEngine::declare(&value, DeclKind::Double, kExtTempOffsetCells, context);
}

void declarePinStrapElement(DMTValue& value, int array, DeclContext& context)
{
    DeclarationEngine::declare(&value, kPinStrapKinds[array], kPinStrapCells[array], context);
}

ResistorTable resistorTable(int series)
{
    switch (series) {
    case 0:
        return { kE8Ohms, int(sizeof(kE8Ohms) / sizeof(int)) };
    case 1:
        return { kE12Ohms, int(sizeof(kE12Ohms) / sizeof(int)) };
    case 2:
        return { kE96Ohms, int(sizeof(kE96Ohms) / sizeof(int)) };
    default:
        return { nullptr, 0 };
    }
}

StageDefaults stageDefaults(int stage)
{
    return stage >= 0 && stage < 2 ? kStageDefaults[stage] : kLaterStageDefaults;
}

double transientDefault(int which)
{
    return kTransientDefaults[which];
}

const FaultKind& faultKind(int event)
{
    return kFaultKinds[event];
}

DMTOptionList responseOptions(const FaultKind& kind)
{
    return DeclarationEngine::options(
        kind.overTemperature ? kResponseTOTOptions : kResponseOptions, "CommonDataModel");
}

} // namespace CommonDeclarations
