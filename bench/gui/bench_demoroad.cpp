// The demo's main road on the real window against the demo scenario, with
// the adapter's pacing at 0: host time of each step (choose the model on the
// start-up screen, find the device and read its configuration, edit, Write
// Volatile with the restart and the identification that follows it, Read
// Non-Volatile) and the adapter commands it sends. At the real 5 ms pacing
// the commands are what the user waits.
#include "DemoRoad.h"

#include "Ftdi_i2cInternal.h"
#include "Globals.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vrctest;

class BenchDemoRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

    struct Step {
        const char* name;
        std::function<bool(DemoRoad&)> run;
        QVector<double> times {};
        int commands = 0;
    };

private slots:
    void initTestCase() { window = demoMainWindow(); }

    void cleanupTestCase() { window.reset(); }

    void mainRoad_data() { addDemoDevices(); }

    void mainRoad()
    {
        QFETCH(DemoDevice, device);
        QList<Step> steps = {
            { "choose the model", [](DemoRoad& road) { return road.chooseModel(); } },
            { "find and load", [](DemoRoad& road) { return road.findAndLoad(); } },
            { "edit VOutOn",
                [](DemoRoad& road) {
                    const double value = road.working()->VOutOn.value() - 0.05;
                    road.working()->VOutOn.setValue(value);
                    return road.working()->VOutOn.value() == value;
                } },
            { "Write Volatile, restart, identification",
                [](DemoRoad& road) { return road.writeVolatile(); } },
            { "Read Non-Volatile", [](DemoRoad& road) { return road.readNonVolatile(); } },
        };
        QBENCHMARK {
            bustest::BusFixture bus(demoScenario());
            QVERIFY2(bus.sim.isValid(), qPrintable(bus.sim.error()));
            QCOMPARE(bus.open(demoAdapter), QString());
            setInterCommandGapUs(0);
            DemoRoad road(*window, device);
            for (Step& step : steps) {
                bus.clearLines(demoAdapter);
                QElapsedTimer timer;
                timer.start();
                const bool done = step.run(road);
                step.times << timer.nsecsElapsed() / 1e6;
                step.commands = bus.lines(demoAdapter).size();
                QVERIFY2(done, step.name);
            }
            road.unplug();
        }
        for (Step& step : steps) {
            std::sort(step.times.begin(), step.times.end());
            qInfo("%-42s %9.2f ms median of %d; %5d adapter commands (%6.0f ms at 5 ms pacing)",
                step.name, step.times.value(step.times.size() / 2), int(step.times.size()),
                step.commands, step.commands * 5.0);
        }
    }
};

VRC_TEST_MAIN(BenchDemoRoad)
#include "bench_demoroad.moc"
