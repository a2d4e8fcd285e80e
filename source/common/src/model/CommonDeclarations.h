#pragma once

#include "CommonDataModel.h"

// The declaration tables of the common parameter set and the per-kind data
// that their hooks read.
namespace CommonDeclarations {

constexpr int sectionCount = 10;

// Name of section list i ("Top" ... "Matlab").
const char* sectionName(int section);
// Declares the table of section i into the context's list.
void declareSection(int section, CommonDataModel& model, DeclContext& context);

void declareCapacitorGroup(CapacitorGroup& group, DeclContext& context);
void declarePlotSelection(PlotSelection& selection, DeclContext& context);
void declareTargets(CompensatorTargets& targets, DeclContext& context);
void declareCoefficients(CompensatorRecord& record, DeclContext& context);
void declareCompensatorSettings(SCompComp& compensator, DeclContext& context);
void declareProtectionEvent(ProtectionEvent& event, DeclContext& context);
void declareIoutCalRecord(IoutCalRecord& record, DeclContext& context);
// series: 0 E8, 1 E12, 2 E96; the context's index is the element.
void declareResistor(DMTDouble& value, int series, DeclContext& context);
void declareExtTempOffset(DMTDouble& value, DeclContext& context);

// The resistor series of the family's Config0/1ResistorType, by the codes
// getResistorList reads.
extern const DeclOptionList resistorTypeOptions;

// The pin-strap arrays that the family models declare, in declaration order.
enum PinStrapArray {
    VOutCmdArray,
    VOutCmdPctArray,
    VOutCmdInfoArray,
    CompSelectionArray,
    CompScalingArray,
    CompIsUsedArray,
    CompIsEmptyArray,
    PinStrapArrayCount
};
// Element context.index of a pin-strap array.
void declarePinStrapElement(DMTValue& value, int array, DeclContext& context);

// Resistances in ohms of a series (0 E8, 1 E12, 2 E96).
struct ResistorTable {
    const int* ohms;
    int count;
};
ResistorTable resistorTable(int series);

// Multiplier, capacitance and resistance defaults of output stage s (from 0).
struct StageDefaults {
    double units;
    double capacitance;
    double resistance;
};
StageDefaults stageDefaults(int stage);

// Default of an input-set value that differs in the transient set
// (0 DomTyp, 1 WnMax, 2 RegTypeRobust).
double transientDefault(int which);

// A threshold of an event kind; nominal names the value whose sig and
// precision it takes (-1 for none).
struct FaultThresholdCells {
    const char* units;
    double defaultValue;
    double minimum;
    double maximum;
    int sig;
    int precision;
    int nominal;
};

struct FaultRetryMultiplierCells {
    double defaultValue;
    double maximum;
    int sig;
    int precision;
};

// What differs between the protection event kinds.
struct FaultKind {
    const char* prefix;
    const char* name;
    const char* unitWord;
    bool pimoOnly;
    bool overTemperature; // no filter values, short response list
    FaultThresholdCells warn;
    FaultThresholdCells fault;
    FaultThresholdCells warnPct;
    FaultThresholdCells faultPct;
    bool hasWarn;
    bool hasFault;
    bool hasEvent;
    double delayMaximum;
    FaultRetryMultiplierCells retryMultiplier;
    double retries;
    double response;
    double filter;
    double samplingRate;
    double threshold;
};

// Kind of protection event i (member order).
const FaultKind& faultKind(int event);
// Response options of an event kind.
DMTOptionList responseOptions(const FaultKind& kind);

} // namespace CommonDeclarations
