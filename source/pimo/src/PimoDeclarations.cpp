#include "PimoDeclarations.h"

#include "CommonDeclarations.h"
#include "Helpers.h"

#include <QCoreApplication>

// The declaration tables of the Pimo family. Each row is one value: member,
// key, name, units, default, minimum, maximum, sig, precision, flags, hook and
// its argument, description, options, default text and hex size. Where a row
// names a hook, the hook fills the cells that depend on other values (see
// PimoDataModel::PimoHook).

namespace PimoDeclarations {
namespace {

// clang-format off
const DeclOption kPGoodOcmItems[] = {
    {QT_TRANSLATE_NOOP("PimoDataModel", "Push Pull"), 0},
    {QT_TRANSLATE_NOOP("PimoDataModel", "Open Drain"), 1},
    {QT_TRANSLATE_NOOP("PimoDataModel", "Auto - PMBus addr"), 2},
};
const DeclOptionList kPGoodOcmOptions = {kPGoodOcmItems, 3, true, nullptr};

const DeclOption kVOutPinConfigItems[] = {
    {QT_TRANSLATE_NOOP("PimoDataModel", "Disabled"), 0},
    {QT_TRANSLATE_NOOP("PimoDataModel", "Enabled"), 1},
};
const DeclOptionList kVOutPinConfigOptions = {kVOutPinConfigItems, 2, true, nullptr};

const DeclOption kCompPinConfigItems[] = {
    {QT_TRANSLATE_NOOP("PimoDataModel", "Disabled"), 0},
    {QT_TRANSLATE_NOOP("PimoDataModel", "Enabled"), 2},
};
const DeclOptionList kCompPinConfigOptions = {kCompPinConfigItems, 2, true, nullptr};

const DeclOption kSyncControlItems[] = {
    {QT_TRANSLATE_NOOP("PimoDataModel", "Off"), 0},
    {QT_TRANSLATE_NOOP("PimoDataModel", "OUT"), -1},
    {QT_TRANSLATE_NOOP("PimoDataModel", "IN - Rising"), 3},
    {QT_TRANSLATE_NOOP("PimoDataModel", "IN - Falling"), 7},
};
const DeclOptionList kSyncControlOptions = {kSyncControlItems, 4, true, nullptr};

const DeclOption kGpioDpwmItems[] = {
    {"PWM0", 0},
    {"LSE0", 1},
    {"PWM1", 2},
    {"LSE1", 3},
};
const DeclOptionList kGpioDpwmOptions = {kGpioDpwmItems, 4, false, nullptr};

const DeclOption kPwmItems[] = {
    {QT_TRANSLATE_NOOP("PimoDataModel", "Default Driver"), 0},
    {QT_TRANSLATE_NOOP("PimoDataModel", "Tristate + weak pull down"), 1},
    {QT_TRANSLATE_NOOP("PimoDataModel", "Tristate Driver"), 3},
    {QT_TRANSLATE_NOOP("PimoDataModel", "Driver with PWM enabled"), 4},
    {QT_TRANSLATE_NOOP("PimoDataModel", "With tristate disable"), 8},
};
const DeclOptionList kPwmOptions = {kPwmItems, 5, true, nullptr};

const DeclOption kCurrentSenseTypeItems[] = {
    {"ISN RT3517", 1},
};
const DeclOptionList kCurrentSenseTypeOptions = {kCurrentSenseTypeItems, 1, false, nullptr};

const DeclOption kExpertCurrentSenseTypeItems[] = {
    {"DCR Sensing", 0},
    {"ISN RT3517", 1},
    {"ISN RT4938", 2},
};
const DeclOptionList kExpertCurrentSenseTypeOptions = {kExpertCurrentSenseTypeItems, 3, false, nullptr};

// The texts complete %1 with the code in hexadecimal.
const DeclOption kOperationItems[] = {
    {QT_TRANSLATE_NOOP("PimoDataModel", "%1   Immediate off w/o sequencing"), 0x00},
    {QT_TRANSLATE_NOOP("PimoDataModel", "%1   Soft off with sequencing"), 0x40},
    {QT_TRANSLATE_NOOP("PimoDataModel", "%1   On"), 0x80},
    {QT_TRANSLATE_NOOP("PimoDataModel", "%1   Margin Low w/o fault"), 0x94},
    {QT_TRANSLATE_NOOP("PimoDataModel", "%1   Margin Low with fault"), 0x98},
    {QT_TRANSLATE_NOOP("PimoDataModel", "%1   Margin High w/o fault"), 0xA4},
    {QT_TRANSLATE_NOOP("PimoDataModel", "%1   Margin High with fault"), 0xA8},
};

const DeclRow<CommonDataModel> kTopTrimRows[] = {
    {&CommonDataModel::TrimISNS0, {"TrimISNS0", "TrimISNS0", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the trimming value for ISNS0"), nullptr, "0x0818", 4}},
    {&CommonDataModel::TrimISNS1, {"TrimISNS1", "TrimISNS1", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the trimming value for ISNS1"), nullptr, "0x8728", 4}},
    {&CommonDataModel::TrimISNS2, {"TrimISNS2", "TrimISNS2", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the trimming value for ISNS2"), nullptr, "0x8728", 4}},
    {&CommonDataModel::TrimISNS3, {"TrimISNS3", "TrimISNS3", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the trimming value for ISNS3"), nullptr, "0x8728", 4}},
    {&CommonDataModel::ReconfigFreePct, {"ReconfigFreePct", "Reconfig Free Pct", "%", 0, 0, 100, 3, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "The remaining free space available to reconfigure the device"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kTopVOutRows[] = {
    {&CommonDataModel::VOutTrim, {"VOutTrim", "VOutTrim", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the VOut trim value"), nullptr, "0x0000", 4}},
    {&CommonDataModel::VOutCalOffset, {"VOutCalOffset", "VOut Offset Correction Factor", "mV", 0, -999, 999, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the VOut offset correction factor (in milliVolts)"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutCalGain, {"VOutCalGain", "VOut Cal Gain Factor", "", 1, 0.98, 1.02, 7, 6, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the VOut calibration gain factor"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kPinRows[] = {
    {&CommonDataModel::UsePSPercent, {"UsePSPercent", "Use Pin Strap Percentages", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Check this if using pin strap percentages"), nullptr, nullptr, 0}},
    {&CommonDataModel::PGoodOcm, {"PGoodOcm", "PGoodOcm", "", 2, 0, 2, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Select POK pin operation"), &kPGoodOcmOptions, nullptr, 0}},
    {&CommonDataModel::Config0ResistorType, {"Config0ResistorType", "Config0 Resistor Series", "", 0, 0, 2, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Select the resistor series to use on Config0"), &CommonDeclarations::resistorTypeOptions, nullptr, 0}},
    {&CommonDataModel::Config1ResistorType, {"Config1ResistorType", "Config1 Resistor Series", "", 0, 0, 2, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Select the resistor series to use on Config1"), &CommonDeclarations::resistorTypeOptions, nullptr, 0}},
    {&CommonDataModel::VOutPinConfig, {"VOutPinConfig", "VOut PIN Configuration", "", 0, 0, 2, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Select which pin will determine VOut"), &kVOutPinConfigOptions, nullptr, 0}},
    {&CommonDataModel::CompPinConfig, {"CompPinConfig", "Compensation PIN Configuration", "", 0, 0, 2, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Select which pin will determine Compensation"), &kCompPinConfigOptions, nullptr, 0}},
    {&CommonDataModel::Config0PinRows, {"Config0PinRows", "Config0 PIN Rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "The number of pin strapped Config0 rows"), nullptr, nullptr, 0}},
    {&CommonDataModel::Config1PinRows, {"Config1PinRows", "Config1 PIN Rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "The number of pin strapped Config1 rows"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutPinRows, {"VOutPinRows", "VOut PIN rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "The number of pin strapped VOut rows"), nullptr, nullptr, 0}},
    {&CommonDataModel::CompPinRows, {"CompPinRows", "Compensation PIN rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "The number of pin strapped compensator rows"), nullptr, nullptr, 0}},
    {&CommonDataModel::SummaryComps, {"SummaryComps", "SummaryComps", "", 0, 0, 0, 0, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Summary of overall compensator status"), nullptr, "", 0}},
    {&CommonDataModel::RTuneTuningFactor, {"RTuneTuningFactor", "RTune Tuning Factor", "", 0, 0, 5, 6, 3, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for the RTUNE tuning factor"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, PimoDataModel::ExpandPinStrapArrays, 0, "", nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kConfigurationRows[] = {
    {&CommonDataModel::VOutMarginHighPct, {"VOutMarginHighPct", "VOut margin high percent increase", "%", 10, 0, 50, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the VOUT percent increase when VOUT_MARGIN_HIGH command is in effect"), nullptr, nullptr, 0}},
    {&CommonDataModel::VOutMarginLowPct, {"VOutMarginLowPct", "VOut margin low percent decrease", "%", 10, 0, 50, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the VOUT percent decrease when VOUT_MARGIN_LOW command is in effect"), nullptr, nullptr, 0}},
    {&CommonDataModel::Operation, {"Operation", "Operation", "", 0, 0, 255, 3, 0, 0, PimoDataModel::OperationOptions, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the Operation mode used"), nullptr, nullptr, 0}},
    {&CommonDataModel::WriteProtect, {"WriteProtect", "Write protect", "", 0, 0, 1023, 5, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the Write Protect value"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceEnable, {"CurrentBalanceEnable", "Current balance enable", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller enable"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceLmtPos, {"CurrentBalanceLmtPos", "Current balance positive limit", "", 32767, 0, 32767, 5, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller positive limit"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceLmtNeg, {"CurrentBalanceLmtNeg", "Current balance negative limit", "", -32768, -32768, 0, 5, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller negative limit"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceGainCoeff, {"CurrentBalanceGainCoeff", "Current balance gain coefficient", "", 0, 0, 65535, 9, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller gain coefficient"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceKa1, {"CurrentBalanceKa1", "Current balance Ka1", "", 0, -65536, 65535, 9, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller Ka1"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceKa2, {"CurrentBalanceKa2", "Current balance Ka2", "", 0, -65536, 65535, 9, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller Ka2"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceKb1, {"CurrentBalanceKb1", "Current balance Kb1", "", 0, -65536, 65535, 9, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller Kb1"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalanceKb2, {"CurrentBalanceKb2", "Current balance Kb2", "", 0, -65536, 65535, 9, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance Controller Kb2"), nullptr, nullptr, 0}},
    {&CommonDataModel::CurrentBalancePdchs0Th, {"CurrentBalancePdchs0Th", "Current balance Pdchs0 threshold", "", 0, -65536, 65535, 9, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current Balance threshold that must be exceeded for the the CBC to become active"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhaseLpfEn, {"PhaseLpfEn", "Current sense low pass enable", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current sense, low pass filter enable"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhaseLpfFS, {"PhaseLpfFS", "Current sense low pass PWM sample", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current sense, low pass filter same as PWM switching"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhaseLpfSize, {"PhaseLpfSize", "Current sense low pass size", "", 10, 0, 10, 2, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Current sense, low pass filter sample size"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhmodeCfg, {"PhasePhmodeCfg", "Phase mode config", "", 4, 0, 5, 1, 0, 0, PimoDataModel::PhaseModeOptions, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase control, operational mode"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhaseUseLowPassPhen, {"PhaseUseLowPassPhen", "Phase use low pass enable", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase control, use long term instead of short term average current for enabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhaseUseLowPassPhdis, {"PhaseUseLowPassPhdis", "Phase use low pass disable", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase control, use long term instead of short term average current for disabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhaseNPhaseCfg, {"PhaseNPhaseCfg", "Phase mode number of phases", "", 3, 0, 3, 1, 0, 0, PimoDataModel::PhaseCountOptions, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase control, how many phases are present in this product"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhaseMaxAfeErr, {"PhaseMaxAfeErr", "Phase mode max afe error", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase control, sets the maximum AFE error before phases will be added"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhenTew, {"PhasePhenTew", "Phase event enable TEW", "", 15, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase event, time event window size for enabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhenEvTh, {"PhasePhenEvTh", "Phase event enable threshold", "", 15, 0, 15, 2, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase event, number of events in window for enabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhdisTew, {"PhasePhdisTew", "Phase event disable TEW", "", 15, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase event, time event window size for disabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhdisEvTh, {"PhasePhdisEvTh", "Phase event disable threshold", "", 15, 0, 15, 2, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase event, number of events in window for disabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhienTh, {"PhasePhienTh", "Phase current enable threshold", "A", 0, 0, -1, -1, -1, 0, PimoDataModel::NominalPlusOffset, CommonDataModel::RefIOut, QT_TRANSLATE_NOOP("PimoDataModel", "Phase current, threshold for enabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhidisTh, {"PhasePhidisTh", "Phase current disable threshold", "A", -3, 0, -1, -1, -1, 0, PimoDataModel::NominalPlusOffset, CommonDataModel::RefIOut, QT_TRANSLATE_NOOP("PimoDataModel", "Phase current, threshold for disabling second phase"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhblnk, {"PhasePhblnk", "Phase blanking counter", "", 1024, 0, 8191, 4, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase blanking, counter preventing second phase from being dropped for a defined time following second phase add"), nullptr, nullptr, 0}},
    {&CommonDataModel::PhasePhblnkClkSel, {"PhasePhblnkClkSel", "Phase blanking clock select", "", 0, 0, 1, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase blanking, clock select (0=ISense update rate, 1=48Mhz VRC clock)"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncControl, {"SyncControl", "Sync control", "", 0, -1, 7, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Sync control (off/rising/falling)"), &kSyncControlOptions, nullptr, 0}},
    {&CommonDataModel::SyncDco0, {"SyncDco0", "Sync force bit 0 of DCO", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Sync DCO 0"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncDbg, {"SyncDbg", "Sync debug mode enable", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Sync Dbg"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncKpCoeff, {"SyncKpCoeff", "Sync loop kp coefficient", "", 65535, 0, 65535, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Sync loop kp coefficient"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncKiCoeff, {"SyncKiCoeff", "Sync loop ki coefficient", "", 160, 0, 65535, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Sync loop ki coefficient"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncLmtMin, {"SyncLmtMin", "Sync range minimum", "", -32768, -32768, 32767, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Minimum limit on the Sync range"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncLmtMax, {"SyncLmtMax", "Sync range maximum", "", 32767, -32768, 32767, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Maximum limit on the Sync range"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncShift, {"SyncShift", "Sync loop phase shift", "", 11, 0, 131071, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Phase shift on the Sync loop"), nullptr, nullptr, 0}},
    {&CommonDataModel::SyncPsr, {"SyncPsr", "Sync PWM restart after error", "", 0, 0, 255, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "PWM sync after restart phase error saturation"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmPossible, {"DcmPossible", "DcmPossible", "", 0, 0, 0, 0, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, calculated value informing you whether DCM is possible in this configuration"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmIctlHwDcmEn, {"DcmIctlHwDcmEn", "DcmIctlHwDcmEn", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, enable hardware controlled DCM"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmIctlHwDcmSw, {"DcmIctlHwDcmSw", "DcmIctlHwDcmSw", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, force hardware controlled DCM without checking thresholds"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmAdcmOffset, {"DcmAdcmOffset", "DcmAdcmOffset", "", 0, 0, 1023, 5, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, DAC offset to reduce the target voltage value"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmAdcmExit, {"DcmAdcmExit", "DcmAdcmExit", "", 6, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, error threshold value to trigger an exit from DCM"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmAdcmExitEn, {"DcmAdcmExitEn", "DcmAdcmExitEn", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, enable the use of the error threshold to exit from DCM"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmAdcmRestartEn, {"DcmAdcmRestartEn", "DcmAdcmRestartEn", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, enable the use of the error threshold to trigger a restart"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmAdcmVTrackExitEn, {"DcmAdcmVTrackExitEn", "DcmAdcmVTrackExitEn", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, allow VTrack to exit DCM"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmAdcmExitEnSticky, {"DcmAdcmExitEnSticky", "DcmAdcmExitEnSticky", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, enable this to make the DCM exit-on-voltage-error flag sticky until DCM exited"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmAdcmSStateNReq, {"DcmAdcmSStateNReq", "DcmAdcmSStateNReq", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, allow DCM entry when in transient state"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmCotDcmBlk, {"DcmCotDcmBlk", "DcmCotDcmBlk", "ns", 0, 0, 5000, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, blanking counter size to aviod spurious restart when approaching the target value"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmFltLpEnter, {"DcmFltLpEnter", "DcmFltLpEnter", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, use the current measurement from the low pass filter to compare with ENTER threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmFltLpExit, {"DcmFltLpExit", "DcmFltLpExit", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, use the current measurement from the low pass filter to compare with EXIT threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmFltEnterEvent, {"DcmFltEnterEvent", "DcmFltEnterEvent", "", 15, 0, 15, 2, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, number of times the current should be below the ENTER threshold to enter DCM"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmFltExitEvent, {"DcmFltExitEvent", "DcmFltExitEvent", "", 15, 0, 15, 2, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, number of times the current should be above the EXIT threshold to eit DMCM"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmLmtEnter, {"DcmLmtEnter", "DcmLmtEnter", "A", 1.12, 0, -1, -1, -1, 0, PimoDataModel::UpToNominalMaximum, CommonDataModel::RefIOut, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, current ENTER threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmLmtExit, {"DcmLmtExit", "DcmLmtExit", "A", 2.53, 0, -1, -1, -1, 0, PimoDataModel::UpToNominalMaximum, CommonDataModel::RefIOut, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, current EXIT threshold"), nullptr, nullptr, 0}},
    {&CommonDataModel::DcmEntBlnk, {"DcmEntBlnk", "DcmEntBlnk", "", 1024, 0, 8191, 4, 0, 0, PimoDataModel::DcmOrder, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Dcm, counter preventing DCM from being entered for a defined period following DCM exit"), nullptr, nullptr, 0}},
    {&CommonDataModel::VinFfNom, {"VinFfNom", "VinFfNom", "", 0.337, 0, 2, 6, 6, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "VinFF, VIN nominal to VIN maximum ratio"), nullptr, nullptr, 0}},
    {&CommonDataModel::VinFfK, {"VinFfK", "VinFfK", "", 5, 0, 5, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "VinFF, scaling coefficient k for the 2^k pole of the VIN feed forward low pass filter"), nullptr, nullptr, 0}},
    {&CommonDataModel::VinFfDiv, {"VinFfDiv", "VinFfDiv", "", 0, 0, 0, 0, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "VinFF, divide HKADC trigger frequency by 2"), nullptr, nullptr, 0}},
    {&CommonDataModel::VinFfAdv, {"VinFfAdv", "VinFfAdv", "", 30, 0, 16383, 6, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "VinFF, advance sampling time"), nullptr, nullptr, 0}},
    {&CommonDataModel::VinFfDly, {"VinFfDly", "VinFfDly", "", 0, 0, 16383, 6, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "VinFF, delay sampling time"), nullptr, nullptr, 0}},
    {&CommonDataModel::VinFfIBufThreshold, {"VinFfIBufThreshold", "VinFfIBufThreshold", "", 5401, 0, 65535, 6, 0, 0, PimoDataModel::FeedForwardSwitch, 0, QT_TRANSLATE_NOOP("PimoDataModel", "VinFF, threshold for corrected duty cycle from VIN Feed Forward block"), nullptr, nullptr, 0}},
    {&CommonDataModel::VTrackTrackEn, {"VTrackTrackEn", "VTrackTrackEn", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "VTrack, enable analog VOUT tracking"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidDcmCtlEnter, {"SvidDcmCtlEnter", "SvidDcmCtlEnter", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, Dcm control, enter by Svid command"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidDcmCtlExit, {"SvidDcmCtlExit", "SvidDcmCtlExit", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, Dcm control, exit by Svid command"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0RailEnable, {"Svid0RailEnable", "Svid0RailEnable", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, rail 0, enable"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0RailAddress, {"Svid0RailAddress", "Svid0RailAddress", "", 0, 0, 15, 2, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, rail 0, address"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0RailExtension, {"Svid0RailExtension", "Svid0RailExtension", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, enable table extension to allow going below 1.52V"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0RailDacOffset, {"Svid0RailDacOffset", "Svid0RailDacOffset", "", 98, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, rail 0, DAC fixed offset "), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0RailSwControl, {"Svid0RailSwControl", "Svid0RailSwControl", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, rail 0, disable VRC control of SVID"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0RailReady, {"Svid0RailReady", "Svid0RailReady", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, rail 0, generate ready signal"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0RailSwAlert, {"Svid0RailSwAlert", "Svid0RailSwAlert", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, rail 0, generate alert signal"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0Vr0IccMax, {"Svid0Vr0IccMax", "Svid0Vr0IccMax", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, VR 0, maximum current supported"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0Vr0TempMax, {"Svid0Vr0TempMax", "Svid0Vr0TempMax", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, VR 0, maximum temperature supported"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0Vr0SrFast, {"Svid0Vr0SrFast", "Svid0Vr0SrFast", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, VR 0, slew rate fast value"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0Vr1SrSlow, {"Svid0Vr1SrSlow", "Svid0Vr1SrSlow", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, VR 1, slew rate slow value"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0Vr1VBoot, {"Svid0Vr1VBoot", "Svid0Vr1VBoot", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, VR 1, vboot voltage"), nullptr, nullptr, 0}},
    {&CommonDataModel::Svid0Vr2VOutMax, {"Svid0Vr2VOutMax", "Svid0Vr2VOutMax", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, VR 2, maximum VOut supported"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidCtrlEn, {"SvidCtrlEn", "SvidCtrlEn", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, enable SVID"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidCtrlIOEn, {"SvidCtrlIOEn", "SvidCtrlIOEn", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, enable IO"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidCtrlVR125, {"SvidCtrlVR125", "SvidCtrlVR125", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, enable VR12.5 mode"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidCtrlInterruptEn, {"SvidCtrlInterruptEn", "SvidCtrlInterruptEn", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, enable interrupts"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidCtrlAnyCmd, {"SvidCtrlAnyCmd", "SvidCtrlAnyCmd", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, enable setting of CMD_UPD bit of SVIDxSTATUS on any SVID command"), nullptr, nullptr, 0}},
    {&CommonDataModel::SvidCtrlDetectCnt, {"SvidCtrlDetectCnt", "SvidCtrlDetectCnt", "", 0, 0, 255, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Svid, the overflow value for the clock detector counter"), nullptr, nullptr, 0}},
    {&CommonDataModel::KlvVidEn, {"KlvVidEn", "KlvVidEn", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "KLV Vid interface, enable"), nullptr, nullptr, 0}},
    {&CommonDataModel::KlvVidFto, {"KlvVidFto", "KlvVidFto", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "KLV Vid interface, enable frame timeout"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kProtectionRows[] = {
    {&CommonDataModel::LowVInEnter, {"LowVInEnter", "Low VIn start", "V", 0, 0, -1, -1, -1, 0, PimoDataModel::UpToNominalMaximum, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the Low VIN enter range (in Volts). Values less than this are considered to be Low"), nullptr, nullptr, 0}},
    {&CommonDataModel::LowVInExit, {"LowVInExit", "Low VIn end", "V", 0, 0, -1, -1, -1, 0, PimoDataModel::UpToNominalMaximum, CommonDataModel::RefVIn, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the Low VIN exit range (in Volts). Values greater than this are considered not to be Low"), nullptr, nullptr, 0}},
    {&CommonDataModel::LowVInOTOffset, {"LowVInOTOffset", "Low VIn OT offset", "\u00B0C", 0, -99, 99, 4, 2, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the adjustment (in Celcius) to be applied to OT warning/faults when Low VIn detected"), nullptr, nullptr, 0}},
};

const DeclRow<CommonDataModel> kFirmwareRows[] = {
    {&CommonDataModel::MfrDrvCtlLsePol, {"MfrDrvCtlLsePol", "Driver Control: LSE Polarity - LSE active High/Low", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_DRV_CTL.LSE_POL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDrvCtlLseSync, {"MfrDrvCtlLseSync", "Driver Control: Mux LSE to SYNC", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_DRV_CTL.LSE_SYNC"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrDrvCtlGpio4Dpwm, {"MfrDrvCtlGpio4Dpwm", "Driver Control: Mux PWM/LSE to GPIO[4]", "", 3, 0, 3, 1, 0, 0, PimoDataModel::FpgaDefault, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_DRV_CTL.GPIO4_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&CommonDataModel::MfrDrvCtlGpio5Dpwm, {"MfrDrvCtlGpio5Dpwm", "Driver Control: Mux PWM/LSE to GPIO[5]", "", 2, 0, 3, 1, 0, 0, PimoDataModel::FpgaDefault, 1, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_DRV_CTL.GPIO5_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&CommonDataModel::MfrDrvCtlGpio6Dpwm, {"MfrDrvCtlGpio6Dpwm", "Driver Control: Mux PWM/LSE to GPIO[6]", "", 1, 0, 3, 1, 0, 0, PimoDataModel::FpgaDefault, 2, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_DRV_CTL.GPIO6_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&CommonDataModel::MfrDrvCtlGpio7Dpwm, {"MfrDrvCtlGpio7Dpwm", "Driver Control: Mux PWM/LSE to GPIO[7]", "", 0, 0, 3, 1, 0, 0, PimoDataModel::FpgaDefault, 3, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_DRV_CTL.GPIO7_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&CommonDataModel::MfrDrvNotRdyFltDly, {"MfrDrvNotRdyFltDly", "MFR_DRV_NOT_RDY_FLT_DLY", "", 0, 0, 500, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_DRV_NOT_RDY_FLT_DLY"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrGpioPxalt, {"MfrGpioPxalt", "MFR_GPIO_PXALT", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_GPIO_PXALT"), nullptr, "0x0FFE", 4}},
    {&CommonDataModel::MfrGpioPxdir, {"MfrGpioPxdir", "MFR_GPIO_PXDIR", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_GPIO_PXDIR"), nullptr, "0x0001", 4}},
    {&CommonDataModel::MfrGpioPxdout, {"MfrGpioPxdout", "MFR_GPIO_PXDOUT", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_GPIO_PXDOUT"), nullptr, "0x0001", 4}},
    {&CommonDataModel::MfrPctl1Tsel, {"MfrPctl1Tsel", "MFR_PCTL1_TSEL", "", 2, 0, 7, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_TSEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Tsels, {"MfrPctl1Tsels", "MFR_PCTL1_TSELS", "", 7, 0, 7, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_TSELS"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1En, {"MfrPctl1En", "MFR_PCTL1_EN", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_EN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Lsmode, {"MfrPctl1Lsmode", "MFR_PCTL1_LSMODE", "", 1, 0, 1, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_LSMODE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Diode, {"MfrPctl1Diode", "MFR_PCTL1_DIODE", "", 0, 0, 0, 0, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_DIODE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1IirSel, {"MfrPctl1IirSel", "MFR_PCTL1_IIR_SEL", "", 0, 0, 7, 1, 0, DeclFlag::RO, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_IIR_SEL"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1DcShift, {"MfrPctl1DcShift", "MFR_PCTL1_DC_SHIFT", "", 0, 0, 7, 1, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_DC_SHIFT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Dimode, {"MfrPctl1Dimode", "MFR_PCTL1_DIMODE", "", 5, 0, 7, 1, 0, 0, PimoDataModel::FpgaDefault, 1, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_DIMODE"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Rsmask, {"MfrPctl1Rsmask", "MFR_PCTL1_RSMASK", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_RSMASK"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Dcminsat, {"MfrPctl1Dcminsat", "MFR_PCTL1_DCMINSAT", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_DCMINSAT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Dcmaxsat, {"MfrPctl1Dcmaxsat", "MFR_PCTL1_DCMAXSAT", "", 1, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_DCMAXSAT"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Dcminien, {"MfrPctl1Dcminien", "MFR_PCTL1_DCMINIEN", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_DCMINIEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrPctl1Dcmaxien, {"MfrPctl1Dcmaxien", "MFR_PCTL1_DCMAXIEN", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_PCTL1_DCMAXIEN"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrHkadcFilter0, {"MfrHkadcFilter0", "MFR_HKADC_FILTER0", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_HKADC_FILTER0"), nullptr, "0x00077740", 8}},
    {&CommonDataModel::MfrHkadcAbort, {"MfrHkadcAbort", "MFR_HKADC_ABORT", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_HKADC_ABORT"), nullptr, "0x00000000", 8}},
    {&CommonDataModel::MfrVinffAdvT1CfgDC, {"MfrVinffAdvT1CfgDC", "MFR_VINFFADV_T1_CFG Duty", "%", 15, 0, 100, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_VINFFADV_T1_CFG T1_DUTYCYCLE (in percent)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrVinffAdvT2CfgDC, {"MfrVinffAdvT2CfgDC", "MFR_VINFFADV_T2_CFG Duty", "%", 40, 0, 100, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_VINFFADV_T2_CFG T2_DUTYCYCLE (in percent)"), nullptr, nullptr, 0}},
    {&CommonDataModel::MfrVinffAdvDelta, {"MfrVinffAdvDelta", "MFR_VINFFADV_DELTA", "%", 7, 0, 100, 3, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for MFR_VINFFADV_DELTA (in percent)"), nullptr, nullptr, 0}},
    {&CommonDataModel::C0TransCfgTsc1325_1525, {"C0TransCfgTsc1325_1525", "C0TransCfgTsc1325_1525", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for C0_TRANS_CFG_TSC_1325_1525"), nullptr, "0x0", 8}},
    {&CommonDataModel::C0TransCfgTsc1525_2525, {"C0TransCfgTsc1525_2525", "C0TransCfgTsc1525_2525", "", 0, 0, 0, 0, 0, 0, PimoDataModel::NoHook, 0, QT_TRANSLATE_NOOP("PimoDataModel", "Enter here the value for C0_TRANS_CFG_TSC_1525_2525"), nullptr, "0x0", 8}},
};

// clang-format on

} // namespace

void declareTopTrims(CommonDataModel& model, DeclContext& context)
{
    DeclarationEngine::declare(model, kTopTrimRows, context);
}

void declareTopVOut(CommonDataModel& model, DeclContext& context)
{
    DeclarationEngine::declare(model, kTopVOutRows, context);
}

void declarePin(CommonDataModel& model, DeclContext& context)
{
    DeclarationEngine::declare(model, kPinRows, context);
}

void declareConfiguration(CommonDataModel& model, DeclContext& context)
{
    DeclarationEngine::declare(model, kConfigurationRows, context);
}

void declareProtection(CommonDataModel& model, DeclContext& context)
{
    DeclarationEngine::declare(model, kProtectionRows, context);
}

void declareFirmware(CommonDataModel& model, DeclContext& context)
{
    DeclarationEngine::declare(model, kFirmwareRows, context);
}

DMTOptionList pwmOptions()
{
    return DeclarationEngine::options(kPwmOptions, "PimoDataModel");
}

DMTOptionList currentSenseTypeOptions(bool expert)
{
    return DeclarationEngine::options(
        expert ? kExpertCurrentSenseTypeOptions : kCurrentSenseTypeOptions, "PimoDataModel");
}

DMTOptionList phaseCountOptions(int count)
{
    DMTOptionList options;
    for (int i = 0; i < count; ++i)
        options.append(
            { QCoreApplication::translate("PimoDataModel", "%1 phase").arg(i + 1), double(i) });
    return options;
}

DMTOptionList operationOptions()
{
    DMTOptionList options;
    for (const DeclOption& item : kOperationItems) {
        const QString code = toHexString(int(item.value), 2, true);
        options.append(
            { QCoreApplication::translate("PimoDataModel", item.text).arg(code), item.value });
    }
    return options;
}

} // namespace PimoDeclarations
