// The five compensator sections of a Belvanta OTP map read back into the
// parameter model, and on a device read-back their PID values.

#include "BelvantaDataModel.h"
#include "BelvantaOtpConversions.h"
#include "BelvantaOtpMap.h"
#include "ControlWords.h"

#include <QDebug>

#include <cmath>
#include <limits>

using namespace belvanta;

namespace {

constexpr double kPi = 3.141592653589793;

// The switches of a compensator section, steady-state scaling (0) and
// non-linear gain (1): bits 14-15 of TD2_S2 from RevB 0.9.6.0, bits 10-11
// of KPNL_3 from RevB 0.9.3.0; older images keep none.
bool compensatorFlag(const SBelvantaCompOtp& r, const QString& revision, int flag)
{
    if (from(revision, "RevB 0.9.6.0"))
        return bit(r.IIR_COEFF_TD2_S2.value(), 14 + flag);
    if (from(revision, "RevB 0.9.3.0"))
        return bit(r.IIR_COEFF_KPNL_3.value(), 10 + flag);
    return false;
}

// PID values of one set from its register-format words.
struct SPid {
    double kp;
    double ki;
    double fd;
    int rawKd;
};

QString readbackMessage(const char* kind, int index, double fsw, double kcor, double dimode,
    int tdSz, const int raw[4], const CompensatorRecord& r)
{
    auto g = [](double x) { return QString::number(x, 'g', 6); };
    return QStringLiteral("\nDebugging readback calculations for %1 compensator %2\n")
               .arg(QLatin1String(kind))
               .arg(index)
        + QStringLiteral("    fs     = %1\n").arg(g(kLoopSampleRate))
        + QStringLiteral("    fsw    = %1\n").arg(g(fsw))
        + QStringLiteral("    kcor   = %1\n").arg(g(kcor))
        + QStringLiteral("    dimode = %1\n").arg(g(dimode))
        + QStringLiteral("    kiSz   = %1\n").arg(10)
        + QStringLiteral("    tdSz   = %1\n").arg(tdSz) + QStringLiteral("--\n")
        + QStringLiteral("    iirKp  = %1\n").arg(raw[0])
        + QStringLiteral("    iirKi  = %1\n").arg(raw[1])
        + QStringLiteral("    iirKd  = %1\n").arg(raw[2])
        + QStringLiteral("    iirTd  = %1\n").arg(raw[3]) + QStringLiteral("--\n")
        + QStringLiteral("    Kp     = %1\n").arg(g(r.KP.value()))
        + QStringLiteral("    Ki     = %1\n").arg(g(r.KI.value()))
        + QStringLiteral("    Kd     = %1\n").arg(g(r.KD.value()))
        + QStringLiteral("    Fd     = %1\n").arg(g(r.FD.value())) + QStringLiteral("--\n")
        + QStringLiteral("    FNC    = %1\n").arg(g(r.FNC.value()))
        + QStringLiteral("    QC     = %1\n").arg(g(r.QC.value()))
        + QStringLiteral("    K      = %1\n").arg(g(r.K.value()))
        + QStringLiteral("    FZ1    = %1\n").arg(g(r.FZ1.value()))
        + QStringLiteral("    FZ2    = %1\n").arg(g(r.FZ2.value()));
}

} // namespace

void BelvantaOtpMap::interpretCompensators(BelvantaDataModel& m, const SBelvantaReadContext& c)
{
    const int thresholdShift = from(c.revision, "RevB 0.9.6.0") ? 8 : 20;

    for (int i = 0; i < CommonDataModel::compensatorCount() && i < compensatorList.size(); ++i) {
        const SBelvantaCompOtp& r = *compensatorList.at(i);
        // Compensators 1 to 4 carry a header; without it the section is empty.
        if (i > 0 && !bit(r.HEADER.value(), 0))
            continue;
        SCompComp& comp = *m.compensatorList.at(i);
        CompensatorRecord& ccm = comp.ccmRecord;
        CompensatorRecord& trz = comp.trzRecord;

        ccm.RegKP.setValue(r.IIR_COEFF_KP_S1.value());
        ccm.RegKI.setValue(r.IIR_COEFF_KI_S1.value());
        ccm.RegKD.setValue(r.IIR_COEFF_KD_S1.value());
        ccm.RegTD1.setValue(r.IIR_COEFF_TD1_S1.value());
        ccm.RegTD2.setValue(r.IIR_COEFF_TD2_S1.value());
        trz.RegKP.setValue(r.IIR_COEFF_KP_T1.value());
        trz.RegKI.setValue(r.IIR_COEFF_KI_T1.value());
        trz.RegKD.setValue(r.IIR_COEFF_KD_T1.value());
        trz.RegTD1.setValue(r.IIR_COEFF_TD1_T1.value());
        trz.RegTD2.setValue(r.IIR_COEFF_TD2_T1.value());
        ccm.RegKP_2.setValue(r.IIR_COEFF_KP_S2.value());
        ccm.RegKI_2.setValue(r.IIR_COEFF_KI_S2.value());
        ccm.RegKD_2.setValue(r.IIR_COEFF_KD_S2.value());
        ccm.RegTD1_2.setValue(r.IIR_COEFF_TD1_S2.value());
        // From RevB 0.9.6.0 the word's top bits are the switches, not TD2.
        const int td2 = r.IIR_COEFF_TD2_S2.value();
        ccm.RegTD2_2.setValue(from(c.revision, "RevB 0.9.6.0") ? bits(td2, 13, 0) : td2);
        trz.RegKP_2.setValue(r.IIR_COEFF_KP_T2.value());
        trz.RegKI_2.setValue(r.IIR_COEFF_KI_T2.value());
        trz.RegKD_2.setValue(r.IIR_COEFF_KD_T2.value());
        trz.RegTD1_2.setValue(r.IIR_COEFF_TD1_T2.value());
        trz.RegTD2_2.setValue(r.IIR_COEFF_TD2_T2.value());

        const int tsc = r.TRANS_CFG_TSC.value();
        setField(comp.TrzDetect, tsc, 6, 0);
        setField(m.MfrTransCfgTscRtcm, tsc, 7, 7);
        m.MfrTransCfgTscTrsd.setValue(dec(bits(tsc, 14, 8), 1, 6));
        setField(m.MfrTransCfgTscRtdm, tsc, 15, 15);
        setField(m.MfrTransCfgTscAtsc, tsc, 22, 16);
        setField(m.MfrTransCfgTscAtcm, tsc, 23, 23);
        setField(m.MfrTransCfgTscAtsd, tsc, 30, 24);
        setField(m.MfrTransCfgTscAtdm, tsc, 31, 31);

        // Non-linear gain: steps that differ from the transient KP.
        if (c.phaseCount > 1)
            setField(m.PhasePhmodeCfg, MFR_VRC_PHCTL.value(), 2, 0);
        const double base = m.PhasePhmodeCfg.value() == 5 ? trz.RegKP_2.value() : trz.RegKP.value();
        // A linear step holds the base as its byte holds it: a base above
        // 255 is written as 255. Where the image keeps the switch, it counts.
        const int linearStep = U(base, 8);
        int gains[4];
        bool nonLinear = compensatorFlag(r, c.revision, 1);
        bool anyGain = false;
        for (int k = 0; k < 4; ++k) {
            gains[k] = bits(r.kpnlValues.at(k)->value(), 7, 0);
            nonLinear = nonLinear || gains[k] != linearStep;
            anyGain = anyGain || gains[k] != 0;
        }
        comp.NLPEnable.setValue(nonLinear);
        if (from(c.revision, "RevB 0.9.3.0"))
            comp.SSScaling.setValue(compensatorFlag(r, c.revision, 0));
        // Compensator 0 is written whole, also without coefficients: gain
        // steps of 0 on a transient KP of 0 hold no gain factor, so the
        // model keeps its own. Elsewhere a base of 0 gives factors of 1.
        const bool gainsCarried = i > 0 || base != 0 || anyGain;
        for (int k = 0; k < m.kpnlGainFactorList.size() && k < 4; ++k) {
            if (comp.NLPEnable.value() && gainsCarried)
                m.kpnlGainFactorList.at(k)->setValue(base == 0 ? 1 : gains[k] / base);
            if (k < m.kpnlThresholdList.size())
                setField(*m.kpnlThresholdList.at(k), r.kpnlValues.at(k)->value(),
                    thresholdShift + 7, thresholdShift);
        }

        setField(m.MfrTransCfgSsc, r.TRANS_CFG_SSC.value(), 7, 0);
        const int restart = r.PWM_RESTART.value();
        comp.ATREnable.setValue(restart != 0xFFFF);
        if (comp.ATREnable.value())
            setNumber(comp.ATRThresh, dec(restart, 16) * 100 / m.RestartFactor.value());
        m.MfrPrebiasSlope.setValue(r.PREBIAS_SLOPE.value());
        m.MfrIirSatIntmin.setValue(dec(r.IIR_SAT_INTMIN.value(), 21));
        m.MfrIirSatIntmax.setValue(dec(r.IIR_SAT_INTMAX.value(), 21));
        // An image made from a device's registers does not carry this word
        // (no register holds it): the saturation is then not known, not 0.
        if (r.PWM_MDC.isSet()) {
            const int mdc = r.PWM_MDC.value();
            setNumber(m.MinDutyCycle, bits(mdc, 15, 0) * 100.0 / m.DutycycleFactor.value());
            setNumber(m.MaxDutyCycle, bits(mdc, 31, 16) * 100.0 / m.DutycycleFactor.value());
        }

        // Limits: the most negative and the largest code mean off.
        const int delmt = r.DELMT.value();
        m.IOutRvrsOCEnable.setValue(bits(delmt, 13, 0) != 0x2000);
        if (m.IOutRvrsOCEnable.value())
            setNumber(m.IOutRvrsOC, sdec(bits(delmt, 13, 0), 6, 7) / c.currentScale);
        m.MfrDelmtLseSync.setValue(bit(delmt, 14));
        m.MfrDelmtLseSign.setValue(bit(delmt, 15));
        comp.BrkEnable.setValue(bits(delmt, 29, 16) != 0x1FFF);
        if (comp.BrkEnable.value())
            setNumber(comp.BrkForced, sdec(bits(delmt, 29, 16), 6, 7) / c.currentScale);
        m.MfrPwmRestartMask.setValue(dec(r.PWM_RESTART_MASK.value(), 14));

        ControlWords::readPctl(m, 0, r.PCTL.value());
        const int ictl = r.ICTL.value();
        setField(m.MfrIctlTsel, ictl, 3, 0);
        setField(m.MfrIctlFrbit, ictl, 5, 4);
        setField(m.MfrIctlMode, ictl, 9, 8);
        m.MfrIctlIsatMinIen.setValue(bit(ictl, 16));
        m.MfrIctlIsatMaxIen.setValue(bit(ictl, 17));
        m.MfrIctlSsen.setValue(bit(ictl, 20));
        m.MfrIctlDcmtrig.setValue(bit(ictl, 21));
        m.MfrIctlDcmtrigpnd.setValue(bit(ictl, 22));
        m.DcmIctlHwDcmEn.setValue(bit(ictl, 23));
        m.DcmIctlHwDcmSw.setValue(bit(ictl, 24));
        ControlWords::readPctl(m, 1, r.PCTL_1.value());
    }
}

void BelvantaOtpMap::readBackCompensators(BelvantaDataModel& m, const SBelvantaReadContext& c)
{
    const double fsw = m.SwitchFreq.value();
    const double dimode = m.MfrPctlDimode.value();
    const bool revB = c.revision.startsWith(QLatin1String("RevB"));
    // Without a switching frequency no coefficient converts.
    double kcor
        = revB ? 9216000 / fsw : std::pow(2.0, 5 - dimode) * 6144000000.0 * 1.5 * 0.001 / fsw;
    if (!(fsw > 0))
        kcor = std::numeric_limits<double>::quiet_NaN();
    const int tdSz = revB ? 12 : 8;

    for (int i = 0; i < CommonDataModel::compensatorCount() && i < compensatorList.size(); ++i) {
        const SBelvantaCompOtp& r = *compensatorList.at(i);
        CompensatorRecord& ccm = m.compensatorList.at(i)->ccmRecord;
        CompensatorRecord& trz = m.compensatorList.at(i)->trzRecord;

        if (r.IIR_COEFF_KP_S1.value() != 0 || r.IIR_COEFF_KP_T1.value() != 0) {
            auto kp = [kcor](const OtpValue& w) { return w.value() / kcor; };
            auto ki = [kcor, fsw](const OtpValue& w) {
                return w.value() * (kLoopSampleRate / fsw) / (kcor * 1024);
            };
            auto fd = [tdSz](const OtpValue& w) {
                return std::abs(std::log(w.value() / std::ldexp(1.0, tdSz))) * kLoopSampleRate
                    / (2 * kPi);
            };
            auto kd = [kcor](const OtpValue& w, double fdHz) {
                const double x = 2 * kPi * fdHz / kLoopSampleRate;
                return (w.value() / kcor) * x / (1 - std::exp(-x));
            };
            setNumber(ccm.KP, kp(r.IIR_COEFF_KP_S1));
            setNumber(trz.KP, kp(r.IIR_COEFF_KP_T1));
            setNumber(ccm.KI, ki(r.IIR_COEFF_KI_S1));
            setNumber(trz.KI, ki(r.IIR_COEFF_KI_T1));
            setNumber(ccm.FD, fd(r.IIR_COEFF_TD1_S1));
            setNumber(trz.FD, fd(r.IIR_COEFF_TD1_T1));
            setNumber(ccm.KD, kd(r.IIR_COEFF_KD_S1, ccm.FD.value()));
            setNumber(trz.KD, kd(r.IIR_COEFF_KD_T1, trz.FD.value()));
            if (m.CompParamFormat.value() == 1) {
                setNumber(ccm.SwFreq, fsw);
                setNumber(trz.SwFreq, fsw);
                ccm.pidToZpg();
                trz.pidToZpg();
            } else {
                ccm.clearZeroPoleGain();
                trz.clearZeroPoleGain();
            }
        } else {
            ccm.clearPid();
            trz.clearPid();
            ccm.clearZeroPoleGain();
            trz.clearZeroPoleGain();
        }

        const int ccmRaw[4] = { r.IIR_COEFF_KP_S1.value(), r.IIR_COEFF_KI_S1.value(),
            r.IIR_COEFF_KD_S1.value(), r.IIR_COEFF_TD1_S1.value() };
        const int trzRaw[4] = { r.IIR_COEFF_KP_T1.value(), r.IIR_COEFF_KI_T1.value(),
            r.IIR_COEFF_KD_T1.value(), r.IIR_COEFF_TD1_T1.value() };
        qDebug().noquote() << readbackMessage("Ccm", i, fsw, kcor, dimode, tdSz, ccmRaw, ccm);
        qDebug().noquote() << readbackMessage("Trz", i, fsw, kcor, dimode, tdSz, trzRaw, trz);
    }
}
