// A working day with the main window: each operation runs many times, and
// what the program holds (objects, timers, connections, threads, open files)
// stays the same after the first rounds. Simulated Pimo and Belvanta devices
// answer on this thread.
#include "BoardManager.h"
#include "CatalogueParts.h"
#include "CommonDataModel.h"
#include "Device.h"
#include "DeviceManager.h"
#include "DeviceManagers.h"
#include "DialogAnswerer.h"
#include "FamilyTestSupport.h"
#include "GlobalModelRecords.h"
#include "Globals.h"
#include "GuiTestSupport.h"
#include "HistoryViewer.h"
#include "LeakCensus.h"
#include "Logger.h"
#include "MainWindow.h"
#include "PimoCalibrateCurrent.h"
#include "PimoCalibrateExtTemp.h"
#include "PimoDataModel.h"
#include "PimoOtpMap.h"
#include "PmBusManager.h"
#include "Settings.h"
#include "SlaveManager.h"
#include "TestEnvironment.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace familytest;
using namespace vrctest;

namespace {

const int pimoAddress = 0x40;
const int belvantaAddress = 0x41;

Device* deviceAt(int address)
{
    return dm()->findDevice(SDeviceId(serial, char(address), 0));
}

} // namespace

class TestLongSession : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Bench> bench;

    QListWidget* workspaces() const { return window->findChild<QListWidget*>("lwWorkspaces"); }

    // The objects whose trees are counted: the window, the managers, the
    // logger and the models of every device type with all their values.
    QList<const QObject*> roots() const
    {
        QList<const QObject*> list { window.get(), dm(), PmBusManager::instance(),
            SlaveManager::instance(), BoardManager::instance(), Logger::instance(),
            &globalDeviceModel };
        for (SGlobalModel* record : getGlobalModels()) {
            if (!record->dataModel)
                continue;
            list << record->dataModel;
            for (DMTValue* value : record->dataModel->values(true, true))
                list << value;
        }
        // The workspace models, the device workspaces' too.
        const QListWidget* entries = workspaces();
        for (int row = 0; row < entries->count(); ++row) {
            const QString id = entries->item(row)->data(MainWindow::WorkspaceIdRole).toString();
            if (CommonDataModel* model = window->workspaceModel(id)) {
                list << model;
                for (DMTValue* value : model->values(true, true))
                    list << value;
            }
        }
        for (Device* device : dm()->getDevices(true)) {
            if (CommonDataModel* model = device->getDataModel()) {
                list << model;
                for (DMTValue* value : model->values(true, true))
                    list << value;
            }
        }
        return list;
    }

    // Posted work done; the layout's animations delete themselves when they
    // end, so none is counted mid-way.
    void settle() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool still = QTest::qWaitFor(
            [this] { return window->findChildren<QAbstractAnimation*>().isEmpty(); }, 2000);
        Q_UNUSED(still)
    }

    // Runs the operation a few times to settle, then `rounds` times more:
    // nothing may grow over those.
    void repeat(const std::function<void()>& operation, int rounds = 8)
    {
        for (int round = 0; round < 3; ++round) {
            operation();
            if (QTest::currentTestFailed())
                return;
        }
        settle();
        const LeakCensus before = LeakCensus::take(roots());
        for (int round = 0; round < rounds; ++round) {
            operation();
            if (QTest::currentTestFailed())
                return;
        }
        settle();
        const LeakCensus after = LeakCensus::take(roots());
        const QStringList growth = after.growthSince(before);
        qInfo("%d objects, %d timers, %d connections; heap %+lld bytes a round", after.objects,
            after.timers, after.connections, (after.heapBytes - before.heapBytes) / rounds);
        QVERIFY2(growth.isEmpty(), qPrintable(growth.join(QLatin1Char('\n'))));
    }

    Device* plug(int address)
    {
        emit SlaveManager::instance()->slaveAdded(serial, char(address));
        Device* device = deviceAt(address);
        return device && device->isInitialized() ? device : nullptr;
    }

    void unplug(int address)
    {
        emit SlaveManager::instance()->slaveRemoved(serial, char(address));
        QCoreApplication::processEvents();
    }

    // A Pimo configuration as the device stores it, so that it offers a
    // read-back.
    void storePimoConfiguration()
    {
        PimoDataModel source(DEVICE_MODEL);
        source.setup(pimoModel);
        source.copyValues(*getGlobalModel(5, true)->dataModel, false);
        PimoOtpMap map;
        map.setRevisionAndModel(pimoRevision, pimoModel);
        map.generate(source, pimoRevision, false);
        const QMap<int, int> image = map.getOtpData();
        for (auto it = image.begin(); it != image.end(); ++it)
            bench->device(pimoAddress).otp().setWord(it.key(), it.value());
    }

    // Answers every message box with Yes, or else its default button.
    QAction* action(const char* name) const
    {
        return window->findChild<QAction*>(QLatin1String(name));
    }

private slots:
    void initTestCase()
    {
        LeakCensus::startThreadPool();
        initGlobalModels();
        dm()->initialize();
        bench = std::make_unique<Bench>(
            pimo(R"("registers": {"VRC_FGFREQ2": "0x0100"})", pimoAddress) + ", "
            + belvanta(QByteArray(), belvantaAddress));
        QVERIFY2(bench->isValid(), qPrintable(bench->problem()));
        // Every dock offered, the history's too.
        ModeFlags::debug = true;
        window = std::make_unique<MainWindow>();
        window->createWorkspaceForModel(pimoModel, pimoRevision, true, false);
    }

    void init() { setSecret(QStringLiteral("otpAccessCode"), QStringLiteral("A5C3")); }

    void cleanup()
    {
        for (Device* device : dm()->getDevices(true)) {
            const SDeviceId& id = device->getDeviceId();
            emit SlaveManager::instance()->slaveRemoved(id.serialNumber, id.address);
        }
        QCoreApplication::processEvents();
        // The current entry moves off a removed device's now, not seconds later.
        const_cast<QTimer*>(window->moveCurrentTimer())->stop();
        window->moveWorkspaceCurrent();
    }

    void cleanupTestCase()
    {
        window.reset();
        bench.reset();
        ModeFlags::debug = false;
    }

    // Smooth scaling (as of the pages' pictures) shares out a large image
    // among the threads of Qt's pool: none of them may count as growth.
    void imageScalingBetweenCensuses()
    {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        settle();
        const LeakCensus before = LeakCensus::take(roots());
        const QImage scaled
            = image.scaled(QSize(1000, 750), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(scaled.size(), QSize(1000, 750));
        const LeakCensus after = LeakCensus::take(roots());
        const QStringList growth = after.growthSince(before);
        QVERIFY2(growth.isEmpty(), qPrintable(growth.join(QLatin1Char('\n'))));
    }

    void plugAndUnplugDevices()
    {
        repeat([this] {
            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::No);
            QVERIFY(plug(pimoAddress));
            QVERIFY(plug(belvantaAddress));
            QCoreApplication::processEvents();
            unplug(pimoAddress);
            unplug(belvantaAddress);
        });
    }

    void switchWorkspaces()
    {
        window->createWorkspaceForModel(belvantaModel, belvantaRevision, true, false);
        QVERIFY(plug(pimoAddress));
        QVERIFY(plug(belvantaAddress));
        QListWidget* list = workspaces();
        QVERIFY(list->count() >= 4);
        repeat([list] {
            for (int row = 0; row < list->count(); ++row) {
                if (!list->isRowHidden(row))
                    list->setCurrentRow(row);
            }
            QCoreApplication::processEvents();
        });
    }
    // The read-back question of a device with a stored configuration comes
    // each time it is plugged; answered No.
    void readBackQuestion()
    {
        storePimoConfiguration();
        repeat([this] {
            Device* device = plug(pimoAddress);
            QVERIFY(device);
            dm()->selectDevice(device);
            QMessageBox* prompt = nullptr;
            QTRY_VERIFY((prompt = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())));
            QCOMPARE(prompt->windowTitle(), QStringLiteral("Read from device storage ?"));
            prompt->button(QMessageBox::No)->click();
            // The answered question deletes itself.
            QTRY_VERIFY(!window->findChild<QMessageBox*>());
            unplug(pimoAddress);
        });
    }

    void writeVolatileAndReadNonVolatile()
    {
        storePimoConfiguration();
        {
            DialogAnswerer answerer;
            answerer << DialogAnswer::press(QMessageBox::No);
            QVERIFY(plug(pimoAddress));
            dm()->selectDevice(deviceAt(pimoAddress));
            QTRY_COMPARE(answerer.seen().size(), 1);
        }
        Device* device = deviceAt(pimoAddress);
        dm()->selectDevice(device);
        QPushButton* write = window->findChild<QPushButton*>("pbWriteToChip");
        QPushButton* read = window->findChild<QPushButton*>("pbReadFromChip");
        repeat([&] {
            // A value the device does not hold (it runs what was last written).
            const bool low = qFuzzyCompare(device->getDataModel()->VOut.value(), 1.1);
            currentGlobalModel->dataModel->VOut.setValue(low ? 1.2 : 1.1);
            QVERIFY(write->isEnabled());
            {
                DialogAnswerer answerer;
                for (int i = 0; i < 4; ++i)
                    answerer << answerYes();
                window->on_pbWriteToChip_clicked();
            }
            QVERIFY(device->isConfigurationLoaded());
            QVERIFY(read->isEnabled());
            {
                DialogAnswerer answerer;
                for (int i = 0; i < 4; ++i)
                    answerer << answerYes();
                window->on_pbReadFromChip_clicked();
            }
            QVERIFY(!window->isChipOperationRunning());
        });
    }

    void saveOpenAndNewProjects()
    {
        window->show();
        const QString file = freshDir(QStringLiteral("projects")) + QStringLiteral("/day.app");
        int round = 0;
        repeat([&] {
            currentGlobalModel->dataModel->VOut.setValue(++round % 2 ? 1.1 : 1.2);
            {
                DialogAnswerer answerer;
                answerer << DialogAnswer::file(file);
                QVERIFY(action("action_Save_As")->isEnabled());
                action("action_Save_As")->trigger();
                QVERIFY(QFile::exists(file));
            }
            {
                DialogAnswerer answerer;
                answerer << DialogAnswer::file(file);
                action("action_Open")->trigger();
                QCOMPARE(answerer.seen().size(), 1);
            }
            for (const char* button : { "pbRM6430L02", "pbRD5401P01" }) {
                DialogAnswerer answerer;
                answerer << clickOnScreen(QLatin1String(button))
                         << DialogAnswer::press(QMessageBox::No);
                action("action_New")->trigger();
            }
            QCOMPARE(globalDeviceModel.toString(), pimoModel);
        });
        window->hide();
    }
    void dialogsAndDocks()
    {
        window->show();
        ModeFlags::expert = true;
        Device* device = plug(pimoAddress);
        QVERIFY(device);
        dm()->selectDevice(device);
        window->refreshUi();
        QPushButton* details = window->findChild<QPushButton*>("pbDeviceDetails");
        QVERIFY(details->isVisibleTo(window.get()));
        repeat([&] {
            DialogAnswerer answerer;
            answerer << DialogAnswer::reject() << DialogAnswer::reject()
                     << DialogAnswer::reject();
            action("action_About")->trigger();
            action("action_Simplis_Settings")->trigger();
            details->click();
            QCOMPARE(answerer.seen().size(), 3);
            for (const char* dock :
                { "action_Log_Viewer", "action_Comms_Viewer", "action_History_Viewer" }) {
                QAction* toggle = action(dock);
                if (!toggle->isVisible())
                    continue;
                toggle->setChecked(!toggle->isChecked());
                QCoreApplication::processEvents();
                toggle->setChecked(!toggle->isChecked());
                QCoreApplication::processEvents();
            }
        });
        ModeFlags::expert = false;
        window->hide();
    }

    // An edit set back from the history dock.
    void editAndUndo()
    {
        window->show();
        QAction* dock = action("action_History_Viewer");
        QVERIFY(dock->isVisible());
        dock->setChecked(true);
        auto* history = window->findChild<HistoryViewer*>();
        QVERIFY(history && history->isVisible());
        auto* summary = history->findChild<QTableWidget*>("twSummary");
        auto* undo = history->findChild<QPushButton*>("pbUndo");
        QVERIFY(summary && undo);
        currentGlobalModel->dataModel->startHistory();
        DMTDouble& vout = currentGlobalModel->dataModel->VOut;
        const double start = vout.value();
        repeat([&] {
            vout.setValue(start + 0.05);
            QVERIFY(summary->rowCount() > 0);
            summary->selectAll();
            undo->click();
            QCOMPARE(vout.value(), start);
        });
        dock->setChecked(false);
        window->hide();
    }

    void calibrationWizards()
    {
        Device* device = plug(pimoAddress);
        QVERIFY(device);
        dm()->selectDevice(device);
        setGlobalModel(pimoModel, pimoRevision, true);
        device->loadConfiguration(*currentGlobalModel->dataModel, InterpretDeviceCache);
        repeat([] {
            {
                PimoCalibrateCurrent wizard(nullptr, currentGlobalModel->dataModel);
                wizard.show();
                QCoreApplication::processEvents();
                wizard.next();
                QCoreApplication::processEvents();
                wizard.reject();
            }
            {
                PimoCalibrateExtTemp wizard(nullptr, currentGlobalModel->dataModel);
                wizard.show();
                QCoreApplication::processEvents();
                wizard.next();
                QCoreApplication::processEvents();
                wizard.reject();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }

    // A device seen again with other firmware: its workspace takes the
    // other revision (and back).
    void workspaceOfAnotherRevision()
    {
        int round = 0;
        repeat([&] {
            const QString revision
                = ++round % 2 ? QStringLiteral("RevA 01.05.01") : pimoRevision;
            window->createWorkspaceForModel(pimoModel, revision, true, true);
            QCOMPARE(window->workspaceModel(pimoModel)->modelName(), revision);
        });
    }
};

VRC_TEST_MAIN(TestLongSession)
#include "tst_longsession.moc"
