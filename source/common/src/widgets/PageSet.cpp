#include "PageSet.h"

#include "CommonDataModel.h"
#include "GlobalModelRecords.h"

#include <QStringList>
#include <QWidget>

PageSet& PageSet::add(const QString& name, Creator creator, Condition condition)
{
    m_slots.append({ name, std::move(creator), std::move(condition) });
    return *this;
}

PageSet& PageSet::fill(const QString& name, Creator creator, Condition condition)
{
    for (Slot& slot : m_slots) {
        if (slot.name == name) {
            slot.creator = std::move(creator);
            slot.condition = std::move(condition);
            return *this;
        }
    }
    return add(name, std::move(creator), std::move(condition));
}

QStringList PageSet::slotNames() const
{
    QStringList names;
    for (const Slot& slot : m_slots)
        names << slot.name;
    return names;
}

QList<QWidget*> PageSet::create(QTabWidget* tabWidget, SGlobalModel* record) const
{
    QList<QWidget*> pages;
    for (const Slot& slot : m_slots) {
        if (!slot.creator || (slot.condition && !slot.condition()))
            continue;
        if (QWidget* page = slot.creator(tabWidget, record))
            pages << page;
    }
    return pages;
}

PageSet::Factory PageSet::factory() const
{
    return [set = *this](QTabWidget* tabWidget, SGlobalModel* record) {
        return set.create(tabWidget, record);
    };
}

QObject* PageSet::recordModel(SGlobalModel* record)
{
    return record->dataModel;
}
