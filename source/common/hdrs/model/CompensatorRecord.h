#pragma once

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "SCompensatorId.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One compensator's loop filter in PID and zero-pole-gain form, each twice
// (the second set's names end in "_2"), with the register-format values,
// the results of the last calculation and the switching frequency that the
// conversions use.
struct CompensatorRecord {
    CompensatorRecord();
    CompensatorRecord(const CompensatorRecord&) = delete;
    CompensatorRecord& operator=(const CompensatorRecord&) = delete;

    DMTDouble SwFreq, Phase, Gain, FCross, FCrit;
    DMTErrorString MatlabCompCalcError;
    DMTDouble KP, KI, KD, FD, FD2, FNC, QC, K, FZ1, FZ2;
    DMTDouble RegKP, RegKI, RegKD, RegTD1, RegTD2, RegKpnl0, RegKpnl1, RegKpnl2, RegKpnl3;
    DMTDouble KP_2, KI_2, KD_2, FD_2, FD2_2, FNC_2, QC_2, K_2, FZ1_2, FZ2_2;
    DMTDouble RegKP_2, RegKI_2, RegKD_2, RegTD1_2, RegTD2_2, RegKpnlm0, RegKpnlm1, RegKpnlm2,
        RegKpnlm3;
    DMTDouble Scaler;
    DMTDouble ScaledRegKP, ScaledRegKI, ScaledRegKD, ScaledRegTD1, ScaledRegTD2;
    DMTDouble ScaledRegKP_2, ScaledRegKI_2, ScaledRegKD_2, ScaledRegTD1_2, ScaledRegTD2_2;
    QList<DMTDouble*> kpnlList;
    QList<DMTDouble*> kpnlmList;

    // PID form of both sets from the zero-pole-gain form and SwFreq.
    void zpgToPid();
    // Zero-pole-gain form of both sets from the PID form and SwFreq.
    void pidToZpg();
    // Whether a first-set coefficient is not 0 at its precision.
    bool hasCoefficients() const;
    // The first-set coefficients, which decide whether the record holds any.
    QList<DMTDouble*> firstSetList();
    // Sets every value of the PID form, or of the zero-pole-gain form, of
    // both sets to 0.
    void clearPid();
    void clearZeroPoleGain();

private:
    QList<DMTDouble*> pidList();
    QList<DMTDouble*> zpgList();
};

// Design targets and search ranges of one compensator calculation.
struct CompensatorTargets {
    CompensatorTargets() = default;
    CompensatorTargets(const CompensatorTargets&) = delete;
    CompensatorTargets& operator=(const CompensatorTargets&) = delete;

    DMTDouble FCross, FCrsTyp, FCrsTol, FNatTyp, FNatTol, FNatRes, DampTyp, DampTol, DampRes,
        DomTyp, DomTol, DomRes, GMmin, PMmin;
    DMTBoolean RegTypeRobust, AutoFCross;
    DMTDouble WnMin, WnMax, WnRes, Wc0Min, Wc0Max, Wc0Res, PMMax, PMRes;
};

// One compensator: steady-state and transient targets and coefficient
// records, and its own settings.
struct SCompComp {
    SCompComp();
    SCompComp(const SCompComp&) = delete;
    SCompComp& operator=(const SCompComp&) = delete;

    CompensatorTargets ccmTargets, trzTargets;
    CompensatorRecord ccmRecord, trzRecord;
    DMTBoolean ATREnable;
    DMTDouble ATRThresh;
    DMTBoolean NLPEnable, SSScaling;
    DMTDouble TrzDetect, BrkCalcDef, BrkForced;
    DMTBoolean BrkEnable;
    DMTDouble TscItsc;
    DMTBoolean TscItsm, AvpEnable;
    DMTDouble AvpRll, MfrAvpRll;
    QList<CompensatorTargets*> targetList;
    QList<CompensatorRecord*> recordList;

    // True when no record holds a first-set coefficient.
    bool isEmpty() const;
};
