#include "DMTValue.h"

#include "DataModelBase.h"
#include "Globals.h"
#include "Helpers.h"

#include <QDebug>
#include <QMessageLogger>
#include <QMetaMethod>
#include <QSet>

static void registerDataModelResources()
{
    Q_INIT_RESOURCE(datamodel);
}

namespace {

// The state icons live in the library's resource file; register it once.
void ensureResources()
{
    static const bool registered = (registerDataModelResources(), true);
    Q_UNUSED(registered);
}

} // namespace

quint64 DMTValue::s_identityGeneration = 1;

void DMTValueList::init(const QString& name)
{
    values.clear();
    m_name = name;
    ++m_fills;
}

DMTValue::DMTValue(QObject* parent) : QObject(parent)
{
    ensureResources();
    init(nullptr, QString(), QString(), QString(), QString(), false);
}

DMTValue::~DMTValue() = default;

void DMTValue::init(DMTValueList* list, const QString& abbrev, const QString& name,
    const QString& units, const QString& description, bool readOnly)
{
    if (m_indexed && (abbrev != m_abbrev || name != m_name))
        ++s_identityGeneration;
    m_list = list;
    m_abbrev = abbrev;
    m_name = name;
    m_units = units;
    m_description = description;
    m_options.clear();
    m_userConfigurable = false;
    m_readOnly = readOnly;
    m_state = UNDEFINED;
    m_isFF = false;
    m_foundAux = false;
    m_rangeEnforced = false;
    m_selfValidating = false;
    if (m_dependencies.isEmpty()) {
        m_dependencyModel = nullptr;
        m_dependencySlot = nullptr;
    }
    m_errors.clear();
    m_warnings.clear();
    if (list)
        list->values.append(this);
}

void DMTValue::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    if (m_indexed)
        ++s_identityGeneration;
}

int DMTValue::validate()
{
    return OK;
}

int DMTValue::state() const
{
    return m_state;
}

void DMTValue::setState(int state, bool force)
{
    const bool changed = state != m_state;
    m_state = state;
    if (changed || force)
        announceState();
}

void DMTValue::setInfo(const QString& info)
{
    if (info == m_info)
        return;
    m_info = info;
    announceState();
}

void DMTValue::setHighlight(const QString& highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    announceState();
}

bool DMTValue::isUserConfigurable() const
{
    if (m_userConfigurable)
        return true;
    if (!m_list)
        return false;
    if (m_list->name().compare(QLatin1String("Firmware"), Qt::CaseInsensitive) == 0)
        return false;
    return !m_internal && !m_readOnly;
}

void DMTValue::setWriteRequired(bool writeRequired)
{
    if (writeRequired == m_writeRequired)
        return;
    m_writeRequired = writeRequired;
    announceModified(writeRequired);
}

void DMTValue::setSelfValidating(bool selfValidating)
{
    m_selfValidating = selfValidating;
    revalidate(false);
}

void DMTValue::setOptions(const DMTOptionList& options)
{
    if (options.size() == m_options.size()) {
        bool same = true;
        for (int i = 0; same && i < options.size(); ++i) {
            same = options.at(i).first.compare(m_options.at(i).first, Qt::CaseInsensitive) == 0
                && options.at(i).second == m_options.at(i).second;
        }
        if (same)
            return;
    }
    m_options = options;
    emit signalOptions();
}

QString DMTValue::optionText(double value) const
{
    for (const DMTOption& option : m_options) {
        if (option.second == value)
            return option.first;
    }
    return QString();
}

double DMTValue::optionValue(const QString& text) const
{
    for (const DMTOption& option : m_options) {
        if (option.first.compare(text, Qt::CaseInsensitive) == 0)
            return option.second;
    }
    return 0;
}

void DMTValue::setDependencies(const QList<DMTValue*>& sources, QObject* model, const char* slot)
{
    m_dependencies = sources;
    m_dependencyModel = model;
    m_dependencySlot = slot;
    if (!model || !slot)
        return;
    QSet<DMTValue*> connected;
    for (DMTValue* source : sources) {
        if (!source || connected.contains(source))
            continue;
        connected.insert(source);
        // The slot is known only by its name here.
        QObject::connect(source, SIGNAL(signalSet()), model, slot, Qt::UniqueConnection);
    }
}

bool DMTValue::attachRelay(QObject* model)
{
    const QObject* current = m_relayModel.data();
    if (current)
        return current == model;
    m_relayModel = model;
    static const struct {
        quint8 flag;
        QMetaMethod signal;
        int relay;
    } relays[] = {
        { RelaySet, QMetaMethod::fromSignal(&DMTValue::signalSet),
            staticMetaObject.indexOfSlot("relaySet()") },
        { RelayState, QMetaMethod::fromSignal(&DMTValue::signalState),
            staticMetaObject.indexOfSlot("relayState()") },
        { RelayValidate, QMetaMethod::fromSignal(&DMTValue::signalValidate),
            staticMetaObject.indexOfSlot("relayValidate(bool)") },
        { RelayModified, QMetaMethod::fromSignal(&DMTValue::signalModified),
            staticMetaObject.indexOfSlot("relayModified(bool)") },
    };
    for (const auto& relay : relays) {
        if ((m_leadingRelays | m_connectedRelays) & relay.flag)
            continue; // in place since an earlier model
        if (isSignalConnected(relay.signal)) {
            QMetaObject::connect(this, relay.signal.methodIndex(), this, relay.relay);
            m_connectedRelays |= relay.flag;
        } else {
            m_leadingRelays |= relay.flag;
        }
    }
    return true;
}

void DMTValue::announceSet()
{
    if ((m_leadingRelays & RelaySet) && !signalsBlocked())
        relaySet();
    emit signalSet();
}

void DMTValue::announceState()
{
    if ((m_leadingRelays & RelayState) && !signalsBlocked())
        relayState();
    emit signalState();
}

void DMTValue::announceValidate(bool isImpacted)
{
    if ((m_leadingRelays & RelayValidate) && !signalsBlocked())
        relayValidate(isImpacted);
    emit signalValidate(isImpacted);
}

void DMTValue::announceModified(bool isWriteRequired)
{
    if ((m_leadingRelays & RelayModified) && !signalsBlocked())
        relayModified(isWriteRequired);
    emit signalModified(isWriteRequired);
}

void DMTValue::relaySet()
{
    if (auto* model = static_cast<DataModelBase*>(m_relayModel.data()))
        emit model->signalSet(this);
}

void DMTValue::relayState()
{
    if (auto* model = static_cast<DataModelBase*>(m_relayModel.data()))
        emit model->signalState(this);
}

void DMTValue::relayValidate(bool isImpacted)
{
    if (auto* model = static_cast<DataModelBase*>(m_relayModel.data()))
        emit model->signalValidate(this, isImpacted);
}

void DMTValue::relayModified(bool isWriteRequired)
{
    if (auto* model = static_cast<DataModelBase*>(m_relayModel.data()))
        emit model->signalModified(this, isWriteRequired);
}

void DMTValue::revalidate(bool isImpacted)
{
    if (m_selfValidating)
        validateSelf();
    else
        announceValidate(isImpacted);
}

void DMTValue::validateSelf()
{
    m_errors.clear();
    m_warnings.clear();
    setState(validate(), false);
}

void DMTValue::emitSignalSet()
{
    announceSet();
}

void DMTValue::emitSignalState()
{
    announceState();
}

void DMTValue::emitSignalOptions()
{
    emit signalOptions();
}

void DMTValue::emitSignalModified(bool flag)
{
    announceModified(flag);
}

QString DMTValue::stateToString(int state)
{
    switch (state) {
    case UNDEFINED:
        return QStringLiteral("UNDEFINED");
    case NOT_VALIDATED:
        return QStringLiteral("NOT_VALIDATED");
    case OK:
        return QStringLiteral("OK");
    case WARN:
        return QStringLiteral("WARN");
    case ERROR:
        return QStringLiteral("ERROR");
    default:
        return QStringLiteral("???");
    }
}

QString DMTValue::stateIcon(int state)
{
    ensureResources();
    switch (state) {
    case OK:
        return getImagePath(QStringLiteral("good-icon-small.png"));
    case WARN:
        return getImagePath(QStringLiteral("warning-icon-small.png"));
    case ERROR:
        return getImagePath(QStringLiteral("error-icon-small.png"));
    default:
        return getImagePath(QStringLiteral("unknown-icon-small.png"));
    }
}

QString DMTValue::stateColor(int state)
{
    switch (state) {
    case UNDEFINED:
        return ModeFlags::expert ? QStringLiteral("PowderBlue") : QString();
    case NOT_VALIDATED:
        return ModeFlags::expert ? QStringLiteral("Thistle") : QString();
    case WARN:
        return QStringLiteral("Wheat");
    case ERROR:
        return QStringLiteral("LightCoral");
    default:
        return QString();
    }
}

QString DMTValue::stateStyleSheet(int state, bool italic, bool highlight)
{
    QString sheet;
    const QString color = stateColor(state);
    if (!color.isEmpty())
        sheet += QStringLiteral("; background-color: %1;").arg(color);
    if (italic)
        sheet += QStringLiteral("; font: 75 italic 8pt \"MS Shell Dlg 2\"; padding-right: 1px;");
    if (highlight)
        sheet += QStringLiteral("; border: 2px solid green; border-radius: 5px;");
    return sheet;
}

QString DMTValue::styleSheet() const
{
    return stateStyleSheet(m_state, isEdited() && !m_internal, !m_highlight.isEmpty());
}

QString DMTValue::toolTipText(bool messagesOnly) const
{
    QString text;
    if (!messagesOnly) {
        if (!m_info.isEmpty())
            text += m_info;
        if (!m_highlight.isEmpty()) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += m_highlight;
        }
    }
    const QStringList& messages = m_errors.isEmpty() ? m_warnings : m_errors;
    if (!messages.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += messages.join(QLatin1Char('\n'));
    }
    return text;
}

void DMTValue::writeDump(const char* function, const QStringList& items)
{
    QMessageLogger("source/common/src/DataModelType", __LINE__, function, "default")
            .debug()
            .noquote()
        << items.join(QLatin1Char(' '));
}

QString DMTValue::boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

void DMTValue::storeText(QString& current, const QString& text)
{
    if (text == current)
        return;
    emit signalPreset();
    current = text;
    emitValue();
    announceSet();
    revalidate(false);
}

void DMTValue::storeFoundText(QString& current, QString& found, const QString& text)
{
    setFF(true);
    found = text;
    storeText(current, text);
    revalidate(false);
}

void DMTValue::storeDefaultText(QString& defaultText, const QString& text)
{
    if (text == defaultText)
        return;
    defaultText = text;
    revalidate(false);
}
