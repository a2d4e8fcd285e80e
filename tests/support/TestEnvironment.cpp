#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace vrctest {

namespace {

QTemporaryDir& tempRoot()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vrcx-test-XXXXXX"));
    return dir;
}

void setEnv(const char* name, const QString& value)
{
    qputenv(name, value.toLocal8Bit());
}

} // namespace

void prepareEnvironment()
{
    QTemporaryDir& root = tempRoot();
    if (!root.isValid())
        qFatal("Cannot create the test's temporary folder");

    const QString base = root.path();
    const QStringList folders = {"home", "config", "data", "cache", "runtime", "settings", "app"};
    for (const QString& f : folders)
        QDir(base).mkpath(f);
    QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner);

    setEnv("VRCX_HOME", base + "/app");
    setEnv("HOME", base + "/home");
    setEnv("XDG_CONFIG_HOME", base + "/config");
    setEnv("XDG_DATA_HOME", base + "/data");
    setEnv("XDG_CACHE_HOME", base + "/cache");
    setEnv("XDG_RUNTIME_DIR", base + "/runtime");
    qunsetenv("VRCX_SIMULATION");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QStandardPaths::setTestModeEnabled(true);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, base + "/settings/user");
        QSettings::setPath(format, QSettings::SystemScope, base + "/settings/system");
    }
}

QString homeDir()
{
    return tempRoot().path() + "/app";
}

QString freshDir(const QString& name)
{
    static int counter = 0;
    const QString path =
        tempRoot().path() + QStringLiteral("/case-%1-%2").arg(++counter).arg(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vrctest
