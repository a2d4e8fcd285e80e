// Menu entries by mode. Built twice: tst_menus with the Expert mode off and
// tst_menus_expert with it on from before the models are built.
#include "Globals.h"
#include "GuiTestSupport.h"
#include "MainWindow.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using namespace vrctest;

struct Flags {
    bool debug = false;
    bool noLog = false;
    bool developer = false;
    bool advanced = false;
};
Q_DECLARE_METATYPE(Flags)

namespace {

void applyFlags(const Flags& flags)
{
    ModeFlags::debug = flags.debug;
    ModeFlags::noLog = flags.noLog;
    ModeFlags::developer = flags.developer;
    ModeFlags::advanced = flags.advanced;
    ModeFlags::expertOrAdvanced = ModeFlags::expert || flags.advanced;
    ModeFlags::expertOrDeveloper = ModeFlags::expert || flags.developer;
}

QMenu* menu(MainWindow& window, const char* name)
{
    return window.findChild<QMenu*>(QLatin1String(name));
}

} // namespace

class TestMenus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef VRC_EXPERT_MODE
        ModeFlags::expert = true;
#endif
        initGlobalModels();
        singleInstance = false;
    }

    void cleanup()
    {
        applyFlags(Flags());
        QDir(homeDir() + "/help").removeRecursively();
    }

    void entries_data()
    {
        QTest::addColumn<Flags>("flags");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("view");
        QTest::addColumn<QStringList>("help");

        const QStringList help = { "About" };
#ifndef VRC_EXPERT_MODE
        const QStringList menus = { "File", "Settings", "View", "Help" };
        const QStringList file = { "New Project", "Open RD5401P01 Project",
            "Save RD5401P01 Project", "Save RD5401P01 Project As", "Exit" };
        const QStringList settings = { "Monitoring", "I2C Speed" };
        Flags none;
        QTest::newRow("none") << none << menus << file << settings << QStringList { "Banner" }
                              << help;
        Flags debug;
        debug.debug = true;
        QTest::newRow("-debug") << debug << menus << file << settings
                                << QStringList { "Banner", "History Viewer" } << help;
        Flags developer;
        developer.developer = true;
        QTest::newRow("Developer")
            << developer << menus << file << settings
            << QStringList { "Anomaly", "Banner", "Editor Viewer", "Help Viewer", "Log Viewer" }
            << help;
        Flags developerNoLog = developer;
        developerNoLog.noLog = true;
        QTest::newRow("Developer -noLog")
            << developerNoLog << menus << file << settings
            << QStringList { "Anomaly", "Banner", "Editor Viewer", "Help Viewer" } << help;
        Flags advanced;
        advanced.advanced = true;
        QTest::newRow("Advanced") << advanced << menus << file
                                  << QStringList { "Current Sense", "Monitoring", "I2C Speed",
                                         "Simplis" }
                                  << QStringList { "Banner", "Change Viewer", "Comms Viewer",
                                         "Read From Chip", "Write To Chip" }
                                  << help;
#else
        const QStringList menus = { "File", "Edit", "Settings", "View", "Run", "Help" };
        const QStringList file = { "New Project", "Open RD5401P01 Project",
            "Save RD5401P01 Project", "Save RD5401P01 Project As", "Reformat Project",
            "Encrypt Project", "Decrypt Project", "Decrypt Log", "Exit" };
        const QStringList settings
            = { "Current Sense", "Monitoring", "Trimming", "I2C Speed", "Simplis" };
        const QStringList view = { "Banner", "Change Viewer", "Comms Viewer", "Editor Viewer",
            "Log Viewer", "Read From Chip", "Write To Chip", "Treat RAM as OTP",
            "Allow Unsupported Rev", "Suspend Auto Calc" };
        QTest::newRow("Expert") << Flags() << menus << file << settings << view
                                << QStringList { "Application Help", "About" };
        Flags noLog;
        noLog.noLog = true;
        QStringList viewNoLog = view;
        viewNoLog.removeAll("Log Viewer");
        QTest::newRow("Expert -noLog") << noLog << menus << file << settings << viewNoLog
                                       << QStringList { "Application Help", "About" };
#endif
    }

    void entries()
    {
        QFETCH(Flags, flags);
        QFETCH(QStringList, menus);
        QFETCH(QStringList, file);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, view);
        QFETCH(QStringList, help);
        applyFlags(flags);
        setGlobalModel("RD5401P01", QString(), true);

        MainWindow window;
        QStringList shownMenus;
        for (QAction* action : window.menuBar()->actions()) {
            if (action->isVisible())
                shownMenus << action->text().remove('&');
        }
        QCOMPARE(shownMenus, menus);
        QCOMPARE(visibleEntries(menu(window, "menu_File")), file);
        QCOMPARE(visibleEntries(menu(window, "menu_Settings")), settings);
        QCOMPARE(visibleEntries(menu(window, "menu_View")), view);
        QCOMPARE(visibleEntries(menu(window, "menu_Help")), help);
    }

    // The anomaly dock: offered and shown only in the Developer mode.
    void anomalyDock()
    {
        setGlobalModel("RD5401P01", QString(), true);
        viewAnomaly.setValue(true);
        {
            MainWindow window;
            auto* action = window.findChild<QAction*>(QStringLiteral("action_Anomaly_Viewer"));
            QVERIFY(action && !action->isVisible());
            QVERIFY(!action->isChecked());
            QVERIFY(!window.findChild<AnomalyViewer*>());
        }

        Flags developer;
        developer.developer = true;
        applyFlags(developer);
        MainWindow window;
        auto* action = window.findChild<QAction*>(QStringLiteral("action_Anomaly_Viewer"));
        QVERIFY(action->isVisible() && action->isEnabled() && action->isChecked());
        window.show();
        auto* dock = window.findChild<AnomalyViewer*>();
        QVERIFY(dock && dock->isVisible());
        QCOMPARE(window.dockWidgetArea(dock), Qt::BottomDockWidgetArea);

        action->trigger();
        QVERIFY(!dock->isVisible());
        QVERIFY(!viewAnomaly.value());
        action->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(viewAnomaly.value());
        viewAnomaly.setValue(false);
        QVERIFY(!action->isChecked() && !dock->isVisible());
    }

    // The Edit entries take their keys only where the Edit menu is shown;
    // elsewhere the keys are left to the focused widget.
    void editShortcuts_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Undo") << "action_Undo" << QKeySequence("Ctrl+Z");
        QTest::newRow("Redo") << "action_Redo" << QKeySequence("Ctrl+Y");
        QTest::newRow("Cut") << "action_Cut" << QKeySequence("Ctrl+X");
        QTest::newRow("Copy") << "action_Copy" << QKeySequence("Ctrl+C");
        QTest::newRow("Paste") << "action_Paste" << QKeySequence("Ctrl+V");
        QTest::newRow("Delete") << "action_Delete" << QKeySequence("Del");
        QTest::newRow("Select All") << "action_Select_All" << QKeySequence("Ctrl+A");
    }

    void editShortcuts()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, keys);
        MainWindow window;
        auto* entry = window.findChild<QAction*>(action);
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), keys);
        auto* table = new QTableWidget(3, 3, window.centralWidget());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        table->setFocus();

        QSignalSpy triggered(entry, &QAction::triggered);
        QTest::keySequence(table, keys);
        const bool editMenuShown = window.findChild<QMenu*>("menu_Edit")->menuAction()->isVisible();
        QCOMPARE(editMenuShown, ModeFlags::expert.load());
        QCOMPARE(triggered.count(), editMenuShown ? 1 : 0);
    }

    void i2cSpeedEntries()
    {
        MainWindow window;
        const QStringList entries = visibleEntries(menu(window, "menu_I2c_Speed"));
#ifdef VRC_EXPERT_MODE
        QCOMPARE(entries, QStringList({ "400kHz", "200kHz", "100kHz", "50kHz", "10kHz" }));
#else
        QCOMPARE(entries, QStringList { "100kHz" });
#endif
        const QList<QAction*> actions = menu(window, "menu_I2c_Speed")->actions();
        QVERIFY(actions.at(entries.indexOf("100kHz"))->isChecked());
    }

    // The help entries follow the files in help/; a folder of that name
    // does not count.
    void helpDocuments()
    {
        QDir(homeDir()).mkpath("help/DataSheet1.pdf");
        QFile guide(homeDir() + "/help/UserGuide1.pdf");
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.close();

        MainWindow window;
        const QStringList help = visibleEntries(menu(window, "menu_Help"));
        QVERIFY(help.contains("User Guide"));
        QVERIFY(!help.contains("Data Sheet"));
    }
};

VRC_TEST_MAIN(TestMenus)
#include "tst_menus.moc"
