#pragma once

// Which parts of the Pimo "Configuration" pages show and which fields are
// editable, from the model's feature words and the parameter values.
namespace PimoConfigurationRules {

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

// configuration: the configuration-page word; general: the general word.
Visibility visibility(int configuration, int general);

struct Enabling {
    bool times = false; // TON_RISE and TOFF_FALL as times
    bool rates = false; // the two slew rates
    bool dcmSwitch = false;
    bool dcmLimits = false;
    bool cot = false;
    bool phaseThresholds = false;
};

Enabling enabling(double phaseMode, bool useTmRate, bool dcmPossible, bool dcmHardwareEnabled,
    double dVOutMaxCot);

} // namespace PimoConfigurationRules
