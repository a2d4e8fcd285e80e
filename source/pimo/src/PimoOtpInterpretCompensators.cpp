// The five compensators of a Pimo OTP map read back into the parameter
// model, and after an OTP read-back their PID and zero-pole-gain forms
// reconstructed from the register values.

#include "ControlWords.h"
#include "PimoOtpRead.h"

#include <QDebug>

#include <cmath>

namespace PimoOtpRead {

namespace {

constexpr double loopRate = 16000000.0;
constexpr double twoPi = 6.283185307179586;
// loopRate / twoPi.
constexpr double loopRateOverTwoPi = 2546479.0894703255;

struct SCoefficientWords {
    OtpValue SOtpCompensator::*kp;
    OtpValue SOtpCompensator::*ki;
    OtpValue SOtpCompensator::*kd;
    OtpValue SOtpCompensator::*td;
};

// Register-format coefficients of a record from one set of words.
void readRegisterSet(CompensatorRecord& record, const SOtpCompensator& o,
    const SCoefficientWords& words, bool second)
{
    (second ? record.RegKP_2 : record.RegKP).setValue(raw(o.*words.kp));
    (second ? record.RegKI_2 : record.RegKI).setValue(raw(o.*words.ki));
    (second ? record.RegKD_2 : record.RegKD).setValue(raw(o.*words.kd));
    (second ? record.RegTD1_2 : record.RegTD1).setValue(raw(o.*words.td));
}

const SCoefficientWords s1 = { &SOtpCompensator::IIR_COEFF_KP_S1, &SOtpCompensator::IIR_COEFF_KI_S1,
    &SOtpCompensator::IIR_COEFF_KD_S1, &SOtpCompensator::IIR_COEFF_TD_S1 };
const SCoefficientWords t1 = { &SOtpCompensator::IIR_COEFF_KP_T1, &SOtpCompensator::IIR_COEFF_KI_T1,
    &SOtpCompensator::IIR_COEFF_KD_T1, &SOtpCompensator::IIR_COEFF_TD_T1 };
const SCoefficientWords s2 = { &SOtpCompensator::IIR_COEFF_KP_S2, &SOtpCompensator::IIR_COEFF_KI_S2,
    &SOtpCompensator::IIR_COEFF_KD_S2, &SOtpCompensator::IIR_COEFF_TD_S2 };
const SCoefficientWords t2 = { &SOtpCompensator::IIR_COEFF_KP_T2, &SOtpCompensator::IIR_COEFF_KI_T2,
    &SOtpCompensator::IIR_COEFF_KD_T2, &SOtpCompensator::IIR_COEFF_TD_T2 };

void setBits(DMTDouble& value, int word, int hi, int lo)
{
    value.setValue(bits(word, hi, lo));
}

// The control words that every compensator shares in the model.
void readControlWords(SRun& run, const SOtpCompensator& o, SCompComp& s)
{
    PimoDataModel& m = run.model;
    const bool noBodeTest = m.BodePlotTest.value() == 0;
    setBits(m.MfrTransCfgSsc, raw(o.TRANS_CFG_SSC), 7, 0);
    const int restart = o.PHDCRT1.value();
    s.ATREnable.setValue(restart != 0xFFFF);
    if (s.ATREnable.value())
        s.ATRThresh.setValue(dec(restart, 16, 0) * 100 / m.RestartFactor.value());
    if (noBodeTest)
        setBits(m.MfrIirCoeffKtlPwmDiv, o.IIR_COEFF_KTL.value(), 21, 16);
    m.MfrPrebiasSlope.setValue(raw(o.PREBIAS_SLOPE));
    m.MfrIirSatIntmin.setValue(dec(o.IIR_SAT_INTMIN.value(), 21, 0));
    m.MfrIirSatIntmax.setValue(dec(o.IIR_SAT_INTMAX.value(), 21, 0));
    const int dutyCycles = o.PDC0.value();
    m.MinDutyCycle.setValue(dec(bits(dutyCycles, 15, 0), 16, 0) * 100 / m.DutycycleFactor.value());
    // The generation packs the maximum into the high half of the same word.
    m.MaxDutyCycle.setValue(dec(bits(dutyCycles, 31, 16), 16, 0) * 100 / m.DutycycleFactor.value());

    const int actl = o.ACTL.value();
    setBits(m.MfrAfeCfgActlTsel, actl, 3, 0);
    setBits(m.MfrAfeCfgActlGadj, actl, 5, 4);
    m.MfrAfeCfgActlAge.setValue(bit(actl, 9));
    m.MfrAfeCfgActl7Bits.setValue(bit(actl, 10));
    setBits(m.MfrAfeCfgActlGain, actl, 14, 12);
    setBits(m.MfrAfeCfgActlOsr, actl, 21, 16);
    setBits(m.MfrAfeCfgActlOsri, actl, 30, 24);
    m.MfrPwmRestartMask.setValue(dec(o.PHDCRM1.value(), 14, 0));

    ControlWords::readPctl(m, 0, o.PCTL0.value());

    const int ictl = o.ICTL.value();
    setBits(m.MfrIctlTsel, ictl, 3, 0);
    setBits(m.MfrIctlFrbit, ictl, 6, 4);
    setBits(m.MfrIctlMode, ictl, 9, 8);
    setBits(m.MfrIctlSSDetDis, ictl, 14, 12);
    m.MfrIctlTSDetSel.setValue(bit(ictl, 15));
    m.MfrIctlIsatMinIen.setValue(bit(ictl, 16));
    m.MfrIctlIsatMaxIen.setValue(bit(ictl, 17));
    m.MfrIctlSsen.setValue(bit(ictl, 20));
    m.MfrIctlDcmtrig.setValue(bit(ictl, 21));
    m.MfrIctlDcmtrigpnd.setValue(bit(ictl, 22));
    m.DcmIctlHwDcmEn.setValue(bit(ictl, 23));
    m.DcmIctlHwDcmSw.setValue(bit(ictl, 24));
    if (noBodeTest) {
        m.MfrIctlKpnlSEn.setValue(bit(ictl, 25));
        m.MfrIctlKpnlMEn.setValue(bit(ictl, 26));
    }

    ControlWords::readPctl(m, 1, o.PCTL1.value());

    s.AvpEnable.setValue(bit(raw(o.AVPCTL), 0));
    if (s.AvpEnable.value())
        s.MfrAvpRll.setValue(raw(o.AVPRLL));
}

// A section never programmed: every word erased (all bits set). Compensator
// 0 has no header to say so. A word the image does not hold (a project entry
// that is no number) does not count as programmed.
bool erased(const SOtpCompensator& o)
{
    const QList<OtpValue*>& values = o.section.values();
    for (const OtpValue* value : values) {
        if (!value->isSet())
            continue;
        const quint32 all = value->bits() == 32 ? 0xFFFFFFFF : 0xFFFF;
        if ((quint32(raw(*value)) & all) != all)
            return false;
    }
    return !values.isEmpty();
}

// The register words of a record's first set.
struct SWords {
    int kp, ki, kd, td;
};

SWords wordsOf(const SOtpCompensator& o, const SCoefficientWords& words)
{
    return { raw(o.*words.kp), raw(o.*words.ki), raw(o.*words.kd), raw(o.*words.td) };
}

// The derivative filter frequency of a time-constant word; 0 for a zero
// word, from which no filter can be read.
double filterFrequency(int td)
{
    return td == 0 ? 0 : std::abs(std::log(td * 0.000244140625) * loopRateOverTwoPi);
}

// The derivative gain; w / (1 - e^-w) tends to 1 as the filter frequency
// falls to 0, and a zero time-constant word gives none.
double derivativeGain(int kd, int td, double kcor, double fd)
{
    if (td == 0)
        return 0;
    const double w = fd / loopRate * twoPi;
    return kd / kcor * (w == 0 ? 1.0 : w / (1 - std::exp(-w)));
}

// PID form of the first sets of both records from their register words.
void reconstructRecords(CompensatorRecord& ccm, const SWords& s, CompensatorRecord& trz,
    const SWords& t, double kcor, double fsw)
{
    ccm.KP.setValue(s.kp / (kcor * 4));
    trz.KP.setValue(t.kp / (kcor * 4));
    ccm.KI.setValue(s.ki / (kcor * 4096) * (loopRate / fsw));
    trz.KI.setValue(t.ki / (kcor * 4096) * (loopRate / fsw));
    ccm.FD.setValue(filterFrequency(s.td));
    trz.FD.setValue(filterFrequency(t.td));
    ccm.KD.setValue(derivativeGain(s.kd, s.td, kcor, ccm.FD.value()));
    trz.KD.setValue(derivativeGain(t.kd, t.td, kcor, trz.FD.value()));
}

void logReconstruction(const char* kind, int index, double fsw, double kcor, double dimode,
    const SOtpCompensator& o, const SCoefficientWords& words, const CompensatorRecord& r)
{
    const QString text = QStringLiteral("\nDebugging readback calculations for %1 compensator %2\n"
                                        "    fs     = %3\n"
                                        "    fsw    = %4\n"
                                        "    kcor   = %5\n"
                                        "    dimode = %6\n"
                                        "    kiSz   = %7\n"
                                        "    tdSz   = %8\n"
                                        "--\n")
                             .arg(QLatin1String(kind))
                             .arg(index)
                             .arg(16000000)
                             .arg(fsw, 0, 'g')
                             .arg(kcor, 0, 'g')
                             .arg(dimode, 0, 'g')
                             .arg(12)
                             .arg(12)
        + QStringLiteral("    iirKp  = %1\n"
                         "    iirKi  = %2\n"
                         "    iirKd  = %3\n"
                         "    iirTd  = %4\n"
                         "--\n")
              .arg(raw(o.*words.kp))
              .arg(raw(o.*words.ki))
              .arg(raw(o.*words.kd))
              .arg(raw(o.*words.td))
        + QStringLiteral("    Kp     = %1\n"
                         "    Ki     = %2\n"
                         "    Kd     = %3\n"
                         "    Fd     = %4\n"
                         "--\n")
              .arg(r.KP.value(), 0, 'g')
              .arg(r.KI.value(), 0, 'g')
              .arg(r.KD.value(), 0, 'g')
              .arg(r.FD.value(), 0, 'g')
        + QStringLiteral("    FNC    = %1\n"
                         "    QC     = %2\n"
                         "    K      = %3\n"
                         "    FZ1    = %4\n"
                         "    FZ2    = %5\n")
              .arg(r.FNC.value(), 0, 'g')
              .arg(r.QC.value(), 0, 'g')
              .arg(r.K.value(), 0, 'g')
              .arg(r.FZ1.value(), 0, 'g')
              .arg(r.FZ2.value(), 0, 'g');
    qDebug().noquote() << text;
}

} // namespace

void interpretCompensators(SRun& run)
{
    PimoDataModel& m = run.model;
    const int count = qMin(CommonDataModel::compensatorCount(),
        qMin(run.map.compensators.size(), m.compensatorList.size()));
    for (int c = 0; c < count; ++c) {
        const SOtpCompensator& o = *run.map.compensators.at(c);
        SCompComp& s = *m.compensatorList.at(c);
        if (c > 0 ? bit(raw(o.header), 0) : erased(o))
            continue;
        readRegisterSet(s.ccmRecord, o, s1, false);
        readRegisterSet(s.trzRecord, o, t1, false);
        readRegisterSet(s.ccmRecord, o, s2, true);
        readRegisterSet(s.trzRecord, o, t2, true);
        if (run.facts.phaseCount > 1)
            setBits(m.PhasePhmodeCfg, run.map.MFR_VRC_PHCTL.value(), 2, 0);
        const double x = m.PhasePhmodeCfg.value() == 5 ? s.trzRecord.RegKP_2.value()
                                                       : s.trzRecord.RegKP.value();
        const bool nonLinear = bit(raw(o.IIR_COEFF_TD_S2), 15);
        s.NLPEnable.setValue(nonLinear);
        for (int n = 0; n < o.kpnls.size() && n < m.kpnlGainFactorList.size()
             && n < m.kpnlThresholdList.size();
             ++n) {
            const int v = o.kpnls.at(n)->value();
            if (nonLinear)
                m.kpnlGainFactorList.at(n)->setValue(x != 0 ? dec(bits(v, 10, 0), 9, 2) / x : 1);
            m.kpnlThresholdList.at(n)->setValue(truncated(dec(bits(v, 27, 20), 8, 0)));
        }
        readControlWords(run, o, s);
    }
}

void reconstructCoefficients(SRun& run)
{
    PimoDataModel& m = run.model;
    const double fsw = m.SwitchFreq.value();
    const double kcor = 9216000 / fsw;
    const double dimode = m.MfrPctlDimode.value();
    const int count = qMin(CommonDataModel::compensatorCount(),
        qMin(run.map.compensators.size(), m.compensatorList.size()));
    for (int c = 0; c < count; ++c) {
        const SOtpCompensator& o = *run.map.compensators.at(c);
        SCompComp& s = *m.compensatorList.at(c);
        CompensatorRecord& ccm = s.ccmRecord;
        CompensatorRecord& trz = s.trzRecord;
        const int k1 = raw(o.IIR_COEFF_KP_S1);
        bool zeroPoleGainFromPid = false;
        if (k1 != 0xFFFF && k1 != 0) {
            reconstructRecords(ccm, wordsOf(o, s1), trz, wordsOf(o, t1), kcor, fsw);
            if (m.CompParamFormat.value() == 1) {
                ccm.SwFreq.setValue(m.SwitchFreq.value());
                trz.SwFreq.setValue(m.SwitchFreq.value());
                ccm.pidToZpg();
                trz.pidToZpg();
                zeroPoleGainFromPid = true;
            }
        } else {
            ccm.clearPid();
            trz.clearPid();
        }
        if (!zeroPoleGainFromPid) {
            ccm.clearZeroPoleGain();
            trz.clearZeroPoleGain();
        }
        logReconstruction("Ccm", c, fsw, kcor, dimode, o, s1, ccm);
        logReconstruction("Trz", c, fsw, kcor, dimode, o, t1, trz);
    }
}

} // namespace PimoOtpRead
