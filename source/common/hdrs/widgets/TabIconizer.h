#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

class QWidget;

// Keeps the tab icon of one page: the state icon of the worst display state
// among the page's data-model widgets. Created by the page without a Qt
// parent; it registers with TabIconizerManager and goes when its page goes.
class TabIconizer : public QObject {
    Q_OBJECT

public:
    explicit TabIconizer(QScrollArea* page);
    ~TabIconizer() override;

    QScrollArea* page() const { return m_page.data(); }

    // Finds the page's data-model widgets again and recomputes at the next tick.
    void initialize();
    bool isInitialized() const { return m_initialized; }
    // The page has widgets the last scan did not find: it scans again when
    // the icon is next due (once for a page that binds many at once).
    void invalidate()
    {
        m_initialized = false;
        m_dirty = true;
    }
    void markDirty() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }
    bool knows(const QWidget* widget) const { return m_known.contains(widget); }

    // Sets the tab icon when the page is in a tab widget; otherwise the icon
    // stays due until it is.
    void refreshIcon();
    // The worst display state of the page's bound widgets; -1 when none.
    int highestState() const;

private:
    QPointer<QScrollArea> m_page;
    QList<QPointer<QWidget>> m_widgets;
    QSet<const QWidget*> m_known;
    bool m_initialized = false;
    bool m_dirty = true;
    // The state whose icon the tab was last given, and that icon.
    int m_shownState = -2;
    QIcon m_shownIcon;
};

// The singleton that refreshes the tab icons of all pages every 500 ms.
class TabIconizerManager : public QObject {
    Q_OBJECT

public:
    static TabIconizerManager* instance();
    ~TabIconizerManager() override;
    static constexpr int interval = 500;

    void add(TabIconizer* iconizer);

    // A data-model widget's display state changed: its page's icon is due.
    static void displayStateChanged(const QWidget* widget);

public slots:
    // Initialises the iconizers that need it and marks all of them due.
    void update();
    // The timer's work: sets every due icon.
    void whenTimerTicks();

private:
    TabIconizerManager();

    QList<QPointer<TabIconizer>> m_iconizers;
    QTimer m_timer;
    static TabIconizerManager* s_instance;
};
