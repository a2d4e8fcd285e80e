#include "DemoRoad.h"

#include "BusyState.h"
#include "LogCapture.h"
#include "MainWindowHelpers.h"

#include <QTemporaryDir>

#include <memory>

using namespace vrctest;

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

        QStringList errors;
        for (const QString& text : log.texts(QtWarningMsg)) {
            if (!text.contains(QLatin1String("propagateSizeHints"))) // the offscreen platform's
                errors << text;
        }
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
    }
};

VRC_TEST_MAIN(TestDemoRoad)
#include "tst_demoroad.moc"
