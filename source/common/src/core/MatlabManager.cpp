#include "MatlabManager.h"

#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The process's unhandled-exception filter, which the runtime may replace
// while it starts. Only Windows has one.
class ExceptionFilterGuard {
public:
#ifdef Q_OS_WIN
    ExceptionFilterGuard() : m_filter(SetUnhandledExceptionFilter(nullptr))
    {
        SetUnhandledExceptionFilter(m_filter);
    }
    ~ExceptionFilterGuard()
    {
        SetUnhandledExceptionFilter(m_filter);
    }

private:
    LPTOP_LEVEL_EXCEPTION_FILTER m_filter;
#endif
};

} // namespace

MatlabManager* MatlabManager::instance()
{
    static MatlabManager* manager = new MatlabManager;
    return manager;
}

MatlabManager::MatlabManager() : QObject(nullptr), engine(std::make_unique<Matlab>())
{
    setObjectName(QStringLiteral("MatlabManager"));
    qRegisterMetaType<Matlab::FreqInParams>("Matlab::FreqInParams");
    qRegisterMetaType<Matlab::FreqOutParams>("Matlab::FreqOutParams");
    qRegisterMetaType<Matlab::CompInParams>("Matlab::CompInParams");
    qRegisterMetaType<Matlab::CompOutParams>("Matlab::CompOutParams");

    connect(this, &MatlabManager::stopRequest, this, &MatlabManager::stop);
    connect(this, qOverload<void*, const Matlab::CompInParams&>(&MatlabManager::calculateQueue),
        this, qOverload<void*, const Matlab::CompInParams&>(&MatlabManager::calculate));
    connect(this, qOverload<void*, const Matlab::FreqInParams&>(&MatlabManager::calculateQueue),
        this, qOverload<void*, const Matlab::FreqInParams&>(&MatlabManager::calculate));
}

MatlabManager::~MatlabManager() = default;

bool MatlabManager::initialize()
{
    if (initResult)
        return true;
    {
        [[maybe_unused]] ExceptionFilterGuard filter;
        initResult = engine->initialize();
    }
    const bool success = initResult;
    emit initialized(success);
    return success;
}

bool MatlabManager::isInitialized() const
{
    return initResult;
}

void MatlabManager::start()
{
    initialize();
}

void MatlabManager::stop()
{
    if (initResult) {
        engine->shutdown();
        initResult = false;
    }
    thread()->quit();
}

void MatlabManager::requestStop()
{
    exiting = true;
    emit stopRequest();
}

QString MatlabManager::refusal() const
{
    if (!initResult)
        return QStringLiteral("MATLAB is not initialized");
    if (exiting)
        return QStringLiteral("MATLAB is exiting");
    return QString();
}

void MatlabManager::calculate(void* correlator, const Matlab::CompInParams& in)
{
    Matlab::CompOutParams out;
    QString error = refusal();
    if (error.isEmpty())
        engine->calculate(correlator, in, out, error);
    emit calculateDone(correlator, in, out, error);
}

void MatlabManager::calculate(void* correlator, const Matlab::FreqInParams& in)
{
    Matlab::FreqOutParams out;
    QString error = refusal();
    if (error.isEmpty())
        engine->calculate(correlator, in, out, error);
    emit calculateDone(correlator, in, out, error);
}

bool MatlabManager::isMatlabRuntimeInstalled() const
{
    return Matlab::isRuntimeInstalled();
}

bool MatlabManager::isVcRedistInstalled() const
{
    return Matlab::isVcRedistInstalled();
}

QString MatlabManager::runtimeVersion() const
{
    return engine->runtimeVersion();
}

QString MatlabManager::libraryVersion() const
{
    return engine->version();
}

void MatlabManager::setEngine(std::unique_ptr<Matlab> replacement)
{
    engine = std::move(replacement);
}
