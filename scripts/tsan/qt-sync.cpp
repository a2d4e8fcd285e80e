// Preloaded into programs built with -fsanitize=thread. Qt 5 on Linux locks
// its mutexes, wait conditions and semaphores with futexes in code that is not
// instrumented, so ThreadSanitizer sees none of the order they give and
// reports every access they guard. This library wraps the exported calls and
// tells ThreadSanitizer what each one orders; the real Qt code still does
// the locking.
//
// The inline fast path of QBasicMutex is an atomic on the mutex's first word
// in instrumented code; the annotations below use the same address, so both
// paths order through one sync object.
//
// Events a thread posts to another (queued signals and invokeMethod calls,
// postEvent, deleteLater) are handed over inside Qt under its own locks. The
// posting calls the program makes release a sync object keyed by the object
// concerned (the sender of a signal, the target of an invocation or event);
// every event delivery acquires the receiver's, and a queued call's delivery
// also its sender's. A blocking queued call's delivery releases a second key
// of the same objects once its slot has run, which the caller acquires when
// its call returns. A queued call's arguments are copied inside Qt after the
// sender's release, by the copy constructors that the program registered as
// meta types: those are wrapped to release each copy, which the delivery
// acquires. A thread releases a key of its QThread after each event it
// delivers, and releases it again when its QThread emits finished() (before
// waiters are woken, also by threads without an event loop), which
// QThread::wait() acquires once the thread has finished.

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
}

class QObject;
class QEvent;
class QMetaObject;
class QMutex;
class QBasicMutex;
class QWaitCondition;
class QSemaphore;
class QThread;
class QReadWriteLock;
struct QDeadlineTimerArg {
    // QDeadlineTimer is passed by value in two registers (t1, t2) and a type.
    long long t1;
    unsigned t2;
    int type;
};

namespace {

template<typename F>
F real(const char* name)
{
    void* f = dlvsym(RTLD_NEXT, name, "Qt_5");
    if (!f) {
        std::fprintf(stderr, "qt-sync: %s not found\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

// The head of a QEvent and, for QEvent::MetaCall, of the queued call it is
// (QAbstractMetaCallEvent): vtable, private data, type, flags, then the
// signal index, sender, the semaphore of a blocking call, the slot object,
// the arguments (the return value first) and their count; the count is 0
// where the arguments are the caller's own (a blocking call).
struct EventHead {
    void* vtable;
    void* d;
    unsigned short type;
    unsigned short flags;
    int signalId;
    const void* sender;
    const void* semaphore;
    void* slotObject;
    void** args;
    void* callFunction;
    int argCount;
};

// Meta type copy constructors the program registered, each behind a thunk
// that releases the copy it made.
using Constructor = void* (*)(void*, const void*);
constexpr int MaxConstructors = 1024;
Constructor constructors[MaxConstructors];
std::atomic<int> constructorCount{0};

template<int I>
void* releasingConstructor(void* where, const void* copy)
{
    void* made = constructors[I](where, copy);
    if (made)
        __tsan_release(made);
    return made;
}

template<int... I>
constexpr auto makeThunks(std::integer_sequence<int, I...>)
{
    return std::array<Constructor, sizeof...(I)>{&releasingConstructor<I>...};
}

const auto thunks = makeThunks(std::make_integer_sequence<int, MaxConstructors>());

Constructor releasing(Constructor constructor)
{
    if (!constructor)
        return constructor;
    const int slot = constructorCount.fetch_add(1);
    if (slot >= MaxConstructors)
        return constructor;
    constructors[slot] = constructor;
    return thunks[slot];
}

constexpr unsigned short MetaCallType = 43;

// The key a blocking call's caller acquires once the call returns.
inline void* doneKey(const void* object)
{
    return const_cast<char*>(static_cast<const char*>(object)) + 1;
}

// Released when a connection of the sender is made, acquired by each
// emission of the sender: an emission sees the connections made before it,
// the functor a slot object carries included.
inline void* connectedKey(const void* object)
{
    return const_cast<char*>(static_cast<const char*>(object)) + 2;
}

// The key a thread's finish is waited for on.
inline void* finishKey(const void* thread)
{
    return const_cast<char*>(static_cast<const char*>(thread)) + 2;
}

using CurrentThreadFunction = void* (*)();
CurrentThreadFunction currentThread = nullptr;

using NotifyFunction = bool (*)(QObject*, QEvent*);
NotifyFunction realNotify = nullptr;
thread_local QEvent* delivering = nullptr;

// Runs in QCoreApplication::notifyInternal2 before each event is delivered.
// It delivers the event itself through a second notifyInternal2 call (which
// it lets through) so that it can also annotate the end of the delivery.
bool aroundDelivery(void** data)
{
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* event = static_cast<QEvent*>(data[1]);
    if (event == delivering) {
        delivering = nullptr;
        return false;
    }
    const auto* head = reinterpret_cast<const EventHead*>(event);
    const bool metaCall = head->type == MetaCallType;
    const void* sender = metaCall ? head->sender : nullptr;
    const bool blocking = metaCall && head->semaphore;
    __tsan_acquire(receiver);
    if (sender)
        __tsan_acquire(const_cast<void*>(sender));
    if (metaCall && head->args && head->argCount > 1 && head->argCount <= 11) {
        for (int i = 1; i < head->argCount; ++i) {
            if (head->args[i])
                __tsan_acquire(head->args[i]);
        }
    }

    QEvent* const outer = delivering;
    delivering = event;
    *static_cast<bool*>(data[2]) = realNotify(receiver, event);
    delivering = outer;

    if (blocking) {
        __tsan_release(doneKey(receiver));
        if (sender)
            __tsan_release(doneKey(sender));
    }
    if (void* thread = currentThread())
        __tsan_release(finishKey(thread));
    return true;
}

// Qt's signal spy hooks (QtCore's qt_register_signal_spy_callbacks), called
// for every emission, connected or not.
struct SignalSpyCallbacks {
    void (*signalBegin)(QObject* sender, int signalIndex, void** argv);
    void (*slotBegin)(QObject* receiver, int methodIndex, void** argv);
    void (*signalEnd)(QObject* sender, int signalIndex);
    void (*slotEnd)(QObject* receiver, int methodIndex);
};

// QObject::inherits() is inline: it asks the object's qt_metacast(), the
// second entry of every QObject's virtual table.
bool isThread(QObject* object)
{
    using Metacast = void* (*)(QObject*, const char*);
    const auto vtable = *reinterpret_cast<Metacast* const*>(object);
    return vtable[1](object, "QThread") != nullptr;
}

// Of a QThread's signals only finished() and started() come from the thread
// itself; the others (destroyed(), objectNameChanged()) release more than
// needed, never less.
void releaseOwnThread(QObject* sender)
{
    if (isThread(sender))
        __tsan_release(finishKey(sender));
}

SignalSpyCallbacks signalCallbacks = {
    [](QObject* sender, int, void**) { releaseOwnThread(sender); },
    nullptr,
    [](QObject* sender, int) { releaseOwnThread(sender); },
    nullptr,
};

__attribute__((constructor)) void watchDeliveries()
{
    using Callback = bool (*)(void**);
    currentThread = real<CurrentThreadFunction>("_ZN7QThread13currentThreadEv");
    realNotify = real<NotifyFunction>("_ZN16QCoreApplication15notifyInternal2EP7QObjectP6QEvent");
    const auto registerCallback
        = real<bool (*)(int, Callback)>("_ZN9QInternal16registerCallbackENS_8CallbackEPFbPPvE");
    const int eventNotifyCallback = 0;
    registerCallback(eventNotifyCallback, aroundDelivery);
    const auto registerSignalSpy = real<void (*)(SignalSpyCallbacks*)>(
        "_Z32qt_register_signal_spy_callbacksP21QSignalSpyCallbackSet");
    registerSignalSpy(&signalCallbacks);
}

} // namespace

// Aligned: a program may take a wrapped member's address as a slot
// (&QObject::deleteLater), and a member function pointer with an odd address
// reads as a virtual one.
#define QT_SYNC_EXPORT extern "C" __attribute__((visibility("default"), aligned(16)))

// void QMutex::lock()
QT_SYNC_EXPORT void _ZN6QMutex4lockEv(QMutex* m)
{
    static const auto f = real<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    f(m);
    __tsan_acquire(m);
}

// bool QMutex::tryLock(int)
QT_SYNC_EXPORT bool _ZN6QMutex7tryLockEi(QMutex* m, int timeout)
{
    static const auto f = real<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = f(m, timeout);
    if (locked)
        __tsan_acquire(m);
    return locked;
}

// void QMutex::unlock()
QT_SYNC_EXPORT void _ZN6QMutex6unlockEv(QMutex* m)
{
    static const auto f = real<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    __tsan_release(m);
    f(m);
}

// void QBasicMutex::lockInternal(): the slow path of the inline lock().
QT_SYNC_EXPORT void _ZN11QBasicMutex12lockInternalEv(QBasicMutex* m)
{
    static const auto f = real<void (*)(QBasicMutex*)>("_ZN11QBasicMutex12lockInternalEv");
    f(m);
    __tsan_acquire(m);
}

// bool QBasicMutex::lockInternal(int)
QT_SYNC_EXPORT bool _ZN11QBasicMutex12lockInternalEi(QBasicMutex* m, int timeout)
{
    static const auto f = real<bool (*)(QBasicMutex*, int)>("_ZN11QBasicMutex12lockInternalEi");
    const bool locked = f(m, timeout);
    if (locked)
        __tsan_acquire(m);
    return locked;
}

// void QBasicMutex::unlockInternal(): the slow path of the inline unlock().
QT_SYNC_EXPORT void _ZN11QBasicMutex14unlockInternalEv(QBasicMutex* m)
{
    static const auto f = real<void (*)(QBasicMutex*)>("_ZN11QBasicMutex14unlockInternalEv");
    __tsan_release(m);
    f(m);
}

// bool QWaitCondition::wait(QMutex*, unsigned long)
QT_SYNC_EXPORT bool _ZN14QWaitCondition4waitEP6QMutexm(
    QWaitCondition* c, QMutex* m, unsigned long time)
{
    static const auto f
        = real<bool (*)(QWaitCondition*, QMutex*, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(m);
    const bool woken = f(c, m, time);
    __tsan_acquire(c);
    __tsan_acquire(m);
    return woken;
}

// bool QWaitCondition::wait(QMutex*, QDeadlineTimer)
QT_SYNC_EXPORT bool _ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer(
    QWaitCondition* c, QMutex* m, QDeadlineTimerArg deadline)
{
    static const auto f = real<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimerArg)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(m);
    const bool woken = f(c, m, deadline);
    __tsan_acquire(c);
    __tsan_acquire(m);
    return woken;
}

// void QWaitCondition::wakeOne(), wakeAll()
QT_SYNC_EXPORT void _ZN14QWaitCondition7wakeOneEv(QWaitCondition* c)
{
    static const auto f = real<void (*)(QWaitCondition*)>("_ZN14QWaitCondition7wakeOneEv");
    __tsan_release(c);
    f(c);
}

QT_SYNC_EXPORT void _ZN14QWaitCondition7wakeAllEv(QWaitCondition* c)
{
    static const auto f = real<void (*)(QWaitCondition*)>("_ZN14QWaitCondition7wakeAllEv");
    __tsan_release(c);
    f(c);
}

// void QSemaphore::acquire(int), bool tryAcquire(int), tryAcquire(int, int),
// void release(int)
QT_SYNC_EXPORT void _ZN10QSemaphore7acquireEi(QSemaphore* s, int n)
{
    static const auto f = real<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7acquireEi");
    f(s, n);
    __tsan_acquire(s);
}

QT_SYNC_EXPORT bool _ZN10QSemaphore10tryAcquireEi(QSemaphore* s, int n)
{
    static const auto f = real<bool (*)(QSemaphore*, int)>("_ZN10QSemaphore10tryAcquireEi");
    const bool taken = f(s, n);
    if (taken)
        __tsan_acquire(s);
    return taken;
}

QT_SYNC_EXPORT bool _ZN10QSemaphore10tryAcquireEii(QSemaphore* s, int n, int timeout)
{
    static const auto f = real<bool (*)(QSemaphore*, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    const bool taken = f(s, n, timeout);
    if (taken)
        __tsan_acquire(s);
    return taken;
}

QT_SYNC_EXPORT void _ZN10QSemaphore7releaseEi(QSemaphore* s, int n)
{
    static const auto f = real<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(s);
    f(s, n);
}

// Posting side. The release comes before the real call, which may hand the
// event over at once; the acquire after it orders a blocking call's slot
// before what the caller does next.

// QMetaObject::Connection QObject::connectImpl(const QObject*, void**,
// const QObject*, void**, QtPrivate::QSlotObjectBase*, Qt::ConnectionType,
// const int*, const QMetaObject*): connect with a function or a functor. The
// Connection it returns has a destructor, so it is returned through a hidden
// first argument, the address of the result, which the function returns.
QT_SYNC_EXPORT void*
_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject(
    void* result, const QObject* sender, void** signal, const QObject* receiver, void** slot,
    void* slotObject, int type, const int* types, const QMetaObject* senderMeta)
{
    static const auto f = real<void* (*)(void*, const QObject*, void**, const QObject*, void**,
        void*, int, const int*, const QMetaObject*)>(
        "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    __tsan_release(connectedKey(sender));
    return f(result, sender, signal, receiver, slot, slotObject, type, types, senderMeta);
}

// void QMetaObject::activate(QObject*, const QMetaObject*, int, void**)
QT_SYNC_EXPORT void _ZN11QMetaObject8activateEP7QObjectPKS_iPPv(
    QObject* sender, const QMetaObject* meta, int index, void** argv)
{
    static const auto f = real<void (*)(QObject*, const QMetaObject*, int, void**)>(
        "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    __tsan_acquire(connectedKey(sender));
    __tsan_release(sender);
    f(sender, meta, index, argv);
    __tsan_acquire(doneKey(sender));
}

// void QMetaObject::activate(QObject*, int, int, void**)
QT_SYNC_EXPORT void _ZN11QMetaObject8activateEP7QObjectiiPPv(
    QObject* sender, int offset, int index, void** argv)
{
    static const auto f
        = real<void (*)(QObject*, int, int, void**)>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    __tsan_acquire(connectedKey(sender));
    __tsan_release(sender);
    f(sender, offset, index, argv);
    __tsan_acquire(doneKey(sender));
}

// void QMetaObject::activate(QObject*, int, void**)
QT_SYNC_EXPORT void _ZN11QMetaObject8activateEP7QObjectiPPv(QObject* sender, int index, void** argv)
{
    static const auto f
        = real<void (*)(QObject*, int, void**)>("_ZN11QMetaObject8activateEP7QObjectiPPv");
    __tsan_acquire(connectedKey(sender));
    __tsan_release(sender);
    f(sender, index, argv);
    __tsan_acquire(doneKey(sender));
}

// bool QMetaObject::invokeMethodImpl(QObject*, QtPrivate::QSlotObjectBase*,
// Qt::ConnectionType, void*): invokeMethod with a function.
QT_SYNC_EXPORT bool _ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject* object, void* slot, int type, void* ret)
{
    static const auto f = real<bool (*)(QObject*, void*, int, void*)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(object);
    const bool invoked = f(object, slot, type, ret);
    __tsan_acquire(doneKey(object));
    return invoked;
}

// QGenericArgument and QGenericReturnArgument: a data and a name pointer.
struct GenericArgument {
    const void* data;
    const char* name;
};

// bool QMetaObject::invokeMethod(QObject*, const char*, Qt::ConnectionType,
// QGenericReturnArgument, QGenericArgument x 10): invokeMethod by name.
QT_SYNC_EXPORT bool
_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_(
    QObject* object, const char* member, int type, GenericArgument ret, GenericArgument a0,
    GenericArgument a1, GenericArgument a2, GenericArgument a3, GenericArgument a4,
    GenericArgument a5, GenericArgument a6, GenericArgument a7, GenericArgument a8,
    GenericArgument a9)
{
    static const auto f = real<bool (*)(QObject*, const char*, int, GenericArgument,
        GenericArgument, GenericArgument, GenericArgument, GenericArgument, GenericArgument,
        GenericArgument, GenericArgument, GenericArgument, GenericArgument, GenericArgument)>(
        "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(object);
    const bool invoked = f(object, member, type, ret, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    __tsan_acquire(doneKey(object));
    return invoked;
}

// void QCoreApplication::postEvent(QObject*, QEvent*, int)
QT_SYNC_EXPORT void _ZN16QCoreApplication9postEventEP7QObjectP6QEventi(
    QObject* receiver, QEvent* event, int priority)
{
    static const auto f = real<void (*)(QObject*, QEvent*, int)>(
        "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(receiver);
    f(receiver, event, priority);
}

// void QObject::deleteLater()
QT_SYNC_EXPORT void _ZN7QObject11deleteLaterEv(QObject* object)
{
    static const auto f = real<void (*)(QObject*)>("_ZN7QObject11deleteLaterEv");
    __tsan_release(object);
    f(object);
}

// int QMetaType::registerNormalizedType(const QByteArray&, Destructor,
// Constructor, int, TypeFlags, const QMetaObject*): qRegisterMetaType.
QT_SYNC_EXPORT int _ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_8TypeFlagEEPK11QMetaObject(
    const void* name, void (*destructor)(void*), Constructor constructor, int size, int flags,
    const QMetaObject* meta)
{
    static const auto f
        = real<int (*)(const void*, void (*)(void*), Constructor, int, int, const QMetaObject*)>(
            "_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_8TypeFlagEEPK11QMetaObject");
    return f(name, destructor, releasing(constructor), size, flags, meta);
}

// bool QThread::wait(unsigned long), wait(QDeadlineTimer)
QT_SYNC_EXPORT bool _ZN7QThread4waitEm(QThread* thread, unsigned long time)
{
    static const auto f = real<bool (*)(QThread*, unsigned long)>("_ZN7QThread4waitEm");
    const bool finished = f(thread, time);
    if (finished)
        __tsan_acquire(finishKey(thread));
    return finished;
}

QT_SYNC_EXPORT bool _ZN7QThread4waitE14QDeadlineTimer(QThread* thread, QDeadlineTimerArg deadline)
{
    static const auto f
        = real<bool (*)(QThread*, QDeadlineTimerArg)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool finished = f(thread, deadline);
    if (finished)
        __tsan_acquire(finishKey(thread));
    return finished;
}
