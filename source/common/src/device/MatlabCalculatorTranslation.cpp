// The translation between the working model and the calculation records:
// value lists, input builders, result parsers, input checks and the log of
// changed values.

#include "MatlabCalculator.h"

#include "CommonDataModel.h"
#include "Helpers.h"
#include "ModelInformation.h"
#include "Settings.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// What the builders need to know of the current device model.
struct DeviceFacts {
    int deviceType = 0;
    int phaseCount = 1;
    bool isRD51xx = false;
};

// The facts of the global device model's current text. Building the model
// information reads the catalogue, so it is kept for as long as the text
// stays the same; the device type follows the value's options every time.
DeviceFacts currentDeviceFacts()
{
    static QString cachedModel;
    static DeviceFacts cached;
    static bool valid = false;
    const QString model = globalDeviceModel.toString();
    if (!valid || model != cachedModel) {
        const ModelInformation information(model);
        cached.phaseCount = information.phaseCount;
        cached.isRD51xx = information.isRD51xx;
        cachedModel = model;
        valid = true;
    }
    DeviceFacts facts = cached;
    facts.deviceType = int(globalDeviceModel.optionValue(model));
    return facts;
}

int phasesInUse(const CommonDataModel& model, const DeviceFacts& facts)
{
    return facts.deviceType == 5 ? int(model.PhaseNPhaseCfg.value()) + 1 : facts.phaseCount;
}

// The zero-pole-gain triple of one coefficient set as the library takes it.
// Real zeros give the natural frequency from their product; an impossible
// product (negative) is sent as 0.
void zeroPoleGainInput(const SCompensatorId& id, const char* setName, const DMTDouble& qc,
    const DMTDouble& fz1, const DMTDouble& fz2, const DMTDouble& fnc, const DMTDouble& k,
    double& outFnc, double& outQc, double& outK)
{
    if (qc.value() <= 0.5) {
        const double product = fz1.value() * fz2.value() * 1000000;
        if (product < 0) {
            qWarning().noquote()
                << QStringLiteral("generateCompInParams: %1 %2 has zeros of opposite sign, "
                                  "natural frequency sent as 0")
                       .arg(id.toString(), QLatin1String(setName));
            outFnc = 0;
        } else {
            outFnc = std::sqrt(product);
        }
        outQc = outFnc / nonZeroOr((fz1.value() + fz2.value()) * 1000, 1);
    } else {
        outFnc = fnc.value() * 1000;
        outQc = qc.value();
    }
    outK = k.value();
}

// The zeros of one set from a zero-pole-gain result. A quality factor whose
// zeros are not real leaves both at 0.
void zerosFromResult(const SCompensatorId& id, const char* setName, double iirsFnc,
    double iirsQc, const DMTDouble& qc, DMTDouble& fz1, DMTDouble& fz2)
{
    if (qc.value() > 0.5) {
        fz1.setValue(0);
        fz2.setValue(0);
        return;
    }
    const double radicand = 1 - 4 * iirsQc * iirsQc;
    if (radicand < 0) {
        qWarning().noquote()
            << QStringLiteral("parseCompOutParams: %1 %2 quality factor %3 gives no real zeros, "
                              "zeros stored as 0")
                   .arg(id.toString(), QLatin1String(setName))
                   .arg(iirsQc);
        fz1.setValue(0);
        fz2.setValue(0);
        return;
    }
    const double zero1 = 2 * pi * iirsFnc / nonZeroOr(4 * pi * iirsQc * 1000, 1)
        * (1 - std::sqrt(radicand));
    fz1.setValue(zero1);
    fz2.setValue(iirsFnc * iirsFnc / nonZeroOr(zero1 * 1000000, 1));
}

} // namespace

// ---------------------------------------------------------------------------
// Value lists

QList<DMTValue*> MatlabCalculator::inputValues(SCompensatorId id, bool calculate) const
{
    CommonDataModel* m = m_dataModel;
    if (!m)
        return {};
    if (id.kind == SCompensatorId::Frequency) {
        return { &m->PhaseNPhaseCfg, &m->SwitchFreq, &m->IOutMax, &m->DCRTc, &m->DCRDeltaT,
            &m->DCR, &m->CurrentSenseType, &m->CurrentSenseSen };
    }
    CompensatorRecord* r = record(id);
    if (!r || id.index >= m->capacitorList.size())
        return {};
    SCompComp* comp = m->compensatorList.at(id.index);
    CompensatorTargets& t = id.kind == SCompensatorId::Ccm ? comp->ccmTargets : comp->trzTargets;

    QList<DMTValue*> values { &m->CompParamFormat, &m->VIn, &m->VOut, &m->IOut, &m->IOutMin };
    for (CapacitorGroup* group : qAsConst(m->capacitorList.at(id.index)->groupList))
        values << &group->CxTotal << &group->RxTotal;
    values << &m->LOut << &m->DCR << &m->CurrentSenseType << &m->CurrentSenseSen << &m->ROL
           << &m->SwitchFreq << &m->MfrAfeCfgActlOsr << &m->R1Div << &m->CompWithoutR2Div
           << &m->UseR2Div << &m->R2Div << &m->CDiv << &m->VInFbDiv << &m->BaseCompensatorScaler
           << &m->PhaseNPhaseCfg << &m->MfrAfeCfgIsctlGain << &m->MfrAfeCfgIsctlOsr
           << &t.RegTypeRobust << &comp->AvpEnable << &comp->AvpRll;
    if (calculate) {
        values << &t.FNatTyp << &t.FNatTol << &t.FNatRes << &t.DampTyp << &t.DampTol
               << &t.DampRes << &t.DomTyp << &t.DomTol << &t.DomRes << &t.PMmin << &t.GMmin
               << &t.AutoFCross << &t.FCrsTyp << &t.FCross << &t.FCrsTol;
    } else {
        values << &r->KP << &r->KI << &r->KD << &r->FD << &r->FD2 << &r->FNC << &r->QC << &r->K
               << &r->FZ1 << &r->FZ2 << &m->DcmDvoutMaxCot << &m->DcmPwmCotNs
               << &m->DcmAdcmOffset;
        for (DMTDouble* factor : qAsConst(m->kpnlGainFactorList))
            values << factor;
        for (DMTDouble* threshold : qAsConst(m->kpnlThresholdList))
            values << threshold;
        values << &r->KP_2 << &r->KI_2 << &r->KD_2 << &r->FD_2 << &r->FD2_2 << &r->FNC_2
               << &r->QC_2 << &r->K_2 << &r->FZ1_2 << &r->FZ2_2;
    }
    return values;
}

QList<DMTValue*> MatlabCalculator::outputValues(SCompensatorId id, bool calculate) const
{
    CommonDataModel* m = m_dataModel;
    if (!m)
        return {};
    if (id.kind == SCompensatorId::Frequency) {
        return { &m->MfrTimingFreq0, &m->MfrTimingFreq1, &m->MfrTimingFreq2, &m->MfrTimingFreq3,
            &m->MfrTimingFreq4, &m->MfrTimingTuctl0, &m->MfrTimingTuctl1, &m->MfrTimingTuctl2,
            &m->MfrTimingTuctl3, &m->MfrTimingTuctl4, &m->MfrTimingTuctl5, &m->MfrTimingTuctl6,
            &m->MfrAfeCfgActlOsr, &m->MfrAfeCfgActlOsri, &m->MfrAfeCfgIsctlGain,
            &m->MfrAfeCfgIsctlOsr, &m->MfrAfeCfgIsctlOsrs, &m->MfrAfeCfgIsctlOsri,
            &m->MfrIoutRdFactor, &m->IlimitFactor, &m->DutycycleFactor, &m->RestartFactor,
            &m->MfrTimingTuctl7, &m->MfrPwmRestartMask, &m->MfrPwmRestartMask1,
            &m->MfrTimingTuctl8, &m->MfrTimingTuctl9, &m->MfrRealLowerRes, &m->MfrRealTopRes,
            &m->MfrActualIOutMax };
    }
    CompensatorRecord* r = record(id);
    if (!r)
        return {};
    SCompComp* comp = m->compensatorList.at(id.index);
    QList<DMTValue*> values { &r->SwFreq, &r->RegKP, &r->RegKI, &r->RegKD, &r->RegTD1,
        &r->RegTD2, &r->Gain, &r->FCrit, &r->Phase, &r->FCross, &r->RegKP_2, &r->RegKI_2,
        &r->RegKD_2, &r->RegTD1_2, &r->RegTD2_2, &m->MfrPctlDcShift, &m->MfrPctlDimode,
        &m->MfrVinffNom, &m->MfrVinffK, &m->MfrPwmCotNs, &m->MfrDcmPwmCot, &m->MfrDcmOffset,
        &m->MfrAdcmDcmOffset, &m->MfrDcmDcotBlk, &m->MfrPrebiasSlope, &m->MfrVtscalf,
        &comp->MfrAvpRll };
    if (calculate) {
        values << &r->KP << &r->KI << &r->KD << &r->FD << &r->FD2 << &r->FNC << &r->QC << &r->K
               << &r->FZ1 << &r->FZ2;
    }
    return values;
}

// ---------------------------------------------------------------------------
// Input records

Matlab::FreqInParams MatlabCalculator::generateFreqInParams(SCompensatorId id) const
{
    Matlab::FreqInParams in;
    Matlab::setName(in.name, id.toString());
    const CommonDataModel* m = m_dataModel;
    if (!m)
        return in;
    const DeviceFacts facts = currentDeviceFacts();
    const double frequency = m->SwitchFreq.value();
    double current = m->IOutMax.value();
    if (facts.isRD51xx && current < 60 && frequency == 800000)
        current = qMin(current, 41.0);

    in.phaseCount = facts.phaseCount;
    in.SWFREQ = frequency;
    in.IMAX = current * (1 + m->DCRTc.value() / 1000000 * m->DCRDeltaT.value());
    in.DCR = m->CurrentSenseSen.value() / 1000;
    in.NPHASE = phasesInUse(*m, facts);
    in.imonEnabled = m->CurrentSenseType.value() != 0;
    in.currentSenseType = int(m->CurrentSenseType.value());
    return in;
}

Matlab::CompInParams MatlabCalculator::generateCompInParams(
    SCompensatorId id, bool calculate, bool showGraphs) const
{
    Matlab::CompInParams in;
    const CommonDataModel* m = m_dataModel;
    CompensatorRecord* r = record(id);
    const bool ccm = id.kind == SCompensatorId::Ccm;
    const SCompComp* comp = r ? m->compensatorList.at(id.index) : nullptr;
    const bool avpOn = ccm && comp && comp->AvpEnable.value();
    Matlab::setName(in.name,
        QStringLiteral("%1_%2_%3")
            .arg(id.toString(), calculate ? QStringLiteral("calculate") : QStringLiteral("analyze"),
                avpOn ? QStringLiteral("avpOn") : QStringLiteral("avpOff")));
    if (!r || id.index >= m->capacitorList.size())
        return in;
    const CompensatorTargets& t = ccm ? comp->ccmTargets : comp->trzTargets;
    const SCompCap* capacitors = m->capacitorList.at(id.index);
    const DeviceFacts facts = currentDeviceFacts();

    in.phaseCount = facts.phaseCount;
    in.calculate = calculate;
    in.zeroPoleGain = m->CompParamFormat.value() == 1;
    in.regTypeRobust = t.RegTypeRobust.value();
    in.avpEnable = avpOn;
    in.avpOn = avpOn;
    in.errorCheckers = facts.deviceType == 5 && m->CompErrorCheckers.value();
    in.calcCbcCoeff = facts.deviceType == 5 && m->CalcCbcCoeff.value();
    in.showGraphs = showGraphs;
    in.imonEnabled = m->CurrentSenseType.value() != 0;
    in.NPHASE = phasesInUse(*m, facts);
    in.fourPhaseCcm = in.NPHASE == 4 && ccm;

    in.VIN = m->VIn.value();
    in.VOUT = m->VOut.value();
    in.IOUT = m->IOutMin.value();
    double* const cout[] = { &in.COUT1, &in.COUT2, &in.COUT3 };
    double* const esr[] = { &in.ESR1, &in.ESR2, &in.ESR3 };
    for (int g = 0; g < 3 && g < capacitors->groupList.size(); ++g) {
        *cout[g] = capacitors->groupList.at(g)->CxTotal.value() / 1000000;
        *esr[g] = capacitors->groupList.at(g)->RxTotal.value() / 1000000;
    }
    in.LOUT = m->LOut.value() / 1000000000;
    in.DCR = (m->DCR.value() + m->ROL.value()) / 1000;
    in.SWFREQ = m->SwitchFreq.value();
    in.ADCBIN = 0.0015;
    in.OVERSAMPLE_RATE = m->MfrAfeCfgActlOsr.value() + 1;
    in.R1DIV = m->R1Div.value();
    in.R2DIV = m->UseR2Div.value() && !m->CompWithoutR2Div.value() ? m->R2Div.value() : 1e200;
    in.CDIV = m->CDiv.value() / 1000000000000;
    in.VOUT_RAMP = m->TmOnRise.value() / 1000;
    in.VIN_SCALE = m->R1VIn.value() / nonZeroOr(m->R2VIn.value(), 1);
    in.RTUNE = m->BaseCompensatorScaler.value();
    in.scaleFactor = m->BaseCompensatorScaler.value();
    in.RLL = ccm ? comp->AvpRll.value() : 0;
    double* const gainFactors[] = { &in.IIRS_KPNL0_GF, &in.IIRS_KPNL1_GF, &in.IIRS_KPNL2_GF,
        &in.IIRS_KPNL3_GF };
    double* const thresholds[] = { &in.IIRS_KPNL0_TH, &in.IIRS_KPNL1_TH, &in.IIRS_KPNL2_TH,
        &in.IIRS_KPNL3_TH };
    for (int n = 0; n < 4; ++n) {
        if (n < m->kpnlGainFactorList.size())
            *gainFactors[n] = m->kpnlGainFactorList.at(n)->value();
        if (n < m->kpnlThresholdList.size())
            *thresholds[n] = m->kpnlThresholdList.at(n)->value();
    }
    in.MFR_AFE_ISCTL_GAIN = m->MfrAfeCfgIsctlGain.value();
    in.MFR_AFE_ISCTL_OSR = m->MfrAfeCfgIsctlOsr.value();
    in.CBC_PM = m->CbcPm.value();
    in.CBC_BW = (t.AutoFCross.value() ? m->CbcBw.value() : t.FCross.value()) * 1000;
    in.ROL = m->ROL.value() / 1000;
    in.DCRE = m->CurrentSenseSen.value() / 1000;
    in.currentSenseType = int(m->CurrentSenseType.value());

    if (calculate) {
        const bool automatic = t.AutoFCross.value();
        in.WN_MIN = automatic ? t.WnMin.value() * 2 * pi * 1000 : t.FCross.value() * 1000;
        in.WN_MAX = automatic ? t.WnMax.value() * 2 * pi * 1000 : t.FCross.value() * 1000;
        in.WN_RES = t.WnRes.value();
        in.WC0_MIN = t.Wc0Min.value();
        in.WC0_MAX = t.Wc0Max.value();
        in.WC0_RES = t.Wc0Res.value();
        in.PM_MIN = t.PMmin.value();
        in.GM_MIN = t.GMmin.value();
        in.PM_MAX = t.PMmin.value();
        in.PM_RES = t.PMRes.value();
        return in;
    }

    if (in.zeroPoleGain) {
        zeroPoleGainInput(id, "first set", r->QC, r->FZ1, r->FZ2, r->FNC, r->K, in.IIRS_FNC,
            in.IIRS_QC, in.IIRS_K);
        zeroPoleGainInput(id, "second set", r->QC_2, r->FZ1_2, r->FZ2_2, r->FNC_2, r->K_2,
            in.IIRS_FNC_NP, in.IIRS_QC_NP, in.IIRS_K_NP);
    } else {
        in.IIRS_KP = r->KP.value();
        in.IIRS_KI = r->KI.value();
        in.IIRS_KD = r->KD.value();
        in.IIRS_KP_NP = r->KP_2.value();
        in.IIRS_KI_NP = r->KI_2.value();
        in.IIRS_KD_NP = r->KD_2.value();
    }
    in.IIRS_FD1 = r->FD.value();
    in.IIRS_FD2 = r->FD2.value();
    in.IIRS_FD1_NP = r->FD_2.value();
    in.IIRS_FD2_NP = r->FD2_2.value();
    in.DVOUT_MAX_COT = m->DcmDvoutMaxCot.value();
    in.PWM_COT_NS = m->DcmPwmCotNs.value();
    in.DCM_OFFSET = m->DcmAdcmOffset.value();

    const double s = m->BaseCompensatorScaler.value();
    if (s != 1 && !ccm && !in.zeroPoleGain) {
        in.scaled = true;
        qDebug().noquote() << QStringLiteral("generateCompInParams: scaling compensators by %1")
                                  .arg(QString::number(s, 'g'));
        const double root = std::sqrt(s);
        in.COUT1 *= s;
        in.COUT2 *= s;
        in.COUT3 *= s;
        in.IIRS_KP *= s;
        in.IIRS_KD *= s;
        in.IIRS_KP_NP *= s;
        in.IIRS_KD_NP *= s;
        in.IIRS_KI *= root;
        in.IIRS_KI_NP *= root;
        in.ESR1 *= 1 / s;
        in.ESR2 *= 1 / s;
        in.ESR3 *= 1 / s;
    }
    return in;
}

// ---------------------------------------------------------------------------
// Results

void MatlabCalculator::parseFreqOutParams(
    SCompensatorId id, const Matlab::FreqInParams& in, const Matlab::FreqOutParams& out)
{
    Q_UNUSED(id)
    CommonDataModel* m = m_dataModel;
    if (!m)
        return;
    m->MfrTimingFreq0.setValue(out.MFR_TIMING_FREQ0);
    m->MfrTimingFreq1.setValue(out.MFR_TIMING_FREQ1);
    m->MfrTimingFreq2.setValue(out.MFR_TIMING_FREQ2);
    m->MfrTimingFreq3.setValue(out.MFR_TIMING_FREQ3);
    m->MfrTimingFreq4.setValue(out.MFR_TIMING_FREQ4);
    m->MfrTimingTuctl0.setValue(out.MFR_TIMING_TUCTL0);
    m->MfrTimingTuctl1.setValue(out.MFR_TIMING_TUCTL1);
    m->MfrTimingTuctl2.setValue(out.MFR_TIMING_TUCTL2);
    m->MfrTimingTuctl3.setValue(out.MFR_TIMING_TUCTL3);
    m->MfrTimingTuctl4.setValue(out.MFR_TIMING_TUCTL4);
    m->MfrTimingTuctl5.setValue(out.MFR_TIMING_TUCTL5);
    m->MfrTimingTuctl6.setValue(out.MFR_TIMING_TUCTL6);
    m->MfrAfeCfgActlOsr.setValue(out.MFR_AFE_CFG_ACTL_OSR);
    m->MfrAfeCfgActlOsri.setValue(out.MFR_AFE_CFG_ACTL_OSRI);
    m->MfrAfeCfgIsctlGain.setValue(out.MFR_AFE_CFG_ISCTL_GAIN);
    m->MfrAfeCfgIsctlOsr.setValue(out.MFR_AFE_CFG_ISCTL_OSR);
    m->MfrAfeCfgIsctlOsrs.setValue(out.MFR_AFE_CFG_ISCTL_OSRS);
    m->MfrAfeCfgIsctlOsri.setValue(out.MFR_AFE_CFG_ISCTL_OSRI);
    m->MfrIoutRdFactor.setValue(out.MFR_IOUT_RD_FACTOR);
    m->IlimitFactor.setValue(out.ILIMIT_FACTOR);
    m->DutycycleFactor.setValue(out.DUTYCYCLE_FACTOR);
    m->RestartFactor.setValue(out.RESTART_FACTOR);
    m->MfrTimingTuctl7.setValue(out.MFR_TIMING_TUCTL7);
    m->MfrPwmRestartMask.setValue(out.PWM_RESTART_MASK);
    m->MfrPwmRestartMask1.setValue(out.PWM_RESTART_MASK1);
    m->MfrTimingTuctl8.setValue(out.MFR_TIMING_TUCTL8);
    m->MfrTimingTuctl9.setValue(out.MFR_TIMING_TUCTL9);
    m->MfrRealLowerRes.setValue(out.REAL_LOWER_RES);
    m->MfrRealTopRes.setValue(out.REAL_TOP_RES);
    m->MfrActualIOutMax.setValue(out.ACTUAL_IOUT_MAX / 1.2);

    if (in.phaseCount == 2 && in.SWFREQ == 800000) {
        qDebug().noquote() << QStringLiteral(
            "parseFreqOutParams: moving the AOC slot timing for dual phase at 800 kHz");
        m->MfrTimingTuctl6.setValue(262172);
    }
    if (m->deviceType() == 4)
        m->MfrActualIOutMax.setValue(in.IMAX);
}

void MatlabCalculator::parseCompOutParams(SCompensatorId id, const Matlab::CompInParams& in,
    const Matlab::CompOutParams& out, bool calculate)
{
    Q_UNUSED(calculate)
    CommonDataModel* m = m_dataModel;
    CompensatorRecord* r = record(id);
    if (!r)
        return;
    const double format = m->CompParamFormat.value();

    if (in.scaled) {
        qDebug().noquote() << QStringLiteral(
            "parseCompOutParams: reading scaled results, keeping originals intact");
        r->Scaler.setValue(in.scaleFactor);
        r->ScaledRegKP.setValue(out.IIR_KP);
        r->ScaledRegKI.setValue(out.IIR_KI);
        r->ScaledRegKD.setValue(out.IIR_KD);
        r->ScaledRegTD1.setValue(out.IIR_TD1);
        r->ScaledRegTD2.setValue(out.IIR_TD2);
        r->ScaledRegKP_2.setValue(out.IIR_KP_NP);
        r->ScaledRegKI_2.setValue(out.IIR_KI_NP);
        r->ScaledRegKD_2.setValue(out.IIR_KD_NP);
        r->ScaledRegTD1_2.setValue(out.IIR_TD1_NP);
        r->ScaledRegTD2_2.setValue(out.IIR_TD2_NP);
        return;
    }

    qDebug().noquote() << QStringLiteral(
        "parseCompOutParams: reading non-scaled results into original fields");
    r->SwFreq.setValue(in.SWFREQ);
    r->Gain.setValue(out.GAINMARGIN);
    r->FCrit.setValue(out.GMFREQ / (2 * pi));
    r->Phase.setValue(out.PHASEMARGIN);
    r->FCross.setValue(out.CROSSFREQ / (2 * pi));
    r->RegKP.setValue(out.IIR_KP);
    r->RegKI.setValue(out.IIR_KI);
    r->RegKD.setValue(out.IIR_KD);
    r->RegTD1.setValue(out.IIR_TD1);
    r->RegTD2.setValue(out.IIR_TD2);
    r->RegKpnl0.setValue(out.IIR_KPNL0);
    r->RegKpnl1.setValue(out.IIR_KPNL1);
    r->RegKpnl2.setValue(out.IIR_KPNL2);
    r->RegKpnl3.setValue(out.IIR_KPNL3);
    r->RegKP_2.setValue(out.IIR_KP_NP);
    r->RegKI_2.setValue(out.IIR_KI_NP);
    r->RegKD_2.setValue(out.IIR_KD_NP);
    r->RegTD1_2.setValue(out.IIR_TD1_NP);
    r->RegTD2_2.setValue(out.IIR_TD2_NP);
    r->RegKpnlm0.setValue(out.IIR_KPNL0_NP);
    r->RegKpnlm1.setValue(out.IIR_KPNL1_NP);
    r->RegKpnlm2.setValue(out.IIR_KPNL2_NP);
    r->RegKpnlm3.setValue(out.IIR_KPNL3_NP);

    if (format == 1) {
        r->FNC.setValue(out.IIRS_FNC / 1000);
        r->QC.setValue(out.IIRS_QC);
        r->K.setValue(out.IIRS_K);
        zerosFromResult(id, "first set", out.IIRS_FNC, out.IIRS_QC, r->QC, r->FZ1, r->FZ2);
        r->FD.setValue(out.IIRS_FD1);
        r->FD2.setValue(out.IIRS_FD2);
        r->FNC_2.setValue(out.IIRS_FNC_NP / 1000);
        r->QC_2.setValue(out.IIRS_QC_NP);
        r->K_2.setValue(out.IIRS_K_NP);
        zerosFromResult(
            id, "second set", out.IIRS_FNC_NP, out.IIRS_QC_NP, r->QC_2, r->FZ1_2, r->FZ2_2);
        r->FD_2.setValue(out.IIRS_FD1_NP);
        r->FD2_2.setValue(out.IIRS_FD2_NP);
        r->zpgToPid();
    } else {
        r->KP.setValue(out.IIRS_KP);
        r->KI.setValue(out.IIRS_KI);
        r->KD.setValue(out.IIRS_KD);
        r->FD.setValue(out.IIRS_FD1);
        r->FD2.setValue(out.IIRS_FD2);
        r->KP_2.setValue(out.IIRS_KP_NP);
        r->KI_2.setValue(out.IIRS_KI_NP);
        r->KD_2.setValue(out.IIRS_KD_NP);
        r->FD_2.setValue(out.IIRS_FD1_NP);
        r->FD2_2.setValue(out.IIRS_FD2_NP);
        r->pidToZpg();
    }

    const bool ccm = id.kind == SCompensatorId::Ccm;
    if (ccm && m->isFirstUsedComp(id.index)) {
        qDebug().noquote() << QStringLiteral("Copying %1 compensator output results to shared fields")
                                  .arg(id.toString());
        m->MfrPctlDcShift.setValue(out.PCTL_DCSHIFT);
        m->MfrPctlDimode.setValue(out.PCTL_DIMODE);
        m->MfrVinffNom.setValue(out.MFR_VINFF_NOM);
        m->MfrVinffK.setValue(out.MFR_VINFF_K);
        m->MfrPwmCotNs.setValue(out.PWM_COT_NS);
        m->MfrDcmPwmCot.setValue(out.MFR_DCM_PWM_COT);
        m->MfrAdcmDcmOffset.setValue(out.MFR_ADCM_DCM_OFFSET);
        m->MfrDcmDcotBlk.setValue(out.MFR_DCM_DCOT_BLK);
        m->MfrPrebiasSlope.setValue(out.PREBIAS_SLOPE);
        m->MfrVtscalf.setValue(out.MFR_VTSCALF);
        m->CurrentBalanceGainCoeff.setValue(out.CBCGC);
        m->CurrentBalanceKa1.setValue(out.CBKA1);
        m->CurrentBalanceKa2.setValue(out.CBKA2);
        m->CurrentBalanceKb1.setValue(out.CBKB1);
        m->CurrentBalanceKb2.setValue(out.CBKB2);
    }
    if (ccm)
        m->compensatorList.at(id.index)->MfrAvpRll.setValue(out.AVPRLL);
}

// ---------------------------------------------------------------------------
// Input checks and the change log

bool MatlabCalculator::areInputsValid(SCompensatorId id, const QList<DMTValue*>& values) const
{
    for (const DMTValue* value : values) {
        if (value->state() == DMTValue::ERROR) {
            qDebug().noquote() << QStringLiteral("MatlabCalculator: invalid value detected for %1 in field %2")
                                      .arg(id.toString(), value->abbrev());
            return false;
        }
    }
    return true;
}

bool MatlabCalculator::areInputsDifferent(
    SCompensatorId id, const QList<DMTValue*>& values, QMap<DMTValue*, QString>& saved) const
{
    for (DMTValue* value : values) {
        const QString old = saved[value];
        const QString now = valueText(value);
        if (old == now)
            continue;
        if (qobject_cast<const DMTDouble*>(value)) {
            bool oldIsNumber = false;
            bool nowIsNumber = false;
            const double before = old.toDouble(&oldIsNumber);
            const double after = now.toDouble(&nowIsNumber);
            if (oldIsNumber && nowIsNumber && before != 0 && after != 0
                && std::abs((before - after) / before * 100) <= 0.25)
                continue;
        }
        qDebug().noquote()
            << QStringLiteral("MatlabCalculator: inputs for %1 differ in field %2 (old=%3, new=%4)")
                   .arg(id.toString(), value->abbrev(), old, now);
        return true;
    }
    return false;
}

void MatlabCalculator::saveParams(SCompensatorId id, bool inputs, const QList<DMTValue*>& values,
    QMap<DMTValue*, QString>& saved) const
{
    QString text = QStringLiteral("--- Matlab %1 Calculation for %2 ---\n")
                       .arg(id.kind == SCompensatorId::Frequency
                               ? QStringLiteral("Frequency Configuration Mode")
                               : QStringLiteral("Compensation Mode"),
                           id.toString());
    bool changed = false;
    const QString direction = inputs ? QStringLiteral("Input") : QStringLiteral("Output");
    for (DMTValue* value : values) {
        const QString now = valueText(value);
        QString& old = saved[value];
        if (now == old)
            continue;
        if (!old.isEmpty()) {
            text += QStringLiteral("  %1 %2 changed from %3 to %4\n")
                        .arg(direction, value->abbrev(), old, now);
            changed = true;
        }
        old = now;
    }
    if (changed)
        qDebug().noquote() << text;
}

QString MatlabCalculator::valueText(const QObject* value)
{
    if (const auto* number = qobject_cast<const DMTDouble*>(value))
        return number->format(true, 0);
    if (const auto* other = qobject_cast<const DMTValue*>(value))
        return other->toString();
    return QString();
}
