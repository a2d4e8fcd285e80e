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

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
}

class QMutex;
class QBasicMutex;
class QWaitCondition;
class QSemaphore;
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

} // namespace

#define QT_SYNC_EXPORT extern "C" __attribute__((visibility("default")))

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
