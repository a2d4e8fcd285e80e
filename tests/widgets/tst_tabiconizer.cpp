#include "TestEnvironment.h"

#include "DMTDouble.h"
#include "DMWidgets.h"
#include "TabIconizer.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QtTest>

// Tab icons: the worst display state of a page's bound widgets, set at the
// manager's tick; pages that leave the tab widget or go away are skipped.
class TestTabIconizer : public QObject {
    Q_OBJECT

private slots:
    void iconFollowsWorstStateAtTick();
    void hiddenAndDeletedPages();
    void widgetsBoundAfterTheIconizer();
    void pageWithoutBoundWidgets();
    void unchangedStateKeepsTheTabsIcon();
};

namespace {

QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage stateImage(int state)
{
    return iconImage(QIcon(DMTValue::stateIcon(state)));
}

void initValue(DMTDouble& value, const QString& abbrev, double def)
{
    value.init(nullptr, abbrev, abbrev, "", "", false, def, 0, 10, 3, 1, -1, 8);
    value.setSelfValidating(true);
}

// A page as the family pages build it: scroll area, content widget, form.
struct Page {
    explicit Page(QTabWidget& tabs, const QString& title)
    {
        area = new QScrollArea;
        area->setObjectName(title);
        auto* content = new QWidget(area);
        area->setWidget(content);
        first = new DMWLineEdit(content);
        second = new DMWLineEdit(content);
        tabs.addTab(area, title);
    }
    QScrollArea* area;
    DMWLineEdit* first;
    DMWLineEdit* second;
};

} // namespace

void TestTabIconizer::iconFollowsWorstStateAtTick()
{
    DMTDouble a, b;
    initValue(a, "A", 1);
    initValue(b, "B", 2);
    QTabWidget tabs;
    Page page(tabs, "Protection");
    Page other(tabs, "Other");
    auto* iconizer = new TabIconizer(page.area);
    new TabIconizer(other.area);
    page.first->setDMT(&a);
    page.second->setDMT(&b);
    TabIconizerManager* manager = TabIconizerManager::instance();

    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::OK));
    QVERIFY(tabs.tabIcon(1).isNull());
    QCOMPARE(iconizer->highestState(), int(DMTValue::OK));

    b.setValue(9); // recommended at most 8: warning
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::OK)); // not before the tick
    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::WARN));
    a.setValue(11);
    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::ERROR));
    a.setValue(1);
    b.setValue(2);
    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::OK));
}

void TestTabIconizer::hiddenAndDeletedPages()
{
    DMTDouble a;
    initValue(a, "A", 1);
    QTabWidget tabs;
    Page page(tabs, "Configuration");
    QPointer<TabIconizer> iconizer = new TabIconizer(page.area);
    page.first->setDMT(&a);
    TabIconizerManager* manager = TabIconizerManager::instance();
    a.setValue(20);
    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::ERROR));

    // hidden the way pages hide themselves: out of the tab widget, not deleted
    tabs.removeTab(0);
    manager->whenTimerTicks();
    tabs.insertTab(0, page.area, "Configuration");
    QVERIFY(tabs.tabIcon(0).isNull());
    manager->update();
    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::ERROR));

    delete page.area;
    manager->whenTimerTicks();
    a.setValue(5);
    manager->update();
    manager->whenTimerTicks();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(iconizer.isNull());
    manager->whenTimerTicks();
}

void TestTabIconizer::widgetsBoundAfterTheIconizer()
{
    DMTDouble a;
    initValue(a, "A", 1);
    QTabWidget tabs;
    Page page(tabs, "Pins");
    new TabIconizer(page.area);
    TabIconizerManager::instance()->whenTimerTicks();
    QVERIFY(tabs.tabIcon(0).isNull());

    // a cell widget made and bound later
    auto* late = new DMWLineEdit(page.area->widget());
    a.setValue(30);
    late->setDMT(&a);
    TabIconizerManager::instance()->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::ERROR));
}

void TestTabIconizer::pageWithoutBoundWidgets()
{
    QTabWidget tabs;
    Page page(tabs, "Empty");
    auto* iconizer = new TabIconizer(page.area);
    QCOMPARE(iconizer->highestState(), -1);
    TabIconizerManager::instance()->whenTimerTicks();
    QVERIFY(tabs.tabIcon(0).isNull());
    auto* orphan = new TabIconizer(nullptr);
    TabIconizerManager::instance()->update();
    TabIconizerManager::instance()->whenTimerTicks();
    delete orphan;
    TabIconizerManager::instance()->whenTimerTicks();
}


// A tick whose state is the one shown leaves the tab's icon alone (no new
// icon, so no new tab-bar layout); an icon someone else put on the tab is
// replaced all the same.
void TestTabIconizer::unchangedStateKeepsTheTabsIcon()
{
    DMTDouble a;
    initValue(a, "A", 1);
    QTabWidget tabs;
    Page page(tabs, "Pin");
    auto* iconizer = new TabIconizer(page.area);
    page.first->setDMT(&a);
    TabIconizerManager* manager = TabIconizerManager::instance();
    manager->whenTimerTicks();
    const qint64 shown = tabs.tabIcon(0).cacheKey();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::OK));

    iconizer->markDirty();
    manager->whenTimerTicks();
    QCOMPARE(tabs.tabIcon(0).cacheKey(), shown);
    QVERIFY(!iconizer->isDirty());

    tabs.setTabIcon(0, QIcon());
    iconizer->markDirty();
    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::OK));

    a.setValue(9);
    manager->whenTimerTicks();
    QCOMPARE(iconImage(tabs.tabIcon(0)), stateImage(DMTValue::WARN));
}

VRC_TEST_MAIN(TestTabIconizer)
#include "tst_tabiconizer.moc"
