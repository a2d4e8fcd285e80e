#include "ModelRecords.h"

ProtectionEvent::ProtectionEvent()
    : values { &Warn, &Fault, &WarnPct, &FaultPct, &Delay, &DelayRetry, &DelayRetryMultiplier,
        &hasWarn, &hasFault, &hasFilter, &hasHiz, &hasEvent, &Response, &Retries, &Filter,
        &FilterSamplingRate, &FilterThreshold, &ResponseText, &CalcDelayMs, &CalcDelayUnit,
        &CalcDelayUnitMs, &CalceDelayUnitMsName, &CalcDelayNumUnits, &CalcDelayScaled,
        &CalcDelayScaler, &CalcDelayNumUnitsA, &CalcDelayMsApprox, &CalcFaultResponse }
{ }

PlotSelection::PlotSelection()
    : values { &RootLocus, &PIDParameters, &Bode, &Nyquist, &LoopCompensation, &ExpertDiagrams }
{ }
