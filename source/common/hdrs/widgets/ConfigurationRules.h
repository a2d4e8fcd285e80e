#pragma once

// Which parts of a "Configuration" page show and which fields are editable,
// from the model's feature words and the parameter values; the same for both
// families but for the entries in Family.
namespace ConfigurationRules {

// What the families' configuration pages do differently.
struct Family {
    // Bit n set: in phase mode n the phase-shedding thresholds apply.
    int thresholdModes = 0;
    // A change of DcmPossible refreshes the page too (once per event-loop
    // pass).
    bool refreshOnDcmPossible = false;
};

struct Visibility {
    bool start = false; // start-up and shut-down conditions
    bool phase = false; // phase-shedding row
    bool dcm = false; // DCM row
    bool powerModes = false; // the group of the two rows
    bool pmBusDisable = false;
    bool vTrack = false;
    bool vInFeedForward = false;
    bool syncControl = false;
    bool powerGoodMode = false;
    bool phaseCount = false;
    bool miscellaneous = false; // the group of the six entries above
};

// configuration: the configuration-page word; general: the general word;
// phaseCountEntry: the miscellaneous group holds the number of phases.
Visibility visibility(int configuration, int general, bool phaseCountEntry);

struct Enabling {
    bool times = false; // TON_RISE and TOFF_FALL as times
    bool rates = false; // the two slew rates
    bool dcmSwitch = false;
    bool dcmLimits = false;
    bool cot = false;
    bool phaseThresholds = false;
};

Enabling enabling(const Family& family, double phaseMode, bool useTmRate, bool dcmPossible,
    bool dcmHardwareEnabled, double dVOutMaxCot);

} // namespace ConfigurationRules
