#pragma once

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTHexCode.h"
#include "DMTString.h"

#include <QList>
#include <QString>

// Attributes of one floating-point parameter while it is being declared;
// -1 marks a field the definition leaves unset.
struct ValueDefinition {
    QString units;
    double defaultValue = -1.0;
    double minimum = -1.0;
    double maximum = -1.0;
    int significantDigits = -1;
    int precision = -1;
};

// One protection event: thresholds, switches, delays, response and the
// values the fault-delay calculation fills in. Each value is named by the
// event's prefix followed by the field name.
struct ProtectionEvent {
    ProtectionEvent();
    ProtectionEvent(const ProtectionEvent&) = delete;
    ProtectionEvent& operator=(const ProtectionEvent&) = delete;

    DMTDouble Warn, Fault, WarnPct, FaultPct, Delay, DelayRetry;
    DMTBoolean hasWarn, hasFault, hasFilter, hasHiz, hasEvent;
    DMTDouble Response, Retries, Filter, FilterSamplingRate, FilterThreshold, CalcDelayScaled;
    DMTHexCode CalcFaultResponse;
    DMTString ResponseText;
    DMTDouble DelayRetryMultiplier, CalcDelayMs, CalcDelayUnit, CalcDelayUnitMs;
    DMTString CalceDelayUnitMsName;
    DMTDouble CalcDelayNumUnits, CalcDelayScaler, CalcDelayNumUnitsA, CalcDelayMsApprox,
        CalcDelayRtyScaler, CalcDelayFltScaler, CalcDelayRtyMsF, CalcDelayFltMsF;

    // 28 of the values above; the retry and fault scalers and their
    // approximate times are not in it.
    QList<DMTValue*> values;
};

// The plots a compensator calculation or analysis shows.
struct PlotSelection {
    PlotSelection();
    PlotSelection(const PlotSelection&) = delete;
    PlotSelection& operator=(const PlotSelection&) = delete;

    DMTBoolean RootLocus, PIDParameters, Bode, Nyquist, LoopCompensation, ExpertDiagrams;
    QList<DMTValue*> values;
};

// One current-calibration slot: gain and offset correction, each also for a
// low input voltage.
struct IoutCalRecord {
    IoutCalRecord() = default;
    IoutCalRecord(const IoutCalRecord&) = delete;
    IoutCalRecord& operator=(const IoutCalRecord&) = delete;

    DMTDouble Gain, GainLv, Offset, OffsetLv;
};
