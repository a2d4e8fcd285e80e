#include "InstanceCounter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QVector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex& counterLock()
{
    static QMutex lock;
    return lock;
}

QString& programPathOverride()
{
    static QString path;
    return path;
}

struct HeldLock {
    int fd = -1;
    QString path;
};

// The lock files this process holds, newest last.
QVector<HeldLock>& heldLocks()
{
    static QVector<HeldLock> locks;
    return locks;
}

bool sameFile(int fd, const QString& path)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

QString runtimeRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

QString currentProgramPath()
{
    if (!programPathOverride().isEmpty())
        return programPathOverride();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString folderFor(const QString& program)
{
    QString canonical = QFileInfo(program).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(program).absoluteFilePath();
    const QByteArray digest
        = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return runtimeRoot() + QStringLiteral("/vrcx-instances-") + QString::fromLatin1(digest);
}

int openNoFollow(const QString& path, int flags, mode_t mode = 0600)
{
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
}

} // namespace

QString InstanceCounter::programPath()
{
    QMutexLocker locker(&counterLock());
    return currentProgramPath();
}

void InstanceCounter::setProgramPath(const QString& path)
{
    QMutexLocker locker(&counterLock());
    programPathOverride() = path;
}

QString InstanceCounter::folder()
{
    QMutexLocker locker(&counterLock());
    return folderFor(currentProgramPath());
}

int InstanceCounter::value()
{
    QMutexLocker locker(&counterLock());
    const QDir dir(folderFor(currentProgramPath()));
    if (!dir.exists())
        return 0;

    int count = 0;
    const QStringList names
        = dir.entryList({ QStringLiteral("*.lock") }, QDir::Files | QDir::System);
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        const int fd = openNoFollow(path, O_RDONLY);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: a process that ended without cleaning up.
            if (sameFile(fd, path))
                ::unlink(QFile::encodeName(path).constData());
            ::flock(fd, LOCK_UN);
        } else if (errno == EWOULDBLOCK) {
            ++count;
        }
        ::close(fd);
    }
    return count;
}

void InstanceCounter::increment()
{
    QMutexLocker locker(&counterLock());
    const QString folder = folderFor(currentProgramPath());
    QDir().mkpath(folder);
    QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Lock under a temporary name, then publish: a counting process never sees
    // an unlocked file of a live process.
    const QString stem = folder + QStringLiteral("/%1-%2").arg(::getpid()).arg(heldLocks().size());
    const QString temporary = stem + QStringLiteral(".tmp");
    const int fd = openNoFollow(temporary, O_RDWR | O_CREAT | O_TRUNC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0
        || ::rename(QFile::encodeName(temporary).constData(),
               QFile::encodeName(stem + QStringLiteral(".lock")).constData())
            != 0) {
        ::unlink(QFile::encodeName(temporary).constData());
        ::close(fd);
        return;
    }
    heldLocks().append({ fd, stem + QStringLiteral(".lock") });
}

void InstanceCounter::decrement()
{
    QMutexLocker locker(&counterLock());
    if (heldLocks().isEmpty())
        return;
    const HeldLock held = heldLocks().takeLast();
    if (sameFile(held.fd, held.path))
        ::unlink(QFile::encodeName(held.path).constData());
    ::close(held.fd);
}
