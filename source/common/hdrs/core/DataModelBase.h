#pragma once

#include "DMTValue.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class DataModelRules;
class DataModelHistory;

// Kinds of parameter model, fixed at construction.
enum eDataModelKind {
    WORKING_MODEL = 0, // global model record: owns a rule engine and an edit history
    DEVICE_MODEL = 1, // workspace or discovered device
    CHANGE_VIEWER_MODEL = 2 // short-lived copy: no recalculation, no bulk replay
};

// Holds one parameter set in named value lists, relays the values' signals
// with the value attached, and brackets mass changes as bulk operations.
// The subclass owns the values and lists and fills `lists` in initialize().
class DataModelBase : public QObject {
    Q_OBJECT

public:
    DataModelBase(int kind, QObject* parent = nullptr);
    ~DataModelBase() override;

    virtual int deviceType() const;
    virtual void initialize();
    virtual void connectSignals();
    virtual void recalculate();
    // Whether a value is in use in the current configuration; the rule engine
    // skips values that are not. Every value is in use here.
    virtual bool isUsed(DMTValue* value) const;

    const QString& modelName() const { return m_modelName; }
    void setModelName(const QString& name) { m_modelName = name; }
    const QString& configFilePath() const { return m_configFilePath; }
    void setConfigFilePath(const QString& path) { m_configFilePath = path; }
    int kind() const { return m_kind; }
    bool isBulkOperationActive() const { return m_bulkOperationLevel != 0; }
    DataModelHistory* history() const { return m_history; }
    void stopHistory();
    void startHistory();

    QList<DMTValue*> values(bool includeInternal, bool includeAll) const;
    QStringList listNames() const;
    DMTValue* find(QString key, bool abbrevOnly) const;
    DMTValue* findByObjectName(const QString& name) const;
    void createObjectNameMap();
    void connectValueSignals();

    void setup(const QString& modelName);
    void reinitialize();
    void resetDefaults();
    bool isWriteRequired() const;

    // Bulk operations, comparison and copying.
    void startBulkOperation();
    // The outermost close revalidates every value, or with
    // REVALIDATE_CHANGES only the values whose text or range changed since
    // the outermost start or that held no validation then (and, through the
    // rule engine, those that depend on them); the others keep what their
    // last validation found. Project loading closes so.
    enum eBulkRevalidation { REVALIDATE_ALL, REVALIDATE_CHANGES };
    void endBulkOperation(eBulkRevalidation revalidation = REVALIDATE_ALL);
    void copyValues(DataModelBase& other, bool coerce);
    void compareValues(DataModelBase& other);
    bool compatibleLists(QList<DMTValue*>& thisList, QList<DMTValue*>& otherList);
    QList<QPair<DMTValue*, DMTValue*>> matchValues(DataModelBase& other);
    void show(QString title);

signals:
    void initialized();
    void signalSet(DMTValue* pDMT);
    void signalState(DMTValue* pDMT);
    void signalValidate(DMTValue* pDMT, bool isImpacted);
    void signalModified(DMTValue* pDMT, bool isWriteRequired);
    void compensatorTuned();
    void bulkOperationStarted();
    void bulkOperationEnded();

public slots:
    void whenSignalSet();
    void whenSignalState();
    void whenSignalValidate(bool isImpacted);
    void whenSignalModified(bool isWriteRequired);

protected:
    // The value lists in display order; members of the subclass, not owned.
    QList<DMTValueList*> lists;

private:
    DataModelRules* m_rules = nullptr;
    DataModelHistory* m_history = nullptr;
    QString m_configFilePath;
    QString m_modelName;
    const int m_kind;
    int m_bulkOperationLevel = 0;
    QHash<QString, DMTValue*> m_objectNameMap;
    // Each value at the outermost start of a bulk operation: its text, and
    // its validation with what it was validated against.
    struct SRange {
        double bounds[4] = { 0, 0, 0, 0 };
        int precision = 0;
        bool operator==(const SRange& other) const;
    };
    struct SBulkEntry {
        DMTValue* value = nullptr;
        QString text;
        int state = 0;
        QStringList errors;
        QStringList warnings;
        SRange range; // a number's bounds and precision
    };
    // In the order of values(true, true); kept between operations so that
    // the next one reuses its storage.
    std::vector<SBulkEntry> m_bulkSnapshot;
    // The snapshot entry of each value, in their order; an empty entry for a
    // value that was not there at the start.
    QVector<const SBulkEntry*> bulkEntries(const QList<DMTValue*>& values) const;
    static SRange rangeOf(const DMTValue* value);
    // Relays of values that another model relays already (see
    // connectValueSignals()).
    QHash<DMTValue*, QMetaObject::Connection> m_relays;

    // find()'s case-folded keys of every name and abbreviation, each with the
    // position of its first value. Built on first use; rebuilt once the lists
    // or a value's identity changed (DMTValue::identityGeneration counts the
    // renames of all models: after one, the index is still current when its
    // values carry the names they were indexed under).
    struct SIndexedList {
        const DMTValueList* list;
        int size;
        quint64 fills; // the list's inits when its values were last compared
    };
    struct FindIndex {
        quint64 generation = 0;
        QVector<SIndexedList> shape;
        QVector<DMTValue*> order;
        QVector<QString> abbrevs; // each value's abbreviation and name when indexed
        QVector<QString> names;
        QHash<QString, int> byAbbrev;
        QHash<QString, int> byName; // filled on the first lookup by name
        bool hasNames = false;
    };
    const FindIndex& findIndex(bool withNames) const;
    mutable FindIndex m_findIndex;
};
