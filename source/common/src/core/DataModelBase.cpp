#include "DataModelBase.h"

#include "DMTBoolean.h"
#include "DMTDouble.h"
#include "DMTErrorString.h"
#include "DMTHexCode.h"
#include "DMTString.h"
#include "DataModelHistory.h"
#include "DataModelRules.h"
#include "Globals.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <iterator>

#include <cmath>

namespace {

// A name or abbreviation as find() compares it: blanks and underscores are
// interchangeable, letter case never matters.
QString findKey(const QString& text)
{
    QString key(text.size(), Qt::Uninitialized);
    QChar* out = key.data();
    const QChar* in = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = in[i];
        if (c.isSurrogate()) {
            // Folded as code points; rare in names.
            key = text;
            key.replace(QLatin1Char(' '), QLatin1Char('_'));
            return key.toCaseFolded();
        }
        out[i] = c == QLatin1Char(' ') ? QChar(QLatin1Char('_')) : c.toCaseFolded();
    }
    return key;
}

} // namespace

DataModelBase::DataModelBase(int kind, QObject* parent)
    : QObject(parent), m_modelName(QStringLiteral("uninitialized")), m_kind(kind)
{ }

DataModelBase::~DataModelBase()
{
    delete m_rules;
    delete m_history;
}

int DataModelBase::deviceType() const
{
    return 1;
}

void DataModelBase::initialize() { }

void DataModelBase::connectSignals() { }

void DataModelBase::recalculate() { }

bool DataModelBase::isUsed(DMTValue* value) const
{
    Q_UNUSED(value);
    return true;
}

void DataModelBase::stopHistory()
{
    if (m_history)
        m_history->detach();
}

void DataModelBase::startHistory()
{
    if (m_history)
        m_history->attach(this);
}

QList<DMTValue*> DataModelBase::values(bool includeInternal, bool includeAll) const
{
    QList<DMTValue*> result;
    for (const DMTValueList* list : lists) {
        for (DMTValue* value : list->values) {
            if (!includeInternal && value->isInternal())
                continue;
            if (includeAll || value->isUserConfigurable())
                result.append(value);
        }
    }
    return result;
}

QStringList DataModelBase::listNames() const
{
    QStringList names;
    for (const DMTValueList* list : lists)
        names.append(list->name());
    return names;
}

DMTValue* DataModelBase::find(QString key, bool abbrevOnly) const
{
    // The first value in list order whose name (unless abbrevOnly) or
    // abbreviation matches; a value's name before its abbreviation.
    const FindIndex& index = findIndex(!abbrevOnly);
    const QString folded = findKey(key);
    int position = index.byAbbrev.value(folded, -1);
    if (!abbrevOnly) {
        const int byName = index.byName.value(folded, -1);
        if (byName >= 0 && (position < 0 || byName < position))
            position = byName;
    }
    return position < 0 ? nullptr : index.order.at(position);
}

const DataModelBase::FindIndex& DataModelBase::findIndex(bool withNames) const
{
    FindIndex& index = m_findIndex;
    bool current = index.shape.size() == lists.size();
    int first = 0; // position of the list's first value
    for (int i = 0; current && i < lists.size(); ++i) {
        SIndexedList& indexed = index.shape[i];
        const DMTValueList* list = lists.at(i);
        current = indexed.list == list && indexed.size == list->values.size();
        if (current && indexed.fills != list->m_fills) {
            // Filled again since (a model re-initialised): still current
            // when it holds the same values in the same order.
            for (int v = 0; current && v < indexed.size; ++v)
                current = index.order.at(first + v) == list->values.at(v);
            indexed.fills = list->m_fills;
        }
        first += indexed.size;
    }
    // Renamed since (a re-initialised model declares a name that its family
    // then changes back): still current when no value's names differ.
    if (current && index.generation != DMTValue::identityGeneration()) {
        for (int i = 0; current && i < index.order.size(); ++i) {
            const DMTValue* value = index.order.at(i);
            current = value->abbrev() == index.abbrevs.at(i) && value->name() == index.names.at(i);
        }
        if (current)
            index.generation = DMTValue::identityGeneration();
    }

    // The first value of a key wins.
    const auto keepFirst = [](QHash<QString, int>& keys, const QString& key, int position) {
        if (!keys.contains(key))
            keys.insert(key, position);
    };
    if (!current) {
        index.generation = DMTValue::identityGeneration();
        index.shape.clear();
        index.order.clear();
        index.abbrevs.clear();
        index.names.clear();
        index.byAbbrev.clear();
        index.byName.clear();
        index.hasNames = false;
        for (const DMTValueList* list : lists) {
            index.shape.append({ list, list->values.size(), list->m_fills });
            for (DMTValue* value : list->values) {
                value->m_indexed = true;
                index.order.append(value);
                index.abbrevs.append(value->abbrev());
                index.names.append(value->name());
            }
        }
        index.byAbbrev.reserve(index.order.size());
        for (int i = 0; i < index.order.size(); ++i)
            keepFirst(index.byAbbrev, findKey(index.order.at(i)->abbrev()), i);
    }
    // Names only when asked for: loading a project looks up abbreviations.
    if (withNames && !index.hasNames) {
        index.byName.reserve(index.order.size());
        for (int i = 0; i < index.order.size(); ++i)
            keepFirst(index.byName, findKey(index.order.at(i)->name()), i);
        index.hasNames = true;
    }
    return index;
}

DMTValue* DataModelBase::findByObjectName(const QString& name) const
{
    return m_objectNameMap.value(name, nullptr);
}

void DataModelBase::createObjectNameMap()
{
    const QList<DMTValue*> all = values(true, true);
    m_objectNameMap.clear();
    m_objectNameMap.reserve(all.size());
    for (DMTValue* value : all) {
        DMTValue*& entry = m_objectNameMap[value->name()];
        if (entry) {
            qWarning().noquote() << QStringLiteral(
                "Attempting to insert duplicate object name into datamodel map (object name '%1')")
                                        .arg(value->name());
        }
        entry = value;
    }
}

void DataModelBase::connectValueSignals()
{
    // Each value relays its signals in the place where connections to the
    // model's relays would be made now (DMTValue::attachRelay()), so every
    // listener of a value is called in the same order.
    for (DMTValue* value : values(true, true)) {
        if (value->attachRelay(this))
            continue;
        // Relayed by another model already (a value shared by two models):
        // this model relays it through connections of its own.
        QMetaObject::Connection& relay = m_relays[value];
        if (relay)
            continue;
        relay
            = connect(value, &DMTValue::signalSet, this, [this, value] { emit signalSet(value); });
        connect(value, &DMTValue::signalState, this, [this, value] { emit signalState(value); });
        connect(value, &DMTValue::signalValidate, this,
            [this, value](bool isImpacted) { emit signalValidate(value, isImpacted); });
        connect(value, &DMTValue::signalModified, this,
            [this, value](bool isWriteRequired) { emit signalModified(value, isWriteRequired); });
    }
}

void DataModelBase::setup(const QString& modelName)
{
    if (modelName == m_modelName)
        return;
    m_modelName = modelName;

    delete m_rules;
    m_rules = nullptr;
    delete m_history;
    m_history = nullptr;

    startBulkOperation();
    initialize();
    if (m_kind != CHANGE_VIEWER_MODEL) {
        recalculate();
        resetDefaults();
        connectSignals();
    }
    createObjectNameMap();
    connectValueSignals();
    endBulkOperation();

    if (m_kind == WORKING_MODEL) {
        m_rules = new DataModelRules(nullptr);
        m_history = new DataModelHistory(nullptr);
        m_rules->setup(this);
        m_history->attach(this);
    }
    emit initialized();
}

void DataModelBase::reinitialize()
{
    startBulkOperation();
    initialize();
    if (m_kind != CHANGE_VIEWER_MODEL) {
        recalculate();
        resetDefaults();
    }
    endBulkOperation();
}

void DataModelBase::resetDefaults()
{
    for (DMTValue* value : values(true, true)) {
        if (!value->isEdited())
            continue;
        if (auto* text = qobject_cast<DMTString*>(value)) {
            const QString current = text->toString();
            if (text->isFF())
                text->setFound(current);
            text->setDefaultValue(current);
        } else if (auto* hex = qobject_cast<DMTHexCode*>(value)) {
            const QString current = hex->value();
            if (hex->isFF())
                hex->setFound(current);
            hex->setDefaultValue(current);
        } else if (auto* boolean = qobject_cast<DMTBoolean*>(value)) {
            const bool current = boolean->value();
            if (boolean->isFF())
                boolean->setFound(current);
            boolean->setDefaultValue(current);
        } else if (auto* number = qobject_cast<DMTDouble*>(value)) {
            const double current = number->value();
            if (number->isFF())
                number->setFound(current);
            number->setDefaultValue(current);
        } else {
            qDebug().noquote() << QStringLiteral(
                "Unhandled datamodel type in resetAfterProjectSaving");
        }
    }
}

bool DataModelBase::isWriteRequired() const
{
    bool edited = false;
    for (const DMTValue* value : values(true, false)) {
        if (!value->isEdited())
            continue;
        qDebug().noquote() << QStringLiteral("isWriteRequired: abbrev %1, isFF %2, val %3")
                                  .arg(value->abbrev())
                                  .arg(value->isFF() ? 1 : 0)
                                  .arg(value->toString());
        edited = true;
    }
    return edited;
}

void DataModelBase::whenSignalSet()
{
    if (auto* value = qobject_cast<DMTValue*>(sender()))
        emit signalSet(value);
}

void DataModelBase::whenSignalState()
{
    if (auto* value = qobject_cast<DMTValue*>(sender()))
        emit signalState(value);
}

void DataModelBase::whenSignalValidate(bool isImpacted)
{
    if (auto* value = qobject_cast<DMTValue*>(sender()))
        emit signalValidate(value, isImpacted);
}

void DataModelBase::whenSignalModified(bool isWriteRequired)
{
    if (auto* value = qobject_cast<DMTValue*>(sender()))
        emit signalModified(value, isWriteRequired);
}

void DataModelBase::startBulkOperation()
{
    if (m_bulkOperationLevel++ != 0)
        return;
    if (m_kind != CHANGE_VIEWER_MODEL) {
        qDebug().noquote() << QStringLiteral(
            "Bulk operation started on data model deviceType %1, bulkOperationLevel %2")
                                  .arg(deviceType())
                                  .arg(m_bulkOperationLevel);
        const QList<DMTValue*> all = values(true, true);
        m_bulkSnapshot.resize(size_t(all.size()));
        for (int i = 0; i < all.size(); ++i) {
            DMTValue* value = all.at(i);
            value->blockSignals(true);
            SBulkEntry& entry = m_bulkSnapshot[size_t(i)];
            entry.value = value;
            entry.text = value->toString();
            entry.state = value->m_state;
            entry.errors = value->m_errors;
            entry.warnings = value->m_warnings;
            entry.range = rangeOf(value);
        }
    }
    emit bulkOperationStarted();
}

QVector<const DataModelBase::SBulkEntry*> DataModelBase::bulkEntries(
    const QList<DMTValue*>& values) const
{
    static const SBulkEntry none;
    QVector<const SBulkEntry*> entries(values.size(), &none);
    bool aligned = size_t(values.size()) == m_bulkSnapshot.size();
    for (int i = 0; aligned && i < values.size(); ++i)
        aligned = m_bulkSnapshot[size_t(i)].value == values.at(i);
    if (aligned) {
        for (int i = 0; i < values.size(); ++i)
            entries[i] = &m_bulkSnapshot[size_t(i)];
        return entries;
    }
    // The lists changed during the operation.
    QHash<const DMTValue*, const SBulkEntry*> byValue;
    byValue.reserve(int(m_bulkSnapshot.size()));
    for (const SBulkEntry& entry : m_bulkSnapshot)
        byValue.insert(entry.value, &entry);
    for (int i = 0; i < values.size(); ++i)
        entries[i] = byValue.value(values.at(i), &none);
    return entries;
}

bool DataModelBase::SRange::operator==(const SRange& other) const
{
    return std::equal(std::begin(bounds), std::end(bounds), std::begin(other.bounds))
        && precision == other.precision;
}

DataModelBase::SRange DataModelBase::rangeOf(const DMTValue* value)
{
    SRange range;
    if (const auto* number = qobject_cast<const DMTDouble*>(value)) {
        range.bounds[0] = number->minimum();
        range.bounds[1] = number->maximum();
        range.bounds[2] = number->warningMinimum();
        range.bounds[3] = number->warningMaximum();
        range.precision = number->precision();
    }
    return range;
}

void DataModelBase::endBulkOperation(eBulkRevalidation revalidation)
{
    if (m_bulkOperationLevel > 1) {
        --m_bulkOperationLevel;
        return;
    }
    if (m_kind == CHANGE_VIEWER_MODEL) {
        m_bulkOperationLevel = 0;
        return;
    }

    QElapsedTimer total;
    total.start();
    const qint64 limit = ModeFlags::debug ? 25 : 250;
    qDebug().noquote() << QStringLiteral(
        "Bulk operation ending on data model deviceType %1, bulkOperationLevel %2")
                              .arg(deviceType())
                              .arg(m_bulkOperationLevel);

    QElapsedTimer stage;
    stage.start();
    recalculate();
    const qint64 tmCalculate = stage.elapsed();

    const QList<DMTValue*> all = values(true, true);
    const QVector<const SBulkEntry*> entries = bulkEntries(all);
    QList<DMTValue*> changed;
    QVector<bool> textChanged(all.size(), false);
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i)->toString() != entries.at(i)->text) {
            changed.append(all.at(i));
            textChanged[i] = true;
        }
    }

    stage.restart();
    for (DMTValue* value : all)
        value->blockSignals(false);
    const qint64 tmUnblock = stage.elapsed();

    // One clock reading per value: what a value took is the time since the
    // reading after the one before it.
    stage.restart();
    qint64 valueStart = 0;
    for (DMTValue* value : changed) {
        value->emitValue();
        value->emitSignalSet();
        const qint64 valueEnd = stage.elapsed();
        const qint64 elapsed = valueEnd - valueStart;
        valueStart = valueEnd;
        if (elapsed > limit) {
            qWarning().noquote() << QStringLiteral(
                "in-endBulkOperation (signal stage): Field %1 took %2 milliseconds")
                                        .arg(value->abbrev())
                                        .arg(elapsed);
            valueStart = stage.elapsed();
        }
    }
    const qint64 tmSignal = stage.elapsed();

    stage.restart();
    // Every value is validated once; what depends on it follows at the end.
    if (m_rules)
        m_rules->beginValidationBatch();
    valueStart = stage.elapsed();
    for (int i = 0; i < all.size(); ++i) {
        DMTValue* value = all.at(i);
        value->emitSignalOptions();
        const SBulkEntry& entry = *entries.at(i);
        // A value keeps its validation when neither its text nor its range
        // changed and it held a result at the start (not refused, in use);
        // the values it depends on are followed by the rule engine. Its text
        // is as compared above: a value set since was validated then, in a
        // model that validates, and holds the new result.
        const bool keeps = revalidation == REVALIDATE_CHANGES && !textChanged.at(i)
            && (entry.state == DMTValue::OK || entry.state == DMTValue::WARN
                || entry.state == DMTValue::ERROR)
            && rangeOf(value) == entry.range;
        if (keeps) {
            // One re-initialised in the bulk operation takes its validation
            // back; one validated since keeps the new one.
            if (value->m_state == DMTValue::UNDEFINED) {
                value->m_state = entry.state;
                value->m_errors = entry.errors;
                value->m_warnings = entry.warnings;
            }
            value->emitSignalState();
        } else {
            value->revalidate(false);
        }
        const qint64 valueEnd = stage.elapsed();
        const qint64 elapsed = valueEnd - valueStart;
        valueStart = valueEnd;
        if (elapsed > limit) {
            qWarning().noquote() << QStringLiteral(
                "in-endBulkOperation (validate stage): Field %1 took %2 milliseconds")
                                        .arg(value->abbrev())
                                        .arg(elapsed);
            valueStart = stage.elapsed();
        }
    }
    if (m_rules)
        m_rules->endValidationBatch();
    const qint64 tmValidate = stage.elapsed();

    stage.restart();
    m_bulkOperationLevel = 0;
    emit bulkOperationEnded();
    const qint64 tmEmit = stage.elapsed();

    const qint64 tmTotal = total.elapsed() / 1000;
    const QString figures = QStringLiteral("(Seconds: tmCalculate=%1, tmUnblock=%2, tmSignal=%3, "
                                           "tmValidate=%4, tmEmit=%5, tmTotal=%6, #Changed=%7/%8)")
                                .arg(tmCalculate / 1000)
                                .arg(tmUnblock / 1000)
                                .arg(tmSignal / 1000)
                                .arg(tmValidate / 1000)
                                .arg(tmEmit / 1000)
                                .arg(tmTotal)
                                .arg(changed.size())
                                .arg(all.size());
    if (tmTotal > 3)
        qWarning().noquote() << QStringLiteral("endBulkOperation was slow. ") + figures;
    else
        qDebug().noquote() << QStringLiteral("endBulkOperation was fine. ") + figures;
}

void DataModelBase::copyValues(DataModelBase& other, bool coerce)
{
    startBulkOperation();
    const QList<DMTValue*> sources = other.values(true, true);
    const QList<DMTValue*> targets = values(true, true);
    if (other.deviceType() != deviceType()) {
        qDebug().noquote() << QStringLiteral(
            "Trying to copyValues between different models (this=%1, other=%2)")
                                  .arg(deviceType())
                                  .arg(other.deviceType());
    }
    // Models of one device model list equally many values; a shorter target
    // list takes what fits.
    const int count = qMin(sources.size(), targets.size());
    for (int i = 0; i < count; ++i) {
        DMTValue* source = sources.at(i);
        DMTValue* target = targets.at(i);
        auto* targetNumber = qobject_cast<DMTDouble*>(target);
        auto* sourceNumber = qobject_cast<DMTDouble*>(source);
        const double oldValue = targetNumber ? targetNumber->value() : 0;
        const bool wasOk = target->state() == DMTValue::OK;

        if (sourceNumber && targetNumber) {
            targetNumber->setPrecision(sourceNumber->precision());
            targetNumber->setValue(sourceNumber->value());
        } else {
            target->setFromString(source->toString());
        }
        const double newValue = targetNumber ? targetNumber->value() : 0;

        if (coerce && wasOk && target->state() != DMTValue::OK && sourceNumber && targetNumber
            && targetNumber->precision() > 0
            && std::fabs(newValue - oldValue) < std::pow(10.0, 1 - targetNumber->precision())) {
            qDebug().noquote() << QStringLiteral(
                "CopyValues: Coercing, name %1 from value %2 to value %3")
                                      .arg(target->abbrev())
                                      .arg(newValue)
                                      .arg(oldValue);
            targetNumber->setValue(oldValue);
        }
    }
    // What the copy left as it was keeps its validation; the rule engine
    // follows what depends on the values that changed.
    endBulkOperation(REVALIDATE_CHANGES);
}

void DataModelBase::compareValues(DataModelBase& other)
{
    const QList<DMTValue*> mine = values(true, true);
    const QList<DMTValue*> theirs = other.values(true, true);
    const QString message
        = QStringLiteral("CompareValues: DataModel name %1, value differs (value1=%2, value2=%3)");
    const int count = qMin(mine.size(), theirs.size());
    for (int i = 0; i < count; ++i) {
        DMTValue* x = mine.at(i);
        DMTValue* y = theirs.at(i);
        auto* xNumber = qobject_cast<DMTDouble*>(x);
        auto* yNumber = qobject_cast<DMTDouble*>(y);
        if (xNumber && yNumber && !(xNumber->value() == yNumber->value())) {
            qWarning().noquote() << message.arg(
                x->abbrev(), xNumber->format(true, 20), yNumber->format(true, 20));
            continue;
        }
        const QString xText = x->toString();
        const QString yText = y->toString();
        if (xText != yText)
            qWarning().noquote() << message.arg(x->abbrev(), xText, yText);
    }
}

bool DataModelBase::compatibleLists(QList<DMTValue*>& thisList, QList<DMTValue*>& otherList)
{
    if (thisList.size() == otherList.size())
        return true;
    qDebug().noquote() << QStringLiteral("compatibleLists: thisList size %1, otherList size %2")
                              .arg(thisList.size())
                              .arg(otherList.size());
    const int shorter = qMin(thisList.size(), otherList.size());
    for (int i = 0; i < shorter; ++i) {
        const QString& mine = thisList.at(i)->abbrev();
        const QString& theirs = otherList.at(i)->abbrev();
        if (mine != theirs) {
            qDebug().noquote() << QStringLiteral("compatibleLists: Index %1, thisList contains %2 "
                                                 "field but otherList contains %3 field")
                                      .arg(i)
                                      .arg(mine, theirs);
        }
    }
    for (int i = shorter; i < thisList.size(); ++i) {
        qDebug().noquote() << QStringLiteral("compatibleLists: Index %1, thisList extra field %2")
                                  .arg(i)
                                  .arg(thisList.at(i)->abbrev());
    }
    for (int i = shorter; i < otherList.size(); ++i) {
        qDebug().noquote() << QStringLiteral("compatibleLists: Index %1, otherList extra field %2")
                                  .arg(i)
                                  .arg(otherList.at(i)->abbrev());
    }
    return false;
}

QList<QPair<DMTValue*, DMTValue*>> DataModelBase::matchValues(DataModelBase& other)
{
    QList<QPair<DMTValue*, DMTValue*>> pairs;
    const QList<DMTValue*> mine = values(true, true);
    const QList<DMTValue*> theirs = other.values(true, true);
    if (m_modelName == other.modelName() && mine.size() == theirs.size() && !mine.isEmpty()) {
        for (int i = 0; i < mine.size(); ++i)
            pairs.append(qMakePair(mine.at(i), theirs.at(i)));
        return pairs;
    }
    for (DMTValue* value : mine) {
        if (DMTValue* counterpart = other.find(value->abbrev(), true))
            pairs.append(qMakePair(value, counterpart));
    }
    return pairs;
}

void DataModelBase::show(QString title)
{
    for (const DMTValue* value : values(true, true)) {
        title += QStringLiteral("\n   %1 = [%2]")
                     .arg(value->abbrev().leftJustified(50, QLatin1Char(' ')), value->toString());
    }
    qDebug().noquote() << title;
}
