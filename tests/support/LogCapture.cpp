#include "LogCapture.h"

#include <QStringList>
#include <QWaitCondition>

namespace vrctest {

namespace {

// The active capture and the handler calls running in it: a capture is not
// destroyed while another thread is still writing into it.
QMutex g_activeMutex;
QWaitCondition g_idle;
LogCapture* g_active = nullptr;
int g_inFlight = 0;

} // namespace

LogCapture::LogCapture(bool forward) : m_forward(forward)
{
    {
        QMutexLocker lock(&g_activeMutex);
        if (g_active)
            qFatal("LogCapture: another capture is active");
        g_active = this;
    }
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&g_activeMutex);
    g_active = nullptr;
    while (g_inFlight > 0)
        g_idle.wait(&g_activeMutex);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    LogCapture* self = nullptr;
    {
        QMutexLocker lock(&g_activeMutex);
        self = g_active;
        if (!self)
            return;
        ++g_inFlight;
    }
    {
        QMutexLocker lock(&self->m_mutex);
        self->m_messages.append({type, QString::fromLatin1(context.category),
                                 QString::fromLatin1(context.file),
                                 QString::fromLatin1(context.function), msg});
    }
    if (self->m_forward && self->m_previous)
        self->m_previous(type, context, msg);
    QMutexLocker lock(&g_activeMutex);
    if (--g_inFlight == 0)
        g_idle.wakeAll();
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
