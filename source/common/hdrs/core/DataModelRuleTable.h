#pragma once

class DataModelRules;

// The relational rules, rule copies and conditions that a working model of
// the device types 4 and 5 gets. Parameters are named by abbreviation; a row
// whose parameters the model does not declare is left out, so a family's
// rows take effect once the family declares their parameters.
namespace DataModelRuleTable {

// Which instances a row repeats over; "%1" in its keys names the instance.
enum Scope {
    Plain,
    EachProtection, // the protection prefix, in list order
    EachCompensator, // the compensator index
    EachPinStrapRow // the pin-strap row index
};

struct Rule {
    int number;
    Scope scope;
    const char* subject;
    const char* subjectName;
    int severity;
    int relation;
    const char* other;
    const char* otherName;
    int reverseSeverity;
    double factor;
};

struct Copy {
    int number;
    Scope scope;
    const char* from;
    const char* to;
};

struct Condition {
    int number;
    Scope scope;
    const char* value;
    const char* control;
    const char* texts;
    bool equal;
};

enum StepKind { Rules, Copies, Conditions };

// One run of the registration order: the rows numbered first to last.
struct Step {
    StepKind kind;
    int first;
    int last;
};

struct Table {
    const Rule* rules;
    int ruleRows;
    const Copy* copies;
    int copyRows;
    const Condition* conditions;
    int conditionRows;
    const Step* steps;
    int stepCount;
};

const Table& table();

// Registers the table's rows in its order on an engine that has its model.
void registerTable(DataModelRules& rules);

} // namespace DataModelRuleTable
