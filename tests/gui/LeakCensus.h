#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <malloc.h>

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
        census.threads = entries(QStringLiteral("/proc/self/task"));
        census.files = entries(QStringLiteral("/proc/self/fd"));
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

    static int entries(const QString& path)
    {
        return QDir(path)
            .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs)
            .size();
    }
};

} // namespace vrctest
