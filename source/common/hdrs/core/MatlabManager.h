#pragma once

#include "Matlab.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// The worker through which the system reaches the calculation engine. It
// lives on the "Matlab Manager Thread": there it starts the engine once, runs
// the calculation requests one after the other, answers each exactly once
// and shuts the engine down when the threads stop. With the MATLAB mode off
// the initialisation succeeds at once and every request is answered with the
// engine's refusal.
//
// A requester emits calculateQueue from its own thread with its request
// record (SCalculationRequest) or null as the correlator; the answer is the
// matching calculateDone with the same correlator, the input record as sent,
// the output record (zero-filled on failure) and the error (empty on success).
class MatlabManager : public QObject {
    Q_OBJECT

public:
    // Created on the first call (no parent, so it can move to its thread).
    static MatlabManager* instance();
    ~MatlabManager() override;

    // True at once after an earlier success (nothing emitted); otherwise
    // starts the engine, stores the result, emits initialized(bool) and
    // returns it.
    bool initialize();
    bool isInitialized() const;

    // From another thread: marks the manager exiting and queues stop() behind
    // the requests already waiting.
    void requestStop();

    bool isMatlabRuntimeInstalled() const;
    bool isVcRedistInstalled() const;
    QString runtimeVersion() const;
    // Empty before the first initialisation.
    QString libraryVersion() const;

    // Test seam: replaces the engine. Only before the manager's thread runs.
    void setEngine(std::unique_ptr<Matlab> engine);

signals:
    void initialized(bool success);
    void stopRequest();
    void calculateQueue(void* correlator, const Matlab::CompInParams& in);
    void calculateDone(void* correlator, const Matlab::CompInParams& in,
        const Matlab::CompOutParams& out, const QString& error);
    void calculateQueue(void* correlator, const Matlab::FreqInParams& in);
    void calculateDone(void* correlator, const Matlab::FreqInParams& in,
        const Matlab::FreqOutParams& out, const QString& error);

public slots:
    void start();

protected:
    // Registers the record types and wires the queue signals to the slots.
    MatlabManager();

private slots:
    // Shuts the engine down when it runs and ends the manager's thread.
    void stop();
    void calculate(void* correlator, const Matlab::CompInParams& in);
    void calculate(void* correlator, const Matlab::FreqInParams& in);

private:
    // The text that refuses a request, or an empty one when it may run.
    QString refusal() const;

    // Written on the manager's thread, read on any other.
    std::atomic<bool> initResult { false };
    // Written on the thread that stops the threads, read on the manager's.
    std::atomic<bool> exiting { false };
    std::unique_ptr<Matlab> engine;
};
