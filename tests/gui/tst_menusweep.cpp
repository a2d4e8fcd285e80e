// Every command of the main window (menu entries, buttons, check boxes) in
// each state a user reaches, every dialog it opens answered with Escape as a
// user cancelling it. Built twice: tst_menusweep with the Expert mode off and
// tst_menusweep_expert with it on from before the models are built.
#include "BoardManager.h"
#include "BusyState.h"
#include "CatalogueParts.h"
#include "CommonDataModel.h"
#include "DMTValue.h"
#include "DeviceAddress.h"
#include "DeviceWindowSupport.h"
#include "DialogAnswerer.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace vrctest;

using guitest::address;

namespace {

enum State {
    ModelWorkspace,
    AdapterWithoutDevices,
    DeviceSelected,
    OtherFamilyDeviceSelected,
    DeviceUnplugged,
    DeviceWriting,
    DeviceReading
};

const char* stateName(State state)
{
    switch (state) {
    case ModelWorkspace:
        return "model workspace";
    case AdapterWithoutDevices:
        return "adapter without devices";
    case DeviceSelected:
        return "device selected";
    case OtherFamilyDeviceSelected:
        return "other family device selected";
    case DeviceUnplugged:
        return "device unplugged";
    case DeviceWriting:
        return "device writing";
    case DeviceReading:
        return "device reading";
    }
    return "";
}

// A device of the other family than the first workspace's model.
SDeviceInfo otherFamilyInfo()
{
    SDeviceInfo info;
    info.deviceType = 4;
    info.isFirmware = true;
    info.isOtp = true;
    info.mfrId = QStringLiteral("VX");
    info.mfrModel = QStringLiteral("RM6430L02");
    info.mfrRevision = QStringLiteral("RevB 00.94.42");
    info.globalModel = getGlobalModel(4, true);
    info.mfrSerial = QStringLiteral("4B2D0131-0002-0005-0001-0040");
    return info;
}

// Answers every modal dialog with Escape sent to its focused widget, as a
// user cancelling it. A dialog that Escape does not close is noted and
// rejected; so is an input a user cannot reach with the Tab key.
class EscapeAnswerer : public QObject {
public:
    EscapeAnswerer()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &EscapeAnswerer::poll);
        timer.start();
    }

    QStringList seen;
    QStringList stuck;
    QStringList untabbable;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const QString name = QStringLiteral("%1 '%2'").arg(
            QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
        if (modal->property("escapePressed").toBool()) {
            stuck << name;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        seen << name;
        // Qt's own dialogs are not the program's to order.
        if (!qobject_cast<QMessageBox*>(modal) && !qobject_cast<QFileDialog*>(modal)
            && !qobject_cast<QInputDialog*>(modal))
            checkTabOrder(modal, name);
        modal->setProperty("escapePressed", true);
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, Qt::Key_Escape);
    }

    void checkTabOrder(QWidget* dialog, const QString& name)
    {
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(widget)
                || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)
                || qobject_cast<QAbstractSpinBox*>(widget)
                || qobject_cast<QAbstractItemView*>(widget);
            // The headers and corner button of a view are parts of the view.
            const bool viewPart = qobject_cast<QAbstractItemView*>(widget->parentWidget());
            if (input && !viewPart && widget->isVisibleTo(dialog) && widget->isEnabled()
                && widget->window() == dialog && !(widget->focusPolicy() & Qt::TabFocus))
                untabbable << QStringLiteral("%1: %2 %3")
                                  .arg(name, widget->metaObject()->className(),
                                      widget->objectName());
        }
    }

    QTimer timer;
};

// The user's commands of a window: the entries of the shown menus (sub-menus
// entered), then the buttons and check boxes of the control column.
QStringList commandKeys(MainWindow& window)
{
    QStringList keys;
    std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            if (action->menu()) {
                collect(action->menu()->actions());
                continue;
            }
            keys << (action->objectName().isEmpty() ? QStringLiteral("entry:") + action->text()
                                                    : action->objectName());
        }
    };
    collect(window.menuBar()->actions());
    keys << "pbReadFromChip"
         << "pbWriteToChip"
         << "pbDeviceDetails"
         << "cEnableComms"
         << "cEnableScanning";
    return keys;
}

QAction* findEntry(MainWindow& window, const QString& key)
{
    if (!key.startsWith(QLatin1String("entry:")))
        return window.findChild<QAction*>(key);
    const QString text = key.mid(6);
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->objectName().isEmpty() && action->text() == text)
            return action;
    }
    return nullptr;
}

// Runs one command as a user would; false when the user cannot reach it in
// this state (hidden or disabled).
bool runCommand(MainWindow& window, const QString& key)
{
    if (QAction* action = findEntry(window, key)) {
        if (!action->isEnabled())
            return false;
        action->trigger();
        // A check entry is chosen twice, back to its state.
        if (action->isCheckable() && !action->actionGroup())
            action->trigger();
        return true;
    }
    auto* button = window.findChild<QAbstractButton*>(key);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    if (button->isCheckable())
        button->click();
    return true;
}

// The program's warnings, without the offscreen platform's notes and the
// notes on how long a step of a bulk change took: those depend on the
// machine (a sanitizer build runs many times slower).
QStringList programWarnings(const LogCapture& log)
{
    static const QRegularExpression timing(
        QStringLiteral("^in-endBulkOperation \\(\\w+ stage\\): Field \\S+ took \\d+ milliseconds$"));
    QStringList warnings = ownWarnings(log);
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                       [](const QString& text) { return timing.match(text).hasMatch(); }),
        warnings.end());
    return warnings;
}

// Rejects the windows the program opens without waiting for them (the
// read-back question), once the events so far have run.
void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QCoreApplication::processEvents();
    }
}

} // namespace

Q_DECLARE_METATYPE(State)

class TestMenuSweep : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDevices> devices;
    std::unique_ptr<MainWindow> window;
    int prepared = -1;

    QListWidget* workspaceList() const { return window->findChild<QListWidget*>("lwWorkspaces"); }
    QString currentEntry() const
    {
        const QListWidgetItem* item = workspaceList()->currentItem();
        return item ? item->text() : QString();
    }

    void tearDown()
    {
        window.reset();
        prepared = -1;
        ScriptedDevices::removeAll();
        BoardManager* boards = BoardManager::instance();
        for (const QString& serialNumber : boards->openBoards())
            boards->closeBoardDone(boards, serialNumber, QString());
        // A write or read left waiting for its reply.
        while (applicationBusyCount() > 0)
            setApplicationBusy(false);
        setGlobalModel(pimoModel, QString(), true);
    }

    // A shown window in the state.
    bool prepare(State state)
    {
        tearDown();
        prepared = state;
        window = std::make_unique<MainWindow>();
        window->setDeviceReplyBudget(0);
        window->createWorkspaceForModel(
            pimoModel, DeviceManager::getLatestFirmware(5, nullptr, &pimoModel), true, false);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        settle();
        if (state == ModelWorkspace)
            return true;

        BoardManager* boards = BoardManager::instance();
        boards->openBoardDone(boards, QString::fromLatin1(ScriptedDevices::adapter), 100000, false,
            false, QString(), QString(), QString());
        settle();
        if (state == AdapterWithoutDevices)
            return boards->openBoards().size() == 1;

        Device* device = ScriptedDevices::add(address,
            state == OtherFamilyDeviceSelected ? otherFamilyInfo()
                                               : ScriptedDevices::pimo(address));
        if (!device)
            return false;
        window->createWorkspaceForDevice(*device, true, false);
        settle();
        if (DeviceManager::instance()->getSelectedDevice() != device)
            return false;
        switch (state) {
        case DeviceUnplugged:
            ScriptedDevices::remove(address);
            settle();
            return !DeviceManager::instance()->getSelectedDevice();
        case DeviceWriting: {
            // Each question up to the restart answered Yes (or Ok).
            DialogAnswerer answerer;
            for (int question = 0; question < 4; ++question)
                answerer << DialogAnswer::call([](QWidget* dialog) {
                    auto* box = qobject_cast<QMessageBox*>(dialog);
                    QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr;
                    if (box && !yes)
                        yes = box->button(QMessageBox::Ok);
                    if (yes)
                        yes->click();
                    else
                        dialog->close();
                });
            window->on_pbWriteToChip_clicked();
            return window->isChipOperationRunning();
        }
        case DeviceReading:
            window->readFromChip(device->getDeviceId());
            return window->isChipOperationRunning();
        default:
            return true;
        }
    }

private slots:
    void initTestCase()
    {
#ifdef VRC_EXPERT_MODE
        // Every entry shown: the Developer and debug modes add the last docks.
        ModeFlags::expert = true;
        ModeFlags::developer = true;
        ModeFlags::debug = true;
        ModeFlags::expertOrAdvanced = true;
        ModeFlags::expertOrDeveloper = true;
#endif
        loadSettings(nullptr);
        initGlobalModels();
        singleInstance = false;
        devices = std::make_unique<ScriptedDevices>();
    }

    // The window of a state serves the commands of that state one after the
    // other, as a user's; a failure starts the next one afresh.
    void cleanup()
    {
        if (QTest::currentTestFailed()
            || QLatin1String(QTest::currentTestFunction()) != QLatin1String("commands"))
            tearDown();
    }

    void cleanupTestCase()
    {
        tearDown();
    }

    void commands_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("command");
        setGlobalModel(pimoModel, QString(), true);
        QStringList keys;
        // While busy, clicks and key strokes are swallowed: the keys of the
        // entries and the window's close request still come through.
        QStringList busyKeys { QStringLiteral("action_Exit") };
        {
            MainWindow probe;
            keys = commandKeys(probe);
            for (const QString& key : qAsConst(keys)) {
                const QAction* action = findEntry(probe, key);
                if (action && !action->shortcut().isEmpty())
                    busyKeys << key;
            }
        }
        for (State state : { ModelWorkspace, AdapterWithoutDevices, DeviceSelected,
                 OtherFamilyDeviceSelected, DeviceUnplugged, DeviceWriting, DeviceReading }) {
            const bool busy = state == DeviceWriting || state == DeviceReading;
            for (const QString& key : busy ? qAsConst(busyKeys) : qAsConst(keys))
                QTest::addRow("%s: %s", stateName(state), qPrintable(key)) << state << key;
        }
    }

    // Cancelled, a command leaves the window as it was: no dialog left open,
    // none that Escape does not close, no error logged, the same workspace
    // and device, and the busy state of a running operation kept.
    void commands()
    {
        QFETCH(State, state);
        QFETCH(QString, command);
        if (prepared != state)
            QVERIFY2(prepare(state), stateName(state));
        const QString entry = currentEntry();
        const Device* selected = DeviceManager::instance()->getSelectedDevice();
        const int busy = applicationBusyCount();
        const bool running = window->isChipOperationRunning();
        const bool moving = window->moveCurrentTimer() && window->moveCurrentTimer()->isActive();

        EscapeAnswerer answerer;
        QStringList warnings;
        {
            LogCapture log;
            if (!runCommand(*window, command))
                QSKIP("not available in this state");
            QTRY_VERIFY(!QApplication::activeModalWidget());
            // Questions deferred to the event loop are answered as well.
            for (int round = 0; round < 3; ++round)
                QCoreApplication::processEvents();
            QTRY_VERIFY(!QApplication::activeModalWidget());
            warnings = programWarnings(log);
        }
        // While busy the key strokes are swallowed, Escape with them.
        if (busy == 0)
            QVERIFY2(answerer.stuck.isEmpty(), qPrintable(answerer.stuck.join(", ")));
        QVERIFY2(answerer.untabbable.isEmpty(), qPrintable(answerer.untabbable.join(", ")));
        // The test folder has no help collection: the help commands report it.
        if (command != QLatin1String("action_Application_Help")
            && command != QLatin1String("action_Help_Viewer"))
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(" | ")));
        // A widget embedded in a graphics scene is a window only to Qt.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != window.get() && widget->isVisible() && !qobject_cast<QMenu*>(widget)
                && !widget->graphicsProxyWidget())
                QFAIL(
                    qPrintable(QStringLiteral("left open: %1 '%2'")
                                   .arg(widget->metaObject()->className(), widget->windowTitle())));
        }
        QVERIFY(window->isVisible());
        // A removed device's entry stops being current when its delay ends.
        if (!moving || window->moveCurrentTimer()->isActive())
            QCOMPARE(currentEntry(), entry);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), selected);
        QCOMPARE(applicationBusyCount(), busy);
        QCOMPARE(window->isChipOperationRunning(), running);
    }

    void acceptedCommands_data()
    {
        QTest::addColumn<State>("state");
        for (State state :
            { AdapterWithoutDevices, DeviceSelected, OtherFamilyDeviceSelected, DeviceUnplugged })
            QTest::newRow(stateName(state)) << state;
    }

    // The accepting answers: the project saved and opened again in the same
    // workspace, the dialogs closed with OK, and Exit closing the window.
    void acceptedCommands()
    {
        QFETCH(State, state);
        QVERIFY2(prepare(state), stateName(state));
        const QString entry = currentEntry();
        const Device* selected = DeviceManager::instance()->getSelectedDevice();
        const QString file = freshDir(QStringLiteral("accepted")) + QStringLiteral("/mine.app");
        LogCapture log;
        DialogAnswerer answerer;
        const auto run = [&](const char* name) {
            QAction* action = window->findChild<QAction*>(QLatin1String(name));
            if (!action || !action->isVisible() || !action->isEnabled())
                return false;
            action->trigger();
            return true;
        };

        answerer << DialogAnswer::press(QMessageBox::Ok);
        QVERIFY(run("action_About"));
        answerer << DialogAnswer::file(file);
        QVERIFY(run("action_Save_As"));
        QVERIFY(QFile::exists(file));
        answerer << DialogAnswer::file(file);
        QVERIFY(run("action_Open"));
        QCOMPARE(currentGlobalModel->dataModel->configFilePath(), file);
        const QAction* simplis = window->findChild<QAction*>("action_Simplis_Settings");
        if (simplis->isVisible() && simplis->isEnabled()) {
            answerer << DialogAnswer::press(QMessageBox::Ok);
            run("action_Simplis_Settings");
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(currentEntry(), entry);
        QCOMPARE(DeviceManager::instance()->getSelectedDevice(), selected);

        answerer << DialogAnswer::press(QMessageBox::Yes);
        QVERIFY(run("action_Exit"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        settle();
        QVERIFY(!window->isVisible());
        // The parked bus answers no status read of the power-down prompt.
        QStringList warnings = programWarnings(log);
        warnings = warnings.filter(QRegularExpression(QStringLiteral("^(?!Prompt to power down)")));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(" | ")));
    }

    void parameterCheckOfTheWrite_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("failureLogged");
        QTest::newRow("warnings declined")
            << int(DMTValue::WARN) << "Input parameter warnings" << false;
        QTest::newRow("errors") << int(DMTValue::ERROR) << "Input parameter errors" << true;
    }

    // Declining to write past parameter warnings is the user's choice, not a
    // failed write; parameters with errors fail it.
    void parameterCheckOfTheWrite()
    {
        QFETCH(int, state);
        QFETCH(QString, question);
        QFETCH(bool, failureLogged);
        QVERIFY(prepare(DeviceSelected));
        CommonDataModel* model = currentGlobalModel->dataModel;
        for (DMTValue* value : model->values(false, true)) {
            if (value->isSupported() && value->state() == DMTValue::ERROR) {
                value->errors().clear();
                value->setState(DMTValue::OK, true);
            }
        }
        DMTValue& flagged = model->VInMax;
        QVERIFY(flagged.isSupported());
        (state == DMTValue::WARN ? flagged.warnings() : flagged.errors()) << "out of range";
        flagged.setState(state, true);

        EscapeAnswerer answerer;
        LogCapture log;
        window->on_pbWriteToChip_clicked();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(answerer.seen, QStringList { QStringLiteral("QMessageBox '%1'").arg(question) });
        QCOMPARE(log.contains(QStringLiteral("Write to chip failed")), failureLogged);
        QCOMPARE(programWarnings(log).isEmpty(), !failureLogged);
        QVERIFY(!window->isChipOperationRunning());
        flagged.revalidate(false);
    }

    void shortcuts_data()
    {
        QTest::addColumn<State>("state");
        for (State state :
            { ModelWorkspace, AdapterWithoutDevices, DeviceSelected, DeviceUnplugged })
            QTest::newRow(stateName(state)) << state;
    }

    // Each key of a shown entry reaches that entry once, with the focus on
    // the workspace list as on any other control of the window.
    void shortcuts()
    {
        QFETCH(State, state);
        QVERIFY2(prepare(state), stateName(state));
        workspaceList()->setFocus();
        QList<QAction*> keyed;
        for (QAction* action : window->findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty() && action->isVisible() && action->isEnabled())
                keyed << action;
        }
        QVERIFY(!keyed.isEmpty());
        for (QAction* action : qAsConst(keyed)) {
            QApplication::setActiveWindow(window.get());
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            workspaceList()->setFocus();
            QSignalSpy triggered(action, &QAction::triggered);
            EscapeAnswerer answerer;
            LogCapture log;
            QTest::keySequence(workspaceList(), action->shortcut());
            QTRY_VERIFY(!QApplication::activeModalWidget());
            settle();
            QVERIFY2(!log.contains(QStringLiteral("Ambiguous shortcut")),
                qPrintable(action->shortcut().toString()));
            QVERIFY2(triggered.count() == 1,
                qPrintable(QStringLiteral("%1 %2 %3: %4")
                               .arg(action->objectName(), action->shortcut().toString())
                               .arg(triggered.count())
                               .arg(answerer.seen.join(", "))));
        }
    }
};

VRC_TEST_MAIN(TestMenuSweep)
#include "tst_menusweep.moc"
