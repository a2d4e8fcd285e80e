// The values of a Pimo OTP map brought in line with a running device: what
// the controller registers hold is copied over the map's values.

#include "PimoOtpRead.h"
#include "RegisterImageReader.h"

#include "Revision.h"

#include <QMap>

#include <cmath>
#include <utility>

using namespace PimoOtpRead;

namespace {

using Registers = RegisterImageReader;

// A 12-bit two's-complement code widened to 16 bits.
int sx16(int code)
{
    return (code & 0x800) ? (code & 0xFFF) | 0xF000 : code & 0xFFF;
}

// Bits 31..20 of a register, sign extended (arithmetic shift) and masked to
// 16 bits.
int upperSigned(int reg)
{
    return (reg >> 20) & 0xFFFF;
}

int upperUnsigned(int reg, int shift)
{
    return int(quint32(reg) >> shift);
}

// The wafer identification from the serial-number text: five hexadecimal
// groups of a 28-character serial, or the character codes of a 16-character
// one.
void setWaferValues(PimoOtpMap& map, const QString& serial)
{
    OtpValue* const values[]
        = { &map.WAFER_LOT1, &map.WAFER_LOT2, &map.WAFER_NR, &map.WAFER_XPOS, &map.WAFER_YPOS };
    int numbers[5] = {};
    if (serial.size() == 28) {
        const int starts[5] = { 0, 9, 14, 19, 24 };
        const int lengths[5] = { 8, 4, 4, 4, 4 };
        // Unsigned, so that a lot number with bit 31 set keeps its bits.
        for (int i = 0; i < 5; ++i)
            numbers[i] = int(serial.mid(starts[i], lengths[i]).toUInt(nullptr, 16));
    } else if (serial.size() == 16) {
        const int starts[5] = { 0, 5, 8, 11, 14 };
        const int lengths[5] = { 4, 2, 2, 2, 2 };
        for (int i = 0; i < 5; ++i)
            numbers[i]
                = int(serial.mid(starts[i], lengths[i]).toLatin1().toHex().toUInt(nullptr, 16));
    }
    for (int i = 0; i < 5; ++i)
        values[i]->setValue(numbers[i]);
}

// A delay in sequencer counts and its scale: the scale is the smallest that
// brings the count within 16 bits, at most 63 (the field's limit); a count
// still too large saturates.
std::pair<int, int> scaledDelay(qint64 counts)
{
    qint64 scale = (counts + 65534) / 65535;
    scale = qBound<qint64>(1, scale, 63);
    return { QFormat::encode(double(counts) / double(scale), 16, 0, false), int(scale) };
}

// An event window: bits 7..0 of the EPS register, bits 10..8 from bits 2..0
// of the EFLT register.
int windowWord(int eflt, int eps)
{
    return (eps & 0xFF) | (eflt & 7) << 8;
}

} // namespace

bool PimoOtpMap::generate(const SDeviceInfo& info)
{
    const ImageServices& services = ImageServices::instance();
    return generateFromRegisters(services.deviceFacts(info), services.registerImage(info));
}

bool PimoOtpMap::generateFromRegisters(
    const SImageDeviceFacts& device, const QMap<int, int>& registers)
{
    const ImageServices& services = ImageServices::instance();
    const SImageModelFacts facts = services.modelFacts(services.currentDeviceModel());
    const QString revision = device.revision.size() > 4 ? device.revision : facts.revision;
    auto from = [&revision](const char* threshold) {
        return compareRevisions(revision, QLatin1String(threshold)) >= 0;
    };
    const bool multiPhase = facts.phaseCount > 1;
    const Registers R(device.deviceType, registers);

    // The temperature-sensor trims that no register holds, as they are now.
    const int intRefv = truncated(dec(TRIM_TSENSE_INT_REFV.value(), 12, 0));
    const double intSen = sdec(TRIM_TSENSE_INT_SEN.value(), 0, 11);
    const double extSen = sdec(MFR_TSENSE_EXT_SEN.value(), 0, 11);
    const int extRefv0 = truncated(dec(tsenseExtRefvs.at(0)->value(), 12, 0));

    setWaferValues(*this, device.serial);
    TRIM_TSENSE_INT_REFV.setValue(intRefv);
    TRIM_TSENSE_INT_SEN.setValue(sx16(QFormat::encode(intSen, 0, 11, true)));
    TRIM_ISNS0.setValue(R("GLUE_TRIM_ISNS0"));
    TRIM_ISNS1.setValue(R("GLUE_TRIM_ISNS1"));
    TRIM_ISNS2.setValue(R("GLUE_TRIM_ISNS2"));
    TRIM_ISNS3.setValue(R("GLUE_TRIM_ISNS3"));
    TRIM_PSU2.setValue(R("GLUE_TRIM_PSU2"));
    TRIM_PSU3.setValue(R("GLUE_TRIM_PSU3"));
    TRIM_PSU4.setValue(R("GLUE_TRIM_PSU4"));
    TRIM_PSU5.setValue(R("GLUE_TRIM_PSU5"));
    TRIM_DPWM.setValue(R("GLUE_TRIM_DPWM"));

    const int features = R("CMC_FEATURES_CTRL");
    PARAM_STATUS.setValue((R("SMB_SMBCTL2") & 1) << 3 | (features & 0x3F0));

    MFR_PIN_CONFIG.setValue(R("CMC_MFR_PIN_CONFIG"));
    PMB_VOUT_CMD.setValue(R("CMC_VOUT_CMD"));
    PMB_VOUT_TRIM.setValue(R("CMC_VOUT_TRIM"));
    PMB_VOUT_CAL_OFFSET.setValue(R("CMC_VOUT_CAL_OFFSET"));
    PMB_VOUT_MARGIN_HIGH.setValue(R("CMC_VOUT_MARGIN_HIGH"));
    PMB_VOUT_MARGIN_LOW.setValue(R("CMC_VOUT_MARGIN_LOW"));
    const int voutOff = R("CMC_VOUT_OFF");
    MFR_VOUT_OFF.setValue(voutOff);
    const int scaleWord
        = QFormat::encode(dec(R("CMC_MFR_VOUT_RD_FACTOR"), 0, 16) * 1.44, 1, 14, true);
    PMB_VOUT_SCALE_LOOP.setValue(scaleWord);
    PMB_VOUT_SCALE_MONITOR.setValue(scaleWord);
    PMB_ON_OFF_CFG.setValue(bits(R("CMC_OPERATION_ON_OFF_CONFIG"), 7, 0));
    static const char* const calibrations[4] = { "CMC_IOUT_CAL_GAIN_OFFSET0",
        "CMC_IOUT_CAL_GAIN_OFFSET1", "CMC_IOUT_CAL_GAIN_OFFSET2", "CMC_IOUT_CAL_GAIN_OFFSET3" };
    for (int i = 0; i < 4 && i < ioutCals.size(); ++i) {
        const int word = R(calibrations[i]);
        ioutCals[i]->gain.setValue(bits(word, 7, 0));
        ioutCals[i]->offset.setValue(bits(word, 15, 8));
    }

    // Sequencer: each time is its register plus one or two control bits.
    const int sctl = R("CMC_VRC_SCTL");
    const bool newSequencer = from("RevA 01.02.65");
    const auto rise = scaledDelay(qint64(R("VRC_SDLYR")) + bit(sctl, 0));
    const auto fall = scaledDelay(qint64(R("VRC_SDLYF")) + bit(sctl, 4));
    PMB_TON_DELAY.setValue(rise.first);
    PMB_TON_RISE.setValue(R("VRC_SSLPR") + bit(sctl, 1) - (newSequencer ? 0 : bit(sctl, 3)));
    PMB_TON_MAX_FAULT_LIMIT.setValue(R("VRC_SMAXR") + bit(sctl, 2));
    PMB_TOFF_DELAY.setValue(fall.first);
    PMB_TOFF_FALL.setValue(R("VRC_SSLPF") + bit(sctl, 5) - (newSequencer ? 0 : bit(sctl, 7)));
    PMB_TOFF_MAX_WARN_LIMIT.setValue(R("VRC_SMAXF") + bit(sctl, 6));

    const int balanceLimits = R("VRC_CBCL");
    MFR_CBC_POS_LIMIT.setValue(upperUnsigned(balanceLimits, 16));
    MFR_CBC_NEG_LIMIT.setValue(bits(balanceLimits, 15, 0));

    // Thresholds: the field moved with RevA 01.02.47.
    const bool movedThresholds = from("RevA 01.02.47");
    // Unsigned shift: a register with bit 31 set is a negative int.
    auto outputFault = [movedThresholds](int reg) {
        return movedThresholds ? int((quint32(reg) << 8) & 0x7F00) : reg & 0x7F;
    };
    auto threshold = [movedThresholds](int reg) {
        return movedThresholds ? upperUnsigned(reg, 16) : upperSigned(reg);
    };
    auto onOffThreshold
        = [movedThresholds](int reg) { return upperUnsigned(reg, movedThresholds ? 16 : 20); };
    PMB_VOUT_OV_FAULT_LIMIT.setValue(outputFault(R("PEM_VSCTL0")));
    PMB_VOUT_UV_FAULT_LIMIT.setValue(outputFault(R("PEM_VSCTL1")));
    const std::pair<OtpValue*, const char*> thresholds[] = {
        { &PMB_VOUT_OV_WARN_LIMIT, "ADC_CCTL1" },
        { &PMB_VOUT_UV_WARN_LIMIT, "ADC_CCTL2" },
        { &PMB_IOUT_OC_LV_FAULT_LIMIT, "ADC_CCTL3" },
        { &PMB_VIN_UV_FAULT_LIMIT, "ADC_CCTL4" },
        { &PMB_VIN_UV_WARN_LIMIT, "ADC_CCTL5" },
        { &PMB_VIN_OV_FAULT_LIMIT, "ADC_CCTL6" },
        { &PMB_VIN_OV_WARN_LIMIT, "ADC_CCTL7" },
        { &PMB_POWER_GOOD_OFF, "ADC_CCTL8" },
        { &PMB_POWER_GOOD_ON, "ADC_CCTL9" },
    };
    for (const auto& row : thresholds)
        row.first->setValue(threshold(R(row.second)));
    PMB_VIN_OFF.setValue(onOffThreshold(R("ADC_CCTL10")));
    PMB_VIN_ON.setValue(onOffThreshold(R("ADC_CCTL11")));
    PMB_IOUT_OC_FAULT_LIMIT.setValue(upperUnsigned(R("VRC_CLCTL"), 16));
    PMB_IOUT_OC_WARN_LIMIT.setValue(bits(R("VRC_OCLMT0"), 15, 0));
    MFR_VCC_ON.setValue(onOffThreshold(R("ADC_CCTL15")));
    MFR_VCC_OFF.setValue(onOffThreshold(R("ADC_CCTL14")));

    const std::pair<OtpValue*, const char*> responses[] = {
        { &PMB_VOUT_OV_FAULT_RESPONSE, "CMC_VOUT_OV_FAULT_RESPONSE" },
        { &PMB_VOUT_UV_FAULT_RESPONSE, "CMC_VOUT_UV_FAULT_RESPONSE" },
        { &MFR_TEMP0_FAULT_RESPONSE, "CMC_TEMP0_FAULT_RESPONSE" },
        { &MFR_TEMP1_FAULT_RESPONSE, "CMC_TEMP1_FAULT_RESPONSE" },
        { &MFR_TEMP2_FAULT_RESPONSE, "CMC_TEMP2_FAULT_RESPONSE" },
        { &MFR_TEMP3_FAULT_RESPONSE, "CMC_TEMP3_FAULT_RESPONSE" },
        { &MFR_PTOK_FAULT_RESPONSE, "CMC_PTOK_FAULT_RESPONSE" },
        { &MFR_CBC_LIM_FAULT_RESPONSE, "CMC_CBC_LIM_FAULT_RESPONSE" },
        { &PMB_IOUT_OC_LV_FAULT_RESPONSE, "CMC_IOUT_OC_LV_FAULT_RESPONSE" },
        { &PMB_VIN_UV_FAULT_RESPONSE, "CMC_VIN_UV_FAULT_RESPONSE" },
        { &PMB_VIN_OV_FAULT_RESPONSE, "CMC_VIN_OV_FAULT_RESPONSE" },
        { &MFR_OVL_FAULT_RESPONSE, "CMC_OVL_FAULT_RESPONSE" },
        { &PMB_IOUT_OC_FAULT_RESPONSE, "CMC_IOUT_OC_FAULT_RESPONSE" },
        { &PMB_OT_FAULT_RESPONSE, "CMC_OT_FAULT_RESPONSE" },
        { &MFR_IOT_FAULT_RESPONSE, "CMC_IOT_FAULT_RESPONSE" },
    };
    for (const auto& row : responses)
        row.first->setValue(R(row.second));

    // Internal-temperature limits: the register's signed 12-bit code less the
    // reference, limited to the field.
    if (intRefv > 1) {
        auto limit = [intRefv](int reg) {
            return sx16(QFormat::encode((reg >> 20) - intRefv, 11, 0, true));
        };
        MFR_IOT_FAULT_LIMIT.setValue(limit(R("ADC_CCTL12")));
        MFR_IOT_WARN_LIMIT.setValue(limit(R("ADC_CCTL13")));
    }
    if (extRefv0 > 1) {
        PMB_OT_FAULT_LIMIT.setValue(bits(R("CMC_OT_FAULT_LIMIT"), 15, 0));
        PMB_OT_WARN_LIMIT.setValue(bits(R("CMC_OT_WARN_LIMIT"), 15, 0));
    }
    for (OtpValue* reference : tsenseExtRefvs)
        reference->setValue(QFormat::encode(bits(reference->value(), 11, 0), 12, 0, false));
    MFR_TEMP_ON_INT.setValue(bits(R("CMC_TEMP_ON_INT"), 15, 0));
    MFR_TEMP_ON_EXT.setValue(bits(R("CMC_TEMP_ON_EXT"), 15, 0));
    MFR_WRITE_PROTECT.setValue(R("CMC_MFR_WRITE_PROTECT"));

    // Output-voltage-off DAC code: both registers scaled by 2^-13 and 2^-6.
    voutOffFromRegisters.setValue(
        int(std::floor(double(voutOff) * R("CMC_MFR_VOUT_CMD_WR_FACTOR") / 524288 + 0.5)));

    // VRC Timing & Regulation.
    MFR_TIMING_FGSLOT.setValue(R("VRC_FGSLOT"));
    const std::pair<OtpValue*, const char*> timing[] = {
        { &MFR_TIMING_FREQ0, "VRC_FGFREQ0" },
        { &MFR_TIMING_FREQ1, "VRC_FGFREQ1" },
        { &MFR_TIMING_FREQ2, "VRC_FGFREQ2" },
        { &MFR_TIMING_FREQ3, "VRC_FGFREQ3" },
        { &MFR_TIMING_FREQ4, "VRC_FGFREQ4" },
        { &MFR_TIMING_TUCTL0, "VRC_TUCTL0" },
        { &MFR_TIMING_TUCTL1, "VRC_TUCTL1" },
        { &MFR_TIMING_TUCTL2, "VRC_TUCTL2" },
        { &MFR_TIMING_TUCTL3, "VRC_TUCTL3" },
        { &MFR_TIMING_TUCTL4, "VRC_TUCTL4" },
        { &MFR_TIMING_TUCTL5, "VRC_TUCTL5" },
        { &MFR_TIMING_TUCTL6, "VRC_TUCTL6" },
        { &MFR_TIMING_TUCTL7, "VRC_TUCTL7" },
        { &MFR_TIMING_TUCTL8, "VRC_TUCTL8" },
        { &MFR_TIMING_TUCTL9, "VRC_TUCTL9" },
    };
    for (const auto& row : timing)
        row.first->setValue(R(row.second));

    // AFE, sequencer, HK-ADC.
    MFR_AFE_CFG_AOC.setValue(R("VRC_AOC"));
    MFR_AFE_CFG_ISCTL.setValue(R("VRC_ISCTL0"));
    MFR_SEQ_SPRE.setValue(R("VRC_SPRE"));
    MFR_SEQ_SCTL0.setValue(sctl);
    MFR_SEQ_DLYR_SCALE.setValue(rise.second);
    MFR_SEQ_DLYF_SCALE.setValue(fall.second);
    MFR_AMODCNTL.setValue(R("GLUE_AMODCNTL") & 0x00C00330);
    MFR_AMODCNTL2.setValue(R("GLUE_AMODCNTL2") & 0x003FC333);
    MFR_HKADC_ACQDLY_FAST.setValue(bits(R("ADC_ACQDLY0"), 15, 0));
    MFR_HKADC_ACQDLY_SLOW.setValue(bits(R("ADC_ACQDLY1"), 15, 0));

    // Fault management.
    MFR_ACL_KI.setValue(bits(R("VRC_CLKI"), 15, 0));
    const int currentLimit = R("VRC_CLI");
    MFR_ACL_SMAX.setValue(bits(currentLimit, 9, 0));
    MFR_ACL_IMAX.setValue(bits(currentLimit, 25, 16));
    MFR_ACL_CTL.setValue(bits(R("VRC_CLCTL"), 15, 0));
    const int eventMap = R("CMC_V_EVT_EN_MAP");
    MFR_V_EVT_EN_MAP.setValue(bits(eventMap, 7, 0));
    MFR_HK_EVT_EN_MAP.setValue(bits(R("CMC_HK_EVT_EN_MAP"), 11, 0));
    MFR_V_RSP_ALERT.setValue(bits(R("PEM_CNRMAP_A"), 23, 16));
    MFR_HK_RSP_ALERT.setValue((R("PEM_HKNRMAP_A") & 0x0FFE) | (R("CMC_FLT_RETRY3") & 0xF000));
    struct SWindow {
        OtpValue* value;
        const char* eflt;
        const char* eps;
    };
    const SWindow windows[] = {
        { &MFR_WIN_VOUT_OV_FLT, "PEM_VEFLT0", "PEM_VEPS0" },
        { &MFR_WIN_VOUT_UV_FLT, "PEM_VEFLT1", "PEM_VEPS1" },
        { &MFR_WIN_TEMP0_FLT, "PEM_VEFLT2", "PEM_VEPS2" },
        { &MFR_WIN_TEMP1_FLT, "PEM_VEFLT3", "PEM_VEPS3" },
        { &MFR_WIN_TEMP2_FLT, "PEM_VEFLT4", "PEM_VEPS4" },
        { &MFR_WIN_TEMP3_FLT, "PEM_VEFLT5", "PEM_VEPS5" },
        { &MFR_WIN_PTOK_FLT, "PEM_VEFLT6", "PEM_VEPS6" },
        { &MFR_WIN_CBC_LIM_FLT, "PEM_VEFLT7", "PEM_VEPS7" },
        { &MFR_WIN_VOUT_OV_WRN, "PEM_HKEFLT0", "PEM_HKEPS0" },
        { &MFR_WIN_VOUT_UV_WRN, "PEM_HKEFLT2", "PEM_HKEPS2" },
        { &MFR_WIN_IOUT_OC_LV_FLT, "PEM_HKEFLT3", "PEM_HKEPS3" },
        { &MFR_WIN_VIN_UV_FLT, "PEM_HKEFLT4", "PEM_HKEPS4" },
        { &MFR_WIN_VIN_UV_WRN, "PEM_HKEFLT5", "PEM_HKEPS5" },
        { &MFR_WIN_VIN_OV_FLT, "PEM_HKEFLT6", "PEM_HKEPS6" },
        { &MFR_WIN_VIN_OV_WRN, "PEM_HKEFLT7", "PEM_HKEPS7" },
        { &MFR_WIN_OVL_FLT, "PEM_HKEFLT8", "PEM_HKEPS8" },
        { &MFR_WIN_IOUT_OC_FLT, "PEM_HKEFLT11", "PEM_HKEPS11" },
        { &MFR_WIN_IOUT_OC_WRN, "PEM_HKEFLT10", "PEM_HKEPS10" },
    };
    for (const SWindow& window : windows)
        window.value->setValue(windowWord(R(window.eflt), R(window.eps)));

    // Phase control and current balance, for multi-phase models.
    MFR_ISLPF.setValue(R("VRC_ISLPF0"));
    if (multiPhase) {
        const int phaseField = from("RevA 01.02.53") ? (eventMap >> 8) & 7 : R("CMC_PHASE") & 7;
        MFR_VRC_PHCTL.setValue((R("VRC_PHCTL") & ~7) | phaseField);
        MFR_VRC_PHEVTEN.setValue(R("VRC_PHEVTEN"));
        MFR_VRC_PHEVTDIS.setValue(R("VRC_PHEVTDIS"));
        MFR_VRC_PHIEN.setValue(R("VRC_PHIEN"));
        MFR_VRC_PHIDIS.setValue(R("VRC_PHIDIS"));
        MFR_CBC_CBCGC.setValue(R("VRC_CBCGC"));
    }

    // Sync, DCM, feed-forward.
    MFR_SYNC_SCKP.setValue(R("VRC_SCKP"));
    MFR_SYNC_SCKI.setValue(R("VRC_SCKI"));
    MFR_SYNC_SCLMTMIN.setValue(R("VRC_SCLMTMIN"));
    MFR_SYNC_SCLMTMAX.setValue(R("VRC_SCLMTMAX"));
    MFR_SYNC_SCSHFT.setValue(R("VRC_SCSHFT"));
    MFR_DCM_ADCM.setValue(R("VRC_ADCM"));
    MFR_DCM_DCOT.setValue(R("VRC_DCOT"));
    MFR_DCM_DCFLT.setValue(R("VRC_DCFLT"));
    MFR_DCM_DCLMT.setValue(R("VRC_DCLMT"));
    MFR_VINFF_NOM.setValue(R("VRC_VINFF_NOM"));
    MFR_VINFF_K.setValue(R("VRC_VINFF_K"));
    MFR_VINFF_CTL.setValue(R("VRC_VINFF_CTL"));
    MFR_VINFF_DLY.setValue(R("VRC_VINFFDLY"));

    // Misc.
    MFR_TSENSE_EXT_SEN.setValue(sx16(QFormat::encode(extSen, 0, 11, true)));
    MFR_VIN_RD_FACTOR.setValue(R("CMC_MFR_VIN_RD_FACTOR"));
    MFR_IOUT_RD_FACTOR.setValue(R("CMC_MFR_IOUT_RD_FACTOR"));
    MFR_DRV_CTL.setValue(R("GLUE_DRVCNTL"));
    return false;
}
