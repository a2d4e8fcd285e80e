// A Belvanta OTP map read back into the parameter model: the dispatch, the
// derived scales and the PMBus, fault and timing words. The control words,
// lists and dividers follow in BelvantaOtpInterpretControl.cpp, the
// compensators in BelvantaCompReadback.cpp.

#include "BelvantaDataModel.h"
#include "BelvantaOtpConversions.h"
#include "BelvantaOtpMap.h"
#include "DataConverter.h"
#include "ImageServices.h"

#include <cmath>
#include <limits>

using namespace belvanta;

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// 1 / x, or not-a-number when x is 0.
double inverse(double x)
{
    return x != 0 ? 1 / x : kNotANumber;
}

// The output settings that a device whose output follows its pins keeps from
// the written model, in the order they are set back.
struct SHeldOutputs {
    DMTDouble* values[10];
    double numbers[10];
    bool held = false;

    explicit SHeldOutputs(BelvantaDataModel& m)
        : values { &m.VOut, &m.VOutOn, &m.VOutOff,
            &m.protectionEvents[CommonDataModel::VoutOVEvent].Warn,
            &m.protectionEvents[CommonDataModel::VoutOVEvent].Fault,
            &m.protectionEvents[CommonDataModel::VOutUVEvent].Warn,
            &m.protectionEvents[CommonDataModel::VOutUVEvent].Fault,
            &m.protectionEvents[CommonDataModel::IOutOCLVEvent].Fault, &m.PGoodOn, &m.PGoodOff }
    { }

    void hold()
    {
        for (int i = 0; i < 10; ++i)
            numbers[i] = values[i]->value();
        held = true;
    }

    void restore()
    {
        if (!held)
            return;
        for (int i = 0; i < 10; ++i)
            values[i]->setValue(numbers[i]);
    }
};

// One fault's response word and delay count, as the map stores them.
struct SFaultRead {
    CommonDataModel::ProtectionEventIndex group;
    OtpValue BelvantaOtpMap::*response;
    OtpValue BelvantaOtpMap::*count;
    int delayUnitBit; // -1: the temperature faults count in their own unit
    int disabledCode; // response code that means off
    int delayCode; // response code whose delay is the fault delay
};

const SFaultRead faultReads[] = {
    { CommonDataModel::VoutOVEvent, &BelvantaOtpMap::PMB_VOUT_OV_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_VOUT_OV, 0, 0, 1 },
    { CommonDataModel::VOutUVEvent, &BelvantaOtpMap::PMB_VOUT_UV_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_VOUT_UV, 2, 0, 1 },
    { CommonDataModel::IOutOCLVEvent, &BelvantaOtpMap::PMB_IOUT_OC_LV_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_IOUT_OC_LV, 4, 0, 1 },
    { CommonDataModel::VInUVEvent, &BelvantaOtpMap::PMB_VIN_UV_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_VIN_UV, 5, 0, 1 },
    { CommonDataModel::VInOVEvent, &BelvantaOtpMap::PMB_VIN_OV_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_VIN_OV, 7, 0, 1 },
    { CommonDataModel::AfeOVLEvent, &BelvantaOtpMap::MFR_OVL_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_OVL, 9, 0, 1 },
    { CommonDataModel::IOutOCEvent, &BelvantaOtpMap::PMB_IOUT_OC_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_IOUT_OC, 12, 1, 2 },
    { CommonDataModel::ExtTOTEvent, &BelvantaOtpMap::PMB_OT_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_OT, -1, 0, 1 },
    { CommonDataModel::IntTOTEvent, &BelvantaOtpMap::MFR_IOT_FAULT_RESPONSE,
        &BelvantaOtpMap::MFR_DLY_CNT_IOT, -1, 0, 1 },
};

// Event and filter flags: the event bits (either one counts) and the filter bit.
struct SEventRead {
    CommonDataModel::ProtectionEventIndex group;
    int eventHigh;
    int eventLow;
    int filter;
};

const SEventRead eventReads[] = {
    { CommonDataModel::VoutOVEvent, 1, 0, 1 },
    { CommonDataModel::VOutUVEvent, 3, 2, 3 },
    { CommonDataModel::IOutOCLVEvent, 4, 4, 4 },
    { CommonDataModel::VInUVEvent, 6, 5, 6 },
    { CommonDataModel::VInOVEvent, 8, 7, 8 },
    { CommonDataModel::AfeOVLEvent, 9, 9, 9 },
    { CommonDataModel::IOutOCEvent, 11, 10, 11 },
};

// The alert map, one flag a bit from bit 0.
struct SAlertRead {
    CommonDataModel::ProtectionEventIndex group;
    bool warning;
};

const SAlertRead alertReads[] = {
    { CommonDataModel::VoutOVEvent, false },
    { CommonDataModel::VoutOVEvent, true },
    { CommonDataModel::VOutUVEvent, false },
    { CommonDataModel::VOutUVEvent, true },
    { CommonDataModel::IOutOCLVEvent, false },
    { CommonDataModel::VInUVEvent, false },
    { CommonDataModel::VInUVEvent, true },
    { CommonDataModel::VInOVEvent, false },
    { CommonDataModel::VInOVEvent, true },
    { CommonDataModel::AfeOVLEvent, false },
    { CommonDataModel::IOutOCEvent, false },
    { CommonDataModel::IOutOCEvent, true },
    { CommonDataModel::ExtTOTEvent, false },
    { CommonDataModel::ExtTOTEvent, true },
    { CommonDataModel::IntTOTEvent, false },
    { CommonDataModel::IntTOTEvent, true },
};

// The filter window of each group (the warning window where there are two).
const QPair<CommonDataModel::ProtectionEventIndex, OtpValue BelvantaOtpMap::*> windowReads[] = {
    { CommonDataModel::VoutOVEvent, &BelvantaOtpMap::MFR_WIN_VOUT_OV_WRN },
    { CommonDataModel::VOutUVEvent, &BelvantaOtpMap::MFR_WIN_VOUT_UV_WRN },
    { CommonDataModel::IOutOCLVEvent, &BelvantaOtpMap::MFR_WIN_IOUT_OC_LV_FLT },
    { CommonDataModel::VInUVEvent, &BelvantaOtpMap::MFR_WIN_VIN_UV_WRN },
    { CommonDataModel::VInOVEvent, &BelvantaOtpMap::MFR_WIN_VIN_OV_WRN },
    { CommonDataModel::AfeOVLEvent, &BelvantaOtpMap::MFR_WIN_OVL_FLT },
    { CommonDataModel::IOutOCEvent, &BelvantaOtpMap::MFR_WIN_IOUT_OC_WRN },
};

void readCalibration(IoutCalRecord& record, int gain, int offset, double currentScale)
{
    setNumber(record.Gain, dec(gain, 1, 7));
    setNumber(record.GainLv, dec(bits(gain, 15, 8), 1, 7));
    setNumber(record.Offset, sdec(offset, 0, 7) / currentScale);
    setNumber(record.OffsetLv, sdec(bits(offset, 15, 8), 0, 7) / currentScale);
}

} // namespace

bool BelvantaOtpMap::interpret(
    CommonDataModel& model, const QString& revision, QString& modelName, eInterpretType type)
{
    auto* belvanta = qobject_cast<BelvantaDataModel*>(&model);
    if (!belvanta)
        return false;
    return interpret(*belvanta, revision, modelName, type);
}

bool BelvantaOtpMap::interpret(
    BelvantaDataModel& m, const QString& revision, QString& modelName, eInterpretType type)
{
    const ImageServices& services = ImageServices::instance();
    const SImageModelFacts facts = services.modelFacts(modelName);

    SBelvantaReadContext c;
    c.deviceType = facts.deviceType;
    c.modelText = facts.model;
    c.revision = knownRevisionOr(revision, facts.revision);
    c.phaseCount = facts.phaseCount;
    c.isRD51xx = facts.isRD51xx;
    c.featureMask = facts.generalFeatures;
    const double vinFactor = dec(MFR_VIN_RD_FACTOR.value(), 6, 10);
    c.inputScale = vinFactor != 0 ? kFullScale / vinFactor : kNotANumber;
    c.internalSensitivity = sdec(TRIM_TSENSE_INT_SEN.value(), 0, 11);
    c.internalReference = int(dec(TRIM_TSENSE_INT_REFV.value(), 12));
    c.externalSensitivity = sdec(MFR_TSENSE_EXT_SEN.value(), 0, 11);
    c.externalReference = int(dec(MFR_TSENSE_EXT_REFV.value(), 12));
    c.secondExternalReference = int(dec(MFR_TSENSE_EXT_REFV_1.value(), 12));
    c.currentScale = inverse(sdec(MFR_IOUT_RD_FACTOR.value(), 10, 5));
    const double prescaler = double(MFR_DLY_UNIT_PRESC.value()) + 1;
    c.delayUnit0 = (double(MFR_DLY_UNIT0.value()) + 1) * prescaler * 1000 / kMainClock;
    c.delayUnit1 = (double(MFR_DLY_UNIT1.value()) + 1) * prescaler * 1000 / kMainClock;
    c.sequencerPrescaler = bits(MFR_SEQ_SPRE.value(), 7, 0);
    c.sequencerMultiplier = bits(MFR_SEQ_SPRE.value(), 19, 16);
    c.turnOffCode = MFR_VOUT_OFF_CODE.value();
    if (MFR_VOUT_RD_FACTOR.value() != 0)
        c.outputScale = dec(MFR_VOUT_RD_FACTOR.value(), 0, 16) * kFullScale;
    else if (PMB_VOUT_SCALE_LOOP.value() != 0)
        c.outputScale = sdec(PMB_VOUT_SCALE_LOOP.value(), 1, 14);
    // Without a scale word no output voltage can be read back.
    if (c.outputScale == 0)
        c.outputScale = kNotANumber;
    c.vccDivider = m.VccFbDiv.value();

    const DataConverter converter;
    ProtectionEvent* events = m.protectionEvents;

    // A device whose configuration the program wrote keeps the output
    // settings of the written model: the image's command may be one its
    // pins selected. Only the device's own model is held.
    SHeldOutputs heldOutputs(m);
    if (services.isLoadedDeviceModel(m, c.deviceType)) {
        PMB_VOUT_CMD.setValue(U(m.VOutOn.value(), 3, 13));
        if (bit(MFR_PIN_CONFIG.value(), 5))
            heldOutputs.hold();
    }

    // Wafer and trimming.
    m.WaferLot1.setValue(hexText(WAFER_LOT1.value(), 8));
    m.WaferLot2.setValue(hexText(WAFER_LOT2.value(), 4));
    m.WaferNr.setValue(hexText(WAFER_NR.value(), 4));
    m.WaferXpos.setValue(hexText(WAFER_XPOS.value(), 4));
    m.WaferYpos.setValue(hexText(WAFER_YPOS.value(), 4));
    setNumber(m.IntTempOff, c.internalReference * kComparatorStep * 1000);
    setNumber(m.IntTempSen,
        c.internalSensitivity == 0 ? 0 : (1 / c.internalSensitivity) * kComparatorStep * 1000);
    m.TrimPsu2.setValue(hexText(TRIM_PSU2.value(), 4));
    m.TrimPsu3.setValue(hexText(TRIM_PSU3.value(), 4));
    m.TrimPsu4.setValue(hexText(TRIM_PSU4.value(), 4));
    m.TrimPsu5.setValue(hexText(TRIM_PSU5.value(), 4));
    m.TrimDPWM.setValue(hexText(TRIM_DPWM.value(), 4));
    m.TrimISNS0.setValue(hexText(TRIM_ISNS0.value(), 4));
    m.TrimISNS1.setValue(hexText(TRIM_ISNS1.value(), 4));

    // Status word.
    const int status = PARAM_STATUS.value();
    m.MfrPSVrefMonEn.setValue(bit(status, 8));
    m.CurrentBalanceEnable.setValue(bit(status, 3));
    if (!bit(status, 5))
        m.TcmpSource.setValue(-1);
    else if (bit(status, 10))
        m.TcmpSource.setValue(bit(status, 6) ? 3 : 2);
    else
        m.TcmpSource.setValue(bit(status, 6) ? 1 : 0);

    // Start condition, output command, calibration of phase 0.
    switch (bits(PMB_ON_OFF_CFG.value(), 4, 0)) {
    case 0x14:
        m.StartCond.setValue(3);
        break;
    case 0x16:
        m.StartCond.setValue(2);
        break;
    case 0x18:
        m.StartCond.setValue(1);
        break;
    case 0x1C:
        m.StartCond.setValue(5);
        break;
    case 0x1E:
        m.StartCond.setValue(4);
        break;
    default:
        m.StartCond.setValue(0);
        break;
    }
    m.VOutOn.setValue(dec(PMB_VOUT_CMD.value(), 3, 13));
    m.VOut.setValue(m.VOutOn.value());
    readCalibration(m.ioutCalRecords[0], PMB_IOUT_CAL_GAIN.value(), PMB_IOUT_CAL_OFFSET.value(),
        c.currentScale);

    // Limits.
    auto outputVolts
        = [&c](const OtpValue& v) { return dec(v.value(), 11) * kComparatorStep / c.outputScale; };
    auto inputVolts
        = [&c](const OtpValue& v) { return dec(v.value(), 11) * kComparatorStep / c.inputScale; };
    // The nominal input voltage first: a later change of it would rescale the
    // input limits by their percentages.
    setNumber(m.VIn, inputVolts(MFR_VIN_NOM));
    ProtectionEvent& voutOV = events[CommonDataModel::VoutOVEvent];
    ProtectionEvent& voutUV = events[CommonDataModel::VOutUVEvent];
    ProtectionEvent& ioutOCLV = events[CommonDataModel::IOutOCLVEvent];
    ProtectionEvent& vinUV = events[CommonDataModel::VInUVEvent];
    ProtectionEvent& vinOV = events[CommonDataModel::VInOVEvent];
    ProtectionEvent& ioutOC = events[CommonDataModel::IOutOCEvent];
    ProtectionEvent& extTOT = events[CommonDataModel::ExtTOTEvent];
    ProtectionEvent& intTOT = events[CommonDataModel::IntTOTEvent];
    setNumber(voutOV.Warn, outputVolts(PMB_VOUT_OV_WARN_LIMIT));
    setNumber(voutUV.Fault, outputVolts(PMB_VOUT_UV_FAULT_LIMIT));
    setNumber(voutUV.Warn, outputVolts(PMB_VOUT_UV_WARN_LIMIT));
    setNumber(ioutOCLV.Fault, outputVolts(PMB_IOUT_OC_LV_FAULT_LIMIT));
    setNumber(vinUV.Fault, inputVolts(PMB_VIN_UV_FAULT_LIMIT));
    setNumber(vinUV.Warn, inputVolts(PMB_VIN_UV_WARN_LIMIT));
    setNumber(vinOV.Fault, inputVolts(PMB_VIN_OV_FAULT_LIMIT));
    setNumber(vinOV.Warn, inputVolts(PMB_VIN_OV_WARN_LIMIT));
    setNumber(m.PGoodOff, outputVolts(PMB_POWER_GOOD_OFF));
    setNumber(m.PGoodOn, outputVolts(PMB_POWER_GOOD_ON));
    auto celsius = [](const OtpValue& v, double sensitivity) {
        return sdec(v.value(), 11) * sensitivity + kTemperatureZero;
    };
    if (c.externalReference > 1) {
        setNumber(extTOT.Fault, celsius(PMB_OT_FAULT_LIMIT, c.externalSensitivity));
        setNumber(extTOT.Warn, celsius(PMB_OT_WARN_LIMIT, c.externalSensitivity));
    }
    if (c.internalReference > 1) {
        setNumber(intTOT.Fault, celsius(MFR_IOT_FAULT_LIMIT, c.internalSensitivity));
        setNumber(intTOT.Warn, celsius(MFR_IOT_WARN_LIMIT, c.internalSensitivity));
    }
    setNumber(ioutOC.Fault, dec(PMB_IOUT_OC_FAULT_LIMIT.value(), 6, 7) / c.currentScale);
    setNumber(ioutOC.Warn, dec(PMB_IOUT_OC_WARN_LIMIT.value(), 6, 7) / c.currentScale);
    setNumber(
        voutOV.Fault, dec(PMB_VOUT_OV_FAULT_LIMIT.value(), 6) * 0.0225 / (c.outputScale * 0.9));

    // Fault responses: the response code says whether the fault is on and
    // whether the delay is the fault delay or the retry delay.
    struct SFault {
        int word;
        bool enabled;
        bool delayCase;
        double delay; // in delay units
    };
    SFault faults[9];
    for (int k = 0; k < 9; ++k) {
        const SFaultRead& read = faultReads[k];
        SFault& f = faults[k];
        f.word = (this->*read.response).value();
        const int code = bits(f.word, 7, 6);
        f.enabled = code != read.disabledCode;
        f.delayCase = code == read.delayCode;
        f.delay = double(bits(f.word, 2, 0)) * int(dec((this->*read.count).value(), 5));
        events[read.group].Response.setValue(converter.encodeTriState(f.enabled, bit(f.word, 14)));
    }
    for (int k = 0; k < 7; ++k) {
        if (faults[k].enabled)
            events[faultReads[k].group].hasHiz.setValue(bit(faults[k].word, 15));
    }
    const int delayUnitMap = MFR_DLY_UNIT_MAP.value();
    for (int k = 0; k < 9; ++k) {
        const SFaultRead& read = faultReads[k];
        const SFault& f = faults[k];
        ProtectionEvent& group = events[read.group];
        if (read.delayUnitBit >= 0) {
            const double unit = bit(delayUnitMap, read.delayUnitBit) ? c.delayUnit1 : c.delayUnit0;
            setNumber(group.Delay, f.delayCase ? f.delay * unit : 0);
            setNumber(group.DelayRetry, f.delayCase ? 0 : f.delay * m.FwFltDlyRtyUnit.value());
        } else {
            setNumber(group.Delay, f.delayCase ? f.delay * group.CalcDelayUnitMs.value() : 0);
            setNumber(group.DelayRetry, f.delayCase ? 0 : f.delay * m.FwTmpDlyRtyUnit.value());
        }
    }
    for (int k = 0; k < 9; ++k)
        events[faultReads[k].group].Retries.setValue(bits(faults[k].word, 5, 3));

    // Calibration of phase 1.
    readCalibration(m.ioutCalRecords[1], PMB_IOUT_CAL_GAIN_1.value(), PMB_IOUT_CAL_OFFSET_1.value(),
        c.currentScale);

    // Output adjustment, turn-on thresholds, write protection.
    m.VOutTrim.setValue(hexText(PMB_VOUT_TRIM.value(), 4));
    setNumber(m.VOutCalOffset, sdec(PMB_VOUT_CAL_OFFSET.value(), 2, 13) * 1000);
    if (m.VOutPinConfig.value() == 0) {
        setNumber(m.VOutMarginHighPct,
            100 * dec(PMB_VOUT_MARGIN_HIGH.value(), 3, 13) / m.VOut.value() - 100);
        setNumber(m.VOutMarginLowPct,
            100 - 100 * dec(PMB_VOUT_MARGIN_LOW.value(), 3, 13) / m.VOut.value());
    }
    setNumber(m.VInOn, inputVolts(PMB_VIN_ON));
    setNumber(m.VInOff, inputVolts(PMB_VIN_OFF));
    if (m.TempOnUsesExtTemp.value()) {
        if (c.externalReference > 1)
            setNumber(m.TempOn, celsius(MFR_TEMP_ON, c.externalSensitivity));
    } else if (c.internalReference > 1) {
        setNumber(m.TempOn, celsius(MFR_TEMP_ON, c.internalSensitivity));
    }
    setNumber(m.WriteProtect, dec(MFR_WRITE_PROTECT.value(), 16));

    // Current limiter and delay units.
    setNumber(m.MfrAclKi, dec(MFR_ACL_KI.value(), 0, 10));
    setNumber(m.MfrAclSmax, dec(MFR_ACL_SMAX.value(), 10));
    setNumber(m.MfrAclImax, dec(MFR_ACL_IMAX.value(), 10));
    setNumber(m.MfrAclCtlTsel, bits(MFR_ACL_CTL.value(), 3, 0));
    setNumber(m.MfrAclCtlMask, bits(MFR_ACL_CTL.value(), 6, 4));
    setNumber(m.MfrAclCtlGain, bits(MFR_ACL_CTL.value(), 15, 12));
    setNumber(m.MfrDlyUnitPresc, (dec(MFR_DLY_UNIT_PRESC.value(), 16) + 1) / kMainClock * 1e6);
    setNumber(m.MfrDlyUnit0, (dec(MFR_DLY_UNIT0.value(), 8) + 1) * prescaler / kMainClock * 1e6);
    setNumber(m.MfrDlyUnit1, (dec(MFR_DLY_UNIT1.value(), 8) + 1) * prescaler / kMainClock * 1e3);

    // Event, filter and alert maps, filter windows.
    const int eventMap = MFR_EVT_EN_MAP.value();
    const int filterMap = MFR_FILTEN_MAP.value();
    for (const SEventRead& read : eventReads) {
        ProtectionEvent& group = events[read.group];
        group.hasEvent.setValue(bit(eventMap, read.eventHigh) || bit(eventMap, read.eventLow));
        group.hasFilter.setValue(bit(filterMap, read.filter));
    }
    // The temperature responses have no event bit: their switch follows the
    // response word, since the model derives the response from it.
    extTOT.hasEvent.setValue(faults[7].enabled);
    intTOT.hasEvent.setValue(faults[8].enabled);
    const int alertMap = MFR_RSP_ALERT.value();
    for (int b = 0; b < 16; ++b) {
        ProtectionEvent& group = events[alertReads[b].group];
        (alertReads[b].warning ? group.hasWarn : group.hasFault).setValue(bit(alertMap, b));
    }
    for (const auto& read : windowReads) {
        const int word = (this->*read.second).value();
        events[read.first].FilterSamplingRate.setValue(converter.unpackLow8(word));
        events[read.first].FilterThreshold.setValue(converter.unpackHigh4(word));
    }

    // Start-up and shut-down timing, in 48 MHz ticks.
    const int sctl = MFR_SEQ_SCTL0.value();
    const double p = c.sequencerPrescaler;
    const double sequencerTicks = (p + 1) * (c.sequencerMultiplier + 1);
    const double v = std::isfinite(c.outputScale)
        ? U(m.VOutOn.value() * c.outputScale / kCommandStep, 10)
        : kNotANumber;
    auto ms = [](double ticks) { return ticks / kMainClock / 0.001; };
    setNumber(m.TmOnDelay,
        bit(sctl, 0) ? ms(dec(PMB_TON_DELAY.value(), 16) * bits(MFR_SEQ_DLYR_SCALE.value(), 5, 0)
            * sequencerTicks)
                     : 0);
    setNumber(m.TmOnRise, bit(sctl, 1) ? ms((p + 1) * v * dec(PMB_TON_RISE.value(), 16)) : 0);
    setNumber(m.TmOnMax,
        m.TmOnRise.value()
            + (bit(sctl, 2) ? ms(sequencerTicks * dec(PMB_TON_MAX_FAULT_LIMIT.value(), 16)) : 0));
    setNumber(m.TmOffDelay,
        bit(sctl, 4) ? ms(
            dec(PMB_TOFF_DELAY.value(), 16) * U(MFR_SEQ_DLYF_SCALE.value(), 6) * sequencerTicks)
                     : 0);
    setNumber(m.TmOffFall,
        bit(sctl, 5) ? ms((v - c.turnOffCode) * (p + 1) * dec(PMB_TOFF_FALL.value(), 16)) : 0);
    setNumber(m.TmOffMax,
        m.TmOffFall.value()
            + (bit(sctl, 6) ? ms(sequencerTicks * dec(PMB_TOFF_MAX_WARN_LIMIT.value(), 16)) : 0));

    // Timing and regulation, switching frequency, duty-cycle and restart factors.
    const int fgslot = MFR_TIMING_FGSLOT.value();
    setNumber(m.MfrTimingFgslotSlotSize, bits(fgslot, 3, 0));
    setNumber(m.MfrTimingFgslotAdcUpd, bits(fgslot, 11, 8));
    setNumber(m.MfrTimingFgslotIirUpd, bits(fgslot, 19, 16));
    setNumber(m.MfrTimingFgslotPwmUpd, bits(fgslot, 27, 24));
    DMTDouble* frequencies[] = { &m.MfrTimingFreq0, &m.MfrTimingFreq1, &m.MfrTimingFreq2,
        &m.MfrTimingFreq3, &m.MfrTimingFreq4 };
    const OtpValue* frequencyWords[] = { &MFR_TIMING_FREQ0, &MFR_TIMING_FREQ1, &MFR_TIMING_FREQ2,
        &MFR_TIMING_FREQ3, &MFR_TIMING_FREQ4 };
    for (int i = 0; i < 5; ++i)
        setNumber(*frequencies[i], frequencyWords[i]->value());
    DMTDouble* tuctls[]
        = { &m.MfrTimingTuctl0, &m.MfrTimingTuctl1, &m.MfrTimingTuctl2, &m.MfrTimingTuctl3,
              &m.MfrTimingTuctl4, &m.MfrTimingTuctl5, &m.MfrTimingTuctl6, &m.MfrTimingTuctl7 };
    const OtpValue* tuctlWords[]
        = { &MFR_TIMING_TUCTL0, &MFR_TIMING_TUCTL1, &MFR_TIMING_TUCTL2, &MFR_TIMING_TUCTL3,
              &MFR_TIMING_TUCTL4, &MFR_TIMING_TUCTL5, &MFR_TIMING_TUCTL6, &MFR_TIMING_TUCTL7 };
    for (int i = 0; i < 8; ++i)
        setNumber(*tuctls[i], tuctlWords[i]->value());
    const int period = bits(MFR_TIMING_FREQ2.value(), 9, 0) + 1;
    setNumber(m.SwitchFreq, 100 * std::floor(kLoopSampleRate / period / 100 + 0.5));
    setNumber(m.DutycycleFactor, double(bits(fgslot, 3, 0) + 1) * period);
    setNumber(m.RestartFactor, m.DutycycleFactor.value() * 128);

    interpretCompensators(m, c);
    interpretControlWords(m, c, type);
    interpretLists(m, c);
    if (c.featureMask & 0x20)
        interpretSvid(m);
    heldOutputs.restore();
    if (type == InterpretDeviceRead) {
        reconstructDividers(m, c);
        readBackCompensators(m, c);
    }
    return false;
}
