#include "StandInMatlab.h"

#include <QThread>

namespace vrctest {

bool StandInMatlab::initialize()
{
    ++initializeCalls;
    initialized = initializeResult;
    if (initialized)
        versionText = libraryVersion;
    return initialized;
}

void StandInMatlab::shutdown()
{
    ++shutdownCalls;
    initialized = false;
}

bool StandInMatlab::run(QString& failure)
{
    ++calculations;
    started.release();
    if (delayMs > 0)
        QThread::msleep(ulong(delayMs));
    if (hold)
        hold->acquire();
    failure = error;
    return error.isEmpty();
}

bool StandInMatlab::calculate(void*, const FreqInParams& in, FreqOutParams& out, QString& failure)
{
    if (!run(failure))
        return false;
    out = frequencyAnswer;
    setName(out.name, nameText(in.name));
    return true;
}

bool StandInMatlab::calculate(
    void* correlator, const CompInParams& in, CompOutParams& out, QString& failure)
{
    if (compensatorHook)
        compensatorHook(correlator, in);
    if (!run(failure))
        return false;
    out = compensatorAnswer;
    setName(out.name, nameText(in.name));
    return true;
}

} // namespace vrctest
