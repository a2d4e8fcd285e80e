#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QObject>
#include <QSemaphore>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

namespace vrctest {

// What a long session can pile up, counted over a set of root objects and
// everything below them: objects (by class), live timers, signal connections,
// plus the process's threads, open file handles and heap bytes.
class LeakCensus {
public:
    int objects = 0;
    int timers = 0;
    int connections = 0;
    int threads = 0;
    int files = 0;
    qint64 heapBytes = 0;
    QMap<QString, int> objectsByClass;
    QMap<QString, int> connectionsBySignal;
    // Each thread as "name (tid)", each open file by what it refers to.
    QStringList threadNames;
    QStringList fileTargets;

    // Qt's global thread pool starts its threads as work comes (a smooth
    // image scaling shares out large images among them, one task per strip)
    // and ends those idle for 30 s: how many it holds follows the timing of
    // the run. Started all at once and kept, they are the same at every
    // census. Called before the first census.
    static void startThreadPool()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->setExpiryTimeout(-1);
        // Each task waits until all have started: one thread for each.
        const int count = pool->maxThreadCount();
        QSemaphore started;
        QSemaphore release;
        for (int task = 0; task < count; ++task) {
            pool->start([&started, &release] {
                started.release();
                release.acquire();
            });
        }
        started.acquire(count);
        release.release(count);
        // The tasks touch the semaphores no more once they are done.
        while (pool->activeThreadCount() > 0)
            QThread::yieldCurrentThread();
    }

    // The application, its top-level widgets and the given roots (with
    // their children) are counted.
    static LeakCensus take(const QList<const QObject*>& roots)
    {
        LeakCensus census;
        QSet<const QObject*> seen;
        QList<const QObject*> pending = roots;
        pending << qApp;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            pending << widget;
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        while (!pending.isEmpty()) {
            const QObject* object = pending.takeLast();
            if (!object || seen.contains(object))
                continue;
            seen.insert(object);
            ++census.objects;
            ++census.objectsByClass[QString::fromLatin1(object->metaObject()->className())];
            if (object->thread() == qApp->thread() && dispatcher)
                census.timers += dispatcher->registeredTimers(const_cast<QObject*>(object)).size();
            census.countConnections(object);
            for (const QObject* child : object->children())
                pending << child;
        }
        census.threadNames = threadList();
        census.fileTargets = fileList();
        census.threads = census.threadNames.size();
        census.files = census.fileTargets.size();
        census.heapBytes = qint64(mallinfo2().uordblks);
        return census;
    }

    // What grew from `before` to this census, other than heap bytes; empty
    // when nothing did.
    QStringList growthSince(const LeakCensus& before) const
    {
        QStringList growth;
        auto compare = [&growth](const QString& what, int was, int now) {
            if (now > was)
                growth << QStringLiteral("%1: %2 -> %3").arg(what).arg(was).arg(now);
        };
        compare(QStringLiteral("timers"), before.timers, timers);
        compare(QStringLiteral("threads"), before.threads, threads);
        compare(QStringLiteral("open files"), before.files, files);
        // Which ones are new, so that a failure names them.
        if (threads > before.threads)
            growth << QStringLiteral("new threads: ") + newSince(before.threadNames, threadNames);
        if (files > before.files)
            growth << QStringLiteral("new files: ") + newSince(before.fileTargets, fileTargets);
        for (auto it = objectsByClass.begin(); it != objectsByClass.end(); ++it)
            compare(QStringLiteral("objects ") + it.key(), before.objectsByClass.value(it.key()),
                it.value());
        for (auto it = connectionsBySignal.begin(); it != connectionsBySignal.end(); ++it)
            compare(QStringLiteral("connections ") + it.key(),
                before.connectionsBySignal.value(it.key()), it.value());
        return growth;
    }

private:
    // QObject::receivers is protected: a pointer to it, taken through a
    // subclass, is called on the object as it is, without casting it.
    struct Peek : QObject {
        static int receiversOf(const QObject* object, const QByteArray& signal)
        {
            int (QObject::*receivers)(const char*) const = &Peek::receivers;
            return (object->*receivers)(signal.constData());
        }
    };

    void countConnections(const QObject* object)
    {
        const QMetaObject* meta = object->metaObject();
        const QString owner = object->objectName().isEmpty()
            ? QString::fromLatin1(meta->className())
            : object->objectName();
        for (int index = 0; index < meta->methodCount(); ++index) {
            const QMetaMethod method = meta->method(index);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            // Every object has these; the per-object view of them says nothing.
            if (method.enclosingMetaObject() == &QObject::staticMetaObject)
                continue;
            const int count
                = Peek::receiversOf(object, QByteArray("2") + method.methodSignature());
            if (count <= 0)
                continue;
            connections += count;
            connectionsBySignal[owner + QLatin1String("::") + QString::fromLatin1(method.name())]
                += count;
        }
    }

    static QStringList entries(const QString& path)
    {
        return QDir(path).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs);
    }

    static QStringList threadList()
    {
        QStringList names;
        for (const QString& tid : entries(QStringLiteral("/proc/self/task"))) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
            const QString name = comm.open(QIODevice::ReadOnly)
                ? QString::fromLocal8Bit(comm.readAll().trimmed())
                : QString();
            names << QStringLiteral("%1 (%2)").arg(name, tid);
        }
        return names;
    }

    // The listing's own handle on the folder is closed by the time the
    // links are read, and left out.
    static QStringList fileList()
    {
        const QString folder = QStringLiteral("/proc/self/fd");
        QStringList targets;
        for (const QString& fd : entries(folder)) {
            char target[4096];
            const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + fd);
            const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
            if (length <= 0)
                continue;
            targets << QStringLiteral("%1 -> %2")
                           .arg(fd, QFile::decodeName(QByteArray(target, int(length))));
        }
        return targets;
    }

    static QString newSince(const QStringList& before, const QStringList& now)
    {
        QStringList added;
        for (const QString& entry : now) {
            if (!before.contains(entry))
                added << entry;
        }
        return added.join(QStringLiteral(", "));
    }
};

} // namespace vrctest
