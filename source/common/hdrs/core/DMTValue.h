#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

class DMTValue;

// A named list in which values register themselves; it owns none of them.
struct DMTValueList {
    DMTValueList() = default;

    // Empties the list, then sets the name.
    void init(const QString& name);
    const QString& name() const { return m_name; }

    QList<DMTValue*> values;

private:
    friend class DataModelBase;
    QString m_name;
    // Counts the inits: a lookup built from the list compares its values
    // again after one (a list filled again alike keeps the lookup current).
    quint64 m_fills = 0;
};

// Choices of a choice widget: text and number, in display order.
using DMTOption = QPair<QString, double>;
using DMTOptionList = QList<DMTOption>;

// Base of every parameter value: identity texts, flags, validation state and
// messages, options and the notification protocol shared by all kinds.
class DMTValue : public QObject {
    Q_OBJECT

public:
    // Validation state; a larger number is a worse state.
    enum eDMTState { UNDEFINED = 0, NOT_VALIDATED = 1, OK = 2, WARN = 3, ERROR = 4 };

    explicit DMTValue(QObject* parent = nullptr);
    ~DMTValue() override;

    void init(DMTValueList* list, const QString& abbrev, const QString& name, const QString& units,
        const QString& description, bool readOnly);

    // Own check: appends messages to errors() and warnings() and returns the
    // state they imply; never empties the lists and never sets the state.
    virtual int validate();
    virtual int state() const;
    virtual void setState(int state, bool force);
    virtual bool isDF() const = 0;
    virtual bool isEdited() const = 0;
    virtual void setFromString(QString text) = 0;
    virtual QString toString() const = 0;
    virtual void show() = 0;
    virtual void emitValue() = 0;

    DMTValueList* list() const { return m_list; }
    const QString& abbrev() const { return m_abbrev; }
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QString& units() const { return m_units; }
    const QString& description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    const QString& info() const { return m_info; }
    void setInfo(const QString& info);
    const QString& highlight() const { return m_highlight; }
    void setHighlight(const QString& highlight);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setUserConfigurable(bool userConfigurable) { m_userConfigurable = userConfigurable; }
    bool isUserConfigurable() const;
    bool isInternal() const { return m_internal; }
    void setInternal(bool internal) { m_internal = internal; }
    bool isOnTheFly() const { return m_onTheFly; }
    void setOnTheFly(bool onTheFly) { m_onTheFly = onTheFly; }
    bool isSupported() const { return m_supported; }
    void setSupported(bool supported) { m_supported = supported; }
    bool isWriteRequired() const { return m_writeRequired; }
    void setWriteRequired(bool writeRequired);
    bool isFF() const { return m_isFF; }
    // Direct stores of the found flag and of the second found flag; no signal.
    void setFF(bool found) { m_isFF = found; }
    bool isFoundAux() const { return m_foundAux; }
    void setFoundAux(bool found) { m_foundAux = found; }
    bool isRangeEnforced() const { return m_rangeEnforced; }
    void setRangeEnforced(bool rangeEnforced) { m_rangeEnforced = rangeEnforced; }
    bool isSelfValidating() const { return m_selfValidating; }
    void setSelfValidating(bool selfValidating);
    int attachedWidgets() const { return m_attachedWidgets; }
    void setAttachedWidgets(int count) { m_attachedWidgets = count; }

    // Messages of the last validation; the validator fills them.
    const QStringList& errors() const { return m_errors; }
    QStringList& errors() { return m_errors; }
    const QStringList& warnings() const { return m_warnings; }
    QStringList& warnings() { return m_warnings; }

    DMTOptionList options() const { return m_options; }
    void setOptions(const DMTOptionList& options);
    QString optionText(double value) const;
    double optionValue(const QString& text) const;

    // Connects signalSet() of every distinct source to the slot (Qt's string
    // form, e.g. "1calcVInFbDiv()") of the model, at most once each.
    void setDependencies(const QList<DMTValue*>& sources, QObject* model, const char* slot);
    const QList<DMTValue*>& dependencies() const { return m_dependencies; }
    QObject* dependencyModel() const { return m_dependencyModel; }
    const char* dependencySlot() const { return m_dependencySlot; }

    void revalidate(bool isImpacted);
    void validateSelf();

    // Moves on whenever the name or abbreviation of a value that a lookup
    // was built from changes: the lookups can tell they are stale. GUI
    // thread only, like the values.
    static quint64 identityGeneration() { return s_identityGeneration; }

    void emitSignalSet();
    void emitSignalState();
    void emitSignalOptions();
    void emitSignalModified(bool flag);

    // Display.
    static QString stateToString(int state);
    static QString stateIcon(int state);
    static QString stateColor(int state);
    static QString stateStyleSheet(int state, bool italic, bool highlight);
    QString styleSheet() const;
    QString toolTipText(bool messagesOnly) const;

signals:
    void signalPreset();
    void signalSet();
    void signalState();
    void signalValidate(bool isImpacted);
    void signalModified(bool isWriteRequired);
    void signalOptions();

private slots:
    // The relays to the model that lists the value (see attachRelay()).
    void relaySet();
    void relayState();
    void relayValidate(bool isImpacted);
    void relayModified(bool isWriteRequired);

protected:
    // Emit signalSet() and its relay; the kinds announce through it.
    void announceSet();

    // Writes one dump line as a debug message of the given function.
    static void writeDump(const char* function, const QStringList& items);
    static QString boolText(bool b);
    // The last validation's state, whatever a kind's state() makes of it.
    int storedState() const { return m_state; }

    // Common steps of the kinds held as text: set the current text, take a
    // found text (which also becomes current) and set the default text.
    void storeText(QString& current, const QString& text);
    void storeFoundText(QString& current, QString& found, const QString& text);
    void storeDefaultText(QString& defaultText, const QString& text);

private:
    friend struct DMTValueList;
    friend class DataModelBase;
    static quint64 s_identityGeneration;

    // DataModelBase::connectValueSignals(): relays the four signals to the
    // model's signals of the same names, which carry the value, as
    // connections would in that place. The relay of a signal without a
    // listener yet runs first at each emission instead of through a
    // connection (most values have none: this keeps a model's set-up from
    // making thousands of connections); one with listeners is connected to
    // the value itself after them, so the relay needs no search for its
    // sender. False when another model relays the value already.
    bool attachRelay(QObject* model);
    void announceState();
    void announceValidate(bool isImpacted);
    void announceModified(bool isWriteRequired);
    enum RelayFlag : quint8 { RelaySet = 1, RelayState = 2, RelayValidate = 4, RelayModified = 8 };

    bool m_indexed = false; // a lookup was built from the value
    QPointer<QObject> m_relayModel; // the DataModelBase the relays emit on
    quint8 m_leadingRelays = 0; // relays run ahead of the connections
    quint8 m_connectedRelays = 0; // relays made as connections

    DMTValueList* m_list = nullptr;
    QString m_abbrev;
    QString m_name;
    QString m_units;
    QString m_description;
    QString m_info;
    QString m_highlight;
    DMTOptionList m_options;
    bool m_readOnly = false;
    bool m_userConfigurable = false;
    bool m_internal = false;
    bool m_onTheFly = false;
    bool m_supported = false;
    bool m_writeRequired = false;
    int m_state = UNDEFINED;
    bool m_isFF = false;
    bool m_foundAux = false;
    bool m_rangeEnforced = false;
    bool m_selfValidating = false;
    int m_attachedWidgets = 0;
    QList<DMTValue*> m_dependencies;
    QObject* m_dependencyModel = nullptr;
    const char* m_dependencySlot = nullptr;
    QStringList m_errors;
    QStringList m_warnings;
};
