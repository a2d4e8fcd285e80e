// PimoOtpMap::generate, the sequencer timing and the controller sections:
// timing and regulation, AFE, HK-ADC, fault management, current balance,
// phase control, sync, DCM, VIN feed-forward, telemetry and the sensor words
// of "Misc".

#include "PimoOtpGenerate.h"

#include "DataConverter.h"

#include <cmath>

using namespace PimoOtpGenerate;

namespace {

using M = CommonDataModel;
using P = PimoOtpMap;

// A delay in delay counts (rounded) and the scale that fits it into 16 bits.
struct SDelay {
    qint64 count;
    qint64 scale;
};

// A quotient rounded to a count, positive halves up; what is not a number
// counts 0, and counts beyond any field saturate.
qint64 roundedCount(long double x)
{
    if (!std::isfinite(x))
        return 0;
    return qint64(std::trunc(qBound(-1e15L, x + 0.5L, 1e15L)));
}

SDelay delayCounts(double milliseconds, int dlyTick)
{
    const long double x = milliseconds * 0.001L / clock48MHz / dlyTick;
    SDelay delay;
    delay.count = roundedCount(x);
    delay.scale = qMax<qint64>(1, qint64(std::ceil(delay.count / 65535.0L)));
    return delay;
}

// A ramp in counts of (spre + 1) clocks per output-voltage step; 0 when the
// ramp has no steps or the count comes out negative.
qint64 rampCount(double milliseconds, int spre, int steps)
{
    const qint64 divisor = qint64(spre + 1) * steps;
    if (divisor == 0)
        return 0;
    const long double x = milliseconds * 0.001L / clock48MHz / divisor;
    return qMax<qint64>(0, roundedCount(x));
}

// Delay counts from the end of a ramp to a maximum time; may be negative.
qint64 maxTimeCount(double maximum, double ramp, int dlyTick)
{
    const long double x = (maximum - (long double)ramp) * 0.001L / clock48MHz / dlyTick;
    return roundedCount(x);
}

int count16(long double count)
{
    return encodeU(double(count), 16, 0);
}

} // namespace

namespace PimoOtpGenerate {

void generateSequencer(SRun& run)
{
    PimoOtpMap& map = run.map;
    const PimoDataModel& model = run.model;

    const SDelay onDelay = delayCounts(model.TmOnDelay.value(), run.dlyTick);
    map.PMB_TON_DELAY.setValue(count16((long double)onDelay.count / onDelay.scale));
    map.PMB_TON_RISE.setValue(count16(rampCount(model.TmOnRise.value(), run.spre, run.vonCode)));
    const qint64 onMax = maxTimeCount(model.TmOnMax.value(), model.TmOnRise.value(), run.dlyTick);
    map.PMB_TON_MAX_FAULT_LIMIT.setValue(count16(qMax<qint64>(0, onMax)));

    const SDelay offDelay = delayCounts(model.TmOffDelay.value(), run.dlyTick);
    map.PMB_TOFF_DELAY.setValue(count16((long double)offDelay.count / offDelay.scale));
    map.PMB_TOFF_FALL.setValue(
        count16(rampCount(model.TmOffFall.value(), run.spre, run.vonCode - run.voffCode)));
    const qint64 offMax
        = maxTimeCount(model.TmOffMax.value(), model.TmOffFall.value(), run.dlyTick);
    map.PMB_TOFF_MAX_WARN_LIMIT.setValue(count16(qMax<qint64>(0, offMax)));

    map.MFR_SEQ_SPRE.setValue(run.spre | run.seqDiv << 16);
    // Bits 1, 5 and 8 are always on; the others enable the timers in use.
    map.MFR_SEQ_SCTL0.setValue(0x122 | bit(onDelay.count > 0) | bit(onMax > 0) << 2
        | bit(offDelay.count > 0) << 4 | bit(offMax > 0) << 6
        | bit(model.MfrSeqSctl0HwFlt.value()) << 13 | bit(model.MfrSeqSctl0HwHiz.value()) << 14);
    map.MFR_SEQ_DLYR_SCALE.setValue(encodeU(double(onDelay.scale), 6, 0));
    map.MFR_SEQ_DLYF_SCALE.setValue(encodeU(double(offDelay.scale), 6, 0));
}

} // namespace PimoOtpGenerate

namespace {

const SRow timingRows[] = {
    { &P::MFR_TIMING_FGSLOT, U(4, 0, &M::MfrTimingFgslotSlotSize) },
    { Also, U(4, 0, &M::MfrTimingFgslotAdcUpd).at(8) },
    { Also, U(4, 0, &M::MfrTimingFgslotIirUpd).at(16) },
    { Also, U(4, 0, &M::MfrTimingFgslotPwmUpd).at(24) },
    { &P::MFR_TIMING_FREQ0, R(&M::MfrTimingFreq0) },
    { &P::MFR_TIMING_FREQ1, R(&M::MfrTimingFreq1) },
    { &P::MFR_TIMING_FREQ2, R(&M::MfrTimingFreq2) },
    { &P::MFR_TIMING_FREQ3, R(&M::MfrTimingFreq3) },
    { &P::MFR_TIMING_FREQ4, R(&M::MfrTimingFreq4) },
    { &P::MFR_TIMING_TUCTL0, R(&M::MfrTimingTuctl0) },
    { &P::MFR_TIMING_TUCTL1, R(&M::MfrTimingTuctl1) },
    { &P::MFR_TIMING_TUCTL2, R(&M::MfrTimingTuctl2) },
    { &P::MFR_TIMING_TUCTL3, R(&M::MfrTimingTuctl3) },
    { &P::MFR_TIMING_TUCTL4, R(&M::MfrTimingTuctl4) },
    { &P::MFR_TIMING_TUCTL5, R(&M::MfrTimingTuctl5) },
    { &P::MFR_TIMING_TUCTL6, R(&M::MfrTimingTuctl6) },
    { &P::MFR_TIMING_TUCTL7, R(&M::MfrTimingTuctl7) },
    { &P::MFR_TIMING_TUCTL8, R(&M::MfrTimingTuctl8) },
    { &P::MFR_TIMING_TUCTL9, R(&M::MfrTimingTuctl9) },
};

const SRow afeRows[] = {
    { &P::MFR_AFE_CFG_AOC, U(4, 0, &M::MfrAfeCfgAocTsel) },
    { Also, U(4, 0, &M::MfrAfeCfgAocStime).at(4) },
    { Also, B(&M::MfrAfeCfgAocForce).at(9) },
    { Also, U(2, 0, &M::MfrAfeCfgAocOvl).at(12) },
    { Also, U(2, 0, &M::MfrAfeCfgAocFlt).at(14) },
    { &P::MFR_AFE_CFG_ISCTL, U(4, 0, &M::MfrAfeCfgIsctlTsel) },
    { Also, U(4, 0, &M::MfrAfeCfgIsctlTseli).at(4) },
    { Also, B(&M::MfrAfeCfgIsctlWrnen).at(9) },
    { Also, B(&M::MfrAfeCfgIsctlFlten).at(10) },
    { Also, U(3, 0, &M::MfrAfeCfgIsctlGain).at(12) },
    { Also, U(5, 0, &M::MfrAfeCfgIsctlOsr).at(16) },
    { Also, U(3, 0, &M::MfrAfeCfgIsctlOsrs).at(21) },
    { Also, U(8, 0, &M::MfrAfeCfgIsctlOsri).at(24) },
};

const SRow hkadcControlRows[] = {
    { &P::MFR_HKADC_GCTL_H, B(&M::MfrHkadcGctlHMfvinfEn).at(1) },
    { Also, B(&M::MfrHkadcGctlHMfdataEn).at(2) },
};

using E = ProtectionEvent;

const SRow faultRows[] = {
    { &P::MFR_ACL_KI, U(0, 10, &M::MfrAclKi) },
    { &P::MFR_ACL_SMAX, U(10, 0, &M::MfrAclSmax) },
    { &P::MFR_ACL_IMAX, U(10, 0, &M::MfrAclImax) },
    { &P::MFR_ACL_CTL, U(4, 0, &M::MfrAclCtlTsel) },
    { Also, U(3, 0, &M::MfrAclCtlMask).at(4) },
    { Also, U(4, 0, &M::MfrAclCtlGain).at(12) },
    { &P::MFR_V_EVT_EN_MAP, B({ M::VoutOVEvent, &E::hasEvent }) },
    { Also, B({ M::VOutUVEvent, &E::hasEvent }).at(1) },
    { Also, B({ M::Temp0Event, &E::hasEvent }).at(2) },
    { Also, B({ M::Temp1Event, &E::hasEvent }).at(3) },
    { Also, B({ M::Temp2Event, &E::hasEvent }).at(4) },
    { Also, B({ M::Temp3Event, &E::hasEvent }).at(5) },
    { Also, B({ M::PTOkEvent, &E::hasEvent }).at(6) },
    { Also, B({ M::CbcLimEvent, &E::hasEvent }).at(7) },
    { &P::MFR_HK_EVT_EN_MAP, B({ M::VoutOVEvent, &E::hasEvent }).at(1) },
    { Also, B({ M::VOutUVEvent, &E::hasEvent }).at(2) },
    { Also, B({ M::IOutOCLVEvent, &E::hasEvent }).at(3) },
    { Also, B({ M::VInUVEvent, &E::hasEvent }).at(4) },
    { Also, B({ M::VInUVEvent, &E::hasEvent }).at(5) },
    { Also, B({ M::VInOVEvent, &E::hasEvent }).at(6) },
    { Also, B({ M::VInOVEvent, &E::hasEvent }).at(7) },
    { Also, B({ M::AfeOVLEvent, &E::hasEvent }).at(8) },
    { Also, B({ M::IOutOCEvent, &E::hasEvent }).at(9) },
    { Also, B({ M::IOutOCEvent, &E::hasEvent }).at(10) },
    { Also, B(&M::IOutAvgLmtEnable).at(11) },
    { &P::MFR_V_RSP_ALERT, B({ M::VoutOVEvent, &E::hasFault }) },
    { Also, B({ M::VOutUVEvent, &E::hasFault }).at(1) },
    { Also, B({ M::Temp0Event, &E::hasFault }).at(2) },
    { Also, B({ M::Temp1Event, &E::hasFault }).at(3) },
    { Also, B({ M::Temp2Event, &E::hasFault }).at(4) },
    { Also, B({ M::Temp3Event, &E::hasFault }).at(5) },
    { Also, B({ M::PTOkEvent, &E::hasFault }).at(6) },
    { Also, B({ M::CbcLimEvent, &E::hasFault }).at(7) },
    { &P::MFR_HK_RSP_ALERT, B({ M::VoutOVEvent, &E::hasWarn }).at(1) },
    { Also, B({ M::VOutUVEvent, &E::hasWarn }).at(2) },
    { Also, B({ M::IOutOCLVEvent, &E::hasFault }).at(3) },
    { Also, B({ M::VInUVEvent, &E::hasFault }).at(4) },
    { Also, B({ M::VInUVEvent, &E::hasWarn }).at(5) },
    { Also, B({ M::VInOVEvent, &E::hasFault }).at(6) },
    { Also, B({ M::VInOVEvent, &E::hasWarn }).at(7) },
    { Also, B({ M::AfeOVLEvent, &E::hasFault }).at(8) },
    { Also, B({ M::IOutOCEvent, &E::hasFault }).at(9) },
    { Also, B({ M::IOutOCEvent, &E::hasWarn }).at(10) },
    { Also, B({ M::ExtTOTEvent, &E::hasFault }).at(12) },
    { Also, B({ M::ExtTOTEvent, &E::hasWarn }).at(13) },
    { Also, B({ M::IntTOTEvent, &E::hasFault }).at(14) },
    { Also, B({ M::IntTOTEvent, &E::hasWarn }).at(15) },
};

// A filter window word: the event's sampling rate in bits 0-7 and its
// threshold in bits 8-11, both truncated to whole numbers.
struct SWindowRow {
    OtpValue PimoOtpMap::*value;
    int event;
};

const SWindowRow windowRows[] = {
    { &P::MFR_WIN_VOUT_OV_FLT, M::VoutOVEvent }, { &P::MFR_WIN_VOUT_OV_WRN, M::VoutOVEvent },
    { &P::MFR_WIN_TEMP0_FLT, M::Temp0Event }, { &P::MFR_WIN_TEMP1_FLT, M::Temp1Event },
    { &P::MFR_WIN_TEMP2_FLT, M::Temp2Event }, { &P::MFR_WIN_TEMP3_FLT, M::Temp3Event },
    { &P::MFR_WIN_PTOK_FLT, M::PTOkEvent }, { &P::MFR_WIN_CBC_LIM_FLT, M::CbcLimEvent },
    { &P::MFR_WIN_VOUT_UV_FLT, M::VOutUVEvent }, { &P::MFR_WIN_VOUT_UV_WRN, M::VOutUVEvent },
    { &P::MFR_WIN_IOUT_OC_LV_FLT, M::IOutOCLVEvent }, { &P::MFR_WIN_VIN_UV_FLT, M::VInUVEvent },
    { &P::MFR_WIN_VIN_UV_WRN, M::VInUVEvent }, { &P::MFR_WIN_VIN_OV_FLT, M::VInOVEvent },
    { &P::MFR_WIN_VIN_OV_WRN, M::VInOVEvent }, { &P::MFR_WIN_OVL_FLT, M::AfeOVLEvent },
    { &P::MFR_WIN_IOUT_OC_FLT, M::IOutOCEvent }, { &P::MFR_WIN_IOUT_OC_WRN, M::IOutOCEvent },
    { &P::MFR_WIN_ACL_STATE, M::IOutOCEvent }, // the IOUT OC fault window again
};

int windowWord(const ProtectionEvent& event)
{
    return DataConverter().pack8and4(
        truncated(event.FilterSamplingRate.value()), truncated(event.FilterThreshold.value()));
}

// Multi-phase controllers only.
const SRow currentBalanceRows[] = {
    { &P::MFR_CBC_POS_LIMIT, S(15, 0, &M::CurrentBalanceLmtPos) },
    { &P::MFR_CBC_NEG_LIMIT, S(15, 0, &M::CurrentBalanceLmtNeg) },
    { &P::MFR_CBC_CBCGC, R(&M::CurrentBalanceGainCoeff) },
    { &P::MFR_CBC_CBCKA1, R(&M::CurrentBalanceKa1) },
    { &P::MFR_CBC_CBCKA2, R(&M::CurrentBalanceKa2) },
    { &P::MFR_CBC_CBCKB1, R(&M::CurrentBalanceKb1) },
    { &P::MFR_CBC_CBCKB2, R(&M::CurrentBalanceKb2) },
    { &P::MFR_CBC_PDCHS0_TH, R(&M::CurrentBalancePdchs0Th) },
};

const SRow phaseFilterRows[] = {
    { &P::MFR_ISLPF, B(&M::PhaseLpfEn) },
    { Also, B(&M::PhaseLpfFS).at(2) },
    { Also, U(4, 0, &M::PhaseLpfSize).at(8) },
};

// Multi-phase controllers only.
const SRow phaseRows[] = {
    { &P::MFR_VRC_PHCTL, U(3, 0, &M::PhasePhmodeCfg) },
    { Also, B(&M::PhaseUseLowPassPhen).at(4) },
    { Also, B(&M::PhaseUseLowPassPhdis).at(5) },
    { Also, U(2, 0, &M::PhaseNPhaseCfg).at(8) },
    { Also, U(8, 0, &M::PhaseMaxAfeErr).at(16) },
    { &P::MFR_VRC_PHEVTEN, U(8, 0, &M::PhasePhenTew) },
    { Also, U(4, 0, &M::PhasePhenEvTh).at(16) },
    { &P::MFR_VRC_PHEVTDIS, U(8, 0, &M::PhasePhdisTew) },
    { Also, U(4, 0, &M::PhasePhdisEvTh).at(16) },
    { &P::MFR_VRC_PHIEN, U(8, 7, &M::PhasePhienTh).with(SField::TimesIlimit) },
    { &P::MFR_VRC_PHIDIS, U(8, 7, &M::PhasePhidisTh).with(SField::TimesIlimit) },
    { &P::MFR_VRC_PHBLNK, U(13, 0, &M::PhasePhblnk) },
    { Also, U(1, 0, &M::PhasePhblnkClkSel).at(15) },
};

const SRow syncDcmFeedForwardRows[] = {
    { &P::MFR_SYNC_SCKP, U(16, 0, &M::SyncKpCoeff) },
    { &P::MFR_SYNC_SCKI, U(16, 0, &M::SyncKiCoeff) },
    { &P::MFR_SYNC_SCLMTMIN, S(15, 0, &M::SyncLmtMin) },
    { &P::MFR_SYNC_SCLMTMAX, S(15, 0, &M::SyncLmtMax) },
    { &P::MFR_SYNC_SCSHFT, U(17, 0, &M::SyncShift) },
    { &P::MFR_SYNC_PSR, U(8, 0, &M::SyncPsr) },
    { &P::MFR_DCM_ADCM, U(10, 0, &M::MfrAdcmDcmOffset) },
    { Also, U(8, 0, &M::DcmAdcmExit).at(16) },
    { Also, B(&M::DcmAdcmExitEn).at(27) },
    { Also, B(&M::DcmAdcmRestartEn).at(28) },
    { Also, B(&M::DcmAdcmVTrackExitEn).at(29) },
    { Also, B(&M::DcmAdcmExitEnSticky).at(30) },
    { Also, B(&M::DcmAdcmSStateNReq).at(31) },
    { &P::MFR_DCM_DCOT, U(14, 0, &M::MfrDcmPwmCot) },
    { Also, U(8, 0, &M::MfrDcmDcotBlk).at(16) },
    { &P::MFR_DCM_DCFLT, B(&M::DcmFltLpEnter) },
    { Also, B(&M::DcmFltLpExit).at(1) },
    { Also, U(4, 0, &M::DcmFltEnterEvent).at(16) },
    { Also, U(4, 0, &M::DcmFltExitEvent).at(24) },
    { &P::MFR_DCM_DCLMT, U(6, 7, &M::DcmLmtEnter).with(SField::TimesIlimit) },
    { Also, U(6, 7, &M::DcmLmtExit).with(SField::TimesIlimit).at(16) },
    { &P::MFR_DCM_DCMENTBLNK, R(&M::DcmEntBlnk) },
    { &P::MFR_VINFF_NOM, R(&M::MfrVinffNom) },
    { &P::MFR_VINFF_K, U(3, 0, &M::VinFfK) },
    { &P::MFR_VINFF_CTL, B(&M::VInFfEnable) },
    { Also, B(&M::VinFfDiv).at(1) },
    { &P::MFR_VINFF_DLY, U(14, 0, &M::VinFfDly) },
};

const SRow telemetryRows[] = {
    { &P::MFR_TEL_CTL, R(&M::MfrTelCtl) },
    { &P::MFR_TEL_WIN_SZ, R(&M::MfrTelWinSz) },
};

int switchingFrequency(const SRun& run)
{
    return truncated(run.model.SwitchFreq.value());
}

void generateHkadc(SRun& run)
{
    PimoOtpMap& map = run.map;
    const PimoDataModel& model = run.model;
    const int sensorSelect = encodeU(model.MfrAmodcntlLTsnsSel.value(), 2, 0);
    const int externalSensor = model.ExtTempSenEnable.value() == 1 ? 0x3 << 22 : 0;
    // Bit 13, the reference enable, is not written: the word keeps it clear.
    map.MFR_AMODCNTL.setValue(sensorSelect << 4 | sensorSelect << 8 | externalSensor);
    map.MFR_AMODCNTL2.setValue(0x3E110);

    // The frequency table's delay replaces the parameter's where it lists one.
    int fastDelay
        = encodeU(double(model.MfrHkadcAcqdlyFast.value() / 1e9L / clock576MHz - 1), 16, 0);
    map.MFR_HKADC_ACQDLY_FAST.setValue(fastDelay);
    PimoOtpMap::calcHkadcRegValuesBySwFreq(run.facts, switchingFrequency(run), fastDelay);
    map.MFR_HKADC_ACQDLY_FAST.setValue(fastDelay);
    map.MFR_HKADC_ACQDLY_SLOW.setValue(
        encodeU(double(model.MfrHkadcAcqdlySlow.value() / 1e9L / clock576MHz - 1), 16, 0));
    setRows(run, hkadcControlRows);
}

// The feed-forward advance words; left unset when the frequency table has
// no row for the switching frequency or the controller has no such words.
void generateFeedForwardAdvance(SRun& run)
{
    int out[5] = { -1, -1, -1, -1, -1 };
    PimoOtpMap::calcVinffRegValuesBySwFreq(
        run.facts, switchingFrequency(run), out[0], out[1], out[2], out[3], out[4]);
    if (out[0] < 0)
        return;
    run.map.MFR_VINFFADV_T1_CFG.setValue(out[0] << 8 | out[1]);
    run.map.MFR_VINFFADV_T2_CFG.setValue(out[2] << 8 | out[3]);
    run.map.MFR_VINFFADV_DELTA.setValue(out[4]);
}

// The "Misc" words of the sensors and read-back factors. The external
// sensors' reference codes at 25 degrees Celsius are 1 each while external
// sensing is off.
void generateSensorWords(SRun& run)
{
    const bool sensing = run.model.ExtTempSenEnable.value() != 0;
    for (int i = 0; i < run.map.tsenseExtRefvs.size(); ++i) {
        int code = encodeU(1.0, 12, 0);
        if (sensing) {
            const double millivolts = run.model.extTempOffsetList.at(i)->value();
            code = encodeU(encodeU(double(millivolts / (long double)adcStep / 1000), 12, 0), 12, 0);
        }
        run.map.tsenseExtRefvs.at(i)->setValue(code);
    }
    run.map.MFR_TSENSE_EXT_SEN.setValue(encodeSx(run.extSens, 0, 11));
    run.map.MFR_VIN_RD_FACTOR.setValue(encodeU(double(1.44L / run.vInFbDiv), 6, 10));
    run.map.MFR_IOUT_RD_FACTOR.setValue(run.model.MfrIoutRdFactor.value());
    const double sensor
        = OtpValue::nearest(run.model.TcmpMode.value()) == 1 ? run.intSens : run.extSens;
    run.map.MFR_ISENSE_TEMPCxSENSE.setValue(
        encodeS(double((long double)sensor * run.dcrTc), 0, 15));
}

} // namespace

namespace PimoOtpGenerate {

void generateTiming(SRun& run)
{
    setRows(run, timingRows);
}

void generateControlSections(SRun& run)
{
    setRows(run, afeRows);
    // Both AFE current-sense words hold the same setting.
    run.map.MFR_AFE_CFG_ISCTL_1.setValue(run.map.MFR_AFE_CFG_ISCTL.value());
    generateHkadc(run);

    setRows(run, faultRows);
    for (const SWindowRow& row : windowRows)
        (run.map.*row.value).setValue(windowWord(run.model.protectionEvents[row.event]));

    const bool multiPhase = run.facts.phaseCount > 1;
    if (multiPhase)
        setRows(run, currentBalanceRows);
    setRows(run, phaseFilterRows);
    if (multiPhase)
        setRows(run, phaseRows);

    setRows(run, syncDcmFeedForwardRows);
    generateFeedForwardAdvance(run);
    setRows(run, telemetryRows);
    generateSensorWords(run);
}

} // namespace PimoOtpGenerate
