#include "D2xxBackend.h"

#include "LibFtdiBackend.h"

#include <QByteArray>

#include <atomic>
#include <cstring>
#include <mutex>

D2xxBackend::~D2xxBackend() = default;

namespace {

std::shared_ptr<D2xxBackend> g_backend;
std::mutex g_defaultMutex;

std::shared_ptr<D2xxBackend> currentBackend()
{
    auto backend = std::atomic_load(&g_backend);
    if (backend)
        return backend;
    std::lock_guard<std::mutex> lock(g_defaultMutex);
    backend = std::atomic_load(&g_backend);
    if (!backend) {
        backend = std::make_shared<LibFtdiBackend>();
        std::atomic_store(&g_backend, backend);
    }
    return backend;
}

} // namespace

std::shared_ptr<D2xxBackend> setD2xxBackend(std::shared_ptr<D2xxBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_defaultMutex);
    return std::atomic_exchange(&g_backend, std::move(backend));
}

std::shared_ptr<D2xxBackend> d2xxBackend()
{
    return currentBackend();
}

FT_HANDLE newD2xxHandle()
{
    static std::atomic<quintptr> next { 0x10000 };
    return reinterpret_cast<FT_HANDLE>(next.fetch_add(0x10));
}

void copyD2xxText(char* target, const QByteArray& text, int capacity)
{
    if (!target)
        return;
    const int n = qMin(text.size(), capacity);
    std::memcpy(target, text.constData(), size_t(n));
    target[n] = '\0';
}
