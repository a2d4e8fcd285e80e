#include "DataModelRules.h"

#include "DMTDouble.h"
#include "DMTValue.h"
#include "DataModelBase.h"
#include "DataModelBuiltInChecks.h"
#include "DataModelRuleTable.h"
#include "Globals.h"

#include <QDebug>
#include <QMessageBox>

#include <cmath>

namespace {

// The engine validates at most this many times per value in the current and
// the previous second.
constexpr int kLoopLimit = 50;
constexpr int kBurstRetryMs = 1000;

std::function<qint64()>& clockSource()
{
    static std::function<qint64()> source;
    return source;
}

std::function<int(int)>& featureMaskSource()
{
    static std::function<int(int)> source;
    return source;
}

} // namespace

DataModelRules::DataModelRules(QObject* parent) : QObject(parent)
{
    m_clock.start();
    if (clockSource())
        m_clockStart = clockSource()();
    m_burstTimer.setSingleShot(true);
    m_burstTimer.setInterval(kBurstRetryMs);
    connect(&m_burstTimer, &QTimer::timeout, this, &DataModelRules::revalidateRefused);
}

DataModelRules::~DataModelRules() = default;

void DataModelRules::setClockSource(std::function<qint64()> source)
{
    clockSource() = std::move(source);
}

void DataModelRules::setFeatureMaskSource(std::function<int(int deviceType)> source)
{
    featureMaskSource() = std::move(source);
}

int DataModelRules::featureMask(int deviceType)
{
    const std::function<int(int)>& source = featureMaskSource();
    return source ? source(deviceType) : 0;
}

void DataModelRules::setup(DataModelBase* model)
{
    m_model = model;
    if (!model)
        return;
    const int type = model->deviceType();
    connect(model, &DataModelBase::signalValidate, this, &DataModelRules::validate,
        Qt::UniqueConnection);

    m_values.clear();
    for (DMTValue* value : model->values(true, true)) {
        const QString key = value->abbrev().toLower();
        if (!key.isEmpty() && !m_values.contains(key))
            m_values.insert(key, value);
    }

    if (type == 4 || type == 5)
        DataModelRuleTable::registerTable(*this);
    m_checks = std::make_unique<DataModelBuiltInChecks>(*this, *model);
}

DMTValue* DataModelRules::findValue(const QString& abbrev) const
{
    return m_values.value(abbrev.toLower(), nullptr);
}

void DataModelRules::addRule(DMTValue* subject, const QString& subjectName, int severity,
    int relation, DMTValue* other, const QString& otherName, int reverseSeverity, double factor)
{
    if (!subject || !other)
        return;
    if (severity != RULE_NONE) {
        m_rules[subject].append(
            { subject, subjectName, relation, other, otherName, severity, factor });
        m_impacted[other].insert(subject);
    }
    if (reverseSeverity != RULE_NONE) {
        m_rules[other].append(
            { other, otherName, ~relation, subject, subjectName, reverseSeverity, 1 / factor });
        m_impacted[subject].insert(other);
    }
}

void DataModelRules::copyRules(DMTValue* from, DMTValue* to)
{
    if (!from || !to)
        return;
    const QList<SDataModelRule> copied = m_rules[from];
    m_rules[to] = copied;
    for (const SDataModelRule& rule : copied) {
        m_impacted[rule.subject].insert(to);
        m_impacted[rule.other].insert(to);
    }
}

void DataModelRules::addCondition(
    DMTValue* value, DMTValue* control, const QString& texts, bool equal)
{
    if (!value || !control)
        return;
    m_conditions[value].append({ { control, texts, equal }, texts.split(QLatin1Char('|')) });
    m_impacted[control].insert(value);
}

QList<SDataModelCondition> DataModelRules::conditions(DMTValue* value) const
{
    QList<SDataModelCondition> result;
    for (const Condition& condition : m_conditions.value(value))
        result.append(condition.condition);
    return result;
}

void DataModelRules::validate(DMTValue* pDMT, bool isImpacted)
{
    if (!pDMT)
        return;
    if (detectLoop(pDMT)) {
        // The value is not known to be valid until its burst is over.
        pDMT->setState(DMTValue::NOT_VALIDATED, false);
        m_refused.insert(pDMT);
        if (!m_burstTimer.isActive())
            m_burstTimer.start();
        return;
    }
    const bool applicable = isApplicable(pDMT);
    pDMT->errors().clear();
    pDMT->warnings().clear();
    m_toRevalidate.clear();
    if (applicable) {
        pDMT->validate();
        checkValue(pDMT);
    }
    recordValidation(pDMT, applicable);
    if (m_batch.active)
        noteBatchValidation(pDMT, isImpacted);
    else if (!isImpacted)
        triggerImpacted(pDMT);
}

void DataModelRules::beginValidationBatch()
{
    m_batch = Batch();
    m_batch.active = true;
}

void DataModelRules::noteBatchValidation(DMTValue* value, bool isImpacted)
{
    Batch& batch = m_batch;
    const quint64 sequence = ++batch.sequence;
    // Asked for once more: the value may have changed since, so everything
    // validated before it counts as stale.
    if (!isImpacted && batch.validated.contains(value))
        batch.lastRepeat = sequence;
    batch.validated.insert(value, sequence);
    if (isImpacted)
        return;
    logImpacted(value);
    for (DMTValue* member : qAsConst(m_toRevalidate)) {
        if (member != value && !batch.dependents.contains(member)) {
            batch.dependents.insert(member);
            batch.order.append(member);
        }
    }
}

void DataModelRules::endValidationBatch()
{
    const Batch batch = std::move(m_batch);
    m_batch = Batch();
    for (DMTValue* member : batch.order) {
        const quint64 validated = batch.validated.value(member, 0);
        if (validated == 0 || validated < batch.lastRepeat)
            member->revalidate(true);
    }
}

bool DataModelRules::isApplicable(DMTValue* value)
{
    if (m_model && !m_model->isUsed(value))
        return false;
    const auto found = m_conditions.constFind(value);
    if (found == m_conditions.constEnd())
        return true;
    for (const Condition& condition : found.value()) {
        const QString text = condition.condition.control->toString();
        bool holds = false;
        for (const QString& alternative : condition.alternatives) {
            if ((text == alternative) == condition.condition.equal) {
                holds = true;
                break;
            }
        }
        if (!holds)
            return false;
    }
    return true;
}

void DataModelRules::checkValue(DMTValue* value)
{
    const QStringList ownErrors = value->errors();
    const QStringList ownWarnings = value->warnings();
    value->errors().clear();
    value->warnings().clear();

    const auto rules = m_rules.constFind(value);
    if (rules != m_rules.constEnd()) {
        for (const SDataModelRule& rule : rules.value())
            checkRule(value, rule);
    }
    const auto impacted = m_impacted.constFind(value);
    if (impacted != m_impacted.constEnd())
        m_toRevalidate.unite(impacted.value());
    if (m_checks)
        m_checks->run(value, m_toRevalidate);

    if (value->errors().isEmpty())
        value->errors() = ownErrors;
    if (value->warnings().isEmpty())
        value->warnings() = ownWarnings;
}

void DataModelRules::checkRule(DMTValue* value, const SDataModelRule& rule)
{
    if (rule.relation < RULE_EXCEEDS || rule.relation > RULE_EXCEEDED_BY)
        return;
    auto* subject = qobject_cast<DMTDouble*>(rule.subject);
    auto* other = qobject_cast<DMTDouble*>(rule.other);
    // A value that is not a number breaks every relation.
    const double nan = std::nan("");
    const double raw = subject ? subject->value() * rule.factor : nan;
    const double l = std::isnan(raw) ? nan : subject->round(raw, -1);
    const double r = !other || std::isnan(other->value()) ? nan : other->roundedValue();

    bool holds = false;
    QString relation;
    switch (rule.relation) {
    case RULE_GREATER:
        holds = l > r;
        relation = tr("%1 greater than");
        break;
    case RULE_GREATER_OR_EQUAL:
        holds = l >= r;
        relation = tr("%1 greater than or equal to");
        break;
    case RULE_EXCEEDED_BY:
        holds = l >= r;
        relation = tr("exceeded by");
        break;
    case RULE_LESS:
        holds = l < r;
        relation = tr("%1 less than");
        break;
    case RULE_LESS_OR_EQUAL:
        holds = l <= r;
        relation = tr("%1 less than or equal to");
        break;
    case RULE_EXCEEDS:
        holds = l <= r;
        relation = tr("exceeds");
        break;
    }
    if (holds)
        return;
    if (relation.contains(QLatin1String("%1")))
        relation = relation.arg(rule.severity == RULE_ERROR ? tr("must be") : tr("should be"));
    const QString message
        = QStringLiteral("%1 %2 %3").arg(rule.subjectName, relation, rule.otherName);
    if (rule.severity == RULE_ERROR)
        value->errors().append(message);
    else
        value->warnings().append(message);
}

int DataModelRules::currentSecond() const
{
    const std::function<qint64()>& source = clockSource();
    const qint64 elapsed = source ? source() - m_clockStart : m_clock.elapsed();
    return int(elapsed / 1000);
}

int DataModelRules::recentValidations(DMTValue* value, int second) const
{
    const auto found = m_validationTimes.constFind(value);
    if (found == m_validationTimes.constEnd())
        return 0;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        const int s = found->seconds[i];
        if (s == second || s == second - 1)
            count += found->counts[i];
    }
    return count;
}

void DataModelRules::recordValidation(DMTValue* value, bool applicable)
{
    const int second = currentSecond();
    History& history = m_validationTimes[value];
    int slot = -1;
    for (int i = 0; i < 4; ++i) {
        if (history.seconds[i] < second - 3) {
            history.seconds[i] = -10;
            history.counts[i] = 0;
        }
        if (history.seconds[i] == second)
            slot = i;
    }
    if (slot < 0) {
        for (int i = 0; i < 4 && slot < 0; ++i) {
            if (history.counts[i] == 0)
                slot = i;
        }
        if (slot < 0)
            slot = 0;
        history.seconds[slot] = second;
        history.counts[slot] = 0;
    }
    ++history.counts[slot];

    int state = DMTValue::NOT_VALIDATED;
    if (applicable) {
        state = !value->errors().isEmpty() ? DMTValue::ERROR
            : !value->warnings().isEmpty() ? DMTValue::WARN
                                           : DMTValue::OK;
    }
    value->setState(state, true);
}

bool DataModelRules::detectLoop(DMTValue* value)
{
    const int count = recentValidations(value, currentSecond());
    if (count <= kLoopLimit)
        return false;
    const QString text = tr("Validation loop detected for %1. It occurs %2 times.")
                             .arg(value->abbrev())
                             .arg(count);
    if (ModeFlags::developer && m_loopMessagesLeft != 0) {
        QMessageBox::warning(nullptr, tr("Validation loop detected"), text, QMessageBox::Ok);
        qWarning().noquote() << text;
        --m_loopMessagesLeft;
    }
    qWarning().noquote() << text;
    return true;
}

void DataModelRules::logImpacted(DMTValue* value) const
{
    if (ModeFlags::debug && m_toRevalidate.size() > 30) {
        QString text = QStringLiteral("Field %1 has triggered validation of %2 other fields:")
                           .arg(value->abbrev())
                           .arg(m_toRevalidate.size());
        for (const DMTValue* member : qAsConst(m_toRevalidate)) {
            if (member != value)
                text += QStringLiteral("\n\t") + member->abbrev();
        }
        qDebug().noquote() << text;
    }
}

void DataModelRules::triggerImpacted(DMTValue* value)
{
    logImpacted(value);
    const QSet<DMTValue*> members = m_toRevalidate;
    for (DMTValue* member : members) {
        if (member != value)
            member->revalidate(true);
    }
}

void DataModelRules::revalidateRefused()
{
    const int second = currentSecond();
    const QSet<DMTValue*> refused = m_refused;
    for (DMTValue* value : refused) {
        if (recentValidations(value, second) > kLoopLimit)
            continue;
        m_refused.remove(value);
        value->revalidate(false);
    }
    if (!m_refused.isEmpty())
        m_burstTimer.start();
}
