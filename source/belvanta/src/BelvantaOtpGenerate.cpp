// OTP values computed from a Belvanta parameter model.

#include "BelvantaDataModel.h"
#include "BelvantaOtpConversions.h"
#include "BelvantaOtpMap.h"
#include "DataConverter.h"
#include "ImageServices.h"

#include <climits>
#include <cmath>

using namespace belvanta;

namespace {

using Event = CommonDataModel::ProtectionEventIndex;

// The nine fault groups of the OTP map in map order, and their delay-count
// values outside the layout.
constexpr Event faultGroups[] = { CommonDataModel::VoutOVEvent, CommonDataModel::VOutUVEvent,
    CommonDataModel::IOutOCLVEvent, CommonDataModel::VInUVEvent, CommonDataModel::VInOVEvent,
    CommonDataModel::AfeOVLEvent, CommonDataModel::IOutOCEvent, CommonDataModel::ExtTOTEvent,
    CommonDataModel::IntTOTEvent };

// Bits of the groups in the event/filter maps, the delay-unit map and the
// alert map (fault, warning); -1 for none.
struct SFaultMapBits {
    Event group;
    int event[2];
    int delayUnit;
    int alertFault;
    int alertWarn;
};

constexpr SFaultMapBits faultMapBits[] = {
    { CommonDataModel::VoutOVEvent, { 0, 1 }, 0, 0, 1 },
    { CommonDataModel::VOutUVEvent, { 2, 3 }, 2, 2, 3 },
    { CommonDataModel::IOutOCLVEvent, { 4, -1 }, 4, 4, -1 },
    { CommonDataModel::VInUVEvent, { 5, 6 }, 5, 5, 6 },
    { CommonDataModel::VInOVEvent, { 7, 8 }, 7, 7, 8 },
    { CommonDataModel::AfeOVLEvent, { 9, -1 }, 9, 9, -1 },
    { CommonDataModel::IOutOCEvent, { 11, 12 }, 12, 10, 11 },
    { CommonDataModel::ExtTOTEvent, { -1, -1 }, -1, 12, 13 },
    { CommonDataModel::IntTOTEvent, { -1, -1 }, -1, 14, 15 },
};

// Model texts that older firmware knows by a shorter name.
const char* const modelTextReplacements[][2] = {
    { "6420L01", "6420L" },
    { "6420H01", "6420H" },
    { "6430L01", "6430L1" },
    { "6430L02", "6430L2" },
    { "6430H01", "6430H1" },
    { "6430H02", "6430H2" },
    { "6440P01", "6440" },
};

int hex(const DMTHexCode& value)
{
    return BelvantaOtpMap::hexWord(value.value());
}

// A hex-code parameter as an unsigned field of the given width.
int hexField(const DMTHexCode& value, int width)
{
    return U(double(quint32(hex(value))), width);
}

int ceilDiv65535(qint64 n)
{
    const qint64 scale = n > 0 ? (n + 65534) / 65535 : 0;
    return scale <= 0 ? 1 : int(qMin<qint64>(scale, 1 << 30));
}

// A comparator voltage code of 11 bits.
int voltageCode(double volts, double divider)
{
    return U(volts * divider / kComparatorStep, 11);
}

// A temperature code relative to the sensor reference, widened to 16 bits.
int temperatureCode(double celsius, double sensitivity)
{
    return E(S((celsius - kTemperatureZero) / sensitivity, 11));
}

int calibrationGain(const IoutCalRecord& record)
{
    return U(record.Gain.value(), 1, 7) | U(record.GainLv.value(), 1, 7) << 8;
}

int calibrationOffset(const IoutCalRecord& record, double ilimitFactor)
{
    return S(record.Offset.value() * ilimitFactor, 0, 7)
        | S(record.OffsetLv.value() * ilimitFactor, 0, 7) << 8;
}

} // namespace

bool BelvantaOtpMap::generate(
    CommonDataModel& model, const QString& firmwareRevision, bool noPinSelection)
{
    auto* belvanta = qobject_cast<BelvantaDataModel*>(&model);
    if (!belvanta)
        return false;
    return generate(*belvanta, firmwareRevision, noPinSelection);
}

bool BelvantaOtpMap::generate(
    BelvantaDataModel& m, const QString& firmwareRevision, bool noPinSelection)
{
    const ImageServices& services = ImageServices::instance();
    const SImageModelFacts facts = services.modelFacts(services.currentDeviceModel());
    // The variants must match the layout; a map without one follows the caller.
    const QString rev
        = values().isEmpty() ? knownRevisionOr(firmwareRevision, facts.revision) : revision();
    const bool combinedWords = inCombinedWordRange(rev);

    bodePlotTest = int(T(m.BodePlotTest.value()));
    unsetValues();

    // Derived quantities.
    const double vOutDiv = m.VOutFbDiv.value();
    const double vInDiv = m.VInFbDiv.value();
    const double ilimit = m.IlimitFactor.value();
    const int voutOnCode = U(m.VOutOn.value() * vOutDiv / kCommandStep, 10);
    const int voutOffCode = U(m.VOutOff.value() * vOutDiv / kCommandStep, 10);
    const double intSen
        = m.IntTempSen.value() != 0 ? kSensorStep / m.IntTempSen.value() : kSensorStep;
    const double extSen
        = m.ExtTempSen.value() != 0 ? kSensorStep / m.ExtTempSen.value() : -kSensorStep;
    const int intOff = U(m.IntTempOff.value() / kComparatorStep / 1000, 12);
    const bool extSensing = m.ExtTempSenEnable.value() != 0;
    const int extOff0
        = extSensing ? U(m.extTempOffsets[0].value() / kComparatorStep / 1000, 12) : 1;
    const int extOff1
        = extSensing ? U(m.extTempOffsets[1].value() / kComparatorStep / 1000, 12) : 1;
    const double dcrTc = m.DCRTc.value() * 1e-6;
    const int presc = U(m.MfrDlyUnitPresc.value() * 1e-6 / kP48 - 1, 16);
    const int unit0 = U(m.MfrDlyUnit0.value() * 1e-6 / kP48 / (presc + 1) - 1, 8);
    const int unit1 = U(m.MfrDlyUnit1.value() * 1e-3 / kP48 / (presc + 1) - 1, 8);
    const int tr = U(m.TmRsltn.value() * 1e-6 / kP48 / 15 - 1, 8);
    const int k14 = S(14, 4);
    const double tick = double(tr + 1) * (k14 + 1);
    const qint64 nOn = T(m.TmOnDelay.value() * 1e-3 / kP48 / tick + 0.5);
    const int sOn = ceilDiv65535(nOn);
    const qint64 rawTonMax = T((m.TmOnMax.value() - m.TmOnRise.value()) * 1e-3 / kP48 / tick + 0.5);
    const qint64 nOff = T(m.TmOffDelay.value() * 1e-3 / kP48 / tick + 0.5);
    const int sOff = ceilDiv65535(nOff);
    const qint64 rawToffMax
        = T((m.TmOffMax.value() - m.TmOffFall.value()) * 1e-3 / kP48 / tick + 0.5);

    const ProtectionEvent* events = m.protectionEvents;
    const ProtectionEvent& voutOV = events[CommonDataModel::VoutOVEvent];
    const ProtectionEvent& voutUV = events[CommonDataModel::VOutUVEvent];
    const ProtectionEvent& ioutOCLV = events[CommonDataModel::IOutOCLVEvent];
    const ProtectionEvent& vinUV = events[CommonDataModel::VInUVEvent];
    const ProtectionEvent& vinOV = events[CommonDataModel::VInOVEvent];
    const ProtectionEvent& afeOVL = events[CommonDataModel::AfeOVLEvent];
    const ProtectionEvent& ioutOC = events[CommonDataModel::IOutOCEvent];
    const ProtectionEvent& extTOT = events[CommonDataModel::ExtTOTEvent];
    const ProtectionEvent& intTOT = events[CommonDataModel::IntTOTEvent];

    // Wafer and trimming.
    WAFER_LOT1.setValue(hexField(m.WaferLot1, 32));
    WAFER_LOT2.setValue(hexField(m.WaferLot2, 16));
    WAFER_NR.setValue(hexField(m.WaferNr, 16));
    WAFER_XPOS.setValue(hexField(m.WaferXpos, 16));
    WAFER_YPOS.setValue(hexField(m.WaferYpos, 16));
    TRIM_TSENSE_INT_REFV.setValue(intOff);
    TRIM_TSENSE_INT_SEN.setValue(E(S(intSen, 0, 11)));
    TRIM_PSU2.setValue(hexField(m.TrimPsu2, 16));
    TRIM_PSU3.setValue(hexField(m.TrimPsu3, 16));
    TRIM_PSU4.setValue(hexField(m.TrimPsu4, 16));
    TRIM_PSU5.setValue(hexField(m.TrimPsu5, 16));
    TRIM_DPWM.setValue(hexField(m.TrimDPWM, 16));
    TRIM_ISNS0.setValue(hexField(m.TrimISNS0, 16));
    TRIM_ISNS1.setValue(hexField(m.TrimISNS1, 16));

    // Status word.
    const double tcmp = m.TcmpSource.value();
    PARAM_STATUS.setValue(0x7 | B(m.CurrentBalanceEnable.value()) << 3 | B(tcmp != -1) << 5
        | int(T(tcmp) & 1) << 6 | U(m.PWM.value(), 1) << 7 | B(m.MfrPSVrefMonEn.value()) << 8
        | int((T(m.GPIO.value()) >> 1) & 1) << 9 | B(tcmp == 2 || tcmp == 3) << 10
        | B(m.PmBusDisable.value()) << 11);

    // PMBus: start condition, output command, limits, responses, timing.
    const double start = m.StartCond.value();
    PMB_ON_OFF_CFG.setValue(B(start == 2 || start == 4) << 1 | B(start != 0 && start != 1) << 2
        | B(start == 1 || start == 4 || start == 5) << 3 | B(start != 0) << 4);
    PMB_VOUT_CMD.setValue(U(m.VOutOn.value(), 3, 13));
    PMB_IOUT_CAL_GAIN.setValue(calibrationGain(m.ioutCalRecords[0]));
    PMB_IOUT_CAL_OFFSET.setValue(calibrationOffset(m.ioutCalRecords[0], ilimit));
    PMB_VOUT_OV_WARN_LIMIT.setValue(voltageCode(voutOV.Warn.value(), vOutDiv));
    PMB_VOUT_UV_FAULT_LIMIT.setValue(voltageCode(voutUV.Fault.value(), vOutDiv));
    PMB_VOUT_UV_WARN_LIMIT.setValue(voltageCode(voutUV.Warn.value(), vOutDiv));
    PMB_IOUT_OC_LV_FAULT_LIMIT.setValue(voltageCode(ioutOCLV.Fault.value(), vOutDiv));
    PMB_VIN_UV_FAULT_LIMIT.setValue(voltageCode(vinUV.Fault.value(), vInDiv));
    PMB_VIN_UV_WARN_LIMIT.setValue(voltageCode(vinUV.Warn.value(), vInDiv));
    PMB_VIN_OV_FAULT_LIMIT.setValue(voltageCode(vinOV.Fault.value(), vInDiv));
    PMB_VIN_OV_WARN_LIMIT.setValue(voltageCode(vinOV.Warn.value(), vInDiv));
    PMB_POWER_GOOD_OFF.setValue(voltageCode(m.PGoodOff.value(), vOutDiv));
    PMB_POWER_GOOD_ON.setValue(voltageCode(m.PGoodOn.value(), vOutDiv));
    PMB_OT_FAULT_LIMIT.setValue(temperatureCode(extTOT.Fault.value(), extSen));
    PMB_OT_WARN_LIMIT.setValue(temperatureCode(extTOT.Warn.value(), extSen));
    MFR_IOT_FAULT_LIMIT.setValue(temperatureCode(intTOT.Fault.value(), intSen));
    MFR_IOT_WARN_LIMIT.setValue(temperatureCode(intTOT.Warn.value(), intSen));
    PMB_IOUT_OC_FAULT_LIMIT.setValue(U(ioutOC.Fault.value() * ilimit, 6, 7));
    PMB_IOUT_OC_WARN_LIMIT.setValue(U(ioutOC.Warn.value() * ilimit, 6, 7));
    PMB_VOUT_OV_FAULT_LIMIT.setValue(U(voutOV.Fault.value() * vOutDiv * 0.9 / 0.0225, 6));
    PMB_VOUT_OV_FAULT_RESPONSE.setValue(hex(voutOV.CalcFaultResponse));
    PMB_VOUT_UV_FAULT_RESPONSE.setValue(hex(voutUV.CalcFaultResponse));
    PMB_IOUT_OC_LV_FAULT_RESPONSE.setValue(hex(ioutOCLV.CalcFaultResponse));
    PMB_VIN_UV_FAULT_RESPONSE.setValue(hex(vinUV.CalcFaultResponse));
    PMB_VIN_OV_FAULT_RESPONSE.setValue(hex(vinOV.CalcFaultResponse));
    MFR_OVL_FAULT_RESPONSE.setValue(hex(afeOVL.CalcFaultResponse));
    PMB_IOUT_OC_FAULT_RESPONSE.setValue(hex(ioutOC.CalcFaultResponse));
    PMB_OT_FAULT_RESPONSE.setValue(hex(extTOT.CalcFaultResponse));
    MFR_IOT_FAULT_RESPONSE.setValue(hex(intTOT.CalcFaultResponse));
    PMB_TON_DELAY.setValue(U(double(nOn) / sOn, 16));
    PMB_TON_RISE.setValue(voutOnCode == 0
            ? 0
            : U(qMax<qint64>(
                    0, T(m.TmOnRise.value() * 1e-3 / kP48 / (double(tr + 1) * voutOnCode) + 0.5)),
                16));
    PMB_TON_MAX_FAULT_LIMIT.setValue(U(double(qMax<qint64>(0, rawTonMax)), 16));
    PMB_TOFF_DELAY.setValue(U(double(nOff) / sOff, 16));
    PMB_TOFF_FALL.setValue(voutOnCode == voutOffCode
            ? 0
            : U(qMax<qint64>(0,
                    T(m.TmOffFall.value() * 1e-3 / kP48
                            / (double(tr + 1) * (voutOnCode - voutOffCode))
                        + 0.5)),
                16));
    PMB_TOFF_MAX_WARN_LIMIT.setValue(U(double(qMax<qint64>(0, rawToffMax)), 16));

    // Sequencer and the turn-off code.
    MFR_SEQ_SPRE.setValue(tr | k14 << 16);
    MFR_SEQ_SCTL0.setValue(0x122 | B(nOn > 0) | B(rawTonMax > 0) << 2 | B(nOff > 0) << 4
        | B(rawToffMax > 0) << 6 | B(m.MfrSeqSctl0HwFlt.value()) << 13
        | B(m.MfrSeqSctl0HwHiz.value()) << 14);
    MFR_SEQ_DLYR_SCALE.setValue(U(sOn, 6));
    MFR_VOUT_OFF_CODE.setValue(voutOffCode);
    MFR_SEQ_DLYF_SCALE.setValue(U(sOff, 6));

    // Rest of the PMBus section.
    PMB_VOUT_SCALE_LOOP.setValue(S(vOutDiv, 1, 14));
    PMB_VOUT_SCALE_MONITOR.setValue(S(vOutDiv, 1, 14));
    PMB_IOUT_CAL_GAIN_1.setValue(calibrationGain(m.ioutCalRecords[1]));
    PMB_IOUT_CAL_OFFSET_1.setValue(calibrationOffset(m.ioutCalRecords[1], ilimit));
    PMB_VOUT_TRIM.setValue(hexField(m.VOutTrim, 16));
    // The offset is entered in millivolts and stored in volts.
    PMB_VOUT_CAL_OFFSET.setValue(S(m.VOutCalOffset.value() / 1000, 2, 13));
    PMB_VOUT_MARGIN_HIGH.setValue(
        U((m.VOutMarginHighPct.value() + 100) / 100 * m.VOut.value(), 3, 13));
    PMB_VOUT_MARGIN_LOW.setValue(
        U((100 - m.VOutMarginLowPct.value()) / 100 * m.VOut.value(), 3, 13));
    PMB_VIN_ON.setValue(voltageCode(m.VInOn.value(), vInDiv));
    PMB_VIN_OFF.setValue(voltageCode(m.VInOff.value(), vInDiv));
    MFR_TEMP_ON.setValue(
        temperatureCode(m.TempOn.value(), m.TempOnUsesExtTemp.value() ? extSen : intSen));
    MFR_VOUT_OFF.setValue(U(m.VOutOff.value(), 3, 13));
    PMB_OPERATION.setValue(U(m.Operation.value(), 16));
    MFR_WRITE_PROTECT.setValue(U(m.WriteProtect.value(), 16));

    // Timing.
    MFR_TIMING_FGSLOT.setValue(U(m.MfrTimingFgslotSlotSize.value(), 4)
        | U(m.MfrTimingFgslotAdcUpd.value(), 4) << 8 | U(m.MfrTimingFgslotIirUpd.value(), 4) << 16
        | U(m.MfrTimingFgslotPwmUpd.value(), 4) << 24);
    const DMTDouble* frequencies[] = { &m.MfrTimingFreq0, &m.MfrTimingFreq1, &m.MfrTimingFreq2,
        &m.MfrTimingFreq3, &m.MfrTimingFreq4 };
    OtpValue* frequencyWords[] = { &MFR_TIMING_FREQ0, &MFR_TIMING_FREQ1, &MFR_TIMING_FREQ2,
        &MFR_TIMING_FREQ3, &MFR_TIMING_FREQ4 };
    for (int i = 0; i < 5; ++i)
        frequencyWords[i]->setValue(N(frequencies[i]->value()));
    const DMTDouble* tuctls[]
        = { &m.MfrTimingTuctl0, &m.MfrTimingTuctl1, &m.MfrTimingTuctl2, &m.MfrTimingTuctl3,
              &m.MfrTimingTuctl4, &m.MfrTimingTuctl5, &m.MfrTimingTuctl6, &m.MfrTimingTuctl7 };
    OtpValue* tuctlWords[]
        = { &MFR_TIMING_TUCTL0, &MFR_TIMING_TUCTL1, &MFR_TIMING_TUCTL2, &MFR_TIMING_TUCTL3,
              &MFR_TIMING_TUCTL4, &MFR_TIMING_TUCTL5, &MFR_TIMING_TUCTL6, &MFR_TIMING_TUCTL7 };
    for (int i = 0; i < 8; ++i)
        tuctlWords[i]->setValue(N(tuctls[i]->value()));

    generateCompensators(m, rev);

    // Analog front end and HK-ADC.
    MFR_AFE_CFG_AOC.setValue(U(m.MfrAfeCfgAocTsel.value(), 4)
        | U(m.MfrAfeCfgAocStime.value(), 4) << 4 | B(m.MfrAfeCfgAocForce.value()) << 9
        | U(m.MfrAfeCfgAocOvl.value(), 2) << 12 | U(m.MfrAfeCfgAocFlt.value(), 2) << 14);
    MFR_AFE_CFG_ACTL.setValue(U(m.MfrAfeCfgActlTsel.value(), 4)
        | U(m.MfrAfeCfgActlGadj.value(), 2) << 4 | B(m.MfrAfeCfgActlAge.value()) << 9
        | U(m.MfrAfeCfgActlGain.value(), 3) << 12 | U(m.MfrAfeCfgActlOsr.value(), 6) << 16
        | U(m.MfrAfeCfgActlOsri.value(), 7) << 24);
    const int isctl = U(m.MfrAfeCfgIsctlTsel.value(), 4) | U(m.MfrAfeCfgIsctlTseli.value(), 4) << 4
        | B(m.MfrAfeCfgIsctlWrnen.value()) << 9 | B(m.MfrAfeCfgIsctlFlten.value()) << 10
        | U(m.MfrAfeCfgIsctlGain.value(), 3) << 12 | U(m.MfrAfeCfgIsctlOsr.value(), 5) << 16
        | U(m.MfrAfeCfgIsctlOsrs.value(), 3) << 21 | U(m.MfrAfeCfgIsctlOsri.value(), 8) << 24;
    MFR_AFE_CFG_ISCTL.setValue(isctl);
    MFR_AFE_CFG_ISCTL_1.setValue(isctl);
    const int e = B(m.ExtTempSenEnable.value() == 1);
    MFR_AMODCNTL.setValue(U(m.MfrAmodcntlLTsnsSel.value(), 2) << 4
        | U(m.MfrAmodcntlLTsnsSel.value(), 2) << 8 | B(m.MfrAmodcntlLVrefEn.value()) << 13 | e << 22
        | e << 23);
    MFR_HKADC_ACQDLY_FAST.setValue(U(m.MfrHkadcAcqdlyFast.value() / 1e9 / kP576 - 1, 16));
    MFR_HKADC_ACQDLY_SLOW.setValue(U(m.MfrHkadcAcqdlySlow.value() / 1e9 / kP576 - 1, 16));
    const int switchFrequency = int(qBound<qint64>(INT_MIN, T(m.SwitchFreq.value()), INT_MAX));
    // A frequency outside the table keeps the delay of the parameter (the
    // lookup warns).
    int acquisitionDelay = 0;
    if (calcHkadcRegValuesBySwFreq(facts, switchFrequency, acquisitionDelay))
        MFR_HKADC_ACQDLY_FAST.setValue(acquisitionDelay);

    // Fault management.
    MFR_ACL_KI.setValue(U(m.MfrAclKi.value(), 0, 10));
    MFR_ACL_SMAX.setValue(U(m.MfrAclSmax.value(), 10));
    MFR_ACL_IMAX.setValue(U(m.MfrAclImax.value(), 10));
    MFR_ACL_CTL.setValue(U(m.MfrAclCtlTsel.value(), 4) | U(m.MfrAclCtlMask.value(), 3) << 4
        | U(m.MfrAclCtlGain.value(), 4) << 12);
    MFR_ACL_LIMIT.setValue(0x0FFF);
    MFR_DLY_UNIT_PRESC.setValue(presc);
    MFR_DLY_UNIT0.setValue(unit0);
    MFR_DLY_UNIT1.setValue(unit1);
    int eventMap = 0;
    int delayUnitMap = 0;
    int filterMap = 0;
    int alertMap = 0;
    for (const SFaultMapBits& row : faultMapBits) {
        const ProtectionEvent& group = events[row.group];
        for (int position : row.event) {
            if (position < 0)
                continue;
            eventMap |= B(group.hasEvent.value()) << position;
            filterMap |= B(group.hasFilter.value()) << position;
        }
        if (row.delayUnit >= 0)
            delayUnitMap |= B(group.CalcDelayUnit.value() != 0) << row.delayUnit;
        alertMap |= B(group.hasFault.value()) << row.alertFault;
        if (row.alertWarn >= 0)
            alertMap |= B(group.hasWarn.value()) << row.alertWarn;
    }
    MFR_EVT_EN_MAP.setValue(eventMap);
    MFR_DLY_UNIT_MAP.setValue(delayUnitMap);
    MFR_FILTEN_MAP.setValue(filterMap);
    OtpValue* delayCounts[] = { &MFR_DLY_CNT_VOUT_OV, &MFR_DLY_CNT_VOUT_UV, &MFR_DLY_CNT_IOUT_OC_LV,
        &MFR_DLY_CNT_VIN_UV, &MFR_DLY_CNT_VIN_OV, &MFR_DLY_CNT_OVL, &MFR_DLY_CNT_IOUT_OC,
        &MFR_DLY_CNT_OT, &MFR_DLY_CNT_IOT };
    for (int i = 0; i < 9; ++i)
        delayCounts[i]->setValue(U(events[faultGroups[i]].CalcDelayScaler.value(), 5));
    MFR_RSP_ALERT.setValue(alertMap);
    const DataConverter converter;
    auto window = [&converter](const ProtectionEvent& group) {
        return converter.pack8and4(
            int(qBound<qint64>(INT_MIN, T(group.FilterSamplingRate.value()), INT_MAX)),
            int(qBound<qint64>(INT_MIN, T(group.FilterThreshold.value()), INT_MAX)));
    };
    MFR_WIN_VOUT_OV_FLT.setValue(window(voutOV));
    MFR_WIN_VOUT_OV_WRN.setValue(window(voutOV));
    MFR_WIN_VOUT_UV_FLT.setValue(window(voutUV));
    MFR_WIN_VOUT_UV_WRN.setValue(window(voutUV));
    MFR_WIN_IOUT_OC_LV_FLT.setValue(window(ioutOCLV));
    MFR_WIN_VIN_UV_FLT.setValue(window(vinUV));
    MFR_WIN_VIN_UV_WRN.setValue(window(vinUV));
    MFR_WIN_VIN_OV_FLT.setValue(window(vinOV));
    MFR_WIN_VIN_OV_WRN.setValue(window(vinOV));
    MFR_WIN_OVL_FLT.setValue(window(afeOVL));
    MFR_WIN_IOUT_OC_FLT.setValue(window(ioutOC));
    MFR_WIN_IOUT_OC_WRN.setValue(window(ioutOC));

    // Current balance and phase control (more than one phase only).
    const bool multiPhase = facts.phaseCount > 1;
    if (multiPhase) {
        MFR_CBC_CBCL.setValue(
            S(m.CurrentBalanceLmtNeg.value(), 15) | S(m.CurrentBalanceLmtPos.value(), 15) << 16);
        MFR_CBC_CBCGC.setValue(U(m.CurrentBalanceGainCoeff.value(), 3));
    }
    MFR_ISLPF.setValue(
        B(m.PhaseLpfEn.value()) | B(m.PhaseLpfFS.value()) << 2 | U(m.PhaseLpfSize.value(), 4) << 8);
    if (multiPhase) {
        MFR_VRC_PHCTL.setValue(U(m.PhasePhmodeCfg.value(), 3)
            | B(m.PhaseUseLowPassPhen.value()) << 4 | B(m.PhaseUseLowPassPhdis.value()) << 5);
        MFR_VRC_PHEVTEN.setValue(
            U(m.PhasePhenTew.value(), 8) | U(m.PhasePhenEvTh.value(), 4) << 16);
        MFR_VRC_PHEVTDIS.setValue(
            U(m.PhasePhdisTew.value(), 8) | U(m.PhasePhdisEvTh.value(), 4) << 16);
        MFR_VRC_PHIEN.setValue(U(m.PhasePhienTh.value() * ilimit, 6, 7));
        MFR_VRC_PHIDIS.setValue(U(m.PhasePhidisTh.value() * ilimit, 6, 7));
        MFR_VRC_PHBLNK.setValue(
            U(m.PhasePhblnk.value(), 13) | U(m.PhasePhblnkClkSel.value(), 1) << 15);
    }

    // Synchronisation, DCM and VIN feed-forward.
    const qint64 syncControl = T(m.SyncControl.value());
    MFR_SYNC_SCCTL.setValue(U(syncControl < 0 ? 0 : m.SyncControl.value(), 3)
        | B(m.SyncDco0.value()) << 3 | B(m.SyncDbg.value()) << 4);
    MFR_SYNC_SCKP.setValue(U(m.SyncKpCoeff.value(), 16));
    MFR_SYNC_SCKI.setValue(U(m.SyncKiCoeff.value(), 16));
    MFR_SYNC_SCLMTMIN.setValue(S(m.SyncLmtMin.value(), 15));
    MFR_SYNC_SCLMTMAX.setValue(S(m.SyncLmtMax.value(), 15));
    MFR_SYNC_SCSHFT.setValue(U(m.SyncShift.value(), 17));
    MFR_SYNC_PSR.setValue(U(m.SyncPsr.value(), 8));
    MFR_DCM_ADCM.setValue(U(m.MfrAdcmDcmOffset.value(), 10) | U(m.DcmAdcmExit.value(), 8) << 16
        | B(m.DcmAdcmExitEn.value()) << 27 | B(m.DcmAdcmRestartEn.value()) << 28
        | B(m.DcmAdcmVTrackExitEn.value()) << 29 | B(m.DcmAdcmExitEnSticky.value()) << 30
        | B(m.DcmAdcmSStateNReq.value()) << 31);
    MFR_DCM_DCOT.setValue(U(m.MfrDcmPwmCot.value(), 14) | U(m.MfrDcmDcotBlk.value(), 8) << 16);
    MFR_DCM_DCFLT.setValue(B(m.DcmFltLpEnter.value()) | B(m.DcmFltLpExit.value()) << 1
        | U(m.DcmFltEnterEvent.value(), 4) << 16 | U(m.DcmFltExitEvent.value(), 4) << 24);
    MFR_DCM_DCLMT.setValue(
        U(m.DcmLmtEnter.value() * ilimit, 6, 7) | U(m.DcmLmtExit.value() * ilimit, 6, 7) << 16);
    MFR_DCM_DCMENTBLNK.setValue(N(m.DcmEntBlnk.value()));
    MFR_VINFF_NOM.setValue(N(m.MfrVinffNom.value()));
    MFR_VINFF_K.setValue(U(m.VinFfK.value(), 3));
    MFR_VINFF_CTL.setValue(B(m.VInFfEnable.value()) | B(m.VinFfDiv.value()) << 1);
    MFR_VINFF_DLY.setValue(U(m.VinFfDly.value(), 14));
    // A frequency outside the table leaves the three words at 0 (the lookup warns).
    int t1High = 0, t1Low = 0, t2High = 0, t2Low = 0, delta = 0;
    if (calcVinffRegValuesBySwFreq(facts, switchFrequency, t1High, t1Low, t2High, t2Low, delta)) {
        MFR_VINFFADV_T1_CFG.setValue(t1High << 8 | t1Low);
        MFR_VINFFADV_T2_CFG.setValue(t2High << 8 | t2Low);
        MFR_VINFFADV_DELTA.setValue(delta);
    }

    // Misc.
    MFR_TSENSE_EXT_REFV.setValue(extOff0);
    MFR_TSENSE_EXT_SEN.setValue(E(S(extSen, 0, 11)));
    MFR_VIN_RD_FACTOR.setValue(U(kFullScale / vInDiv, 6, 10));
    MFR_VOUT_RD_FACTOR.setValue(U(vOutDiv / kFullScale, 0, 16));
    MFR_IOUT_RD_FACTOR.setValue(N(m.MfrIoutRdFactor.value()));
    const double tempcoSensitivity = std::floor(tcmp + 0.5) == 1 ? intSen : extSen;
    MFR_ISENSE_TEMPCxSENSE.setValue(S(tempcoSensitivity * dcrTc, 0, 15));
    const qint64 lse = T(m.LSE.value());
    MFR_SPECIAL_FUNCTION.setValue(U(m.GPIO.value(), 3) | U(double(lse & 7), 3) << 3
        | U(double((lse >> 3) & 3), 2) << 6 | B(m.HJPmBus.value()) << 8
        | B(m.DelayGPIOInit.value()) << 9);
    MFR_CONFIGURATION_ID.setValue(N(m.MfrConfigId.value()));
    if (facts.generalFeatures & 0x2000) {
        MFR_VCC_ON.setValue(voltageCode(m.VccOn.value(), m.VccFbDiv.value()));
        MFR_VCC_OFF.setValue(voltageCode(m.VccOff.value(), m.VccFbDiv.value()));
    }
    MFR_VIN_NOM.setValue(voltageCode(m.VIn.value(), vInDiv));
    C0_TRANS_CFG_TSC_1325_1525.setValue(hexField(m.C0TransCfgTsc1325_1525, 32));
    C0_TRANS_CFG_TSC_1525_2525.setValue(hexField(m.C0TransCfgTsc1525_2525, 32));
    MFR_TSENSE_EXT_REFV_1.setValue(extOff1);
    if (combinedWords) {
        MFR_LOW_VIN_ENTER_EXIT.setValue(
            U(m.LowVInEnter.value() * vInDiv / kComparatorStep * 0.0625, 7)
            | U(m.LowVInExit.value() * vInDiv / kComparatorStep * 0.0625, 7) << 8);
        MFR_LOW_TEMP_ENTER_EXIT.setValue(
            S((m.LowTempEnter.value() - kTemperatureZero) / intSen * 0.0625, 7)
            | S((m.LowTempExit.value() - kTemperatureZero) / intSen * 0.0625, 7) << 8);
    } else {
        MFR_LOW_VIN_ENTER.setValue(voltageCode(m.LowVInEnter.value(), vInDiv));
        MFR_LOW_VIN_EXIT.setValue(voltageCode(m.LowVInExit.value(), vInDiv));
        MFR_LOW_VIN_OT_OFFSET.setValue(S(m.LowVInOTOffset.value(), 12, 3));
        MFR_LOW_TEMP_ENTER.setValue(temperatureCode(m.LowTempEnter.value(), intSen));
        MFR_LOW_TEMP_EXIT.setValue(temperatureCode(m.LowTempExit.value(), intSen));
    }
    MFR_LOW_TEMP_WIN_FLT_DELTA.setValue(N(m.LowTempWinFltDelta.value()));

    // Pin configuration and the remaining Misc words.
    const bool pinSelection = !noPinSelection;
    MFR_PIN_CONFIG.setValue(B(m.Config1ResistorType.value() == 1) << 2
        | B(m.Config0ResistorType.value() == 1) << 3
        | B(pinSelection && T(m.CompPinConfig.value()) == 2) << 4
        | B(pinSelection && T(m.VOutPinConfig.value()) == 1) << 5
        | B(m.BaseCompensator.value() != 0 || m.BaseCompensatorScaler.value() != 1) << 6
        | B(m.PGoodOcm.value() == 1) << 7 | B(m.VTrackTrackEn.value()) << 8
        | B(syncControl != 0) << 9 | B(syncControl < 0) << 10 | int((syncControl >> 2) & 1) << 11
        | B(m.PGoodOcm.value() == 2) << 12);
    MFR_VOUT_CAL_GAIN.setValue(U(m.VOutCalGain.value(), 1, 15));
    MFR_DRV_CTL.setValue(U(m.PWM.value(), 4) | B(m.MfrDrvCtlLsePol.value()) << 4
        | B(m.MfrDrvCtlLseSync.value()) << 5 | U(m.MfrDrvCtlGpio4Dpwm.value(), 2) << 8
        | U(m.MfrDrvCtlGpio5Dpwm.value(), 2) << 10 | U(m.MfrDrvCtlGpio6Dpwm.value(), 2) << 12
        | U(m.MfrDrvCtlGpio7Dpwm.value(), 2) << 14);
    if (m.KlvVidEn.value())
        MFR_KLV_VID_CTRL.setValue(0x6F | B(m.KlvVidFto.value()) << 4);
    MFR_PMB_BUS_BUSY_TIMEOUT.setValue(50);
    MFR_VIN_MIN.setValue(voltageCode(m.VInMin.value(), vInDiv));
    MFR_VOUT_MIN.setValue(voltageCode(m.VOutMin.value(), vOutDiv));
    if (from(rev, "RevB 0.9.3.0"))
        MFR_RTUNE_CONFIG.setValue(
            U(m.BaseCompensator.value(), 4) | U(m.BaseCompensatorScaler.value(), 4, 8) << 4);
    else
        MFR_RTUNE_CONFIG.setValue(
            U(m.BaseCompensator.value(), 2) | U(m.BaseCompensatorScaler.value(), 6, 8) << 2);
    MFR_HKADC_FILTER0.setValue(hex(m.MfrHkadcFilter0));
    MFR_HKADC_ABORT.setValue(hex(m.MfrHkadcAbort));

    // Model words: the manufacturer model text, two characters a word.
    QString mfrId, mfrModel, mfrConfigId;
    services.getMfrIds(facts.model, mfrId, mfrModel, mfrConfigId);
    if (!inFourModelWordRange(rev)) {
        for (const auto& replacement : modelTextReplacements)
            mfrModel.replace(QLatin1String(replacement[0]), QLatin1String(replacement[1]));
    }
    auto code = [&mfrModel](int k) {
        const ushort c = k < mfrModel.size() ? mfrModel.at(k).unicode() : 0;
        return c < 256 ? int(c) : 0;
    };
    for (int i = 0; i < modelList.size(); ++i)
        modelList[i]->setValue(code(2 * i) | code(2 * i + 1) << 8);

    // Compensator scalings and output-voltage selection, each with its mask.
    quint32 mask = 0;
    for (int i = 0; i < scalingList.size(); ++i) {
        const int selection
            = int(qBound<qint64>(INT_MIN, T(m.compSelectionList.at(i)->value()), INT_MAX));
        const int scaling
            = m.isCompEmpty(selection) ? 0 : U(m.compScalingList.at(i)->value(), 8, 8);
        scalingList[i]->setValue(scaling);
        if (scaling != 0)
            mask |= 1u << i;
    }
    COMPENSATOR_SCALING_HDR_0.setValue(int(mask & 0xFFFF));
    COMPENSATOR_SCALING_HDR_1.setValue(int(mask >> 16));
    COMPENSATOR_TUNING_FACTOR.setValue(U(m.RTuneTuningFactor.value(), 8, 8));
    mask = 0;
    for (int i = 0; i < voutCmdList.size(); ++i) {
        const int command = m.VOutPinRows.value() > i ? U(m.vOutCmdList.at(i)->value(), 3, 13) : 0;
        voutCmdList[i]->setValue(command);
        if (command != 0)
            mask |= 1u << i;
    }
    VOUT_CMD_HDR_0.setValue(int(mask & 0xFFFF));
    VOUT_CMD_HDR_1.setValue(int(mask >> 16));

    // SVID settings (outside the layout).
    MFR_SVID_FLT_DET.setValue(B(m.SvidDcmCtlEnter.value()) | B(m.SvidDcmCtlExit.value()) << 8);
    MFR_SVID_0RAIL.setValue(B(m.Svid0RailEnable.value()) | U(m.Svid0RailAddress.value(), 4) << 1
        | B(m.Svid0RailExtension.value()) << 5 | U(m.Svid0RailDacOffset.value(), 8) << 6
        | B(m.Svid0RailSwControl.value()) << 15 | B(m.Svid0RailReady.value()) << 28
        | B(m.Svid0RailSwAlert.value()) << 29);
    MFR_SVID_0VR0.setValue(U(m.Svid0Vr0IccMax.value(), 8) | U(m.Svid0Vr0TempMax.value(), 8) << 8
        | U(m.Svid0Vr0SrFast.value(), 8) << 24);
    MFR_SVID_0VR1.setValue(U(m.Svid0Vr1SrSlow.value(), 8) | U(m.Svid0Vr1VBoot.value(), 8) << 8);
    MFR_SVID_0VR2.setValue(U(m.Svid0Vr2VOutMax.value(), 8) << 8);
    MFR_SVID_CTRL.setValue(B(m.SvidCtrlEn.value()) | B(m.SvidCtrlIOEn.value()) << 2
        | B(m.SvidCtrlVR125.value()) << 3 | B(m.SvidCtrlInterruptEn.value()) << 4
        | B(m.SvidCtrlAnyCmd.value()) << 5 | U(m.SvidCtrlDetectCnt.value(), 8) << 8);

    // Fillers, then everything not computed, become 0.
    for (OtpValue* value : values()) {
        if (value->isReserved())
            value->setValue(0);
    }
    for (OtpValue* value : values()) {
        if (!value->isSet())
            value->setValue(0);
    }
    return false;
}

void BelvantaOtpMap::generateCompensators(BelvantaDataModel& m, const QString& rev)
{
    const bool narrowWords = from(rev, "RevB 0.9.6.0");
    const int thresholdShift = narrowWords ? 8 : 20;
    const double ilimit = m.IlimitFactor.value();

    for (int k = 0; k < compensatorList.size(); ++k) {
        // An unused or empty compensator is skipped, except compensator 0:
        // it has no header, so a read always takes its section (its
        // coefficients, its own switches and the settings all compensators
        // share). It is written whole, used or not, empty or not.
        if (k > 0 && (!m.isCompUsed(k) || m.isCompEmpty(k)))
            continue;
        SBelvantaCompOtp& c = *compensatorList[k];
        const SCompComp& comp = *m.compensatorList.at(k);
        const CompensatorRecord& ccm = comp.ccmRecord;
        const CompensatorRecord& trz = comp.trzRecord;

        c.HEADER.setValue(1);
        c.IIR_COEFF_KP_S1.setValue(N(ccm.RegKP.value()));
        c.IIR_COEFF_KI_S1.setValue(N(ccm.RegKI.value()));
        c.IIR_COEFF_KD_S1.setValue(N(ccm.RegKD.value()));
        c.IIR_COEFF_TD1_S1.setValue(N(ccm.RegTD1.value()));
        c.IIR_COEFF_TD2_S1.setValue(N(ccm.RegTD2.value()));
        c.IIR_COEFF_KP_T1.setValue(N(trz.RegKP.value()));
        c.IIR_COEFF_KI_T1.setValue(N(trz.RegKI.value()));
        c.IIR_COEFF_KD_T1.setValue(N(trz.RegKD.value()));
        c.IIR_COEFF_TD1_T1.setValue(N(trz.RegTD1.value()));
        c.IIR_COEFF_TD2_T1.setValue(N(trz.RegTD2.value()));
        c.TRANS_CFG_TSC.setValue(U(comp.TrzDetect.value(), 7)
            | U(m.MfrTransCfgTscRtcm.value(), 1) << 7 | U(m.MfrTransCfgTscTrsd.value(), 1, 6) << 8
            | U(m.MfrTransCfgTscRtdm.value(), 1) << 15 | U(m.MfrTransCfgTscAtsc.value(), 7) << 16
            | U(m.MfrTransCfgTscAtcm.value(), 1) << 23 | U(m.MfrTransCfgTscAtsd.value(), 7) << 24
            | int(quint32(U(m.MfrTransCfgTscAtdm.value(), 1)) << 31));
        c.TRANS_CFG_SSC.setValue(U(m.MfrTransCfgSsc.value(), 8));

        // Non-linear gain steps: a gain on the transient KP and a threshold.
        const double scale
            = m.PhasePhmodeCfg.value() == 5 ? trz.RegKP_2.value() : trz.RegKP.value();
        for (int i = 0; i < c.kpnlValues.size(); ++i) {
            const double gain = comp.NLPEnable.value() ? m.kpnlGainFactorList.at(i)->value() : 1.0;
            c.kpnlValues[i]->setValue(
                U(gain * scale, 8) | U(m.kpnlThresholdList.at(i)->value(), 8) << thresholdShift);
        }

        const int restart = comp.ATREnable.value()
            ? U(comp.ATRThresh.value() * m.RestartFactor.value() / 100, 16)
            : 0xFFFF;
        c.PWM_RESTART.setValue(restart);
        c.PWM_RESTART_MASK.setValue(U(m.MfrPwmRestartMask.value(), 14));
        c.PREBIAS_SLOPE.setValue(N(m.MfrPrebiasSlope.value()));
        c.IIR_SAT_INTMIN.setValue(U(m.MfrIirSatIntmin.value(), 21));
        c.IIR_SAT_INTMAX.setValue(U(m.MfrIirSatIntmax.value(), 21));
        const double dutyFactor = m.DutycycleFactor.value();
        c.PWM_MDC.setValue(U(m.MinDutyCycle.value() * dutyFactor / 100, 16)
            | U(m.MaxDutyCycle.value() * dutyFactor / 100, 16) << 16);

        // Reverse-current and active-break limits; the extreme codes mean off.
        int delmt = m.IOutRvrsOCEnable.value() ? S(m.IOutRvrsOC.value() * ilimit, 6, 7) : 0x2000;
        delmt |= U(m.MfrDelmtLseSync.value(), 1) << 14 | U(m.MfrDelmtLseSign.value(), 1) << 15;
        if (comp.BrkEnable.value()) {
            const double brk
                = comp.BrkForced.value() != 0 ? comp.BrkForced.value() : comp.BrkCalcDef.value();
            delmt |= S(brk * ilimit, 6, 7) << 16;
        } else {
            delmt |= 0x1FFF0000;
        }
        c.DELMT.setValue(delmt);

        const int atr = B(comp.ATREnable.value());
        c.PCTL.setValue(U(m.MfrPctlTsel.value(), 3) | U(m.MfrPctlTsels.value(), 3) << 4
            | B(m.MfrPctlEn.value()) << 8 | U(m.MfrPctlLsmode.value(), 1) << 9
            | B(m.MfrPctlDiode.value()) << 11 | U(m.MfrPctlIirSel.value(), 3) << 12
            | U(m.MfrPctlDcShift.value(), 3) << 16 | U(m.MfrPctlDimode.value(), 3) << 20 | atr << 24
            | B(m.MfrPctlRsmask.value()) << 25 | B(m.MfrPctlDcminsat.value()) << 26
            | B(m.MfrPctlDcmaxsat.value()) << 27 | B(m.MfrPctlDcminien.value()) << 28
            | B(m.MfrPctlDcmaxien.value()) << 29);

        c.IIR_COEFF_KP_S2.setValue(N(ccm.RegKP_2.value()));
        c.IIR_COEFF_KI_S2.setValue(N(ccm.RegKI_2.value()));
        c.IIR_COEFF_KD_S2.setValue(N(ccm.RegKD_2.value()));
        c.IIR_COEFF_TD1_S2.setValue(N(ccm.RegTD1_2.value()));
        c.IIR_COEFF_TD2_S2.setValue(N(ccm.RegTD2_2.value()));
        c.IIR_COEFF_KP_T2.setValue(N(trz.RegKP_2.value()));
        c.IIR_COEFF_KI_T2.setValue(N(trz.RegKI_2.value()));
        c.IIR_COEFF_KD_T2.setValue(N(trz.RegKD_2.value()));
        c.IIR_COEFF_TD1_T2.setValue(N(trz.RegTD1_2.value()));
        c.IIR_COEFF_TD2_T2.setValue(N(trz.RegTD2_2.value()));
        c.PWM_MDC_1.setValue(c.PWM_MDC.value());
        c.PWM_RESTART_1.setValue(c.PWM_RESTART.value());
        c.PWM_RESTART_MASK_1.setValue(c.PWM_RESTART_MASK.value());
        c.PCTL_1.setValue(U(m.MfrPctl1Tsel.value(), 3) | U(m.MfrPctl1Tsels.value(), 3) << 4
            | B(m.MfrPctl1En.value()) << 8 | U(m.MfrPctl1Lsmode.value(), 1) << 9
            | B(m.MfrPctl1Diode.value()) << 11 | U(m.MfrPctl1IirSel.value(), 3) << 12
            | U(m.MfrPctl1DcShift.value(), 3) << 16 | U(m.MfrPctl1Dimode.value(), 3) << 20
            | atr << 24 | B(m.MfrPctl1Rsmask.value()) << 25 | B(m.MfrPctl1Dcminsat.value()) << 26
            | B(m.MfrPctl1Dcmaxsat.value()) << 27 | B(m.MfrPctl1Dcminien.value()) << 28
            | B(m.MfrPctl1Dcmaxien.value()) << 29);

        const bool dcm = m.DcmPossible.value();
        c.ICTL.setValue(U(m.MfrIctlTsel.value(), 3) | U(m.MfrIctlFrbit.value(), 2) << 4
            | U(m.MfrIctlMode.value(), 2) << 8 | B(m.MfrIctlIsatMinIen.value()) << 16
            | B(m.MfrIctlIsatMaxIen.value()) << 17 | B(m.MfrIctlSsen.value()) << 20
            | B(m.MfrIctlDcmtrig.value()) << 21 | B(m.MfrIctlDcmtrigpnd.value()) << 22
            | B(dcm && m.DcmIctlHwDcmEn.value()) << 23 | B(dcm && m.DcmIctlHwDcmSw.value()) << 24);

        // Where the firmware keeps the steady-state scaling and non-linear flags.
        const int flags = B(comp.SSScaling.value()) | B(comp.NLPEnable.value()) << 1;
        if (narrowWords)
            c.IIR_COEFF_TD2_S2.setValue(c.IIR_COEFF_TD2_S2.value() | flags << 14);
        else if (from(rev, "RevB 0.9.3.0"))
            c.IIR_COEFF_KPNL_3.setValue(c.IIR_COEFF_KPNL_3.value() | flags << 10);
    }
}
