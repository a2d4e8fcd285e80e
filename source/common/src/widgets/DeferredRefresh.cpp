#include "DeferredRefresh.h"

DeferredRefresh::DeferredRefresh(QObject* parent) : QObject(parent) { }

void DeferredRefresh::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            emit refresh();
        },
        Qt::QueuedConnection);
}
