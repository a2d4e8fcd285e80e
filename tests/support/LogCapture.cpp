#include "LogCapture.h"

#include <QStringList>

#include <atomic>

namespace vrctest {

namespace {
std::atomic<LogCapture*> g_active{nullptr};
}

LogCapture::LogCapture(bool forward) : m_forward(forward)
{
    LogCapture* expected = nullptr;
    if (!g_active.compare_exchange_strong(expected, this))
        qFatal("LogCapture: another capture is active");
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_active.store(nullptr);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    LogCapture* self = g_active.load();
    if (!self)
        return;
    {
        QMutexLocker lock(&self->m_mutex);
        self->m_messages.append({type, QString::fromLatin1(context.category),
                                 QString::fromLatin1(context.file),
                                 QString::fromLatin1(context.function), msg});
    }
    if (self->m_forward && self->m_previous)
        self->m_previous(type, context, msg);
}

QList<CapturedMessage> LogCapture::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

QStringList LogCapture::texts(QtMsgType type) const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const CapturedMessage& m : m_messages)
        if (m.type == type)
            out << m.text;
    return out;
}

QStringList LogCapture::texts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const CapturedMessage& m : m_messages)
        out << m.text;
    return out;
}

bool LogCapture::contains(const QString& fragment) const
{
    return count(fragment) > 0;
}

int LogCapture::count(const QString& fragment) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const CapturedMessage& m : m_messages)
        if (m.text.contains(fragment))
            ++n;
    return n;
}

void LogCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
}

} // namespace vrctest
