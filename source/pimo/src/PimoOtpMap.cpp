#include "PimoOtpMap.h"

#include "Revision.h"
#include "RomFileLayout.h"

namespace {

constexpr bool Votp = true;
constexpr bool NoVotp = false;

// One row of the layout: a section, a value, an indexed run of values or the
// place of compensator sections. Rows are placed in table order, each right
// behind what is already there; a row with a revision exists from that
// revision on.
struct SLayoutRow {
    enum Kind { Section, Value, Indexed, IoutCals, FirstCompensator, OtherCompensators };

    Kind kind;
    const char* name; // layout name; "%1" stands for the index of an indexed run
    const char* text; // section description
    int bits;
    bool votp;
    const char* from;
    OtpSection PimoOtpMap::*section;
    OtpValue PimoOtpMap::*value;
    QList<OtpValue*> PimoOtpMap::*values;
};

constexpr SLayoutRow section(
    OtpSection PimoOtpMap::*member, const char* name, const char* text, const char* from = nullptr)
{
    return { SLayoutRow::Section, name, text, 0, false, from, member, nullptr, nullptr };
}

constexpr SLayoutRow value(
    OtpValue PimoOtpMap::*member, const char* name, int bits, bool votp, const char* from = nullptr)
{
    return { SLayoutRow::Value, name, nullptr, bits, votp, from, nullptr, member, nullptr };
}

constexpr SLayoutRow indexed(QList<OtpValue*> PimoOtpMap::*list, const char* name, int bits)
{
    return { SLayoutRow::Indexed, name, nullptr, bits, Votp, nullptr, nullptr, nullptr, list };
}

constexpr SLayoutRow place(SLayoutRow::Kind kind)
{
    return { kind, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, nullptr };
}

// Layout names are the member names.
#define PIMO_VALUE(member, bits, votp) value(&PimoOtpMap::member, #member, bits, votp)
#define PIMO_VALUE_FROM(member, bits, from) value(&PimoOtpMap::member, #member, bits, Votp, from)
#define PIMO_SECTION(member, text) section(&PimoOtpMap::member, #member, text)

const char* const fromRevA010260 = "RevA 01.02.60";
const char* const fromRevA010263 = "RevA 01.02.63";
const char* const fromRevA010266 = "RevA 01.02.66";
const char* const fromRevA010505 = "RevA 01.05.05";

const SLayoutRow layoutRows[] = {
    PIMO_SECTION(L_OTP_WAFER, "Wafer info"),
    PIMO_VALUE(WAFER_LOT1, 32, NoVotp),
    PIMO_VALUE(WAFER_LOT2, 16, NoVotp),
    PIMO_VALUE(WAFER_NR, 16, NoVotp),
    PIMO_VALUE(WAFER_XPOS, 16, NoVotp),
    PIMO_VALUE(WAFER_YPOS, 16, NoVotp),

    PIMO_SECTION(L_OTP_TRIM, "Trimming"),
    PIMO_VALUE(TRIM_TSENSE_INT_REFV, 16, Votp),
    PIMO_VALUE(TRIM_TSENSE_INT_SEN, 16, Votp),
    PIMO_VALUE(TRIM_ISNS0, 16, Votp),
    PIMO_VALUE(TRIM_ISNS1, 16, Votp),
    PIMO_VALUE(TRIM_ISNS2, 16, Votp),
    PIMO_VALUE(TRIM_ISNS3, 16, Votp),
    PIMO_VALUE(TRIM_PSU2, 16, Votp),
    PIMO_VALUE(TRIM_PSU3, 16, Votp),
    PIMO_VALUE(TRIM_PSU4, 16, Votp),
    PIMO_VALUE(TRIM_PSU5, 32, Votp),
    PIMO_VALUE(TRIM_DPWM, 16, Votp),

    PIMO_SECTION(L_OTP_CONFIG_ID, "Configuration Information"),
    PIMO_VALUE(MFR_CONFIGURATION_ID, 16, NoVotp),

    PIMO_SECTION(L_OTP_PARAM_STATUS, "Status"),
    PIMO_VALUE(PARAM_STATUS, 16, Votp),

    PIMO_SECTION(L_OTP_PMBUS, "PMBus"),
    PIMO_VALUE(MFR_PIN_CONFIG, 16, Votp),
    PIMO_VALUE(MFR_RTUNE_CONFIG, 16, Votp),
    PIMO_VALUE(PMB_VOUT_CMD, 16, Votp),
    PIMO_VALUE(PMB_VOUT_TRIM, 16, Votp),
    PIMO_VALUE(PMB_VOUT_CAL_OFFSET, 16, Votp),
    PIMO_VALUE(PMB_VOUT_MARGIN_HIGH, 16, Votp),
    PIMO_VALUE(PMB_VOUT_MARGIN_LOW, 16, Votp),
    PIMO_VALUE(MFR_VOUT_OFF, 16, Votp),
    PIMO_VALUE(PMB_VOUT_SCALE_LOOP, 16, Votp),
    PIMO_VALUE(PMB_VOUT_SCALE_MONITOR, 16, Votp),
    PIMO_VALUE(PMB_OPERATION, 16, Votp),
    PIMO_VALUE(PMB_ON_OFF_CFG, 16, Votp),
    place(SLayoutRow::IoutCals),
    PIMO_VALUE(PMB_TON_DELAY, 16, Votp),
    PIMO_VALUE(PMB_TON_RISE, 16, Votp),
    PIMO_VALUE(PMB_TON_MAX_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_TOFF_DELAY, 16, Votp),
    PIMO_VALUE(PMB_TOFF_FALL, 16, Votp),
    PIMO_VALUE(PMB_TOFF_MAX_WARN_LIMIT, 16, Votp),
    PIMO_VALUE(MFR_CBC_POS_LIMIT, 16, Votp),
    PIMO_VALUE(MFR_CBC_NEG_LIMIT, 16, Votp),
    PIMO_VALUE_FROM(PMB_VOUT_MODE, 16, fromRevA010260),
    PIMO_VALUE(PMB_VOUT_OV_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_VOUT_UV_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_VOUT_OV_WARN_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_VOUT_UV_WARN_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_IOUT_OC_LV_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_VIN_UV_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_VIN_UV_WARN_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_VIN_OV_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_VIN_OV_WARN_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_POWER_GOOD_OFF, 16, Votp),
    PIMO_VALUE(PMB_POWER_GOOD_ON, 16, Votp),
    PIMO_VALUE(PMB_VIN_OFF, 16, Votp),
    PIMO_VALUE(PMB_VIN_ON, 16, Votp),
    PIMO_VALUE(PMB_IOUT_OC_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_IOUT_OC_WARN_LIMIT, 16, Votp),
    PIMO_VALUE(MFR_VCC_ON, 16, Votp),
    PIMO_VALUE(MFR_VCC_OFF, 16, Votp),
    PIMO_VALUE(PMB_VOUT_OV_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(PMB_VOUT_UV_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_TEMP0_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_TEMP1_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_TEMP2_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_TEMP3_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_PTOK_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_CBC_LIM_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(PMB_IOUT_OC_LV_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(PMB_VIN_UV_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(PMB_VIN_OV_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_OVL_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(PMB_IOUT_OC_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(PMB_OT_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_IOT_FAULT_RESPONSE, 16, Votp),
    PIMO_VALUE(MFR_IOT_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(MFR_IOT_WARN_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_OT_FAULT_LIMIT, 16, Votp),
    PIMO_VALUE(PMB_OT_WARN_LIMIT, 16, Votp),
    indexed(&PimoOtpMap::tsenseExtRefvs, "MFR_TSENSE_EXT_REFV%1", 16),
    PIMO_VALUE(MFR_TEMP_ON_INT, 16, Votp),
    PIMO_VALUE(MFR_TEMP_ON_EXT, 16, Votp),
    PIMO_VALUE(MFR_WRITE_PROTECT, 16, Votp),
    PIMO_VALUE(PMB_VOUT_MAX, 16, Votp),
    PIMO_VALUE(PMB_VOUT_MIN, 16, Votp),

    PIMO_SECTION(L_OTP_MFR_TIMING, "VRC Timing & Regulation"),
    PIMO_VALUE(MFR_TIMING_FGSLOT, 32, Votp),
    PIMO_VALUE(MFR_TIMING_FREQ0, 16, Votp),
    PIMO_VALUE(MFR_TIMING_FREQ1, 16, Votp),
    PIMO_VALUE(MFR_TIMING_FREQ2, 16, Votp),
    PIMO_VALUE(MFR_TIMING_FREQ3, 16, Votp),
    PIMO_VALUE(MFR_TIMING_FREQ4, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL0, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL1, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL2, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL3, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL4, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL5, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL6, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL7, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL8, 16, Votp),
    PIMO_VALUE(MFR_TIMING_TUCTL9, 16, Votp),

    place(SLayoutRow::FirstCompensator),

    PIMO_SECTION(L_OTP_VRC_AFE, "VRC AFE"),
    PIMO_VALUE(MFR_AFE_CFG_AOC, 16, Votp),
    PIMO_VALUE(MFR_AFE_CFG_ISCTL, 32, Votp),
    PIMO_VALUE(MFR_AFE_CFG_ISCTL_1, 32, Votp),

    PIMO_SECTION(L_OTP_MFR_SEQUENCER, "VRC Sequencer"),
    PIMO_VALUE(MFR_SEQ_SPRE, 32, Votp),
    PIMO_VALUE(MFR_SEQ_SCTL0, 32, Votp),
    PIMO_VALUE(MFR_SEQ_DLYR_SCALE, 16, Votp),
    PIMO_VALUE(MFR_SEQ_DLYF_SCALE, 16, Votp),

    PIMO_SECTION(L_OTP_MFR_HKADC, "HK-ADC"),
    PIMO_VALUE(MFR_AMODCNTL, 32, Votp),
    PIMO_VALUE(MFR_AMODCNTL2, 32, Votp),
    PIMO_VALUE(MFR_HKADC_FILTER0, 32, Votp),
    PIMO_VALUE(MFR_HKADC_ABORT, 32, Votp),
    PIMO_VALUE(MFR_HKADC_ACQDLY_FAST, 16, Votp),
    PIMO_VALUE(MFR_HKADC_ACQDLY_SLOW, 16, Votp),
    PIMO_VALUE(MFR_HKADC_GCTL_H, 16, Votp),

    PIMO_SECTION(L_OTP_MFR_FAULT, "Fault Mngmt"),
    PIMO_VALUE(MFR_ACL_KI, 16, Votp),
    PIMO_VALUE(MFR_ACL_SMAX, 16, Votp),
    PIMO_VALUE(MFR_ACL_IMAX, 16, Votp),
    PIMO_VALUE(MFR_ACL_CTL, 16, Votp),
    PIMO_VALUE(MFR_V_EVT_EN_MAP, 16, Votp),
    PIMO_VALUE(MFR_HK_EVT_EN_MAP, 16, Votp),
    PIMO_VALUE(MFR_V_RSP_ALERT, 16, Votp),
    PIMO_VALUE(MFR_HK_RSP_ALERT, 16, Votp),
    PIMO_VALUE(MFR_WIN_VOUT_OV_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_VOUT_UV_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_TEMP0_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_TEMP1_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_TEMP2_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_TEMP3_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_PTOK_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_CBC_LIM_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_VOUT_OV_WRN, 16, Votp),
    PIMO_VALUE(MFR_WIN_VOUT_UV_WRN, 16, Votp),
    PIMO_VALUE(MFR_WIN_IOUT_OC_LV_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_VIN_UV_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_VIN_UV_WRN, 16, Votp),
    PIMO_VALUE(MFR_WIN_VIN_OV_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_VIN_OV_WRN, 16, Votp),
    PIMO_VALUE(MFR_WIN_OVL_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_IOUT_OC_FLT, 16, Votp),
    PIMO_VALUE(MFR_WIN_IOUT_OC_WRN, 16, Votp),
    PIMO_VALUE(MFR_WIN_ACL_STATE, 16, Votp),

    PIMO_SECTION(L_OTP_VRC_CTL_2, "Phase 2"),
    PIMO_VALUE(MFR_ISLPF, 16, Votp),
    PIMO_VALUE(MFR_VRC_PHCTL, 32, Votp),
    PIMO_VALUE(MFR_VRC_PHEVTEN, 32, Votp),
    PIMO_VALUE(MFR_VRC_PHEVTDIS, 32, Votp),
    PIMO_VALUE(MFR_VRC_PHIEN, 16, Votp),
    PIMO_VALUE(MFR_VRC_PHIDIS, 16, Votp),
    PIMO_VALUE(MFR_VRC_PHBLNK, 16, Votp),

    PIMO_SECTION(L_OTP_VRC_CBC, "Current balance"),
    PIMO_VALUE(MFR_CBC_CBCGC, 16, Votp),
    PIMO_VALUE(MFR_CBC_CBCKA1, 32, Votp),
    PIMO_VALUE(MFR_CBC_CBCKA2, 32, Votp),
    PIMO_VALUE(MFR_CBC_CBCKB1, 32, Votp),
    PIMO_VALUE(MFR_CBC_CBCKB2, 32, Votp),
    PIMO_VALUE(MFR_CBC_PDCHS0_TH, 16, Votp),

    PIMO_SECTION(L_OTP_VRC_SYNC, "Sync"),
    PIMO_VALUE(MFR_SYNC_SCKP, 16, Votp),
    PIMO_VALUE(MFR_SYNC_SCKI, 16, Votp),
    PIMO_VALUE(MFR_SYNC_SCLMTMIN, 16, Votp),
    PIMO_VALUE(MFR_SYNC_SCLMTMAX, 16, Votp),
    PIMO_VALUE(MFR_SYNC_SCSHFT, 32, Votp),
    PIMO_VALUE(MFR_SYNC_PSR, 16, Votp),

    PIMO_SECTION(L_OTP_VRC_DCM, "DCM"),
    PIMO_VALUE(MFR_DCM_ADCM, 32, Votp),
    PIMO_VALUE(MFR_DCM_DCOT, 32, Votp),
    PIMO_VALUE(MFR_DCM_DCFLT, 32, Votp),
    PIMO_VALUE(MFR_DCM_DCLMT, 32, Votp),
    PIMO_VALUE(MFR_DCM_DCMENTBLNK, 16, Votp),

    PIMO_SECTION(L_OTP_VRC_VINFF, "VIN Feed-Forward"),
    PIMO_VALUE(MFR_VINFF_NOM, 16, Votp),
    PIMO_VALUE(MFR_VINFF_K, 16, Votp),
    PIMO_VALUE(MFR_VINFF_CTL, 16, Votp),
    PIMO_VALUE(MFR_VINFF_DLY, 16, Votp),

    section(&PimoOtpMap::L_OTP_TEL, "L_OTP_TEL", "Tel", fromRevA010505),
    PIMO_VALUE_FROM(MFR_TEL_CTL, 32, fromRevA010505),
    PIMO_VALUE_FROM(MFR_TEL_WIN_SZ, 32, fromRevA010505),

    PIMO_SECTION(L_OTP_MFR_MISC, "Misc"),
    PIMO_VALUE(MFR_VIN_NOM, 16, Votp),
    PIMO_VALUE(C0_TRANS_CFG_TSC_1325_1525, 32, Votp),
    PIMO_VALUE(C0_TRANS_CFG_TSC_1525_2525, 32, Votp),
    PIMO_VALUE(COMPENSATOR_TUNING_FACTOR, 16, Votp),
    PIMO_VALUE(MFR_TSENSE_EXT_SEN, 16, Votp),
    PIMO_VALUE(MFR_ISENSE_TEMPCxSENSE, 16, Votp),
    PIMO_VALUE(MFR_VIN_RD_FACTOR, 16, Votp),
    PIMO_VALUE(MFR_IOUT_RD_FACTOR, 16, Votp),
    PIMO_VALUE(MFR_VINFFADV_T1_CFG, 16, Votp),
    PIMO_VALUE(MFR_VINFFADV_T2_CFG, 16, Votp),
    PIMO_VALUE(MFR_VINFFADV_DELTA, 16, Votp),
    PIMO_VALUE(MFR_VOUT_CAL_GAIN, 16, Votp),
    PIMO_VALUE(MFR_DRV_CTL, 16, Votp),
    PIMO_VALUE(MFR_GPIO_PXALT, 16, Votp),
    PIMO_VALUE(MFR_GPIO_PXDIR, 16, Votp),
    PIMO_VALUE(MFR_GPIO_PXDOUT, 16, Votp),
    PIMO_VALUE_FROM(MFR_DRV_NOT_RDY_FLT_DLY, 16, fromRevA010263),
    PIMO_VALUE_FROM(MFR_PMB_BUS_BUSY_TIMEOUT, 16, fromRevA010266),
    PIMO_VALUE(MFR_VIN_MIN, 16, NoVotp),
    PIMO_VALUE(MFR_VIN_MAX, 16, NoVotp),
    PIMO_VALUE(MFR_VOUT_MIN, 16, NoVotp),
    PIMO_VALUE(MFR_VOUT_MAX, 16, NoVotp),
    { SLayoutRow::Indexed, "MFR_MODEL_%1", nullptr, 16, NoVotp, nullptr, nullptr, nullptr,
        &PimoOtpMap::mfrModels },

    PIMO_SECTION(L_OTP_COMP_SCALING, "Compensator Scaling"),
    indexed(&PimoOtpMap::compScaling, "COMPENSATOR_SCALING_%1", 16),
    PIMO_VALUE(COMPENSATOR_SCALING_HDR_0, 16, Votp),
    PIMO_VALUE(COMPENSATOR_SCALING_HDR_1, 16, Votp),

    PIMO_SECTION(L_OTP_VOUT_SEL, "Output Voltage Selection"),
    indexed(&PimoOtpMap::voutCmds, "V%1_VOUT_CMD", 16),
    PIMO_VALUE(VOUT_CMD_HDR_0, 16, Votp),
    PIMO_VALUE(VOUT_CMD_HDR_1, 16, Votp),

    place(SLayoutRow::OtherCompensators),
};

#undef PIMO_VALUE
#undef PIMO_VALUE_FROM
#undef PIMO_SECTION

// The values of a compensator section in placement order. The header word
// comes first in every compensator but compensator 0.
struct SCompensatorRow {
    OtpValue SOtpCompensator::*value;
    const char* suffix;
    int bits;
};

// clang-format off
#define PIMO_COMP(member, bits) { &SOtpCompensator::member, "_" #member, bits }
// clang-format on

const SCompensatorRow compensatorRows[] = {
    PIMO_COMP(IIR_COEFF_KP_T1, 16),
    PIMO_COMP(IIR_COEFF_KP_S1, 16),
    PIMO_COMP(IIR_COEFF_KP_T2, 16),
    PIMO_COMP(IIR_COEFF_KI_T1, 16),
    PIMO_COMP(IIR_COEFF_KI_S1, 16),
    PIMO_COMP(IIR_COEFF_KI_T2, 16),
    PIMO_COMP(IIR_COEFF_KD_T1, 16),
    PIMO_COMP(IIR_COEFF_KD_S1, 16),
    PIMO_COMP(IIR_COEFF_KD_T2, 16),
    PIMO_COMP(IIR_COEFF_KP_S2, 16),
    PIMO_COMP(IIR_COEFF_KI_S2, 16),
    PIMO_COMP(IIR_COEFF_KD_S2, 16),
    PIMO_COMP(IIR_COEFF_TD_S2, 16),
    PIMO_COMP(IIR_COEFF_KPNLS_0, 32),
    PIMO_COMP(IIR_COEFF_KPNLS_1, 32),
    PIMO_COMP(IIR_COEFF_KPNLS_2, 32),
    PIMO_COMP(IIR_COEFF_KPNLS_3, 32),
    PIMO_COMP(IIR_COEFF_KTL, 32),
    PIMO_COMP(TRANS_CFG_TSC, 32),
    PIMO_COMP(IIR_COEFF_KPNLM_0, 32),
    PIMO_COMP(IIR_COEFF_KPNLM_1, 32),
    PIMO_COMP(IIR_COEFF_TD_T1, 16),
    PIMO_COMP(IIR_COEFF_TD_S1, 16),
    PIMO_COMP(IIR_COEFF_TD_T2, 16),
    PIMO_COMP(TRANS_CFG_SSC, 16),
    PIMO_COMP(IIR_COEFF_KPNLM_2, 32),
    PIMO_COMP(IIR_COEFF_KPNLM_3, 32),
    PIMO_COMP(PREBIAS_SLOPE, 32),
    PIMO_COMP(IIR_SAT_INTMIN, 32),
    PIMO_COMP(IIR_SAT_INTMAX, 32),
    PIMO_COMP(PCTL0, 32),
    PIMO_COMP(PDC0, 32),
    PIMO_COMP(PHDCRT1, 32),
    PIMO_COMP(PHDCRM1, 16),
    PIMO_COMP(PCTL1, 32),
    PIMO_COMP(PDC1, 32),
    PIMO_COMP(PHDCRT2, 32),
    PIMO_COMP(PHDCRM2, 16),
    PIMO_COMP(ACTL, 32),
    PIMO_COMP(AVPCTL, 16),
    PIMO_COMP(AVPRLL, 16),
    PIMO_COMP(ICTL, 32),
};

#undef PIMO_COMP

} // namespace

SOtpCompensator::SOtpCompensator()
    : kpnls { &IIR_COEFF_KPNLS_0, &IIR_COEFF_KPNLS_1, &IIR_COEFF_KPNLS_2, &IIR_COEFF_KPNLS_3 }
    , kpnlm { &IIR_COEFF_KPNLM_0, &IIR_COEFF_KPNLM_1, &IIR_COEFF_KPNLM_2, &IIR_COEFF_KPNLM_3 }
{ }

PimoOtpMap::PimoOtpMap(QObject* parent) : OtpMapBase(parent)
{
    for (SOtpCompensator& compensator : COMPENSATOR)
        compensators.append(&compensator);
    for (OtpValue& value : COMPENSATOR_SCALING)
        compScaling.append(&value);
    for (OtpValue& value : VOUT_CMD)
        voutCmds.append(&value);
    for (OtpValue& value : MFR_MODEL)
        mfrModels.append(&value);
    for (OtpValue& value : MFR_TSENSE_EXT_REFV)
        tsenseExtRefvs.append(&value);
    for (SOtpIoutCal& record : IOUT_CAL)
        ioutCals.append(&record);
}

PimoOtpMap::~PimoOtpMap() = default;

void PimoOtpMap::initialize()
{
    const RomFileLayout layout(model(), revision());
    if (layout.getDeviceType() == 5 && !layout.waferInfo.isEmpty())
        initializeLayout(layout.waferInfo.first().first);
}

void PimoOtpMap::initializeLayout(int waferBase)
{
    OtpMapBase::initialize();
    int base = waferBase;
    OtpSection* current = nullptr;
    for (const SLayoutRow& row : layoutRows) {
        if (row.from && compareRevisions(revision(), QLatin1String(row.from)) < 0)
            continue;
        switch (row.kind) {
        case SLayoutRow::Section:
            current = &(this->*row.section);
            init(*current, QLatin1String(row.text), QLatin1String(row.name), base);
            base = -1;
            break;
        case SLayoutRow::Value:
            init(this->*row.value, QLatin1String(row.name), *current, row.bits, row.votp, -1);
            break;
        case SLayoutRow::Indexed: {
            const QList<OtpValue*>& values = this->*row.values;
            for (int i = 0; i < values.size(); ++i)
                init(*values[i], QString::fromLatin1(row.name).arg(i), *current, row.bits, row.votp,
                    -1);
            break;
        }
        case SLayoutRow::IoutCals:
            for (int i = 0; i < ioutCals.size(); ++i) {
                init(ioutCals[i]->gain, QStringLiteral("PMB_IOUT_CAL_GAIN%1").arg(i), *current, 16,
                    Votp, -1);
                init(ioutCals[i]->offset, QStringLiteral("PMB_IOUT_CAL_OFFSET%1").arg(i), *current,
                    16, Votp, -1);
            }
            break;
        case SLayoutRow::FirstCompensator:
            initializeCompensator(0);
            break;
        case SLayoutRow::OtherCompensators:
            for (int i = 1; i < compensators.size(); ++i)
                initializeCompensator(i);
            break;
        }
    }
}

void PimoOtpMap::initializeCompensator(int index)
{
    SOtpCompensator& compensator = *compensators[index];
    const QString prefix = QStringLiteral("C%1").arg(index);
    init(compensator.section, QStringLiteral("Compensator %1").arg(index),
        QStringLiteral("L_OTP_COMPENSATOR_%1").arg(index), -1);
    if (index > 0)
        init(compensator.header, prefix + QLatin1String("_HEADER"), compensator.section, 16, Votp,
            -1);
    for (const SCompensatorRow& row : compensatorRows)
        init(compensator.*row.value, prefix + QLatin1String(row.suffix), compensator.section,
            row.bits, Votp, -1);
}
