#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

class DataModelBase;
class DataModelBuiltInChecks;
class DMTDouble;
class DMTValue;

// Relation of a rule: the subject's value times the factor (L) against the
// other value (R), each at its own precision.
enum eRuleRelation {
    RULE_GREATER = 0, // L > R
    RULE_GREATER_OR_EQUAL = 1, // L >= R
    RULE_EXCEEDED_BY = 2, // L >= R, worded without "must be"/"should be"
    RULE_LESS = -1, // L < R
    RULE_LESS_OR_EQUAL = -2, // L <= R
    RULE_EXCEEDS = -3 // L <= R, worded without "must be"/"should be"
};

// 0 registers no rule in that direction.
enum eRuleSeverity { RULE_NONE = 0, RULE_WARNING = 1, RULE_ERROR = 2 };

// One relational rule, held in the rule list of the value it is checked for.
struct SDataModelRule {
    DMTValue* subject = nullptr;
    QString subjectName;
    int relation = RULE_GREATER;
    DMTValue* other = nullptr;
    QString otherName;
    int severity = RULE_WARNING;
    double factor = 1;
};

// A value is checked only while its control's text equals one of the
// alternatives ("|"-separated), or with equal false, differs from one.
struct SDataModelCondition {
    DMTValue* control = nullptr;
    QString texts;
    bool equal = true;
};

// Validation engine of a working model: runs each value's own check, its
// relational rules and the built-in checks, sets its state from the messages
// and revalidates the values that depend on it. A loop detector refuses a
// value validated too often.
class DataModelRules : public QObject {
    Q_OBJECT

public:
    explicit DataModelRules(QObject* parent = nullptr);
    ~DataModelRules() override;

    // Connects the model's validation requests to validate() and, for the
    // device types 4 and 5, registers the rule table.
    void setup(DataModelBase* model);
    DataModelBase* model() const { return m_model; }

    void addRule(DMTValue* subject, const QString& subjectName, int severity, int relation,
        DMTValue* other, const QString& otherName, int reverseSeverity, double factor);
    void copyRules(DMTValue* from, DMTValue* to);
    void addCondition(DMTValue* value, DMTValue* control, const QString& texts, bool equal);

    // The declared value of the model with this abbreviation (any letter
    // case), or null.
    DMTValue* findValue(const QString& abbrev) const;

    QList<SDataModelRule> rules(DMTValue* value) const { return m_rules.value(value); }
    QSet<DMTValue*> impacted(DMTValue* value) const { return m_impacted.value(value); }
    QList<SDataModelCondition> conditions(DMTValue* value) const;

    // Between these, as a model's bulk operation closes, each value is
    // validated once: the values that depend on the validated ones are
    // collected and validated at the end, once each, unless already done.
    void beginValidationBatch();
    void endValidationBatch();

    // Values that the loop detector refused and that wait for revalidation.
    QList<DMTValue*> refusedValues() const { return m_refused.values(); }
    // Revalidates the refused values whose burst is over; a timer calls it
    // while any wait.
    void revalidateRefused();

    // Milliseconds of a steady clock for the loop detector; null restores the
    // built-in clock. Tests and benchmarks set their own.
    static void setClockSource(std::function<qint64()> source);
    // The model-information feature word of a device type; the device layer
    // registers it. Without a source the word is 0.
    static void setFeatureMaskSource(std::function<int(int deviceType)> source);
    static int featureMask(int deviceType);

public slots:
    void validate(DMTValue* pDMT, bool isImpacted);

private:
    struct Condition {
        SDataModelCondition condition;
        QStringList alternatives;
    };
    // Finished validations of one value per second (the last four seconds).
    struct History {
        int seconds[4] = { -10, -10, -10, -10 };
        int counts[4] = { 0, 0, 0, 0 };
    };

    bool detectLoop(DMTValue* value);
    bool isApplicable(DMTValue* value);
    void checkValue(DMTValue* value);
    void checkRule(DMTValue* value, const SDataModelRule& rule);
    void recordValidation(DMTValue* value, bool applicable);
    void triggerImpacted(DMTValue* value);
    void logImpacted(DMTValue* value) const;
    void noteBatchValidation(DMTValue* value, bool isImpacted);
    int currentSecond() const;
    int recentValidations(DMTValue* value, int second) const;

    DataModelBase* m_model = nullptr;
    QSet<DMTValue*> m_toRevalidate;
    QElapsedTimer m_clock;
    qint64 m_clockStart = 0;
    QHash<DMTValue*, History> m_validationTimes;
    QHash<DMTValue*, QList<SDataModelRule>> m_rules;
    QHash<DMTValue*, QSet<DMTValue*>> m_impacted;
    QHash<DMTValue*, QVector<Condition>> m_conditions;
    int m_loopMessagesLeft = 3;

    QHash<QString, DMTValue*> m_values;
    std::unique_ptr<DataModelBuiltInChecks> m_checks;
    QSet<DMTValue*> m_refused;
    QTimer m_burstTimer;

    struct Batch {
        bool active = false;
        quint64 sequence = 0;
        quint64 lastRepeat = 0; // when a value was validated a second time
        QHash<DMTValue*, quint64> validated; // last validation of each value
        QSet<DMTValue*> dependents;
        QVector<DMTValue*> order; // the dependents in the order found
    };
    Batch m_batch;
};
