#include "MatlabVectors.h"

#include "Globals.h"
#include "Settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace MatlabVectors {

namespace {

// Flags of the OPTIONS word.
constexpr int calculateFlag = 0x8;
constexpr int diagramFlags[6] = { 0x10, 0x20, 0x40, 0x80, 0x100, 0x10000 };
constexpr int avpEnableFlag = 0x400;
constexpr int robustFlag = 0x800;
constexpr int expertFlag = 0x2000;
constexpr int frequencyFlag = 0x4000;
constexpr int compensatorFlag = 0x8000;
constexpr int multiPhaseFlag = 0x20000;
constexpr int zeroPoleGainFlag = 0x40000;
constexpr int avpOnFlag = 0x80000;
constexpr int errorCheckersFlag = 0x100000;
constexpr int cbcFlag = 0x200000;
constexpr int graphsFlag = 0x400000;
constexpr int imonFlag = 0x800000;
constexpr int fourPhaseCcmFlag = 0x1000000;

// Elements that both calculations place alike.
constexpr int optionsElement = 0;
constexpr int siliconIdElement = 38;
constexpr int nphaseElement = 46;
constexpr int imonDeviceElement = 66;

constexpr double companyLogo = 5.0;
constexpr double defaultDcmOffset = 1.55;

int imonDevice(bool imonEnabled, int currentSenseType)
{
    return imonEnabled ? currentSenseType - 1 : 0;
}

int commonFlags(bool imonEnabled)
{
    int options = ModeFlags::expert ? expertFlag : 0;
    if (imonEnabled)
        options |= imonFlag;
    return options;
}

int compensatorOptions(const Matlab::CompInParams& in)
{
    int options = compensatorFlag | commonFlags(in.imonEnabled);
    const std::pair<bool, int> flags[]
        = { { in.calculate, calculateFlag }, { in.avpEnable, avpEnableFlag },
              { in.regTypeRobust, robustFlag }, { in.phaseCount > 1, multiPhaseFlag },
              { in.zeroPoleGain, zeroPoleGainFlag }, { in.avpOn, avpOnFlag },
              { in.errorCheckers, errorCheckersFlag }, { in.calcCbcCoeff, cbcFlag },
              { in.showGraphs, graphsFlag }, { in.fourPhaseCcm, fourPhaseCcmFlag } };
    for (const auto& flag : flags) {
        if (flag.first)
            options |= flag.second;
    }
    for (int i = 0; i < 6; ++i) {
        if (in.diagrams[i])
            options |= diagramFlags[i];
    }
    return options;
}

void copyName(const char (&from)[Matlab::nameSize], char (&to)[Matlab::nameSize])
{
    std::memcpy(to, from, Matlab::nameSize - 1);
    to[Matlab::nameSize - 1] = '\0';
}

const NamedElement frequencyInputs[]
    = { { 0, "OPTIONS" }, { 1, "SWFREQ" }, { 2, "IMAX" }, { 3, "DCR" }, { 31, "FPGA_MODE" },
          { 38, "SILICON_ID" }, { 46, "NPHASE" }, { 66, "IMON_DEVICE" } };

const NamedElement frequencyOutputs[] = { { 1, "MFR_TIMING_FREQ0" }, { 2, "MFR_TIMING_FREQ1" },
    { 3, "MFR_TIMING_FREQ2" }, { 4, "MFR_TIMING_FREQ3" }, { 5, "MFR_TIMING_FREQ4" },
    { 6, "MFR_TIMING_TUCTL0" }, { 7, "MFR_TIMING_TUCTL1" }, { 8, "MFR_TIMING_TUCTL2" },
    { 9, "MFR_TIMING_TUCTL3" }, { 10, "MFR_TIMING_TUCTL4" }, { 11, "MFR_TIMING_TUCTL5" },
    { 12, "MFR_TIMING_TUCTL6" }, { 13, "MFR_AFE_CFG_ACTL_OSR" }, { 14, "MFR_AFE_CFG_ACTL_OSRI" },
    { 15, "MFR_AFE_CFG_ISCTL_GAIN" }, { 16, "MFR_AFE_CFG_ISCTL_OSR" },
    { 17, "MFR_AFE_CFG_ISCTL_OSRS" }, { 18, "MFR_AFE_CFG_ISCTL_OSRI" },
    { 19, "MFR_IOUT_RD_FACTOR" }, { 20, "ILIMIT_FACTOR" }, { 21, "DUTYCYCLE_FACTOR" },
    { 22, "RESTART_FACTOR" }, { 23, "MFR_TIMING_TUCTL7" }, { 24, "PWM_RESTART_MASK" },
    { 25, "PWM_RESTART_MASK1" }, { 26, "MFR_TIMING_TUCTL8" }, { 27, "MFR_TIMING_TUCTL9" },
    { 28, "REAL_LOWER_RES" }, { 29, "REAL_TOP_RES" }, { 30, "ACTUAL_IOUT_MAX" } };

// Compensator inputs; null names stand for the coefficient triples (33 to 35,
// 55 to 57), named after the selected form.
const NamedElement compensatorInputs[] = { { 0, "OPTIONS" }, { 1, "VIN" }, { 2, "VOUT" },
    { 3, "IOUT" }, { 4, "COUT1" }, { 5, "COUT2" }, { 6, "COUT3" }, { 7, "ESR1" }, { 8, "ESR2" },
    { 9, "ESR3" }, { 10, "LOUT" }, { 11, "DCR" }, { 12, "SWFREQ" }, { 13, "ADCBIN" },
    { 14, "OVERSAMPLE_RATE" }, { 15, "R1DIV" }, { 16, "R2DIV" }, { 17, "CDIV" }, { 18, "WN_MIN" },
    { 19, "WN_MAX" }, { 20, "WN_RES" }, { 21, "WC0_MIN" }, { 22, "WC0_MAX" }, { 23, "WC0_RES" },
    { 27, "PM_MIN" }, { 28, "GM_MIN" }, { 29, "PM_MAX" }, { 30, "PM_RES" }, { 31, "FPGA_MODE" },
    { 32, "VOUT_RAMP" }, { 33, nullptr }, { 34, nullptr }, { 35, nullptr }, { 36, "IIRS_FD1" },
    { 37, "IIRS_FD2" }, { 38, "SILICON_ID" }, { 39, "COMPANY_LOGO" }, { 40, "DVOUT_MAX_COT" },
    { 41, "PWM_COT_NS" }, { 42, "DCM_OFFSET" }, { 43, "VIN_SCALE" }, { 44, "RTUNE" }, { 45, "RLL" },
    { 46, "NPHASE" }, { 47, "IIRS_KPNL0_GF" }, { 48, "IIRS_KPNL1_GF" }, { 49, "IIRS_KPNL2_GF" },
    { 50, "IIRS_KPNL3_GF" }, { 51, "IIRS_KPNL0_TH" }, { 52, "IIRS_KPNL1_TH" },
    { 53, "IIRS_KPNL2_TH" }, { 54, "IIRS_KPNL3_TH" }, { 55, nullptr }, { 56, nullptr },
    { 57, nullptr }, { 58, "IIRS_FD1_NP" }, { 59, "IIRS_FD2_NP" }, { 60, "MFR_AFE_ISCTL_GAIN" },
    { 61, "MFR_AFE_ISCTL_OSR" }, { 62, "CBC_PM" }, { 63, "CBC_BW" }, { 64, "ROL" }, { 65, "DCRE" },
    { 66, "IMON_DEVICE" } };

const NamedElement compensatorOutputs[] = { { 1, "IIR_KP" }, { 2, "IIR_KI" }, { 3, "IIR_KD" },
    { 4, "IIR_TD1" }, { 5, "GAINMARGIN" }, { 6, "GMFREQ" }, { 7, "PHASEMARGIN" },
    { 8, "CROSSFREQ" }, { 9, nullptr }, { 10, nullptr }, { 11, nullptr }, { 12, "IIRS_FD1" },
    { 13, "IIRS_FD2" }, { 14, "IIR_TD2" }, { 15, "IIR_KP_NP" }, { 16, "IIR_KI_NP" },
    { 17, "IIR_KD_NP" }, { 18, "IIR_TD1_NP" }, { 19, "IIR_TD2_NP" }, { 20, "PCTL_DCSHIFT" },
    { 21, "PCTL_DIMODE" }, { 22, "MFR_VINFF_NOM" }, { 23, "MFR_VINFF_K" }, { 24, "PWM_COT_NS" },
    { 25, "MFR_DCM_PWM_COT" }, { 26, "DCM_OFFSET" }, { 27, "MFR_ADCM_DCM_OFFSET" },
    { 28, "MFR_DCM_DCOT_BLK" }, { 29, "PREBIAS_SLOPE" }, { 30, "MFR_VTSCALF" }, { 31, nullptr },
    { 32, nullptr }, { 33, nullptr }, { 34, "IIRS_FD1_NP" }, { 35, "IIRS_FD2_NP" },
    { 36, "IIR_KPNL0" }, { 37, "IIR_KPNL1" }, { 38, "IIR_KPNL2" }, { 39, "IIR_KPNL3" },
    { 40, "IIR_KPNL0_NP" }, { 41, "IIR_KPNL1_NP" }, { 42, "IIR_KPNL2_NP" }, { 43, "IIR_KPNL3_NP" },
    { 44, "CBCGC" }, { 45, "CBKA1" }, { 46, "CBKA2" }, { 47, "CBKB1" }, { 48, "CBKB2" },
    { 49, "AVPRLL" } };

const char* const pidTriple[] = { "IIRS_KP", "IIRS_KI", "IIRS_KD" };
const char* const zpgTriple[] = { "IIRS_FNC", "IIRS_QC", "IIRS_K" };
const char* const pidTripleNp[] = { "IIRS_KP_NP", "IIRS_KI_NP", "IIRS_KD_NP" };
const char* const zpgTripleNp[] = { "IIRS_FNC_NP", "IIRS_QC_NP", "IIRS_K_NP" };

// The table with its triples named: the first triple starts at firstTriple,
// the second at secondTriple.
template<size_t N>
std::vector<NamedElement> withTriples(
    const NamedElement (&table)[N], bool zeroPoleGain, int firstTriple, int secondTriple)
{
    std::vector<NamedElement> names(std::begin(table), std::end(table));
    for (NamedElement& named : names) {
        if (named.name)
            continue;
        if (named.element < secondTriple)
            named.name = (zeroPoleGain ? zpgTriple : pidTriple)[named.element - firstTriple];
        else
            named.name = (zeroPoleGain ? zpgTripleNp : pidTripleNp)[named.element - secondTriple];
    }
    return names;
}

// Three coefficients into the P, I, D fields or the zero-pole-gain ones.
using Triple = std::array<double*, 3>;
void readTriple(const double* values, bool zeroPoleGain, const Triple& pid, const Triple& zpg)
{
    const Triple& fields = zeroPoleGain ? zpg : pid;
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i] = values[i];
}

} // namespace

int toInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

int siliconId()
{
    switch (int(globalDeviceModel.optionValue(globalDeviceModel.toString()))) {
    case 4:
        return 2;
    case 5:
        return 4;
    default:
        return 0;
    }
}

void fillInput(const Matlab::FreqInParams& in, double* input)
{
    std::fill(input, input + inputSize, 0.0);
    input[optionsElement] = frequencyFlag | commonFlags(in.imonEnabled);
    input[1] = in.SWFREQ;
    input[2] = in.IMAX;
    input[3] = in.DCR;
    input[siliconIdElement] = siliconId();
    input[nphaseElement] = in.NPHASE;
    input[imonDeviceElement] = imonDevice(in.imonEnabled, in.currentSenseType);
}

void fillInput(const Matlab::CompInParams& in, double* input)
{
    std::fill(input, input + inputSize, 0.0);
    input[optionsElement] = compensatorOptions(in);
    const double values[] = { in.VIN, in.VOUT, in.IOUT, in.COUT1, in.COUT2, in.COUT3, in.ESR1,
        in.ESR2, in.ESR3, in.LOUT, in.DCR, in.SWFREQ, in.ADCBIN, in.OVERSAMPLE_RATE, in.R1DIV,
        in.R2DIV, in.CDIV, in.WN_MIN, in.WN_MAX, in.WN_RES, in.WC0_MIN, in.WC0_MAX, in.WC0_RES };
    std::copy(std::begin(values), std::end(values), input + 1);
    input[27] = in.PM_MIN;
    input[28] = in.GM_MIN;
    input[29] = in.PM_MAX;
    input[30] = in.PM_RES;
    input[32] = in.VOUT_RAMP;
    input[33] = in.zeroPoleGain ? in.IIRS_FNC : in.IIRS_KP;
    input[34] = in.zeroPoleGain ? in.IIRS_QC : in.IIRS_KI;
    input[35] = in.zeroPoleGain ? in.IIRS_K : in.IIRS_KD;
    input[36] = in.IIRS_FD1;
    input[37] = in.IIRS_FD2;
    input[siliconIdElement] = siliconId();
    input[39] = companyLogo;
    input[40] = in.DVOUT_MAX_COT * 0.001;
    input[41] = in.DVOUT_MAX_COT == 0.0 ? in.PWM_COT_NS * 1e-9 : 0.0;
    input[42]
        = in.DCM_OFFSET == 0.0 || std::isnan(in.DCM_OFFSET) ? defaultDcmOffset : in.DCM_OFFSET;
    input[43] = in.VIN_SCALE;
    input[44] = in.RTUNE;
    input[45] = in.RLL;
    input[nphaseElement] = in.NPHASE;
    const double nonLinear[] = { in.IIRS_KPNL0_GF, in.IIRS_KPNL1_GF, in.IIRS_KPNL2_GF,
        in.IIRS_KPNL3_GF, in.IIRS_KPNL0_TH, in.IIRS_KPNL1_TH, in.IIRS_KPNL2_TH, in.IIRS_KPNL3_TH };
    std::copy(std::begin(nonLinear), std::end(nonLinear), input + 47);
    input[55] = in.zeroPoleGain ? in.IIRS_FNC_NP : in.IIRS_KP_NP;
    input[56] = in.zeroPoleGain ? in.IIRS_QC_NP : in.IIRS_KI_NP;
    input[57] = in.zeroPoleGain ? in.IIRS_K_NP : in.IIRS_KD_NP;
    input[58] = in.IIRS_FD1_NP;
    input[59] = in.IIRS_FD2_NP;
    input[60] = in.MFR_AFE_ISCTL_GAIN;
    input[61] = in.MFR_AFE_ISCTL_OSR;
    input[62] = in.CBC_PM;
    input[63] = in.CBC_BW;
    input[64] = in.ROL;
    input[65] = in.DCRE;
    input[imonDeviceElement] = imonDevice(in.imonEnabled, in.currentSenseType);
}

std::vector<NamedElement> inputElements(const Matlab::FreqInParams&)
{
    return { std::begin(frequencyInputs), std::end(frequencyInputs) };
}

std::vector<NamedElement> inputElements(const Matlab::CompInParams& in)
{
    return withTriples(compensatorInputs, in.zeroPoleGain, 33, 55);
}

std::vector<NamedElement> outputElements(const Matlab::FreqInParams&)
{
    return { std::begin(frequencyOutputs), std::end(frequencyOutputs) };
}

std::vector<NamedElement> outputElements(const Matlab::CompInParams& in)
{
    return withTriples(compensatorOutputs, in.zeroPoleGain, 9, 31);
}

void readOutput(const double* output, const Matlab::FreqInParams& in, Matlab::FreqOutParams& out)
{
    int* const timing[] = { &out.MFR_TIMING_FREQ0, &out.MFR_TIMING_FREQ1, &out.MFR_TIMING_FREQ2,
        &out.MFR_TIMING_FREQ3, &out.MFR_TIMING_FREQ4, &out.MFR_TIMING_TUCTL0,
        &out.MFR_TIMING_TUCTL1, &out.MFR_TIMING_TUCTL2, &out.MFR_TIMING_TUCTL3,
        &out.MFR_TIMING_TUCTL4, &out.MFR_TIMING_TUCTL5, &out.MFR_TIMING_TUCTL6,
        &out.MFR_AFE_CFG_ACTL_OSR, &out.MFR_AFE_CFG_ACTL_OSRI, &out.MFR_AFE_CFG_ISCTL_GAIN,
        &out.MFR_AFE_CFG_ISCTL_OSR, &out.MFR_AFE_CFG_ISCTL_OSRS, &out.MFR_AFE_CFG_ISCTL_OSRI,
        &out.MFR_IOUT_RD_FACTOR };
    for (int i = 0; i < int(std::size(timing)); ++i)
        *timing[i] = toInt(output[i + 1]);
    out.ILIMIT_FACTOR = output[20];
    out.DUTYCYCLE_FACTOR = output[21];
    out.RESTART_FACTOR = output[22];
    out.MFR_TIMING_TUCTL7 = in.NPHASE > 1 ? toInt(output[23]) : 0;
    out.PWM_RESTART_MASK = toInt(output[24]);
    out.PWM_RESTART_MASK1 = toInt(output[25]);
    out.MFR_TIMING_TUCTL8 = in.NPHASE > 2 ? toInt(output[26]) : 0;
    out.MFR_TIMING_TUCTL9 = in.NPHASE > 3 ? toInt(output[27]) : 0;
    out.REAL_LOWER_RES = toInt(output[28]);
    out.REAL_TOP_RES = toInt(output[29]);
    out.ACTUAL_IOUT_MAX = toInt(output[30]);
    copyName(in.name, out.name);
}

void readOutput(const double* output, const Matlab::CompInParams& in, Matlab::CompOutParams& out)
{
    out.IIR_KP = toInt(output[1]);
    out.IIR_KI = toInt(output[2]);
    out.IIR_KD = toInt(output[3]);
    out.IIR_TD1 = toInt(output[4]);
    out.GAINMARGIN = output[5];
    out.GMFREQ = output[6];
    out.PHASEMARGIN = output[7];
    out.CROSSFREQ = output[8];
    readTriple(output + 9, in.zeroPoleGain, { &out.IIRS_KP, &out.IIRS_KI, &out.IIRS_KD },
        { &out.IIRS_FNC, &out.IIRS_QC, &out.IIRS_K });
    out.IIRS_FD1 = output[12];
    out.IIRS_FD2 = output[13];
    out.IIR_TD2 = toInt(output[14]);
    out.IIR_KP_NP = toInt(output[15]);
    out.IIR_KI_NP = toInt(output[16]);
    out.IIR_KD_NP = toInt(output[17]);
    out.IIR_TD1_NP = toInt(output[18]);
    out.IIR_TD2_NP = toInt(output[19]);
    out.PCTL_DCSHIFT = toInt(output[20]);
    out.PCTL_DIMODE = toInt(output[21]);
    out.MFR_VINFF_NOM = toInt(output[22]);
    out.MFR_VINFF_K = output[23];
    out.PWM_COT_NS = output[24] * 1e9;
    out.MFR_DCM_PWM_COT = toInt(output[25]);
    out.DCM_OFFSET = output[26];
    // Elements 27 and 28 are only logged.
    out.MFR_ADCM_DCM_OFFSET = 0;
    out.MFR_DCM_DCOT_BLK = toInt(output[25] * 6);
    out.PREBIAS_SLOPE = toInt(output[29]);
    out.MFR_VTSCALF = toInt(output[30]);
    readTriple(output + 31, in.zeroPoleGain, { &out.IIRS_KP_NP, &out.IIRS_KI_NP, &out.IIRS_KD_NP },
        { &out.IIRS_FNC_NP, &out.IIRS_QC_NP, &out.IIRS_K_NP });
    out.IIRS_FD1_NP = output[34];
    out.IIRS_FD2_NP = output[35];
    int* const registers[] = { &out.IIR_KPNL0, &out.IIR_KPNL1, &out.IIR_KPNL2, &out.IIR_KPNL3,
        &out.IIR_KPNL0_NP, &out.IIR_KPNL1_NP, &out.IIR_KPNL2_NP, &out.IIR_KPNL3_NP, &out.CBCGC,
        &out.CBKA1, &out.CBKA2, &out.CBKB1, &out.CBKB2, &out.AVPRLL };
    for (int i = 0; i < int(std::size(registers)); ++i)
        *registers[i] = toInt(output[i + 36]);
    copyName(in.name, out.name);
}

} // namespace MatlabVectors
