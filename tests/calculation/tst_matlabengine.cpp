#include "Globals.h"
#include "LogCapture.h"
#include "Matlab.h"
#include "MatlabCalcTimer.h"
#include "MatlabFunctionTable.h"
#include "MatlabVectors.h"
#include "SCalculationRequest.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

// The engine with the MATLAB mode on, over in-process stand-ins of the runtime
// and the calculation component.
namespace {

struct FakeArray {
    std::vector<double> values;
    QByteArray text;
};

// What the fake library does and saw; reset by each test.
struct FakeLibrary {
    std::vector<double> output = std::vector<double>(50, 0.0);
    QByteArray statusText;
    bool callSucceeds = true;
    bool outputMissing = false;
    QList<bool> initializeResults;
    int initializeCalls = 0;
    int created = 0;
    int destroyed = 0;
    int calls = 0;
    int terminated = 0;
    int cleanups = 0;
    std::vector<double> lastInput;
};
FakeLibrary fake;

MatlabArray* toArray(FakeArray* array)
{
    return reinterpret_cast<MatlabArray*>(array);
}
FakeArray* fromArray(const MatlabArray* array)
{
    return reinterpret_cast<FakeArray*>(const_cast<MatlabArray*>(array));
}

MatlabLibraryFakes fakeLibraries()
{
    MatlabLibraryFakes fakes;
    MatlabFunctionTable& f = fakes.functions;
    f.mclInitializeApplication = [](const char**, size_t count) { return count == 2; };
    f.mclTerminateApplication = [] {
        ++fake.terminated;
        return true;
    };
    f.mxDestroyArray = [](MatlabArray* array) {
        ++fake.destroyed;
        delete fromArray(array);
    };
    f.mclWaitForFiguresToDie = [](void*) {};
    f.mxCreateNumericMatrix = [](size_t rows, size_t columns, int, int) {
        ++fake.created;
        return toArray(new FakeArray { std::vector<double>(rows * columns, 7.0), {} });
    };
    f.mclIsMCRInitialized = [] { return true; };
    f.mxGetPr = [](const MatlabArray* array) {
        FakeArray* a = fromArray(array);
        return a->values.empty() ? nullptr : a->values.data();
    };
    f.mxArrayToString = [](const MatlabArray* array) {
        FakeArray* a = fromArray(array);
        return a->text.isNull() ? nullptr : a->text.data();
    };
    f.mclGetLastErrorMessage = [] { return "lock held"; };
    f.initializeWithHandlers = [](MatlabOutputHandler error, MatlabOutputHandler print) {
        ++fake.initializeCalls;
        error("component says\n");
        print("all fine");
        return fake.initializeResults.isEmpty() || fake.initializeResults.takeFirst();
    };
    f.initialize = [] { return true; };
    f.terminate = [] { ++fake.terminated; };
    f.printStackTrace = [] {};
    f.calculate = [](int outputCount, MatlabArray** outputs, int inputCount, MatlabArray** inputs) {
        ++fake.calls;
        if (outputCount != 3 || inputCount != 1)
            return false;
        const FakeArray* input = fromArray(inputs[0]);
        fake.lastInput = input->values;
        if (!fake.callSucceeds)
            return false;
        outputs[0] = toArray(
            new FakeArray { fake.outputMissing ? std::vector<double>() : fake.output, {} });
        outputs[1] = toArray(new FakeArray { {}, fake.statusText });
        outputs[2] = toArray(new FakeArray {});
        fake.created += 3;
        return true;
    };
    fakes.removeLockFiles = [](const QString&) { ++fake.cleanups; };
    return fakes;
}

Matlab::CompInParams compensatorRequest()
{
    Matlab::CompInParams in;
    Matlab::setName(in.name, QStringLiteral("Comp0_ccm_2_calculate_avpOff"));
    in.calculate = true;
    in.COUT1 = 100;
    in.ESR2 = 0.5;
    in.VIN = 12;
    in.NPHASE = 2;
    return in;
}

bool isZero(const Matlab::CompOutParams& out)
{
    static const Matlab::CompOutParams zero;
    return std::memcmp(&out, &zero, sizeof out) == 0;
}

} // namespace

class TestMatlabEngine : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fake = FakeLibrary();
        fake.statusText = QByteArray("9.1.2 build 7\nmore");
        matlabFunctions() = MatlabFunctionTable();
        installMatlabFakes(fakeLibraries());
        ModeFlags::matlab = true;
        ModeFlags::debug = false;
    }
    void cleanup()
    {
        ModeFlags::matlab = false;
        ModeFlags::debug = false;
        removeMatlabFakes();
        // Every array a call created is destroyed with it.
        QCOMPARE(fake.destroyed, fake.created);
    }

    void modeOff()
    {
        ModeFlags::matlab = false;
        vrctest::LogCapture log;
        Matlab engine;
        QVERIFY(engine.version().isEmpty());
        QVERIFY(engine.initialize());
        QCOMPARE(engine.version(), QStringLiteral("0.0"));
        QCOMPARE(engine.runtimeVersion(), QStringLiteral("9.00"));

        Matlab::FreqInParams frequency;
        Matlab::FreqOutParams frequencyOut;
        QString error;
        QVERIFY(!engine.calculate(nullptr, frequency, frequencyOut, error));
        QCOMPARE(error, QStringLiteral("MATLAB::calculate frequency invoked when MATLAB disabled"));
        Matlab::CompOutParams out;
        error.clear();
        QVERIFY(!engine.calculate(nullptr, compensatorRequest(), out, error));
        QCOMPARE(
            error, QStringLiteral("MATLAB::calculate compensator invoked when MATLAB disabled"));
        QVERIFY(isZero(out));

        log.clear();
        engine.shutdown();
        QCOMPARE(log.texts(), QStringList { "Matlab: usage check" });
        QCOMPARE(fake.calls + fake.initializeCalls + fake.terminated, 0);
    }

    void initializeQueriesTheVersion()
    {
        vrctest::LogCapture log;
        Matlab engine;
        QVERIFY(engine.initialize());
        QCOMPARE(engine.version(), QStringLiteral("9.1.2 build 7"));
        QCOMPARE(fake.lastInput.size(), size_t(67));
        QCOMPARE(fake.lastInput[0], 4096.0);
        QCOMPARE(std::count(fake.lastInput.begin(), fake.lastInput.end(), 0.0), 66L);
        // The component's output reached the log through the handlers.
        QVERIFY(log.texts(QtWarningMsg).contains("MATLAB:component says"));
        QVERIFY(log.texts(QtDebugMsg).contains("MATLAB:all fine"));
        QCOMPARE(fake.cleanups, 0);

        // A version text without a line feed is kept whole.
        fake.statusText = "10.0";
        engine.queryVersion();
        QCOMPARE(engine.version(), QStringLiteral("10.0"));
        // No text: the version stays.
        fake.statusText = QByteArray();
        engine.queryVersion();
        QCOMPARE(engine.version(), QStringLiteral("10.0"));
        QVERIFY(log.contains("Matlab: Matlab, extract version from status string failed"));
    }

    void initializeRetriesOnceAfterCleaningUp()
    {
        vrctest::LogCapture log;
        Matlab engine;
        fake.initializeResults = { false, true };
        QVERIFY(engine.initialize());
        QCOMPARE(fake.cleanups, 1);
        QCOMPARE(fake.initializeCalls, 2);
        QVERIFY(log.texts(QtWarningMsg)
                    .contains("Matlab::initialize step 3 failed (error: lock held), retrying..."));

        Matlab second;
        fake.initializeResults = { false, false };
        QVERIFY(!second.initialize());
        QCOMPARE(fake.cleanups, 2);
        QVERIFY(
            log.texts(QtWarningMsg)
                .contains("Matlab::initialize step 3 failed (error: lock held) on 2nd attempt"));
        QVERIFY(second.version().isEmpty());
    }

    void missingFunctionFailsTheFirstStep()
    {
        MatlabLibraryFakes fakes = fakeLibraries();
        fakes.functions.printStackTrace = nullptr;
        installMatlabFakes(fakes);
        vrctest::LogCapture log;
        Matlab engine;
        QVERIFY(!engine.initialize());
        QVERIFY(log.texts(QtWarningMsg).contains("Matlab::initialize step 1 failed"));

        // A shutdown after a start that resolved nothing skips every call.
        matlabFunctions() = MatlabFunctionTable();
        engine.shutdown();
        QCOMPARE(fake.terminated, 0);
    }

    void withoutFakesTheRuntimeIsMissing()
    {
        removeMatlabFakes();
        qputenv("Path", "");
        qputenv("ProgramFiles", "");
        vrctest::LogCapture log;
        Matlab engine;
        QVERIFY(!engine.initialize());
        QVERIFY(log.texts(QtWarningMsg).contains("Matlab::initialize step 1 failed"));
        QVERIFY(!Matlab::isRuntimeInstalled());
        QVERIFY(!Matlab::isVcRedistInstalled());
        engine.shutdown();
    }

    void frequencyCalculation()
    {
        Matlab engine;
        QVERIFY(engine.initialize());
        for (int i = 1; i < 31; ++i)
            fake.output[size_t(i)] = i + 0.5;
        fake.output[0] = 1.0;
        Matlab::FreqInParams in;
        Matlab::setName(in.name, QStringLiteral("Comp0_frequency_1"));
        in.SWFREQ = 500;
        in.NPHASE = 4;
        MatlabCalcTimer timer(100, 0, SCompensatorId::Frequency);
        SCalculationRequest request;
        request.timer = &timer;

        vrctest::LogCapture log;
        Matlab::FreqOutParams out;
        QString error;
        QVERIFY(engine.calculate(&request, in, out, error));
        QVERIFY(error.isEmpty());
        QCOMPARE(fake.lastInput[1], 500.0);
        QCOMPARE(out.MFR_TIMING_FREQ0, 1);
        QCOMPARE(out.MFR_TIMING_TUCTL9, 27);
        QCOMPARE(out.ILIMIT_FACTOR, 20.5);
        QCOMPARE(Matlab::nameText(out.name), QStringLiteral("Comp0_frequency_1"));

        const QString trace = log.texts(QtDebugMsg).filter("--- MATLAB").value(0);
        QVERIFY2(trace.startsWith("--- MATLAB Frequency Calculation for Comp0_frequency_1 ---\n"),
            qPrintable(trace));
        QVERIFY(trace.contains("Matlab: Input parameters Comp0_frequency_1:\n"));
        QVERIFY(trace.contains("  OPTIONS                = 0x00004000\n"));
        QVERIFY(trace.contains("  SWFREQ                 = 500\n"));
        QVERIFY(trace.contains("  ACTUAL_IOUT_MAX        = 30.5\n"));
        QVERIFY(!trace.contains("inputParams"));
    }

    void compensatorFailures_data()
    {
        QTest::addColumn<double>("status");
        QTest::addColumn<bool>("callSucceeds");
        QTest::addColumn<bool>("outputMissing");
        QTest::addColumn<bool>("noCapacitance");
        QTest::addColumn<bool>("noResistance");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("calls");

        QTest::newRow("status 0.999")
            << 0.999 << true << false << false << false << "9.1.2 build 7\nmore" << 1;
        QTest::newRow("call fails")
            << 1.0 << false << false << false << false
            << "Matlab, call Buck Coefficient Calculation function failed" << 1;
        QTest::newRow("no output")
            << 1.0 << true << true << false << false << "Matlab calculation call failed" << 1;
        QTest::newRow("no capacitance") << 1.0 << true << false << true << true
                                        << "Matlab, Total COUT must be greater than zero" << 0;
        QTest::newRow("no resistance") << 1.0 << true << false << false << true
                                       << "Matlab, Total ESR must be greater than zero" << 0;
    }
    void compensatorFailures()
    {
        QFETCH(double, status);
        QFETCH(bool, callSucceeds);
        QFETCH(bool, outputMissing);
        QFETCH(bool, noCapacitance);
        QFETCH(bool, noResistance);
        QFETCH(QString, error);
        QFETCH(int, calls);

        Matlab engine;
        QVERIFY(engine.initialize());
        fake.calls = 0;
        fake.output[0] = status;
        fake.output[5] = 42;
        fake.callSucceeds = callSucceeds;
        fake.outputMissing = outputMissing;
        Matlab::CompInParams in = compensatorRequest();
        if (noCapacitance)
            in.COUT1 = 0;
        if (noResistance)
            in.ESR2 = 0;

        vrctest::LogCapture log;
        Matlab::CompOutParams out;
        QString text;
        QVERIFY(!engine.calculate(nullptr, in, out, text));
        QCOMPARE(text, error);
        QCOMPARE(fake.calls, calls);
        QVERIFY(isZero(out));
        QVERIFY(log.texts(QtWarningMsg).contains("Matlab: " + error));
        QVERIFY(log.texts(QtDebugMsg)
                    .filter("--- MATLAB")
                    .value(0)
                    .startsWith("--- MATLAB Compensation Calculate operation for unknown ---\n"));
    }

    void notInitialized()
    {
        Matlab engine;
        Matlab::CompOutParams out;
        QString error;
        QVERIFY(!engine.calculate(nullptr, compensatorRequest(), out, error));
        QCOMPARE(error, QStringLiteral("Matlab not initialized"));
        QCOMPARE(fake.calls, 0);
    }

    void compensatorCalculationPausesForDiagrams()
    {
        Matlab engine;
        QVERIFY(engine.initialize());
        ModeFlags::debug = true;
        fake.output[0] = 1.0;
        fake.output[25] = 12.5;
        fake.output[27] = 3;
        Matlab::CompInParams in = compensatorRequest();
        in.zeroPoleGain = true;
        in.diagrams[1] = true;
        in.diagrams[5] = true;
        SCalculationRequest withoutTimer;

        vrctest::LogCapture log;
        Matlab::CompOutParams out;
        QString error;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(engine.calculate(&withoutTimer, in, out, error));
        QVERIFY(clock.elapsed() >= 100);
        QVERIFY(error.isEmpty());
        QCOMPARE(out.MFR_DCM_DCOT_BLK, 75);
        QCOMPARE(out.MFR_ADCM_DCM_OFFSET, 0);
        QCOMPARE(fake.lastInput[0], double(0x8008 | 0x20 | 0x10000 | 0x40000));

        const QString trace = log.texts(QtDebugMsg).filter("--- MATLAB").value(0);
        QVERIFY(trace.startsWith("--- MATLAB Compensation Calculate operation for unknown ---\n"));
        QVERIFY(trace.contains("  IIRS_FNC               = 0\n"));
        QVERIFY(trace.contains("  IIRS_K_NP              = 0\n"));
        QVERIFY(!trace.contains("IIRS_KP "));
        QVERIFY(trace.contains("use 'format longG'"));
        QVERIFY(
            trace.contains("inputParams = [360488.00000000000000000000,12.00000000000000000000,"));
    }

    void handlerLogsTrimmedLines()
    {
        vrctest::LogCapture log;
        // An empty line, a padded line, an empty line, a last line: 23 bytes.
        QCOMPARE(myHandler("\n  spaced out!! \n\nlast\n", false), 23);
        QCOMPARE(log.texts(), (QStringList { "MATLAB:spaced out!!", "MATLAB:last" }));
        QCOMPARE(myHandler("\n oops \n", true), 8);
        QCOMPARE(log.texts(QtWarningMsg), QStringList { "MATLAB:oops" });
        QCOMPARE(myHandler(nullptr, true), 0);
    }

    void locatingTheRuntime()
    {
        removeMatlabFakes();
        const QString root = vrctest::freshDir("runtime");
        const QString tools = root + "/tools";
        const QString runtime = root + "/MATLAB Runtime/v90/bin";
        const QString known = root + "/pf/MATLAB/MATLAB Runtime/v90/runtime/win32";
        for (const QString& dir : { tools, runtime, known })
            QVERIFY(QDir().mkpath(dir));
        QFile(known + "/mclmcrrt9_0.dll").open(QIODevice::WriteOnly);
        qputenv("ProgramFiles(x86)", QFile::encodeName(root + "/pf"));
        qunsetenv("ProgramFiles");

        // The runtime's entry without the library: not found, and the known
        // location is not tried.
        qputenv("Path", QFile::encodeName(tools + ";" + runtime));
        QCOMPARE(locateMatlabDLL("mclmcrrt9_0"), QStringLiteral("mclmcrrt9_0"));

        QFile(runtime + "/mclmcrrt9_0.dll").open(QIODevice::WriteOnly);
        vrctest::LogCapture log;
        QCOMPARE(locateMatlabDLL("mclmcrrt9_0.dll"), runtime + "/mclmcrrt9_0.dll");
        QVERIFY(log.contains("found mclmcrrt9_0 by path search"));

        // MATLAB and v90 in different entries: the whole value matches, no
        // entry does.
        qputenv("Path", QFile::encodeName(root + "/MATLAB;" + tools + "/v90"));
        QCOMPARE(locateMatlabDLL("mclmcrrt9_0"), QStringLiteral("mclmcrrt9_0"));

        // No match at all: the known location, under ProgramFiles when
        // ProgramFiles(x86) is missing.
        qputenv("Path", QFile::encodeName(tools));
        qunsetenv("ProgramFiles(x86)");
        qputenv("ProgramFiles", QFile::encodeName(root + "/pf"));
        QCOMPARE(locateMatlabDLL("mclmcrrt9_0"), known + "/mclmcrrt9_0.dll");
        QVERIFY(log.contains("found mclmcrrt9_0 by known location search"));
        qunsetenv("ProgramFiles");
        QCOMPARE(locateMatlabDLL("mclmcrrt9_0"), QStringLiteral("mclmcrrt9_0"));
    }

    void timerNamesAndCounts()
    {
        MatlabCalcTimer timer(250, 3, SCompensatorId::Trz);
        QVERIFY(timer.isSingleShot());
        QCOMPARE(timer.interval(), 250);
        QCOMPARE(timer.compensatorId().toString(), QStringLiteral("Comp3_trz_15"));
        timer.countAnswer();
        QCOMPARE(timer.pendingCount(), 0);
        timer.countRequest();
        timer.countRequest();
        timer.countAnswer();
        QCOMPARE(timer.requestCount(), 2);
        QCOMPARE(timer.pendingCount(), 1);

        QSignalSpy timedout(&timer, &MatlabCalcTimer::timedout);
        QSignalSpy changed(&timer, &MatlabCalcTimer::inputsChanged);
        timer.setSuspended(true);
        timer.sendTimedout();
        timer.whenInputsChanged();
        QCOMPARE(timedout.count() + changed.count(), 0);
        timer.setSuspended(false);
        timer.setInterval(1);
        timer.start();
        QVERIFY(timedout.wait(1000));
        QCOMPARE(timedout.at(0).at(0).value<SCompensatorId>().kind, int(SCompensatorId::Trz));
        timer.whenInputsChanged();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).value<DMTValue*>(), nullptr);
    }
};

VRC_TEST_MAIN(TestMatlabEngine)

#include "tst_matlabengine.moc"
