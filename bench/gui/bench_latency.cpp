// What the user waits for after start-up, against a simulated Pimo device
// (0x40) and Belvanta device (0x41) with the adapter's pacing at 0: workspace
// switches, device selection, typing into a bound editor, the history dock's
// undo, project commands, reading and writing the device, the docks with
// thousands of rows and closing the window. Each action prints its median and
// fastest time over several runs.
#include "CommonDataModel.h"
#include "DMTDouble.h"
#include "DMWidgets.h"
#include "DataModelHistory.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "Ftdi_i2cInternal.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "Logger.h"
#include "MainWindow.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include "ui_CommsViewer.h"
#include "ui_LogViewer.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace familytest;

namespace {

CommonDataModel* working()
{
    return currentGlobalModel ? currentGlobalModel->dataModel : nullptr;
}

// Runs the action `runs` times (the setup before each untimed) and prints the
// median and the fastest time.
void report(const char* what, int runs, const std::function<void()>& action,
    const std::function<void()>& before = nullptr)
{
    QVector<double> times;
    for (int run = 0; run < runs; ++run) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        action();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    qInfo("%-60s %8.2f ms median, %8.2f ms fastest of %d", what, times.value(times.size() / 2),
        times.value(0), runs);
}

QList<DMTDouble*> editableNumbers(CommonDataModel& model, int count)
{
    QList<DMTDouble*> found;
    for (DMTValue* value : model.values(true, true)) {
        auto* number = qobject_cast<DMTDouble*>(value);
        if (number && !number->isReadOnly() && number->isSupported() && found.size() < count)
            found.append(number);
    }
    return found;
}

} // namespace

class BenchLatency : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Bench> bench;
    QListWidget* list = nullptr;

    QListWidgetItem* entry(const QString& text) const
    {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text() == text)
                return list->item(row);
        }
        return nullptr;
    }
    static Device* device(int address)
    {
        return DeviceManager::instance()->findDevice(SDeviceId(serial, char(address), 0));
    }

private slots:
    void initTestCase()
    {
        ModeFlags::debug = true;
        vrctest::initGlobalModels();
        singleInstance = false;
        DeviceManager::instance()->initialize();
        window = std::make_unique<MainWindow>();
        list = window->findChild<QListWidget*>(QStringLiteral("lwWorkspaces"));
        setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3"));
        // The Pimo device runs a stored configuration (its OTP image made
        // from the default project), so that it can be read.
        bench = std::make_unique<Bench>(
            pimo(R"("registers": {"VRC_FGFREQ2": "0x0100"})") + ", " + belvanta());
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        setInterCommandGapUs(0);
        window->createWorkspaceForModel("RD5401P01", "RevA 01.02.70", true);
        window->createWorkspaceForModel("RM6430L02", "RevB 00.94.42", false);
        {
            PimoDataModel source(DEVICE_MODEL);
            source.setup(QStringLiteral("RD5401P01"));
            source.copyValues(*getGlobalModel(5, true)->dataModel, false);
            PimoOtpMap map;
            map.setRevisionAndModel(QStringLiteral("RevA 01.02.70"), QStringLiteral("RD5401P01"));
            map.generate(source, QStringLiteral("RevA 01.02.70"), false);
            const QMap<int, int> image = map.getOtpData();
            for (auto it = image.begin(); it != image.end(); ++it)
                bench->device(0x40).otp().setWord(it.key(), it.value());
        }
        vrctest::DialogAnswerer answerer;
        answerer << vrctest::DialogAnswer::press(QMessageBox::No); // the read-back prompt
        for (int address : { 0x40, 0x41 })
            emit SlaveManager::instance()->slaveAdded(serial, char(address));
        QTRY_VERIFY(device(0x40) && device(0x40)->isInitialized());
        QTRY_VERIFY(device(0x41) && device(0x41)->isInitialized());
        QTRY_COMPARE(list->count(), 4);
        // The read-back question of the configured device is not asked (or
        // asked again) later in a measurement: answered No if it is open,
        // and taken as done.
        device(0x40)->setReadbackDone(true);
        QTest::qWait(50);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase()
    {
        for (int address : { 0x40, 0x41 })
            emit SlaveManager::instance()->slaveRemoved(serial, char(address));
        window.reset();
        bench.reset();
    }

    void workspaces()
    {
        const struct {
            const char* what;
            const char* from;
            const char* to;
        } pairs[] = {
            { "Switch Pimo model -> Belvanta model workspace", "RD5401P01", "RM6430L02" },
            { "Switch Pimo model -> Pimo device workspace", "RD5401P01", "RD5401P01:0x40" },
            { "Switch Belvanta model -> Belvanta device workspace", "RM6430L02", "RM6430L02:0x41" },
            { "Switch Pimo device -> Belvanta device workspace", "RD5401P01:0x40",
                "RM6430L02:0x41" },
        };
        for (int row = 0; row < list->count(); ++row)
            qInfo("workspace entry %d: %s", row, qPrintable(list->item(row)->text()));
        for (const auto& pair : pairs) {
            QListWidgetItem* from = entry(pair.from);
            QListWidgetItem* to = entry(pair.to);
            if (!from || !to) {
                qInfo("%s: entries missing", pair.what);
                continue;
            }
            report(
                pair.what, 10, [&] { list->setCurrentItem(to); },
                [&] { list->setCurrentItem(from); });
        }
    }

    void selectDevice()
    {
        list->setCurrentItem(entry("RD5401P01:0x40"));
        Device* pimoDevice = device(0x40);
        report(
            "Select the Pimo device (from none)", 20,
            [&] { DeviceManager::instance()->selectDevice(pimoDevice); },
            [] { DeviceManager::instance()->selectDevice(nullptr); });
    }

    void typeIntoBoundEditor()
    {
        list->setCurrentItem(entry("RD5401P01"));
        CommonDataModel* model = working();
        const QList<DMTDouble*> numbers = editableNumbers(*model, 120);
        QVERIFY(numbers.size() > 10);
        QWidget page;
        std::vector<DMWLineEdit*> edits;
        for (DMTDouble* number : numbers)
            edits.push_back(new DMWLineEdit(&page, number));
        page.show();
        auto* value = qobject_cast<DMTDouble*>(model->find(QStringLiteral("TmOnDelay"), true));
        QVERIFY(value);
        auto* edit = new DMWLineEdit(&page, value);
        edits.push_back(edit);
        qInfo("typing into %s (%d bound line edits on the page)", qPrintable(value->abbrev()),
            int(edits.size()));
        const double start = value->value();
        bool up = true;
        report("Type a value into a bound line edit and press Enter", 20, [&] {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::number(up ? start + 1 : start));
            QTest::keyClick(edit, Qt::Key_Return);
            up = !up;
        });
        QCOMPARE(value->value(), start);
        report("Set one value (rule engine and bound widgets)", 20, [&] {
            value->setValue(up ? start + 1 : start);
            up = !up;
        });
    }

    void projects()
    {
        list->setCurrentItem(entry("RD5401P01"));
        const QString file = QDir(vrctest::freshDir(QStringLiteral("projects")))
                                 .filePath(QStringLiteral("bench.vrcx"));
        bool saved = false;
        report("Save project (Pimo)", 10, [&] { saved = window->saveProject(file); });
        QVERIFY(saved);
        bool opened = false;
        report("Open project (Pimo)", 10, [&] { opened = window->openProject(file); });
        QVERIFY(opened);
        // New project of the model (no fitting device: the Pimo device is
        // another revision's workspace), past the start-up screen; each
        // time the project is unedited, so nothing asks to save.
        vrctest::DialogAnswerer answerer;
        report(
            "New project (Pimo model, through the start-up screen)", 5,
            [&] { window->on_action_New_triggered(); },
            [&] {
                QVERIFY(window->saveProject(file));
                answerer << vrctest::clickOnScreen(QStringLiteral("pbRD5401P01"));
            });
        // A new project bound to the device reads it 100 ms later; that read
        // and its questions end here, not inside a later measurement.
        QTest::qWait(300);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isChipOperationRunning(), 20000);
        for (const vrctest::SeenDialog& dialog : answerer.seen())
            qInfo("dialog: %s", qPrintable(dialog.title));
    }

    void chipIo()
    {
        list->setCurrentItem(entry("RD5401P01:0x40"));
        Device* pimoDevice = device(0x40);
        QVERIFY(pimoDevice);
        DeviceManager::instance()->selectDevice(pimoDevice);
        QVERIFY(DeviceManager::instance()->getSelectedDevice() == pimoDevice);
        vrctest::DialogAnswerer answerer;
        report("Read Non-Volatile (Pimo, press to model loaded)", 5, [&] {
            window->on_pbReadFromChip_clicked();
            QTRY_VERIFY_WITH_TIMEOUT(!window->isChipOperationRunning(), 20000);
        });
        for (const vrctest::SeenDialog& dialog : answerer.seen())
            qInfo("dialog: %s: %s", qPrintable(dialog.title), qPrintable(dialog.text));
    }

    void historyDock()
    {
        list->setCurrentItem(entry("RD5401P01"));
        CommonDataModel* model = working();
        QVERIFY(model->history());
        auto viewer = std::make_unique<HistoryViewer>();
        viewer->setup(model);
        QTableWidget* summary = viewer->summaryTable();
        const QList<DMTDouble*> numbers = editableNumbers(*model, 2000);
        qInfo("%d editable numbers", int(numbers.size()));
        std::unique_ptr<CommonDataModel> start(model->clone(DEVICE_MODEL));

        // A project-sized change: every number moved in one bulk operation.
        model->history()->reset();
        report("Change every number (bulk) with the history dock", 1, [&] {
            model->startBulkOperation();
            for (DMTDouble* number : numbers)
                number->setValue(number->value() + 1);
            model->endBulkOperation();
        });
        qInfo(
            "summary rows %d, full rows %d", summary->rowCount(), viewer->fullTable()->rowCount());
        summary->selectAll();
        auto* undo = viewer->findChild<QPushButton*>(QStringLiteral("pbUndo"));
        QVERIFY(undo);
        report("History undo of every summary row", 1, [&] { undo->click(); });
        qInfo("summary rows after undo %d", summary->rowCount());

        model->history()->reset();
        DMTDouble* one = numbers.front();
        report(
            "History undo of one edit", 10,
            [&] {
                summary->selectAll();
                undo->click();
            },
            [&] { one->setValue(one->value() + 1); });
    }

    void docks()
    {
        auto log = std::make_unique<LogViewer>();
        log->setup();
        auto comms = std::make_unique<CommsViewer>();
        report("Log dock: 5000 lines arriving", 1, [&] {
            for (int i = 0; i < LogViewer::maxRows; ++i)
                log->addLog(QDateTime::currentDateTime(), QtInfoMsg, SMessageLogContext(),
                    QStringLiteral("line %1").arg(i));
        });
        report("Log dock: one line at 5000 rows", 20, [&] {
            log->addLog(QDateTime::currentDateTime(), QtInfoMsg, SMessageLogContext(),
                QStringLiteral("one more"));
        });
        report(
            "Log dock: toggle debug rows at 5000 rows", 4, [&] { log->form()->cDebug->toggle(); });
        report("Log dock: show", 1, [&] {
            log->setVisible(true);
            QCoreApplication::processEvents();
        });
        // The comms dock shown, as a user watching the traffic has it.
        comms->setVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(comms.get()));
        Ui::CommsViewer* form = comms->form();
        QByteArray command("W 40 01 80");
        report("Comms dock (shown): 5000 commands arriving, events run", 1, [&] {
            for (int i = 0; i < CommsViewer::maxRows; ++i)
                comms->whenCmdResponse(nullptr, command, "OK", 2, QString(), 0, 1000);
            QCoreApplication::processEvents();
        });
        report("Comms dock (shown): one command at 5000 rows, events run", 20, [&] {
            comms->whenCmdResponse(nullptr, command, "OK", 2, QString(), 0, 1000);
            QCoreApplication::processEvents();
        });
        report("Comms dock: type a filter character at 5000 rows", 6, [&] {
            form->leFilter->setText(form->leFilter->text().isEmpty() ? "W" : QString());
            QCoreApplication::processEvents();
        });
        QVERIFY(form->leFilter->text().isEmpty());
        QCOMPARE(form->table->rowCount(), int(CommsViewer::maxRows));
    }

    // A burst of 500 adapter commands (a device read or write) reaching the
    // shown comms dock at its 5000 rows, the events run after it.
    void commsBurst()
    {
        CommsViewer comms;
        comms.setVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(&comms));
        const QByteArray command("W 40 01 80");
        for (int i = 0; i < CommsViewer::maxRows; ++i)
            comms.whenCmdResponse(nullptr, command, "OK", 2, QString(), 0, 1000);
        QCoreApplication::processEvents();
        QBENCHMARK {
            for (int i = 0; i < 500; ++i)
                comms.whenCmdResponse(nullptr, command, "OK", 2, QString(), 0, 1000);
            QCoreApplication::processEvents();
        }
        QScrollBar* bar = comms.form()->table->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A project-sized change (every editable number of the Pimo working
    // model moved, then moved back) with the history dock's tables built.
    void historyBulkChange_data()
    {
        QTest::addColumn<bool>("dock");
        QTest::newRow("history dock built") << true;
        QTest::newRow("no history dock (the model's own share)") << false;
    }

    void historyBulkChange()
    {
        QFETCH(bool, dock);
        list->setCurrentItem(entry("RD5401P01"));
        CommonDataModel* model = working();
        std::unique_ptr<HistoryViewer> viewer;
        if (dock) {
            viewer = std::make_unique<HistoryViewer>();
            viewer->setup(model);
            viewer->summaryTable();
        }
        const QList<DMTDouble*> numbers = editableNumbers(*model, 2000);
        model->history()->reset();
        double step = 1;
        QBENCHMARK {
            model->startBulkOperation();
            for (DMTDouble* number : numbers)
                number->setValue(number->value() + step);
            model->endBulkOperation();
            step = -step;
        }
        if (viewer)
            QVERIFY(viewer->summaryTable()->rowCount() > 0 || step > 0);
    }

    void closeWindow()
    {
        ModeFlags::batch = true;
        report("Close the main window (close event and destruction)", 1, [&] {
            window->close();
            for (int address : { 0x40, 0x41 })
                emit SlaveManager::instance()->slaveRemoved(serial, char(address));
            window.reset();
        });
        ModeFlags::batch = false;
    }
};

VRC_TEST_MAIN(BenchLatency)
#include "bench_latency.moc"
