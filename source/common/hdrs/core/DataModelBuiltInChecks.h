#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

class DataModelBase;
class DataModelRuleLists;
class DataModelRules;
class DMTValue;

// The consistency checks that are no relation between two numbers: divider
// ratios against sense ranges, option combinations and calculation states.
// Each check has trigger parameters; validating one adds the check's group to
// the values to revalidate and, where the trigger tests, may add a message to
// the value being validated. A check whose parameters the model does not
// declare is left out.
class DataModelBuiltInChecks {
    Q_DECLARE_TR_FUNCTIONS(DataModelRules)

public:
    enum Check {
        CurrentSenseRange, // C1
        OutputDivider, // C2
        InputDivider, // C3
        TcmpSourceSensor, // C4
        GpioLsePins, // C5
        FreqCalcStatus, // C6
        CompCalcStatus, // C7
        ResistorRange, // C8
        VOutPinRows, // C9
        CompPinRows, // C10
        CompInUse, // C11
        ZeroRampTime, // a ramp time of 0 has no slew rate
        DcmExitPhaseShedding, // B1
        PhaseHysteresis, // B2
        DcmHysteresis, // B3
        LowVoltageOCResponse, // P1
        AvpLoadLine, // P2
        AvpCompensation // P3
    };

    // Resolves the parameters through the engine's look-up and builds the
    // trigger table.
    DataModelBuiltInChecks(DataModelRules& rules, DataModelBase& model);

    // Runs the checks that the value triggers, in check order.
    void run(DMTValue* value, QSet<DMTValue*>& toRevalidate) const;

    // The checks a value triggers (for tests).
    QVector<int> checksOf(DMTValue* value) const;

private:
    struct Trigger {
        int check;
        int index; // compensator, coefficient set or parameter slot of the check
        bool test;
    };

    void addCheck(int check, int index, const QVector<DMTValue*>& silent,
        const QVector<DMTValue*>& testing, const QVector<DMTValue*>& added);
    void test(const Trigger& trigger, DMTValue* value) const;
    bool compensatorUsed(int n) const;

    DataModelRules& m_rules;
    DataModelBase& m_model;
    const DataModelRuleLists* m_lists = nullptr;
    QHash<DMTValue*, QVector<Trigger>> m_triggers;
    // The values each check adds, by check and index.
    QHash<qint64, QVector<DMTValue*>> m_added;
    // Named parameters, resolved once.
    QHash<QString, DMTValue*> m_params;
    // Per compensator: the steady-state and transient coefficient prefixes.
    int m_compensators = 0;

    DMTValue* param(const QString& abbrev) const { return m_params.value(abbrev, nullptr); }
};
