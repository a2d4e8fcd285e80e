#include "DemoRoad.h"

#include "BelvantaDataModel.h"
#include "BelvantaOtpMap.h"
#include "BusyState.h"
#include "FirstCompensator.h"
#include "HistoryViewer.h"
#include "LogCapture.h"
#include "MainWindowHelpers.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "ShowStartup.h"
#include "SimulatedOtpMemory.h"

#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace vrctest;

namespace {

// Values that follow VOUT, and why.
const char* const followVOut[] = {
    "VOut", // the edit
    "VOutOn", // the command the device starts at follows VOUT
    // With "Use Percentages" the limits keep their share of VOUT: their
    // volts move with it.
    "VoutOVWarn",
    "VoutOVFault",
    "VOutUVWarn",
    "VOutUVFault",
    "IOutOCLVFault",
    "PGoodOn",
    "PGoodOff",
    // The ramps' rates are VOUT over the ramp time.
    "TmOnRiseRate",
    "TmOffFallRate",
    // Ramp times are kept as a time per output-voltage step (Pimo), so the
    // time read back is a whole number of steps of the new VOUT; the
    // limits on them count from the ramp's end.
    "TmOnRise",
    "TmOnMax",
    "TmOffFall",
    "TmOffMax",
    // The margins are kept in volts (1/8192 V steps, Belvanta): their share
    // of the new VOUT is that step's.
    "VOutMarginHighPct",
    "VOutMarginLowPct",
};

bool followsVOut(const QString& abbrev)
{
    for (const char* name : followVOut) {
        if (abbrev == QLatin1String(name))
            return true;
    }
    return false;
}

// The supported values of a model as "name = text", in model order.
QStringList snapshot(CommonDataModel& model)
{
    QStringList texts;
    for (DMTValue* value : model.values(true, true)) {
        if (value->isSupported() && !followsVOut(value->abbrev()))
            texts << value->abbrev() + QLatin1String(" = ") + value->toString();
    }
    return texts;
}

// A fresh model and OTP map of a demo device's family.
std::unique_ptr<CommonDataModel> familyModel(const DemoDevice& device)
{
    std::unique_ptr<CommonDataModel> model;
    if (device.address == 0x42)
        model = std::make_unique<PimoDataModel>(DEVICE_MODEL);
    else
        model = std::make_unique<BelvantaDataModel>(DEVICE_MODEL);
    model->setup(device.model);
    return model;
}

std::unique_ptr<OtpMapBase> familyMap(const DemoDevice& device)
{
    std::unique_ptr<OtpMapBase> map;
    if (device.address == 0x42)
        map = std::make_unique<PimoOtpMap>();
    else
        map = std::make_unique<BelvantaOtpMap>();
    map->setRevisionAndModel(device.revision, device.model);
    return map;
}

// Values that a generated image does not give back to a device read, and why.
const char* const notCarried[] = {
    // The feedback divider is rebuilt from the output scale of
    // MFR_VOUT_RD_FACTOR, a Belvanta word that this layout does not place:
    // a device read takes it from the device's register (0 on the demo
    // device: no scale, the divider keeps the model's values), the map
    // generated here keeps the number the generator gave it.
    "R1Div",
    "R2Div",
};

bool isCarried(const QString& line)
{
    for (const char* name : notCarried) {
        if (line.startsWith(QLatin1String(name) + QLatin1String(" = ")))
            return false;
    }
    return true;
}

// The lines of a snapshot that a generated image gives back.
QStringList carriedOnly(QStringList lines)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                    [](const QString& line) { return !isCarried(line); }),
        lines.end());
    return lines;
}

QStringList changes(const QStringList& before, const QStringList& after)
{
    QStringList list;
    for (int i = 0; i < qMax(before.size(), after.size()); ++i) {
        const QString a = before.value(i);
        const QString b = after.value(i);
        if (a != b)
            list << a + QLatin1String(" -> ") + b;
    }
    return list;
}

// Compensator 0's engineering values made those of its words, as a read of a
// device that holds them gives them.
void settleFirstCompensator(CommonDataModel& workspace, const DemoDevice& device)
{
    std::unique_ptr<OtpMapBase> map = familyMap(device);
    map->generate(workspace, device.revision, true);
    std::unique_ptr<CommonDataModel> read = familyModel(device);
    QString name = device.model;
    map->interpret(*read, device.revision, name, InterpretDeviceRead);
    for (DMTValue* value : read->values(true, true)) {
        const QString abbrev = value->abbrev();
        auto* number = qobject_cast<DMTDouble*>(value);
        if (number
            && (abbrev.startsWith(QLatin1String("C0Ccm"))
                || abbrev.startsWith(QLatin1String("C0Trz"))))
            qobject_cast<DMTDouble*>(workspace.find(abbrev, true))->setValue(number->value());
    }
}

// The names of the values whose lines differ between two snapshots, sorted,
// without the flags that a model computes for its compensators (the round
// trips set them); each line in the test's log.
QStringList changedNames(const QStringList& before, const QStringList& after)
{
    QStringList names;
    for (const QString& line : changes(before, after)) {
        const QString name = line.left(line.indexOf(QLatin1String(" = ")));
        if (name.startsWith(QLatin1String("CompIsUsed"))
            || name.startsWith(QLatin1String("CompIsEmpty")))
            continue;
        qInfo().noquote() << line;
        names << name;
    }
    names.sort();
    return names;
}

} // namespace

class TestDemoRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<bustest::BusFixture> bus;

    // The demo bus open, the road's model chosen and its device's
    // configuration read.
    bool openAndLoad(DemoRoad& road)
    {
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        return bus->open(demoAdapter).isEmpty() && road.chooseModel() && road.findAndLoad();
    }

    // The project saved to a file and opened again from it.
    bool saveAndReopen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("written.app"));
        return window->saveProject(file) && window->openProject(file);
    }

private slots:
    void initTestCase()
    {
        initGlobalModels();
        DeviceManager::instance()->initialize();
        window = std::make_unique<MainWindow>();
    }

    void cleanup()
    {
        removeAllDevices();
        bus.reset();
    }

    void cleanupTestCase() { window.reset(); }

    void mainRoad_data() { addDemoDevices(); }

    // Choose the model, load the device's configuration, edit VOutOn, Write
    // Volatile with the restart, Read Non-Volatile, read the output voltage.
    void mainRoad()
    {
        QFETCH(DemoDevice, device);
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QVERIFY2(bus->sim.isValid(), qPrintable(bus->sim.error()));
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, device);
        // Warnings are what the log counts as errors.
        LogCapture log;

        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        QVERIFY2(errorsOf(*road.working()).isEmpty(), qPrintable(errorsOf(*road.working()).join("\n")));
        QVERIFY(errorsOf(*road.device()->getDataModel()).isEmpty());

        const double before = road.working()->VOutOn.value();
        const double after = before - 0.05;
        road.working()->VOutOn.setValue(after);
        QCOMPARE(road.working()->VOutOn.value(), after);
        QVERIFY2(errorsOf(*road.working()).isEmpty(), qPrintable(errorsOf(*road.working()).join("\n")));
        const int restarts = road.sim(*bus).resetCount();
        QVERIFY(road.writeVolatile());
        QVERIFY(road.sim(*bus).resetCount() > restarts);
        QCOMPARE(applicationBusyCount(), 0);

        // What the device now runs is what was written.
        road.working()->VOutOn.setValue(before);
        QVERIFY(road.readNonVolatile());
        QCOMPARE(road.working()->VOutOn.format(true, -1),
            road.device()->getDataModel()->VOutOn.format(true, -1));
        QCOMPARE(road.working()->VOutOn.value(), after);
        QVERIFY2(errorsOf(*road.working()).isEmpty(), qPrintable(errorsOf(*road.working()).join("\n")));

        // The output regulates at the new level, and the reading shows it
        // (the demo's output swings by about 4 mV).
        QString error;
        const SDeviceMonitorData data = road.monitor(error);
        QCOMPARE(error, QString());
        QVERIFY2(qAbs(road.device()->convertVOut(data.readVout) - after) < 0.005,
            qPrintable(QString::number(data.readVout)));

        const QStringList errors = ownWarnings(log);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

    void savedProjectLeavesNothingUnsaved_data() { addDemoDevices(); }

    // A project saved once the device's configuration is read, and again
    // after an edit is written, leaves no workspace with unsaved edits: what
    // recalculates after the save keeps the saved baseline.
    void savedProjectLeavesNothingUnsaved()
    {
        QFETCH(DemoDevice, device);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        // The device's values differ from the default project's. Earlier
        // cases leave edits in other workspaces: only this one counts.
        const QString workspace = currentId(*window);
        QVERIFY(window->unsavedWorkspaces().contains(workspace));

        QTemporaryDir dir;
        QVERIFY(window->saveProject(dir.filePath("read.app")));
        QVERIFY(!window->unsavedWorkspaces().contains(workspace));

        road.working()->VOut.setValue(road.working()->VOut.value() - 0.05);
        QVERIFY(road.writeVolatile());
        QVERIFY(window->saveProject(dir.filePath("written.app")));
        QCOMPARE(currentId(*window), workspace);
        QVERIFY(!window->unsavedWorkspaces().contains(workspace));
        QVERIFY(!road.working()->isWriteRequired());
    }

    void reopenedProjectHoldsNoEdits_data()
    {
        QTest::addColumn<DemoDevice>("device");
        QTest::addColumn<double>("vout");
        // The Pimo device stores VOUT OV fault as a code whose volts fall on
        // a decimal tie at 1.15 V (1.4625) and at 1.05 V (1.3375).
        QTest::newRow("RD5401P01 1.15 V") << demoPimo << 1.15;
        QTest::newRow("RD5401P01 1.05 V") << demoPimo << 1.05;
        QTest::newRow("RM6430L02 1.15 V") << demoBelvanta << 1.15;
    }

    // VOUT edited and written, the project saved and opened again: the
    // device runs what the file holds, so nothing is left to write.
    void reopenedProjectHoldsNoEdits()
    {
        QFETCH(DemoDevice, device);
        QFETCH(double, vout);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        // The file's numbers would stay for later cases: a device read keeps
        // a workspace number that agrees with the device's at the precision.
        CommonDataModel* workspace = road.working();
        const auto fresh = qScopeGuard([workspace] { workspace->reinitialize(); });
        workspace->VOut.setValue(vout);
        QVERIFY(road.writeVolatile());
        QVERIFY(saveAndReopen());

        QStringList edits;
        const DeviceManager* manager = DeviceManager::instance();
        for (const DMTValue* value : manager->getVotpEdits() + manager->getNonVotpEdits())
            edits << value->abbrev();
        QVERIFY2(edits.isEmpty(), qPrintable(edits.join(", ")));
        const DMTValue* limit = road.working()->find(QStringLiteral("VoutOVFault"), true);
        QVERIFY(limit);
        QVERIFY(!limit->isWriteRequired());
        QVERIFY(!road.working()->isWriteRequired());
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("pbWriteToChip"))->isEnabled());
        QCOMPARE(road.writeLine(), QStringLiteral("No changes to write"));
    }

    void editUndoneAfterOpenLeavesNothingToWrite_data()
    {
        QTest::addColumn<DemoDevice>("device");
        QTest::addColumn<QString>("vout");
        QTest::addColumn<bool>("undo");
        for (const bool undo : { false, true }) {
            const char* way = undo ? "undone" : "typed back";
            QTest::addRow("RD5401P01 1.15 V, %s", way) << demoPimo << "1.15" << undo;
            QTest::addRow("RD5401P01 1.05 V, %s", way) << demoPimo << "1.05" << undo;
            QTest::addRow("RM6430L02 1.15 V, %s", way) << demoBelvanta << "1.15" << undo;
            QTest::addRow("RM6430L02 1.05 V, %s", way) << demoBelvanta << "1.05" << undo;
        }
    }

    // A written project saved and opened again, then VOUT set to another
    // value and back, by typing or with the history's undo: nothing to write.
    void editUndoneAfterOpenLeavesNothingToWrite()
    {
        QFETCH(DemoDevice, device);
        QFETCH(QString, vout);
        QFETCH(bool, undo);
        // The edit history is kept in the debug mode, where its dock is offered.
        ModeFlags::debug = undo;
        const auto normal = qScopeGuard([] { ModeFlags::debug = false; });
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        CommonDataModel* workspace = road.working();
        const auto fresh = qScopeGuard([workspace] { workspace->reinitialize(); });
        workspace->VOut.setFromString(vout);
        QVERIFY(road.writeVolatile());
        QVERIFY(saveAndReopen());
        QCOMPARE(road.writeLine(), QStringLiteral("No changes to write"));

        road.working()->VOut.setFromString(QStringLiteral("1.2"));
        QVERIFY(road.writeLine() != QStringLiteral("No changes to write"));
        if (undo) {
            // The history dock of the working model, every edit selected.
            HistoryViewer history;
            history.setup(road.working());
            QTableWidget* summary = history.summaryTable();
            QVERIFY(summary->rowCount() > 0);
            summary->selectAll();
            history.findChild<QPushButton*>(QStringLiteral("pbUndo"))->click();
        } else {
            road.working()->VOut.setFromString(vout);
        }

        QStringList edits;
        const DeviceManager* manager = DeviceManager::instance();
        for (const DMTValue* value : manager->getVotpEdits() + manager->getNonVotpEdits())
            edits << value->abbrev() + QLatin1String(" = ") + value->toString();
        QVERIFY2(edits.isEmpty(), qPrintable(edits.join(", ")));
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("pbWriteToChip"))->isEnabled());
        QCOMPARE(road.writeLine(), QStringLiteral("No changes to write"));
    }

    void newProjectLeavesTheSavedProject_data() { addDemoDevices(); }

    // Saved, edited and written, then New Project of the model with its
    // edits discarded: the window names no file, and Save asks for one
    // rather than write over the project saved before.
    void newProjectLeavesTheSavedProject()
    {
        QFETCH(DemoDevice, device);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        // New Project of the model with the device on the bus: the device's
        // workspace, its configuration read again.
        const auto newProject = [&road] {
            road.device()->setReadbackDone(false);
            return road.chooseModel()
                && QTest::qWaitFor([&road] { return road.device()->isReadbackDone(); }, 10000);
        };
        QVERIFY(newProject());
        CommonDataModel* workspace = road.working();
        const auto fresh = qScopeGuard([workspace] { workspace->reinitialize(); });
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("X.app"));
        QVERIFY(window->saveProject(file));
        const QByteArray saved = fileContents(file);
        road.working()->VOut.setFromString(QStringLiteral("1.15"));
        QVERIFY(road.writeVolatile());

        // Shown, New Project asks about the edits first (No discards them).
        window->show();
        const auto hidden = qScopeGuard([this] { window->hide(); });
        QVERIFY(newProject());
        QCOMPARE(road.working()->VOut.toString(), QStringLiteral("1.15"));
        QCOMPARE(road.working()->configFilePath(), QString());
        QVERIFY2(!window->windowTitle().contains(QLatin1String("X.app")),
            qPrintable(window->windowTitle()));
        DialogAnswerer answerer;
        answerer << DialogAnswer::reject();
        window->findChild<QAction*>(QStringLiteral("action_Save"))->trigger();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().className, QStringLiteral("QFileDialog"));
        QCOMPARE(fileContents(file), saved);
    }

    void keysReachTheWindowAfterTheStartupScreen_data() { addDemoDevices(); }

    // As at start-up: the device is on the bus, the window not shown yet, and
    // the model is picked on the start-up screen with a mouse click. Once the
    // device is read, the keys reach the window with no further click: Alt+F
    // opens the File menu and Ctrl+S the save dialog.
    void keysReachTheWindowAfterTheStartupScreen()
    {
        QFETCH(DemoDevice, device);
        bus = std::make_unique<bustest::BusFixture>(demoScenario());
        QCOMPARE(bus->open(demoAdapter), QString());
        DemoRoad road(*window, device);
        emit SlaveManager::instance()->slaveAdded(demoAdapter, char(device.address));
        QVERIFY(road.device() && road.device()->isInitialized());
        QVERIFY(!window->isVisible());
        const auto hidden = qScopeGuard([this] { window->hide(); });

        DialogAnswerer answerer;
        answerer << DialogAnswer::call([&device](QWidget* dialog) {
            auto* screen = qobject_cast<ShowStartup*>(dialog);
            QVERIFY(screen);
            screen->highlightButtons();
            auto* button = screen->findChild<QPushButton*>(QStringLiteral("pb") + device.model);
            QVERIFY(button && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        });
        QVERIFY(window->startupScreen(nullptr));
        QVERIFY(QTest::qWaitFor(
            [this, &road] {
                return road.device()->isReadbackDone() && !window->isChipOperationRunning();
            },
            10000));
        // Nothing but the start-up screen came up on the way.
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().className, QStringLiteral("ShowStartup"));

        QWindow* shown = window->windowHandle();
        QVERIFY(shown);
        QTest::keyClick(shown, Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, "Alt+F opened no menu");
        QCOMPARE(menu->objectName(), QStringLiteral("menu_File"));
        menu->close();

        answerer.clear();
        answerer << DialogAnswer::reject();
        QTest::keyClick(shown, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().title,
            QStringLiteral("Save project file for device type %1").arg(device.model));
    }

    void openedProjectWritesWhatItHolds_data() { addDemoDevices(); }

    // A written project saved and opened again, then VOUT edited and written
    // once more: what the user did not edit stays what the device ran.
    void openedProjectWritesWhatItHolds()
    {
        QFETCH(DemoDevice, device);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        CommonDataModel* workspace = road.working();
        const auto fresh = qScopeGuard([workspace] { workspace->reinitialize(); });
        workspace->VOut.setFromString(QStringLiteral("1.15"));
        QVERIFY(road.writeVolatile());
        const QStringList written = snapshot(*workspace);
        QVERIFY(saveAndReopen());
        road.working()->VOut.setFromString(QStringLiteral("1.1"));
        QVERIFY(road.writeVolatile());
        const QStringList changed = changes(written, snapshot(*road.working()));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    void monitorReadings_data() { addDemoDevices(); }

    // What the monitor page shows once the configuration is read: calibrated
    // temperatures of the controller and of every power stage at plausible
    // values, and the duty-cycle saturation the device runs with.
    void monitorReadings()
    {
        QFETCH(DemoDevice, device);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        Device* found = road.device();
        const CommonDataModel* own = found->getDataModel();
        QVERIFY(own);
        QCOMPARE(road.working()->MaxDutyCycle.value(), 100.0);

        QString error;
        const SDeviceMonitorData data = road.monitor(error);
        QCOMPARE(error, QString());
        const auto plausible = [](double celsius) { return celsius > 15 && celsius < 90; };
        QVERIFY(found->isIntTempCalibrated());
        const double controller = found->convertIntTemp(data.readTemperature2);
        QVERIFY2(plausible(controller), qPrintable(QString::number(controller)));
        QVERIFY(own->ExtTempSenEnable.value() != 0);
        QVERIFY(found->isExtTempCalibrated(-1));
        const int sensors = found->getDeviceInfo().getPhaseCount();
        for (int e = 0; e < sensors; ++e) {
            QVERIFY2(own->hasExtTempCalParams(e), qPrintable(QString::number(e)));
            const double stage = found->convertExtTemp(data.readTemperature1[e], e);
            QVERIFY2(plausible(stage),
                qPrintable(QStringLiteral("sensor %1: %2 (%3)").arg(e).arg(stage).arg(data.readTemperature1[e])));
        }

        // The output current stays below the over-current warning the device
        // runs with, the limit the current chart draws against the total.
        QVERIFY(found->isIoutReadFactorKnown());
        const double total = found->convertIOut(data.readIout[0], false);
        const auto ocWarning = [](const CommonDataModel& model) {
            return model.protectionEvents[CommonDataModel::IOutOCEvent].Warn.value();
        };
        const double warning = ocWarning(*own);
        QCOMPARE(ocWarning(*road.working()), warning);
        QVERIFY2(total > 0 && total < warning,
            qPrintable(QStringLiteral("IOUT %1 A, warning at %2 A").arg(total).arg(warning)));
    }

    void readConfigurationComesBack_data() { addDemoDevices(); }

    // The device's configuration as read, generated into an OTP image and
    // interpreted as a device read again: every value comes back.
    void readConfigurationComesBack()
    {
        QFETCH(DemoDevice, device);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        CommonDataModel& read = *road.device()->getDataModel();
        // Nothing computes coefficients: the first compensator is empty.
        QVERIFY(read.isCompEmpty(0));

        std::unique_ptr<OtpMapBase> map = familyMap(device);
        map->generate(read, device.revision, false);
        std::unique_ptr<CommonDataModel> back = familyModel(device);
        QString name = device.model;
        map->interpret(*back, device.revision, name, InterpretDeviceRead);
        const QStringList changed
            = changes(carriedOnly(snapshot(read)), carriedOnly(snapshot(*back)));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }

    void unchangedReprogramWritesNothing_data() { addDemoDevices(); }

    // The stored configuration read and, with nothing edited, "Reprogram
    // Configuration" on the program page, every warning answered Yes: there
    // is nothing to reconfigure, and the device's OTP stays as it was.
    void unchangedReprogramWritesNothing()
    {
        QFETCH(DemoDevice, device);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        QWidget* page = road.showPage(QStringLiteral("Control && Program"));
        QVERIFY(page);
        auto* button = page->findChild<QPushButton*>(QStringLiteral("pbProgramConfiguration"));
        QVERIFY(button && button->isEnabled());
        QCOMPARE(button->text().trimmed(), QStringLiteral("Reprogram Configuration"));

        const SimulatedOtpMemory& otp = road.sim(*bus).otp();
        const QMap<int, int> before = otp.words();
        QSignalSpy writes(PmBusManager::instance(), &PmBusManager::writeOtpConfigQueue);
        DialogAnswerer answerer;
        answerer << answerYes() << answerYes() << DialogAnswer::press(QMessageBox::Ok);
        button->click();
        QStringList titles;
        for (const SeenDialog& seen : answerer.seen())
            titles << seen.title;
        QCOMPARE(titles.last(), QStringLiteral("Reconfiguration not necessary"));
        QVERIFY2(titles.contains(QStringLiteral("Configuration Programming Warning")),
            qPrintable(titles.join(", ")));
        QCOMPARE(writes.count(), 0);
        QVERIFY(otp.words() == before);
    }

    void writeKeepsWhatWasNotEdited_data() { addDemoDevices(); }

    // Read, VOUT 1.15 V, Write Volatile: every value the user did not edit
    // and that does not follow VOUT is what the read gave.
    void writeKeepsWhatWasNotEdited()
    {
        QFETCH(DemoDevice, device);
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        CommonDataModel& model = *road.working();
        const QStringList read = snapshot(model);

        model.VOut.setFromString(QStringLiteral("1.15"));
        QCOMPARE(model.VOut.value(), 1.15);
        QVERIFY(road.writeVolatile());
        QCOMPARE(road.writeLine(), QStringLiteral("No changes to write"));
        const QStringList written = snapshot(model);
        const QStringList changed = changes(read, written);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
        if (device.model == QLatin1String("RM6430L02")) {
            QCOMPARE(model.MinDutyCycle.format(true, -1), QStringLiteral("4.17"));
            QCOMPARE(model.MaxDutyCycle.format(true, -1), QStringLiteral("100"));
        }
    }

    void firstCompensatorComesBack_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("nonLinear");
        QTest::addColumn<bool>("scaling");
        const char* const firstNames[] = { "empty", "selected", "not selected" };
        for (int first : { EmptyFirst, SelectedFirst, UnselectedFirst }) {
            for (int switches = 0; switches < 4; ++switches) {
                const bool nonLinear = switches & 1;
                const bool scaling = switches & 2;
                QTest::addRow("%s NLP %s SS %s", firstNames[first], nonLinear ? "on" : "off",
                    scaling ? "on" : "off")
                    << first << nonLinear << scaling;
            }
        }
    }

    // The Belvanta device's configuration read, compensator 0 left without
    // coefficients or given some (with the engineering values a read of them
    // gives), its switches and the gain factors set, VOUT edited, Write
    // Volatile: the workspace holds every value after the write, after Read
    // Non-Volatile and in the project saved and opened again; the image the
    // device now runs, read as a stored configuration is, gives back every
    // value it holds.
    void firstCompensatorComesBack()
    {
        QFETCH(int, first);
        QFETCH(bool, nonLinear);
        QFETCH(bool, scaling);
        const DemoDevice& device = demoBelvanta;
        DemoRoad road(*window, device);
        QVERIFY(openAndLoad(road));
        CommonDataModel* workspace = road.working();
        const auto fresh = qScopeGuard([workspace] { workspace->reinitialize(); });
        QVERIFY(workspace->isCompEmpty(0));
        if (first != EmptyFirst) {
            fillFirstCompensator(*workspace);
            settleFirstCompensator(*workspace, device);
            QVERIFY(!workspace->isCompEmpty(0));
        }
        SCompComp& comp = *workspace->compensatorList.at(0);
        comp.NLPEnable.setValue(nonLinear);
        comp.SSScaling.setValue(scaling);
        const double factors[] = { 1.2, 1.5, 0.5, 2.5 };
        for (int k = 0; k < 4; ++k)
            workspace->kpnlGainFactorList.at(k)->setValue(factors[k]);
        workspace->VOut.setFromString(QStringLiteral("1.15"));
        if (first == UnselectedFirst) {
            // The pin straps always select compensator 0 (row 0, or no pin
            // at all): its flag is set as one that selects it nowhere.
            const QSignalBlocker quiet(workspace->compIsUsed[0]);
            workspace->compIsUsed[0].setValue(false);
        }
        QCOMPARE(workspace->isCompUsed(0), first != UnselectedFirst);
        const QStringList edited = snapshot(*workspace);
        // The image the write sends.
        std::unique_ptr<OtpMapBase> map = familyMap(device);
        map->generate(*workspace, device.revision, true);
        const QMap<int, int> image = map->getOtpData();

        QVERIFY(road.writeVolatile());
        // The device runs the words of that image.
        QStringList unlike;
        const QMap<int, int>& held = road.sim(*bus).loadedImage();
        for (auto it = image.cbegin(); it != image.cend(); ++it) {
            if (held.value(it.key(), -1) != it.value())
                unlike << map->getAddressName(it.key());
        }
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1String(", "))));
        QCOMPARE(changedNames(edited, snapshot(*workspace)), QStringList());

        // The device's image read into a fresh model, as a device's stored
        // configuration is. A gain factor is held as a gain step on the
        // transient KP, and only with the switch on: without one the model
        // keeps its own, here the catalogue's factors.
        QStringList notHeld;
        if (!nonLinear || first == EmptyFirst) {
            for (int k = 0; k < 4; ++k)
                notHeld << QStringLiteral("MfrIirCoeffKpnl%1GainFactor").arg(k);
        }
        std::unique_ptr<CommonDataModel> read = familyModel(device);
        QString name = device.model;
        map->interpret(*read, device.revision, name, InterpretDeviceRead);
        QCOMPARE(changedNames(carriedOnly(edited), carriedOnly(snapshot(*read))), notHeld);

        QVERIFY(road.readNonVolatile());
        QCOMPARE(changedNames(edited, snapshot(*workspace)), QStringList());
        QVERIFY(saveAndReopen());
        QCOMPARE(changedNames(edited, snapshot(*road.working())), QStringList());
    }
};

VRC_TEST_MAIN(TestDemoRoad)
#include "tst_demoroad.moc"
