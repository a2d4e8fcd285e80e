#include "MatlabManager.h"

#include "Globals.h"

MatlabManager* MatlabManager::instance()
{
    static MatlabManager* manager = new MatlabManager;
    return manager;
}

MatlabManager::MatlabManager() : QObject(nullptr)
{
    setObjectName(QStringLiteral("MatlabManager"));
}

bool MatlabManager::initialize()
{
    if (m_initialized)
        return true;

    // No runtime is loaded while the MATLAB mode is off; this build has no
    // runtime loader, so the mode on cannot succeed.
    const bool success = !ModeFlags::matlab.load();
    m_initialized = success;
    emit initialized(success);
    return success;
}

bool MatlabManager::isInitialized() const
{
    return m_initialized;
}

QString MatlabManager::libraryVersion() const
{
    return m_libraryVersion;
}

QString MatlabManager::runtimeVersion() const
{
    return QStringLiteral("9.00");
}
