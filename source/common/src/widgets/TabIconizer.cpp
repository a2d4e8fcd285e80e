#include "TabIconizer.h"

#include "DMTValue.h"
#include "DMWidgets.h"

#include <QCoreApplication>
#include <QIcon>
#include <QScrollArea>
#include <QTabWidget>

namespace {

QTabWidget* parentTabWidget(QObject* object)
{
    for (; object; object = object->parent()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(object))
            return tabs;
    }
    return nullptr;
}

} // namespace

TabIconizer::TabIconizer(QScrollArea* page) : QObject(nullptr), m_page(page)
{
    if (page)
        connect(page, &QObject::destroyed, this, &QObject::deleteLater);
    TabIconizerManager::instance()->add(this);
}

TabIconizer::~TabIconizer() = default;

void TabIconizer::initialize()
{
    m_widgets.clear();
    m_known.clear();
    if (m_page) {
        const QList<QWidget*> children = m_page->findChildren<QWidget*>();
        for (QWidget* child : children) {
            if (dynamic_cast<DMWBase*>(child)) {
                m_widgets.append(child);
                m_known.insert(child);
            }
        }
    }
    m_initialized = true;
    m_dirty = true;
}

int TabIconizer::highestState() const
{
    int highest = -1;
    for (const QPointer<QWidget>& widget : m_widgets) {
        auto* bound = dynamic_cast<DMWBase*>(widget.data());
        if (bound && bound->dmt())
            highest = qMax(highest, bound->displayState());
    }
    return highest;
}

void TabIconizer::refreshIcon()
{
    if (!m_page)
        return;
    QTabWidget* tabs = parentTabWidget(m_page);
    const int index = tabs ? tabs->indexOf(m_page) : -1;
    if (index < 0)
        return;
    const int state = highestState();
    m_dirty = false;
    // Setting the same icon again would lay out and paint the tab bar anew.
    if (state == m_shownState && tabs->tabIcon(index).cacheKey() == m_shownIcon.cacheKey())
        return;
    m_shownState = state;
    m_shownIcon = state < 0 ? QIcon() : QIcon(DMTValue::stateIcon(state));
    tabs->setTabIcon(index, m_shownIcon);
}

TabIconizerManager* TabIconizerManager::s_instance = nullptr;

TabIconizerManager::TabIconizerManager() : QObject(QCoreApplication::instance())
{
    connect(&m_timer, &QTimer::timeout, this, &TabIconizerManager::whenTimerTicks);
    m_timer.start(interval);
}

TabIconizerManager::~TabIconizerManager()
{
    s_instance = nullptr;
}

TabIconizerManager* TabIconizerManager::instance()
{
    if (!s_instance)
        s_instance = new TabIconizerManager();
    return s_instance;
}

void TabIconizerManager::add(TabIconizer* iconizer)
{
    m_iconizers.append(iconizer);
}

void TabIconizerManager::displayStateChanged(const QWidget* widget)
{
    if (!s_instance)
        return;
    for (const QPointer<TabIconizer>& iconizer : qAsConst(s_instance->m_iconizers)) {
        QScrollArea* page = iconizer ? iconizer->page() : nullptr;
        if (!page || !page->isAncestorOf(widget))
            continue;
        // A widget made after the last scan: scan again before the next icon.
        if (!iconizer->knows(widget))
            iconizer->invalidate();
        iconizer->markDirty();
    }
}

void TabIconizerManager::update()
{
    for (const QPointer<TabIconizer>& iconizer : qAsConst(m_iconizers)) {
        if (!iconizer)
            continue;
        if (!iconizer->isInitialized())
            iconizer->initialize();
        iconizer->markDirty();
    }
}

void TabIconizerManager::whenTimerTicks()
{
    m_iconizers.removeAll(nullptr);
    for (const QPointer<TabIconizer>& iconizer : qAsConst(m_iconizers)) {
        if (!iconizer || !iconizer->page())
            continue;
        if (!iconizer->isInitialized())
            iconizer->initialize();
        if (iconizer->isDirty())
            iconizer->refreshIcon();
    }
}
