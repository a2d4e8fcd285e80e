// The controller sections of a Pimo OTP map read back into the parameter
// model: fault management, sequencer, timing, AFE and HK-ADC, phase control,
// sync, DCM, feed-forward, external temperature, dividers, pin configuration
// and the pin-strap rows.

#include "PimoOtpRead.h"

#include "ControlWords.h"
#include "DataConverter.h"
#include "Globals.h"

#include <QDebug>

#include <utility>

namespace PimoOtpRead {

namespace {

using Event = CommonDataModel::ProtectionEventIndex;

// A field of bits hi..lo as a number.
void setField(DMTDouble& value, int word, int hi, int lo)
{
    value.setValue(bits(word, hi, lo));
}

// The event fields that a filter window sets, in the order they are set.
const std::pair<OtpValue PimoOtpMap::*, Event> windows[] = {
    { &PimoOtpMap::MFR_WIN_VOUT_OV_FLT, CommonDataModel::VoutOVEvent },
    { &PimoOtpMap::MFR_WIN_VOUT_UV_FLT, CommonDataModel::VOutUVEvent },
    { &PimoOtpMap::MFR_WIN_TEMP0_FLT, CommonDataModel::Temp0Event },
    { &PimoOtpMap::MFR_WIN_TEMP1_FLT, CommonDataModel::Temp1Event },
    { &PimoOtpMap::MFR_WIN_TEMP2_FLT, CommonDataModel::Temp2Event },
    { &PimoOtpMap::MFR_WIN_TEMP3_FLT, CommonDataModel::Temp3Event },
    { &PimoOtpMap::MFR_WIN_PTOK_FLT, CommonDataModel::PTOkEvent },
    { &PimoOtpMap::MFR_WIN_CBC_LIM_FLT, CommonDataModel::CbcLimEvent },
    { &PimoOtpMap::MFR_WIN_VOUT_OV_WRN, CommonDataModel::VoutOVEvent },
    { &PimoOtpMap::MFR_WIN_VOUT_UV_WRN, CommonDataModel::VOutUVEvent },
    { &PimoOtpMap::MFR_WIN_IOUT_OC_LV_FLT, CommonDataModel::IOutOCLVEvent },
    { &PimoOtpMap::MFR_WIN_VIN_UV_FLT, CommonDataModel::VInUVEvent },
    { &PimoOtpMap::MFR_WIN_VIN_UV_WRN, CommonDataModel::VInUVEvent },
    { &PimoOtpMap::MFR_WIN_VIN_OV_FLT, CommonDataModel::VInOVEvent },
    { &PimoOtpMap::MFR_WIN_VIN_OV_WRN, CommonDataModel::VInOVEvent },
    { &PimoOtpMap::MFR_WIN_OVL_FLT, CommonDataModel::AfeOVLEvent },
    { &PimoOtpMap::MFR_WIN_IOUT_OC_FLT, CommonDataModel::IOutOCEvent },
    { &PimoOtpMap::MFR_WIN_IOUT_OC_WRN, CommonDataModel::IOutOCEvent },
};

// The alert bits of MFR_HK_RSP_ALERT from bit 1; bit 11 is not read.
struct SAlert {
    int bit;
    Event event;
    bool warning;
};

const SAlert hkAlerts[] = {
    { 1, CommonDataModel::VoutOVEvent, true },
    { 2, CommonDataModel::VOutUVEvent, true },
    { 3, CommonDataModel::IOutOCLVEvent, false },
    { 4, CommonDataModel::VInUVEvent, false },
    { 5, CommonDataModel::VInUVEvent, true },
    { 6, CommonDataModel::VInOVEvent, false },
    { 7, CommonDataModel::VInOVEvent, true },
    { 8, CommonDataModel::AfeOVLEvent, false },
    { 9, CommonDataModel::IOutOCEvent, false },
    { 10, CommonDataModel::IOutOCEvent, true },
    { 12, CommonDataModel::ExtTOTEvent, false },
    { 13, CommonDataModel::ExtTOTEvent, true },
    { 14, CommonDataModel::IntTOTEvent, false },
    { 15, CommonDataModel::IntTOTEvent, true },
};

// The events of the eight bits of the V maps, in bit order.
const Event vEvents[] = { CommonDataModel::VoutOVEvent, CommonDataModel::VOutUVEvent,
    CommonDataModel::Temp0Event, CommonDataModel::Temp1Event, CommonDataModel::Temp2Event,
    CommonDataModel::Temp3Event, CommonDataModel::PTOkEvent, CommonDataModel::CbcLimEvent };

// Milliseconds of a number of 48 MHz clocks.
double milliseconds(double clocks)
{
    return clocks * clock48MHz / 0.001;
}

// An unsigned 16-bit count of a value.
qint64 count16(const OtpValue& value)
{
    return truncated(dec(raw(value), 16, 0));
}

} // namespace

void interpretFaultManagement(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    ProtectionEvent* events = m.protectionEvents;

    m.WriteProtect.setValue(dec(raw(map.MFR_WRITE_PROTECT), 16, 0));
    m.MfrAclKi.setValue(dec(raw(map.MFR_ACL_KI), 0, 10));
    m.MfrAclSmax.setValue(dec(raw(map.MFR_ACL_SMAX), 10, 0));
    m.MfrAclImax.setValue(dec(raw(map.MFR_ACL_IMAX), 10, 0));
    const int aclCtl = raw(map.MFR_ACL_CTL);
    setField(m.MfrAclCtlTsel, aclCtl, 3, 0);
    setField(m.MfrAclCtlMask, aclCtl, 6, 4);
    setField(m.MfrAclCtlGain, aclCtl, 15, 12);

    const int v = raw(map.MFR_V_EVT_EN_MAP);
    const int hk = raw(map.MFR_HK_EVT_EN_MAP);
    events[CommonDataModel::VoutOVEvent].hasEvent.setValue(bit(hk, 1) || bit(v, 0));
    events[CommonDataModel::VOutUVEvent].hasEvent.setValue(bit(hk, 2) || bit(v, 1));
    for (int b = 2; b < 8; ++b)
        events[vEvents[b]].hasEvent.setValue(bit(v, b));
    events[CommonDataModel::IOutOCLVEvent].hasEvent.setValue(bit(hk, 3));
    events[CommonDataModel::VInUVEvent].hasEvent.setValue(bits(hk, 5, 4) != 0);
    events[CommonDataModel::VInOVEvent].hasEvent.setValue(bits(hk, 7, 6) != 0);
    events[CommonDataModel::AfeOVLEvent].hasEvent.setValue(bit(hk, 8));
    events[CommonDataModel::IOutOCEvent].hasEvent.setValue(bits(hk, 10, 9) != 0);
    m.IOutAvgLmtEnable.setValue(bit(hk, 11));

    const int vAlert = raw(map.MFR_V_RSP_ALERT);
    for (int b = 0; b < 8; ++b)
        events[vEvents[b]].hasFault.setValue(bit(vAlert, b));
    const int hkAlert = raw(map.MFR_HK_RSP_ALERT);
    for (const SAlert& alert : hkAlerts) {
        ProtectionEvent& event = events[alert.event];
        (alert.warning ? event.hasWarn : event.hasFault).setValue(bit(hkAlert, alert.bit));
    }

    const DataConverter converter;
    for (const auto& window : windows)
        events[window.second].FilterSamplingRate.setValue(
            converter.unpackLow8(raw(map.*window.first)));
    for (const auto& window : windows)
        events[window.second].FilterThreshold.setValue(
            converter.unpackHigh4(raw(map.*window.first)));
}

void interpretSequencer(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    const int vCode = QFormat::encode(m.VOutOn.value() * run.kOut / vOutStep, 10, 0, false);
    if (m.kind() == CHANGE_VIEWER_MODEL)
        qWarning("Interpret being run on a DataModel which does not automatically update "
                 "releated fields");

    const int sctl = map.MFR_SEQ_SCTL0.value();
    const qint64 riseScale = truncated(dec(raw(map.MFR_SEQ_DLYR_SCALE), 6, 0));
    const qint64 fallScale = QFormat::encode(raw(map.MFR_SEQ_DLYF_SCALE), 6, 0, false);
    // Counts in 64 bits: a full delay count times both prescalers exceeds 32.
    const qint64 prescale0 = run.p0 + 1;
    const qint64 delayTick = prescale0 * (run.p1 + 1);

    const qint64 onDelay = truncated(dec(raw(map.PMB_TON_DELAY), 16, 0) * double(riseScale));
    m.TmOnDelay.setValue(bit(sctl, 0) ? milliseconds(double(onDelay * delayTick)) : 0);
    m.TmOnRise.setValue(
        bit(sctl, 1) ? milliseconds(double(prescale0 * vCode * count16(map.PMB_TON_RISE))) : 0);
    m.TmOnMax.setValue(m.TmOnRise.value()
        + (bit(sctl, 2) ? milliseconds(double(delayTick * count16(map.PMB_TON_MAX_FAULT_LIMIT)))
                        : 0));
    const qint64 offDelay = truncated(dec(raw(map.PMB_TOFF_DELAY), 16, 0) * double(fallScale));
    m.TmOffDelay.setValue(bit(sctl, 4) ? milliseconds(double(delayTick * offDelay)) : 0);
    // A project's image has no register-derived turn-off code: its fall time
    // counts down to the code of the turn-off level, as the generation does.
    const qint64 offCode = run.type == InterpretProjectFile
        ? QFormat::encode(m.VOutOff.value() * run.kOut / vOutStep, 10, 0, false)
        : run.voutOffCode;
    m.TmOffFall.setValue(bit(sctl, 5)
            ? milliseconds(double((vCode - offCode) * prescale0 * count16(map.PMB_TOFF_FALL)))
            : 0);
    m.TmOffMax.setValue(m.TmOffFall.value()
        + (bit(sctl, 6) ? milliseconds(double(delayTick * count16(map.PMB_TOFF_MAX_WARN_LIMIT)))
                        : 0));
}

void interpretTiming(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    const int slot = map.MFR_TIMING_FGSLOT.value();
    setField(m.MfrTimingFgslotSlotSize, slot, 3, 0);
    setField(m.MfrTimingFgslotAdcUpd, slot, 11, 8);
    setField(m.MfrTimingFgslotIirUpd, slot, 19, 16);
    setField(m.MfrTimingFgslotPwmUpd, slot, 27, 24);
    const std::pair<DMTDouble*, const OtpValue*> words[] = {
        { &m.MfrTimingFreq0, &map.MFR_TIMING_FREQ0 },
        { &m.MfrTimingFreq1, &map.MFR_TIMING_FREQ1 },
        { &m.MfrTimingFreq2, &map.MFR_TIMING_FREQ2 },
        { &m.MfrTimingFreq3, &map.MFR_TIMING_FREQ3 },
        { &m.MfrTimingFreq4, &map.MFR_TIMING_FREQ4 },
        { &m.MfrTimingTuctl0, &map.MFR_TIMING_TUCTL0 },
        { &m.MfrTimingTuctl1, &map.MFR_TIMING_TUCTL1 },
        { &m.MfrTimingTuctl2, &map.MFR_TIMING_TUCTL2 },
        { &m.MfrTimingTuctl3, &map.MFR_TIMING_TUCTL3 },
        { &m.MfrTimingTuctl4, &map.MFR_TIMING_TUCTL4 },
        { &m.MfrTimingTuctl5, &map.MFR_TIMING_TUCTL5 },
        { &m.MfrTimingTuctl6, &map.MFR_TIMING_TUCTL6 },
        { &m.MfrTimingTuctl7, &map.MFR_TIMING_TUCTL7 },
        { &m.MfrTimingTuctl8, &map.MFR_TIMING_TUCTL8 },
        { &m.MfrTimingTuctl9, &map.MFR_TIMING_TUCTL9 },
    };
    for (const auto& word : words)
        word.first->setValue(raw(*word.second));

    const int period = (raw(map.MFR_TIMING_FREQ2) & 0x3FF) + 1;
    m.SwitchFreq.setValue(truncated(16000000.0 / period / 100 + 0.5) * 100.0);
    m.DutycycleFactor.setValue(double((slot & 0xF) + 1) * period);
    m.RestartFactor.setValue(
        m.DutycycleFactor.value() * 128 * (ModeFlags::fpga.load() ? 0.125 : 1));
}

void interpretHardwareSwitches(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    ControlWords::readAoc(m, raw(map.MFR_AFE_CFG_AOC));
    ControlWords::readIsctl(m, map.MFR_AFE_CFG_ISCTL.value());
    const int sctl = map.MFR_SEQ_SCTL0.value();
    m.MfrSeqSctl0HwFlt.setValue(bit(sctl, 13));
    m.MfrSeqSctl0HwHiz.setValue(bit(sctl, 14));
    // Only a device's registers know the turn-off level; a project's image
    // keeps the one read from MFR_VOUT_OFF.
    if (run.type != InterpretProjectFile)
        m.VOutOff.setValue(dec(run.voutOffCode, 10, 0) * vOutStep / run.kOut);
    const int amodcntl = map.MFR_AMODCNTL.value();
    setField(m.MfrAmodcntlLTsnsSel, amodcntl, 5, 4);
    // No image carries bit 13 (the generation leaves it clear, the registers
    // mask it out): MfrAmodcntlLVrefEn keeps the value that it has.
    m.MfrHkadcAcqdlyFast.setValue(
        (dec(raw(map.MFR_HKADC_ACQDLY_FAST), 16, 0) + 1) * clock576MHz * 1000000000);
    m.MfrHkadcAcqdlySlow.setValue(
        (dec(raw(map.MFR_HKADC_ACQDLY_SLOW), 16, 0) + 1) * clock576MHz * 1000000000);
}

void interpretPhaseControl(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    const bool multiPhase = run.facts.phaseCount > 1;
    if (multiPhase) {
        m.CurrentBalanceLmtPos.setValue(sdec(raw(map.MFR_CBC_POS_LIMIT), 15, 0));
        m.CurrentBalanceLmtNeg.setValue(sdec(raw(map.MFR_CBC_NEG_LIMIT), 15, 0));
        m.CurrentBalanceGainCoeff.setValue(raw(map.MFR_CBC_CBCGC));
    }
    const int lpf = raw(map.MFR_ISLPF);
    m.PhaseLpfEn.setValue(bit(lpf, 0));
    m.PhaseLpfFS.setValue(bit(lpf, 2));
    setField(m.PhaseLpfSize, lpf, 11, 8);
    if (!multiPhase)
        return;
    const int phctl = map.MFR_VRC_PHCTL.value();
    setField(m.PhasePhmodeCfg, phctl, 2, 0);
    m.PhaseUseLowPassPhen.setValue(bit(phctl, 4));
    m.PhaseUseLowPassPhdis.setValue(bit(phctl, 5));
    setField(m.PhaseNPhaseCfg, phctl, 9, 8);
    setField(m.PhaseMaxAfeErr, phctl, 23, 16);
    const int enable = map.MFR_VRC_PHEVTEN.value();
    setField(m.PhasePhenTew, enable, 7, 0);
    setField(m.PhasePhenEvTh, enable, 19, 16);
    const int disable = map.MFR_VRC_PHEVTDIS.value();
    setField(m.PhasePhdisTew, disable, 7, 0);
    setField(m.PhasePhdisEvTh, disable, 19, 16);
    m.PhasePhienTh.setValue(dec(bits(raw(map.MFR_VRC_PHIEN), 14, 0), 8, 7) / (1 / run.rI));
    m.PhasePhidisTh.setValue(dec(bits(raw(map.MFR_VRC_PHIDIS), 14, 0), 8, 7) / (1 / run.rI));
}

void interpretSyncDcmFeedForward(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    const int pins = raw(map.MFR_PIN_CONFIG);
    int sync = 0;
    if (bit(pins, 9))
        sync = bit(pins, 10) ? -1 : (bit(pins, 11) ? 7 : 3);
    m.SyncControl.setValue(sync);
    m.SyncKpCoeff.setValue(dec(raw(map.MFR_SYNC_SCKP), 16, 0));
    m.SyncKiCoeff.setValue(dec(raw(map.MFR_SYNC_SCKI), 16, 0));
    m.SyncLmtMin.setValue(sdec(raw(map.MFR_SYNC_SCLMTMIN), 15, 0));
    m.SyncLmtMax.setValue(sdec(raw(map.MFR_SYNC_SCLMTMAX), 15, 0));
    m.SyncShift.setValue(dec(map.MFR_SYNC_SCSHFT.value(), 17, 0));
    m.SyncPsr.setValue(dec(raw(map.MFR_SYNC_PSR), 8, 0));

    const int adcm = map.MFR_DCM_ADCM.value();
    setField(m.DcmAdcmOffset, adcm, 9, 0);
    setField(m.DcmAdcmExit, adcm, 23, 16);
    m.DcmAdcmExitEn.setValue(bit(adcm, 27));
    m.DcmAdcmRestartEn.setValue(bit(adcm, 28));
    m.DcmAdcmVTrackExitEn.setValue(bit(adcm, 29));
    m.DcmAdcmExitEnSticky.setValue(bit(adcm, 30));
    m.DcmAdcmSStateNReq.setValue(bit(adcm, 31));
    const int dcot = map.MFR_DCM_DCOT.value();
    m.DcmPwmCotNs.setValue(bits(dcot, 13, 0) * clock48MHz * 1000000000);
    m.DcmCotDcmBlk.setValue(bits(dcot, 23, 16) * clock48MHz * 1000000000);
    const int dcflt = map.MFR_DCM_DCFLT.value();
    m.DcmFltLpEnter.setValue(bit(dcflt, 0));
    m.DcmFltLpExit.setValue(bit(dcflt, 1));
    setField(m.DcmFltEnterEvent, dcflt, 19, 16);
    setField(m.DcmFltExitEvent, dcflt, 27, 24);
    const int dclmt = map.MFR_DCM_DCLMT.value();
    m.DcmLmtEnter.setValue(dec(bits(dclmt, 12, 0), 6, 7) / (1 / run.rI));
    m.DcmLmtExit.setValue(dec(bits(dclmt, 28, 16), 6, 7) / (1 / run.rI));

    setField(m.VinFfK, raw(map.MFR_VINFF_K), 2, 0);
    const int feedForward = raw(map.MFR_VINFF_CTL);
    m.VInFfEnable.setValue(bit(feedForward, 0));
    m.VinFfDiv.setValue(bit(feedForward, 1));
    setField(m.VinFfDly, raw(map.MFR_VINFF_DLY), 13, 0);
}

void interpretExternalTemperature(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    const int phases = run.facts.phaseCount;
    auto code = [&map](int n) { return truncated(dec(raw(*map.tsenseExtRefvs.at(n)), 12, 0)); };

    bool sensing = false;
    for (int n = 0; n < phases && n < map.tsenseExtRefvs.size(); ++n)
        sensing = sensing || code(n) != 1;
    const int amodcntl = map.MFR_AMODCNTL.value();
    if (phases <= 0 || !sensing)
        m.ExtTempSenEnable.setValue(0);
    else
        m.ExtTempSenEnable.setValue(bit(amodcntl, 22) || bit(amodcntl, 23) ? 1 : 2);
    m.ExtTempSen.setValue(run.gExt != 0 ? (1 / run.gExt) * adcStep * 1000 : 0);
    for (int n = 0; n < m.extTempOffsetList.size() && n < map.tsenseExtRefvs.size(); ++n) {
        DMTDouble& offset = *m.extTempOffsetList.at(n);
        offset.setValue(1);
        if (n < phases) {
            const int c = code(n);
            offset.setValue(c <= 1 ? c : c * adcStep * 1000);
        }
    }
}

void interpretDividers(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    m.VInFbDiv.setValue(run.kVin);
    m.VOutFbDiv.setValue(run.kOut);
    m.MfrIoutRdFactor.setValue(raw(map.MFR_IOUT_RD_FACTOR));
    m.IlimitFactor.setValue(1 / run.rI);
    m.C0TransCfgTsc1325_1525.setValue(hex8(map.C0_TRANS_CFG_TSC_1325_1525.value()));
    m.C0TransCfgTsc1525_2525.setValue(hex8(map.C0_TRANS_CFG_TSC_1525_2525.value()));
}

void interpretPinConfiguration(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    const int pins = raw(map.MFR_PIN_CONFIG);
    m.Config1ResistorType.setValue(bit(pins, 2) ? 1 : 0);
    m.Config0ResistorType.setValue(bit(pins, 3) ? 1 : 0);
    // A device's cached model keeps the pin selection it was written with.
    if (run.type != InterpretDeviceCache) {
        m.CompPinConfig.setValue(bit(pins, 4) ? 2 : 0);
        m.VOutPinConfig.setValue(bit(pins, 5) ? 1 : 0);
    }
    m.PGoodOcm.setValue(bit(pins, 12) ? 2 : (bit(pins, 7) ? 1 : 0));
    m.VTrackTrackEn.setValue(bit(pins, 8));
    m.VOutCalGain.setValue(dec(raw(map.MFR_VOUT_CAL_GAIN), 1, 15));
    const int drive = raw(map.MFR_DRV_CTL);
    setField(m.PWM, drive, 3, 0);
    m.MfrDrvCtlLsePol.setValue(bit(drive, 4));
    m.MfrDrvCtlLseSync.setValue(bit(drive, 5));
    setField(m.MfrDrvCtlGpio4Dpwm, drive, 9, 8);
    setField(m.MfrDrvCtlGpio5Dpwm, drive, 11, 10);
    setField(m.MfrDrvCtlGpio6Dpwm, drive, 13, 12);
    setField(m.MfrDrvCtlGpio7Dpwm, drive, 15, 14);
    m.MfrDrvNotRdyFltDly.setValue(raw(map.MFR_DRV_NOT_RDY_FLT_DLY));
}

void interpretPinStrapRows(SRun& run)
{
    PimoOtpMap& map = run.map;
    PimoDataModel& m = run.model;
    // A set header bit marks an erased row, which the model holds as 0.
    auto header = [](const OtpValue& low, const OtpValue& high) {
        return quint32(raw(high)) << 16 | (quint32(raw(low)) & 0xFFFF);
    };
    const quint32 scalingRows
        = header(map.COMPENSATOR_SCALING_HDR_0, map.COMPENSATOR_SCALING_HDR_1);
    for (int n = 0; n < map.compScaling.size() && n < m.compScalingList.size(); ++n)
        m.compScalingList.at(n)->setValue(
            (scalingRows >> n) & 1 ? 0 : dec(raw(*map.compScaling.at(n)), 8, 8));
    const quint32 commandRows = header(map.VOUT_CMD_HDR_0, map.VOUT_CMD_HDR_1);
    for (int n = 0; n < map.voutCmds.size() && n < m.vOutCmdList.size(); ++n)
        m.vOutCmdList.at(n)->setValue(
            (commandRows >> n) & 1 ? 0 : dec(raw(*map.voutCmds.at(n)), 3, 13));
    m.VTrackTrackEn.setValue(bit(raw(map.MFR_PIN_CONFIG), 8));
    m.MfrVtscalf.setValue(0);
}

} // namespace PimoOtpRead
