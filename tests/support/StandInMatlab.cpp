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
    if (echoCoefficients) {
        out.IIRS_KP = in.IIRS_KP, out.IIRS_KI = in.IIRS_KI, out.IIRS_KD = in.IIRS_KD;
        out.IIRS_FNC = in.IIRS_FNC, out.IIRS_QC = in.IIRS_QC, out.IIRS_K = in.IIRS_K;
        out.IIRS_FD1 = in.IIRS_FD1, out.IIRS_FD2 = in.IIRS_FD2;
        out.IIRS_KP_NP = in.IIRS_KP_NP, out.IIRS_KI_NP = in.IIRS_KI_NP;
        out.IIRS_KD_NP = in.IIRS_KD_NP;
        out.IIRS_FNC_NP = in.IIRS_FNC_NP, out.IIRS_QC_NP = in.IIRS_QC_NP;
        out.IIRS_K_NP = in.IIRS_K_NP;
        out.IIRS_FD1_NP = in.IIRS_FD1_NP, out.IIRS_FD2_NP = in.IIRS_FD2_NP;
    }
    return true;
}

} // namespace vrctest
