#include "Globals.h"

#include <QCoreApplication>
#include <QDir>

std::atomic<bool> singleInstance{false};

SStartupValues& startupValues()
{
    static SStartupValues values;
    return values;
}

QString applicationFolder()
{
    const QString home = qEnvironmentVariable("VRCX_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}
