#include "DataModelHistory.h"

#include "DMTValue.h"
#include "DataModelBase.h"
#include "Globals.h"

DataModelHistory::DataModelHistory(QObject* parent) : QObject(parent) { }

void DataModelHistory::attach(DataModelBase* model)
{
    if (!ModeFlags::debug)
        return;
    m_model = model;
    connect(model, &DataModelBase::signalSet, this, &DataModelHistory::whenDataModelSet,
        Qt::UniqueConnection);
    reset();
}

void DataModelHistory::detach()
{
    if (!m_model)
        return;
    disconnect(m_model, &DataModelBase::signalSet, this, &DataModelHistory::whenDataModelSet);
    m_model = nullptr;
    reset();
}

void DataModelHistory::reset()
{
    m_edits.clear();
    m_order.clear();
    if (m_model) {
        for (const DMTValue* value : m_model->values(true, true)) {
            const QString text = value->toString();
            m_edits.insert(value->abbrev(), SDataModelEdit { value->abbrev(), text, text });
        }
    }
    emit signalCleared();
}

QList<SDataModelEdit> DataModelHistory::editsOf(const QString& abbrev) const
{
    QList<SDataModelEdit> found;
    for (const SDataModelEdit& edit : m_order) {
        if (edit.abbrev.compare(abbrev, Qt::CaseInsensitive) == 0)
            found.append(edit);
    }
    return found;
}

QString DataModelHistory::previousText(const QString& abbrev) const
{
    // Only the latest matching change counts: walk from the end.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        if (it->abbrev.compare(abbrev, Qt::CaseInsensitive) == 0)
            return it->newText;
    }
    return m_edits.value(abbrev).oldText;
}

void DataModelHistory::whenDataModelSet(DMTValue* pDMT)
{
    if (!m_model)
        return;
    DMTValue* value = pDMT ? pDMT : qobject_cast<DMTValue*>(sender());
    if (!value)
        return;

    const QString text = value->toString();
    const QString& abbrev = value->abbrev();
    SDataModelEdit& entry = m_edits[abbrev];
    entry.newText = text;
    SDataModelEdit summary = entry;
    emit signalUpdatedSummary(&summary);

    m_order.append(SDataModelEdit { abbrev, previousText(abbrev), text });
    SDataModelEdit full = m_order.last();
    emit signalUpdatedFull(&full);
}
