// The values of a Belvanta OTP map brought in line with a running device:
// what its controller registers hold, and the wafer data of its serial text,
// is copied over the map's values.

#include "BelvantaDataModel.h"
#include "BelvantaOtpConversions.h"
#include "BelvantaOtpMap.h"
#include "DataConverter.h"
#include "ImageServices.h"
#include "RegisterImageReader.h"

#include <QMap>

#include <climits>
#include <cmath>

using namespace belvanta;

namespace {

using Registers = RegisterImageReader;

// Bits 20-31 of a comparator register as a 12-bit signed word.
int comparatorThreshold(int reg)
{
    return (reg >> 20) & 0xFFFF;
}

// A threshold code made relative to its sensor reference.
int relativeToReference(int stored, int reference)
{
    return E(S(stored - reference, 11) & 0xFFF);
}

// The wafer identification in a serial text: five hexadecimal fields of a
// 28-character serial, or the character codes of a 16-character one. A
// field keeps all its bits (a lot number may have bit 31 set); a field that
// does not convert gives 0.
void setWaferValues(BelvantaOtpMap& map, const QString& serial)
{
    OtpValue* const values[]
        = { &map.WAFER_LOT1, &map.WAFER_LOT2, &map.WAFER_NR, &map.WAFER_XPOS, &map.WAFER_YPOS };
    int numbers[5] = {};
    if (serial.size() == 28) {
        const int starts[5] = { 0, 9, 14, 19, 24 };
        const int lengths[5] = { 8, 4, 4, 4, 4 };
        for (int i = 0; i < 5; ++i) {
            bool ok = false;
            const uint n = serial.mid(starts[i], lengths[i]).toUInt(&ok, 16);
            numbers[i] = ok ? int(n) : 0;
        }
    } else if (serial.size() == 16) {
        const int starts[5] = { 0, 5, 8, 11, 14 };
        const int lengths[5] = { 4, 2, 2, 2, 2 };
        for (int i = 0; i < 5; ++i) {
            quint32 n = 0;
            for (const char ch : serial.mid(starts[i], lengths[i]).toLatin1())
                n = (n << 8) | quint8(ch);
            numbers[i] = int(n);
        }
    }
    for (int i = 0; i < 5; ++i)
        values[i]->setValue(numbers[i]);
}

// A sequencer delay and its scale: the smallest scale (at least 1) that
// brings the delay within 16 bits.
struct SScaledDelay {
    int delay;
    int scale;
};

SScaledDelay scaledDelay(int field, bool oneMore)
{
    qint64 d = field;
    if (d > 0 || oneMore)
        d += 1;
    const qint64 scale = d > 0 ? qMax<qint64>(1, (d + 65534) / 65535) : 1;
    return { U(std::round(double(d) / double(scale)), 16), int(qMin<qint64>(scale, INT_MAX)) };
}

// One fault's register fields for its response word.
struct SFaultRegisters {
    const char* name;
    OtpValue BelvantaOtpMap::*response;
    const char* delayRegister;
    int delayHigh, delayLow;
    int delayBit; // -1: no delay bit, the flag is a status-interrupt bit
    int statusBit;
    const char* retryRegister;
    int retryHigh, retryLow;
    int enableBit;
    const char* mapB; // null: no response maps
    const char* mapA;
    int mapBit;
};

const SFaultRegisters faultRegisters[] = {
    { "VOutOVFault", &BelvantaOtpMap::PMB_VOUT_OV_FAULT_RESPONSE, "PEM_VSCTL0", 31, 24, 21, -1,
        "CMC_FLT_RETRY_VOUT_INIT", 11, 8, 0, "PEM_CERMAP_B", "PEM_CERMAP_A", 16 },
    { "VOutUVFault", &BelvantaOtpMap::PMB_VOUT_UV_FAULT_RESPONSE, "PEM_HKECTL1", 15, 8, 5, -1,
        "CMC_FLT_RETRY_VOUT_INIT", 7, 4, 2, "PEM_HKERMAP_B", "PEM_HKERMAP_A", 1 },
    { "IOutOCLVFault", &BelvantaOtpMap::PMB_IOUT_OC_LV_FAULT_RESPONSE, "PEM_HKECTL3", 15, 8, 5, -1,
        "CMC_FLT_RETRY_VOUT_INIT", 3, 0, 4, "PEM_HKERMAP_B", "PEM_HKERMAP_A", 3 },
    { "VInOVFault", &BelvantaOtpMap::PMB_VIN_OV_FAULT_RESPONSE, "PEM_HKECTL6", 15, 8, 5, -1,
        "CMC_FLT_RETRY_VIN_INIT", 11, 8, 7, "PEM_HKERMAP_B", "PEM_HKERMAP_A", 6 },
    { "VInUVFault", &BelvantaOtpMap::PMB_VIN_UV_FAULT_RESPONSE, "PEM_HKECTL4", 15, 8, 5, -1,
        "CMC_FLT_RETRY_VIN_INIT", 15, 12, 5, "PEM_HKERMAP_B", "PEM_HKERMAP_A", 4 },
    { "AfeOVLFault", &BelvantaOtpMap::MFR_OVL_FAULT_RESPONSE, "PEM_HKECTL8", 15, 8, 5, -1,
        "CMC_FLT_RETRY_VIN_INIT", 7, 4, 9, "PEM_HKERMAP_B", "PEM_HKERMAP_A", 8 },
    { "IOutOCFault", &BelvantaOtpMap::PMB_IOUT_OC_FAULT_RESPONSE, "PEM_HKECTL11", 15, 8, 5, -1,
        "CMC_FLT_RETRY_VIN_INIT", 3, 0, 12, "PEM_HKERMAP_B", "PEM_HKERMAP_A", 11 },
    { "ExtTOTFault", &BelvantaOtpMap::PMB_OT_FAULT_RESPONSE, "CMC_FLT_DLY_INIT", 15, 8, -1, 13,
        "CMC_FLT_RETRY_TEMP_INIT", 7, 4, 13, nullptr, nullptr, 0 },
    { "IntTOTFault", &BelvantaOtpMap::MFR_IOT_FAULT_RESPONSE, "CMC_FLT_DLY_INIT", 7, 0, -1, 14,
        "CMC_FLT_RETRY_TEMP_INIT", 3, 0, 14, nullptr, nullptr, 0 },
};

// Copies of whole registers, in the order they are set.
struct SRegisterCopy {
    OtpValue BelvantaOtpMap::*value;
    const char* registerName;
};

const SRegisterCopy timingCopies[] = {
    { &BelvantaOtpMap::MFR_TIMING_FGSLOT, "VRC_FGSLOT" },
    { &BelvantaOtpMap::MFR_TIMING_FREQ0, "VRC_FGFREQ0" },
    { &BelvantaOtpMap::MFR_TIMING_FREQ1, "VRC_FGFREQ1" },
    { &BelvantaOtpMap::MFR_TIMING_FREQ2, "VRC_FGFREQ2" },
    { &BelvantaOtpMap::MFR_TIMING_FREQ3, "VRC_FGFREQ3" },
    { &BelvantaOtpMap::MFR_TIMING_FREQ4, "VRC_FGFREQ4" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL0, "VRC_TUCTL0" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL1, "VRC_TUCTL1" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL2, "VRC_TUCTL2" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL3, "VRC_TUCTL3" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL4, "VRC_TUCTL4" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL5, "VRC_TUCTL5" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL6, "VRC_TUCTL6" },
    { &BelvantaOtpMap::MFR_TIMING_TUCTL7, "VRC_TUCTL7" },
};

const SRegisterCopy phaseCopies[] = {
    { &BelvantaOtpMap::MFR_VRC_PHCTL, "VRC_PHCTL" },
    { &BelvantaOtpMap::MFR_VRC_PHEVTEN, "VRC_PHEVTEN" },
    { &BelvantaOtpMap::MFR_VRC_PHEVTDIS, "VRC_PHEVTDIS" },
    { &BelvantaOtpMap::MFR_VRC_PHIEN, "VRC_PHIEN" },
    { &BelvantaOtpMap::MFR_VRC_PHIDIS, "VRC_PHIDIS" },
};

const SRegisterCopy controlCopies[] = {
    { &BelvantaOtpMap::MFR_SYNC_SCCTL, "VRC_SCCTL" },
    { &BelvantaOtpMap::MFR_SYNC_SCKP, "VRC_SCKP" },
    { &BelvantaOtpMap::MFR_SYNC_SCKI, "VRC_SCKI" },
    { &BelvantaOtpMap::MFR_SYNC_SCLMTMIN, "VRC_SCLMTMIN" },
    { &BelvantaOtpMap::MFR_SYNC_SCLMTMAX, "VRC_SCLMTMAX" },
    { &BelvantaOtpMap::MFR_SYNC_SCSHFT, "VRC_SCSHFT" },
    { &BelvantaOtpMap::MFR_DCM_ADCM, "VRC_ADCM" },
    { &BelvantaOtpMap::MFR_DCM_DCOT, "VRC_DCOT" },
    { &BelvantaOtpMap::MFR_DCM_DCFLT, "VRC_DCFLT" },
    { &BelvantaOtpMap::MFR_DCM_DCLMT, "VRC_DCLMT" },
    { &BelvantaOtpMap::MFR_VINFF_NOM, "VRC_VINFF_NOM" },
    { &BelvantaOtpMap::MFR_VINFF_K, "VRC_VINFF_K" },
    { &BelvantaOtpMap::MFR_VINFF_CTL, "VRC_VINFF_CTL" },
    { &BelvantaOtpMap::MFR_VINFF_DLY, "VRC_VINFFDLY" },
};

// Event-window words: bits 0-7 of the first register, bits 8-10 from bits
// 0-2 of the second.
struct SWindowCopy {
    OtpValue BelvantaOtpMap::*value;
    const char* low;
    const char* high;
};

const SWindowCopy windowCopies[] = {
    { &BelvantaOtpMap::MFR_WIN_VOUT_OV_FLT, "PEM_VEPS0", "PEM_VEFLT0" },
    { &BelvantaOtpMap::MFR_WIN_VOUT_OV_WRN, "PEM_HKEPS0", "PEM_HKEFLT0" },
    { &BelvantaOtpMap::MFR_WIN_VOUT_UV_FLT, "PEM_HKEPS1", "PEM_HKEFLT1" },
    { &BelvantaOtpMap::MFR_WIN_VOUT_UV_WRN, "PEM_HKEPS2", "PEM_HKEFLT2" },
    { &BelvantaOtpMap::MFR_WIN_IOUT_OC_LV_FLT, "PEM_HKEPS3", "PEM_HKEFLT3" },
    { &BelvantaOtpMap::MFR_WIN_VIN_UV_FLT, "PEM_HKEPS4", "PEM_HKEFLT4" },
    { &BelvantaOtpMap::MFR_WIN_VIN_UV_WRN, "PEM_HKEPS5", "PEM_HKEFLT5" },
    { &BelvantaOtpMap::MFR_WIN_VIN_OV_FLT, "PEM_HKEPS6", "PEM_HKEFLT6" },
    { &BelvantaOtpMap::MFR_WIN_VIN_OV_WRN, "PEM_HKEPS7", "PEM_HKEFLT7" },
    { &BelvantaOtpMap::MFR_WIN_OVL_FLT, "PEM_HKEPS8", "PEM_HKEFLT8" },
    { &BelvantaOtpMap::MFR_WIN_IOUT_OC_WRN, "PEM_HKEPS10", "PEM_HKEFLT10" },
    { &BelvantaOtpMap::MFR_WIN_IOUT_OC_FLT, "PEM_HKEPS11", "PEM_HKEFLT11" },
};

// A protection's control register: its delay-unit bit and its filter bit,
// and where they go in the delay-unit and filter maps.
struct SProtectionControl {
    const char* name;
    int unitBit;
    int unitShift;
    int filterBit;
    int filterMask;
};

const SProtectionControl protectionControls[] = {
    { "PEM_VSCTL0", 22, 0, 19, 0x0003 },
    { "PEM_HKECTL1", 6, 2, 3, 0x000C },
    { "PEM_HKECTL3", 6, 4, 3, 0x0010 },
    { "PEM_HKECTL4", 6, 5, 3, 0x0060 },
    { "PEM_HKECTL6", 6, 7, 3, 0x0180 },
    { "PEM_HKECTL8", 6, 9, 3, 0x0200 },
    { "PEM_HKECTL11", 6, 12, 3, 0x1800 },
};

// Comparator thresholds (bits 20-31 of ADC_CCTL0 to ADC_CCTL9).
const SRegisterCopy comparatorCopies[] = {
    { &BelvantaOtpMap::PMB_VOUT_OV_WARN_LIMIT, "ADC_CCTL0" },
    { &BelvantaOtpMap::PMB_VOUT_UV_FAULT_LIMIT, "ADC_CCTL1" },
    { &BelvantaOtpMap::PMB_VOUT_UV_WARN_LIMIT, "ADC_CCTL2" },
    { &BelvantaOtpMap::PMB_IOUT_OC_LV_FAULT_LIMIT, "ADC_CCTL3" },
    { &BelvantaOtpMap::PMB_VIN_UV_FAULT_LIMIT, "ADC_CCTL4" },
    { &BelvantaOtpMap::PMB_VIN_UV_WARN_LIMIT, "ADC_CCTL5" },
    { &BelvantaOtpMap::PMB_VIN_OV_FAULT_LIMIT, "ADC_CCTL6" },
    { &BelvantaOtpMap::PMB_VIN_OV_WARN_LIMIT, "ADC_CCTL7" },
    { &BelvantaOtpMap::PMB_POWER_GOOD_OFF, "ADC_CCTL8" },
    { &BelvantaOtpMap::PMB_POWER_GOOD_ON, "ADC_CCTL9" },
};

} // namespace

bool BelvantaOtpMap::generate(const SDeviceInfo& info)
{
    const ImageServices& services = ImageServices::instance();
    return generateFromRegisters(services.deviceFacts(info), services.registerImage(info));
}

bool BelvantaOtpMap::generateFromRegisters(
    const SImageDeviceFacts& device, const QMap<int, int>& registers)
{
    const ImageServices& services = ImageServices::instance();
    const SImageModelFacts facts = services.modelFacts(services.currentDeviceModel());
    const QString rev = knownRevisionOr(device.revision, facts.revision);
    const bool vccEnable = facts.generalFeatures & 0x2000;
    const int internalReference = bits(TRIM_TSENSE_INT_REFV.value(), 11, 0);
    const int externalReference = bits(MFR_TSENSE_EXT_REFV.value(), 11, 0);
    const int secondExternalReference = bits(MFR_TSENSE_EXT_REFV_1.value(), 11, 0);
    const Registers R(device.deviceType, registers);
    const DataConverter converter;
    auto copy
        = [this, &R](const SRegisterCopy& c) { (this->*c.value).setValue(R(c.registerName)); };

    setWaferValues(*this, device.serial);

    // Trimming.
    TRIM_TSENSE_INT_REFV.setValue(internalReference);
    TRIM_TSENSE_INT_SEN.setValue(E(bits(TRIM_TSENSE_INT_SEN.value(), 11, 0)));
    TRIM_PSU2.setValue(R("GLUE_TRIM_PSU2"));
    TRIM_PSU3.setValue(R("GLUE_TRIM_PSU3"));
    TRIM_PSU4.setValue(R("GLUE_TRIM_PSU4"));
    TRIM_PSU5.setValue(R("GLUE_TRIM_PSU5"));
    TRIM_DPWM.setValue(R("GLUE_TRIM_DPWM"));
    TRIM_ISNS0.setValue(R("GLUE_TRIM_ISNS0"));
    TRIM_ISNS1.setValue(R("GLUE_TRIM_ISNS1"));

    // Status word from the feature switches.
    const int features = R("CMC_FEATURES_CTRL");
    PARAM_STATUS.setValue(0x7 | B(bit(features, 7)) << 3 | B(bit(features, 0)) << 4
        | B(!bit(features, 5)) << 5 | B(bit(features, 10)) << 6 | B(bit(features, 11)) << 7
        | B(bit(features, 12)) << 8 | B(bit(features, 13)) << 9 | B(bit(features, 14)) << 10);

    // Output command and on/off configuration.
    PMB_ON_OFF_CFG.setValue(bits(R("CMC_ON_OFF_CONFIG"), 7, 0));
    PMB_VOUT_CMD.setValue(R("CMC_VOUT_CMD"));
    PMB_VOUT_SCALE_LOOP.setValue(0);
    PMB_VOUT_SCALE_MONITOR.setValue(0);

    // Comparator limits; the temperature pairs relative to their sensor's
    // reference, and only where the sensor has one.
    for (const SRegisterCopy& c : comparatorCopies)
        (this->*c.value).setValue(comparatorThreshold(R(c.registerName)));
    const auto setTemperaturePair = [&R](OtpValue& fault, OtpValue& warn, const char* faultRegister,
                                        const char* warnRegister, int reference) {
        if (reference <= 1)
            return;
        fault.setValue(comparatorThreshold(R(faultRegister)));
        warn.setValue(comparatorThreshold(R(warnRegister)));
        fault.setValue(relativeToReference(fault.value(), reference));
        warn.setValue(relativeToReference(warn.value(), reference));
    };
    setTemperaturePair(
        PMB_OT_FAULT_LIMIT, PMB_OT_WARN_LIMIT, "ADC_CCTL10", "ADC_CCTL11", externalReference);
    setTemperaturePair(
        MFR_IOT_FAULT_LIMIT, MFR_IOT_WARN_LIMIT, "ADC_CCTL12", "ADC_CCTL13", internalReference);

    // Current limits and the output over-voltage fault limit.
    PMB_IOUT_OC_FAULT_LIMIT.setValue(bits(R("VRC_CLCTL"), 31, 16));
    PMB_IOUT_OC_WARN_LIMIT.setValue(bits(R("VRC_OCLMT"), 15, 0));
    PMB_VOUT_OV_FAULT_LIMIT.setValue(bits(R("PEM_VSCTL0"), 5, 0));

    // Fault responses, then their delay counts.
    int counts[9] = {};
    const int enables = R("CMC_FLT_RSP_EN");
    const int statusIrq = R("CMC_OP_STATUS_IRQ");
    for (int i = 0; i < 9; ++i) {
        const SFaultRegisters& f = faultRegisters[i];
        const int delayRegister = R(f.delayRegister);
        const bool delayBit = f.delayBit >= 0 && bit(delayRegister, f.delayBit);
        int multiplier = 0;
        converter.splitFactors(
            bits(delayRegister, f.delayHigh, f.delayLow) + B(delayBit), multiplier, counts[i]);
        const bool flag = f.delayBit >= 0 ? !delayBit : !bit(statusIrq, f.statusBit);
        const int retries = qMin(bits(R(f.retryRegister), f.retryHigh, f.retryLow), 7);
        const bool mapB = f.mapB && bit(R(f.mapB), f.mapBit);
        const int mode = converter.encodeTriState(bit(enables, f.enableBit), mapB);
        const bool alert = f.mapA && bit(R(f.mapA), f.mapBit);
        (this->*f.response)
            .setValue(BelvantaDataModel::encodeFaultResponse(
                QLatin1String(f.name), flag, multiplier, counts[i], retries, mode, alert));
    }
    // The table lists the input over-voltage fault before the under-voltage
    // fault; the counts are stored the other way round.
    MFR_DLY_CNT_VOUT_OV.setValue(counts[0]);
    MFR_DLY_CNT_VOUT_UV.setValue(counts[1]);
    MFR_DLY_CNT_IOUT_OC_LV.setValue(counts[2]);
    MFR_DLY_CNT_VIN_UV.setValue(counts[4]);
    MFR_DLY_CNT_VIN_OV.setValue(counts[3]);
    MFR_DLY_CNT_OVL.setValue(counts[5]);
    MFR_DLY_CNT_IOUT_OC.setValue(counts[6]);
    MFR_DLY_CNT_OT.setValue(counts[7]);
    MFR_DLY_CNT_IOT.setValue(counts[8]);

    // Start-up and shut-down timing.
    const int sequencerControl = R("CMC_VRC_SCTL");
    const SScaledDelay rise = scaledDelay(R("VRC_SDLYR"), bit(sequencerControl, 0));
    PMB_TON_DELAY.setValue(rise.delay);
    PMB_TON_RISE.setValue(int(quint32(R("VRC_SSLPR")) + 1));
    PMB_TON_MAX_FAULT_LIMIT.setValue(int(quint32(R("VRC_SMAXR")) + 1));
    const SScaledDelay fall = scaledDelay(R("VRC_SDLYF"), bit(sequencerControl, 4));
    PMB_TOFF_DELAY.setValue(fall.delay);
    PMB_TOFF_FALL.setValue(int(quint32(R("VRC_SSLPF")) + 1));
    PMB_TOFF_MAX_WARN_LIMIT.setValue(int(quint32(R("VRC_SMAXF")) + 1));
    MFR_SEQ_SPRE.setValue(R("VRC_SPRE"));
    MFR_SEQ_SCTL0.setValue(sequencerControl);
    MFR_SEQ_DLYR_SCALE.setValue(U(rise.scale, 6));
    MFR_SEQ_DLYF_SCALE.setValue(U(fall.scale, 6));

    // Output turn-off level as a command code, halves rounded up.
    const double offCode = std::ldexp(double(R("CMC_VOUT_OFF")), -13)
        * std::ldexp(double(R("CMC_MFR_VOUT_CMD_WR_FACTOR")), -6);
    MFR_VOUT_OFF_CODE.setValue(
        int(qBound(double(INT_MIN), std::floor(offCode + 0.5), double(INT_MAX))));

    // Current-sense calibration: the normal word in the low byte, the
    // low-voltage word in the high byte.
    const auto calibration = [&R](const char* normal, const char* lowVoltage, int lowBit) {
        return bits(R(normal), lowBit + 7, lowBit) | bits(R(lowVoltage), lowBit + 7, lowBit) << 8;
    };
    PMB_IOUT_CAL_GAIN.setValue(
        calibration("CMC_IOUT_CAL_GAIN_OFFSET", "CMC_IOUT_CAL_GAIN_OFFSET_LV", 0));
    PMB_IOUT_CAL_OFFSET.setValue(
        calibration("CMC_IOUT_CAL_GAIN_OFFSET", "CMC_IOUT_CAL_GAIN_OFFSET_LV", 8));
    PMB_IOUT_CAL_GAIN_1.setValue(
        calibration("CMC_IOUT_CAL_GAIN_OFFSET_1", "CMC_IOUT_CAL_GAIN_OFFSET_LV_1", 0));
    PMB_IOUT_CAL_OFFSET_1.setValue(
        calibration("CMC_IOUT_CAL_GAIN_OFFSET_1", "CMC_IOUT_CAL_GAIN_OFFSET_LV_1", 8));

    // Output adjustment and thresholds.
    PMB_VOUT_TRIM.setValue(R("CMC_VOUT_TRIM"));
    PMB_VOUT_CAL_OFFSET.setValue(R("CMC_VOUT_CAL_OFFSET"));
    PMB_VOUT_MARGIN_HIGH.setValue(R("CMC_VOUT_MARGIN_HIGH"));
    PMB_VOUT_MARGIN_LOW.setValue(R("CMC_VOUT_MARGIN_LOW"));
    PMB_VIN_ON.setValue(bits(R("CMC_VIN_ON"), 15, 0));
    PMB_VIN_OFF.setValue(bits(R("CMC_VIN_OFF"), 15, 0));
    MFR_TEMP_ON.setValue(bits(R("CMC_TEMP_ON"), 15, 0));
    MFR_VOUT_OFF.setValue(R("CMC_VOUT_OFF"));
    MFR_WRITE_PROTECT.setValue(R("CMC_MFR_WRITE_PROTECT"));

    for (const SRegisterCopy& c : timingCopies)
        copy(c);

    // Front end, housekeeping converter, current limiter and delay units.
    MFR_AFE_CFG_AOC.setValue(R("VRC_AOC"));
    MFR_AFE_CFG_ACTL.setValue(R("VRC_ACTL"));
    MFR_AFE_CFG_ISCTL.setValue(R("VRC_ISCTL0"));
    MFR_AMODCNTL.setValue(R("GLUE_AMODCNTL") & 0xC02330);
    MFR_HKADC_ACQDLY_FAST.setValue(bits(R("ADC_ACQDLY0"), 15, 0));
    MFR_HKADC_ACQDLY_SLOW.setValue(bits(R("ADC_ACQDLY1"), 15, 0));
    MFR_ACL_KI.setValue(bits(R("VRC_CLKI"), 15, 0));
    const int limiter = R("VRC_CLI");
    MFR_ACL_SMAX.setValue(bits(limiter, 9, 0));
    MFR_ACL_IMAX.setValue(bits(limiter, 25, 16));
    MFR_ACL_CTL.setValue(bits(R("VRC_CLCTL"), 15, 0));
    MFR_DLY_UNIT_PRESC.setValue(bits(R("PEM_MEDP"), 15, 0));
    MFR_DLY_UNIT0.setValue(bits(R("PEM_GEDP0"), 7, 0));
    MFR_DLY_UNIT1.setValue(bits(R("PEM_GEDP1"), 7, 0));
    MFR_EVT_EN_MAP.setValue(bits(R("CMC_EVT_EN_MAP"), 11, 0));

    // Fault-management maps: the delay-unit and filter bits of each
    // protection's control register.
    int unitMap = 0;
    int filterMap = 0;
    for (const SProtectionControl& c : protectionControls) {
        const int control = R(c.name);
        unitMap |= B(bit(control, c.unitBit)) << c.unitShift;
        if (bit(control, c.filterBit))
            filterMap |= c.filterMask;
    }
    MFR_DLY_UNIT_MAP.setValue(unitMap);
    MFR_FILTEN_MAP.setValue(filterMap);
    const int housekeepingAlerts = R("PEM_HKNRMAP_A");
    MFR_RSP_ALERT.setValue(B(bit(R("PEM_CNRMAP_A"), 16)) | bits(housekeepingAlerts, 8, 0) << 1
        | B(bit(housekeepingAlerts, 11)) << 10 | B(bit(housekeepingAlerts, 10)) << 11
        | bits(R("CMC_FLT_RETRY_TEMP_INIT"), 15, 12) << 12);

    for (const SWindowCopy& w : windowCopies)
        (this->*w.value).setValue(converter.pack8and4(bits(R(w.low), 7, 0), bits(R(w.high), 2, 0)));

    // Current balance and phase control of a multi-phase controller.
    const bool multiPhase = facts.phaseCount > 1;
    if (multiPhase) {
        MFR_CBC_CBCL.setValue(R("VRC_CBCL"));
        MFR_CBC_CBCGC.setValue(R("VRC_CBCGC"));
    }
    MFR_ISLPF.setValue(R("VRC_ISLPF"));
    if (multiPhase) {
        for (const SRegisterCopy& c : phaseCopies)
            copy(c);
    }

    // Synchronisation, discontinuous mode and input feed-forward.
    for (const SRegisterCopy& c : controlCopies)
        copy(c);

    // External temperature sensor and supply values.
    MFR_TSENSE_EXT_REFV.setValue(externalReference);
    MFR_TSENSE_EXT_SEN.setValue(E(bits(MFR_TSENSE_EXT_SEN.value(), 11, 0)));
    if (vccEnable) {
        MFR_VCC_ON.setValue(R("CMC_VCC_ON"));
        MFR_VCC_OFF.setValue(R("CMC_VCC_OFF"));
    }
    MFR_VIN_NOM.setValue(R("CMC_MFR_VIN_NOM"));
    MFR_OP_STATUS.setValue(R("CMC_OP_STATUS"));
    MFR_TSENSE_EXT_REFV_1.setValue(secondExternalReference);

    // Low-input and low-temperature thresholds: combined words or separate
    // ones, as the revision's layout places them.
    if (inCombinedWordRange(rev)) {
        MFR_LOW_VIN_ENTER_EXIT.setValue(R("CMC_MFR_LOW_VIN_ENTER_EXIT"));
        if (internalReference > 1) {
            MFR_LOW_TEMP_ENTER_EXIT.setValue(R("CMC_MFR_LOW_TEMP_ENTER_EXIT"));
            MFR_LOW_TEMP_WIN_FLT_DELTA.setValue(R("CMC_MFR_LOW_TEMP_WIN_FLT_DELTA"));
        }
    } else {
        MFR_LOW_VIN_ENTER.setValue(R("CMC_MFR_LOW_VIN_ENTER"));
        MFR_LOW_VIN_EXIT.setValue(R("CMC_MFR_LOW_VIN_EXIT"));
        MFR_LOW_VIN_OT_OFFSET.setValue(R("CMC_MFR_LOW_VIN_OT_OFFSET"));
        if (internalReference > 1 && from(rev, "RevB 00.98.38")) {
            MFR_LOW_TEMP_ENTER.setValue(R("CMC_MFR_LOW_TEMP_ENTER"));
            MFR_LOW_TEMP_EXIT.setValue(R("CMC_MFR_LOW_TEMP_EXIT"));
            MFR_LOW_TEMP_WIN_FLT_DELTA.setValue(R("CMC_MFR_LOW_TEMP_WIN_FLT_DELTA"));
        }
    }

    // Configuration words, read factors and SVID settings.
    MFR_PIN_CONFIG.setValue(R("CMC_MFR_PIN_CONFIG"));
    MFR_SPECIAL_FUNCTION.setValue(bits(R("CMC_MFR_SPECIAL_FUNCTION"), 9, 0));
    MFR_DRV_CTL.setValue(R("GLUE_DRVCNTL"));
    MFR_VOUT_RD_FACTOR.setValue(R("CMC_MFR_VOUT_RD_FACTOR"));
    MFR_IOUT_RD_FACTOR.setValue(R("CMC_MFR_IOUT_RD_FACTOR"));
    MFR_VIN_RD_FACTOR.setValue(R("CMC_MFR_VIN_RD_FACTOR"));
    MFR_SVID_FLT_DET.setValue(B(bit(R("VRC_SVDFDEN"), 0)) | B(bit(R("VRC_SVDFDEX"), 0)) << 8);
    MFR_SVID_0RAIL.setValue(R("SVID_0RAIL"));
    MFR_SVID_0VR0.setValue(R("SVID_0VR0"));
    MFR_SVID_0VR1.setValue(R("SVID_0VR1"));
    MFR_SVID_0VR2.setValue(R("SVID_0VR2"));
    MFR_SVID_CTRL.setValue(R("SVID_CTRL"));
    return false;
}
