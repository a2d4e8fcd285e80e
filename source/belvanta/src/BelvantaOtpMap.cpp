#include "BelvantaOtpMap.h"

#include "ImageServices.h"
#include "Revision.h"
#include "RomFileLayout.h"

#include <QDebug>

#include <cctype>
#include <iterator>

// One value of a fixed section: the member, its name, width and VOTP flag.
struct SBelvantaOtpRow {
    OtpValue BelvantaOtpMap::*value;
    const char* name;
    int bits;
    bool votp;
};

namespace {

constexpr bool VOTP = true;
constexpr bool PLAIN = false;

#define ROW(member, bits, votp)                                                                    \
    {                                                                                              \
        &BelvantaOtpMap::member, #member, bits, votp                                               \
    }

const SBelvantaOtpRow waferRows[] = {
    ROW(WAFER_LOT1, 32, PLAIN),
    ROW(WAFER_LOT2, 16, PLAIN),
    ROW(WAFER_NR, 16, PLAIN),
    ROW(WAFER_XPOS, 16, PLAIN),
    ROW(WAFER_YPOS, 16, PLAIN),
};
const SBelvantaOtpRow trimRows[] = {
    ROW(TRIM_TSENSE_INT_REFV, 16, VOTP),
    ROW(TRIM_TSENSE_INT_SEN, 16, VOTP),
    ROW(TRIM_ISNS0, 16, VOTP),
    ROW(TRIM_ISNS1, 16, VOTP),
    ROW(TRIM_PSU2, 16, VOTP),
    ROW(TRIM_PSU3, 16, VOTP),
    ROW(TRIM_PSU4, 16, VOTP),
    ROW(TRIM_PSU5, 16, VOTP),
    ROW(TRIM_DPWM, 16, VOTP),
};
const SBelvantaOtpRow configIdRows[] = {
    ROW(MFR_CONFIGURATION_ID, 16, PLAIN),
};
const SBelvantaOtpRow paramStatusRows[] = {
    ROW(PARAM_STATUS, 16, VOTP),
};
const SBelvantaOtpRow pmbusRows[] = {
    ROW(PMB_ON_OFF_CFG, 16, VOTP),
    ROW(PMB_VOUT_CMD, 16, VOTP),
    ROW(PMB_VOUT_SCALE_LOOP, 16, VOTP),
    ROW(PMB_VOUT_SCALE_MONITOR, 16, VOTP),
    ROW(PMB_IOUT_CAL_GAIN, 16, VOTP),
    ROW(PMB_IOUT_CAL_OFFSET, 16, VOTP),
    ROW(PMB_IOUT_CAL_GAIN_1, 16, VOTP),
    ROW(PMB_IOUT_CAL_OFFSET_1, 16, VOTP),
    ROW(PMB_VOUT_OV_WARN_LIMIT, 16, VOTP),
    ROW(PMB_VOUT_UV_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_VOUT_UV_WARN_LIMIT, 16, VOTP),
    ROW(PMB_IOUT_OC_LV_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_VIN_UV_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_VIN_UV_WARN_LIMIT, 16, VOTP),
    ROW(PMB_VIN_OV_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_VIN_OV_WARN_LIMIT, 16, VOTP),
    ROW(PMB_POWER_GOOD_OFF, 16, VOTP),
    ROW(PMB_POWER_GOOD_ON, 16, VOTP),
    ROW(PMB_OT_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_OT_WARN_LIMIT, 16, VOTP),
    ROW(MFR_IOT_FAULT_LIMIT, 16, VOTP),
    ROW(MFR_IOT_WARN_LIMIT, 16, VOTP),
    ROW(PMB_IOUT_OC_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_IOUT_OC_WARN_LIMIT, 16, VOTP),
    ROW(PMB_VOUT_OV_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_VOUT_OV_FAULT_RESPONSE, 16, VOTP),
    ROW(PMB_VOUT_UV_FAULT_RESPONSE, 16, VOTP),
    ROW(PMB_IOUT_OC_LV_FAULT_RESPONSE, 16, VOTP),
    ROW(PMB_VIN_UV_FAULT_RESPONSE, 16, VOTP),
    ROW(PMB_VIN_OV_FAULT_RESPONSE, 16, VOTP),
    ROW(MFR_OVL_FAULT_RESPONSE, 16, VOTP),
    ROW(PMB_IOUT_OC_FAULT_RESPONSE, 16, VOTP),
    ROW(PMB_OT_FAULT_RESPONSE, 16, VOTP),
    ROW(MFR_IOT_FAULT_RESPONSE, 16, VOTP),
    ROW(PMB_TON_DELAY, 16, VOTP),
    ROW(PMB_TON_RISE, 16, VOTP),
    ROW(PMB_TON_MAX_FAULT_LIMIT, 16, VOTP),
    ROW(PMB_TOFF_DELAY, 16, VOTP),
    ROW(PMB_TOFF_FALL, 16, VOTP),
    ROW(PMB_TOFF_MAX_WARN_LIMIT, 16, VOTP),
    ROW(PMB_VOUT_TRIM, 16, VOTP),
    ROW(PMB_VOUT_CAL_OFFSET, 16, VOTP),
    ROW(PMB_VOUT_MARGIN_HIGH, 16, VOTP),
    ROW(PMB_VOUT_MARGIN_LOW, 16, VOTP),
    ROW(MFR_VOUT_OFF, 16, VOTP),
    ROW(PMB_VIN_ON, 16, VOTP),
    ROW(PMB_VIN_OFF, 16, VOTP),
    ROW(MFR_TEMP_ON, 16, VOTP),
    ROW(MFR_PIN_CONFIG, 16, VOTP),
    ROW(MFR_TSENSE_EXT_REFV, 16, VOTP),
    ROW(MFR_TSENSE_EXT_REFV_1, 16, VOTP),
    ROW(PMB_OPERATION, 16, VOTP),
    ROW(MFR_WRITE_PROTECT, 16, VOTP),
    ROW(MFR_RTUNE_CONFIG, 16, VOTP),
};
const SBelvantaOtpRow mfrTimingRows[] = {
    ROW(MFR_TIMING_FGSLOT, 32, VOTP),
    ROW(MFR_TIMING_FREQ0, 16, VOTP),
    ROW(MFR_TIMING_FREQ1, 16, VOTP),
    ROW(MFR_TIMING_FREQ2, 16, VOTP),
    ROW(MFR_TIMING_FREQ3, 16, VOTP),
    ROW(MFR_TIMING_FREQ4, 16, VOTP),
    ROW(MFR_TIMING_TUCTL0, 32, VOTP),
    ROW(MFR_TIMING_TUCTL1, 32, VOTP),
    ROW(MFR_TIMING_TUCTL2, 32, VOTP),
    ROW(MFR_TIMING_TUCTL3, 32, VOTP),
    ROW(MFR_TIMING_TUCTL4, 32, VOTP),
    ROW(MFR_TIMING_TUCTL5, 32, VOTP),
    ROW(MFR_TIMING_TUCTL6, 32, VOTP),
    ROW(MFR_TIMING_TUCTL7, 32, VOTP),
};
const SBelvantaOtpRow vrcAfeRows[] = {
    ROW(MFR_AFE_CFG_AOC, 16, VOTP),
    ROW(MFR_AFE_CFG_ACTL, 32, VOTP),
    ROW(MFR_AFE_CFG_ISCTL, 32, VOTP),
    ROW(MFR_AFE_CFG_ISCTL_1, 32, VOTP),
};
const SBelvantaOtpRow mfrSequencerRows[] = {
    ROW(MFR_SEQ_SPRE, 32, VOTP),
    ROW(MFR_SEQ_SCTL0, 32, VOTP),
    ROW(MFR_SEQ_DLYR_SCALE, 16, VOTP),
    ROW(MFR_SEQ_DLYF_SCALE, 16, VOTP),
};
const SBelvantaOtpRow mfrHkadcRows[] = {
    ROW(MFR_AMODCNTL, 32, VOTP),
    ROW(MFR_HKADC_FILTER0, 32, VOTP),
    ROW(MFR_HKADC_ABORT, 32, VOTP),
    ROW(MFR_HKADC_ACQDLY_FAST, 16, VOTP),
    ROW(MFR_HKADC_ACQDLY_SLOW, 16, VOTP),
};
const SBelvantaOtpRow mfrFaultRows[] = {
    ROW(MFR_ACL_KI, 16, VOTP),
    ROW(MFR_ACL_SMAX, 16, VOTP),
    ROW(MFR_ACL_IMAX, 16, VOTP),
    ROW(MFR_ACL_CTL, 16, VOTP),
    ROW(MFR_ACL_LIMIT, 16, VOTP),
    ROW(MFR_DLY_UNIT_PRESC, 16, VOTP),
    ROW(MFR_DLY_UNIT0, 16, VOTP),
    ROW(MFR_DLY_UNIT1, 16, VOTP),
    ROW(MFR_EVT_EN_MAP, 16, VOTP),
    ROW(MFR_DLY_UNIT_MAP, 16, VOTP),
    ROW(MFR_FILTEN_MAP, 16, VOTP),
    ROW(MFR_RSP_ALERT, 16, VOTP),
    ROW(MFR_WIN_VOUT_OV_FLT, 16, VOTP),
    ROW(MFR_WIN_VOUT_OV_WRN, 16, VOTP),
    ROW(MFR_WIN_VOUT_UV_FLT, 16, VOTP),
    ROW(MFR_WIN_VOUT_UV_WRN, 16, VOTP),
    ROW(MFR_WIN_IOUT_OC_LV_FLT, 16, VOTP),
    ROW(MFR_WIN_VIN_UV_FLT, 16, VOTP),
    ROW(MFR_WIN_VIN_UV_WRN, 16, VOTP),
    ROW(MFR_WIN_VIN_OV_FLT, 16, VOTP),
    ROW(MFR_WIN_VIN_OV_WRN, 16, VOTP),
    ROW(MFR_WIN_OVL_FLT, 16, VOTP),
    ROW(MFR_WIN_IOUT_OC_FLT, 16, VOTP),
    ROW(MFR_WIN_IOUT_OC_WRN, 16, VOTP),
};
const SBelvantaOtpRow vrcCbcRows[] = {
    ROW(MFR_CBC_EN, 16, VOTP),
    ROW(MFR_CBC_CBCL, 32, VOTP),
    ROW(MFR_CBC_CBCGC, 16, VOTP),
};
const SBelvantaOtpRow vrcCtl2Rows[] = {
    ROW(MFR_ISLPF, 16, VOTP),
    ROW(MFR_VRC_PHCTL, 16, VOTP),
    ROW(MFR_VRC_PHEVTEN, 32, VOTP),
    ROW(MFR_VRC_PHEVTDIS, 32, VOTP),
    ROW(MFR_VRC_PHIEN, 16, VOTP),
    ROW(MFR_VRC_PHIDIS, 16, VOTP),
    ROW(MFR_VRC_PHBLNK, 16, VOTP),
};
const SBelvantaOtpRow vrcSyncRows[] = {
    ROW(MFR_SYNC_SCKP, 16, VOTP),
    ROW(MFR_SYNC_SCKI, 16, VOTP),
    ROW(MFR_SYNC_SCLMTMIN, 16, VOTP),
    ROW(MFR_SYNC_SCLMTMAX, 16, VOTP),
    ROW(MFR_SYNC_SCSHFT, 32, VOTP),
    ROW(MFR_SYNC_PSR, 16, VOTP),
};
const SBelvantaOtpRow vrcDcmRows[] = {
    ROW(MFR_DCM_ADCM, 32, VOTP),
    ROW(MFR_DCM_DCOT, 32, VOTP),
    ROW(MFR_DCM_DCFLT, 32, VOTP),
    ROW(MFR_DCM_DCLMT, 32, VOTP),
    ROW(MFR_DCM_DCMENTBLNK, 16, VOTP),
};
const SBelvantaOtpRow vrcVinffRows[] = {
    ROW(MFR_VINFF_NOM, 16, VOTP),
    ROW(MFR_VINFF_K, 16, VOTP),
    ROW(MFR_VINFF_CTL, 16, VOTP),
    ROW(MFR_VINFF_DLY, 16, VOTP),
};

// Misc section, in layout order; the revision decides which runs are laid out.
const SBelvantaOtpRow miscHeadRows[] = {
    ROW(MFR_VCC_ON, 16, VOTP),
    ROW(MFR_VCC_OFF, 16, VOTP),
    ROW(MFR_VIN_NOM, 16, VOTP),
    ROW(C0_TRANS_CFG_TSC_1325_1525, 32, VOTP),
    ROW(C0_TRANS_CFG_TSC_1525_2525, 32, VOTP),
    ROW(COMPENSATOR_TUNING_FACTOR, 16, VOTP),
};
const SBelvantaOtpRow miscSensorRows[] = {
    ROW(MFR_TSENSE_EXT_SEN, 16, VOTP),
    ROW(MFR_ISENSE_TEMPCxSENSE, 16, VOTP),
};
const SBelvantaOtpRow miscCombinedLowVinRows[] = {
    ROW(MFR_LOW_VIN_ENTER_EXIT, 16, VOTP),
};
const SBelvantaOtpRow miscLowVinRows[] = {
    ROW(MFR_LOW_VIN_ENTER, 16, VOTP),
    ROW(MFR_LOW_VIN_EXIT, 16, VOTP),
    ROW(MFR_LOW_VIN_OT_OFFSET, 16, VOTP),
};
const SBelvantaOtpRow miscFactorRows[] = {
    ROW(MFR_VIN_RD_FACTOR, 16, VOTP),
    ROW(MFR_IOUT_RD_FACTOR, 16, VOTP),
    ROW(MFR_SPECIAL_FUNCTION, 16, VOTP),
    ROW(MFR_VINFFADV_T1_CFG, 16, VOTP),
    ROW(MFR_VINFFADV_T2_CFG, 16, VOTP),
    ROW(MFR_VINFFADV_DELTA, 16, VOTP),
    ROW(MFR_VOUT_CAL_GAIN, 16, VOTP),
    ROW(MFR_DRV_CTL, 16, VOTP),
    ROW(MFR_KLV_VID_CTRL, 16, VOTP),
};
const SBelvantaOtpRow miscCombinedLowTempRows[] = {
    ROW(MFR_LOW_TEMP_ENTER_EXIT, 16, VOTP),
    ROW(MFR_LOW_TEMP_WIN_FLT_DELTA, 16, VOTP),
};
const SBelvantaOtpRow miscLowTempRows[] = {
    ROW(MFR_LOW_TEMP_ENTER, 16, VOTP),
    ROW(MFR_LOW_TEMP_EXIT, 16, VOTP),
    ROW(MFR_LOW_TEMP_WIN_FLT_DELTA, 16, VOTP),
};
const SBelvantaOtpRow miscBusyTimeoutRows[] = {
    ROW(MFR_PMB_BUS_BUSY_TIMEOUT, 16, VOTP),
};
const SBelvantaOtpRow miscMinimumRows[] = {
    ROW(MFR_VIN_MIN, 16, PLAIN),
    ROW(MFR_VOUT_MIN, 16, PLAIN),
};

#undef ROW

// A section whose values never change with the revision.
struct SFixedSection {
    OtpSection BelvantaOtpMap::*section;
    const char* name;
    const char* text;
    const SBelvantaOtpRow* rows;
    int rowCount;
};

template<int N>
constexpr SFixedSection fixedSection(OtpSection BelvantaOtpMap::*section, const char* name,
    const char* text, const SBelvantaOtpRow (&rows)[N])
{
    return { section, name, text, rows, N };
}

// Laid out from the wafer section on, before compensator 0 (the wafer
// section takes the base; the PMBus section is filled after its values).
const SFixedSection leadingSections[] = {
    fixedSection(&BelvantaOtpMap::L_OTP_WAFER, "L_OTP_WAFER", "Wafer info", waferRows),
    fixedSection(&BelvantaOtpMap::L_OTP_TRIM, "L_OTP_TRIM", "Trimming", trimRows),
    fixedSection(&BelvantaOtpMap::L_OTP_CONFIG_ID, "L_OTP_CONFIG_ID", "Configuration Information",
        configIdRows),
    fixedSection(
        &BelvantaOtpMap::L_OTP_PARAM_STATUS, "L_OTP_PARAM_STATUS", "Status", paramStatusRows),
    fixedSection(&BelvantaOtpMap::L_OTP_PMBUS, "L_OTP_PMBUS", "PMBus", pmbusRows),
};

const SFixedSection timingSection = fixedSection(&BelvantaOtpMap::L_OTP_MFR_TIMING,
    "L_OTP_MFR_TIMING", "VRC Timing & Regulation", mfrTimingRows);

// Laid out after compensator 0, before the Misc section.
const SFixedSection middleSections[] = {
    fixedSection(&BelvantaOtpMap::L_OTP_VRC_AFE, "L_OTP_VRC_AFE", "VRC AFE", vrcAfeRows),
    fixedSection(&BelvantaOtpMap::L_OTP_MFR_SEQUENCER, "L_OTP_MFR_SEQUENCER", "VRC Sequencer",
        mfrSequencerRows),
    fixedSection(&BelvantaOtpMap::L_OTP_MFR_HKADC, "L_OTP_MFR_HKADC", "HK-ADC", mfrHkadcRows),
    fixedSection(&BelvantaOtpMap::L_OTP_MFR_FAULT, "L_OTP_MFR_FAULT", "Fault Mngmt", mfrFaultRows),
    fixedSection(&BelvantaOtpMap::L_OTP_VRC_CBC, "L_OTP_VRC_CBC", "Current balance", vrcCbcRows),
    fixedSection(&BelvantaOtpMap::L_OTP_VRC_CTL_2, "L_OTP_VRC_CTL_2", "Phase 2", vrcCtl2Rows),
    fixedSection(&BelvantaOtpMap::L_OTP_VRC_SYNC, "L_OTP_VRC_SYNC", "Sync", vrcSyncRows),
    fixedSection(&BelvantaOtpMap::L_OTP_VRC_DCM, "L_OTP_VRC_DCM", "DCM", vrcDcmRows),
    fixedSection(
        &BelvantaOtpMap::L_OTP_VRC_VINFF, "L_OTP_VRC_VINFF", "VIN Feed-Forward", vrcVinffRows),
};

// The compensator words after the header, in layout order. Width 0 marks the
// eight words that are 32 bits below "RevB 0.9.6.0" and 16 bits from it.
struct SCompRow {
    OtpValue SBelvantaCompOtp::*value;
    const char* suffix;
    int bits;
};

constexpr int variableWidth = 0;

#define COMP_ROW(member, bits)                                                                     \
    {                                                                                              \
        &SBelvantaCompOtp::member, "_" #member, bits                                               \
    }

const SCompRow compensatorRows[] = {
    COMP_ROW(IIR_COEFF_KP_T1, 16),
    COMP_ROW(IIR_COEFF_KP_S1, 16),
    COMP_ROW(IIR_COEFF_KP_T2, 16),
    COMP_ROW(IIR_COEFF_KI_T1, 16),
    COMP_ROW(IIR_COEFF_KI_S1, 16),
    COMP_ROW(IIR_COEFF_KI_T2, 16),
    COMP_ROW(IIR_COEFF_KD_T1, 16),
    COMP_ROW(IIR_COEFF_KD_S1, 16),
    COMP_ROW(IIR_COEFF_KD_T2, 16),
    COMP_ROW(IIR_COEFF_KP_S2, 16),
    COMP_ROW(IIR_COEFF_KI_S2, 16),
    COMP_ROW(IIR_COEFF_KD_S2, 16),
    COMP_ROW(IIR_COEFF_TD1_S2, 16),
    COMP_ROW(IIR_COEFF_TD2_T1, 16),
    COMP_ROW(IIR_COEFF_TD2_S1, 16),
    COMP_ROW(IIR_COEFF_TD2_T2, 16),
    COMP_ROW(IIR_COEFF_TD2_S2, 16),
    COMP_ROW(TRANS_CFG_TSC, 32),
    COMP_ROW(IIR_COEFF_KPNL_0, variableWidth),
    COMP_ROW(IIR_COEFF_KPNL_1, variableWidth),
    COMP_ROW(IIR_COEFF_TD1_T1, variableWidth),
    COMP_ROW(IIR_COEFF_TD1_S1, variableWidth),
    COMP_ROW(IIR_COEFF_TD1_T2, variableWidth),
    COMP_ROW(TRANS_CFG_SSC, variableWidth),
    COMP_ROW(IIR_COEFF_KPNL_2, variableWidth),
    COMP_ROW(IIR_COEFF_KPNL_3, variableWidth),
    COMP_ROW(PREBIAS_SLOPE, 32),
    COMP_ROW(IIR_SAT_INTMIN, 32),
    COMP_ROW(IIR_SAT_INTMAX, 32),
    COMP_ROW(PCTL, 32),
    COMP_ROW(PWM_MDC, 32),
    COMP_ROW(PWM_RESTART, 32),
    COMP_ROW(PWM_RESTART_MASK, 16),
    COMP_ROW(PCTL_1, 32),
    COMP_ROW(PWM_MDC_1, 32),
    COMP_ROW(PWM_RESTART_1, 32),
    COMP_ROW(PWM_RESTART_MASK_1, 16),
    COMP_ROW(DELMT, 32),
    COMP_ROW(ICTL, 32),
};

#undef COMP_ROW

// Switching-frequency tables: one row per supported frequency (48 MHz divided
// by 270 down to 30, to the nearest 100 Hz). The rows are device data and are
// not monotonic in the frequency.
struct SVinffRow {
    int frequency;
    int t1High;
    int t1Low;
    int t2High;
    int t2Low;
};

// Controllers of the RD51xx kind; the feed-forward gain delta is 10918.
const SVinffRow vinffRd51xxRows[] = {
    { 177800, 65, 150, 193, 15 },
    { 222200, 64, 111, 195, 0 },
    { 266700, 64, 84, 196, 171 },
    { 285700, 64, 75, 196, 156 },
    { 333300, 64, 54, 192, 126 },
    { 400000, 64, 36, 192, 96 },
    { 444400, 64, 27, 192, 81 },
    { 500000, 64, 18, 192, 66 },
    { 571400, 64, 9, 192, 51 },
    { 666700, 64, 0, 192, 36 },
    { 800000, 64, 15, 192, 45 },
    { 888900, 71, 12, 199, 39 },
    { 1000000, 64, 6, 192, 30 },
    { 1142900, 73, 3, 201, 24 },
    { 1333300, 64, 33, 192, 15 },
    { 1600000, 76, 3, 204, 18 },
};
constexpr int vinffRd51xxDelta = 10918;

// Every other controller; the delta is 5459.
const SVinffRow vinffOtherRows[] = {
    { 177800, 39, 189, 102, 123 },
    { 222200, 39, 141, 103, 87 },
    { 266700, 38, 108, 102, 63 },
    { 285700, 36, 96, 100, 54 },
    { 333300, 37, 75, 101, 39 },
    { 400000, 38, 54, 102, 24 },
    { 444400, 35, 42, 99, 15 },
    { 500000, 40, 33, 104, 9 },
    { 571400, 36, 21, 100, 0 },
    { 666700, 42, 48, 106, 30 },
    { 800000, 38, 54, 102, 39 },
    { 888900, 42, 45, 99, 33 },
    { 1000000, 32, 36, 96, 24 },
    { 1142900, 36, 30, 109, 18 },
    { 1333300, 42, 3, 106, 3 },
    { 1600000, 51, 21, 102, 15 },
};
constexpr int vinffOtherDelta = 5459;

struct SHkadcRow {
    int frequency;
    int acquisitionDelay;
};

const SHkadcRow hkadcRows[] = {
    { 177800, 13 },
    { 222200, 13 },
    { 266700, 13 },
    { 285700, 13 },
    { 333300, 13 },
    { 400000, 13 },
    { 444400, 13 },
    { 500000, 13 },
    { 571400, 13 },
    { 666700, 13 },
    { 800000, 5 },
    { 888900, 5 },
    { 1000000, 5 },
    { 1142900, 5 },
    { 1333300, 5 },
    { 1600000, 2 },
};

template<typename Row, int N>
const Row* findFrequency(const Row (&rows)[N], int frequency)
{
    for (const Row& row : rows) {
        if (row.frequency == frequency)
            return &row;
    }
    return nullptr;
}

const QString reservedName = QStringLiteral("Reserved");

} // namespace

SBelvantaCompOtp::SBelvantaCompOtp()
    : kpnlValues { &IIR_COEFF_KPNL_0, &IIR_COEFF_KPNL_1, &IIR_COEFF_KPNL_2, &IIR_COEFF_KPNL_3 }
{ }

SBelvantaCompOtp::~SBelvantaCompOtp() = default;

BelvantaOtpMap::BelvantaOtpMap(QObject* parent) : OtpMapBase(parent)
{
    for (SBelvantaCompOtp& compensator : compensatorOtp)
        compensatorList.append(&compensator);
    for (OtpValue& value : scalingValues)
        scalingList.append(&value);
    for (OtpValue& value : voutCmdValues)
        voutCmdList.append(&value);
    for (OtpValue& value : modelValues)
        modelList.append(&value);
}

BelvantaOtpMap::~BelvantaOtpMap() = default;

void BelvantaOtpMap::initialize()
{
    // Only a family model has a layout; its OTP words start at the wafer information.
    const RomFileLayout layout(model(), revision());
    if (layout.getDeviceType() != 4 || layout.waferInfo.isEmpty())
        return;
    buildLayout(layout.waferInfo.first().first);
}

void BelvantaOtpMap::buildLayout(int base)
{
    reservedCount = 0;

    for (const SFixedSection& fixed : leadingSections) {
        OtpSection& section = this->*fixed.section;
        init(section, QLatin1String(fixed.text), QLatin1String(fixed.name), base);
        placeValues(section, fixed.rows, fixed.rowCount);
        base = -1;
    }
    // Revisions 00.98.38 to 00.98.99 leave out the two spare PMBus words.
    fillTo(L_OTP_PMBUS, isIn("RevB 00.98.38", "RevB 00.99.00") ? 0x1041 : 0x1043);

    init(
        L_OTP_MFR_TIMING, QLatin1String(timingSection.text), QLatin1String(timingSection.name), -1);
    placeValues(L_OTP_MFR_TIMING, timingSection.rows, timingSection.rowCount);

    buildCompensatorSection(0);

    for (const SFixedSection& fixed : middleSections) {
        OtpSection& section = this->*fixed.section;
        init(section, QLatin1String(fixed.text), QLatin1String(fixed.name), -1);
        placeValues(section, fixed.rows, fixed.rowCount);
    }

    buildMiscSection();

    init(L_OTP_COMP_SCALING, QStringLiteral("Compensator Scaling"),
        QStringLiteral("L_OTP_COMP_SCALING"), -1);
    for (int k = 0; k < scalingList.size(); ++k)
        init(*scalingList[k], QStringLiteral("COMPENSATOR_SCALING_%1").arg(k), L_OTP_COMP_SCALING,
            16, true, -1);
    init(COMPENSATOR_SCALING_HDR_0, QStringLiteral("COMPENSATOR_SCALING_HDR_0"), L_OTP_COMP_SCALING,
        16, true, -1);
    init(COMPENSATOR_SCALING_HDR_1, QStringLiteral("COMPENSATOR_SCALING_HDR_1"), L_OTP_COMP_SCALING,
        16, true, -1);

    init(L_OTP_VOUT_SEL, QStringLiteral("Output Voltage Selection"),
        QStringLiteral("L_OTP_VOUT_SEL"), -1);
    for (int k = 0; k < voutCmdList.size(); ++k)
        init(*voutCmdList[k], QStringLiteral("V%1_VOUT_CMD").arg(k), L_OTP_VOUT_SEL, 16, true, -1);
    if (isFrom("RevB 0.9.4.0")) {
        init(VOUT_CMD_HDR_0, QStringLiteral("VOUT_CMD_HDR_0"), L_OTP_VOUT_SEL, 16, true, -1);
        init(VOUT_CMD_HDR_1, QStringLiteral("VOUT_CMD_HDR_1"), L_OTP_VOUT_SEL, 16, true, -1);
    } else {
        // Older firmware keeps the two header words unused.
        fillTo(L_OTP_VOUT_SEL, L_OTP_VOUT_SEL.lastAddress() + 3);
    }

    for (int index = 1; index < compensatorList.size(); ++index)
        buildCompensatorSection(index);
}

void BelvantaOtpMap::buildCompensatorSection(int index)
{
    SBelvantaCompOtp& compensator = *compensatorList[index];
    OtpSection& section = compensator.section;
    const QString prefix = QStringLiteral("C%1").arg(index);
    init(section, QStringLiteral("Compensator %1").arg(index),
        QStringLiteral("L_OTP_COMPENSATOR_") + prefix, -1);
    if (index > 0)
        init(compensator.HEADER, prefix + QStringLiteral("_HEADER"), section, 16, true, -1);

    const int variableBits = isFrom("RevB 0.9.6.0") ? 16 : 32;
    for (const SCompRow& row : compensatorRows) {
        init(compensator.*row.value, prefix + QLatin1String(row.suffix), section,
            row.bits == variableWidth ? variableBits : row.bits, true, -1);
    }

    // Before "RevB 0.9.3.0" compensators 1 to 4 take 64 words each.
    if (index > 0 && !isFrom("RevB 0.9.3.0"))
        fillTo(section, section.base() + 64);
}

void BelvantaOtpMap::buildMiscSection()
{
    OtpSection& misc = L_OTP_MFR_MISC;
    init(misc, QStringLiteral("Misc"), QStringLiteral("L_OTP_MFR_MISC"), -1);
    placeValues(misc, miscHeadRows, int(std::size(miscHeadRows)));

    int sensorStart = 0x10E5;
    if (isIn("RevB 00.94.31", "RevB 00.95.00"))
        sensorStart = 0x10EB;
    else if (isIn("RevB 00.98.35", "RevB 00.98.38"))
        sensorStart = 0x10E3;
    else if (isIn("RevB 00.98.38", "RevB 00.99.00"))
        sensorStart = 0x10E1;
    else if (!isFrom("RevB 0.9.6.0"))
        sensorStart = 0x10ED;
    fillTo(misc, sensorStart);

    placeValues(misc, miscSensorRows, int(std::size(miscSensorRows)));
    if (inCombinedWordRanges())
        placeValues(misc, miscCombinedLowVinRows, int(std::size(miscCombinedLowVinRows)));
    else
        placeValues(misc, miscLowVinRows, int(std::size(miscLowVinRows)));
    placeValues(misc, miscFactorRows, int(std::size(miscFactorRows)));
    if (inCombinedWordRanges())
        placeValues(misc, miscCombinedLowTempRows, int(std::size(miscCombinedLowTempRows)));
    else if (isFrom("RevB 00.98.38"))
        placeValues(misc, miscLowTempRows, int(std::size(miscLowTempRows)));
    if (isIn("RevB 00.94.37", "RevB 00.95.00") || isIn("RevB 00.98.48", "RevB 00.99.00"))
        placeValues(misc, miscBusyTimeoutRows, int(std::size(miscBusyTimeoutRows)));
    placeValues(misc, miscMinimumRows, int(std::size(miscMinimumRows)));

    if (isFrom("RevB 00.94.26")) {
        const bool fourWords
            = isIn("RevB 00.94.31", "RevB 00.95.00") || isIn("RevB 00.98.35", "RevB 00.99.00");
        const int words = fourWords ? 4 : 3;
        for (int k = 0; k < words; ++k)
            init(*modelList[k], QStringLiteral("MFR_MODEL_%1").arg(k), misc, 16, false, -1);
    }

    if (isFrom("RevB 00.98.48"))
        fillTo(misc, 0x10F9);
    else if (!isFrom("RevB 0.9.6.0"))
        fillTo(misc, 0x1100);
    else
        fillTo(misc, 0x10F8);
}

void BelvantaOtpMap::placeValues(OtpSection& section, const SBelvantaOtpRow* rows, int count)
{
    for (int i = 0; i < count; ++i)
        init(this->*rows[i].value, QLatin1String(rows[i].name), section, rows[i].bits, rows[i].votp,
            -1);
}

void BelvantaOtpMap::fillTo(OtpSection& section, int target)
{
    while (section.lastAddress() + 1 < target) {
        Q_ASSERT(reservedCount < fillerPoolSize);
        init(reservedValues[reservedCount++], reservedName, section, 16, false, -1);
    }
}

bool BelvantaOtpMap::isFrom(const char* threshold) const
{
    return compareRevisions(revision(), QLatin1String(threshold)) >= 0;
}

bool BelvantaOtpMap::isIn(const char* from, const char* below) const
{
    return isFrom(from) && !isFrom(below);
}

bool BelvantaOtpMap::inCombinedWordRanges() const
{
    return isIn("RevB 00.94.40", "RevB 00.95.00") || isIn("RevB 00.98.51", "RevB 00.99.00");
}

bool BelvantaOtpMap::calcVinffRegValuesBySwFreq(const SImageModelFacts& model,
    int switchingFrequency, int& t1High, int& t1Low, int& t2High, int& t2Low, int& delta)
{
    const SVinffRow* row = model.isRD51xx ? findFrequency(vinffRd51xxRows, switchingFrequency)
                                          : findFrequency(vinffOtherRows, switchingFrequency);
    if (!row) {
        qWarning().noquote() << QStringLiteral(
            "calcVinffRegValuesBySwFreq failed to find switching frequency %1")
                                    .arg(switchingFrequency);
        t1High = t1Low = t2High = t2Low = delta = 0;
        return false;
    }
    t1High = row->t1High;
    t1Low = row->t1Low;
    t2High = row->t2High;
    t2Low = row->t2Low;
    delta = model.isRD51xx ? vinffRd51xxDelta : vinffOtherDelta;
    return true;
}

bool BelvantaOtpMap::calcHkadcRegValuesBySwFreq(
    const SImageModelFacts&, int switchingFrequency, int& acquisitionDelay)
{
    const SHkadcRow* row = findFrequency(hkadcRows, switchingFrequency);
    if (!row) {
        qWarning().noquote() << QStringLiteral(
            "calcHkadcRegValuesBySwFreq failed to find switching frequency %1")
                                    .arg(switchingFrequency);
        acquisitionDelay = 0;
        return false;
    }
    acquisitionDelay = row->acquisitionDelay;
    return true;
}

int BelvantaOtpMap::hexWord(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    for (const QChar c : qAsConst(digits)) {
        if (c.unicode() > 0x7F || !std::isxdigit(c.unicode()))
            return 0;
    }
    // Read unsigned: a word with bit 31 set keeps its bits.
    return int(digits.toUInt(nullptr, 16));
}
