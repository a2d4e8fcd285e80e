#pragma once

#include "Matlab.h"

#include <QSemaphore>

#include <atomic>
#include <functional>

namespace vrctest {

// A calculation engine without a runtime, for MatlabManager::setEngine. It
// answers with canned output records, or fails with a set error; it can take
// its time, hold each calculation until the test releases it, and run a hook
// (to write result files, say). Configure it before the manager's thread
// runs, or while no calculation is under way; the counters may be read from
// any thread.
class StandInMatlab : public Matlab {
public:
    bool initializeResult = true;
    QString libraryVersion = QStringLiteral("1.0 stand-in");
    // Non-empty: every calculation fails with it and leaves out zero-filled.
    QString error;
    int delayMs = 0;
    Matlab::FreqOutParams frequencyAnswer;
    Matlab::CompOutParams compensatorAnswer;
    // The compensator answer carries the request's coefficients (both sets,
    // both forms), as an analysis that confirms them would.
    bool echoCoefficients = false;
    // Runs on the manager's thread inside each compensator calculation.
    std::function<void(void* correlator, const Matlab::CompInParams& in)> compensatorHook;
    // When set, each calculation waits for one release of it before it ends.
    QSemaphore* hold = nullptr;

    // Released once when each calculation begins.
    QSemaphore started;
    std::atomic<int> initializeCalls { 0 };
    std::atomic<int> shutdownCalls { 0 };
    std::atomic<int> calculations { 0 };

    bool initialize() override;
    void shutdown() override;
    bool calculate(
        void* correlator, const FreqInParams& in, FreqOutParams& out, QString& error) override;
    bool calculate(
        void* correlator, const CompInParams& in, CompOutParams& out, QString& error) override;

private:
    // Counts, waits and tells whether the calculation succeeds.
    bool run(QString& failure);
};

} // namespace vrctest
