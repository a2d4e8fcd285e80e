#include "CompensatorRecord.h"

#include <array>
#include <cmath>

namespace {

// The first-set coefficients of a record, const as the record is.
template<class Record>
auto firstSet(Record& r)
{
    return std::array { &r.KP, &r.KI, &r.KD, &r.FD, &r.FD2, &r.FNC, &r.QC, &r.K, &r.FZ1, &r.FZ2 };
}

constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;

// Stores a computed coefficient; a result that is no finite number (a zero
// period, a negative radicand) is stored as 0.
void store(DMTDouble& value, double x)
{
    value.setValue(std::isfinite(x) ? x : 0.0);
}

void toPid(const DMTDouble& fnc, const DMTDouble& qc, const DMTDouble& k, const DMTDouble& fd,
    double period, DMTDouble& kp, DMTDouble& ki, DMTDouble& kd)
{
    const double fn = fnc.value() * 1000;
    store(kp, (1 / (qc.value() * fn) - 1 / fd.value()) * k.value() / kTwoPi);
    store(ki, k.value() * period);
    store(kd, k.value() * fd.value() / (kTwoPi * fn * fn) - kp.value());
}

void toZpg(const DMTDouble& kp, const DMTDouble& ki, const DMTDouble& kd, const DMTDouble& fd,
    double period, DMTDouble& k, DMTDouble& fnc, DMTDouble& qc)
{
    store(k, ki.value() / period);
    const double x = kTwoPi * fd.value() * ki.value() / ((kp.value() + kd.value()) * period);
    const double w = std::sqrt(x) / kTwoPi;
    store(fnc, w / 1000);
    store(qc,
        (fd.value() / w) * ki.value() / (ki.value() + kTwoPi * fd.value() * kp.value() * period));
}

// The real zeros of a set, decided by that set's own quality factor: only a
// pair with 0 <= 1 - 4 Q^2 (and Q at most 0.5) has real zeros; else both are 0.
void zeros(const DMTDouble& fnc, const DMTDouble& qc, DMTDouble& fz1, DMTDouble& fz2)
{
    const double q = qc.value();
    const double radicand = 1 - 4 * q * q;
    if (!(q <= 0.5) || !(radicand >= 0)) {
        store(fz1, 0);
        store(fz2, 0);
        return;
    }
    const double fn = fnc.value() * 1000;
    double d = kFourPi * q * 1000;
    if (d == 0)
        d = 1;
    store(fz1, (kTwoPi * fn / d) * (1 - std::sqrt(radicand)));
    double g = fz1.value() * 1e6;
    if (g == 0)
        g = 1;
    store(fz2, fn * fn / g);
}

} // namespace

CompensatorRecord::CompensatorRecord()
    : kpnlList { &RegKpnl0, &RegKpnl1, &RegKpnl2, &RegKpnl3 }
    , kpnlmList { &RegKpnlm0, &RegKpnlm1, &RegKpnlm2, &RegKpnlm3 }
{ }

QList<DMTDouble*> CompensatorRecord::pidList()
{
    return { &KP, &KI, &KD, &FD, &FD2, &KP_2, &KI_2, &KD_2, &FD_2, &FD2_2 };
}

QList<DMTDouble*> CompensatorRecord::zpgList()
{
    return { &FNC, &QC, &K, &FZ1, &FZ2, &FNC_2, &QC_2, &K_2, &FZ1_2, &FZ2_2 };
}

void CompensatorRecord::clearPid()
{
    for (DMTDouble* value : pidList())
        value->setValue(0);
}

void CompensatorRecord::clearZeroPoleGain()
{
    for (DMTDouble* value : zpgList())
        value->setValue(0);
}

void CompensatorRecord::zpgToPid()
{
    if (!(K.value() > 0)) {
        clearPid();
        return;
    }
    const double period = 1 / SwFreq.value();
    toPid(FNC, QC, K, FD, period, KP, KI, KD);
    toPid(FNC_2, QC_2, K_2, FD_2, period, KP_2, KI_2, KD_2);
}

void CompensatorRecord::pidToZpg()
{
    if (!(KP.value() > 0)) {
        clearZeroPoleGain();
        return;
    }
    const double period = 1 / SwFreq.value();
    toZpg(KP, KI, KD, FD, period, K, FNC, QC);
    toZpg(KP_2, KI_2, KD_2, FD_2, period, K_2, FNC_2, QC_2);
    zeros(FNC, QC, FZ1, FZ2);
    zeros(FNC_2, QC_2, FZ1_2, FZ2_2);
}

QList<DMTDouble*> CompensatorRecord::firstSetList()
{
    const auto values = firstSet(*this);
    return QList<DMTDouble*>(values.begin(), values.end());
}

bool CompensatorRecord::hasCoefficients() const
{
    for (const DMTDouble* value : firstSet(*this)) {
        if (value->roundedValue() != 0)
            return true;
    }
    return false;
}

SCompComp::SCompComp()
    : targetList { &ccmTargets, &trzTargets }, recordList { &ccmRecord, &trzRecord }
{ }

bool SCompComp::isEmpty() const
{
    for (const CompensatorRecord* record : recordList) {
        if (record->hasCoefficients())
            return false;
    }
    return true;
}
