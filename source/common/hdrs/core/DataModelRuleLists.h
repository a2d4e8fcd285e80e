#pragma once

#include <QList>
#include <QStringList>

class DMTValue;

// What the rule engine reads of a parameter set through the set's own lists
// and records; the common parameter model implements it.
class DataModelRuleLists {
public:
    enum List {
        VOutCmdList,
        VOutCmdPctList,
        VOutCmdInfoList,
        CompSelectionList,
        CompScalingList,
        CompIsUsedList,
        CompensatorValueList, // of one compensator
        CapacitorValueList // of one capacitor set
    };

    // Abbreviation prefixes of the protection events, in list order.
    virtual QStringList ruleProtectionPrefixes() const = 0;
    virtual int ruleCompensatorCount() const = 0;
    // The values of a list; index selects the compensator or capacitor set.
    virtual QList<DMTValue*> ruleValueList(List list, int index) const = 0;
    // No coefficient set of the compensator holds coefficients.
    virtual bool ruleCompensatorEmpty(int index) const = 0;

protected:
    ~DataModelRuleLists() = default;
};
