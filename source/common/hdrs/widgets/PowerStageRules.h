#pragma once

// Which parts of an expert "Power Stage" page show and which divider fields
// are editable, from the model's power-page feature word.
namespace PowerStageRules {

struct Rules {
    bool switchingFrequency = false; // the switching-frequency frame
    bool frequencyAsText = false; // the frequency as a label, not a combo box
    bool voltageCurrent = false; // the operating-point group
    bool operatingPointMin = false; // its "Min" column
    bool iOutMax = false; // its IOUT sense-range field
    bool vOut = false; // the separate VOUT group
    bool vOutMin = false; // its "Min" field
    bool feedbackDivider = false;
    bool validate = false; // the divider's "Validate" check box
    bool cDiv = false;
    bool vInDivider = false;
    bool extTemperature = false;
    bool currentSensing = false;
    bool temperatureCompensation = false;
    bool inductorCapacitor = false; // the group of the two frames below
    bool inductors = false;
    bool capacitors = false;
    bool inductorTitle = false; // "Inductor && Capacitor", else "Capacitor"
    bool dividersFixed = false; // R2 switch disabled, divider fields read-only
};

Rules rules(int flags);

} // namespace PowerStageRules
