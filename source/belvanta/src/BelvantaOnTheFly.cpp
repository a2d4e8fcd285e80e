// Live register writes that give a running Belvanta device the map's base
// compensator without a new OTP image.

#include "BelvantaOtpConversions.h"
#include "BelvantaOtpMap.h"
#include "ImageServices.h"

#include <QDebug>

#include <climits>
#include <cmath>

using namespace belvanta;

namespace {

// The coefficients of one compensator set in register order.
struct SCoefficients {
    int kp, ki, kd, td1, td2;
};

SCoefficients coefficientsOf(const OtpValue& kp, const OtpValue& ki, const OtpValue& kd,
    const OtpValue& td1, const OtpValue& td2)
{
    return { kp.value(), ki.value(), kd.value(), td1.value(), td2.value() };
}

// x times m rounded up from a half, as the device expects.
int R(double x, double m)
{
    return int(qBound<qint64>(INT_MIN, T(x * m + 0.5), INT_MAX));
}

void scale(SCoefficients& set, double p, double i)
{
    set.kp = R(set.kp, p);
    set.ki = R(set.ki, i);
    set.kd = R(set.kd, p);
}

} // namespace

QList<OtpMapBase::RegisterUpdate> BelvantaOtpMap::createOnTheFlyRegisterUpdates(
    const SDeviceInfo& info)
{
    const SImageDeviceFacts device = ImageServices::instance().deviceFacts(info);
    return createOnTheFlyRegisterUpdates(device.deviceType, device.revision, device.phaseCount);
}

QList<OtpMapBase::RegisterUpdate> BelvantaOtpMap::createOnTheFlyRegisterUpdates(
    int deviceType, const QString& mfrRevision, int phaseCount) const
{
    const ImageServices& services = ImageServices::instance();
    const QString rev
        = knownRevisionOr(mfrRevision, services.modelFacts(services.currentDeviceModel()).revision);
    const bool narrowTuning = !from(rev, "RevB 0.9.3.0");

    const double voutScaleLoop = sdec(PMB_VOUT_SCALE_LOOP.value(), 1, 14);
    const int rtune = MFR_RTUNE_CONFIG.value();
    const int rtuneIndex = narrowTuning ? bits(rtune, 1, 0) : bits(rtune, 3, 0);
    const double rtuneScale = (narrowTuning ? bits(rtune, 15, 2) : bits(rtune, 15, 4)) / 256.0;

    qCritical().noquote() << QStringLiteral("createOnTheFlyRegisterUpdates: bodePlotTest (%1), "
                                            "rtuneIndex (%2), rtuneScale (%3), voutScaleLoop (%4)")
                                 .arg(bodePlotTest)
                                 .arg(rtuneIndex)
                                 .arg(rtuneScale, 0, 'g')
                                 .arg(voutScaleLoop, 0, 'g');

    QList<RegisterUpdate> updates;
    if (rtuneIndex >= compensatorList.size()) {
        qWarning().noquote() << QStringLiteral(
            "createOnTheFlyRegisterUpdates: base compensator %1 does not exist; nothing is sent")
                                    .arg(rtuneIndex);
        return updates;
    }
    if (voutScaleLoop == 0) {
        qWarning().noquote() << QStringLiteral(
            "createOnTheFlyRegisterUpdates: the output loop scale is 0; nothing is sent");
        return updates;
    }

    const SBelvantaCompOtp& base = *compensatorList.at(rtuneIndex);
    bool ssFlag = false;
    bool nlpFlag = false;
    if (from(rev, "RevB 0.9.6.0")) {
        ssFlag = bit(base.IIR_COEFF_TD2_S2.value(), 14);
        nlpFlag = bit(base.IIR_COEFF_TD2_S2.value(), 15);
    } else if (!narrowTuning) {
        ssFlag = bit(base.IIR_COEFF_KPNL_3.value(), 10);
        nlpFlag = bit(base.IIR_COEFF_KPNL_3.value(), 11);
    }
    const bool lateWindow = within(rev, "RevB 00.98.36", "RevB 00.99.00");

    SCoefficients s1 = coefficientsOf(base.IIR_COEFF_KP_S1, base.IIR_COEFF_KI_S1,
        base.IIR_COEFF_KD_S1, base.IIR_COEFF_TD1_S1, base.IIR_COEFF_TD2_S1);
    SCoefficients s2 = coefficientsOf(base.IIR_COEFF_KP_S2, base.IIR_COEFF_KI_S2,
        base.IIR_COEFF_KD_S2, base.IIR_COEFF_TD1_S2, base.IIR_COEFF_TD2_S2);
    SCoefficients t1 = coefficientsOf(base.IIR_COEFF_KP_T1, base.IIR_COEFF_KI_T1,
        base.IIR_COEFF_KD_T1, base.IIR_COEFF_TD1_T1, base.IIR_COEFF_TD2_T1);
    SCoefficients t2 = coefficientsOf(base.IIR_COEFF_KP_T2, base.IIR_COEFF_KI_T2,
        base.IIR_COEFF_KD_T2, base.IIR_COEFF_TD1_T2, base.IIR_COEFF_TD2_T2);
    int gains[4];
    for (int k = 0; k < 4; ++k)
        gains[k] = bits(base.kpnlValues.at(k)->value(), 7, 0);
    const bool phaseMode5 = bits(MFR_VRC_PHCTL.value(), 2, 0) == 5;

    // Bode-plot tests run one set in both regimes.
    const quint32 test = quint32(bodePlotTest);

    // Non-linear gain steps.
    double f;
    if (test == 0 && nlpFlag) {
        f = rtuneScale / voutScaleLoop;
    } else {
        if (test != 0) {
            const int c = test == 1 ? (phaseMode5 ? s2.kp : s1.kp) : (phaseMode5 ? t2.kp : t1.kp);
            for (int& g : gains)
                g = int(T(c + 0.5));
        }
        f = lateWindow ? rtuneScale / voutScaleLoop : 1 / voutScaleLoop;
    }
    for (int& g : gains)
        g = R(g, f);

    // Coefficient sets; TD1 and TD2 are never scaled.
    if (test == 0 || test == 1) {
        double p = 1 / voutScaleLoop;
        double i = p;
        if (rtuneScale < 1 || ssFlag) {
            p = rtuneScale / voutScaleLoop;
            i = std::sqrt(rtuneScale) / voutScaleLoop;
        }
        scale(s1, p, i);
        scale(s2, p, i);
    }
    if (test == 0 || test == 2) {
        const double p = rtuneScale / voutScaleLoop;
        const double i = std::sqrt(rtuneScale) / voutScaleLoop;
        scale(t1, p, i);
        scale(t2, p, i);
    }
    if (test == 1) {
        t1 = s1;
        t2 = s2;
    } else if (test == 2) {
        s1 = t1;
        s2 = t2;
    }

    const int phdcrt1 = R(bits(base.PWM_RESTART.value(), 20, 0), rtuneScale);
    const int phdcrt2 = R(bits(base.PWM_RESTART_1.value(), 20, 0), rtuneScale);

    auto add = [&updates, &services, deviceType](const char* name, int value, int mask) {
        addRegisterUpdate(updates, value,
            services.deviceRegAddress(deviceType, QLatin1String(name), true), mask, 0);
    };
    auto addSet = [&add](const char* const names[5], const SCoefficients& set) {
        add(names[0], set.kp, 0xFFFF);
        add(names[1], set.ki, 0xFFFF);
        add(names[2], set.kd, 0xFFFF);
        add(names[3], set.td1, 0xFFFF);
        add(names[4], set.td2, 0xFFFF);
    };
    static const char* const s1Names[5]
        = { "VRC_KP_S1", "VRC_KI_S1", "VRC_KD_S1", "VRC_TD1_S1", "VRC_TD2_S1" };
    static const char* const t1Names[5]
        = { "VRC_KP_T1", "VRC_KI_T1", "VRC_KD_T1", "VRC_TD1_T1", "VRC_TD2_T1" };
    static const char* const s2Names[5]
        = { "VRC_KP_S2", "VRC_KI_S2", "VRC_KD_S2", "VRC_TD1_S2", "VRC_TD2_S2" };
    static const char* const t2Names[5]
        = { "VRC_KP_T2", "VRC_KI_T2", "VRC_KD_T2", "VRC_TD1_T2", "VRC_TD2_T2" };

    // Bit 6 of the pin configuration selects the base compensator.
    add("CMC_MFR_PIN_CONFIG", 0x40, 0x40);
    addSet(s1Names, s1);
    addSet(t1Names, t1);
    add("VRC_PHDCRT1", phdcrt1, 0xFFFF);
    if (phaseCount > 1) {
        addSet(s2Names, s2);
        addSet(t2Names, t2);
        add("VRC_PHDCRT2", phdcrt2, 0xFFFF);
    }
    static const char* const kpnlNames[4]
        = { "VRC_KPNL_0", "VRC_KPNL_1", "VRC_KPNL_2", "VRC_KPNL_3" };
    for (int k = 0; k < 4; ++k)
        add(kpnlNames[k], gains[k], 0x00FF);
    return updates;
}
