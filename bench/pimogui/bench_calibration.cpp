#include "CalibrationFixture.h"

#include "Globals.h"
#include "PimoCalibrateCurrent.h"
#include "TestEnvironment.h"

#include <QPushButton>

using namespace caltest;

// The current calibration against a simulated four-phase Pimo device with
// no pacing gap, on the manual clock: the host's cost of a measurement page
// with temperature compensation (4 phases x 2 x 20 reads) and the adapter
// commands each part of the calibration takes.
class BenchCalibration : public QObject {
    Q_OBJECT

private:
    QThread m_thread;
    std::unique_ptr<Bench> m_bench;

    int adapterCommands() { return m_bench->bench->bus.lines(familytest::serial).size(); }
    void clearCommands() { m_bench->bench->bus.clearLines(familytest::serial); }

private slots:
    void initTestCase()
    {
        startWorkers(m_thread);
        m_bench.reset(new Bench(4, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
            "load": {"amps": 5, "phases": [{"temperature": 45, "tc": 3900}, {"temperature": 45, "tc": 3900},
                {"temperature": 45, "tc": 3900}, {"temperature": 45, "tc": 3900}]})"));
        QVERIFY(m_bench->isReady());
        workingModel()->TcmpMode.setValue(2);
        workingModel()->IOutCalUseLPF.setValue(true);
    }

    void cleanupTestCase()
    {
        m_bench.reset();
        stopWorkers(m_thread);
    }

    void preparationAndRestoration()
    {
        clearCommands();
        {
            PimoCalibrateCurrent wizard(nullptr, workingModel());
            QTRY_VERIFY_WITH_TIMEOUT(
                wizard.preparation() == PimoCalibrateCurrent::Preparation::Done, 30000);
            wizard.reject();
        }
        m_bench->drain();
        qInfo("Preparation and restoration: %d adapter commands", adapterCommands());
    }

    void measurementPage()
    {
        PimoCalibrateCurrent wizard(nullptr, workingModel());
        wizard.show();
        QVERIFY(workingModel()->IOutCalTempComp.value());
        wizard.next();
        auto* measure = wizard.currentPage()->findChild<QPushButton*>(QStringLiteral("pbMeasure"));
        QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 30000);
        m_bench->drain();
        clearCommands();
        int pages = 0;
        QElapsedTimer timer;
        timer.start();
        QBENCHMARK {
            measure->click();
            while (!measure->isEnabled())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            ++pages;
        }
        const qint64 ns = timer.nsecsElapsed();
        QVERIFY(wizard.currentPage()->isComplete());
        qInfo("One page: %d adapter commands; %.1f us per sample (160 samples a page)",
            adapterCommands() / pages, ns / 1000.0 / pages / 160);
        wizard.reject();
    }
};

VRC_TEST_MAIN(BenchCalibration)
#include "bench_calibration.moc"
