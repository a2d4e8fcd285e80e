#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

class QObject;
class QTabWidget;
class QWidget;
struct SGlobalModel;

// The tab pages of one device family in their creation order. Each slot names
// a page and holds the creator of that page; a slot without a creator (a page
// not built yet), or whose condition does not hold when the pages are made, is
// skipped. The set becomes the page factory the main window asks for the
// family's pages.
class PageSet {
public:
    using Creator = std::function<QWidget*(QTabWidget* tabWidget, SGlobalModel* record)>;
    using Condition = std::function<bool()>;
    using Factory = std::function<QList<QWidget*>(QTabWidget* tabWidget, SGlobalModel* record)>;

    PageSet& add(const QString& name, Creator creator = {}, Condition condition = {});
    // Gives the slot of that name its creator and condition; a set without
    // such a slot gets it appended.
    PageSet& fill(const QString& name, Creator creator, Condition condition = {});

    // The names of the slots, filled or not, in order.
    QStringList slotNames() const;
    // Makes the pages of the filled slots whose condition holds, in slot order,
    // with the tab widget as their parent.
    QList<QWidget*> create(QTabWidget* tabWidget, SGlobalModel* record) const;
    Factory factory() const;

    // Creators of the two kinds of page: given the record's working model, or
    // the record itself.
    template<class Page>
    static Creator withModel()
    {
        return [](QTabWidget* tabWidget, SGlobalModel* record) -> QWidget* {
            return new Page(tabWidget, record ? recordModel(record) : nullptr);
        };
    }
    template<class Page>
    static Creator withRecord()
    {
        return [](QTabWidget* tabWidget, SGlobalModel* record) -> QWidget* {
            return new Page(tabWidget, record);
        };
    }

private:
    static QObject* recordModel(SGlobalModel* record);

    struct Slot {
        QString name;
        Creator creator;
        Condition condition;
    };
    QVector<Slot> m_slots;
};
