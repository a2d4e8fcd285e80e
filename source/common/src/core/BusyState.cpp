#include "BusyState.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>

namespace {

int busyCounter = 0;

UserInputSuppressionFilter& suppressionFilter()
{
    static UserInputSuppressionFilter filter;
    return filter;
}

// Created before main runs, like the filter's owner expects.
const bool filterCreated = (suppressionFilter(), true);

} // namespace

bool UserInputSuppressionFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void setApplicationBusy(bool busy)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (busy) {
        if (busyCounter++ == 0) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            if (app)
                app->installEventFilter(&suppressionFilter());
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return;
    }

    // An idle call without a matching busy call changes nothing; the counter
    // never goes below 0, so the next busy call shows the busy state again.
    if (busyCounter == 0)
        return;
    if (--busyCounter == 0) {
        QApplication::restoreOverrideCursor();
        if (app)
            app->removeEventFilter(&suppressionFilter());
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

int applicationBusyCount()
{
    return busyCounter;
}
