// Switching pages on the shown main window, both families, with the demo's
// device found and its configuration read: the GUI-thread time from the tab
// change to the page painted, for the first visit of each page and for
// switches between pages already visited.
#include "DemoRoad.h"

#include "Ftdi_i2cInternal.h"
#include "Globals.h"

#include <QElapsedTimer>
#include <QTabWidget>

#include <algorithm>
#include <memory>

using namespace vrctest;

namespace {

// The tab change and everything the event loop does for it: the layout, the
// page's own queued work and the paint.
double switchTo(QTabWidget* tabs, int index)
{
    QElapsedTimer timer;
    timer.start();
    tabs->setCurrentIndex(index);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

class BenchPageSwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;

private slots:
    void initTestCase() { window = demoMainWindow(); }

    void cleanupTestCase() { window.reset(); }

    void switchPages_data() { addDemoDevices(); }

    void switchPages()
    {
        QFETCH(DemoDevice, device);
        bustest::BusFixture bus(demoScenario());
        QVERIFY2(bus.sim.isValid(), qPrintable(bus.sim.error()));
        QCOMPARE(bus.open(demoAdapter), QString());
        setInterCommandGapUs(0);
        DemoRoad road(*window, device);
        QVERIFY(road.chooseModel());
        QVERIFY(road.findAndLoad());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QString name = device.model.startsWith(QLatin1String("RD"))
            ? QStringLiteral("tbwPimo")
            : QStringLiteral("tbwBelvanta");
        auto* tabs = window->findChild<QTabWidget*>(name);
        QVERIFY(tabs && tabs->isVisible() && tabs->count() > 1);

        // The first visit of each page, from the page before it.
        QVector<double> first;
        for (int index = 0; index < tabs->count(); ++index) {
            const int from = index == 0 ? 1 : index - 1;
            switchTo(tabs, from);
            first << switchTo(tabs, index);
        }
        // Then between pages already visited, each from the one before it.
        QVector<QVector<double>> again(tabs->count());
        QBENCHMARK {
            for (int index = 0; index < tabs->count(); ++index)
                again[index] << switchTo(tabs, index);
        }
        double worst = 0;
        QVector<double> all;
        for (int index = 0; index < tabs->count(); ++index) {
            const double revisit = median(again.at(index));
            worst = std::max(worst, revisit);
            all += again.at(index);
            qInfo("%-36s first %8.2f ms, again %7.2f ms (median of %d)",
                qPrintable(tabs->tabText(index).replace(QLatin1Char('&'), QString())),
                first.at(index), revisit, int(again.at(index).size()));
        }
        qInfo("pages %d: first visit max %.2f ms; again median %.2f ms, worst page %.2f ms",
            int(tabs->count()), *std::max_element(first.begin(), first.end()), median(all), worst);
        window->hide();
        road.unplug();
    }
};

VRC_TEST_MAIN(BenchPageSwitch)
#include "bench_pageswitch.moc"
