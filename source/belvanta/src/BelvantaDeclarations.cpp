#include "BelvantaDeclarations.h"

#include "BelvantaDataModel.h"
#include "CommonDeclarations.h"

// The Belvanta family's declaration tables, in the columns of the common
// tables: member, key, name, units, default, minimum, maximum, sig,
// precision, flags, hook and its argument, description, options, default
// text and hex size. Ranges cover the field each value is written to; a
// precision reaches every code of a fixed-point field.

namespace BelvantaDeclarations {
namespace {

using M = CommonDataModel;
using H = BelvantaDataModel;

#define TR(text) QT_TRANSLATE_NOOP("BelvantaDataModel", text)

// clang-format off
const DeclOption kPGoodOcmItems[] = {
    {"Push Pull", 0},
    {"Open Drain", 1},
};
const DeclOptionList kPGoodOcmOptions = {kPGoodOcmItems, 2, false, nullptr};

const DeclOption kVOutPinConfigItems[] = {
    {TR("Disabled"), 0},
    {TR("Enabled"), 1},
};
const DeclOptionList kVOutPinConfigOptions = {kVOutPinConfigItems, 2, true, nullptr};

const DeclOption kCompPinConfigItems[] = {
    {TR("Disabled"), 0},
    {TR("Enabled"), 2},
};
const DeclOptionList kCompPinConfigOptions = {kCompPinConfigItems, 2, true, nullptr};

const DeclOption kOperationItems[] = {
    {"0x00   Immediate off w/o sequencing", 0x00},
    {"0x40   Soft off with sequencing", 0x40},
    {"0x80   On", 0x80},
    {"0x94   Margin Low w/o fault", 0x94},
    {"0x98   Margin Low with fault", 0x98},
    {"0xA4   Margin High w/o fault", 0xA4},
    {"0xA8   Margin High with fault", 0xA8},
};
const DeclOptionList kOperationOptions = {kOperationItems, 7, false, nullptr};

const DeclOption kSyncControlItems[] = {
    {"Off", 0},
    {"OUT", -1},
    {"IN - Rising", 3},
    {"IN - Falling", 7},
};
const DeclOptionList kSyncControlOptions = {kSyncControlItems, 4, false, nullptr};

const DeclOption kGpioDpwmItems[] = {
    {"PWM0", 0},
    {"LSE0", 1},
    {"PWM1", 2},
    {"LSE1", 3},
};
const DeclOptionList kGpioDpwmOptions = {kGpioDpwmItems, 4, false, nullptr};

const DeclRow<M> kTopRows[] = {
    {&M::TrimISNS0, {"TrimISNS0", "TrimISNS0", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the trimming value for ISNS0"), nullptr, "0x0000", 4}},
    {&M::TrimISNS1, {"TrimISNS1", "TrimISNS1", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the trimming value for ISNS1"), nullptr, "0x0000", 4}},
    {&M::ReconfigFreePct, {"ReconfigFreePct", "Reconfig Free Pct", "%", 0, 0, 100, 3, 0, DeclFlag::RO, M::NoHook, 0, TR("The remaining free space available to reconfigure the device"), nullptr, nullptr, 0}},
    {&M::VOutTrim, {"VOutTrim", "VOutTrim", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the VOut trim value"), nullptr, "0x0000", 4}},
    {&M::VOutCalOffset, {"VOutCalOffset", "VOut Offset Correction Factor", "mV", 0, -4000, 3999.8779296875, 5, 1, 0, M::NoHook, 0, TR("Enter here the VOut offset correction factor (in milliVolts)"), nullptr, nullptr, 0}},
    {&M::VOutCalGain, {"VOutCalGain", "VOut Cal Gain Factor", "", 1, 0, 1.999969482421875, 6, 5, 0, M::NoHook, 0, TR("Enter here the VOut calibration gain factor"), nullptr, nullptr, 0}},
};

const DeclRow<M> kPinRows[] = {
    {&M::UsePSPercent, {"UsePSPercent", "Use Pin Strap Percentages", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Check this if using pin strap percentages"), nullptr, nullptr, 0}},
    {&M::PGoodOcm, {"PGoodOcm", "PGoodOcm", "", 0, 0, 2, 1, 0, 0, M::NoHook, 0, TR("Select POK pin operation"), &kPGoodOcmOptions, nullptr, 0}},
    {&M::Config0ResistorType, {"Config0ResistorType", "Config0 Resistor Series", "", 0, 0, 2, 1, 0, 0, M::NoHook, 0, TR("Select the resistor series to use on Config0"), &CommonDeclarations::resistorTypeOptions, nullptr, 0}},
    {&M::Config1ResistorType, {"Config1ResistorType", "Config1 Resistor Series", "", 0, 0, 2, 1, 0, 0, M::NoHook, 0, TR("Select the resistor series to use on Config1"), &CommonDeclarations::resistorTypeOptions, nullptr, 0}},
    {&M::VOutPinConfig, {"VOutPinConfig", "VOut PIN Configuration", "", 0, 0, 2, 1, 0, 0, M::NoHook, 0, TR("Select which pin will determine VOut"), &kVOutPinConfigOptions, nullptr, 0}},
    {&M::CompPinConfig, {"CompPinConfig", "Compensation PIN Configuration", "", 0, 0, 2, 1, 0, 0, M::NoHook, 0, TR("Select which pin will determine Compensation"), &kCompPinConfigOptions, nullptr, 0}},
    {&M::Config0PinRows, {"Config0PinRows", "Config0 PIN Rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, M::NoHook, 0, TR("The number of pin strapped Config0 rows"), nullptr, nullptr, 0}},
    {&M::Config1PinRows, {"Config1PinRows", "Config1 PIN Rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, M::NoHook, 0, TR("The number of pin strapped Config1 rows"), nullptr, nullptr, 0}},
    {&M::VOutPinRows, {"VOutPinRows", "VOut PIN rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, M::NoHook, 0, TR("The number of pin strapped VOut rows"), nullptr, nullptr, 0}},
    {&M::CompPinRows, {"CompPinRows", "Compensation PIN rows", "", 0, 0, 30, 2, 0, DeclFlag::RO, M::NoHook, 0, TR("The number of pin strapped compensator rows"), nullptr, nullptr, 0}},
    {&M::SummaryComps, {"SummaryComps", "SummaryComps", "", 0, 0, 0, 0, 0, DeclFlag::RO, M::NoHook, 0, TR("Summary of overall compensator status"), nullptr, "", 0}},
    {&M::RTuneTuningFactor, {"RTuneTuningFactor", "RTune Tuning Factor", "", 0, 0, 255.99609375, 6, 3, 0, M::NoHook, 0, TR("Enter here the value for the RTUNE tuning factor"), nullptr, nullptr, 0}},
    {nullptr, {"", "", "", 0, 0, 0, 0, 0, 0, M::ExpandPinStrapArrays, 0, nullptr, nullptr, nullptr, 0}},
};

const DeclRow<M> kConfigurationRows[] = {
    {&M::VOutMarginHighPct, {"VOutMarginHighPct", "VOut margin high percent increase", "%", 10, 0, -1, 6, 3, 0, M::NoHook, 0, TR("Enter here the VOUT percent increase when VOUT_MARGIN_HIGH command is in effect"), nullptr, nullptr, 0}},
    {&M::VOutMarginLowPct, {"VOutMarginLowPct", "VOut margin low percent decrease", "%", 10, 0, 100, 6, 3, 0, M::NoHook, 0, TR("Enter here the VOUT percent decrease when VOUT_MARGIN_LOW command is in effect"), nullptr, nullptr, 0}},
    {&M::Operation, {"Operation", "Operation", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Enter here the Operation mode used"), &kOperationOptions, nullptr, 0}},
    {&M::WriteProtect, {"WriteProtect", "Write protect", "", 0, 0, 65535, 5, 0, 0, M::NoHook, 0, TR("Enter here the Write Protect value"), nullptr, nullptr, 0}},
    {&M::CurrentBalanceEnable, {"CurrentBalanceEnable", "Current balance enable", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Current Balance Controller enable"), nullptr, nullptr, 0}},
    {&M::CurrentBalanceLmtNeg, {"CurrentBalanceLmtNeg", "Current balance negative limit", "", -32768, -32768, 32767, 5, 0, 0, M::NoHook, 0, TR("Current Balance Controller negative limit"), nullptr, nullptr, 0}},
    {&M::CurrentBalanceLmtPos, {"CurrentBalanceLmtPos", "Current balance positive limit", "", 32767, -32768, 32767, 5, 0, 0, M::NoHook, 0, TR("Current Balance Controller positive limit"), nullptr, nullptr, 0}},
    {&M::CurrentBalanceGainCoeff, {"CurrentBalanceGainCoeff", "Current balance gain coefficient", "", 0, 0, 7, 1, 0, 0, M::NoHook, 0, TR("Current Balance Controller gain coefficient"), nullptr, nullptr, 0}},
    {&M::PhaseLpfEn, {"PhaseLpfEn", "Current sense low pass enable", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Current sense, low pass filter enable"), nullptr, nullptr, 0}},
    {&M::PhaseLpfFS, {"PhaseLpfFS", "Current sense low pass PWM sample", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Current sense, low pass filter same as PWM switching"), nullptr, nullptr, 0}},
    {&M::PhaseLpfSize, {"PhaseLpfSize", "Current sense low pass size", "", 10, 0, 15, 2, 0, 0, M::NoHook, 0, TR("Current sense, low pass filter sample size"), nullptr, nullptr, 0}},
    {&M::PhasePhmodeCfg, {"PhasePhmodeCfg", "Phase mode config", "", 4, 0, 5, 1, 0, 0, M::PhaseModeOptions, 0, TR("Phase control, operational mode"), nullptr, nullptr, 0}},
    {&M::PhaseUseLowPassPhen, {"PhaseUseLowPassPhen", "Phase use low pass enable", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Phase control, use long term instead of short term average current for enabling second phase"), nullptr, nullptr, 0}},
    {&M::PhaseUseLowPassPhdis, {"PhaseUseLowPassPhdis", "Phase use low pass disable", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Phase control, use long term instead of short term average current for disabling second phase"), nullptr, nullptr, 0}},
    {&M::PhasePhenTew, {"PhasePhenTew", "Phase event enable TEW", "", 15, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Phase event, time event window size for enabling second phase"), nullptr, nullptr, 0}},
    {&M::PhasePhenEvTh, {"PhasePhenEvTh", "Phase event enable threshold", "", 15, 0, 15, 2, 0, 0, M::NoHook, 0, TR("Phase event, number of events in window for enabling second phase"), nullptr, nullptr, 0}},
    {&M::PhasePhdisTew, {"PhasePhdisTew", "Phase event disable TEW", "", 15, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Phase event, time event window size for disabling second phase"), nullptr, nullptr, 0}},
    {&M::PhasePhdisEvTh, {"PhasePhdisEvTh", "Phase event disable threshold", "", 15, 0, 15, 2, 0, 0, M::NoHook, 0, TR("Phase event, number of events in window for disabling second phase"), nullptr, nullptr, 0}},
    {&M::PhasePhienTh, {"PhasePhienTh", "Phase current enable threshold", "A", 0, -1, -1, -1, -1, 0, H::IOutThresholdDefault, 0, TR("Phase current, threshold for enabling second phase"), nullptr, nullptr, 0}},
    {&M::PhasePhidisTh, {"PhasePhidisTh", "Phase current disable threshold", "A", 0, -1, -1, -1, -1, 0, H::IOutThresholdDefault, -3, TR("Phase current, threshold for disabling second phase"), nullptr, nullptr, 0}},
    {&M::PhasePhblnk, {"PhasePhblnk", "Phase blanking counter", "", 1024, 0, 8191, 4, 0, 0, M::NoHook, 0, TR("Phase blanking, counter preventing second phase from being dropped for a defined time following second phase add"), nullptr, nullptr, 0}},
    {&M::PhasePhblnkClkSel, {"PhasePhblnkClkSel", "Phase blanking clock select", "", 0, 0, 1, 1, 0, 0, M::NoHook, 0, TR("Phase blanking, clock select (0=ISense update rate, 1=48Mhz VRC clock)"), nullptr, nullptr, 0}},
    {&M::SyncControl, {"SyncControl", "Sync control", "", 0, -1, 7, 1, 0, 0, M::NoHook, 0, TR("Sync control (off/rising/falling)"), &kSyncControlOptions, nullptr, 0}},
    {&M::SyncDco0, {"SyncDco0", "Sync force bit 0 of DCO", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Sync DCO 0"), nullptr, nullptr, 0}},
    {&M::SyncDbg, {"SyncDbg", "Sync debug mode enable", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Sync Dbg"), nullptr, nullptr, 0}},
    {&M::SyncKpCoeff, {"SyncKpCoeff", "Sync loop kp coefficient", "", 65535, 0, 65535, 5, 0, 0, M::NoHook, 0, TR("Sync loop kp coefficient"), nullptr, nullptr, 0}},
    {&M::SyncKiCoeff, {"SyncKiCoeff", "Sync loop ki coefficient", "", 160, 0, 65535, 5, 0, 0, M::NoHook, 0, TR("Sync loop ki coefficient"), nullptr, nullptr, 0}},
    {&M::SyncLmtMin, {"SyncLmtMin", "Sync range minimum", "", -32768, -32768, 32767, 5, 0, 0, M::NoHook, 0, TR("Minimum limit on the Sync range"), nullptr, nullptr, 0}},
    {&M::SyncLmtMax, {"SyncLmtMax", "Sync range maximum", "", 32767, -32768, 32767, 5, 0, 0, M::NoHook, 0, TR("Maximum limit on the Sync range"), nullptr, nullptr, 0}},
    {&M::SyncShift, {"SyncShift", "Sync loop phase shift", "", 11, 0, 131071, 6, 0, 0, M::NoHook, 0, TR("Phase shift on the Sync loop"), nullptr, nullptr, 0}},
    {&M::SyncPsr, {"SyncPsr", "Sync PWM restart after error", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("PWM sync after restart phase error saturation"), nullptr, nullptr, 0}},
    {&M::DcmPossible, {"DcmPossible", "DcmPossible", "", 0, 0, 0, 0, 0, DeclFlag::RO, M::NoHook, 0, TR("Dcm, calculated value informing you whether DCM is possible in this configuration"), nullptr, nullptr, 0}},
    {&M::DcmIctlHwDcmEn, {"DcmIctlHwDcmEn", "DcmIctlHwDcmEn", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, enable hardware controlled DCM"), nullptr, nullptr, 0}},
    {&M::DcmIctlHwDcmSw, {"DcmIctlHwDcmSw", "DcmIctlHwDcmSw", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, force hardware controlled DCM without checking thresholds"), nullptr, nullptr, 0}},
    {&M::DcmAdcmOffset, {"DcmAdcmOffset", "DcmAdcmOffset", "", 0, 0, 1023, 4, 0, 0, M::NoHook, 0, TR("Dcm, DAC offset to reduce the target voltage value"), nullptr, nullptr, 0}},
    {&M::DcmAdcmExit, {"DcmAdcmExit", "DcmAdcmExit", "", 6, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Dcm, error threshold value to trigger an exit from DCM"), nullptr, nullptr, 0}},
    {&M::DcmAdcmExitEn, {"DcmAdcmExitEn", "DcmAdcmExitEn", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, enable the use of the error threshold to exit from DCM"), nullptr, nullptr, 0}},
    {&M::DcmAdcmRestartEn, {"DcmAdcmRestartEn", "DcmAdcmRestartEn", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, enable the use of the error threshold to trigger a restart"), nullptr, nullptr, 0}},
    {&M::DcmAdcmVTrackExitEn, {"DcmAdcmVTrackExitEn", "DcmAdcmVTrackExitEn", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, allow VTrack to exit DCM"), nullptr, nullptr, 0}},
    {&M::DcmAdcmExitEnSticky, {"DcmAdcmExitEnSticky", "DcmAdcmExitEnSticky", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, enable this to make the DCM exit-on-voltage-error flag sticky until DCM exited"), nullptr, nullptr, 0}},
    {&M::DcmAdcmSStateNReq, {"DcmAdcmSStateNReq", "DcmAdcmSStateNReq", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, allow DCM entry when in transient state"), nullptr, nullptr, 0}},
    {&M::DcmCotDcmBlk, {"DcmCotDcmBlk", "DcmCotDcmBlk", "ns", 0, 0, 5312.5, 5, 1, 0, M::NoHook, 0, TR("Dcm, blanking counter size to aviod spurious restart when approaching the target value"), nullptr, nullptr, 0}},
    {&M::DcmFltLpEnter, {"DcmFltLpEnter", "DcmFltLpEnter", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, use the current measurement from the low pass filter to compare with ENTER threshold"), nullptr, nullptr, 0}},
    {&M::DcmFltLpExit, {"DcmFltLpExit", "DcmFltLpExit", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Dcm, use the current measurement from the low pass filter to compare with EXIT threshold"), nullptr, nullptr, 0}},
    {&M::DcmFltEnterEvent, {"DcmFltEnterEvent", "DcmFltEnterEvent", "", 15, 0, 15, 2, 0, 0, M::NoHook, 0, TR("Dcm, number of times the current should be below the ENTER threshold to enter DCM"), nullptr, nullptr, 0}},
    {&M::DcmFltExitEvent, {"DcmFltExitEvent", "DcmFltExitEvent", "", 15, 0, 15, 2, 0, 0, M::NoHook, 0, TR("Dcm, number of times the current should be above the EXIT threshold to eit DMCM"), nullptr, nullptr, 0}},
    {&M::DcmLmtEnter, {"DcmLmtEnter", "DcmLmtEnter", "A", 1.12, -1, -1, -1, -1, 0, M::RangeOfNominal, M::RefIOut, TR("Dcm, current ENTER threshold"), nullptr, nullptr, 0}},
    {&M::DcmLmtExit, {"DcmLmtExit", "DcmLmtExit", "A", 2.53, -1, -1, -1, -1, 0, M::RangeOfNominal, M::RefIOut, TR("Dcm, current EXIT threshold"), nullptr, nullptr, 0}},
    {&M::DcmEntBlnk, {"DcmEntBlnk", "DcmEntBlnk", "", 1024, 0, 65535, 5, 0, 0, M::NoHook, 0, TR("Dcm, counter preventing DCM from being entered for a defined period following DCM exit"), nullptr, nullptr, 0}},
    {&M::VinFfNom, {"VinFfNom", "VinFfNom", "", 0.337, 0, 2, 6, 6, 0, M::NoHook, 0, TR("VinFF, VIN nominal to VIN maximum ratio"), nullptr, nullptr, 0}},
    {&M::VinFfK, {"VinFfK", "VinFfK", "", 5, 0, 7, 1, 0, 0, M::NoHook, 0, TR("VinFF, scaling coefficient k for the 2^k pole of the VIN feed forward low pass filter"), nullptr, nullptr, 0}},
    {&M::VinFfDiv, {"VinFfDiv", "VinFfDiv", "", 0, 0, 0, 0, 0, DeclFlag::RO, M::NoHook, 0, TR("VinFF, divide HKADC trigger frequency by 2"), nullptr, nullptr, 0}},
    {&M::VinFfAdv, {"VinFfAdv", "VinFfAdv", "", 30, 0, 16383, 6, 0, 0, M::NoHook, 0, TR("VinFF, advance sampling time"), nullptr, nullptr, 0}},
    {&M::VinFfDly, {"VinFfDly", "VinFfDly", "", 0, 0, 16383, 5, 0, 0, M::NoHook, 0, TR("VinFF, delay sampling time"), nullptr, nullptr, 0}},
    {&M::VinFfIBufThreshold, {"VinFfIBufThreshold", "VinFfIBufThreshold", "", 5401, 0, 65535, 6, 0, 0, M::NoHook, 0, TR("VinFF, threshold for corrected duty cycle from VIN Feed Forward block"), nullptr, nullptr, 0}},
    {&M::VTrackTrackEn, {"VTrackTrackEn", "VTrackTrackEn", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("VTrack, enable analog VOUT tracking"), nullptr, nullptr, 0}},
    {&M::SvidDcmCtlEnter, {"SvidDcmCtlEnter", "SvidDcmCtlEnter", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, Dcm control, enter by Svid command"), nullptr, nullptr, 0}},
    {&M::SvidDcmCtlExit, {"SvidDcmCtlExit", "SvidDcmCtlExit", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, Dcm control, exit by Svid command"), nullptr, nullptr, 0}},
    {&M::Svid0RailEnable, {"Svid0RailEnable", "Svid0RailEnable", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, rail 0, enable"), nullptr, nullptr, 0}},
    {&M::Svid0RailAddress, {"Svid0RailAddress", "Svid0RailAddress", "", 0, 0, 15, 2, 0, 0, M::NoHook, 0, TR("Svid, rail 0, address"), nullptr, nullptr, 0}},
    {&M::Svid0RailExtension, {"Svid0RailExtension", "Svid0RailExtension", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, enable table extension to allow going below 1.52V"), nullptr, nullptr, 0}},
    {&M::Svid0RailDacOffset, {"Svid0RailDacOffset", "Svid0RailDacOffset", "", 98, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, rail 0, DAC fixed offset "), nullptr, nullptr, 0}},
    {&M::Svid0RailSwControl, {"Svid0RailSwControl", "Svid0RailSwControl", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, rail 0, disable VRC control of SVID"), nullptr, nullptr, 0}},
    {&M::Svid0RailReady, {"Svid0RailReady", "Svid0RailReady", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, rail 0, generate ready signal"), nullptr, nullptr, 0}},
    {&M::Svid0RailSwAlert, {"Svid0RailSwAlert", "Svid0RailSwAlert", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, rail 0, generate alert signal"), nullptr, nullptr, 0}},
    {&M::Svid0Vr0IccMax, {"Svid0Vr0IccMax", "Svid0Vr0IccMax", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, VR 0, maximum current supported"), nullptr, nullptr, 0}},
    {&M::Svid0Vr0TempMax, {"Svid0Vr0TempMax", "Svid0Vr0TempMax", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, VR 0, maximum temperature supported"), nullptr, nullptr, 0}},
    {&M::Svid0Vr0SrFast, {"Svid0Vr0SrFast", "Svid0Vr0SrFast", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, VR 0, slew rate fast value"), nullptr, nullptr, 0}},
    {&M::Svid0Vr1SrSlow, {"Svid0Vr1SrSlow", "Svid0Vr1SrSlow", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, VR 1, slew rate slow value"), nullptr, nullptr, 0}},
    {&M::Svid0Vr1VBoot, {"Svid0Vr1VBoot", "Svid0Vr1VBoot", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, VR 1, vboot voltage"), nullptr, nullptr, 0}},
    {&M::Svid0Vr2VOutMax, {"Svid0Vr2VOutMax", "Svid0Vr2VOutMax", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, VR 2, maximum VOut supported"), nullptr, nullptr, 0}},
    {&M::SvidCtrlEn, {"SvidCtrlEn", "SvidCtrlEn", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, enable SVID"), nullptr, nullptr, 0}},
    {&M::SvidCtrlIOEn, {"SvidCtrlIOEn", "SvidCtrlIOEn", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, enable IO"), nullptr, nullptr, 0}},
    {&M::SvidCtrlVR125, {"SvidCtrlVR125", "SvidCtrlVR125", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, enable VR12.5 mode"), nullptr, nullptr, 0}},
    {&M::SvidCtrlInterruptEn, {"SvidCtrlInterruptEn", "SvidCtrlInterruptEn", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, enable interrupts"), nullptr, nullptr, 0}},
    {&M::SvidCtrlAnyCmd, {"SvidCtrlAnyCmd", "SvidCtrlAnyCmd", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Svid, enable setting of CMD_UPD bit of SVIDxSTATUS on any SVID command"), nullptr, nullptr, 0}},
    {&M::SvidCtrlDetectCnt, {"SvidCtrlDetectCnt", "SvidCtrlDetectCnt", "", 0, 0, 255, 3, 0, 0, M::NoHook, 0, TR("Svid, the overflow value for the clock detector counter"), nullptr, nullptr, 0}},
    {&M::KlvVidEn, {"KlvVidEn", "KlvVidEn", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("KLV Vid interface, enable"), nullptr, nullptr, 0}},
    {&M::KlvVidFto, {"KlvVidFto", "KlvVidFto", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("KLV Vid interface, enable frame timeout"), nullptr, nullptr, 0}},
};

const DeclRow<M> kProtectionRows[] = {
    {&M::LowVInEnter, {"LowVInEnter", "Low VIn start", "V", 0, -1, -1, -1, -1, 0, M::RangeOfNominal, M::RefVIn, TR("Enter here the Low VIN enter range (in Volts). Values less than this are considered to be Low"), nullptr, nullptr, 0}},
    {&M::LowVInExit, {"LowVInExit", "Low VIn end", "V", 0, -1, -1, -1, -1, 0, M::RangeOfNominal, M::RefVIn, TR("Enter here the Low VIN exit range (in Volts). Values greater than this are considered not to be Low"), nullptr, nullptr, 0}},
    {&M::LowVInOTOffset, {"LowVInOTOffset", "Low VIn OT offset", "\u00B0C", 0, -4096, 4095.875, 5, 1, 0, M::NoHook, 0, TR("Enter here the adjustment (in Celcius) to be applied to OT warning/faults when Low VIn detected"), nullptr, nullptr, 0}},
};

const DeclRow<M> kFirmwareRows[] = {
    {&M::MfrDrvCtlLsePol, {"MfrDrvCtlLsePol", "Driver Control: LSE Polarity - LSE active High/Low", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_DRV_CTL.LSE_POL"), nullptr, nullptr, 0}},
    {&M::MfrDrvCtlLseSync, {"MfrDrvCtlLseSync", "Driver Control: Mux LSE to SYNC", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_DRV_CTL.LSE_SYNC"), nullptr, nullptr, 0}},
    {&M::MfrDrvCtlGpio4Dpwm, {"MfrDrvCtlGpio4Dpwm", "Driver Control: Mux PWM/LSE to GPIO[4]", "", 3, 0, 3, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_DRV_CTL.GPIO4_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&M::MfrDrvCtlGpio5Dpwm, {"MfrDrvCtlGpio5Dpwm", "Driver Control: Mux PWM/LSE to GPIO[5]", "", 2, 0, 3, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_DRV_CTL.GPIO5_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&M::MfrDrvCtlGpio6Dpwm, {"MfrDrvCtlGpio6Dpwm", "Driver Control: Mux PWM/LSE to GPIO[6]", "", 1, 0, 3, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_DRV_CTL.GPIO6_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&M::MfrDrvCtlGpio7Dpwm, {"MfrDrvCtlGpio7Dpwm", "Driver Control: Mux PWM/LSE to GPIO[7]", "", 0, 0, 3, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_DRV_CTL.GPIO7_DPWM"), &kGpioDpwmOptions, nullptr, 0}},
    {&M::MfrPctl1Tsel, {"MfrPctl1Tsel", "MFR_PCTL1_TSEL", "", 2, 0, 7, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_TSEL"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Tsels, {"MfrPctl1Tsels", "MFR_PCTL1_TSELS", "", 7, 0, 7, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_TSELS"), nullptr, nullptr, 0}},
    {&M::MfrPctl1En, {"MfrPctl1En", "MFR_PCTL1_EN", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_EN"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Lsmode, {"MfrPctl1Lsmode", "MFR_PCTL1_LSMODE", "", 1, 0, 1, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_LSMODE"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Diode, {"MfrPctl1Diode", "MFR_PCTL1_DIODE", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_DIODE"), nullptr, nullptr, 0}},
    {&M::MfrPctl1IirSel, {"MfrPctl1IirSel", "MFR_PCTL1_IIR_SEL", "", 0, 0, 7, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_IIR_SEL"), nullptr, nullptr, 0}},
    {&M::MfrPctl1DcShift, {"MfrPctl1DcShift", "MFR_PCTL1_DC_SHIFT", "", 0, 0, 7, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_DC_SHIFT"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Dimode, {"MfrPctl1Dimode", "MFR_PCTL1_DIMODE", "", 5, 0, 7, 1, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_DIMODE"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Rsmask, {"MfrPctl1Rsmask", "MFR_PCTL1_RSMASK", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_RSMASK"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Dcminsat, {"MfrPctl1Dcminsat", "MFR_PCTL1_DCMINSAT", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_DCMINSAT"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Dcmaxsat, {"MfrPctl1Dcmaxsat", "MFR_PCTL1_DCMAXSAT", "", 1, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_DCMAXSAT"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Dcminien, {"MfrPctl1Dcminien", "MFR_PCTL1_DCMINIEN", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_DCMINIEN"), nullptr, nullptr, 0}},
    {&M::MfrPctl1Dcmaxien, {"MfrPctl1Dcmaxien", "MFR_PCTL1_DCMAXIEN", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_PCTL1_DCMAXIEN"), nullptr, nullptr, 0}},
    {&M::MfrHkadcFilter0, {"MfrHkadcFilter0", "MFR_HKADC_FILTER0", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_HKADC_FILTER0"), nullptr, "0x00077740", 8}},
    {&M::MfrHkadcAbort, {"MfrHkadcAbort", "MFR_HKADC_ABORT", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_HKADC_ABORT"), nullptr, "0x00000000", 8}},
    {&M::MfrVinffAdvT1CfgDC, {"MfrVinffAdvT1CfgDC", "MFR_VINFFADV_T1_CFG Duty", "%", 15, 0, 100, 3, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_VINFFADV_T1_CFG T1_DUTYCYCLE (in percent)"), nullptr, nullptr, 0}},
    {&M::MfrVinffAdvT2CfgDC, {"MfrVinffAdvT2CfgDC", "MFR_VINFFADV_T2_CFG Duty", "%", 40, 0, 100, 3, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_VINFFADV_T2_CFG T2_DUTYCYCLE (in percent)"), nullptr, nullptr, 0}},
    {&M::MfrVinffAdvDelta, {"MfrVinffAdvDelta", "MFR_VINFFADV_DELTA", "%", 7, 0, 100, 3, 0, 0, M::NoHook, 0, TR("Enter here the value for MFR_VINFFADV_DELTA (in percent)"), nullptr, nullptr, 0}},
    {&M::C0TransCfgTsc1325_1525, {"C0TransCfgTsc1325_1525", "C0TransCfgTsc1325_1525", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for C0_TRANS_CFG_TSC_1325_1525"), nullptr, "0x00000000", 8}},
    {&M::C0TransCfgTsc1525_2525, {"C0TransCfgTsc1525_2525", "C0TransCfgTsc1525_2525", "", 0, 0, 0, 0, 0, 0, M::NoHook, 0, TR("Enter here the value for C0_TRANS_CFG_TSC_1525_2525"), nullptr, "0x00000000", 8}},
};
// clang-format on

#undef TR

} // namespace

void declareSection(const QString& section, CommonDataModel& model, DeclContext& context)
{
    if (section == QLatin1String("Top"))
        DeclarationEngine::declare(model, kTopRows, context);
    else if (section == QLatin1String("Pin"))
        DeclarationEngine::declare(model, kPinRows, context);
    else if (section == QLatin1String("Configuration"))
        DeclarationEngine::declare(model, kConfigurationRows, context);
    else if (section == QLatin1String("Protection"))
        DeclarationEngine::declare(model, kProtectionRows, context);
    else if (section == QLatin1String("Firmware"))
        DeclarationEngine::declare(model, kFirmwareRows, context);
}

} // namespace BelvantaDeclarations
