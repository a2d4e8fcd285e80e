// The developer pages "Views*" and "Graphics*", and the family page sets that
// make them in the Developer and Debug modes.
#include "CommonDataModel.h"
#include "DMWOverlay.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "MainWindowHelpers.h"
#include "PimoPowerTab_user.h"
#include "Settings.h"
#include "TestGraphicsTab.h"
#include "TestUITab.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTimer>
#include <QtTest>

using namespace vrctest;

namespace {

QTimer* pageTimer(QWidget* page)
{
    return page->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
}

// The current record for one scope.
struct RecordScope {
    explicit RecordScope(SGlobalModel* record) : saved(currentGlobalModel)
    {
        currentGlobalModel = record;
    }
    ~RecordScope() { currentGlobalModel = saved; }
    SGlobalModel* saved;
};

} // namespace

class TestDeveloperPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
        singleInstance = false;
    }

    void init() { setGlobalModel(QStringLiteral("RD5401P01"), QString(), true); }

    void cleanup()
    {
        ModeFlags::developer = false;
        ModeFlags::debug = false;
    }

    void viewsShowOneValueEverywhere_data()
    {
        QTest::addColumn<QString>("source");
        for (const char* source : { "leVOut", "dsbVOut", "hsVOut", "dVOut", "power page" })
            QTest::newRow(source) << source;
    }

    // An edit in any input of the page, or on the power stage page, reaches
    // all six views and the other page.
    void viewsShowOneValueEverywhere()
    {
        QFETCH(QString, source);
        DMTDouble& vout = working()->VOut;
        const double was = vout.value();
        vout.setValue(1.0);
        PageInTabs<TestUITab> views(working());
        PageInTabs<PimoPowerTab_user> power(working());
        TestUITab& page = *views.page;
        QCOMPARE(page.objectName(), QStringLiteral("Views*"));
        for (DMWBase* view : std::initializer_list<DMWBase*> {
                 page.lVOut, page.lcdVOut, page.leVOut, page.dsbVOut, page.hsVOut, page.dVOut })
            QCOMPARE(view->dmt(), &vout);

        const double target = 1.25;
        if (source == QLatin1String("leVOut")) {
            page.leVOut->setText(QStringLiteral("1.25"));
            emit page.leVOut->editingFinished();
        } else if (source == QLatin1String("dsbVOut")) {
            page.dsbVOut->setValue(target);
        } else if (source == QLatin1String("hsVOut")) {
            page.hsVOut->setValue(qRound(target * page.hsVOut->scale()));
        } else if (source == QLatin1String("dVOut")) {
            page.dVOut->setValue(qRound(target * page.dVOut->scale()));
        } else {
            power.page->leVOut->setText(QStringLiteral("1.25"));
            emit power.page->leVOut->editingFinished();
        }
        QCOMPARE(vout.value(), target);
        QCOMPARE(page.lVOut->text().toDouble(), target);
        QCOMPARE(page.lcdVOut->value(), target);
        QCOMPARE(page.leVOut->text().toDouble(), target);
        QCOMPARE(page.dsbVOut->value(), target);
        QCOMPARE(page.hsVOut->value(), qRound(target * page.hsVOut->scale()));
        QCOMPARE(page.dVOut->value(), qRound(target * page.dVOut->scale()));
        QCOMPARE(power.page->leVOut->text().toDouble(), target);
        vout.setValue(was);
    }

    // The page's own values start out of range and below the recommended
    // range; the overlay covers its field only while DoOverlay is set.
    void viewsShowStatesAndOverlay()
    {
        PageInTabs<TestUITab> views(working());
        TestUITab& page = *views.page;
        QVERIFY(page.leOverlayed->styleSheet().contains(QLatin1String("LightCoral")));
        QCOMPARE(page.leOverlayed->dmt()->state(), int(DMTValue::ERROR));
        QVERIFY(page.leWithTooltip->styleSheet().contains(QLatin1String("Wheat")));
        QCOMPARE(page.leWithTooltip->dmt()->state(), int(DMTValue::WARN));
        QVERIFY(page.leWithTooltip->toolTip().startsWith(
            QLatin1String("This is the tooltip set on the WithTooltip data model value!")));

        views.tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&views.tabs));
        DMWOverlay* overlay = coverOver(page.leOverlayed);
        QVERIFY(overlay);
        QVERIFY(overlay->isHidden());
        QVERIFY(!page.cDoOverlay->isChecked());
        page.cDoOverlay->click();
        QVERIFY(page.cDoOverlay->dmt()->toString().toInt() > 0);
        QVERIFY(!overlay->isHidden());
        QCOMPARE(overlay->text(), QStringLiteral("Overlaying"));
        QVERIFY(overlay->toolTip().startsWith(
            QLatin1String("This is the tooltip set on the Overlay data model value!\n")));
        QVERIFY(overlay->toolTip().contains(QLatin1String("out of range")));
        QCOMPARE(overlay->geometry(), page.leOverlayed->geometry());
        page.cDoOverlay->click();
        QVERIFY(overlay->isHidden());
    }

    void graphicsWithoutAMonitorPage_data()
    {
        QTest::addColumn<int>("record");
        QTest::newRow("no record") << 0;
        QTest::newRow("other makers' record") << 6;
    }

    // The four items only, and the timer turns nothing.
    void graphicsWithoutAMonitorPage()
    {
        QFETCH(int, record);
        const RecordScope scope(record ? getGlobalModel(record, true) : nullptr);
        QTabWidget tabs;
        TestGraphicsTab page(&tabs);
        QCOMPARE(page.objectName(), QStringLiteral("Graphics*"));
        QCOMPARE(page.widget()->objectName(), QStringLiteral("TestGraphicsTab"));
        QVERIFY(page.widgetResizable());
        QVERIFY(!page.embeddedPage());

        QGraphicsScene* scene = page.graphicsView->scene();
        QVERIFY(scene);
        QCOMPARE(scene->parent(), &page);
        QVERIFY(page.graphicsView->hasMouseTracking());
        const QList<QGraphicsItem*> items = scene->items();
        QCOMPARE(items.size(), 4);
        for (QGraphicsItem* item : items) {
            QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
            QPointF expected;
            if (qgraphicsitem_cast<QGraphicsEllipseItem*>(item))
                expected = QPointF(0, 0);
            else if (qgraphicsitem_cast<QGraphicsRectItem*>(item))
                expected = QPointF(200, 0);
            else if (qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
                expected = QPointF(0, 200);
            else if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item)) {
                expected = QPointF(200, 200);
                QCOMPARE(text->toPlainText(), QStringLiteral("Vexal"));
            } else
                QFAIL("unexpected item");
            QCOMPARE(item->pos(), expected);
        }

        QTimer* timer = pageTimer(&page);
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        for (QGraphicsItem* item : scene->items())
            QVERIFY(item->transform().isIdentity());
    }

    void graphicsEmbedsTheMonitorPage_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("pageClass");
        QTest::newRow("Pimo") << 5 << "PimoMonitorTab";
        QTest::newRow("Belvanta") << 4 << "BelvantaMonitorTab";
    }

    // The family's status and monitor page in a movable tool window, turned
    // by a degree on every tick.
    void graphicsEmbedsTheMonitorPage()
    {
        QFETCH(int, record);
        QFETCH(QString, pageClass);
        const RecordScope scope(getGlobalModel(record, true));
        QTabWidget tabs;
        TestGraphicsTab page(&tabs);
        QGraphicsProxyWidget* proxy = page.embeddedPage();
        QVERIFY(proxy);
        QCOMPARE(page.graphicsView->scene()->items().size(), 5 + proxy->childItems().size());
        QCOMPARE(proxy->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(proxy->flags() & QGraphicsItem::ItemIsMovable);
        auto* monitor = proxy->widget()->findChild<QScrollArea*>(
            QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(monitor);
        QCOMPARE(QString::fromLatin1(monitor->metaObject()->className()), pageClass);
        QCOMPARE(monitor->minimumSize(), QSize(700, 500));
        QVERIFY(monitor->widgetResizable());
        QVERIFY(proxy->transform().isIdentity());

        QTimer* timer = pageTimer(&page);
        timer->stop();
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QTransform once;
        once.rotate(1, Qt::ZAxis);
        QCOMPARE(proxy->transform(), once);
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QTransform twice;
        twice.rotate(2, Qt::ZAxis);
        QVERIFY(qFuzzyCompare(proxy->transform(), twice));
    }

    void pageSetsAppendTheDeveloperPages_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("tabWidget");
        QTest::addColumn<bool>("developer");
        QTest::addColumn<bool>("debug");
        QTest::newRow("Pimo, developer and debug") << "RD5401P01"
                                                   << "tbwPimo" << true << true;
        QTest::newRow("Pimo, developer only") << "RD5401P01"
                                              << "tbwPimo" << true << false;
        QTest::newRow("Pimo, debug only") << "RD5401P01"
                                          << "tbwPimo" << false << true;
        QTest::newRow("Belvanta, developer and debug") << "RM6430L02"
                                                       << "tbwBelvanta" << true << true;
        QTest::newRow("Belvanta, developer only") << "RM6430L02"
                                                  << "tbwBelvanta" << true << false;
    }

    void pageSetsAppendTheDeveloperPages()
    {
        QFETCH(QString, model);
        QFETCH(QString, tabWidget);
        QFETCH(bool, developer);
        QFETCH(bool, debug);
        ModeFlags::developer = developer;
        ModeFlags::debug = debug;
        setGlobalModel(model, QString(), true);
        MainWindow window;
        auto* tabs = window.findChild<QTabWidget*>(tabWidget);
        QVERIFY(tabs->count() > 0);

        const QList<QScrollArea*> pages
            = tabs->findChildren<QScrollArea*>(QString(), Qt::FindChildrenRecursively);
        int lastFamilyIndex = -1;
        QMap<QString, int> developerIndexes;
        for (QScrollArea* page : pages) {
            const QVariant index = page->property("myOriginalTabIndex");
            if (!index.isValid())
                continue;
            if (page->objectName().endsWith(QLatin1Char('*')))
                developerIndexes.insert(page->objectName(), index.toInt());
            else
                lastFamilyIndex = qMax(lastFamilyIndex, index.toInt());
        }
        if (!(developer && debug)) {
            QVERIFY(developerIndexes.isEmpty());
            return;
        }
        QCOMPARE(developerIndexes.value(QStringLiteral("Views*"), -1), lastFamilyIndex + 1);
        QCOMPARE(developerIndexes.value(QStringLiteral("Graphics*"), -1), lastFamilyIndex + 2);
        QCOMPARE(tabs->tabText(tabs->count() - 2), QStringLiteral("Views*"));
        QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Graphics*"));
        QVERIFY(qobject_cast<TestUITab*>(tabs->widget(tabs->count() - 2)));
        QVERIFY(qobject_cast<TestGraphicsTab*>(tabs->widget(tabs->count() - 1)));
    }
};

QTEST_MAIN(TestDeveloperPages)
#include "tst_developerpages.moc"
