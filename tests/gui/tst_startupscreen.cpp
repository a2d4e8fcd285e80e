// The start-up screen and what the main window makes of its choice.
#include "CommonDataModel.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "MainWindowHelpers.h"
#include "Settings.h"
#include "ShowStartup.h"
#include "TestEnvironment.h"
#include "VendorManager.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace vrctest;

namespace {

QStringList buttonNames(const QGridLayout* grid)
{
    QStringList names;
    for (int i = 0; i < grid->count(); ++i)
        names << grid->itemAt(i)->widget()->objectName();
    return names;
}

// Notes whether the default record was built when the start-up screen was
// first painted.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch() { qApp->installEventFilter(this); }

    bool painted = false;
    bool builtAtPaint = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && qobject_cast<ShowStartup*>(watched)) {
            painted = true;
            builtAtPaint = getGlobalModel(4, false)->dataModel != nullptr;
        }
        return false;
    }
};

} // namespace

class TestStartupScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initGlobalModels();
        singleInstance = false;
    }

    void cleanup() { startupValues().familyId = 1; }

    // At start-up the window builds only the current type's record; the
    // others follow once the start-up screen has been drawn. (First test:
    // the records live as long as the program.)
    void remainingRecordsAfterTheScreenIsDrawn()
    {
        QCOMPARE(currentGlobalModel, getGlobalModel(5, false));
        MainWindow window;
        const SGlobalModel* belvanta = getGlobalModel(4, false);
        const SGlobalModel* otherMakers = getGlobalModel(6, false);
        QVERIFY(!belvanta->dataModel);
        QVERIFY(!otherMakers->pmBusModel);

        FirstPaintWatch watch;
        bool builtWhileShown = false;
        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&](QWidget* dialog) {
            builtWhileShown = QTest::qWaitFor([&] { return belvanta->dataModel != nullptr; });
            dialog->close();
        });
        QVERIFY(!window.startupScreen(nullptr));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(watch.painted);
        QVERIFY(!watch.builtAtPaint);
        QVERIFY(builtWhileShown);
        QVERIFY(otherMakers->pmBusModel);
        QCOMPARE(getGlobalModels(),
            QList<SGlobalModel*>({ getGlobalModel(5, false), getGlobalModel(4, false),
                getGlobalModel(6, false) }));
        QCOMPARE(currentGlobalModel, getGlobalModel(5, false));
    }

    void catalogueButtons()
    {
        ShowStartup screen(nullptr, Qt::Dialog, nullptr);
        QCOMPARE(screen.windowTitle(),
            QStringLiteral("Project selection (with all connected devices highlighted)"));
        QCOMPARE(screen.columns(), 6);

        QVERIFY(screen.gbDualPhase->isVisibleTo(&screen));
        QCOMPARE(screen.gbDualPhase->title(), QStringLiteral("Multi Phase Devices"));
        QCOMPARE(buttonNames(screen.glDualPhase),
            QStringList({ "pbRD5401P01", "pbRD5401P03", "pbRD5401P05" }));
        QVERIFY(screen.gbIntegration->isVisibleTo(&screen));
        QCOMPARE(screen.gbIntegration->title(), QStringLiteral("Modules"));
        QCOMPARE(buttonNames(screen.glIntegration),
            QStringList({ "pbRM6420H01", "pbRM6420L01", "pbRM6430H01", "pbRM6430L02", "pbRM6440P01",
                "pbRM6560", "pbRM6580" }));
        QCOMPARE(screen.glIntegration->rowCount(), 2);
        for (QGroupBox* hidden : { screen.gbInternal, screen.gbSinglePhase, screen.gbWizards })
            QVERIFY(!hidden->isVisibleTo(&screen));
        QVERIFY(screen.pbOpen->isVisibleTo(&screen));
        QVERIFY(screen.line->isVisibleTo(&screen));
        QVERIFY(screen.lNew->isVisibleTo(&screen));

        QPushButton* button = screen.findChild<QPushButton*>("pbRD5401P01");
        QCOMPARE(button->size(), QSize(200, 60));
        QCOMPARE(button->minimumSize(), button->maximumSize());
        QCOMPARE(button->toolTip(), QStringLiteral("RD5401P01 - 4-Phase 500kHz"));
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
        QCOMPARE(screen.modelButtons().value(button), QStringLiteral("RD5401P01"));
    }

    // With "Device required" a model needs a fitting device; unchecking it
    // frees the buttons after 5 s, not at the 200 ms refresh.
    void deviceRequired()
    {
        ShowStartup screen(nullptr, Qt::Dialog, nullptr);
        QVERIFY(screen.highlightTimer().isActive());
        QCOMPARE(screen.highlightTimer().interval(), 200);
        screen.highlightButtons();
        QPushButton* button = screen.findChild<QPushButton*>("pbRM6430L02");
        QVERIFY(!button->isEnabled());

        screen.cDeviceRequired->setChecked(false);
        QVERIFY(!button->isEnabled());
        QVERIFY(screen.highlightTimer().isActive());
        QCOMPARE(screen.highlightTimer().interval(), 5000);
        screen.highlightButtons();
        QVERIFY(button->isEnabled());
    }

    // The rule holds from the first frame, before the first refresh: a model
    // without a device can be neither used nor clicked.
    void deviceRequiredBeforeTheFirstRefresh()
    {
        ShowStartup screen(nullptr, Qt::Dialog, nullptr);
        screen.show();
        QVERIFY(screen.cDeviceRequired->isChecked());
        QVERIFY(screen.highlightTimer().isActive());
        QCOMPARE(screen.highlightTimer().interval(), 200);
        QVERIFY(DeviceManager::instance()->getDevices(false).isEmpty());
        for (QPushButton* button : screen.modelButtons().keys())
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));

        QPushButton* button = screen.findChild<QPushButton*>("pbRD5401P03");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(screen.highlightTimer().isActive());
        QCOMPARE(screen.getSelectionType(), int(ShowStartup::NoSelection));
        QVERIFY(screen.getDeviceModel().isEmpty());
        QVERIFY(screen.isVisible());
    }

    // Device changes in quick succession (a scan finding and identifying
    // devices) do not put off a highlight that is already due; after the
    // check box's 5 s wait a change still highlights within 200 ms.
    void highlightNotPutOffByDeviceChanges()
    {
        ShowStartup screen(nullptr, Qt::Dialog, nullptr);
        const QTimer& timer = screen.highlightTimer();
        QVERIFY(timer.isActive());
        // The QTimer takes no clock of ours: changes every 20 ms for 600 ms
        // of real time, where a restart on each would never let it fire.
        QSignalSpy fired(&timer, &QTimer::timeout);
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 600) {
            screen.deviceChange();
            QTest::qWait(20);
        }
        QVERIFY(fired.count() >= 1);
        QCOMPARE(timer.interval(), 200);
        screen.cDeviceRequired->setChecked(false);
        QCOMPARE(timer.interval(), 5000);
        QVERIFY(timer.remainingTime() > 1000);
        screen.deviceChange();
        QCOMPARE(timer.interval(), 200);
        // A coarse timer may round its due time up by a few milliseconds.
        QVERIFY(timer.remainingTime() <= 250);
    }

    // A click on an enabled model opens it, also when highlight passes run
    // between its press and its release.
    void clickOnAnEnabledModelOpensIt()
    {
        ShowStartup screen(nullptr, Qt::Dialog, nullptr);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.cDeviceRequired->setChecked(false);
        screen.highlightButtons();
        QPushButton* button = screen.findChild<QPushButton*>("pbRD5401P01");
        QVERIFY(button->isEnabled());
        QTest::mousePress(button, Qt::LeftButton);
        screen.deviceChange();
        screen.highlightButtons();
        QCoreApplication::processEvents();
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(screen.getSelectionType(), int(ShowStartup::NewProject));
        QCOMPARE(screen.getDeviceModel(), QStringLiteral("RD5401P01"));
        QCOMPARE(screen.result(), int(QDialog::Accepted));
    }

    void onlyTheOpenButtonIsTakenAtOnce()
    {
        startupValues().familyId = 6;
        ShowStartup screen(nullptr, Qt::Dialog, nullptr);
        QVERIFY(screen.modelButtons().isEmpty());
        QVERIFY(!screen.lNew->isVisibleTo(&screen));
        LogCapture log;
        DialogAnswerer answerer;
        screen.launch();
        QCOMPARE(answerer.seen().size(), 0);
        QCOMPARE(screen.getSelectionType(), int(ShowStartup::OpenProject));
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(log.contains(
            "ShowStartup only contains one button (Project File), automatically selecting it"));
    }

    void closedAtStartupEndsTheProgram()
    {
        MainWindow window;
        LogCapture log;
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject();
        QVERIFY(!window.startupScreen(nullptr));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().at(0).className, QStringLiteral("ShowStartup"));
        QVERIFY(log.contains("StartupScreen, closed by user, exiting application"));
        QVERIFY(!window.isVisible());
    }

    void newProjectForAModel()
    {
        MainWindow window;
        DialogAnswerer answerer;
        answerer << clickOnScreen("pbRM6430L02");
        QVERIFY(window.startupScreen(nullptr));
        QVERIFY(window.isVisible());
        QVERIFY(window.isMaximized());
        QCOMPARE(currentId(window), QStringLiteral("RM6430L02"));
        QCOMPARE(globalDeviceModel.toString(), QStringLiteral("RM6430L02"));
        QVERIFY(window.findChild<QTabWidget*>("tbwBelvanta")->isVisibleTo(&window));

        // From File/New a closed screen changes nothing.
        LogCapture log;
        answerer.clear();
        answerer << DialogAnswer::reject();
        window.findChild<QAction*>("action_New")->trigger();
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(window.isVisible());
        QCOMPARE(currentId(window), QStringLiteral("RM6430L02"));
        QCOMPARE(window.findChild<QListWidget*>("lwWorkspaces")->count(), 1);
        QVERIFY(!log.contains("StartupScreen"));
        window.hide();
    }

    // At start-up the pages wait for the screen's choice (or the window's
    // first showing): the screen is drawn without them.
    void pagesFollowTheStartupScreen()
    {
        const int current = int(globalDeviceModel.optionValue(globalDeviceModel.toString()));
        const char* const tabsName = current == 4 ? "tbwBelvanta" : "tbwPimo";
        {
            MainWindow window(nullptr, MainWindow::PageBuilding::WhenShown);
            auto* tabs = window.findChild<QTabWidget*>(tabsName);
            QCOMPARE(tabs->count(), 0);
            bool pagesAtPaint = true;
            DialogAnswerer answerer;
            answerer << DialogAnswer::call([&](QWidget* dialog) {
                auto* screen = qobject_cast<ShowStartup*>(dialog);
                QVERIFY(screen && QTest::qWaitForWindowExposed(screen));
                pagesAtPaint = tabs->count() > 0;
                screen->cDeviceRequired->setChecked(false);
                screen->highlightButtons();
                screen->findChild<QPushButton*>("pbRM6430L02")->click();
            });
            QVERIFY(window.startupScreen(nullptr));
            QVERIFY(!pagesAtPaint);
            QVERIFY(window.findChild<QTabWidget*>("tbwBelvanta")->count() > 5);
            window.hide();
        }
        globalDeviceModel.setValue(QStringLiteral("RD5401P01"));
        {
            // Shown another way, the window builds them before it is drawn.
            MainWindow window(nullptr, MainWindow::PageBuilding::WhenShown);
            auto* tabs = window.findChild<QTabWidget*>("tbwPimo");
            QCOMPARE(tabs->count(), 0);
            window.show();
            QVERIFY(tabs->count() > 5);
            QVERIFY(tabs->isVisible());
            window.hide();
        }
        // Built with the window otherwise.
        MainWindow window;
        QVERIFY(window.findChild<QTabWidget*>("tbwPimo")->count() > 5);
    }

    // A new project reloads the model's workspace: unsaved edits there are
    // asked about first, also when another workspace is current.
    void newProjectAsksAboutTheWorkspaceItReloads()
    {
        MainWindow window;
        window.createWorkspaceForModel("RM6430L02", "RevA 01.05.01", true);
        currentGlobalModel->dataModel->VOut.setValue(0.85);
        window.createWorkspaceForModel("RD5401P01", "RevA 01.05.01", true);
        window.show();

        DialogAnswerer answerer;
        answerer << clickOnScreen("pbRM6430L02") << DialogAnswer::press(QMessageBox::Cancel);
        window.findChild<QAction*>("action_New")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Changes have not been saved!"));
        QVERIFY(answerer.seen().at(1).informativeText.endsWith(": RM6430L02"));
        QCOMPARE(currentId(window), QStringLiteral("RD5401P01"));
        QCOMPARE(window.workspaceModel("RM6430L02")->VOut.value(), 0.85);

        answerer.clear();
        answerer << clickOnScreen("pbRM6430L02") << DialogAnswer::press(QMessageBox::No);
        window.findChild<QAction*>("action_New")->trigger();
        QCOMPARE(currentId(window), QStringLiteral("RM6430L02"));
        QCOMPARE(currentGlobalModel->dataModel->VOut.value(), 1.2);
        QVERIFY(window.unsavedWorkspaces().isEmpty());
        window.hide();
    }

    // A new project for a model without a default project runs only the
    // set-up of its workspace, which keeps its values at the same revision.
    void newProjectWithoutDefaultProjectKeepsTheValues()
    {
        const QString model = QStringLiteral("RM6430L02");
        const QString revision = DeviceManager::getLatestFirmware(4, nullptr, &model);
        QVERIFY(VendorManager::getDefaultProjectPath(model).isEmpty());
        MainWindow window;
        window.createWorkspaceForModel(model, revision, true);
        QVERIFY(currentGlobalModel->dataModel->VOut.value() != 1.25);
        currentGlobalModel->dataModel->VOut.setValue(1.25);
        window.show();

        DialogAnswerer answerer;
        answerer << clickOnScreen("pbRM6430L02") << DialogAnswer::press(QMessageBox::No);
        window.findChild<QAction*>("action_New")->trigger();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(currentId(window), model);
        QCOMPARE(currentGlobalModel->dataModel->VOut.value(), 1.25);
        QCOMPARE(window.workspaceModel(model)->VOut.value(), 1.25);
        QCOMPARE(window.unsavedWorkspaces(), QStringList { model });
        window.hide();
    }

    // At start-up the project file decides the model and its workspace; a
    // cancelled file dialog brings the screen back.
    void openProjectAtStartup()
    {
        const QString file = freshDir("startup-open") + "/module.app";
        {
            setGlobalModel("RM6430L02", QString(), true);
            SGlobalModel* record = currentGlobalModel;
            record->dataModel->VOut.setValue(0.95);
            ConfigFile project;
            QVERIFY(project.save(file, *record->dataModel, *record->otpMap, *record->projectGroups,
                record->revision->toString()));
            record->dataModel->VOut.setValue(1.2);
            setGlobalModel("RD5401P01", QString(), true);
        }

        MainWindow window;
        DialogAnswerer answerer;
        answerer << clickOnScreen("pbOpen") << DialogAnswer::reject() << clickOnScreen("pbOpen")
                 << DialogAnswer::file(file);
        QVERIFY(window.startupScreen(nullptr));
        QCOMPARE(answerer.seen().size(), 4);
        QCOMPARE(answerer.seen().at(2).className, QStringLiteral("ShowStartup"));
        QCOMPARE(currentId(window), QStringLiteral("RM6430L02"));
        QCOMPARE(globalDeviceModel.toString(), QStringLiteral("RM6430L02"));
        QCOMPARE(currentGlobalModel->dataModel->configFilePath(), file);
        // The project's OTP section is read first and holds the output voltage
        // in device steps; the parameter section's 0.95 is the same value at
        // the parameter's precision, so the loaded value stays unedited.
        QCOMPARE(currentGlobalModel->dataModel->VOut.toString(), QStringLiteral("0.95"));
        QVERIFY(!currentGlobalModel->dataModel->VOut.isEdited());
        QVERIFY(window.isMaximized());
        window.hide();
    }

    void openAtStartupRefusesAnUnknownModel()
    {
        const QString file = freshDir("startup-unknown") + "/foreign.app";
        QFile foreign(file);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("<HKW-VRC-1921 deviceModel=\"XY9999\" fwVersion=\"RevA 01.00.00\"/>");
        foreign.close();

        MainWindow window;
        DialogAnswerer answerer;
        answerer << clickOnScreen("pbOpen") << DialogAnswer::file(file)
                 << DialogAnswer::press(QMessageBox::Ok) << DialogAnswer::reject();
        QVERIFY(!window.startupScreen(nullptr));
        QCOMPARE(answerer.seen().size(), 4);
        QCOMPARE(answerer.seen().at(2).title, QStringLiteral("Open Project Failed"));
        QVERIFY(answerer.seen().at(2).text.contains("XY9999"));
        QCOMPARE(window.findChild<QListWidget*>("lwWorkspaces")->count(), 0);
    }
};

VRC_TEST_MAIN(TestStartupScreen)
#include "tst_startupscreen.moc"
