#include "CalibrationFixture.h"

#include "CalibrationRequests.h"
#include "D2xxBackend.h"
#include "Globals.h"
#include "PimoCalibrateCurrent.h"
#include "TestEnvironment.h"

#include <QEventLoop>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <pthread.h>
#include <time.h>

using namespace caltest;

namespace {

constexpr int samplesPerPage = 160;
constexpr int warmUpPages = 3;
constexpr int measuredPages = 21;

// Forwards every call to the simulated board and adds up the time spent in
// it: the simulator's share of the host cost (the driver above it is ours).
class TimedBackend : public D2xxBackend {
public:
    explicit TimedBackend(std::shared_ptr<D2xxBackend> inner) : m_inner(std::move(inner)) { }

    qint64 nanoseconds() const { return m_ns; }
    void reset() { m_ns = 0; }

    FT_STATUS listDevices(DWORD* count) override
    {
        return timed([&] { return m_inner->listDevices(count); });
    }
    FT_STATUS open(int deviceIndex, FT_HANDLE* handle) override
    {
        return timed([&] { return m_inner->open(deviceIndex, handle); });
    }
    FT_STATUS openBySerialNumber(const char* serialNumber, FT_HANDLE* handle) override
    {
        return timed([&] { return m_inner->openBySerialNumber(serialNumber, handle); });
    }
    FT_STATUS close(FT_HANDLE handle) override
    {
        return timed([&] { return m_inner->close(handle); });
    }
    FT_STATUS read(FT_HANDLE handle, void* buffer, DWORD bytesToRead, DWORD* bytesReturned) override
    {
        return timed([&] { return m_inner->read(handle, buffer, bytesToRead, bytesReturned); });
    }
    FT_STATUS write(
        FT_HANDLE handle, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) override
    {
        return timed([&] { return m_inner->write(handle, buffer, bytesToWrite, bytesWritten); });
    }
    FT_STATUS setBaudRate(FT_HANDLE handle, ULONG baudRate) override
    {
        return timed([&] { return m_inner->setBaudRate(handle, baudRate); });
    }
    FT_STATUS setDataCharacteristics(
        FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity) override
    {
        return timed(
            [&] { return m_inner->setDataCharacteristics(handle, wordLength, stopBits, parity); });
    }
    FT_STATUS setFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon, UCHAR xoff) override
    {
        return timed([&] { return m_inner->setFlowControl(handle, flowControl, xon, xoff); });
    }
    FT_STATUS setChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled, UCHAR errorChar,
        UCHAR errorCharEnabled) override
    {
        return timed([&] {
            return m_inner->setChars(
                handle, eventChar, eventCharEnabled, errorChar, errorCharEnabled);
        });
    }
    FT_STATUS purge(FT_HANDLE handle, ULONG mask) override
    {
        return timed([&] { return m_inner->purge(handle, mask); });
    }
    FT_STATUS setTimeouts(FT_HANDLE handle, ULONG readTimeoutMs, ULONG writeTimeoutMs) override
    {
        return timed([&] { return m_inner->setTimeouts(handle, readTimeoutMs, writeTimeoutMs); });
    }
    FT_STATUS getQueueStatus(FT_HANDLE handle, DWORD* rxBytes) override
    {
        return timed([&] { return m_inner->getQueueStatus(handle, rxBytes); });
    }
    FT_STATUS setEventNotification(FT_HANDLE handle, DWORD mask, void* event) override
    {
        return timed([&] { return m_inner->setEventNotification(handle, mask, event); });
    }
    FT_STATUS setBitMode(FT_HANDLE handle, UCHAR mask, UCHAR mode) override
    {
        return timed([&] { return m_inner->setBitMode(handle, mask, mode); });
    }
    FT_STATUS getDeviceInfo(FT_HANDLE handle, FT_DEVICE* type, DWORD* id, char* serialNumber,
        char* description) override
    {
        return timed(
            [&] { return m_inner->getDeviceInfo(handle, type, id, serialNumber, description); });
    }
    FT_STATUS cyclePort(FT_HANDLE handle) override
    {
        return timed([&] { return m_inner->cyclePort(handle); });
    }
    FT_STATUS getDriverVersion(FT_HANDLE handle, DWORD* version) override
    {
        return timed([&] { return m_inner->getDriverVersion(handle, version); });
    }
    FT_STATUS getLibraryVersion(DWORD* version) override
    {
        return timed([&] { return m_inner->getLibraryVersion(version); });
    }

private:
    template<typename Call>
    FT_STATUS timed(Call call)
    {
        const auto start = std::chrono::steady_clock::now();
        const FT_STATUS status = call();
        m_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now() - start)
                    .count();
        return status;
    }

    std::shared_ptr<D2xxBackend> m_inner;
    std::atomic<qint64> m_ns { 0 };
};

qint64 cpuNs(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double percentile90(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, int(values.size() * 0.9)));
}

// Quits its loop when the watched button becomes enabled: the page has
// finished its measurement.
class EnabledWaiter : public QObject {
public:
    explicit EnabledWaiter(QPushButton* button) : m_button(button)
    {
        button->installEventFilter(this);
    }

    void clickAndWait()
    {
        m_button->click();
        if (!m_button->isEnabled())
            m_loop.exec();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && m_button->isEnabled())
            m_loop.quit();
        return false;
    }

private:
    QPushButton* m_button;
    QEventLoop m_loop;
};

// Counts the queued calls that reach calibration batches: each one is a
// hand-over of replies from the PmBus thread to the GUI thread.
class HandOverCounter : public QObject {
public:
    HandOverCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~HandOverCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && qobject_cast<CalibrationRequests*>(watched))
            ++count;
        return false;
    }
};

} // namespace

// The current calibration against a simulated four-phase Pimo device with
// no pacing gap, on the manual clock: the host's cost of a measurement page
// with temperature compensation (4 phases x 2 x 20 reads) and the adapter
// commands each part of the calibration takes.
class BenchCalibration : public QObject {
    Q_OBJECT

private:
    QThread m_thread;
    std::unique_ptr<CalibrationBench> m_bench;
    clockid_t m_busClock {};

    int adapterCommands() { return m_bench->bench->bus.lines(familytest::serial).size(); }
    void clearCommands() { m_bench->bench->bus.clearLines(familytest::serial); }

    // A wizard on its first measurement page, ready to measure.
    QPushButton* openMeasurementPage(PimoCalibrateCurrent& wizard)
    {
        wizard.show();
        wizard.next();
        auto* measure = wizard.currentPage()->findChild<QPushButton*>(QStringLiteral("pbMeasure"));
        if (!QTest::qWaitFor([&] { return measure->isEnabled(); }, 30000))
            return nullptr;
        m_bench->drain();
        return measure;
    }

private slots:
    void initTestCase()
    {
        startWorkers(m_thread);
        m_bench.reset(new CalibrationBench(4, R"("registers": {"CMC_MFR_IOUT_RD_FACTOR": 4},
            "load": {"amps": 5, "phases": [{"temperature": 45, "tc": 3900}, {"temperature": 45, "tc": 3900},
                {"temperature": 45, "tc": 3900}, {"temperature": 45, "tc": 3900}]})"));
        QVERIFY(m_bench->isReady());
        workingModel()->TcmpMode.setValue(2);
        workingModel()->IOutCalUseLPF.setValue(true);
        QMetaObject::invokeMethod(
            pm(), [this] { pthread_getcpuclockid(pthread_self(), &m_busClock); },
            Qt::BlockingQueuedConnection);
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

    // QBENCHMARK's mean over pages.
    void measurementPage()
    {
        PimoCalibrateCurrent wizard(nullptr, workingModel());
        QVERIFY(workingModel()->IOutCalTempComp.value());
        QPushButton* measure = openMeasurementPage(wizard);
        QVERIFY(measure);
        EnabledWaiter waiter(measure);
        int pages = 0;
        QElapsedTimer timer;
        timer.start();
        QBENCHMARK {
            waiter.clickAndWait();
            ++pages;
        }
        const qint64 ns = timer.nsecsElapsed();
        QVERIFY(wizard.currentPage()->isComplete());
        qInfo("Mean over %d pages: %.1f us per sample (%d samples a page)", pages,
            ns / 1000.0 / pages / samplesPerPage, samplesPerPage);
        wizard.reject();
    }

    // Pages timed one by one after a warm-up: the median and the 90th
    // percentile, the simulated adapter's part of it, and the CPU time of the
    // GUI and PmBus threads.
    void measurementPageMedian()
    {
        PimoCalibrateCurrent wizard(nullptr, workingModel());
        QPushButton* measure = openMeasurementPage(wizard);
        QVERIFY(measure);
        EnabledWaiter waiter(measure);

        clearCommands();
        waiter.clickAndWait();
        m_bench->drain();
        const int commands = adapterCommands();
        QVERIFY(wizard.currentPage()->isComplete());
        for (int i = 1; i < warmUpPages; ++i)
            waiter.clickAndWait();

        const auto timed = std::make_shared<TimedBackend>(d2xxBackend());
        const std::shared_ptr<D2xxBackend> simulated = setD2xxBackend(timed);
        QList<double> wall, simulator, guiCpu, busCpu, handOvers;
        QElapsedTimer timer;
        for (int i = 0; i < measuredPages; ++i) {
            m_bench->drain();
            timed->reset();
            HandOverCounter counter;
            const qint64 gui0 = cpuNs(CLOCK_THREAD_CPUTIME_ID);
            const qint64 bus0 = cpuNs(m_busClock);
            timer.start();
            waiter.clickAndWait();
            wall << timer.nsecsElapsed() / 1000.0 / samplesPerPage;
            guiCpu << (cpuNs(CLOCK_THREAD_CPUTIME_ID) - gui0) / 1000.0 / samplesPerPage;
            busCpu << (cpuNs(m_busClock) - bus0) / 1000.0 / samplesPerPage;
            simulator << timed->nanoseconds() / 1000.0 / samplesPerPage;
            handOvers << counter.count;
            QVERIFY(wizard.currentPage()->isComplete());
        }
        m_bench->drain();
        setD2xxBackend(simulated);

        qInfo("One page: %d adapter commands, %.0f reply hand-overs to the GUI thread (median)",
            commands, median(handOvers));
        qInfo("Host cost per sample over %d pages (after %d warm-up pages): median %.1f us, "
              "90th percentile %.1f us",
            measuredPages, warmUpPages, median(wall), percentile90(wall));
        qInfo("  of which in the simulated adapter (PmBus thread): median %.1f us",
            median(simulator));
        qInfo("  CPU per sample: GUI thread median %.1f us, PmBus thread median %.1f us",
            median(guiCpu), median(busCpu));
        wizard.reject();
    }
};

VRC_TEST_MAIN(BenchCalibration)
#include "bench_calibration.moc"
