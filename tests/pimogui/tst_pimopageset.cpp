#include "PimoPageFixture.h"

#include "Globals.h"
#include "MainWindow.h"
#include "PageSet.h"
#include "PimoPageSet.h"
#include "PimoSecurityTab.h"

#include <QtTest>

using namespace vrctest;

// The page-set builder and the Pimo page set as the main window creates,
// numbers, shows and hides it; built once with the standard feature words
// and once with the Advanced mode's.
class TestPimoPageSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef VRC_ADVANCED_MODE
        ModeFlags::advanced = true;
        ModeFlags::expertOrAdvanced = true;
#endif
        loadSettings(nullptr);
        QVERIFY(currentPimoModel());
    }

    void init()
    {
        singleInstance = false;
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
    }

    void filledSlotsInOrder()
    {
        QStringList made;
        auto creator = [&made](const QString& name) {
            return [&made, name](QTabWidget* tabs, SGlobalModel*) -> QWidget* {
                made << name;
                auto* page = new QWidget(tabs);
                page->setObjectName(name);
                return page;
            };
        };
        bool condition = false;
        PageSet set;
        set.add("a", creator("a"))
            .add("b")
            .add("c", creator("c"), [&condition] { return condition; })
            .add("d", creator("d"));
        QCOMPARE(set.slotNames(), (QStringList { "a", "b", "c", "d" }));
        QTabWidget tabs;
        QCOMPARE(set.factory()(&tabs, nullptr).size(), 2);
        QCOMPARE(made, (QStringList { "a", "d" }));
        condition = true;
        made.clear();
        const QList<QWidget*> pages = set.create(&tabs, nullptr);
        QCOMPARE(made, (QStringList { "a", "c", "d" }));
        QCOMPARE(pages.at(1)->parent(), &tabs);
    }

    void pimoSlotsInCreationOrder()
    {
        QCOMPARE(pimoPageSet().slotNames(),
            (QStringList { "PimoPowerTab", "PimoPowerTab_user", "PimoPowerBlockTab", "PimoPinTab",
                "PimoCompensatorTab", "PimoConfigurationTab", "PimoConfigurationTab_user",
                "PimoProtectionTab", "PimoProtectionTab_user", "PimoProgramTab", "PimoSecurityTab",
                "PimoMonitorTab", "PimoCompTuningTab", "TestUITab", "TestGraphicsTab" }));
    }

    // The pages the window shows for RD5401P01: class names in tab order.
    void windowShowsThePagesOfTheMask()
    {
        MainWindow window;
        QTabWidget* tabs = window.findChild<QTabWidget*>(QStringLiteral("tbwPimo"));
        QCOMPARE(shownClasses(tabs), expectedClasses());
        for (int i = 0; i < tabs->count(); ++i)
            QCOMPARE(tabs->tabText(i), tabs->widget(i)->objectName());
        // Every page exists, shown or not, numbered in creation order.
        QCOMPARE(pageIndex(tabs, "PimoPowerTab"), 0);
        QCOMPARE(pageIndex(tabs, "PimoPowerTab_user"), 1);
        QCOMPARE(pageIndex(tabs, "PimoPowerBlockTab"), 2);
        QCOMPARE(pageIndex(tabs, "PimoPinTab"), 3);
        QCOMPARE(pageIndex(tabs, "PimoCompensatorTab"), 4);
        QCOMPARE(pageIndex(tabs, "PimoConfigurationTab"), 5);
        QCOMPARE(pageIndex(tabs, "PimoConfigurationTab_user"), 6);
        QCOMPARE(pageIndex(tabs, "PimoProtectionTab"), 7);
        QCOMPARE(pageIndex(tabs, "PimoProtectionTab_user"), 8);
    }

    // The developer page joins only in Developer mode, after the program
    // page and before the monitor page; its tab needs the Advanced mask.
    void securityPageOnlyForDevelopers()
    {
        {
            MainWindow window;
            QVERIFY(!window.findChild<PimoSecurityTab*>());
        }
        ModeFlags::developer = true;
        MainWindow window;
        ModeFlags::developer = false;
        QTabWidget* tabs = window.findChild<QTabWidget*>(QStringLiteral("tbwPimo"));
        QVERIFY(window.findChild<PimoSecurityTab*>());
        const int index = pageIndex(tabs, "PimoSecurityTab");
        QCOMPARE(index, pageIndex(tabs, "PimoProgramTab") + 1);
        QCOMPARE(pageIndex(tabs, "PimoMonitorTab"), index + 1);
        const QStringList shown = shownClasses(tabs);
#ifdef VRC_ADVANCED_MODE
        const int tab = shown.indexOf(QStringLiteral("PimoSecurityTab"));
        QCOMPARE(tab, shown.indexOf(QStringLiteral("PimoProgramTab")) + 1);
        QCOMPARE(tabs->tabText(tab), QStringLiteral("Security"));
#else
        QVERIFY(!shown.contains(QStringLiteral("PimoSecurityTab")));
#endif
    }

    void modelWithoutMasksEmptiesTheTabs()
    {
        MainWindow window;
        QTabWidget* tabs = window.findChild<QTabWidget*>(QStringLiteral("tbwPimo"));
        globalDeviceModel.setValue(QStringLiteral("RD9999X99"));
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(tabs->count(), 0);
        setGlobalModel(QStringLiteral("RD5401P01"), QString(), true);
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(shownClasses(tabs), expectedClasses());
    }

private:
    static QStringList expectedClasses()
    {
#ifdef VRC_ADVANCED_MODE
        return { "PimoPowerTab", "PimoPinTab", "PimoCompensatorTab", "PimoConfigurationTab",
            "PimoProtectionTab_user", "PimoProgramTab", "PimoMonitorTab", "PimoCompTuningTab" };
#else
        return { "PimoPowerTab_user", "PimoPinTab", "PimoConfigurationTab_user",
            "PimoProtectionTab_user", "PimoProgramTab", "PimoMonitorTab", "PimoCompTuningTab" };
#endif
    }

    static QStringList shownClasses(QTabWidget* tabs)
    {
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            names << QLatin1String(tabs->widget(i)->metaObject()->className());
        return names;
    }

    static QList<QScrollArea*> pagesOf(QTabWidget* tabs)
    {
        return tabs->findChildren<QScrollArea*>();
    }

    static int pageIndex(QTabWidget* tabs, const char* className)
    {
        for (QScrollArea* page : pagesOf(tabs)) {
            if (qstrcmp(page->metaObject()->className(), className) == 0)
                return page->property("myOriginalTabIndex").toInt();
        }
        return -1;
    }
};

QTEST_MAIN(TestPimoPageSet)
#include "tst_pimopageset.moc"
