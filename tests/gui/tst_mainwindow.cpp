// The main window frame: tabs, status tips, close handling, settings,
// timers, workspaces and project files.
#include "CommonDataModel.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "HistoryViewer.h"
#include "LogCapture.h"
#include "Logger.h"
#include "MainWindow.h"
#include "MainWindowHelpers.h"
#include "OtpMap.h"
#include "PimoDataModel.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <thread>

using namespace vrctest;

namespace {

const QString revisionA = QStringLiteral("RevA 01.05.01");

QString projectsDir()
{
    return homeDir() + "/projects";
}

// Writes the current working model of a device model as a project file.
QString writeProject(const QString& model, const QString& path)
{
    setGlobalModel(model, QString(), true);
    SGlobalModel* record = currentGlobalModel;
    ConfigFile file;
    const QString revision = record->revision->toString();
    if (!file.save(path, *record->dataModel, *record->otpMap, *record->projectGroups, revision))
        return QString();
    return path;
}

QTabWidget* tabWidget(MainWindow& window, const char* name)
{
    return window.findChild<QTabWidget*>(QLatin1String(name));
}

QString labelText(MainWindow& window, const char* name)
{
    return window.findChild<QLabel*>(QLatin1String(name))->text();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadSettings(nullptr);
        initGlobalModels();
        QDir().mkpath(projectsDir());
    }

    void init()
    {
        singleInstance = false;
        ModeFlags::batch = false;
        setGlobalModel("RD5401P01", QString(), true);
    }

    void cleanup()
    {
        for (const QString& name : QDir(projectsDir()).entryList(QDir::Files))
            QFile::remove(projectsDir() + "/" + name);
        MainWindow::registerPageFactory(4, nullptr);
        MainWindow::registerPageFactory(5, nullptr);
    }

    void displayTabsShowsTheFamilyOfTheModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Pimo") << "RD5401P01"
                              << "tbwPimo";
        QTest::newRow("Belvanta") << "RM6430L02"
                                  << "tbwBelvanta";
        QTest::newRow("not offered") << "PM6774"
                                     << "";
    }

    void displayTabsShowsTheFamilyOfTheModel()
    {
        QFETCH(QString, model);
        QFETCH(QString, shown);
        MainWindow window;
        setGlobalModel(model, QString(), true);
        for (const char* name : { "tbwPimo", "tbwBelvanta", "tbwPmBus" }) {
            QTabWidget* tabs = tabWidget(window, name);
            QCOMPARE(tabs->isVisibleTo(&window), shown == QLatin1String(name));
        }
        QCOMPARE(
            window.currentTabWidget() ? window.currentTabWidget()->objectName() : QString(), shown);
        QCOMPARE(window.findChild<QAction*>("action_Open")->text(),
            QStringLiteral("&Open %1 Project").arg(model));
        QCOMPARE(window.findChild<QAction*>("action_Save")->text(),
            QStringLiteral("&Save %1 Project").arg(model));
        QCOMPARE(window.findChild<QAction*>("action_Save_As")->text(),
            QStringLiteral("Save %1 Project &As").arg(model));
    }

    void registeredPagesAreBuiltOnce()
    {
        int calls = 0;
        MainWindow::registerPageFactory(5, [&calls](QTabWidget* tabs, SGlobalModel* record) {
            ++calls;
            QList<QWidget*> pages;
            for (const char* name : { "tabPower", "tabPins", "tabProtection" }) {
                auto* page = new QWidget(tabs);
                page->setObjectName(QLatin1String(name));
                page->setProperty("record", QVariant::fromValue<void*>(record));
                pages << page;
            }
            return pages;
        });
        MainWindow window;
        QTabWidget* pimo = tabWidget(window, "tbwPimo");
        QCOMPARE(calls, 1);
        QCOMPARE(pimo->count(), 3);
        const QStringList names = { "tabPower", "tabPins", "tabProtection" };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(pimo->tabText(i), names.at(i));
            QCOMPARE(pimo->widget(i)->property("myOriginalTabIndex").toInt(), i);
            QCOMPARE(pimo->widget(i)->property("record").value<void*>(),
                static_cast<void*>(getGlobalModel(5, false)));
        }

        window.setupTabs();
        globalDeviceModel.emitSignalModified(true);
        QCOMPARE(calls, 1);
        QCOMPARE(pimo->count(), 3);

        // No factory for the Belvanta family: its tab widget stays empty.
        setGlobalModel("RM6430L02", QString(), true);
        QCOMPARE(tabWidget(window, "tbwBelvanta")->count(), 0);
        QCOMPARE(calls, 1);
    }

    void deviceCommandsWaitForTheirOperations()
    {
        MainWindow window;
        QVERIFY(!window.findChild<QPushButton*>("pbReadFromChip")->isEnabled());
        QVERIFY(!window.findChild<QPushButton*>("pbWriteToChip")->isEnabled());
        QVERIFY(!window.findChild<QPushButton*>("pbReadFromChip")->isVisibleTo(&window));
        QVERIFY(window.findChild<QCheckBox*>("cEnableScanning")->isVisibleTo(&window));
    }

    void statusTipsFillTheStatusBar_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("four parts")
            << "a|||b|||c|||d" << QStringList { "a", "  b  ", "  c  ", "  d  " };
        QTest::newRow("empty parts") << "|||b||||||" << QStringList { "", "  b  ", "    ", "    " };
        QTest::newRow("two parts") << "a|||b" << QStringList { "", "    ", "    ", "    " };
        QTest::newRow("plain tip")
            << "Open an existing project file" << QStringList { "", "    ", "    ", "    " };
        QTest::newRow("five parts")
            << "a|||b|||c|||d|||e" << QStringList { "", "    ", "    ", "    " };
    }

    void statusTipsFillTheStatusBar()
    {
        QFETCH(QString, tip);
        QFETCH(QStringList, shown);
        MainWindow window;
        QStatusTipEvent previous("x|||y|||z|||w");
        QCoreApplication::sendEvent(&window, &previous);
        QStatusTipEvent event(tip);
        QVERIFY(QCoreApplication::sendEvent(&window, &event));
        QCOMPARE(window.statusBar()->currentMessage(), shown.at(0));
        QCOMPARE(labelText(window, "lStatusTip1"), shown.at(1));
        QCOMPARE(labelText(window, "lStatusTip2"), shown.at(2));
        QCOMPARE(labelText(window, "lStatusTip3"), shown.at(3));
    }

    // A warning from a worker thread arrives queued; the count and the texts
    // are read from the logger's list when it does.
    void errorIndicationFollowsWorkerWarnings()
    {
        MainWindow window;
        QLabel* label = window.findChild<QLabel*>(QStringLiteral("lStatusErrors"));
        const int before = Logger::errors().size();
        std::thread worker([] {
            const QMessageLogContext context("w.cpp", 1, "void W::w()", "default");
            Logger::messageHandler(QtWarningMsg, context, QStringLiteral("Scan <b>failed</b>"));
            Logger::messageHandler(QtDebugMsg, context, QStringLiteral("trace"));
        });
        worker.join();
        const QString count
            = QStringLiteral("The log file contains a total of %1 errors:").arg(before + 1);
        QTRY_COMPARE(
            label->text(), QStringLiteral("  <b><font color=Red>%1</font></b>  ").arg(count));
        QVERIFY(label->toolTip().startsWith(count + QLatin1Char('\n')));
        QVERIFY(label->toolTip().endsWith(QStringLiteral("\nScan <b>failed</b>")));
    }

    void exitQuestion()
    {
        MainWindow window;
        window.show();
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::No);
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Exit Application"));
            QCOMPARE(answerer.seen().at(0).text, QStringLiteral("Are you sure you wish to exit?"));
        }
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::Yes);
            QVERIFY(window.close());
            QCOMPARE(answerer.seen().size(), 1);
        }
    }

    void closingAsksNothingInBatchOrHidden()
    {
        DialogAnswerer answerer;
        {
            MainWindow hidden;
            QVERIFY(hidden.close());
        }
        ModeFlags::batch = true;
        MainWindow batch;
        batch.show();
        QVERIFY(batch.close());
        QCOMPARE(answerer.seen().size(), 0);
    }

    // The focus leaves the window while its widgets go away; by then the
    // window's own slot must no longer be connected.
    void teardownFocusChangeReachesNoWindowSlot()
    {
        MainWindow* window = nullptr;
        bool tearingDown = false;
        bool fired = false;
        bool stillConnected = false;
        QObject probe;
        // Connected ahead of the window, so it runs first.
        connect(qApp, &QApplication::focusChanged, &probe, [&] {
            if (!tearingDown)
                return;
            fired = true;
            stillConnected |= QObject::disconnect(qApp, &QApplication::focusChanged,
                static_cast<QObject*>(window), nullptr);
        });
        window = new MainWindow;
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        workspaceList(*window)->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        tearingDown = true;
        delete window;
        QVERIFY(fired);
        QVERIFY(!stillConnected);
    }

    // A cancelled or failed save keeps the window; every workspace with
    // unsaved edits is named and saved.
    void exitWithUnsavedWorkspaces()
    {
        MainWindow window;
        window.createWorkspaceForModel("RM6430L02", revisionA, true);
        working()->VOut.setValue(1.31);
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        working()->VOut.setValue(1.32);
        window.show();
        QCOMPARE(window.unsavedWorkspaces(), QStringList({ "RD5401P01", "RM6430L02" }));

        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes)
                 << DialogAnswer::press(QMessageBox::Cancel);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Changes have not been saved!"));
        QVERIFY(answerer.seen().at(1).informativeText.contains("RD5401P01, RM6430L02"));

        // The save dialog cancelled: nothing saved, still open.
        answerer.clear();
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Yes)
                 << DialogAnswer::reject();
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(window.unsavedWorkspaces().size(), 2);

        // A save that fails: still open, still unsaved.
        const QString blocked = freshDir("blocked") + "/missing/project.app";
        answerer.clear();
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Yes)
                 << DialogAnswer::file(blocked) << DialogAnswer::press(QMessageBox::Ok);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(answerer.seen().last().title, QStringLiteral("Save Project Failed"));
        QCOMPARE(window.unsavedWorkspaces().size(), 2);

        // Both saved, the current one last: the window closes.
        const QString dir = freshDir("saved");
        answerer.clear();
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::Yes)
                 << DialogAnswer::file(dir + "/module.app")
                 << DialogAnswer::file(dir + "/pimo.app");
        QVERIFY(window.close());
        QVERIFY(window.unsavedWorkspaces().isEmpty());
        QCOMPARE(currentId(window), QStringLiteral("RD5401P01"));
        ConfigFile module;
        QVERIFY(module.readProjectInfo(dir + "/module.app"));
        QCOMPARE(module.deviceModel(), QStringLiteral("RM6430L02"));
        ConfigFile pimo;
        QVERIFY(pimo.readProjectInfo(dir + "/pimo.app"));
        QCOMPARE(pimo.deviceModel(), QStringLiteral("RD5401P01"));
    }

    void exitDiscardingEdits()
    {
        MainWindow window;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        working()->VOut.setValue(1.33);
        window.show();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes) << DialogAnswer::press(QMessageBox::No);
        QVERIFY(window.close());
        QCOMPARE(answerer.seen().size(), 2);
    }

    // Unsaved means values that differ from those last loaded or saved: a
    // value set and set back, in the current workspace or one left since,
    // leaves nothing to ask about.
    void valuesSetBackAreNotUnsaved()
    {
        MainWindow window;
        window.createWorkspaceForModel("RM6430L02", revisionA, true);
        const double moduleVOut = working()->VOut.value();
        working()->VOut.setValue(1.31);
        working()->VOut.setValue(moduleVOut);
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        const double pimoVOut = working()->VOut.value();
        working()->VOut.setValue(1.32);
        QCOMPARE(window.unsavedWorkspaces(), QStringList { "RD5401P01" });
        working()->VOut.setValue(pimoVOut);
        QVERIFY(window.unsavedWorkspaces().isEmpty());

        window.show();
        DialogAnswerer answerer;
        answerer << DialogAnswer::press(QMessageBox::Yes);
        QVERIFY(window.close());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Exit Application"));
    }

    void storedBannerOptionAndTimers()
    {
        singleInstance = true;
        {
            QSettings store;
            store.setValue("mainWindow/viewBanner", false);
        }
        {
            MainWindow window;
            QVERIFY(!window.findChild<QAction*>("action_Banner")->isChecked());
            for (const char* name : { "lBannerIcon", "lBannerText", "lBannerLogo" })
                QVERIFY(!window.findChild<QLabel*>(QLatin1String(name))->isVisibleTo(&window));

            const QTimer* activity = window.findChild<QTimer*>("activityTimer");
            const QTimer* tooltips = window.findChild<QTimer*>("tooltipTimer");
            const QTimer* dumps = window.findChild<QTimer*>("dumpTimer");
            QVERIFY(activity && tooltips && dumps);
            QVERIFY(activity->isActive());
            QCOMPARE(activity->interval(), 60000);
            QVERIFY(tooltips->isActive());
            QCOMPARE(tooltips->interval(), 3000);
            QVERIFY(!dumps->isActive());

            window.findChild<QAction*>("action_Banner")->setChecked(true);
            QVERIFY(window.findChild<QLabel*>("lBannerIcon")->isVisibleTo(&window));
        }
        QVERIFY(QSettings().value("mainWindow/viewBanner").toBool());

        // A second instance writes nothing.
        singleInstance = false;
        {
            MainWindow window;
            window.findChild<QAction*>("action_Banner")->setChecked(false);
        }
        QVERIFY(QSettings().value("mainWindow/viewBanner").toBool());
        viewBanner.setValue(true);
    }

    // The banner shows its three pictures once the window is shown.
    void bannerPicturesWhenShown()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const struct {
            const char* label;
            QSize size;
        } banner[] = { { "lBannerIcon", { 133, 64 } }, { "lBannerText", { 420, 64 } },
            { "lBannerLogo", { 208, 64 } } };
        for (const auto& part : banner) {
            const QLabel* label = window.findChild<QLabel*>(QLatin1String(part.label));
            QVERIFY(label);
            QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), part.size);
        }
        window.hide();
    }

    // A dock whose View action is hidden is not shown from a stored option.
    void storedDockOptionOfAHiddenAction()
    {
        QSettings().setValue("mainWindow/viewLog", true);
        {
            MainWindow window;
            window.show();
            QAction* action = window.findChild<QAction*>("action_Log_Viewer");
            QVERIFY(action->isChecked());
            QVERIFY(!action->isVisible());
            QDockWidget* log = window.findChild<QDockWidget*>("LogViewer");
            QVERIFY(!log || !log->isVisible());
        }
        ModeFlags::developer = true;
        ModeFlags::expertOrDeveloper = true;
        {
            MainWindow window;
            window.show();
            QDockWidget* log = window.findChild<QDockWidget*>("LogViewer");
            QVERIFY(log && log->isVisible());
            window.findChild<QAction*>("action_Log_Viewer")->setChecked(false);
            QVERIFY(!log->isVisible());
            QVERIFY(!viewLog.value());
        }
        ModeFlags::developer = false;
        ModeFlags::expertOrDeveloper = false;
        QSettings().remove("mainWindow/viewLog");
    }

    // In Debug mode the history dock shows the edits of the current working
    // model and follows a workspace switch.
    void historyDockFollowsTheCurrentWorkingModel()
    {
        ModeFlags::debug = true;
        {
            MainWindow window;
            window.show();
            window.createWorkspaceForModel("RD5401P01", revisionA, true);
            working()->startHistory();
            QAction* action = window.findChild<QAction*>("action_History_Viewer");
            QVERIFY(action->isVisible());
            QVERIFY(action->isEnabled());
            action->setChecked(true);
            auto* dock = window.findChild<HistoryViewer*>();
            QVERIFY(dock && dock->isVisible());
            QVERIFY(viewHistory.value());

            working()->VOut.setValue(1.375);
            const auto names = [dock] {
                QStringList list;
                for (int row = 0; row < dock->summaryTable()->rowCount(); ++row)
                    list << dock->summaryTable()->item(row, 0)->text();
                return list;
            };
            QVERIFY(names().contains(QStringLiteral("VOut")));

            window.createWorkspaceForModel("RM6430L02", revisionA, true);
            working()->startHistory();
            QVERIFY(!names().contains(QStringLiteral("VOut")));
            working()->VOut.setValue(0.9);
            QVERIFY(names().contains(QStringLiteral("VOut")));

            action->setChecked(false);
            QVERIFY(!dock->isVisible());
        }
        ModeFlags::debug = false;
        viewHistory.setValue(false);
    }

    void workspaceEntries()
    {
        const QString defaultProject = writeProject("RD5401P01", projectsDir() + "/RD5401P01.app");
        QVERIFY(!defaultProject.isEmpty());
        MainWindow window;
        LogCapture log;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);

        QListWidget* list = workspaceList(window);
        QCOMPARE(list->count(), 1);
        QListWidgetItem* item = list->item(0);
        QCOMPARE(item->text(), QStringLiteral("RD5401P01"));
        QCOMPARE(item->data(256).toString(), QStringLiteral("RD5401P01"));
        QCOMPARE(item->data(257).toString(), QStringLiteral("RD5401P01"));
        QCOMPARE(item->data(258).toString(), revisionA);
        QVERIFY(!item->data(259).isValid());
        QCOMPARE(item->data(Qt::DecorationRole).value<QPixmap>().toImage(),
            QPixmap(":/output/images/no-icon-mini.png").toImage());
        QVERIFY(qobject_cast<PimoDataModel*>(window.workspaceModel("RD5401P01")));
        QCOMPARE(list->currentItem(), item);
        QVERIFY(log.contains(QStringLiteral("  workspaceId 'RD5401P01', device type 5, , "
                                            "configFilePath '%1'\n")
                                 .arg(defaultProject)));

        window.createWorkspaceForModel("PM6774", QString());
        QVERIFY(window.hasWorkspace("PM6774"));
        QVERIFY(!window.workspaceModel("PM6774"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(currentId(window), QStringLiteral("RD5401P01"));

        window.createWorkspaceForModel("RD5401P01", revisionA);
        window.createWorkspaceForModel("rd5401p01", revisionA, true);
        QCOMPARE(list->count(), 2);
        QCOMPARE(currentId(window), QStringLiteral("RD5401P01"));
    }

    void workspaceModelsEndWithTheWindow()
    {
        QPointer<CommonDataModel> pimo, belvanta;
        {
            MainWindow window;
            window.createWorkspaceForModel("RD5401P01", revisionA, true);
            window.createWorkspaceForModel("RM6430L02", QString());
            window.createWorkspaceForModel("PM6774", QString());
            pimo = window.workspaceModel("RD5401P01");
            belvanta = window.workspaceModel("RM6430L02");
            QVERIFY(pimo);
            QVERIFY(belvanta);
            QVERIFY(!window.workspaceModel("PM6774"));
        }
        QVERIFY(pimo.isNull());
        QVERIFY(belvanta.isNull());
    }

    void editsSurviveSwitchingWorkspaces()
    {
        MainWindow window;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        working()->VOut.setValue(1.375);
        window.createWorkspaceForModel("RM6430L02", revisionA, true);
        QCOMPARE(globalDeviceModel.toString(), QStringLiteral("RM6430L02"));
        QCOMPARE(working()->deviceType(), 4);
        working()->VOut.setValue(0.9);

        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        QCOMPARE(working()->deviceType(), 5);
        QCOMPARE(working()->VOut.value(), 1.375);
        window.createWorkspaceForModel("RM6430L02", revisionA, true);
        QCOMPARE(working()->VOut.value(), 0.9);
    }

    // Choosing the entry that is already current saves it and restores it.
    void reselectingTheCurrentEntryKeepsItsValues()
    {
        MainWindow window;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        working()->VOut.setValue(1.25);
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        QCOMPARE(working()->VOut.value(), 1.25);
        QCOMPARE(window.workspaceModel("RD5401P01")->VOut.value(), 1.25);
    }

    // A device workspace of the same model (role 257) is another workspace:
    // a new project for the model gets a model workspace of its own.
    void newProjectFindsModelWorkspacesByTheirId()
    {
        MainWindow window;
        window.createWorkspaceForModel("RM6430L02", revisionA, true);
        QListWidget* list = workspaceList(window);
        auto* device = new QListWidgetItem();
        window.updateWorkspaceItemData(device, "no-icon-mini.png", "RD5401P01:0x20", "SN0001",
            "RD5401P01", revisionA, "SN0001");
        list->insertItem(0, device);
        list->setRowHidden(list->row(device), true);

        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        QCOMPARE(list->count(), 3);
        QCOMPARE(currentId(window), QStringLiteral("RD5401P01"));
        QVERIFY(window.hasWorkspace("RD5401P01"));
    }

    void defaultProjectThatFailsToLoadIsLogged()
    {
        QFile broken(projectsDir() + "/RM6430L02.app");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<HKW-VRC-1921 deviceModel=\"RM6430L02\"><DATA_MODEL>");
        broken.close();

        MainWindow window;
        LogCapture log;
        window.createWorkspaceForModel("RM6430L02", revisionA, true);
        const QStringList warnings = log.texts(QtWarningMsg);
        QVERIFY2(!warnings.filter("Default project " + broken.fileName()).isEmpty(),
            qPrintable(warnings.join('\n')));
        QVERIFY(window.workspaceModel("RM6430L02")->configFilePath().isEmpty());
    }

    void saveAndOpenProjects()
    {
        MainWindow window;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        window.show();
        working()->VOut.setValue(1.4);
        const QString file = freshDir("open") + "/mine.app";

        DialogAnswerer answerer;
        answerer << DialogAnswer::file(file);
        QVERIFY(window.findChild<QAction*>("action_Save")->isEnabled());
        window.findChild<QAction*>("action_Save")->trigger();
        QVERIFY(QFile::exists(file));
        QCOMPARE(working()->configFilePath(), file);
        QCOMPARE(window.windowTitle(), QStringLiteral("mine.app - Vexal Quorvant Pelmora"));
        QVERIFY(window.unsavedWorkspaces().isEmpty());

        // The saved values are the workspace's reference, also once another
        // workspace was current.
        window.createWorkspaceForModel("RM6430L02", revisionA, true);
        QVERIFY(window.unsavedWorkspaces().isEmpty());
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        QCOMPARE(working()->VOut.value(), 1.4);
        working()->VOut.setValue(1.45);
        QCOMPARE(window.unsavedWorkspaces(), QStringList { "RD5401P01" });
        working()->VOut.setValue(1.4);
        QVERIFY(window.unsavedWorkspaces().isEmpty());

        // Save writes to the workspace's file without asking.
        working()->VOut.setValue(1.45);
        answerer.clear();
        window.findChild<QAction*>("action_Save")->trigger();
        QCOMPARE(answerer.seen().size(), 0);

        working()->VOut.setValue(1.5);
        answerer << DialogAnswer::press(QMessageBox::No) << DialogAnswer::file(file);
        window.findChild<QAction*>("action_Open")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title,
            QStringLiteral("Open project file for device type RD5401P01"));
        QCOMPARE(working()->VOut.value(), 1.45);
        // The opened project's values are the reference.
        QVERIFY(window.unsavedWorkspaces().isEmpty());
        working()->VOut.setValue(1.5);
        QCOMPARE(window.unsavedWorkspaces(), QStringList { "RD5401P01" });
        working()->VOut.setValue(1.45);

        // A project of another model is refused and changes nothing.
        const QString other = writeProject("RM6430L02", freshDir("other") + "/module.app");
        setGlobalModel("RD5401P01", revisionA, true);
        answerer.clear();
        answerer << DialogAnswer::file(other) << DialogAnswer::press(QMessageBox::Ok);
        window.findChild<QAction*>("action_Open")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Open Project Failed"));
        QVERIFY(answerer.seen().at(1).text.contains("intended for a RM6430L02 device model"));
        QCOMPARE(working()->configFilePath(), file);
        QCOMPARE(globalDeviceModel.toString(), QStringLiteral("RD5401P01"));
    }

    void newProjectHasNoFile_data()
    {
        QTest::addColumn<QByteArray>("defaultProject");
        QTest::newRow("no default project") << QByteArray();
        QTest::newRow("default project that fails to load")
            << QByteArray("<HKW-VRC-1921 deviceModel=\"RD5401P01\"><DATA_MODEL>");
    }

    // New Project reloads the workspace: without a default project it keeps
    // no file of the project before, and Save asks for a name.
    void newProjectHasNoFile()
    {
        QFETCH(QByteArray, defaultProject);
        MainWindow window;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        window.show();
        working()->VOut.setValue(1.2);
        const QString file = freshDir("new") + "/X.app";
        QVERIFY(window.saveProject(file));
        lastPrjFile_Config = file; // as Save As leaves it
        QCOMPARE(window.windowTitle(), QStringLiteral("X.app - Vexal Quorvant Pelmora"));
        const QByteArray saved = fileContents(file);
        QVERIFY(!saved.isEmpty());
        working()->VOut.setValue(1.15);

        if (!defaultProject.isEmpty()) {
            QFile broken(projectsDir() + "/RD5401P01.app");
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(defaultProject);
        }
        window.createWorkspaceForModel("RD5401P01", revisionA, true, true);
        QCOMPARE(working()->configFilePath(), QString());
        QCOMPARE(window.windowTitle(), QStringLiteral("Vexal Quorvant Pelmora"));

        // Save asks for a name in the folder of the project before.
        DialogAnswerer answerer;
        answerer << offeredFile();
        window.findChild<QAction*>("action_Save")->trigger();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().className, QStringLiteral("QFileDialog"));
        QCOMPARE(offered, QStringList { QFileInfo(file).absolutePath() });
        QCOMPARE(fileContents(file), saved);
    }

    // The first save of a project, while the projects folder is not made yet,
    // names no file after that folder.
    void firstSaveOffersNoFolderName()
    {
        MainWindow window;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        window.show();
        const QString folder = freshDir("first") + "/projects";
        lastPrjFile_Config = folder + "/";
        DialogAnswerer answerer;
        answerer << offeredFile();
        window.findChild<QAction*>("action_Save")->trigger();
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY2(!offered.contains(folder), qPrintable(offered.join(", ")));
    }

    void failedOpenIsNotOfferedForSaving_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("not XML") << QByteArray("this is not a project\n");
        QTest::newRow("truncated project")
            << QByteArray("<HKW-VRC-1921 deviceModel=\"RD5401P01\">\n <DATA_MODEL>\n  <VOut va");
    }

    // A file that failed to open is not where Save As starts: Return in the
    // dialog writes the project's own file, as it did before the open.
    void failedOpenIsNotOfferedForSaving()
    {
        QFETCH(QByteArray, damaged);
        MainWindow window;
        window.createWorkspaceForModel("RD5401P01", revisionA, true);
        window.show();
        const QString folder = freshDir("failed");
        const QString before = folder + "/earlier.app";
        QVERIFY(window.saveProject(before));
        lastPrjFile_Config = before;
        const QString file = folder + "/damaged.app";
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();

        DialogAnswerer answerer;
        answerer << DialogAnswer::file(file) << DialogAnswer::press(QMessageBox::Ok);
        window.findChild<QAction*>("action_Open")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Open Project Failed"));

        answerer.clear();
        answerer << offeredFile(Qt::Key_Return);
        window.findChild<QAction*>("action_Save_As")->trigger();
        QCOMPARE(offered, QStringList { before });
        QCOMPARE(fileContents(file), damaged);
        QCOMPARE(working()->configFilePath(), before);
        QCOMPARE(lastPrjFile_Config, before);
    }

    // Save As of a workspace offers that workspace's own file, never the
    // last file opened or saved in another workspace: Return writes each
    // project to its own file and the other keeps its bytes.
    void saveAsOffersTheWorkspacesOwnFile()
    {
        MainWindow window;
        window.show();
        const QString folder = freshDir("workspaces");
        const QStringList models { "RD5401P01", "RM6430L02" };
        const QStringList files { writeProject(models[0], folder + "/A.app"),
            writeProject(models[1], folder + "/B.app") };
        DialogAnswerer answerer;
        for (int i = 0; i < models.size(); ++i) {
            window.createWorkspaceForModel(models[i], revisionA, true);
            answerer << DialogAnswer::file(files[i]);
            window.findChild<QAction*>("action_Open")->trigger();
            QCOMPARE(working()->configFilePath(), files[i]);
        }
        QCOMPARE(lastPrjFile_Config, files[1]);

        QListWidget* list = workspaceList(window);
        for (int i = 0; i < models.size(); ++i) {
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(MainWindow::WorkspaceIdRole) == models[i])
                    list->setCurrentRow(row);
            }
            QCOMPARE(globalDeviceModel.toString(), models[i]);
            working()->VOut.setValue(1.05 + 0.05 * i);
            const QByteArray own = fileContents(files[i]);
            const QByteArray other = fileContents(files[1 - i]);

            answerer.clear();
            answerer << offeredFile(Qt::Key_Return);
            window.findChild<QAction*>("action_Save_As")->trigger();
            QCOMPARE(offered, QStringList { files[i] });
            QVERIFY(fileContents(files[i]) != own);
            QCOMPARE(fileContents(files[1 - i]), other);
            QCOMPARE(lastPrjFile_Config, files[i]);
        }

        // A Save As that fails leaves the last project and the workspace's
        // file as they were.
        const QString before = lastPrjFile_Config;
        answerer.clear();
        answerer << DialogAnswer::file(folder + "/missing/C.app")
                 << DialogAnswer::press(QMessageBox::Ok);
        window.findChild<QAction*>("action_Save_As")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Save Project Failed"));
        QCOMPARE(lastPrjFile_Config, before);
        QCOMPARE(working()->configFilePath(), files[1]);
    }

private:
    // What a save dialog offers, kept in offered; the key answers it.
    DialogAnswer offeredFile(Qt::Key key = Qt::Key_Escape)
    {
        offered.clear();
        return DialogAnswer::call([this, key](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            QVERIFY(files);
            offered = files->selectedFiles();
            QTest::keyClick(files, key);
        });
    }

    QStringList offered;
};

VRC_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
