// Masked register writes that give a running Pimo device the map's base
// compensator, scaled for its R-tune scale and the output loop scale,
// without an OTP write.

#include "PimoOtpRead.h"

#include <QDebug>

#include <cmath>

using namespace PimoOtpRead;

namespace {

// One coefficient set: proportional, integral, derivative, time constant.
struct SCoefficients {
    int kp, ki, kd, td;
};

SCoefficients coefficientsOf(
    const OtpValue& kp, const OtpValue& ki, const OtpValue& kd, const OtpValue& td)
{
    return { raw(kp), raw(ki), raw(kd), raw(td) };
}

// word x factor rounded (positive halves up) and saturated to 0 .. limit: a
// gain that does not fit its register must not wrap round.
int scaled(int word, double factor, int limit)
{
    const double x = std::trunc(word * factor + 0.5);
    if (!(x > 0))
        return 0;
    return x >= limit ? limit : int(x);
}

void scale(SCoefficients& set, double p, double i)
{
    set.kp = scaled(set.kp, p, 0xFFFF);
    set.ki = scaled(set.ki, i, 0xFFFF);
    set.kd = scaled(set.kd, p, 0xFFFF);
}

// A phase-current drop rate; 0xFFFF (restart disabled) is kept as it is.
int dropRate(const OtpValue& value, double rtuneScale)
{
    const int rate = bits(value.value(), 20, 0);
    return rate == 0xFFFF ? rate : scaled(rate, rtuneScale, 0xFFFF);
}

} // namespace

QList<OtpMapBase::RegisterUpdate> PimoOtpMap::createOnTheFlyRegisterUpdates(const SDeviceInfo& info)
{
    const SImageDeviceFacts device = ImageServices::instance().deviceFacts(info);
    return createOnTheFlyRegisterUpdates(device.deviceType, device.phaseCount);
}

QList<OtpMapBase::RegisterUpdate> PimoOtpMap::createOnTheFlyRegisterUpdates(
    int deviceType, int phaseCount) const
{
    const double voutScaleLoop = sdec(raw(PMB_VOUT_SCALE_LOOP), 1, 14);
    const int rtune = raw(MFR_RTUNE_CONFIG);
    const int rtuneIndex = bits(rtune, 3, 0);
    const double rtuneScale = bits(rtune, 15, 4) / 256.0;
    qCritical().noquote() << QStringLiteral("createOnTheFlyRegisterUpdates: bodePlotTest (%1), "
                                            "rtuneIndex (%2), rtuneScale (%3), voutScaleLoop (%4)")
                                 .arg(bodePlotTest)
                                 .arg(rtuneIndex)
                                 .arg(rtuneScale, 0, 'g')
                                 .arg(voutScaleLoop, 0, 'g');

    // Where no register write can carry the configuration, the empty list
    // asks for the whole image.
    QList<RegisterUpdate> updates;
    if (rtuneIndex >= compensators.size()) {
        qWarning().noquote() << QStringLiteral("createOnTheFlyRegisterUpdates: base compensator "
                                               "%1 does not exist; the OTP image is needed")
                                    .arg(rtuneIndex);
        return updates;
    }
    if (voutScaleLoop == 0) {
        qWarning().noquote() << QStringLiteral("createOnTheFlyRegisterUpdates: the output loop "
                                               "scale is 0; the OTP image is needed");
        return updates;
    }
    const SOtpCompensator& base = *compensators.at(rtuneIndex);
    const int firstGain = raw(base.IIR_COEFF_KP_S1);
    if (bit(base.header.value(), 0) || firstGain == 0 || firstGain == 0xFFFF) {
        qWarning().noquote() << QStringLiteral("createOnTheFlyRegisterUpdates: base compensator "
                                               "%1 is not used or empty; the OTP image is needed")
                                    .arg(rtuneIndex);
        return updates;
    }

    SCoefficients s1 = coefficientsOf(
        base.IIR_COEFF_KP_S1, base.IIR_COEFF_KI_S1, base.IIR_COEFF_KD_S1, base.IIR_COEFF_TD_S1);
    SCoefficients s2 = coefficientsOf(
        base.IIR_COEFF_KP_S2, base.IIR_COEFF_KI_S2, base.IIR_COEFF_KD_S2, base.IIR_COEFF_TD_S2);
    SCoefficients t1 = coefficientsOf(
        base.IIR_COEFF_KP_T1, base.IIR_COEFF_KI_T1, base.IIR_COEFF_KD_T1, base.IIR_COEFF_TD_T1);
    SCoefficients t2 = coefficientsOf(
        base.IIR_COEFF_KP_T2, base.IIR_COEFF_KI_T2, base.IIR_COEFF_KD_T2, base.IIR_COEFF_TD_T2);
    const bool steadyStateScaling = bit(s2.td, 14);
    int gains[4];
    for (int n = 0; n < 4; ++n)
        gains[n] = truncated(dec(bits(base.kpnls.at(n)->value(), 10, 0), 9, 2));
    const bool phaseMode5 = bits(MFR_VRC_PHCTL.value(), 2, 0) == 5;
    // Gain-phase tests other than steady state (1) and transient (2) are off.
    const int test = bodePlotTest == 1 || bodePlotTest == 2 ? bodePlotTest : 0;

    const double ratio = rtuneScale / voutScaleLoop;
    const double integral = std::sqrt(rtuneScale) / voutScaleLoop;
    if (test != 0) {
        const int kp = test == 1 ? (phaseMode5 ? s2.kp : s1.kp) : (phaseMode5 ? t2.kp : t1.kp);
        for (int& gain : gains)
            gain = kp;
    }
    for (int& gain : gains)
        gain = scaled(gain, ratio, 0x7FF);

    if (test == 0 || test == 1) {
        double p = 1 / voutScaleLoop;
        double i = p;
        if (rtuneScale < 1 || steadyStateScaling) {
            p = ratio;
            i = integral;
        }
        scale(s1, p, i);
        scale(s2, p, i);
    }
    if (test == 0 || test == 2) {
        scale(t1, ratio, integral);
        scale(t2, ratio, integral);
    }
    if (test == 1) {
        t1 = s1;
        t2 = s2;
    } else if (test == 2) {
        s1 = t1;
        s2 = t2;
    }
    const int phdcrt1 = dropRate(base.PHDCRT1, rtuneScale);
    const int phdcrt2 = dropRate(base.PHDCRT2, rtuneScale);

    const ImageServices& services = ImageServices::instance();
    auto add = [&](const char* name, int value, int mask) {
        addRegisterUpdate(updates, value,
            services.deviceRegAddress(deviceType, QLatin1String(name), true), mask, 0);
    };
    auto addSet = [&add](const char* const(&names)[4], const SCoefficients& set) {
        add(names[0], set.kp, 0xFFFF);
        add(names[1], set.ki, 0xFFFF);
        add(names[2], set.kd, 0xFFFF);
        add(names[3], set.td, 0xFFFF);
    };
    static const char* const s1Names[4] = { "VRC_KP_S1", "VRC_KI_S1", "VRC_KD_S1", "VRC_TD_S1" };
    static const char* const t1Names[4] = { "VRC_KP_T1", "VRC_KI_T1", "VRC_KD_T1", "VRC_TD_T1" };
    static const char* const s2Names[4] = { "VRC_KP_S2", "VRC_KI_S2", "VRC_KD_S2", "VRC_TD_S2" };
    static const char* const t2Names[4] = { "VRC_KP_T2", "VRC_KI_T2", "VRC_KD_T2", "VRC_TD_T2" };
    static const char* const gainNames[4]
        = { "VRC_KPNLS_0", "VRC_KPNLS_1", "VRC_KPNLS_2", "VRC_KPNLS_3" };

    // Bit 6 of the pin configuration makes the device use the base compensator.
    add("CMC_MFR_PIN_CONFIG", 0x40, 0x40);
    addSet(s1Names, s1);
    addSet(t1Names, t1);
    add("VRC_PHDCRT1", phdcrt1, 0xFFFF);
    if (phaseCount > 1) {
        addSet(s2Names, s2);
        addSet(t2Names, t2);
        add("VRC_PHDCRT2", phdcrt2, 0xFFFF);
    }
    for (int n = 0; n < 4; ++n)
        add(gainNames[n], gains[n], 0x7FF);
    return updates;
}
