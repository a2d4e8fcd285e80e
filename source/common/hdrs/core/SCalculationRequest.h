#pragma once

#include "SCompensatorId.h"

class MatlabCalcTimer;

// One calculation request in flight. Its address is the correlator that the
// scheduler hands to the calculation manager; the engine names the
// calculation after the timer's identifier in its trace.
struct SCalculationRequest {
    // The requester's tag, returned unchanged with the answer.
    void* correlator = nullptr;
    // The timer of the request's calculation, or null when none has its key.
    MatlabCalcTimer* timer = nullptr;
    // Calculate new coefficients (false: analyse the present ones).
    bool calculate = false;
    bool showGraphs = false;
    // The calculation the request is for, also without a timer.
    SCompensatorId compensatorId;
};
